#pragma once
// The files that "Execute update firmware" has the updater send, so that the
// update window can name a missing one before anything is started: the
// updater would otherwise fail on it halfway, after the device has been put
// into its boot loader.
#include "app/App_Settings.h"
#include "update/Update_Params.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace weldar {

// How the updater tells the update window how it went, besides its exit
// code: the window names a file in this variable of the updater's
// environment, and the updater replaces that file with its result in words,
// one line. The window's file lies in the app folder, beside the parameter
// file.
constexpr const char* Update_Result_Variable = "WELDAR_UPDATE_RESULT";
constexpr const char* Update_Result_File_Name = "Ethernet_Update_Result.txt";

// The files the ticked boxes send, in the order sent: the firmware images in
// the MASTER folder and the project's banks, as the parameter file names
// them; for the product-specific updaters the image and the bank file, or
// the "bin" folder for the types whose updater takes the folder.
// `map_type_018` as for Build_Update_Params.
std::vector<std::filesystem::path> Files_To_Send(int product_type, const Update_Choice& choice,
                                                 const Update_Folders& folders, int map_type_018);

// The first of the files to send that does not exist (or, for a folder, is
// not one), or nothing. Reads the project's SNMP map type where it selects
// the image (product types 16 to 19); throws Weldar_Error when "ParGen.xml"
// is not well-formed.
std::optional<std::filesystem::path> First_Missing_File(int product_type, const Update_Choice& choice,
                                                        const App_Folders& folders,
                                                        const std::filesystem::path& project_folder);

} // namespace weldar
