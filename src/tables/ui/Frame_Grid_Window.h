#pragma once
// The base of the four J1939 and NMEA 2000 frame windows: one grid without a
// tab bar, its columns as wide as Frame_Column_Widths makes them.
#include "tables/Frame_Table_Windows.h"
#include "tables/ui/Table_Window.h"

namespace weldar {

class Frame_Grid_Window : public Table_Window {
  Q_OBJECT
public:
  Frame_Grid_Window(App_State& state, Dialogs& dialogs, Frame_Table_Kind kind, QWidget* parent = nullptr)
      : Table_Window(state, dialogs, Frame_Table_Window(kind), parent) {}

protected:
  void Build_Extra_Controls() override { Pages->setTabBarAutoHide(true); } // a single grid
  // Every showing: the grid's reset gives its columns the default width.
  void After_Load() override {
    const std::vector<int> widths = Frame_Column_Widths(Table.Def.Grids[0]);
    for (size_t c = 0; c < widths.size(); ++c)
      if (widths[c] > 0)
        Grids[0]->setColumnWidth(static_cast<int>(c), widths[c]);
  }
};

} // namespace weldar
