/*
 * Finds, creates and fills the app folder, and reads and writes its settings file.
 * Choose_App_Folder decides only from an App_Folder_Inputs value. Current_App_Folder_Inputs
 * gathers those inputs from the environment, the executable's folder and the password database,
 * and Find_App_Folder and Resolve_App_Folder join the two steps. Make_App_Folders and
 * Install_Language_Files then prepare the chosen folder. Read_Settings and Save_Settings go
 * through Settings_From_Xml and Settings_To_Xml, which use the same element names, so a saved file
 * reads back as the same settings.
 */
#include "app/App_Settings.h"

#include "platform/Atomic_File.h"
#include "platform/Start_Program.h"
#include "platform/Read_Input_File.h"
#include "platform/Weldar_Error.h"
#include "platform/Xml_Doc.h"

#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace weldar {

App_Folders App_Folders::Of(const std::filesystem::path& app) {
  return {app, app / "MASTER", app / "PROJECTS", app / "LANGUAGE"};
}

void Make_App_Folders(const App_Folders& folders) {
  // Every call takes this error code instead of throwing, so a folder that cannot be checked or
  // made is passed over silently and the next one is still tried.
  std::error_code ec;
  // A moved app folder or the user data folder may not exist yet.
  if (!folders.App.empty() && !std::filesystem::is_directory(folders.App, ec))
    std::filesystem::create_directories(folders.App, ec);
  // Each subfolder is created one level deep, which relies on the app folder having been made just
  // above.
  for (const auto* p : {&folders.Master, &folders.Projects, &folders.Language}) {
    if (!std::filesystem::is_directory(*p, ec))
      std::filesystem::create_directory(*p, ec);
  }
}

namespace {

bool Has_Extension(const std::filesystem::path& p, std::string_view ext) { return p.extension() == ext; }

bool Holds_Language_File(const std::filesystem::path& folder) {
  std::error_code ec;
  // Iteration stops at the first error without throwing; the cheap extension test runs before the
  // entry's type is looked up.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (Has_Extension(it->path(), ".lng") && it->is_regular_file(ec))
      return true;
  return false;
}

} // namespace

std::filesystem::path Shipped_Language_Folder(const std::filesystem::path& program_folder) {
  // The folder beside the executable is tried first, then the share folder of an installed layout.
  for (const std::filesystem::path& folder :
       {program_folder / "LANGUAGE", program_folder.parent_path() / "share" / "weldar" / "LANGUAGE"})
    if (Holds_Language_File(folder))
      return folder;
  return {};
}

int Install_Language_Files(const std::filesystem::path& language_folder,
                           const std::filesystem::path& shipped) {
  std::error_code ec;
  // Nothing is copied when there is no shipped folder, when the target already holds a ".lng" file
  // (a user's files are never overwritten), or when both paths name the same folder. If the target
  // does not exist yet, equivalent reports false and copying goes ahead.
  if (shipped.empty() || Holds_Language_File(language_folder) ||
      std::filesystem::equivalent(language_folder, shipped, ec))
    return 0;
  int copied = 0;
  for (std::filesystem::directory_iterator it(shipped, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& from = it->path();
    // A separate error code keeps a failed type check on one entry from setting the loop's code
    // and ending the loop.
    std::error_code type_ec;
    if (!(Has_Extension(from, ".lng") || Has_Extension(from, ".bmp")) || !it->is_regular_file(type_ec))
      continue;
    try {
      // A file that cannot be read or written is skipped and not counted; ".bmp" files count
      // toward the total like ".lng" ones.
      Write_File_Atomic(language_folder / from.filename(), Read_File(from));
      ++copied;
    } catch (const Weldar_Error&) {
    }
  }
  return copied;
}

namespace {

std::filesystem::path Normal(const std::filesystem::path& p) {
  // A relative path resolves against the working folder at the time of the call; normalizing
  // removes "." and ".." without touching the disk.
  return std::filesystem::absolute(p).lexically_normal();
}

} // namespace

// Example: no option, no environment value, not portable, XDG_DATA_HOME "data" (relative, so
// ignored) and HOME "/home/u" give "/home/u/.local/share/weldar" from User_Data. The program
// folder is returned as given, without normalizing.
App_Folder_Choice Choose_App_Folder(const App_Folder_Inputs& in) {
  if (!in.Option.empty())
    return {Normal(in.Option), App_Folder_Source::Option};
  if (!in.Environment.empty())
    return {Normal(in.Environment), App_Folder_Source::Environment};
  if (in.Portable)
    return {in.Program_Folder, App_Folder_Source::Beside_Program};
  // A relative XDG_DATA_HOME is invalid and ignored, as the XDG base
  // directory rules say; a relative home would move with the working folder.
  const std::filesystem::path xdg = in.Xdg_Data_Home, home = in.Home;
  if (xdg.is_absolute())
    return {(xdg / "weldar").lexically_normal(), App_Folder_Source::User_Data};
  if (home.is_absolute())
    return {(home / ".local" / "share" / "weldar").lexically_normal(), App_Folder_Source::User_Data};
  return {in.Program_Folder, App_Folder_Source::Beside_Program};
}

bool Is_Portable_Program_Folder(const std::filesystem::path& program_folder) {
  std::error_code ec;
  // For a program in /usr/bin this looks for /usr/share/applications/<id>.desktop.
  const auto entry =
      program_folder.parent_path() / "share" / "applications" / (std::string(Desktop_Entry_Id) + ".desktop");
  if (std::filesystem::exists(entry, ec))
    return false;
  // access tests write permission with the process's real user id.
  return ::access(program_folder.c_str(), W_OK) == 0;
}

App_Folder_Inputs Current_App_Folder_Inputs(const std::filesystem::path& option) {
  App_Folder_Inputs in;
  in.Option = option;
  // An unset variable and an empty one both become "".
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  in.Environment = env("WELDAR_APP_FOLDER");
  in.Program_Folder = Executable_Folder();
  // Decided only when it matters: it looks at the disk.
  if (in.Option.empty() && in.Environment.empty())
    in.Portable = Is_Portable_Program_Folder(in.Program_Folder);
  in.Xdg_Data_Home = env("XDG_DATA_HOME");
  in.Home = env("HOME");
  if (in.Home.empty()) {
    // A program started without HOME (a service, sudo -i variants) still
    // belongs to an account: take its home from the password database.
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* found = nullptr;
    // A zero return with a null result means the account has no entry. A record too large for the
    // buffer makes the call fail, and Home then stays empty.
    if (::getpwuid_r(::getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
      in.Home = found->pw_dir;
  }
  return in;
}

App_Folder_Choice Find_App_Folder(const std::filesystem::path& option) {
  return Choose_App_Folder(Current_App_Folder_Inputs(option));
}

std::filesystem::path Resolve_App_Folder(const std::filesystem::path& explicit_folder) {
  return Find_App_Folder(explicit_folder).Folder;
}

std::string Describe_App_Folder(const App_Folder_Choice& choice) {
  // Stays empty for a value outside the four enumerators.
  const char* source = "";
  switch (choice.Source) {
  case App_Folder_Source::Option: source = "--app-folder"; break;
  case App_Folder_Source::Environment: source = "WELDAR_APP_FOLDER"; break;
  case App_Folder_Source::Beside_Program: source = "beside the program"; break;
  case App_Folder_Source::User_Data: source = "user data folder"; break;
  }
  return choice.Folder.string() + " (" + source + ")";
}

std::string Settings_Problem_Text(const Settings_Load& load) {
  std::string text = "The settings file could not be read: " + load.Problem +
                     ".\nThe program starts with the default settings.";
  if (!load.Broken_Copy.empty())
    text += "\nA copy of the file was kept as " + load.Broken_Copy.string() + ".";
  return text;
}

// A missing file gives the defaults with Malformed false. A file that cannot be read gives
// Malformed true but no copy, because its bytes were never obtained.
Settings_Load Read_Settings(const std::filesystem::path& app_folder) {
  Settings_Load out;
  const std::filesystem::path file = app_folder / Settings_File_Name;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec))
    return out;

  pugi::xml_document doc;
  std::string bytes;
  try {
    bytes = Read_Input_File(file);
  } catch (const Weldar_Error& e) {
    out.Malformed = true;
    out.Problem = e.what();
    return out;
  }
  try {
    Load_Xml_Bytes(doc, bytes, file);
  } catch (const Weldar_Error& e) {
    // Start on the defaults, and keep the broken file where the next close
    // cannot overwrite it, so the user's settings can still be recovered.
    out.Malformed = true;
    out.Problem = e.what();
    // For example, "Weldar.xml" is copied to "Weldar.xml.bad", replacing any earlier copy.
    std::filesystem::path copy = file;
    copy += ".bad";
    try {
      Write_File_Atomic(copy, bytes);
      out.Broken_Copy = copy;
    } catch (const Weldar_Error&) {
    }
    return out;
  }

  out.Settings = Settings_From_Xml(doc);
  return out;
}

App_Settings Settings_From_Xml(const pugi::xml_document& doc) {
  pugi::xml_node root = Xml_Root(doc);
  App_Settings s;
  // The outer element is checked first, so a missing outer element gives the fallback without
  // Child_Text being called.
  auto text2 = [&](const char* outer, const char* inner, const char* fallback) {
    pugi::xml_node o = root.child(outer);
    if (!o)
      return std::string(fallback);
    return Child_Text(o, inner, fallback);
  };
  s.Project_Name = text2("lastproj", "projectname", "");
  s.IP_Address = text2("lastipadd", "ipaddress", Default_IP_Address);
  s.Language = text2("lastlang", "language", "English");
  pugi::xml_node flags = root.child("lastinternet");
  s.Enable_Internet = Child_Flag(flags, "enable_internet");
  s.Enable_Update = Child_Flag(flags, "enable_update");
  s.Enable_Jump_Field_Tables = Child_Flag(flags, "enable_jump_field_tables");
  s.Double_Click_Auto_Size = Child_Flag(flags, "Double_Click_Auto_Size");
  return s;
}

void Settings_To_Xml(pugi::xml_document& doc, const App_Settings& s) {
  // Appends a new root element, so the document passed in is expected to be empty, as it is in
  // Save_Settings.
  pugi::xml_node root = doc.append_child("Conf_Settings");
  Add_Text_Child(root.append_child("lastproj"), "projectname", s.Project_Name);
  Add_Text_Child(root.append_child("lastipadd"), "ipaddress", s.IP_Address);
  Add_Text_Child(root.append_child("lastlang"), "language", s.Language);
  pugi::xml_node flags = root.append_child("lastinternet");
  Add_Flag_Child(flags, "enable_internet", s.Enable_Internet);
  Add_Flag_Child(flags, "enable_update", s.Enable_Update);
  Add_Flag_Child(flags, "enable_jump_field_tables", s.Enable_Jump_Field_Tables);
  Add_Flag_Child(flags, "Double_Click_Auto_Size", s.Double_Click_Auto_Size);
}

void Save_Settings(const std::filesystem::path& app_folder, const App_Settings& s) {
  pugi::xml_document doc;
  Settings_To_Xml(doc, s);
  Save_Xml_File(doc, app_folder / Settings_File_Name);
}

} // namespace weldar
