/*
 * Builds the window definitions of the CANopen tables (SDO server, SDO client, PDO, node guarding
 * and restart). Each definition pairs catalog messages with two functions: one builds the table
 * from the product type and the project's files and names the file it edits, and one gives a fixed
 * client size. The helper in the anonymous namespace numbers a window's messages in a run that
 * starts at its caption. The free functions at the end answer per-row questions from a grid's
 * section and fields: whether an address or sync cell is out of use, and which mode byte the row
 * gives, with its hex hint.
 */
#include "tables/CANopen_Windows.h"

#include "platform/Hex_Text.h"
#include "tables/CANopen_Node_Tables.h"
#include "tables/CANopen_Tables.h"

#include <string_view>

namespace weldar {

namespace {

// The messages are consecutive. For example, 502 gives caption 502, description 503 and buttons
// 504 to 507.
Table_Window_Def CANopen_Window(const char* name, int first_message) {
  Table_Window_Def w;
  w.Name = name;
  w.Caption = first_message;
  w.Description = first_message + 1;
  // OK, Cancel, Delete Row and Insert Row follow the caption and subtitle;
  // there is no copy, paste or CSV.
  w.Buttons = {
      first_message + 2,       first_message + 3, first_message + 4, first_message + 5, -1, -1, false,
      {-1, -1, -1, -1, -1, -1}};
  return w;
}

// "Address_B3" -> 3; 0 for another attribute.
int Address_Number(std::string_view attribute) {
  constexpr std::string_view prefix = "Address_B";
  // The attribute must be the prefix plus exactly one character. "Address_B12" (11 characters) and
  // a bare "Address_B" both give 0.
  if (attribute.substr(0, prefix.size()) != prefix || attribute.size() != prefix.size() + 1)
    return 0;
  const char digit = attribute.back();
  // "Address_B0" also gives 0, so the caller never takes it for an address cell.
  return digit >= '1' && digit <= '9' ? digit - '0' : 0;
}

} // namespace

Table_Window_Def SDO_Server_Access_Window() {
  Table_Window_Def w = CANopen_Window("TFSet_SDO_Server_Access", 502);
  // The context is read from the project's files each time the function is called, so the table
  // follows the files as they stand then.
  w.Table = [](int type, const Project_Files& files) {
    return Project_Table{SDO_Server_Table(SDO_Server_Context(type, files)), files.SDO_Server_CANopen};
  };
  // The size ignores the product type and the files.
  w.Size = [](int, const Project_Files&) { return Table_Window_Size{798, 337}; };
  return w;
}

Table_Window_Def SDO_Client_Access_Window() {
  Table_Window_Def w = CANopen_Window("TFSet_SDO_Client_Access", 451);
  w.Table = [](int type, const Project_Files& files) {
    return Project_Table{SDO_Client_Table(SDO_Client_Context(type, files)), files.SDO_Client_CANopen};
  };
  w.Size = [](int, const Project_Files&) { return Table_Window_Size{798, 337}; };
  return w;
}

Table_Window_Def PDO_Access_Window() {
  Table_Window_Def w = CANopen_Window("TFSet_PDO_Access", 392);
  w.Table = [](int type, const Project_Files& files) {
    return Project_Table{PDO_Table(PDO_Context(type, files)), files.PDO_CANopen};
  };
  w.Size = [](int, const Project_Files&) { return Table_Window_Size{1000, 337}; };
  return w;
}

Table_Window_Def Node_Guard_Window() {
  Table_Window_Def w = CANopen_Window("TFNodeGuard", 1700);
  w.Table = [](int type, const Project_Files& files) {
    // Unlike the SDO and PDO windows, this table takes only the product type; no project file is
    // read to build it.
    return Project_Table{Node_Guard_Table(Table_Context{type}), files.NodeGuard};
  };
  w.Size = [](int, const Project_Files&) { return Table_Window_Size{700, 337}; };
  return w;
}

Table_Window_Def Restart_Devices_Window() {
  Table_Window_Def w;
  w.Name = "TFReStart_Devices";
  w.Caption = 1600;
  w.Description = 1601;
  // Every node has its row: nothing to delete or insert.
  w.Buttons = {1602, 1603, -1, -1, -1, -1, false, {-1, -1, -1, -1, -1, -1}};
  w.Table = [](int type, const Project_Files& files) {
    return Project_Table{Restart_Table(Table_Context{type}), files.ReStart_CANopen};
  };
  w.Size = [](int, const Project_Files&) { return Table_Window_Size{798, 337}; };
  w.Row_Labels = [](const Grid_Def& grid, const Grid_Content&) {
    std::vector<std::string> labels;
    // Labels go by grid row from 1, so labels[0] is row 1's node ID, not its row number.
    for (int row = 1; row <= grid.Rows; ++row)
      labels.push_back(std::to_string(Restart_Node_ID(row)));
    return labels;
  };
  return w;
}

bool CANopen_Cell_Unused(const Grid_Def& grid, const Table_Row& cells, int column) {
  // Column 0 is the row number and is never greyed. A row with fewer cells than the grid has
  // fields answers false instead of reading past its end.
  if (column < 1 || column >= grid.Column_Count() || cells.size() < grid.Fields.size())
    return false;
  const std::string& attribute = grid.Fields[static_cast<size_t>(column)].Attribute;
  // A non-zero number marks an address cell. Its number is what the In_Use checks compare with the
  // row's size or dimension.
  if (const int address = Address_Number(attribute)) {
    // The grid's fields decide its kind, checked in this order: an "NByte" field makes it an SDO
    // grid, a "Dimension" field a PDO grid.
    if (grid.Field("NByte"))
      return !SDO_Address_In_Use(cells, grid, address);
    if (grid.Field("Dimension"))
      return !PDO_Address_In_Use(cells, grid, address);
    // An address cell in a grid with neither field stays in use.
    return false;
  }
  // "NumSync" is greyed only in a grid that has an "EnableSync" field.
  if (attribute == "NumSync" && grid.Field("EnableSync"))
    return !Transmit_PDO_Sync(cells, grid);
  return false;
}

std::optional<int> CANopen_Row_Mode(const Grid_Def& grid, const Table_Row& cells) {
  // A short row has no mode rather than reading missing cells.
  if (cells.size() < grid.Fields.size())
    return std::nullopt;
  if (grid.Section == "SDO_Read")
    return 0;
  if (grid.Section == "SDO_Write")
    return grid.Field("On_Change") ? SDO_Client_Write_Mode(cells, grid) : CANopen_Mode::Write;
  if (grid.Section == "Receive_PDO")
    return Receive_PDO_Mode(cells, grid);
  if (grid.Section == "Transmit_PDO")
    return Transmit_PDO_Mode(cells, grid);
  return std::nullopt;
}

std::string CANopen_Row_Mode_Hint(const Grid_Def& grid, const Table_Row& cells) {
  const std::optional<int> mode = CANopen_Row_Mode(grid, cells);
  // Hex_Upper pads to two digits, so mode 9 gives "Mode 0x09". A grid without a mode gives an
  // empty hint.
  return mode ? "Mode 0x" + Hex_Upper(static_cast<uint32_t>(*mode), 2) : std::string();
}

} // namespace weldar
