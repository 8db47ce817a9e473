#include "update/Update_Files.h"

#include "app/Product_Family.h"
#include "app/Product_Profile.h"
#include "app/Projects.h"
#include "update/Boot_TCP.h"

namespace weldar {

std::vector<std::filesystem::path> Files_To_Send(int type, const Update_Choice& choice,
                                                 const Update_Folders& folders, int map_type_018) {
  std::vector<std::filesystem::path> files;
  if (!Uses_Parameter_File(type)) {
    // The address, the port, four flags, the image, the bank (or folder).
    const std::vector<std::string> args = Updater_Arguments(type, "", choice, folders);
    if (choice.Firmware)
      files.emplace_back(args.at(6));
    if (choice.Project)
      files.emplace_back(args.at(7));
    return files;
  }
  const Update_Params p = Build_Update_Params(type, "", choice, folders, map_type_018);
  for (const Update_Operation& op : p.Operations)
    files.emplace_back(op.File_Name);
  if (p.STM32)
    for (const Update_Operation& op : p.STM32->Operations)
      files.emplace_back(op.File_Name);
  return files;
}

std::optional<std::filesystem::path> First_Missing_File(int type, const Update_Choice& choice,
                                                        const App_Folders& folders,
                                                        const std::filesystem::path& project_folder) {
  // Only the types with a firmware of their own for the fixed map name an
  // image by the project's map type.
  const int map_type = Has_Feature(type, Feature::Fixed_Map_Firmware)
                           ? Get_Map_Type_018(type, Set_Files(type, project_folder).ParGen)
                           : 0;
  for (const std::filesystem::path& file :
       Files_To_Send(type, choice, {folders.Master, project_folder}, map_type)) {
    std::error_code ec;
    // Some product-specific updaters take the project's "bin" folder itself.
    const bool folder_expected = file == project_folder / "bin";
    const bool present = folder_expected ? std::filesystem::is_directory(file, ec)
                                         : std::filesystem::is_regular_file(file, ec);
    if (!present)
      return file;
  }
  return std::nullopt;
}

} // namespace weldar
