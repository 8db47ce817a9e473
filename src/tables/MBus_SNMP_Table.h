#pragma once
// The SNMP access table of the M-Bus agent (product type 21 with the fixed
// SNMP map): one row per SNMP object the network makes (a node's state byte,
// its identification number, each enabled variable), whose trap settings
// live in the network's nodes and variables in "M_Bus.xml". The table has no
// file of its own: it is filled from the network and copied back into it.
#include "app/Projects.h"
#include "mbus/MBus_Network.h"
#include "tables/Project_Tables.h"
#include "tables/Table_Model.h"

#include <string>
#include <vector>

namespace weldar {

// Grid columns.
enum MBus_SNMP_Column : int {
  MBus_SNMP_Col_Row = 0,
  MBus_SNMP_Col_Node_Index = 1,     // hidden: the node's index in the network
  MBus_SNMP_Col_Variable_Index = 2, // hidden: variable index, or one of the codes below
  MBus_SNMP_Col_Node = 3,
  MBus_SNMP_Col_Variable = 4,
  MBus_SNMP_Col_Community = 5,
  MBus_SNMP_Col_Type = 6,
  MBus_SNMP_Col_On_Change = 7, // hidden: copied back as it was
  MBus_SNMP_Col_On_Timer = 8,
  MBus_SNMP_Col_Time = 9,
  MBus_SNMP_Col_Size = 10,
  MBus_SNMP_Col_Description = 11,
  MBus_SNMP_Col_IP_Address = 12,
  MBus_SNMP_Col_Mnemonic = 13,
  MBus_SNMP_Columns = 14
};
inline constexpr int MBus_SNMP_Node_State_Code = -1;
inline constexpr int MBus_SNMP_Ident_Num_Code = -2;
// The converter's table of M-Bus SNMP objects.
inline constexpr int MBus_SNMP_Rows = 2048;

// The table is in use with the fixed SNMP map (`SNMP_MAP` of "ParGen.xml"
// other than "Variable", or no such file): Select_Type_Map 1, else 0.
Table_Context MBus_SNMP_Context(int product_type, const Project_Files& files);
// The description; Load and Save go through the network of the path given.
Table_Def MBus_SNMP_Table(const Table_Context& context);

// The rows of the enabled nodes in order: node state (when mapped),
// identification number (when mapped), then each enabled variable. An empty
// description shows as the node's description followed by "NodeState",
// "IdentNum" or the variable's description.
Grid_Content Populate_SNMP_Table(const std::vector<TNodo>& nodes);
// Copies every row whose node and variable indices still name an object of
// the network into that object's trap settings; other rows are skipped.
void Copy_SNMP_Values(const Grid_Content& grid, std::vector<TNodo>& nodes);

// The window's checks: one row (from 1), then the descriptions across rows.
Table_Check Check_MBus_SNMP_Row(const Grid_Def& grid, int row, const Table_Row& cells);
Table_Check Check_MBus_SNMP_Descriptions(const Grid_Def& grid, const Grid_Content& data);

// What the window shows besides the grid.
// Cells the user may edit: community, on timer, time, description, address,
// mnemonic (and the row number column, which nothing reads).
bool MBus_SNMP_Column_Editable(int column);
// The hint message of a column title (1920 .. 1932 for columns 1 .. 13), or -1.
int MBus_SNMP_Column_Hint(int column);
struct MBus_SNMP_Window_Texts {
  int Title = 1900, Subtitle = 1901, OK = 1902, Cancel = 1903, OK_Hint = 1904, Cancel_Hint = 1905;
};

} // namespace weldar
