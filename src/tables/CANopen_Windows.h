#pragma once
// The CANopen table windows apart from Qt: their texts, sizes and row
// buttons, and what they show besides the cells (which cells a row leaves
// out of use, the mode byte a row gives the device).
#include "tables/Table_Window_Def.h"

#include <optional>
#include <string>

namespace weldar {

// The SDO server, SDO client and PDO windows: two tabs of one grid each.
Table_Window_Def SDO_Server_Access_Window(); // TFSet_SDO_Server_Access: "SDO_Server_CANopen.xml"
Table_Window_Def SDO_Client_Access_Window(); // TFSet_SDO_Client_Access: "SDO_Client_CANopen.xml"
Table_Window_Def PDO_Access_Window();        // TFSet_PDO_Access: "PDO_CANopen.xml"
// The node guarding window (TFNodeGuard, "NodeGuard.xml") and the restart
// window (TFReStart_Devices, "ReStart_CANopen.xml", no row buttons: its two
// buttons of its own tick or clear every node).
Table_Window_Def Node_Guard_Window();
Table_Window_Def Restart_Devices_Window();

// The restart window's own buttons: "Select All" and "Clear All".
inline constexpr int Restart_Select_All_Message = 1604;
inline constexpr int Restart_Clear_All_Message = 1605;

// Whether a cell of a CANopen grid is out of use for its row, so the window
// shows it greyed: the address cells beyond an SDO object's size or a PDO's
// dimension, and "Num Sync" of a transmit PDO outside sync mode. Such cells
// are neither checked nor sent; the file keeps what they hold.
bool CANopen_Cell_Unused(const Grid_Def& grid, const Table_Row& cells, int column);

// The mode byte a used row gives the device (as the compiler encodes it),
// by the grid's section; nothing for a grid without one.
std::optional<int> CANopen_Row_Mode(const Grid_Def& grid, const Table_Row& cells);
// The row's mode as the row-number cell's hint: "Mode 0x09".
std::string CANopen_Row_Mode_Hint(const Grid_Def& grid, const Table_Row& cells);

} // namespace weldar
