#pragma once
// The DeviceNet master's and the DMX products' table windows apart from Qt:
// "DeviceNet Network" (TFDNet), "Define DeviceNet Offset" (TFDefOffset) and
// "DMX Default Value" (TFDMXDefVal).
#include "tables/Table_Window_Def.h"

#include <string>
#include <vector>

namespace weldar {

Table_Window_Def DNet_Window();        // "DNETM_Net.xml": 64 slaves
Table_Window_Def Def_Offset_Window();  // "DNETM_DefOff.xml": the bytes of the slaves
Table_Window_Def DMX_Def_Val_Window(); // "DMX_Default_Values.xml": one row per channel

// The "Byte" column of an offsets byte grid: each row's place within its
// slave's bytes, from 0 (a grid without groups holds one slave's bytes).
std::vector<std::string> Slave_Byte_Labels(const Grid_Def& grid, const Grid_Content& data);

// A window's table function whose first call (the one that only shapes the
// grids when the window is built) takes `shape` when the project's files
// cannot be read: the failure is then reported by the next call, when the
// window is shown, instead of escaping the window's construction.
using Project_Table_Fn = std::function<Project_Table(int product_type, const Project_Files&)>;
Project_Table_Fn Shape_First_Safely(Project_Table_Fn table, Project_Table_Fn shape);

} // namespace weldar
