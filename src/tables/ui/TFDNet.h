#pragma once
// "DeviceNet Network": the slaves the DeviceNet master polls
// ("DNETM_Net.xml"), 64 rows with their byte counts and reset boxes.
#include "tables/DeviceNet_DMX_Windows.h"
#include "tables/ui/Table_Window.h"

namespace weldar {

class TFDNet : public Table_Window {
  Q_OBJECT
public:
  TFDNet(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr)
      : Table_Window(state, dialogs, DNet_Window(), parent) {}
};

} // namespace weldar
