#pragma once
// "Receive CAN Frames Info": where each byte of each received frame lies in the data area
// ("CAN_Rec_Info.xml").
#include "tables/ui/CAN_Byte_Map_Window.h"

namespace weldar {

class TF_Rec_Info : public CAN_Byte_Map_Window {
  Q_OBJECT
public:
  TF_Rec_Info(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr)
      : CAN_Byte_Map_Window(state, dialogs, true, parent) {}
};

} // namespace weldar
