#pragma once
// Projects: a project is a folder in PROJECTS whose name is the project name.
// It holds the XML files of the windows and a "bin" folder for the banks.
#include "platform/Atomic_File.h"
#include "platform/Check_Result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace weldar {

// The project files of the active project; a path not set for the product
// type stays empty.
struct Project_Files {
  std::filesystem::path ParGen;
  std::filesystem::path CAN_Rec_Frames, CAN_Send_Frames, CAN_Rec_Info, CAN_Send_Info;
  std::filesystem::path DNETM_Net, DNETM_DefOff;
  std::filesystem::path ModbusM_SetAccess;
  std::filesystem::path J1939_Rec_Frames, J1939_Send_Frames;
  std::filesystem::path NMEA_Rec_Frames, NMEA_Send_Frames;
  std::filesystem::path SDO_Server_CANopen, SDO_Client_CANopen, PDO_CANopen, ReStart_CANopen, NodeGuard;
  std::filesystem::path M_Bus;
  std::filesystem::path ModbusTCPM_SetAccess;
  std::filesystem::path DMX_Default_Values;
  std::filesystem::path SNMP_Trap;
  std::filesystem::path Bin; // the "bin" folder of the bank files
};

// "ParGen.xml" holds the SNMPv3 pass phrases, so every writer of it keeps it
// to its owner, whichever window writes it.
constexpr File_Access ParGen_File_Access = File_Access::Owner_Only;

// Sets one element of "ParGen.xml" (appended under the root when missing),
// keeping every other node and comment as it stands, and writes the file as
// the settings window does. Throws Weldar_Error naming the file when it
// cannot be read, parsed or written.
void Set_ParGen_Element(const std::filesystem::path& pargen, std::string_view element, std::string_view text);

// The file paths of a project folder for the product type (empty folder: no
// project, all paths empty).
Project_Files Set_Files(int product_type, const std::filesystem::path& project_folder);

// Whether two project names are the same project: letter case is ignored, as
// on the file systems these projects come from.
bool Same_Project_Name(std::string_view a, std::string_view b);

// A project name is a name, not a path: not empty, no path separator, not
// "." or ".." as the whole name, no control character.
bool Is_Safe_Project_Name(std::string_view name);

// Creates the project folder and its "bin" folder. Messages: 45 empty name;
// 44 a project of that name (in any letter case) exists; 43 a name that is a
// path or that the file system refuses. Nothing is created on failure.
Check_Result Create_Project(const std::filesystem::path& projects_folder, const std::string& name);

// The project folders, in the order the file system returns them.
std::vector<std::string> List_Projects(const std::filesystem::path& projects_folder);

// Index of `name` in `names`, compared without regard to case, or -1.
int Search_Open_Conf(const std::vector<std::string>& names, std::string_view name);

// The folder of a remembered project: the folder of that name (or of that
// name in another letter case) when it exists and the name is safe; empty
// otherwise.
std::filesystem::path Find_Project_Folder(const std::filesystem::path& projects_folder,
                                          const std::string& name);

} // namespace weldar
