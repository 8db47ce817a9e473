/*
 * Builds the descriptions of the node guarding file and the restart file, and turns restart grid
 * content into the ticked node IDs and the 16-byte bit map the device gets. Restart_Map takes its
 * IDs from Restart_Nodes, so both count only ticks of exactly "Y". Guarded_Nodes reads only the
 * rows Used_Rows counts.
 */
#include "tables/CANopen_Node_Tables.h"

#include "tables/CANopen_Tables.h"
#include "tables/Field_Builders.h"

namespace weldar {

Table_Def Node_Guard_Table(const Table_Context& context) {
  using namespace fields;
  Table_Def s;
  s.Name = "node-guard";
  s.File_Name = "NodeGuard.xml";
  s.Root = "Node_Guarding";
  s.Version = CANopen_Table_Version(context.Product_Type);
  s.Caption = 1700;

  Grid_Def g;
  g.Name = "nodes";
  g.Rows = Node_Guard_Rows;
  g.Key_Column = 1;
  g.Error_Prefix = 1711;
  g.Delete_Question = 1715;
  // A missing attribute leaves its cell empty (an empty node ID ends the
  // used rows, so the reader refuses a row without one).
  g.Fields = {Row_Number(1706), Optional(Integer("NodeID", 1, 1707, 1, 127)),
              Optional(Integer("GuardTime", 2, 1708, 1, 65535)),
              Optional(Integer("LifeTimeFactor", 3, 1709, 1, 255)), Optional(Text("Mnemonic", 4, 1710))};
  s.Grids = {std::move(g)};

  // Numbers are decimal, as the compiler reads them.
  s.Check_Row = [grid = s.Grids[0]](int, int row, const Table_Row& cells) {
    auto fail = [&](int column, int message) { return Row_Failure(grid, 0, row, column, message); };
    if (long long v = Cell_Number_Or(cells[1]); v < 1 || v > 127)
      return fail(1, 1712);
    if (long long v = Cell_Number_Or(cells[2]); v < 1 || v > 65535)
      return fail(2, 1713);
    if (long long v = Cell_Number_Or(cells[3]); v < 1 || v > 255)
      return fail(3, 1714);
    return Table_Check::Pass();
  };
  return s;
}

Table_Def Restart_Table(const Table_Context& context) {
  using namespace fields;
  Table_Def s;
  s.Name = "restart";
  s.File_Name = "ReStart_CANopen.xml";
  s.Root = "Enable_ReStart_CANopen";
  s.Version = CANopen_Table_Version(context.Product_Type);
  s.Caption = 1600;

  Grid_Def g;
  g.Name = "nodes";
  g.Rows = Restart_Rows;
  g.Key_Column = 0; // every row is used: the k-th row stands for node ID k
  // Reset and inserted rows carry "N", so clearing or inserting a row never asks for a restart.
  Field_Def enable = Check_Box("Enable_ReStart", 1, 1607);
  enable.Reset = "N";
  enable.Inserted = "N";
  g.Fields = {Row_Number(1606), std::move(enable), Optional(Text("Mnemonic", 2, 1608))};
  s.Grids = {std::move(g)};
  return s;
}

void Set_All_Restarts(const Grid_Def& grid, Grid_Content& data, bool restart) {
  const int column = grid.Column_Of("Enable_ReStart");
  // Every row is set, including any beyond Restart_Rows; Restart_Nodes ignores those rows.
  for (Table_Row& row : data.Rows)
    row[column] = restart ? "Y" : "N";
}

std::vector<int> Restart_Nodes(const Grid_Def& grid, const Grid_Content& data) {
  const int column = grid.Column_Of("Enable_ReStart");
  std::vector<int> nodes;
  // The loop is bounded by both the row count and Restart_Rows, so at most 127 IDs come out, in
  // ascending order.
  for (size_t k = 0; k < data.Rows.size() && k < static_cast<size_t>(Restart_Rows); ++k)
    if (data.Rows[k][column] == "Y")
      nodes.push_back(Restart_Node_ID(static_cast<int>(k) + 1));
  return nodes;
}

std::array<uint8_t, Restart_Map_Size> Restart_Map(const Grid_Def& grid, const Grid_Content& data) {
  std::array<uint8_t, Restart_Map_Size> map{};
  for (int node : Restart_Nodes(grid, data)) {
    // For example, node 10 gives k = 9, so byte 1 gets bit 1 (0x02). Node 127 gives k = 126, so
    // byte 15 gets bit 6; 16 bytes hold all 127 nodes.
    const int k = node - 1;
    map[static_cast<size_t>(k / 8)] |= static_cast<uint8_t>(1u << (k % 8));
  }
  return map;
}

std::vector<int> Guarded_Nodes(const Grid_Def& grid, const Grid_Content& data) {
  const int column = grid.Column_Of("NodeID");
  std::vector<int> nodes;
  // Only rows before the end of the used rows are read.
  const int used = Used_Rows(grid, data);
  for (int r = 0; r < used; ++r) {
    const long long v = Cell_Number_Or(data.Rows[r][column]);
    // A value below 0 or above 0x7FFFFFFF becomes -1, so the cast to int cannot overflow.
    nodes.push_back(v < 0 || v > 0x7FFFFFFF ? -1 : static_cast<int>(v));
  }
  return nodes;
}

} // namespace weldar
