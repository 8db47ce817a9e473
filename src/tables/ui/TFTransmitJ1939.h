#pragma once
// "Transmit J1939 Frames": the parameter groups sent from the output area to the CAN network
// ("J1939_Send_Frames.xml"), one grid of 62 rows.
#include "tables/Frame_Table_Windows.h"
#include "tables/ui/Table_Window.h"

namespace weldar {

class TFTransmitJ1939 : public Table_Window {
  Q_OBJECT
public:
  TFTransmitJ1939(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr)
      : Table_Window(state, dialogs, Frame_Table_Window(Frame_Table_Kind::J1939_Transmit), parent) {}
};

} // namespace weldar
