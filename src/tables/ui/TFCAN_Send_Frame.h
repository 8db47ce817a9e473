#pragma once
// "Send CAN Frames": the CAN frames of the project ("CAN_Send_Frames.xml"), 500 rows.
#include "tables/ui/CAN_Frame_Window.h"

namespace weldar {

class TFCAN_Send_Frame : public CAN_Frame_Window {
  Q_OBJECT
public:
  TFCAN_Send_Frame(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr)
      : CAN_Frame_Window(state, dialogs, false, parent) {}
};

} // namespace weldar
