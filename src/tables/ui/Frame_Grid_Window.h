#pragma once
// The base of the four J1939 and NMEA 2000 frame windows: one grid without a
// tab bar, its columns at least as wide as Frame_Column_Widths makes them,
// and the window wide enough to show them all.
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
  // The widths the window is drawn for, where the texts need less.
  int Column_Min_Width(int grid, int column) const override {
    const std::vector<int> widths = Frame_Column_Widths(Table.Def.Grids.at(grid));
    return column >= 0 && column < static_cast<int>(widths.size()) ? widths[column] : 0;
  }
  bool Shows_All_Columns() const override { return true; }
};

} // namespace weldar
