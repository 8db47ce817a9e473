#include "tables/ui/TFReStart_Devices.h"

#include "tables/CANopen_Node_Tables.h"

#include <QHeaderView>
#include <QTabBar>

namespace weldar {

TFReStart_Devices::TFReStart_Devices(App_State& state, Dialogs& dialogs, QWidget* parent)
    : Table_Window(state, dialogs, Restart_Devices_Window(), parent) {}

void TFReStart_Devices::Build_Extra_Controls() {
  // One grid: no tab to choose; the names take the width left.
  Pages->tabBar()->hide();
  Grids[0]->horizontalHeader()->setStretchLastSection(true);
  Btn_SelectAll = new QPushButton(this);
  Btn_ClearAll = new QPushButton(this);
  connect(Btn_SelectAll, &QPushButton::clicked, this, [this] { Select_Clear_All_Click(true); });
  connect(Btn_ClearAll, &QPushButton::clicked, this, [this] { Select_Clear_All_Click(false); });
  Apply_Size(Def.Size(State.Product_Type, State.Files));
}

void TFReStart_Devices::After_Load() {
  // The grid's columns were made anew with the file: the tick column's
  // title needs more than the default width.
  Grids[0]->setColumnWidth(1, 120);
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
  Btn_SelectAll->setGeometry(8, ok.top(), ok.width(), ok.height());
  Btn_ClearAll->setGeometry(8 + ok.width() + 6, ok.top(), ok.width(), ok.height());
}

void TFReStart_Devices::Select_Clear_All_Click(bool select_all) {
  if (Load_Failed || Models.empty())
    return; // the grid shows no file: nothing it could save
  Set_All_Restarts(Table.Def.Grids[0], Content.Grids[0], select_all);
  Models[0]->Content_Changed();
}

} // namespace weldar
