#pragma once
// "Transmit NMEA 2000 Frames": the NMEA 2000 messages sent from the output area
// ("NMEA_Send_Frames.xml"), one grid of 62 rows.
#include "tables/ui/Frame_Grid_Window.h"

namespace weldar {

class TFTransmitNMEA : public Frame_Grid_Window {
  Q_OBJECT
public:
  TFTransmitNMEA(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr)
      : Frame_Grid_Window(state, dialogs, Frame_Table_Kind::NMEA_Transmit, parent) {}
};

} // namespace weldar
