#pragma once
// "Set SDO Client Access": the SDO requests the gateway sends to other nodes,
// read or written ("SDO_Client_CANopen.xml"), two grids of 256 rows.
#include "tables/CANopen_Windows.h"
#include "tables/ui/CANopen_Table_Window.h"

namespace weldar {

class TFSet_SDO_Client_Access : public CANopen_Table_Window {
  Q_OBJECT
public:
  TFSet_SDO_Client_Access(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr)
      : CANopen_Table_Window(state, dialogs, SDO_Client_Access_Window(), parent) {}
};

} // namespace weldar
