#pragma once
// "Set SDO Server Access": the objects of the gateway's own dictionary that a
// CANopen master reads or writes ("SDO_Server_CANopen.xml"), two grids of 500 rows.
#include "tables/CANopen_Windows.h"
#include "tables/ui/CANopen_Table_Window.h"

namespace weldar {

class TFSet_SDO_Server_Access : public CANopen_Table_Window {
  Q_OBJECT
public:
  TFSet_SDO_Server_Access(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr)
      : CANopen_Table_Window(state, dialogs, SDO_Server_Access_Window(), parent) {}
};

} // namespace weldar
