#pragma once
// The program-wide state the main window owns: product type, folders,
// settings, message catalog, the active project and its file paths, and the
// row clipboard. The configurator and weldar-cli build it the same way.
#include "app/App_Settings.h"
#include "app/Projects.h"
#include "lang/Message_Catalog.h"

#include <filesystem>
#include <string>
#include <vector>

namespace weldar {

struct App_State {
  int Product_Type = 12;
  App_Folders Folders;
  App_Settings Settings;
  Settings_Load Settings_Status; // how the settings file was read at start
  Message_Catalog Catalog;
  std::string Language_Problem; // a language file that could not be read

  // The active project; an empty folder means no project.
  std::filesystem::path Project_Folder;
  Project_Files Files;

  std::vector<std::string> Row_Clipboard;
  std::string Row_Clipboard_Shape; // the attributes of the grid the row was copied from

  bool Project_Active() const { return !Project_Folder.empty(); }
  const std::string& Msg(int n) const { return Catalog[n]; }

  // Makes the folder the active project, or no project when it is empty,
  // and rebuilds the file paths.
  void Activate_Project(const std::filesystem::path& folder);
  // Rebuilds the catalog for the settings' language (built-in texts, then the
  // language file); a missing file makes the language "English".
  void Load_Language();
};

// The start of the program without its windows: the folders beside the
// program are created (a new language folder gets the language files of
// `shipped_languages`, see Install_Language_Files), the settings read, the
// catalog built and the last project restored (when its name is safe and its
// folder exists).
void Start_App_State(App_State& state, int product_type, const std::filesystem::path& app_folder,
                     const std::filesystem::path& shipped_languages = {});

// The language files that come with this program (Shipped_Language_Folder of
// its executable's folder).
std::filesystem::path Program_Language_Folder();

} // namespace weldar
