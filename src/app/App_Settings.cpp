#include "app/App_Settings.h"

#include "platform/Atomic_File.h"
#include "platform/Read_Input_File.h"
#include "platform/Weldar_Error.h"
#include "platform/Xml_Doc.h"

#include <cstdlib>

namespace weldar {

App_Folders App_Folders::Of(const std::filesystem::path& app) {
  return {app, app / "MASTER", app / "PROJECTS", app / "LANGUAGE"};
}

void Make_App_Folders(const App_Folders& folders) {
  for (const auto* p : {&folders.Master, &folders.Projects, &folders.Language}) {
    std::error_code ec;
    if (!std::filesystem::is_directory(*p, ec))
      std::filesystem::create_directory(*p, ec);
  }
}

std::filesystem::path Resolve_App_Folder(const std::filesystem::path& explicit_folder) {
  if (!explicit_folder.empty())
    return std::filesystem::absolute(explicit_folder).lexically_normal();
  if (const char* env = std::getenv("WELDAR_APP_FOLDER"); env && *env)
    return std::filesystem::absolute(env).lexically_normal();
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec)
    return std::filesystem::current_path();
  return exe.parent_path();
}

std::string Settings_Problem_Text(const Settings_Load& load) {
  std::string text = "The settings file could not be read: " + load.Problem +
                     ".\nThe program starts with the default settings.";
  if (!load.Broken_Copy.empty())
    text += "\nA copy of the file was kept as " + load.Broken_Copy.string() + ".";
  return text;
}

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
