#pragma once
// "Receive CAN Frames": the CAN frames of the project ("CAN_Rec_Frames.xml"), 500 rows.
#include "tables/ui/CAN_Frame_Window.h"

namespace weldar {

class TFCAN_Rec_Frames : public CAN_Frame_Window {
  Q_OBJECT
public:
  TFCAN_Rec_Frames(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr)
      : CAN_Frame_Window(state, dialogs, true, parent) {}
};

} // namespace weldar
