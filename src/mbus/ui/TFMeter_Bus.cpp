/*
 * A Qt dialog that edits an M-Bus network: a list of nodes, each with its own list of variables.
 * Form_Show loads the editor limits and the network into Nodi_List, and Build_Tree mirrors that
 * list in a tree of root, node items and variable items. The tree's current item becomes the
 * selection Sel through Select, and Aggiorna_Label fills the node tab and the variable tab from
 * it. The Add buttons check the tab fields and write them back through Node_From_Tab or
 * Var_From_Tab, then rebuild the tree and select again. Is_Change marks unsaved edits for Cancel,
 * and OK checks the bytes used before saving.
 */
#include "mbus/ui/TFMeter_Bus.h"

#include "lang/Message_Catalog.h"
#include "mbus/ui/TFNewIDNode.h"
#include "platform/Weldar_Error.h"

#include <QSignalBlocker>

#include <algorithm>

namespace weldar {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
// A view need not end in a null character, so the text is taken by its size, not up to a
// terminator.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// Items are added in array order, so a combo index equals the position in the array. A null parent
// is allowed because node_row reparents the widget afterwards.
template <size_t N>
QComboBox* Combo(QWidget* parent, const std::array<std::string_view, N>& items) {
  auto* c = new QComboBox(parent);
  for (std::string_view t : items)
    c->addItem(Q(t));
  return c;
}

// Fields in this set become checkboxes. They get no separate label, and Set_Lang puts their
// caption on the box itself.
bool Is_Check(Var_Field f) {
  using F = Var_Field;
  return f == F::Enable || f == F::Scale || f == F::BCDtoINT || f == F::SWAP || f == F::TP_Mod_Regs ||
         f == F::ForceInteger32 || f == F::Conv_Float;
}

// Gives the catalog message number of a field's caption. Conv_Float and Post_Operation fall to -1,
// and Set_Lang gives them 2118 and 2119 instead.
int Caption_Of(Var_Field f) {
  using F = Var_Field;
  switch (f) {
  case F::Enable: return 765;
  case F::Description: return 766;
  case F::Type_Of_Data: return 767;
  case F::VIF_ASCII: return 768;
  case F::Function_Field: return 769;
  case F::Dimension: return 770;
  case F::Length: return 771;
  case F::Unit: return 772;
  case F::Scale: return 773;
  case F::Storage_Number: return 774;
  case F::Tariff: return 775;
  case F::VIFE: return 776;
  case F::BCDtoINT: return 777;
  case F::SWAP: return 778;
  case F::TP_Mod_Regs: return 779;
  case F::ForceInteger32: return 971;
  case F::Position: return 780;
  default: return -1;
  }
}

// The order in which the variable controls are created and captioned. The on-screen order comes
// from Shown_Var_Fields instead.
constexpr Var_Field All_Var_Fields[] = {
    Var_Field::Enable,         Var_Field::Description,    Var_Field::Type_Of_Data, Var_Field::VIF_ASCII,
    Var_Field::Function_Field, Var_Field::Dimension,      Var_Field::Length,       Var_Field::Unit,
    Var_Field::Scale,          Var_Field::Storage_Number, Var_Field::Tariff,       Var_Field::VIFE,
    Var_Field::BCDtoINT,       Var_Field::SWAP,           Var_Field::TP_Mod_Regs,  Var_Field::ForceInteger32,
    Var_Field::Conv_Float,     Var_Field::Post_Operation, Var_Field::Position};

} // namespace

// Builds a fixed pixel layout with empty texts. Set_Lang, called last, fills in every caption, so
// the widgets it touches must all exist before it runs.
TFMeter_Bus::TFMeter_Bus(App_State& state, Dialogs& dialogs, TFNewIDNode& new_id, QWidget* parent)
    : Weldar_Dialog(parent), State(state), Dlg(dialogs), New_ID(new_id) {
  setWindowFlags(Fixed_Dialog_Flags);
  Set_Client_Size(860, 620);
  TW = new QTreeWidget(this);
  TW->setHeaderHidden(true);
  TW->setContextMenuPolicy(Qt::CustomContextMenu);
  Place(TW, 8, 36, 330, 530);
  L_Bytes_Used = new QLabel(this);
  Place(L_Bytes_Used, 600, 8, 250, 22);
  Tabs = new QTabWidget(this);
  Place(Tabs, 346, 36, 506, 530);

  auto* node_page = new QWidget;
  Tabs->addTab(node_page, QString());
  int y = 10;
  // Stacks rows 30 px apart from y = 10. A labelled row puts its label at x 10 and its control at
  // x 220; an unlabelled checkbox or button spans 400 px from x 10. For example, the fourth row
  // sits at y 100. The object name lets Set_Lang find the label later with findChild.
  auto node_row = [&](QWidget* w, const char* label_name) {
    if (label_name) {
      auto* l = new QLabel(node_page);
      l->setObjectName(label_name);
      Place(l, 10, y, 200, 22);
    }
    w->setParent(node_page);
    Place(w, label_name ? 220 : 10, y, label_name ? 260 : 400, 24);
    y += 30;
  };
  node_row(CB_Enable_Node = new QCheckBox, nullptr);
  node_row(E_Node_Desc = new QLineEdit, "L_Node_Desc");
  node_row(CB_ID_Type = new QComboBox, "L_ID_Type");
  node_row(E_ID_Primary = new QLineEdit, "L_ID_Primary");
  node_row(E_ID_Secondary = new QLineEdit, "L_ID_Secondary");
  node_row(CB_Node_State = new QCheckBox, nullptr);
  node_row(CB_Ident_Num = new QCheckBox, nullptr);
  node_row(CB_Swap_IN = Combo(nullptr, Swap_Ident_Texts), "L_Swap_IN");
  node_row(CB_BCD_IN = new QCheckBox, nullptr);
  node_row(CB_SND_NKE = new QCheckBox, nullptr);
  node_row(CB_Reset_App = new QCheckBox, nullptr);
  node_row(CB_Var_List_Type = new QComboBox, "L_Var_List_Type");
  // Two empty items must exist first because Set_Lang only renames items 0 and 1.
  CB_Var_List_Type->addItems({QString(), QString()}); // "By Type", "By Position": Set_Lang
  node_row(CB_Cut_After = new QComboBox, "L_Cut_After");
  node_row(btn_Add_Node = new QPushButton, nullptr);

  auto* var_page = new QWidget;
  Tabs->addTab(var_page, QString());
  // Each field gets a control suited to its kind: a listed combo, the Unit combo holding 0..10, a
  // checkbox, or otherwise a line edit. Every non-check field also gets a label. Nothing is placed
  // here; Lay_Var_Tab positions the controls.
  for (Var_Field f : All_Var_Fields) {
    QWidget* w = nullptr;
    switch (f) {
    case Var_Field::Type_Of_Data: w = Combo(var_page, Type_Of_Data_Texts); break;
    case Var_Field::Function_Field: w = Combo(var_page, Function_Field_Texts); break;
    case Var_Field::Dimension: w = Combo(var_page, Dimension_Texts); break;
    case Var_Field::VIFE: w = Combo(var_page, VIFE_Texts); break;
    case Var_Field::Post_Operation: w = Combo(var_page, Post_Operation_Texts); break;
    case Var_Field::Unit: {
      auto* c = new QComboBox(var_page);
      for (int k = 0; k <= 10; ++k)
        c->addItem(QString::number(k));
      w = c;
      break;
    }
    default: w = Is_Check(f) ? static_cast<QWidget*>(new QCheckBox(var_page)) : new QLineEdit(var_page);
    }
    Var_Controls[f] = w;
    if (!Is_Check(f))
      Var_Labels[f] = new QLabel(var_page);
  }
  btn_Add_Var = new QPushButton(var_page);
  // currentIndexChanged fires only when the index actually changes, so Show_Var sets these two
  // enabled states itself as well.
  connect(static_cast<QComboBox*>(Var_Controls[Var_Field::Type_Of_Data]), &QComboBox::currentIndexChanged,
          this, [this](int i) { Var_Controls[Var_Field::VIF_ASCII]->setEnabled(i == 21); });
  connect(static_cast<QComboBox*>(Var_Controls[Var_Field::Dimension]), &QComboBox::currentIndexChanged, this,
          [this](int i) { Var_Controls[Var_Field::Length]->setEnabled(i == Variable_Length_Dimension); });

  Btn_OK = new QPushButton(this);
  Btn_Cancel = new QPushButton(this);
  Btn_ImportNet = new QPushButton(this);
  Btn_Export_Map = new QPushButton(this);
  Btn_SNMP = new QPushButton(this);
  Place(Btn_ImportNet, 8, 578, 130, 32);
  Place(Btn_Export_Map, 146, 578, 130, 32);
  Place(Btn_SNMP, 284, 578, 130, 32);
  Place(Btn_OK, 644, 578, 100, 32);
  Place(Btn_Cancel, 752, 578, 100, 32);

  Tree_Menu = new QMenu(this);
  Copy_Variable1 = Tree_Menu->addAction(QString());
  connect(Copy_Variable1, &QAction::triggered, this, [this] { CopyVariable1Click(); });
  Paste_Variable = Tree_Menu->addAction(QString());
  connect(Paste_Variable, &QAction::triggered, this, [this] { PasteVariable1Click(); });
  Copy_Node1 = Tree_Menu->addAction(QString());
  connect(Copy_Node1, &QAction::triggered, this, [this] { CopyNode1Click(); });
  Paste_Node = Tree_Menu->addAction(QString());
  connect(Paste_Node, &QAction::triggered, this, [this] { PasteNode1Click(); });
  Delete_Items1 = Tree_Menu->addAction(QString());
  connect(Delete_Items1, &QAction::triggered, this, [this] { btn_Delete_ItemClick(); });
  connect(TW, &QTreeWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { Tree_Menu->popup(TW->viewport()->mapToGlobal(p)); });
  // The depth of an item picks the selection: the root or no item gives none, a child of the root
  // gives its node index, and a grandchild gives the node and variable indices. These indices are
  // valid only because Build_Tree keeps the tree order equal to Nodi_List.
  connect(TW, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (!item || !item->parent()) {
      Select(-1, -1);
    } else if (!item->parent()->parent()) {
      Select(TW->topLevelItem(0)->indexOfChild(item), -1);
    } else {
      Select(TW->topLevelItem(0)->indexOfChild(item->parent()), item->parent()->indexOfChild(item));
    }
  });
  connect(btn_Add_Node, &QPushButton::clicked, this, [this] { btn_Add_NodeClick(); });
  connect(btn_Add_Var, &QPushButton::clicked, this, [this] { btn_Add_VarClick(); });
  connect(Btn_OK, &QPushButton::clicked, this, [this] { LbButton2Click(); });
  connect(Btn_Cancel, &QPushButton::clicked, this, [this] { LbButton4Click(); });
  connect(Btn_ImportNet, &QPushButton::clicked, this, [this] { Btn_ImportNetClick(); });
  connect(Btn_Export_Map, &QPushButton::clicked, this, [this] { Btn_Export_MapClick(); });
  connect(Btn_SNMP, &QPushButton::clicked, this, [this] { Btn_SNMPClick(); });
  Set_Lang();
}

void TFMeter_Bus::Set_Lang() {
  auto msg = [this](int n) { return Q(State.Msg(n)); };
  setWindowTitle(msg(743));
  Btn_OK->setText(msg(745));
  Btn_Cancel->setText(msg(746));
  Btn_ImportNet->setText(msg(747));
  Btn_Export_Map->setText(msg(906));
  Btn_SNMP->setText(msg(961));
  Copy_Variable1->setText(msg(2111));
  Paste_Variable->setText(msg(2112));
  Copy_Node1->setText(msg(2113));
  Paste_Node->setText(msg(2114));
  Delete_Items1->setText(msg(2115));
  if (QTreeWidgetItem* root = TW->topLevelItem(0))
    root->setText(0, msg(743));
  Tabs->setTabText(0, msg(748).trimmed());
  Tabs->setTabText(1, msg(749).trimmed());
  CB_Enable_Node->setText(msg(750));
  // Rebuilding the items would lose the selection, so it is kept and restored. On the first call
  // the combo is empty and currentIndex is -1, which max turns into 0.
  const int type = std::max(0, CB_ID_Type->currentIndex());
  CB_ID_Type->clear();
  CB_ID_Type->addItems({msg(752), msg(753)});
  CB_ID_Type->setCurrentIndex(type);
  CB_Var_List_Type->setItemText(0, msg(2116));
  CB_Var_List_Type->setItemText(1, msg(2117));
  // The labels are found by the object names given in node_row. L_ID_Type and L_ID_Primary share
  // message 752.
  for (auto [name, n] : {std::pair{"L_Node_Desc", 751},
                         {"L_ID_Type", 752},
                         {"L_ID_Primary", 752},
                         {"L_ID_Secondary", 753},
                         {"L_Swap_IN", 756},
                         {"L_Var_List_Type", 760},
                         {"L_Cut_After", 761}})
    if (auto* l = findChild<QLabel*>(name))
      l->setText(msg(n));
  CB_Node_State->setText(msg(754));
  CB_Ident_Num->setText(msg(755));
  CB_BCD_IN->setText(msg(757));
  CB_SND_NKE->setText(msg(758));
  CB_Reset_App->setText(msg(759));
  for (Var_Field f : All_Var_Fields) {
    const int n = Caption_Of(f);
    // A checkbox carries its own caption; every other control has its caption on its label.
    const QString caption = n >= 0 ? msg(n) : msg(f == Var_Field::Conv_Float ? 2118 : 2119);
    if (auto* c = qobject_cast<QCheckBox*>(Var_Controls[f]))
      c->setText(caption);
    else
      Var_Labels[f]->setText(caption);
  }
  Aggiorna_Label();
}

void TFMeter_Bus::Btn_SNMPClick() {
  if (Open_SNMP_Access)
    Open_SNMP_Access(Nodi_List);
}

// Cut_After is refilled with 1..250 with signals blocked, so item index k shows k+1. A limits
// problem is reported but loading continues. If the network fails to load, the list stays empty.
// Is_Change is cleared last so that loading does not count as an edit.
void TFMeter_Bus::Form_Show() {
  {
    QSignalBlocker b(CB_Cut_After);
    CB_Cut_After->clear();
    for (int k = 1; k <= 250; ++k)
      CB_Cut_After->addItem(QString::number(k));
    CB_Cut_After->setCurrentIndex(0);
  }
  std::string problem;
  Limits = Read_Editor_Limits(State.Product_Type, State.Files.ParGen, &problem);
  if (!problem.empty())
    Dlg.Error(problem);
  Btn_SNMP->setVisible(Limits.SNMP_Button);
  Nodi_List.clear();
  try {
    Nodi_List = Load_MBus_Network(State.Files.M_Bus, State.Product_Type);
  } catch (const Weldar_Error& e) {
    Dlg.Error(e.what());
  }
  Build_Tree();
  Paste_Variable->setEnabled(Copy_Var.has_value());
  Paste_Node->setEnabled(Copy_Node.has_value());
  Select(-1, -1);
  Is_Change = false;
}

// Signals are blocked so that clearing the tree does not fire currentItemChanged and reset the
// selection; each caller selects again afterwards.
void TFMeter_Bus::Build_Tree() {
  QSignalBlocker b(TW);
  TW->clear();
  auto* root = new QTreeWidgetItem(TW, {Q(State.Msg(743))});
  for (const TNodo& n : Nodi_List) {
    auto* node = new QTreeWidgetItem(root, {Q(Node_Tree_Text(n))});
    for (const TVariabile& v : n.Var_List)
      new QTreeWidgetItem(node, {Q(Var_Tree_Text(v))});
  }
  root->setExpanded(true);
  Update_Bytes();
}

void TFMeter_Bus::Update_Bytes() {
  L_Bytes_Used->setText(Q(State.Msg(810)) + QString::number(Calcola_Byte_Usati(Nodi_List)));
}

// A node index past the end of the list, for example after a delete, clears the selection. The
// tree item is found by index and made current with signals blocked, so Select is not entered a
// second time.
void TFMeter_Bus::Select(int node, int var) {
  Sel = {node, var};
  if (node >= 0 && static_cast<size_t>(node) >= Nodi_List.size())
    Sel = {};
  if (Sel.Node())
    Tabs->setCurrentIndex(0);
  else if (Sel.Variable())
    Tabs->setCurrentIndex(1);
  // Keep the tree's selection on the same item.
  QTreeWidgetItem* item = TW->topLevelItem(0);
  if (item && Sel.IND_NODO >= 0)
    item = item->child(Sel.IND_NODO);
  if (item && Sel.IND_VAR >= 0)
    item = item->child(Sel.IND_VAR);
  if (item && TW->currentItem() != item) {
    QSignalBlocker b(TW);
    TW->setCurrentItem(item);
  }
  Aggiorna_Label();
}

// For the ID type, the swap and the list type, any stored value other than 1 shows as index 0.
// Cut_After is shown as a combo index, clamped to the last item.
void TFMeter_Bus::Show_Node(const TNodo& n) {
  CB_Enable_Node->setChecked(n.Enable);
  E_Node_Desc->setText(Q(n.Description));
  CB_ID_Type->setCurrentIndex(n.Node_ID_Type == 1 ? 1 : 0);
  E_ID_Primary->setText(QString::number(n.Node_ID_Primary));
  E_ID_Secondary->setText(QString::number(n.Node_ID_Secondary));
  CB_Node_State->setChecked(n.Node_State);
  CB_Ident_Num->setChecked(n.Ident_Num);
  CB_Swap_IN->setCurrentIndex(n.Swap_Ident == 1 ? 1 : 0);
  CB_BCD_IN->setChecked(n.BCDtoINT_IN);
  CB_SND_NKE->setChecked(n.Send_SNK);
  CB_Reset_App->setChecked(n.Reset_App);
  CB_Var_List_Type->setCurrentIndex(n.Var_List_Type == 1 ? 1 : 0);
  CB_Cut_After->setCurrentIndex(std::min<int>(n.Cut_After, CB_Cut_After->count() - 1));
}

void TFMeter_Bus::Show_Var(const TVariabile& v) {
  using F = Var_Field;
  auto check = [this](F f, bool on) { static_cast<QCheckBox*>(Var_Controls[f])->setChecked(on); };
  auto edit = [this](F f, const QString& t) { static_cast<QLineEdit*>(Var_Controls[f])->setText(t); };
  auto combo = [this](F f, int i) { static_cast<QComboBox*>(Var_Controls[f])->setCurrentIndex(i); };
  check(F::Enable, v.Enable);
  edit(F::Description, Q(v.Description));
  combo(F::Type_Of_Data, v.Type_Of_Data);
  edit(F::VIF_ASCII, Q(v.VIF_ASCII));
  combo(F::Function_Field, v.Function_Field);
  combo(F::Dimension, v.Dimension);
  edit(F::Length, QString::number(v.Length));
  combo(F::Unit, v.Unita);
  check(F::Scale, v.Scale);
  edit(F::Storage_Number, QString::number(v.Storage_Number));
  edit(F::Tariff, QString::number(v.Tariff));
  combo(F::VIFE, v.VIFE);
  check(F::BCDtoINT, v.BCDtoINT);
  check(F::SWAP, v.SWAP);
  check(F::TP_Mod_Regs, v.TP_Mod_Regs);
  check(F::ForceInteger32, v.ForceInteger32);
  check(F::Conv_Float, v.Conv_Float);
  combo(F::Post_Operation, v.Post_Operation);
  edit(F::Position, QString::number(v.Position));
  Var_Controls[F::VIF_ASCII]->setEnabled(v.Type_Of_Data == 21);
  Var_Controls[F::Length]->setEnabled(v.Dimension == Variable_Length_Dimension);
}

// With a variable selected, both tabs show the stored data. With only a node selected, the
// variable tab shows a fresh enabled variable, so Add Var appends a new one. With nothing
// selected, only some node checkboxes are reset and the text fields keep their values. The
// variable tab is always laid out again because its fields depend on the node's Var_List_Type.
void TFMeter_Bus::Aggiorna_Label() {
  auto msg = [this](int n) { return Q(State.Msg(n)); };
  if (Sel.Variable()) {
    btn_Add_Node->setText(msg(763));
    btn_Add_Var->setText(msg(782));
    Show_Node(Nodi_List[Sel.IND_NODO]);
    Show_Var(Nodi_List[Sel.IND_NODO].Var_List[Sel.IND_VAR]);
  } else if (Sel.Node()) {
    btn_Add_Node->setText(msg(764));
    btn_Add_Var->setText(msg(781));
    Show_Node(Nodi_List[Sel.IND_NODO]);
    TVariabile fresh;
    fresh.Enable = true;
    Show_Var(fresh);
  } else {
    btn_Add_Node->setText(msg(763));
    btn_Add_Var->setText(msg(781));
    for (QCheckBox* c : {CB_SND_NKE, CB_Reset_App, CB_Node_State, CB_Ident_Num, CB_BCD_IN})
      c->setChecked(false);
    CB_Enable_Node->setChecked(true);
  }
  Lay_Var_Tab();
}

// With no node selected, list type 0 is used.
std::vector<Var_Field> TFMeter_Bus::Shown_Var_Fields() const {
  const int list_type = Sel.IND_NODO >= 0 ? Nodi_List[Sel.IND_NODO].Var_List_Type : 0;
  return Var_Tab_Fields(list_type, State.Product_Type, Limits.Map_Type_021);
}

// Fields that are not shown are hidden; the shown ones stack 26 px apart from y = 10. For example,
// three fields leave y at 88, and the button goes at 94.
void TFMeter_Bus::Lay_Var_Tab() {
  const std::vector<Var_Field> shown = Shown_Var_Fields();
  for (auto& [f, w] : Var_Controls) {
    const bool visible = std::find(shown.begin(), shown.end(), f) != shown.end();
    w->setVisible(visible);
    if (Var_Labels.count(f))
      Var_Labels[f]->setVisible(visible);
  }
  int y = 10;
  for (Var_Field f : shown) {
    if (Var_Labels.count(f)) {
      Place(Var_Labels[f], 10, y, 200, 22);
      Place(Var_Controls[f], 220, y, 260, 24);
    } else {
      Place(Var_Controls[f], 10, y, 400, 24);
    }
    y += 26;
  }
  Place(btn_Add_Var, 10, y + 6, 200, 30);
}

QString TFMeter_Bus::Text(Var_Field f) const {
  return static_cast<QLineEdit*>(Var_Controls.at(f))->text().trimmed();
}

// The node is taken by value, so fields that have no control on the tab keep their values.
// Cut_After stores the combo index, which Show_Node maps back to the same item.
TNodo TFMeter_Bus::Node_From_Tab(TNodo n) const {
  n.Enable = CB_Enable_Node->isChecked();
  n.Description = E_Node_Desc->text().toStdString();
  n.Node_ID_Primary = E_ID_Primary->text().trimmed().toInt();
  n.Node_ID_Secondary = E_ID_Secondary->text().trimmed().toInt();
  n.Send_SNK = CB_SND_NKE->isChecked();
  n.Reset_App = CB_Reset_App->isChecked();
  n.Node_State = CB_Node_State->isChecked();
  n.Ident_Num = CB_Ident_Num->isChecked();
  n.BCDtoINT_IN = CB_BCD_IN->isChecked();
  n.Swap_Ident = CB_Swap_IN->currentIndex();
  n.Node_ID_Type = CB_ID_Type->currentIndex() == 1 ? 1 : 0;
  n.Var_List_Type = CB_Var_List_Type->currentIndex() == 1 ? 1 : 0;
  n.Cut_After = static_cast<uint8_t>(std::max(0, CB_Cut_After->currentIndex()));
  return n;
}

// Like Node_From_Tab: fields not on the tab survive. Text that is not a number converts to 0, so
// Controllo_Dati_New_Var must check it before this runs.
TVariabile TFMeter_Bus::Var_From_Tab(TVariabile v) const {
  using F = Var_Field;
  auto check = [this](F f) { return static_cast<QCheckBox*>(Var_Controls.at(f))->isChecked(); };
  auto combo = [this](F f) { return static_cast<QComboBox*>(Var_Controls.at(f))->currentIndex(); };
  v.Enable = check(F::Enable);
  v.Description = Text(F::Description).toStdString();
  v.Type_Of_Data = combo(F::Type_Of_Data);
  v.VIF_ASCII = Text(F::VIF_ASCII).toStdString();
  v.Function_Field = combo(F::Function_Field);
  v.Dimension = combo(F::Dimension);
  v.Length = Text(F::Length).toInt();
  v.Unita = combo(F::Unit);
  v.Scale = check(F::Scale);
  v.Storage_Number = Text(F::Storage_Number).toUInt();
  v.Tariff = Text(F::Tariff).toInt();
  v.VIFE = static_cast<uint8_t>(combo(F::VIFE));
  v.BCDtoINT = check(F::BCDtoINT);
  v.SWAP = check(F::SWAP);
  v.TP_Mod_Regs = check(F::TP_Mod_Regs);
  v.ForceInteger32 = check(F::ForceInteger32);
  v.Conv_Float = check(F::Conv_Float);
  v.Post_Operation = static_cast<uint8_t>(combo(F::Post_Operation));
  v.Position = static_cast<uint8_t>(Text(F::Position).toInt());
  return v;
}

// When modifying, the node's own index is passed so its current IDs are not counted as a clash. An
// edit keeps the selection; a new node is appended and the selection is cleared.
void TFMeter_Bus::btn_Add_NodeClick() {
  const bool modify = Sel.Node();
  Check_Result r = Controllo_Dati_New_Nodo(
      Nodi_List, CB_ID_Type->currentIndex() == 1, E_ID_Primary->text().trimmed().toStdString(),
      E_ID_Secondary->text().trimmed().toStdString(), modify ? Sel.IND_NODO : -1);
  if (!r.Ok()) {
    Dlg.Error(Check_Text(State.Catalog, r));
    return;
  }
  Editor_Selection keep = Sel;
  if (modify) {
    Nodi_List[Sel.IND_NODO] = Node_From_Tab(Nodi_List[Sel.IND_NODO]);
  } else {
    Nodi_List.push_back(Node_From_Tab(TNodo{}));
    keep = {};
  }
  Is_Change = true;
  Build_Tree();
  Select(keep.IND_NODO, keep.IND_VAR);
}

// A variable needs a selected node. The selected variable is overwritten, or, with only the node
// selected, a new one is appended and the node stays selected.
void TFMeter_Bus::btn_Add_VarClick() {
  if (Sel.IND_NODO < 0)
    return;
  using F = Var_Field;
  Var_Input in{Text(F::Storage_Number).toStdString(), Text(F::Tariff).toStdString(),
               Text(F::Length).toStdString(), Text(F::Position).toStdString(),
               static_cast<QComboBox*>(Var_Controls[F::Dimension])->currentIndex()};
  Check_Result r = Controllo_Dati_New_Var(in);
  if (!r.Ok()) {
    Dlg.Error(Check_Text(State.Catalog, r));
    return;
  }
  std::vector<TVariabile>& vars = Nodi_List[Sel.IND_NODO].Var_List;
  if (Sel.Variable())
    vars[Sel.IND_VAR] = Var_From_Tab(vars[Sel.IND_VAR]);
  else
    vars.push_back(Var_From_Tab(TVariabile{}));
  Is_Change = true;
  const Editor_Selection keep = Sel;
  Build_Tree();
  Select(keep.IND_NODO, keep.IND_VAR);
}

// The next selection is computed from the list after the deletion. The byte count is refreshed
// even when the user declines.
void TFMeter_Bus::btn_Delete_ItemClick() {
  if (Dlg.Ask_Yes_No(State.Msg(Delete_Question(Sel)))) {
    Delete_Selected(Nodi_List, Sel);
    const Editor_Selection next = Selection_After_Delete(Nodi_List, Sel);
    Is_Change = true;
    Build_Tree();
    Select(next.IND_NODO, next.IND_VAR);
  }
  Update_Bytes();
}

// Copying needs both a node (message 794) and a variable (793).
void TFMeter_Bus::CopyVariable1Click() {
  if (Sel.IND_NODO < 0)
    return Dlg.Error(State.Msg(794));
  if (!Sel.Variable())
    return Dlg.Error(State.Msg(793));
  Copy_Var = Copy_Variable(Nodi_List[Sel.IND_NODO].Var_List[Sel.IND_VAR]);
  Paste_Variable->setEnabled(true);
}

void TFMeter_Bus::PasteVariable1Click() {
  if (!Copy_Var) {
    Dlg.Error(State.Msg(796));
  } else if (Sel.IND_NODO < 0) {
    Dlg.Error(State.Msg(797));
  } else {
    Nodi_List[Sel.IND_NODO].Var_List.push_back(*Copy_Var);
    Is_Change = true;
    const Editor_Selection keep = Sel;
    Build_Tree();
    Select(keep.IND_NODO, keep.IND_VAR);
  }
  Update_Bytes();
}

void TFMeter_Bus::CopyNode1Click() {
  if (!Sel.Node())
    return Dlg.Error(State.Msg(795));
  Copy_Node = weldar::Copy_Node(Nodi_List[Sel.IND_NODO]);
  Paste_Node->setEnabled(true);
}

// The copy gets fresh IDs from the New_ID dialog, which starts from the copied IDs. Nothing is
// added unless that dialog is accepted.
void TFMeter_Bus::PasteNode1Click() {
  if (!Copy_Node)
    return;
  New_ID.Preset(&Nodi_List, Copy_Node->Node_ID_Type, Copy_Node->Node_ID_Primary,
                Copy_Node->Node_ID_Secondary);
  if (New_ID.Show_Modal() == QDialog::Accepted) {
    Nodi_List.push_back(
        weldar::Paste_Node(*Copy_Node, New_ID.Node_ID_Type(), New_ID.Primary(), New_ID.Secondary()));
    Is_Change = true;
    const Editor_Selection keep = Sel;
    Build_Tree();
    Select(keep.IND_NODO, keep.IND_VAR);
  }
  Update_Bytes();
}

// A byte-count error blocks saving; a warning is shown and saving goes on. If saving fails, the
// dialog stays open with its edits. Only after a successful save are the list and tree cleared and
// the dialog accepted.
void TFMeter_Bus::LbButton2Click() {
  const int used = Calcola_Byte_Usati(Nodi_List);
  Byte_Check c = Check_Bytes_Used(State.Product_Type, Limits, used, State.Catalog);
  if (!c.Error.Ok()) {
    Dlg.Error(Check_Text(State.Catalog, c.Error));
    return;
  }
  if (!c.Warning.empty())
    Dlg.Message(c.Warning, Msg_Icon::Warning, Msg_Buttons::Ok);
  try {
    Save_Editor_Network(State.Product_Type, Limits, State.Files.ParGen, State.Files.M_Bus, Nodi_List);
  } catch (const Weldar_Error& e) {
    Dlg.Error(e.what());
    return;
  }
  Nodi_List.clear();
  TW->clear();
  accept();
}

// The user is asked only when there are unsaved edits; declining keeps the dialog open.
void TFMeter_Bus::LbButton4Click() {
  if (Is_Change && !Dlg.Ask_Yes_No(State.Msg(798)))
    return;
  reject();
}

// The import overwrites the network file and then Form_Show reloads from it, dropping any unsaved
// edits in the list. An error while checking whether the file exists counts as no file, so no
// question is asked.
void TFMeter_Bus::Btn_ImportNetClick() {
  File_Dialog_Options o;
  o.Filter = "XML File (*.xml)|*.xml";
  o.Start_Folder = State.Project_Folder;
  std::optional<std::filesystem::path> picked = Dlg.Open_File_Name(o);
  if (!picked)
    return;
  std::error_code ec;
  if (std::filesystem::exists(State.Files.M_Bus, ec) && !Dlg.Ask_Yes_No(State.Msg(799)))
    return;
  try {
    Import_Network(*picked, State.Files.M_Bus, State.Product_Type);
  } catch (const Weldar_Error& e) {
    Dlg.Error(e.what());
    return;
  }
  Form_Show();
}

// The map is exported from the list as it is in the dialog, saved or not.
void TFMeter_Bus::Btn_Export_MapClick() {
  try {
    Export_Add_Map(Dlg, State.Project_Folder, Nodi_List);
  } catch (const Weldar_Error& e) {
    Dlg.Error(e.what());
  }
}

} // namespace weldar
