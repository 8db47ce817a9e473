#pragma once
// What a table window is, apart from Qt: its name and texts, where its table
// comes from in the open project, its size by product type, its row
// buttons, and the column-0 labels of its grids. The window base under
// tables/ui builds a whole window from one of these; the tests call the
// deciding functions directly.
#include "app/Projects.h"
#include "tables/Project_Tables.h"
#include "tables/Table_Model.h"

#include <functional>
#include <string>
#include <vector>

namespace weldar {

// The catalog messages of the row buttons; -1 leaves a button out.
struct Table_Window_Buttons {
  int OK = 249;
  int Cancel = 250;
  int Del_Row = 251;
  int Ins_Row = 252;
  int Copy_Row = -1;
  int Paste_Row = -1;
  bool Export_Csv = false; // "Export CSV" and "Import CSV" (not translated)
  // Hints of the buttons above, in the same order; -1 for none.
  int Hints[6] = {-1, -1, -1, -1, -1, -1};
};

// The client area of the window, as its product type and map selection set it.
struct Table_Window_Size {
  int Width = 1020;
  int Height = 337;
  bool operator==(const Table_Window_Size&) const = default;
};

struct Table_Window_Def {
  std::string Name;     // "TFSetAccess"
  int Caption = -1;     // window caption message
  int Description = -1; // L_SW_Desc message
  Table_Window_Buttons Buttons;
  // The table of the open project: its description (with the limits read
  // from "ParGen.xml") and its file. May throw Weldar_Error.
  std::function<Project_Table(int product_type, const Project_Files&)> Table;
  // The client size; Table_Window_Size{} when empty.
  std::function<Table_Window_Size(int product_type, const Project_Files&)> Size;
  // The texts of column 0 (one per row); the row numbers when empty.
  std::function<std::vector<std::string>(const Grid_Def&, const Grid_Content&)> Row_Labels;
};

// A grid's shape: its attributes in column order, hidden ones included. A
// copied row can be pasted into a grid of the same shape, in any window.
std::string Grid_Shape(const Grid_Def& grid);

// Column 0 of the SNMP object grids: the enabled rows (Enable "Y" in any
// letter case) numbered from 1, the object's index among them; other rows
// empty.
std::vector<std::string> Enabled_Row_Index(const Grid_Def& grid, const Grid_Content& data);

// The question of Delete Row: the grid's message followed by the row number.
std::string Delete_Row_Question(const Message_Catalog& catalog, const Grid_Def& grid, int row);

// The three Modbus and SNMP table windows.
Table_Window_Def Set_Access_Window();                   // TFSetAccess: "ModbusM_SetAccess.xml"
Table_Window_Def SNMP_Trap_Access_Window();             // TFSNMP_Trap_Access: "SNMP_Trap.xml"
Table_Window_Def Modbus_TCP_Master_Set_Access_Window(); // TFModbus_TCP_Master_Set_Access

// Their sizes: the Modbus master window is 992 wide with the SNMP format
// columns hidden by the fixed map and 1132 with them, 1020 for the types
// without them; the Modbus TCP master window of type 19 is 980 or 1120 by
// the same rule, 1010 for type 11; the SNMP window 1256. All 337 high.
Table_Window_Size Set_Access_Size(int product_type, const Project_Files& files);
Table_Window_Size Modbus_TCP_Master_Size(int product_type, const Project_Files& files);

} // namespace weldar
