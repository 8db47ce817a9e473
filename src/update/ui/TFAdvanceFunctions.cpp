/*
 * Shows and edits the poll table and the transparent-mode and block settings that
 * Advance_Functions keeps, over four tab pages, and exchanges UDP datagrams with the device.
 * Poll_Grid_Model shows the shared F.Rows in two table views: ACG shows the status columns and
 * ACG2 shows the error columns. Each button asks F for a datagram, and Send passes it to the
 * device that F.Device() names. Form_Show opens the socket and loads F. Replies are caught by a
 * socket notifier and handed to F, and Refresh then redraws both grids and the status label.
 * FormClose, called from done and from the destructor, drops the notifier and then the socket.
 */
#include "update/ui/TFAdvanceFunctions.h"

#include "app/Maker_Identity.h"
#include "app/Product_Profile.h"
#include "platform/Weldar_Error.h"
#include "update/Poll_Control.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

namespace weldar {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// "Write Status" is chosen from a list.
class Enable_Disable_Delegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The list holds exactly the two texts that setData accepts, so a choice made here is never
  // refused.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* box = new QComboBox(parent);
    box->addItems({"Enable", "Disable"});
    return box;
  }
  // The cell's current text is selected; a text not in the list leaves the box's selection
  // unchanged.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
  }
  // Writes through EditRole, so the choice goes through Poll_Grid_Model::setData and its check.
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
  }
};

} // namespace

// The model keeps F by reference and does not own it; both grids share the same F.Rows, so a
// change made through one appears in the other after a refresh.
Poll_Grid_Model::Poll_Grid_Model(Advance_Functions& f, Grid grid, const App_State& state, QObject* parent)
    : QAbstractTableModel(parent), F(f), Kind(grid), State(state) {}

int Poll_Grid_Model::rowCount(const QModelIndex& parent) const {
  // Row count is the fixed Poll_Rows, not the size of F.Rows; data and setData index F.Rows by
  // row, so F.Rows must hold at least that many entries.
  return parent.isValid() ? 0 : Advance_Functions::Poll_Rows;
}

int Poll_Grid_Model::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Kind == Grid::ACG ? 4 : 3;
}

// ACG2 has no Write Status column, so its third view column (index 2) shows Description; every
// other view column is cast to Column as it stands.
Poll_Grid_Model::Column Poll_Grid_Model::Column_Of(int column) const {
  if (Kind == Grid::ACG2 && column == 2)
    return Col_Description;
  return static_cast<Column>(column);
}

QVariant Poll_Grid_Model::data(const QModelIndex& index, int role) const {
  // The same text serves both roles, so the delegate's editor opens on the value being shown.
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
    return {};
  const auto& row = F.Rows[static_cast<size_t>(index.row())];
  switch (Column_Of(index.column())) {
  // The number column is 1-based: row 0 shows 1.
  case Col_N: return index.row() + 1;
  case Col_Value: return Q(Kind == Grid::ACG ? row.Read_Status : row.Read_Errors);
  case Col_Write_Status: return Q(row.Write_Status);
  case Col_Description: return Q(row.Description);
  }
  return {};
}

bool Poll_Grid_Model::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Only the Write Status column is editable, and ACG2 has no view column that maps to it; any
  // text other than the two list entries is refused and the row is left unchanged.
  if (!index.isValid() || role != Qt::EditRole || Column_Of(index.column()) != Col_Write_Status)
    return false;
  const QString text = value.toString();
  if (text != "Enable" && text != "Disable")
    return false;
  F.Rows[static_cast<size_t>(index.row())].Write_Status = text.toStdString();
  emit dataChanged(index, index);
  return true;
}

QVariant Poll_Grid_Model::headerData(int section, Qt::Orientation orientation, int role) const {
  // Captions are read through State.Msg on every call, so they follow the current language once
  // Set_Lang signals headerDataChanged.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return {};
  // Captions 824 to 827 (ACG) and 829 to 831 (ACG2).
  return Q(State.Msg((Kind == Grid::ACG ? 824 : 829) + section));
}

Qt::ItemFlags Poll_Grid_Model::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.isValid() && Column_Of(index.column()) == Col_Write_Status)
    f |= Qt::ItemIsEditable;
  return f;
}

// Rows change outside the model (UDP replies, Copy) without any per-cell notice, so the whole
// table is reported as changed and the views reread every cell.
void Poll_Grid_Model::Refresh() { emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1)); }

TFAdvanceFunctions::TFAdvanceFunctions(App_State& state, Dialogs& dialogs, QWidget* parent)
    : Weldar_Dialog(parent), F(state.Catalog), State(state), Dlg(dialogs) {
  Set_Client_Size(635, 465);
}

// Widgets get empty texts here and are labelled by the Set_Lang call at the end; tab pages are
// created without a parent and are reparented by addTab.
void TFAdvanceFunctions::Build_Controls() {
  const int type = State.Product_Type;
  Title = Make_Title_Panel(this, 635, QString::fromUtf8(Profile_Of(type).Sw_Code.data()),
                           Title_Point_Size(type), false);
  L_IP_Address = new QLabel(this);
  L_IP_Address->setGeometry(12, 80, 90, 22);
  E_IP_Address = new QLineEdit(this);
  E_IP_Address->setGeometry(104, 80, 140, 22);
  // Every edit is copied into F.E_IP_Address, including the setText in Form_Show, so F always
  // holds the address shown.
  connect(E_IP_Address, &QLineEdit::textChanged, this,
          [this](const QString& t) { F.E_IP_Address = t.toStdString(); });

  Pages = new QTabWidget(this);
  Pages->setGeometry(8, 110, 619, 310);

  TS_B0_B1 = new QWidget;
  Btn_Read_Status = new QPushButton(TS_B0_B1);
  Btn_Read_Status->setGeometry(8, 8, 110, 26);
  Btn_Write_Status = new QPushButton(TS_B0_B1);
  Btn_Write_Status->setGeometry(126, 8, 110, 26);
  Btn_Copy = new QPushButton(TS_B0_B1);
  Btn_Copy->setGeometry(244, 8, 110, 26);
  ACG = new QTableView(TS_B0_B1);
  ACG->setGeometry(8, 40, 597, 236);
  ACG_Model = new Poll_Grid_Model(F, Poll_Grid_Model::Grid::ACG, State, this);
  ACG->setModel(ACG_Model);
  // With AllEditTriggers, a single click on a Write Status cell opens the Enable/Disable list.
  ACG->setItemDelegateForColumn(Poll_Grid_Model::Col_Write_Status, new Enable_Disable_Delegate(ACG));
  ACG->setEditTriggers(QAbstractItemView::AllEditTriggers);

  TS_B2 = new QWidget;
  Btn_Read_Errors = new QPushButton(TS_B2);
  Btn_Read_Errors->setGeometry(8, 8, 110, 26);
  ACG2 = new QTableView(TS_B2);
  ACG2->setGeometry(8, 40, 597, 236);
  ACG2_Model = new Poll_Grid_Model(F, Poll_Grid_Model::Grid::ACG2, State, this);
  ACG2->setModel(ACG2_Model);
  for (QTableView* grid : {ACG, ACG2}) {
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setColumnWidth(0, 50);
    grid->setColumnWidth(1, 100);
    grid->horizontalHeader()->setStretchLastSection(true);
  }
  // ACG's third column is Write Status; in both grids the last column stretches to fill the view.
  ACG->setColumnWidth(2, 100);

  TS_B3_B4 = new QWidget;
  L_Read_Transparent = new QLabel(TS_B3_B4);
  L_Read_Transparent->setGeometry(12, 12, 300, 20);
  Btn_Read_Status_Transparent_Mode = new QPushButton(TS_B3_B4);
  Btn_Read_Status_Transparent_Mode->setGeometry(12, 36, 110, 26);
  L_Status_TransparenMode = new QLabel(TS_B3_B4);
  L_Status_TransparenMode->setGeometry(132, 40, 300, 20);
  L_Write_Transparent = new QLabel(TS_B3_B4);
  L_Write_Transparent->setGeometry(12, 84, 300, 20);
  CB_WS_TransparentMode = new QComboBox(TS_B3_B4);
  CB_WS_TransparentMode->setGeometry(12, 108, 110, 24);
  Btn_Write_Status_Transparent_Mode = new QPushButton(TS_B3_B4);
  Btn_Write_Status_Transparent_Mode->setGeometry(132, 107, 110, 26);

  TS_B5_B6 = new QWidget;
  // Builds one settings row of the last page at vertical offset top: a title line, then a label, a
  // number field starting at "1", a state list and a write button.
  auto block = [&](int top, QLabel*& title, QLabel*& label, QLineEdit*& edit, QComboBox*& box,
                   QPushButton*& button) {
    title = new QLabel(TS_B5_B6);
    title->setGeometry(12, top, 580, 20);
    label = new QLabel(TS_B5_B6);
    label->setGeometry(12, top + 28, 90, 22);
    edit = new QLineEdit("1", TS_B5_B6);
    edit->setGeometry(104, top + 28, 60, 22);
    box = new QComboBox(TS_B5_B6);
    box->setGeometry(174, top + 27, 110, 24);
    button = new QPushButton(TS_B5_B6);
    button->setGeometry(294, top + 26, 110, 26);
  };
  block(12, L_B5_Title, L_B5_IDSlave, E_B5_IDSlave, CB_B5_EnableDisable, Btn_B5_Write);
  block(92, L_B6_Title, L_B6_NumPoll, E_B6_NumPoll, CB_B6_EnableDisable, Btn_B6_Write);
  // Two empty items are added so that Set_Lang can name items 0 and 1; setItemText on an index
  // that does not exist has no effect.
  for (QComboBox* box : {CB_WS_TransparentMode, CB_B5_EnableDisable, CB_B6_EnableDisable})
    box->addItems({"", ""});

  Pages->addTab(TS_B0_B1, "");
  Pages->addTab(TS_B2, "");
  Pages->addTab(TS_B3_B4, "");
  Pages->addTab(TS_B5_B6, "");

  Btn_Exit = new QPushButton(this);
  Btn_Exit->setGeometry(535, 429, 92, 28);

  // Stops Enter in a line edit from clicking whichever button last had focus.
  for (QPushButton* b :
       {Btn_Read_Status, Btn_Write_Status, Btn_Copy, Btn_Read_Errors, Btn_Read_Status_Transparent_Mode,
        Btn_Write_Status_Transparent_Mode, Btn_B5_Write, Btn_B6_Write, Btn_Exit})
    b->setAutoDefault(false);
  connect(Btn_Read_Status, &QPushButton::clicked, this, &TFAdvanceFunctions::Btn_Read_StatusClick);
  connect(Btn_Write_Status, &QPushButton::clicked, this, &TFAdvanceFunctions::Btn_Write_StatusClick);
  connect(Btn_Copy, &QPushButton::clicked, this, &TFAdvanceFunctions::Btn_CopyClick);
  connect(Btn_Read_Errors, &QPushButton::clicked, this, &TFAdvanceFunctions::Btn_Read_ErrorsClick);
  connect(Btn_Read_Status_Transparent_Mode, &QPushButton::clicked, this,
          &TFAdvanceFunctions::Btn_Read_Status_Transparent_ModeClick);
  connect(Btn_Write_Status_Transparent_Mode, &QPushButton::clicked, this,
          &TFAdvanceFunctions::Btn_Write_Status_Transparent_ModeClick);
  connect(Btn_B5_Write, &QPushButton::clicked, this, &TFAdvanceFunctions::Btn_B5_WriteClick);
  connect(Btn_B6_Write, &QPushButton::clicked, this, &TFAdvanceFunctions::Btn_B6_WriteClick);
  // Exit rejects the dialog; done then closes the socket.
  connect(Btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
  Set_Lang();
  Pages->setCurrentIndex(0);
}

// Closes the socket even when the dialog is destroyed without passing through done.
TFAdvanceFunctions::~TFAdvanceFunctions() { FormClose(); }

void TFAdvanceFunctions::Set_Lang() {
  // Called before the build, it does nothing; Build_Controls calls it again at the end.
  if (!Is_Built())
    return; // the texts are applied when the controls are built
  setWindowTitle(Q(State.Msg(814)));
  Title.L_SW_Desc->setText(Q(State.Msg(815)));
  L_IP_Address->setText(Q(State.Msg(816)));
  for (int i = 0; i < 4; ++i)
    Pages->setTabText(i, Q(State.Msg(817 + i)));
  Btn_Read_Status->setText(Q(State.Msg(821)));
  Btn_Write_Status->setText(Q(State.Msg(822)));
  Btn_Copy->setText(Q(State.Msg(823)));
  Btn_Read_Errors->setText(Q(State.Msg(828)));
  L_Read_Transparent->setText(Q(State.Msg(832)));
  Btn_Read_Status_Transparent_Mode->setText(Q(State.Msg(833)));
  L_Write_Transparent->setText(Q(State.Msg(834)));
  Btn_Write_Status_Transparent_Mode->setText(Q(State.Msg(835)));
  CB_WS_TransparentMode->setItemText(0, Q(State.Msg(836)));
  CB_WS_TransparentMode->setItemText(1, Q(State.Msg(837)));
  L_B5_Title->setText(Q(State.Msg(838)));
  L_B5_IDSlave->setText(Q(State.Msg(839)));
  CB_B5_EnableDisable->setItemText(0, Q(State.Msg(840)));
  CB_B5_EnableDisable->setItemText(1, Q(State.Msg(841)));
  Btn_B5_Write->setText(Q(State.Msg(842)));
  L_B6_Title->setText(Q(State.Msg(843)));
  L_B6_NumPoll->setText(Q(State.Msg(844)));
  CB_B6_EnableDisable->setItemText(0, Q(State.Msg(845)));
  CB_B6_EnableDisable->setItemText(1, Q(State.Msg(846)));
  Btn_B6_Write->setText(Q(State.Msg(847)));
  Btn_Exit->setText(Q(State.Msg(848)));
  // Makes the views request the captions again, since headerData reads them in the current
  // language.
  ACG_Model->headerDataChanged(Qt::Horizontal, 0, ACG_Model->columnCount() - 1);
  ACG2_Model->headerDataChanged(Qt::Horizontal, 0, ACG2_Model->columnCount() - 1);
}

void TFAdvanceFunctions::Form_Show() {
  Ensure_Built();
  try {
    // If the socket cannot be opened, the error is shown and the dialog stays open without it;
    // Send and IdUDPS1UDPRead then do nothing.
    IdUDPS1 = std::make_unique<Udp_Socket>(Bind_Address, Poll_Control_Port);
    Notifier = std::make_unique<QSocketNotifier>(IdUDPS1->Handle(), QSocketNotifier::Read);
    connect(Notifier.get(), &QSocketNotifier::activated, this, &TFAdvanceFunctions::IdUDPS1UDPRead);
  } catch (const Weldar_Error& e) {
    IdUDPS1.reset();
    Dlg.Error(e.what());
  }
  // Each problem F reports while loading the two files is shown as its own error, and the dialog
  // still opens.
  for (const auto& problem : F.Form_Show(State.Files.ParGen, State.Files.ModbusM_SetAccess))
    Dlg.Error(problem);
  E_IP_Address->setText(Q(F.E_IP_Address));
  Refresh();
}

void TFAdvanceFunctions::FormClose() {
  // The notifier goes first, so it never watches the handle of a closed socket.
  Notifier.reset();
  IdUDPS1.reset();
}

void TFAdvanceFunctions::done(int result) {
  // Both accept and reject pass through here, so the socket is closed whichever way the dialog
  // ends.
  FormClose();
  Weldar_Dialog::done(result);
}

void TFAdvanceFunctions::Refresh() {
  if (!Is_Built())
    return;
  ACG_Model->Refresh();
  ACG2_Model->Refresh();
  // Shows F's current transparent-mode status text.
  L_Status_TransparenMode->setText(Q(F.Transparent_Status));
}

void TFAdvanceFunctions::Send(const std::string& datagram) {
  if (!IdUDPS1)
    return;
  auto device = F.Device();
  if (!device) {
    // No valid device: message 84 is shown and nothing is sent.
    Dlg.Error(State.Msg(84));
    return;
  }
  try {
    IdUDPS1->Send_To(*device, datagram);
  } catch (const Weldar_Error& e) {
    // Send errors are shown to the user rather than passed on to the button handler.
    Dlg.Error(e.what());
  }
}

void TFAdvanceFunctions::IdUDPS1UDPRead() {
  if (!IdUDPS1)
    return;
  // Every datagram waiting is handled; each applies only when it answers
  // the last request and comes from the device.
  while (auto d = IdUDPS1->Receive(std::chrono::milliseconds(0)))
    F.IdUDPS1UDPRead(*d);
  Refresh();
}

void TFAdvanceFunctions::Btn_Read_StatusClick() { Send(F.Btn_Read_Status()); }
void TFAdvanceFunctions::Btn_Write_StatusClick() { Send(F.Btn_Write_Status()); }
void TFAdvanceFunctions::Btn_CopyClick() {
  // Copy sends nothing; it only changes F's rows, which are then redrawn.
  F.Btn_Copy();
  Refresh();
}
void TFAdvanceFunctions::Btn_Read_ErrorsClick() { Send(F.Btn_Read_Errors()); }
void TFAdvanceFunctions::Btn_Write_Status_Transparent_ModeClick() {
  // The first list entry sends true and the second sends false.
  Send(F.Btn_Write_Transparent(CB_WS_TransparentMode->currentIndex() == 0));
}
void TFAdvanceFunctions::Btn_Read_Status_Transparent_ModeClick() {
  std::string d = F.Btn_Read_Transparent();
  // The refresh runs before sending, so the label shows what F holds once the request is built,
  // before any answer arrives.
  Refresh();
  Send(d);
}

void TFAdvanceFunctions::Send_Checked(Checked_Request request, QLineEdit* number, QComboBox* state) {
  std::string d;
  // The member pointer is called on F with the field's text and whether the second list entry is
  // chosen; the datagram is sent only when the check passes, otherwise the check's message number
  // is shown.
  Check_Result r = (F.*request)(number->text().toStdString(), state->currentIndex() == 1, d);
  if (!r.Ok())
    return Dlg.Error(State.Msg(r.Message));
  Send(d);
}

void TFAdvanceFunctions::Btn_B5_WriteClick() {
  // Block 5 sends the slave ID field together with its Enable/Disable choice.
  Send_Checked(&Advance_Functions::Btn_B5_Write, E_B5_IDSlave, CB_B5_EnableDisable);
}

void TFAdvanceFunctions::Btn_B6_WriteClick() {
  // Block 6 sends the poll number field together with its Enable/Disable choice.
  Send_Checked(&Advance_Functions::Btn_B6_Write, E_B6_NumPoll, CB_B6_EnableDisable);
}

} // namespace weldar
