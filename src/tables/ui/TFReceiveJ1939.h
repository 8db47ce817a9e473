#pragma once
// "Receive J1939 Frames": the parameter groups taken from the CAN network into the input area
// ("J1939_Rec_Frames.xml"), one grid of 62 rows.
#include "tables/ui/Frame_Grid_Window.h"

namespace weldar {

class TFReceiveJ1939 : public Frame_Grid_Window {
  Q_OBJECT
public:
  TFReceiveJ1939(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr)
      : Frame_Grid_Window(state, dialogs, Frame_Table_Kind::J1939_Receive, parent) {}
};

} // namespace weldar
