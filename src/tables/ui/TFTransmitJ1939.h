#pragma once
// "Transmit J1939 Frames": the parameter groups sent from the output area to the CAN network
// ("J1939_Send_Frames.xml"), one grid of 62 rows.
#include "tables/ui/Frame_Grid_Window.h"

namespace weldar {

class TFTransmitJ1939 : public Frame_Grid_Window {
  Q_OBJECT
public:
  TFTransmitJ1939(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr)
      : Frame_Grid_Window(state, dialogs, Frame_Table_Kind::J1939_Transmit, parent) {}
};

} // namespace weldar
