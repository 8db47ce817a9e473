#pragma once
// "Set Modbus Access": the Modbus master access table ("ModbusM_SetAccess.xml"),
// a read and a write grid of 512 rows each.
#include "tables/ui/Table_Window.h"

namespace weldar {

class TFSetAccess : public Table_Window {
  Q_OBJECT
public:
  TFSetAccess(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr)
      : Table_Window(state, dialogs, Set_Access_Window(), parent) {}
};

} // namespace weldar
