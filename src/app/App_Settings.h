#pragma once
// The application folders beside the program and the settings file
// "Weldar.xml" that remembers the last project, device address, language and
// option flags between runs.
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

// Creates MASTER, PROJECTS and LANGUAGE where missing (one level; a failure
// is not reported).
void Make_App_Folders(const App_Folders& folders);

// The app folder: `explicit_folder` when given (--app-folder), else the
// environment variable WELDAR_APP_FOLDER, else the folder of the executable.
std::filesystem::path Resolve_App_Folder(const std::filesystem::path& explicit_folder = {});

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
