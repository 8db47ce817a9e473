#pragma once
// "Send CAN Frames Info": where each byte of each sent frame lies in the data area
// ("CAN_Send_Info.xml").
#include "tables/ui/CAN_Byte_Map_Window.h"

namespace weldar {

class TF_Sen_Info : public CAN_Byte_Map_Window {
  Q_OBJECT
public:
  TF_Sen_Info(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr)
      : CAN_Byte_Map_Window(state, dialogs, false, parent) {}
};

} // namespace weldar
