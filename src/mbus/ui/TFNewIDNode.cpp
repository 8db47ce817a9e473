/*
 * Asks for the address type and address of a new node. Preset fills both fields, picks the radio
 * button and keeps a pointer to the node list. OK passes the chosen field, trimmed, with that list
 * to Check_New_ID_Node and closes the dialog only when the check succeeds; otherwise it shows the
 * check's text and stays open.
 */
#include "mbus/ui/TFNewIDNode.h"

#include "lang/Message_Catalog.h"
#include "mbus/MBus_Editor.h"

namespace weldar {

TFNewIDNode::TFNewIDNode(App_State& state, Dialogs& dialogs, QWidget* parent)
    : Weldar_Dialog(parent), State(state), Dlg(dialogs) {
  setWindowFlags(Fixed_Dialog_Flags);
  Set_Client_Size(320, 170);
  L_Select = new QLabel(this);
  Place(L_Select, 16, 12, 290, 20);
  RB_Primary = new QRadioButton(this);
  Place(RB_Primary, 16, 44, 150, 24);
  E_Primary = new QLineEdit(this);
  Place(E_Primary, 176, 44, 120, 24);
  RB_Secondary = new QRadioButton(this);
  Place(RB_Secondary, 16, 80, 150, 24);
  E_Secondary = new QLineEdit(this);
  Place(E_Secondary, 176, 80, 120, 24);
  RB_Primary->setChecked(true);
  Btn_OK = new QPushButton(this);
  Btn_Cancel = new QPushButton(this);
  Place(Btn_OK, 96, 124, 96, 30);
  Place(Btn_Cancel, 200, 124, 96, 30);
  connect(Btn_OK, &QPushButton::clicked, this, [this] { Btn_OKClick(); });
  connect(Btn_Cancel, &QPushButton::clicked, this, [this] { reject(); });
  Set_Lang();
}

void TFNewIDNode::Set_Lang() {
  auto msg = [this](int n) { return QString::fromStdString(State.Msg(n)); };
  setWindowTitle(msg(800));
  L_Select->setText(msg(804));
  RB_Primary->setText(msg(805));
  RB_Secondary->setText(msg(806));
  Btn_OK->setText(msg(802));
  Btn_Cancel->setText(msg(803));
}

void TFNewIDNode::Preset(const std::vector<TNodo>* nodes, int node_id_type, int32_t primary,
                         int32_t secondary) {
  // Only the pointer is kept, so the vector must stay alive until the next OK. Type 1 selects
  // secondary and any other value selects primary.
  Nodes = nodes;
  (node_id_type == 1 ? RB_Secondary : RB_Primary)->setChecked(true);
  E_Primary->setText(QString::number(primary));
  E_Secondary->setText(QString::number(secondary));
}

void TFNewIDNode::Btn_OKClick() {
  // Without a Preset call Nodes is null, and the check then runs against this empty list.
  static const std::vector<TNodo> none;
  const bool secondary = RB_Secondary->isChecked();
  Check_Result r = Check_New_ID_Node(Nodes ? *Nodes : none, secondary,
                                     (secondary ? E_Secondary : E_Primary)->text().trimmed().toStdString());
  if (!r.Ok()) {
    Dlg.Error(Check_Text(State.Catalog, r));
    return;
  }
  accept();
}

} // namespace weldar
