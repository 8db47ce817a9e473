#pragma once
// "Receive NMEA 2000 Frames": the NMEA 2000 messages taken from the network into the input area
// ("NMEA_Rec_Frames.xml"), one grid of 62 rows.
#include "tables/ui/Frame_Grid_Window.h"

namespace weldar {

class TFReceiveNMEA : public Frame_Grid_Window {
  Q_OBJECT
public:
  TFReceiveNMEA(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr)
      : Frame_Grid_Window(state, dialogs, Frame_Table_Kind::NMEA_Receive, parent) {}
};

} // namespace weldar
