#pragma once
// "Set Modbus TCP Master Access": the Modbus TCP master access table
// ("ModbusTCPM_SetAccess.xml"), a read and a write grid of 480 rows.
#include "tables/ui/Table_Window.h"

namespace weldar {

class TFModbus_TCP_Master_Set_Access : public Table_Window {
  Q_OBJECT
public:
  TFModbus_TCP_Master_Set_Access(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr)
      : Table_Window(state, dialogs, Modbus_TCP_Master_Set_Access_Window(), parent) {}
};

} // namespace weldar
