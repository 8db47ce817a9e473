#pragma once
// "Node Guarding Access": the CANopen nodes the gateway guards
// ("NodeGuard.xml"), one grid of 32 rows.
#include "tables/CANopen_Windows.h"
#include "tables/ui/Table_Window.h"

#include <QTabBar>

namespace weldar {

class TFNodeGuard : public Table_Window {
  Q_OBJECT
public:
  TFNodeGuard(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr)
      : Table_Window(state, dialogs, Node_Guard_Window(), parent) {}

protected:
  // One grid: no tab to choose.
  void Build_Extra_Controls() override { Pages->tabBar()->hide(); }
};

} // namespace weldar
