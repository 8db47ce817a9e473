#pragma once
// The application folders (beside a portable program, in the user's data
// folder for an installed one) and the settings file "Weldar.xml" that
// remembers the last project, device address, language and option flags
// between runs.
#include <pugixml.hpp>

#include <filesystem>
#include <string>

namespace weldar {

struct App_Folders {
  std::filesystem::path App;      // the settings file, "Ethernet_Update.xml"
  std::filesystem::path Master;   // App/MASTER: device images
  std::filesystem::path Projects; // App/PROJECTS: one folder per project
  std::filesystem::path Language; // App/LANGUAGE: language files and flags

  // The folders of an app folder (nothing is created).
  static App_Folders Of(const std::filesystem::path& app);
};

// Creates the app folder itself when missing (with its parents: the user's
// data folder may not exist yet on a new account), then MASTER, PROJECTS and
// LANGUAGE where missing (one level; a failure is not reported).
void Make_App_Folders(const App_Folders& folders);

// The folder of the language files that come with the program: "LANGUAGE"
// beside the executable (a build folder, an unpacked copy), else
// "share/weldar/LANGUAGE" beside its bin folder (an installed copy); empty
// when neither holds one.
std::filesystem::path Shipped_Language_Folder(const std::filesystem::path& program_folder);

// Gives a language folder without any language file (a new app folder) the
// files that come with the program: each "*.lng" and "*.bmp" of `shipped`,
// written atomically. Returns how many it copied; a file that cannot be copied
// is left out, as a folder that cannot be made is (the built-in texts serve).
int Install_Language_Files(const std::filesystem::path& language_folder,
                           const std::filesystem::path& shipped);

// The desktop entry's id: an installed copy has "<id>.desktop" in
// share/applications beside its bin folder.
constexpr const char* Desktop_Entry_Id = "example.norvane.Weldar";

// Where the app folder comes from, in the order that decides it.
enum class App_Folder_Source {
  Option,         // --app-folder
  Environment,    // $WELDAR_APP_FOLDER
  Beside_Program, // a portable copy: the folder of the executable
  User_Data,      // an installed program: $XDG_DATA_HOME/weldar or ~/.local/share/weldar
};

// What the choice depends on, gathered apart so that it can be decided (and
// tested) without touching the process or the disk.
struct App_Folder_Inputs {
  std::filesystem::path Option;         // --app-folder, empty when not given
  std::string Environment;              // $WELDAR_APP_FOLDER
  std::filesystem::path Program_Folder; // the folder of the executable
  bool Portable = false;                // the program's folder is writable and not an installed one
  std::string Xdg_Data_Home;            // $XDG_DATA_HOME
  std::string Home;                     // $HOME, else the home of the user's account
};

struct App_Folder_Choice {
  std::filesystem::path Folder;
  App_Folder_Source Source = App_Folder_Source::Beside_Program;
};

// The option, else the environment variable, else beside the program when
// that is a portable copy, else the user's data folder "weldar" (under
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share). Without
// any home the program's folder stays the answer.
App_Folder_Choice Choose_App_Folder(const App_Folder_Inputs& inputs);

// Whether the program may keep its app folder beside itself: this user can
// write there and it is not the bin folder of an installed copy (root can
// write into /usr/bin, but an installed program keeps no data there).
bool Is_Portable_Program_Folder(const std::filesystem::path& program_folder);

// The inputs of this process: its executable, environment and account.
App_Folder_Inputs Current_App_Folder_Inputs(const std::filesystem::path& option = {});

// The app folder of this process (nothing is created).
App_Folder_Choice Find_App_Folder(const std::filesystem::path& option = {});
std::filesystem::path Resolve_App_Folder(const std::filesystem::path& explicit_folder = {});

// The choice as a person reads it: the folder and where it comes from,
// "/home/ann/.local/share/weldar (user data folder)".
std::string Describe_App_Folder(const App_Folder_Choice& choice);

constexpr const char* Default_IP_Address = "192.168.2.205";
constexpr const char* Settings_File_Name = "Weldar.xml";

struct App_Settings {
  std::string Project_Name;
  std::string IP_Address = Default_IP_Address;
  std::string Language = "English";
  bool Enable_Internet = false;
  bool Enable_Update = false;
  bool Enable_Jump_Field_Tables = false;
  bool Double_Click_Auto_Size = false;

  bool operator==(const App_Settings&) const = default;
};

struct Settings_Load {
  App_Settings Settings;
  // The file exists but is not well-formed XML: the defaults were taken and
  // a copy of the broken file was kept beside it (Broken_Copy, empty when the
  // copy failed).
  bool Malformed = false;
  std::string Problem;
  std::filesystem::path Broken_Copy;
};

// What the program tells the user about a settings file it could not read:
// the problem, that the defaults are used and where the copy was kept.
std::string Settings_Problem_Text(const Settings_Load& load);

// Reads "Weldar.xml" of the app folder; a missing file gives the defaults.
// Every missing or unreadable value falls back to its default.
Settings_Load Read_Settings(const std::filesystem::path& app_folder);
// The settings a loaded "Weldar.xml" holds, and the document that holds them.
App_Settings Settings_From_Xml(const pugi::xml_document& doc);
void Settings_To_Xml(pugi::xml_document& doc, const App_Settings& settings);

// Writes "Weldar.xml", element for element, replacing it atomically.
// Throws Weldar_Error when it cannot be written.
void Save_Settings(const std::filesystem::path& app_folder, const App_Settings& settings);

// The update timer runs only when both flags are set.
inline bool Update_Timer_Enabled(const App_Settings& s) { return s.Enable_Internet && s.Enable_Update; }

} // namespace weldar
