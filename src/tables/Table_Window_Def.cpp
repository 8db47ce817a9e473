/*
 * Describes the Modbus master, Modbus TCP master and SNMP trap table windows, with the helpers
 * they share. Each window function fills a Table_Window_Def. Its Table lambda rebuilds the grid
 * description from the product type and project files on every call and pairs it with that table's
 * file. The size functions read the same context to pick a width. Grid_Shape and Enabled_Row_Index
 * give the window base its paste key and its column-0 labels.
 */
#include "tables/Table_Window_Def.h"

#include "tables/Modbus_Master_Table.h"
#include "tables/Modbus_TCP_Master_Table.h"
#include "tables/SNMP_Trap_Table.h"

namespace weldar {

std::string Grid_Shape(const Grid_Def& grid) {
  std::string shape;
  for (const Field_Def& f : grid.Fields)
    if (f.Column >= 1)
      shape += f.Attribute + ";";
  return shape;
}

std::vector<std::string> Enabled_Row_Index(const Grid_Def& grid, const Grid_Content& data) {
  std::vector<std::string> labels(static_cast<size_t>(grid.Rows));
  int next = 1;
  // Rows beyond the grid's count or beyond the loaded rows stay empty. Column 1 is compared
  // trimmed and without letter case, so rows "Y", "N", "y" get "1", "", "2".
  for (size_t r = 0; r < labels.size() && r < data.Rows.size(); ++r)
    if (data.Rows[r].size() > 1 && Cell_Is(data.Rows[r][1], "Y"))
      labels[r] = std::to_string(next++);
  return labels;
}

std::string Delete_Row_Question(const Message_Catalog& catalog, const Grid_Def& grid, int row) {
  return catalog[grid.Delete_Question] + std::to_string(row);
}

Table_Window_Size Set_Access_Size(int type, const Project_Files& files) {
  if (!Modbus_Master_Has_Format(type))
    return {1020, 337};
  // The context is read only for types with the format columns; a map selection of 1 gives the
  // narrower width.
  return Modbus_Master_Context(type, files).Select_Type_Map == 1 ? Table_Window_Size{992, 337}
                                                                 : Table_Window_Size{1132, 337};
}

Table_Window_Size Modbus_TCP_Master_Size(int type, const Project_Files& files) {
  if (!Modbus_TCP_Master_Has_Format(type))
    return {1010, 337};
  return Modbus_TCP_Master_Context(type, files).Select_Type_Map == 1 ? Table_Window_Size{980, 337}
                                                                     : Table_Window_Size{1120, 337};
}

Table_Window_Def Set_Access_Window() {
  Table_Window_Def w;
  w.Name = "TFSetAccess";
  w.Caption = 247;
  w.Description = 248;
  // In field order: OK, Cancel, Del, Ins, Copy and Paste messages, the CSV buttons on, and no
  // hints.
  w.Buttons = {249, 250, 251, 252, 1825, 1826, true, {-1, -1, -1, -1, -1, -1}};
  w.Table = [](int type, const Project_Files& files) {
    return Project_Table{Modbus_Master_Table(Modbus_Master_Context(type, files)), files.ModbusM_SetAccess};
  };
  w.Size = Set_Access_Size;
  return w;
}

Table_Window_Def SNMP_Trap_Access_Window() {
  Table_Window_Def w;
  w.Name = "TFSNMP_Trap_Access";
  w.Caption = 1000;
  w.Description = 1001;
  w.Buttons = {1002, 1003, 1004, 1005, 1006, 1007, false, {1010, 1011, 1012, 1013, 1014, 1015}};
  w.Table = [](int type, const Project_Files& files) {
    return Project_Table{SNMP_Trap_Table(SNMP_Trap_Context(type, files)), files.SNMP_Trap};
  };
  w.Size = [](int, const Project_Files&) { return Table_Window_Size{1256, 337}; };
  w.Row_Labels = Enabled_Row_Index;
  return w;
}

Table_Window_Def Modbus_TCP_Master_Set_Access_Window() {
  Table_Window_Def w;
  w.Name = "TFModbus_TCP_Master_Set_Access";
  w.Caption = 654;
  w.Description = 655;
  w.Buttons = {656, 657, 658, 659, -1, -1, false, {-1, -1, -1, -1, -1, -1}};
  w.Table = [](int type, const Project_Files& files) {
    return Project_Table{Modbus_TCP_Master_Table(Modbus_TCP_Master_Context(type, files)),
                         files.ModbusTCPM_SetAccess};
  };
  w.Size = Modbus_TCP_Master_Size;
  return w;
}

} // namespace weldar
