#pragma once
// "DMX Default Value": the level of every DMX channel until the PROFINET
// side gives one ("DMX_Default_Values.xml"); one row per channel of the
// communication settings' input size.
#include "tables/DeviceNet_DMX_Windows.h"
#include "tables/ui/Table_Window.h"

namespace weldar {

class TFDMXDefVal : public Table_Window {
  Q_OBJECT
public:
  TFDMXDefVal(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr)
      : Table_Window(state, dialogs, DMX_Def_Val_Window(), parent) {}
};

} // namespace weldar
