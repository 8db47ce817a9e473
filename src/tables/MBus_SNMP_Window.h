#pragma once
// "Set SNMP Trap Access" of the M-Bus agent (TFSNMP_Trap_Access_MBus) apart
// from Qt. The network editor opens it over the network it holds in memory:
// the grid is filled from those nodes, has one row per SNMP object (at least
// one), and OK copies it back into them, so the values reach "M_Bus.xml"
// only when the editor is confirmed. Opened without a network, the window
// reads and writes the network of the project's "M_Bus.xml".
#include "mbus/MBus_Network.h"
#include "tables/Table_Window_Def.h"

#include <memory>
#include <vector>

namespace weldar {

// The network the window edits, or nullptr for the project's file.
using MBus_SNMP_Network = std::shared_ptr<std::vector<TNodo>*>;

// The table over nodes in memory: Load fills the grid from them, Save
// copies the grid into them; neither touches a file.
Table_Def MBus_SNMP_Network_Table(const Table_Context& context, std::vector<TNodo>& nodes);

Table_Window_Def SNMP_Trap_Access_MBus_Window(MBus_SNMP_Network network);

} // namespace weldar
