#pragma once
// "Set SNMP Trap Access": the SNMP object table ("SNMP_Trap.xml"), a read and a
// write grid of 256 rows; column 0 numbers the enabled rows.
#include "tables/ui/Table_Window.h"

namespace weldar {

class TFSNMP_Trap_Access : public Table_Window {
  Q_OBJECT
public:
  TFSNMP_Trap_Access(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr)
      : Table_Window(state, dialogs, SNMP_Trap_Access_Window(), parent) {}
};

} // namespace weldar
