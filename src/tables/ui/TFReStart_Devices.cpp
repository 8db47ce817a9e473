/*
 * Adds Select All and Clear All to the restart table window. The buttons are made when the window
 * is built and take new captions on every language change. They sit at the left of the OK and
 * Cancel strip, placed after the base layout has set OK. Both buttons go through one handler,
 * which rewrites every row of the single grid and then tells its model the content changed so the
 * view redraws.
 */
#include "tables/ui/TFReStart_Devices.h"

#include "tables/CANopen_Node_Tables.h"

#include <QTabBar>

#include <algorithm>

namespace weldar {

TFReStart_Devices::TFReStart_Devices(App_State& state, Dialogs& dialogs, QWidget* parent)
    : Table_Window(state, dialogs, Restart_Devices_Window(), parent) {}

void TFReStart_Devices::Build_Extra_Controls() {
  // One grid: no tab to choose.
  Pages->tabBar()->hide();
  Btn_SelectAll = new QPushButton(this);
  Btn_ClearAll = new QPushButton(this);
  // With auto-default off, Enter stays with the grid and never presses either of these buttons.
  Btn_SelectAll->setAutoDefault(false);
  Btn_ClearAll->setAutoDefault(false);
  connect(Btn_SelectAll, &QPushButton::clicked, this, [this] { Select_Clear_All_Click(true); });
  connect(Btn_ClearAll, &QPushButton::clicked, this, [this] { Select_Clear_All_Click(false); });
}

void TFReStart_Devices::Set_Lang_Extra() {
  if (Btn_SelectAll)
    Btn_SelectAll->setText(QString::fromStdString(State.Msg(Restart_Select_All_Message)));
  if (Btn_ClearAll)
    Btn_ClearAll->setText(QString::fromStdString(State.Msg(Restart_Clear_All_Message)));
}

void TFReStart_Devices::Apply_Size(const Table_Window_Size& size) {
  Table_Window::Apply_Size(size);
  // In the strip of OK and Cancel, from the left, where the row commands of
  // the other table windows stand.
  if (!Btn_SelectAll || !Btn_OK)
    return;
  const QRect ok = Btn_OK->geometry();
  // Each button takes OK's width unless its caption needs more. For example, with OK 110 wide and
  // a caption hint of 130, Select All is 130 wide and Clear All starts at 8 + 130 + 6 = 144.
  const int select = std::max(ok.width(), Btn_SelectAll->sizeHint().width());
  const int clear = std::max(ok.width(), Btn_ClearAll->sizeHint().width());
  Btn_SelectAll->setGeometry(8, ok.top(), select, ok.height());
  Btn_ClearAll->setGeometry(8 + select + 6, ok.top(), clear, ok.height());
}

QSize TFReStart_Devices::Minimum_Client_Size() const {
  QSize least = Table_Window::Minimum_Client_Size();
  // The base minimum grows by each button's width (at least 110) plus the 6 gap, so the strip has
  // room for both beside OK and Cancel.
  for (const QPushButton* b : {Btn_SelectAll, Btn_ClearAll})
    if (b)
      least.rwidth() += std::max(b->sizeHint().width(), 110) + 6;
  return least;
}

void TFReStart_Devices::Select_Clear_All_Click(bool select_all) {
  // Models is empty until the window is first built.
  if (Load_Failed || Models.empty())
    return; // the grid shows no file: nothing it could save
  // The rows are written directly, not through setData, so no Cell_Edited fires; Content_Changed
  // then repaints every cell.
  Set_All_Restarts(Table.Def.Grids[0], Content.Grids[0], select_all);
  Models[0]->Content_Changed();
}

} // namespace weldar
