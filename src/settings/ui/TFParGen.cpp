/*
 * Qt dialog for the communication settings. Its controls are built lazily from the ParGen group
 * tables into a name-keyed map, and Form_Show fills them from the poll counts and the settings
 * file. Every layout change goes through Move_GroupBoxs: it reads the current fields back, asks
 * the shared layout routine for geometry, disabled fields and length limits, then places the
 * controls. User edits set Is_Change and are held to the length limits. OK checks with
 * Controllo_Dati, saves and accepts, and Cancel asks before dropping edits.
 */
#include "settings/ui/TFParGen.h"

#include "app/Maker_Identity.h"
#include "app/Product_Profile.h"
#include "platform/Weldar_Error.h"
#include "platform/ui/Fit_Texts.h"
#include "platform/ui/Ip_Fields.h"
#include "platform/ui/Title_Panel.h"
#include "settings/MBus_Working_Mode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QToolButton>

namespace weldar {

namespace {

// The size is passed explicitly, so the view need not be null-terminated.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Edits with these names echo as password dots.
bool Is_Pass_Phrase(std::string_view name) {
  return name == "E_PROFI_SNMP_Auth_Pass" || name == "E_PROFI_SNMP_Priv_Pass" || name == "E_SNMP_Auth_Pass" ||
         name == "E_SNMP_Priv_Pass";
}

// Drop-down lists whose choice changes the rows shown.
bool Changes_Layout(std::string_view name) {
  return name == "CB_SNMP_PROFINET_Map_Type" || name == "CB_PROFI_SNMP_Version" ||
         name == "CB_PROFI_SNMP_Secure_Lev" || name == "CB_PROFI_SNMP_Priv_Mode" ||
         name == "CB_SNMP_Version" || name == "CB_SNMP_Secure_Lev" || name == "CB_SNMP_Priv_Mode";
}

} // namespace

TFParGen::TFParGen(App_State& state, Dialogs& dialogs, QWidget* parent)
    : Weldar_Dialog(parent), State(state), Dlg(dialogs), Type(state.Product_Type) {
  setObjectName("FParGen");
}

void TFParGen::FormCreate() {
  // The pixel rows of the layout are drawn for an 8-point dialog font.
  QFont small = font();
  small.setPointSize(8);
  setFont(small);

  const Title_Panel title =
      Make_Title_Panel(this, Client_Width, Q(Profile_Of(Type).Sw_Code), Title_Point_Size(Type), false);
  L_SW_Code = title.L_SW_Code;
  L_SW_Code->setObjectName("L_SW_Code");
  L_SW_Desc = title.L_SW_Desc;
  L_SW_Desc->setObjectName("L_SW_Desc");
  L_SW_Desc->setText("Set Communication Setting");
  Controls["L_SW_Code"] = L_SW_Code;
  Controls["L_SW_Desc"] = L_SW_Desc;

  for (const Group_Info& g : ParGen_Groups())
    Create_Group(g);

  for (const char* name : {"Btn_OK", "Btn_Cancel"}) {
    // Comparing through string_view compares the text rather than the pointer.
    auto* b = new QPushButton(name == std::string_view("Btn_OK") ? "OK" : "Cancel", this);
    b->setObjectName(name);
    Controls[name] = b;
  }
  connect(Control_As<QPushButton>("Btn_OK"), &QPushButton::clicked, this, [this] { Btn_OK_Click(); });
  connect(Control_As<QPushButton>("Btn_Cancel"), &QPushButton::clicked, this, [this] { Btn_Cancel_Click(); });
  // With no default or auto-default button, pressing Enter in a field does not click OK.
  Control_As<QPushButton>("Btn_OK")->setDefault(false);
  Control_As<QPushButton>("Btn_OK")->setAutoDefault(false);
  Control_As<QPushButton>("Btn_Cancel")->setAutoDefault(false);

  // Every box starts expanded (Collapse_Expand_Creation).
  for (const Group_Info& g : ParGen_Groups())
    Expanded[std::string(g.Name)] = true;
  Move_GroupBoxs();
  Set_Lang();
}

void TFParGen::Create_Group(const Group_Info& g) {
  auto* box = new QGroupBox(Q(g.Caption), this);
  box->setObjectName(Q(g.Name));
  // Each box stays hidden until Move_GroupBoxs places and shows it.
  box->hide();
  Controls[std::string(g.Name)] = box;
  for (const Row_Info& r : g.Rows)
    for (const Control_Info& c : r.Controls)
      Create_Control(c, box);

  // The group name is copied into a string so both lambdas capture it by value.
  const std::string group(g.Name);
  auto* collapse = new QToolButton(box);
  collapse->setObjectName(Q(g.Collapse_Button));
  // Collapse shows a minus sign and expand shows a plus; the layout decides which one is visible.
  collapse->setText(QString::fromUtf8("\u2212"));
  connect(collapse, &QToolButton::clicked, this, [this, group] { Btn_GB_Collapse(group); });
  Controls[g.Collapse_Button] = collapse;
  auto* expand = new QToolButton(box);
  expand->setObjectName(Q(g.Expand_Button));
  expand->setText("+");
  connect(expand, &QToolButton::clicked, this, [this, group] { Btn_GB_Expande(group); });
  Controls[g.Expand_Button] = expand;
}

QWidget* TFParGen::Create_Control(const Control_Info& c, QWidget* box) {
  // A named parent must already be in Controls, so the tables must list parents before the
  // controls inside them; otherwise Control returns nullptr.
  QWidget* parent = c.Parent.empty() ? box : Control(c.Parent);
  const std::string name(c.Name);
  QWidget* w = nullptr;
  switch (c.Kind) {
  case Control_Kind::Label: w = new QLabel(Q(c.Text), parent); break;
  case Control_Kind::Group: w = new QGroupBox(Q(c.Text), parent); break;
  case Control_Kind::Edit: {
    auto* e = new QLineEdit(Q(Field_Design_Value(name)), parent);
    if (Is_Pass_Phrase(name))
      e->setEchoMode(QLineEdit::Password);
    if (name == "E_PROFINET_Node_Not_Present")
      e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
    // The filter routes the full-stop key through eventFilter.
    e->installEventFilter(this);
    // textEdited fires only on user typing, not on setText, so filling the fields in Set_Fields
    // does not set Is_Change.
    connect(e, &QLineEdit::textEdited, this, [this, name] { On_Change(name); });
    w = e;
    break;
  }
  case Control_Kind::Combo: {
    auto* cb = new QComboBox(parent);
    for (std::string_view item : Field_Items(name))
      cb->addItem(Q(item));
    cb->setCurrentIndex(ParGen_Fields().Index(name));
    // activated fires only on a user choice, not on setCurrentIndex.
    connect(cb, &QComboBox::activated, this, [this, name] { On_Change(name); });
    w = cb;
    break;
  }
  case Control_Kind::Check: {
    auto* ch = new QCheckBox(Q(c.Text), parent);
    ch->setChecked(ParGen_Fields().Flag(name));
    // clicked fires only on a user click, not on setChecked.
    connect(ch, &QCheckBox::clicked, this, [this, name] { On_Click(name); });
    w = ch;
    break;
  }
  case Control_Kind::Radio: {
    auto* rb = new QRadioButton(Q(c.Text), parent);
    // Normal mode is the initial choice; Set_Fields later sets both radios from the stored flag.
    rb->setChecked(name == "RB_WM_Normal_Mbus");
    connect(rb, &QRadioButton::clicked, this, [this, name] { On_Click(name); });
    w = rb;
    break;
  }
  }
  w->setObjectName(Q(c.Name));
  w->setGeometry(c.Left, c.Dy, c.Width, c.Height);
  Controls[name] = w;
  return w;
}

QWidget* TFParGen::Control(std::string_view name) const {
  // The const_cast lets const readers such as Fields trigger the lazy build.
  const_cast<TFParGen*>(this)->Ensure_Built();
  auto it = Controls.find(name);
  return it != Controls.end() ? it->second : nullptr;
}

void TFParGen::Set_Lang() {
  if (!Is_Built())
    return; // the texts are applied when the controls are built
  const Message_Catalog& m = State.Catalog;
  setWindowTitle(Q(m[Caption_Message(Type, "TFParGen")]));
  for (const auto& [name, w] : Controls) {
    // A negative number means the control has no catalog caption and keeps its text.
    const int n = Caption_Message(Type, name);
    if (n >= 0) {
      const QString text = Q(m[n]);
      if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
      else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
      else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
    }
    if (auto* cb = qobject_cast<QComboBox*>(w); cb && Items_Message(name) >= 0)
      for (int k = 0; k < cb->count(); ++k)
        cb->setItemText(k, Q(m[Items_Message(name) + k]));
  }
  // Both version lists come up on version 3.
  Control_As<QComboBox>("CB_PROFI_SNMP_Version")->setCurrentIndex(2);
  Control_As<QComboBox>("CB_SNMP_Version")->setCurrentIndex(2);
  for (const Group_Info& g : ParGen_Groups()) {
    // Every group's buttons share the same two tooltips.
    Control(g.Collapse_Button)->setToolTip(Q(m[978]));
    Control(g.Expand_Button)->setToolTip(Q(m[979]));
  }
}

ParGen_Fields TFParGen::Fields() const {
  const_cast<TFParGen*>(this)->Ensure_Built();
  ParGen_Fields f;
  // Labels and boxes are in Controls too, but only the four input kinds contribute fields.
  for (const auto& [name, w] : Controls) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
      f.Set(name, e->text().toStdString());
    else if (auto* cb = qobject_cast<QComboBox*>(w))
      f.Set_Index(name, std::max(cb->currentIndex(), 0));
    else if (auto* ch = qobject_cast<QCheckBox*>(w))
      f.Set_Flag(name, ch->isChecked());
    else if (auto* rb = qobject_cast<QRadioButton*>(w))
      f.Set_Flag(name, rb->isChecked());
  }
  return f;
}

void TFParGen::Set_Fields(const ParGen_Fields& fields) {
  Ensure_Built();
  for (const auto& [name, text] : fields.All()) {
    // A field name with no control yields nullptr, so no cast matches and only the radio branch
    // can still apply.
    QWidget* w = Control(name);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      e->setText(Q(text));
      // Last_Text is set to the loaded text, so Limit_Text measures growth from it and a longer
      // loaded text is kept.
      Last_Text[name] = e->text();
    } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
      // A stored index past the list is clamped to the last item; an empty list gives -1, which
      // means no selection.
      cb->setCurrentIndex(std::min(fields.Index(name), cb->count() - 1));
    } else if (auto* ch = qobject_cast<QCheckBox*>(w)) {
      ch->setChecked(fields.Flag(name));
    } else if (name == "RB_WM_Single_Slave_Mbus") {
      Control_As<QRadioButton>("RB_WM_Single_Slave_Mbus")->setChecked(fields.Flag(name));
      Control_As<QRadioButton>("RB_WM_Normal_Mbus")->setChecked(!fields.Flag(name));
    }
  }
}

void TFParGen::Move_GroupBoxs() {
  Ensure_Built();
  // The free function is named with weldar:: so this call does not recurse into the member of the
  // same name.
  const ParGen_Layout L = weldar::Move_GroupBoxs(Type, Fields(), Expanded);
  for (const auto& [name, geo] : L.Controls)
    if (QWidget* w = Control(name)) {
      Place(w, geo);
      // Only edits and combos follow the disabled list; other controls keep their enabled state.
      if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))
        w->setEnabled(!L.Disabled.count(name));
    }
  // The "Hex" box stands over the right end of the privacy caption: the
  // caption ends before it.
  for (const char* side : {"PROFI_SNMP", "SNMP"}) {
    QWidget* hex = Control(std::string("CB_") + side + "_Priv_Pass_Hex");
    QWidget* caption = Control(std::string("L_") + side + "_Priv_Pass");
    if (hex && caption && !hex->isHidden() && caption->x() < hex->x())
      caption->resize(std::min(caption->width(), hex->x() - 2 - caption->x()), caption->height());
  }
  // Limit_Text reads the limits set here on the next keystroke.
  Max_Length = L.Max_Length;
  Set_Client_Size(L.Client_Width, L.Client_Height);
  // A shown window makes room for its texts at once (a hidden one does when
  // it is shown): the rows just placed may hold longer captions.
  if (isVisible())
    Fit_Window(this);
}

void TFParGen::Form_Show() {
  Ensure_Built();
  // Polls is cleared first, so a failed read leaves it empty rather than holding the previous
  // project's counts.
  Polls = {};
  try {
    Polls = Read_Poll_Bytes(Type, State.Files);
  } catch (const Weldar_Error& e) {
    Dlg.Error(e.what());
  }

  // The new-project values stay in f when loading the file throws.
  ParGen_Fields f = ParGen_New_Values(Type);
  try {
    f = Load_ParGen_File(Type, State.Files.ParGen);
  } catch (const Weldar_Error& e) {
    // The file stays as it is until the user confirms with OK.
    Dlg.Error(e.what());
  }
  int message = -1;
  try {
    // May adjust f against the M_Bus file and returns a message number, or -1 for none.
    message = Apply_Loaded_Working_Mode(Type, f, State.Files.M_Bus);
  } catch (const Weldar_Error& e) {
    Dlg.Error(e.what());
  }
  // The fields are filled before Is_Change is cleared, and the layout comes last so it reflects
  // the loaded values.
  Set_Fields(f);
  Show_Message(message);

  Is_Change = false;
  Move_GroupBoxs();
}

void TFParGen::Btn_OK_Click() {
  const ParGen_Fields f = Fields();
  // The checks use the poll counts read when the window was shown.
  const Check_Result r = Controllo_Dati(Type, f, Polls);
  if (!r.Ok()) {
    Dlg.Error(Check_Text(State.Catalog, r));
    // Focuses the failing control when the check names one.
    if (!r.Field.empty())
      Select_Field(Control(r.Field));
    return;
  }
  try {
    // The file is written only after the checks pass, and a failed save keeps the window open.
    Save_ParGen_File(Type, f, State.Files.ParGen);
  } catch (const Weldar_Error& e) {
    Dlg.Error(e.what());
    return;
  }
  accept();
}

void TFParGen::Btn_Cancel_Click() {
  if (Is_Change && !Dlg.Ask_Yes_No(State.Msg(187)))
    return;
  // QDialog::reject is called directly so it does not loop back through the overridden reject.
  QDialog::reject();
}

void TFParGen::reject() { Btn_Cancel_Click(); }

void TFParGen::Btn_GB_Collapse(const std::string& group) {
  Expanded[group] = false;
  Move_GroupBoxs();
}

void TFParGen::Btn_GB_Expande(const std::string& group) {
  Expanded[group] = true;
  Move_GroupBoxs();
}

void TFParGen::Show_Message(int message) {
  if (message >= 0)
    Dlg.Error(State.Msg(message));
}

void TFParGen::Limit_Text(const std::string& name) {
  auto* e = Control_As<QLineEdit>(name);
  QString text = e->text();
  const int cursor = e->cursorPosition();
  // Station names are lowered while the user types.
  if (Is_Station_Name(name))
    text = Q(Lower_Station_Name(text.toStdString()));
  // The limit stops typing only; a longer text read from the file stays.
  auto limit = Max_Length.find(name);
  const QString& before = Last_Text[name];
  // The edit is undone only when the text is over the limit and has grown. For example, with a
  // limit of 8 and a previous text of 8 characters, typing one more gives 9, so the previous text
  // is restored and the cursor moves back 1.
  if (limit != Max_Length.end() && text.size() > limit->second && text.size() > before.size()) {
    e->setText(before);
    // The cursor moves back by the number of characters added, never below 0.
    e->setCursorPosition(std::max(0, cursor - static_cast<int>(text.size() - before.size())));
    return;
  }
  // The text is rewritten only when lowering changed it, and the cursor position is kept.
  if (text != e->text()) {
    e->setText(text);
    e->setCursorPosition(cursor);
  }
  Last_Text[name] = text;
}

void TFParGen::On_Change(const std::string& name) {
  Is_Change = true;
  if (qobject_cast<QLineEdit*>(Control(name)))
    Limit_Text(name);
  // The relayout runs only for lists that change which rows are shown.
  if (Changes_Layout(name))
    Move_GroupBoxs();
}

void TFParGen::On_Click(const std::string& name) {
  Is_Change = true;
  // The handlers may change f, which is written back whether or not they threw, and then the
  // layout is refreshed.
  ParGen_Fields f = Fields();
  int message = -1;
  try {
    if (name == "CB_Auto_Calc_Bytes")
      message = Auto_Calc_Click(f, State.Files.M_Bus);
    else if (name == "RB_WM_Single_Slave_Mbus")
      message = Single_Slave_Click(f);
  } catch (const Weldar_Error& e) {
    Dlg.Error(e.what());
  }
  Set_Fields(f);
  Show_Message(message);
  Move_GroupBoxs();
}

bool TFParGen::eventFilter(QObject* watched, QEvent* event) {
  if (Is_Full_Stop_Key(event)) {
    // Full_Stop_Key decides per field. When Pass is not set, the key is handled here and focus
    // goes to Next, or to nullptr if Next is empty.
    const Full_Stop_Action a = Full_Stop_Key(Type, watched->objectName().toStdString());
    if (!a.Pass)
      return Full_Stop_To_Next_Field(event, a.Next.empty() ? nullptr : Control(a.Next));
  }
  return Weldar_Dialog::eventFilter(watched, event);
}

void TFParGen::showEvent(QShowEvent* event) {
  Weldar_Dialog::showEvent(event);
  // FormActivate: never above the top of the screen.
  if (QScreen* s = screen(); s && frameGeometry().top() < s->availableGeometry().top())
    move(x(), s->availableGeometry().top());
}

} // namespace weldar
