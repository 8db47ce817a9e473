#pragma once
// The node tables of the CANopen products that guard nodes: the node
// guarding table ("NodeGuard.xml") and the restart table
// ("ReStart_CANopen.xml", one tick per node ID 1 to 127).
#include "tables/Project_Tables.h"
#include "tables/Table_Model.h"

#include <array>
#include <cstdint>
#include <vector>

namespace weldar {

inline constexpr int Node_Guard_Rows = 32;
inline constexpr int Restart_Rows = 127; // node IDs 1 to 127, one row each
inline constexpr size_t Restart_Map_Size = 16;

Table_Def Node_Guard_Table(const Table_Context& context);
Table_Def Restart_Table(const Table_Context& context);

// What the restart window decides besides the grid -------------------------

// The node ID of a restart row (from 1): the row number.
inline int Restart_Node_ID(int row) { return row; }
// Select All (true) and Clear All (false): every row's tick.
void Set_All_Restarts(const Grid_Def& grid, Grid_Content& data, bool restart);
// The node IDs ticked for a restart, ascending.
std::vector<int> Restart_Nodes(const Grid_Def& grid, const Grid_Content& data);
// The device's bit map: bit b of byte n stands for restart row 8n + b + 1,
// that is node ID 8n + b + 1. Only a tick of exactly "Y" counts.
std::array<uint8_t, Restart_Map_Size> Restart_Map(const Grid_Def& grid, const Grid_Content& data);

// The node IDs of the used node guarding rows, in row order (a text that is
// not a number gives -1), so a window can show which nodes are guarded.
std::vector<int> Guarded_Nodes(const Grid_Def& grid, const Grid_Content& data);

} // namespace weldar
