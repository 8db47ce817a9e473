#include "app/App_State.h"

#include "platform/Start_Program.h"
#include "platform/Weldar_Error.h"

namespace weldar {

void App_State::Activate_Project(const std::filesystem::path& folder) {
  Project_Folder = folder;
  Files = Set_Files(Product_Type, folder);
}

void App_State::Load_Language() {
  Language_Problem.clear();
  try {
    weldar::Load_Language(Catalog, Folders.Language, Settings.Language);
  } catch (const Weldar_Error& e) {
    Language_Problem = e.what();
  }
}

void Start_App_State(App_State& state, int product_type, const std::filesystem::path& app_folder,
                     const std::filesystem::path& shipped_languages) {
  state.Product_Type = product_type;
  state.Folders = App_Folders::Of(app_folder);
  Make_App_Folders(state.Folders);
  // Without a language file the options window would offer no language.
  Install_Language_Files(state.Folders.Language, shipped_languages);
  state.Settings_Status = Read_Settings(app_folder);
  state.Settings = state.Settings_Status.Settings;
  state.Load_Language();
  // The remembered name stays in the settings (and is saved again at close)
  // even when its folder is gone; only a safe name that exists is restored.
  state.Activate_Project(Find_Project_Folder(state.Folders.Projects, state.Settings.Project_Name));
}

std::filesystem::path Program_Language_Folder() { return Shipped_Language_Folder(Executable_Folder()); }

} // namespace weldar
