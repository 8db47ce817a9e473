#pragma once
// "Set PDO Access": the process data objects the gateway receives or
// transmits ("PDO_CANopen.xml"), two grids of 30 rows.
#include "tables/CANopen_Windows.h"
#include "tables/ui/CANopen_Table_Window.h"

namespace weldar {

class TFSet_PDO_Access : public CANopen_Table_Window {
  Q_OBJECT
public:
  TFSet_PDO_Access(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr)
      : CANopen_Table_Window(state, dialogs, PDO_Access_Window(), parent) {}
};

} // namespace weldar
