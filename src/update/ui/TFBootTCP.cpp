#include "update/ui/TFBootTCP.h"

#include "app/Maker_Identity.h"
#include "app/Product_Profile.h"
#include "platform/Atomic_File.h"
#include "platform/Weldar_Error.h"
#include "platform/ui/Ip_Fields.h"
#include "update/Update_Files.h"

#include <QApplication>

#include <algorithm>

namespace weldar {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The text with room to break inside long runs without blanks (a path, a
// list of codes): a zero-width space after each path separator and after
// every Run_Break characters of a run that has none, so that a wrapped label
// shows all of it.
QString Breakable(const QString& text) {
  constexpr int Run_Break = 24;
  QString out;
  int run = 0;
  for (QChar c : text) {
    out += c;
    if (c.isSpace()) {
      run = 0;
    } else if (c == '/' || c == '\\' || ++run >= Run_Break) {
      out += QChar(0x200B);
      run = 0;
    }
  }
  return out;
}

// Swallows the user's input while the updater runs: the window paints but
// takes no clicks or keys, and none is replayed afterwards.
class Input_Blocker : public QObject {
public:
  Input_Blocker() { qApp->installEventFilter(this); }
  ~Input_Blocker() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Close: return true;
    default: return false;
    }
  }
};

constexpr int Client_Width = 350, Client_Height = 233;
constexpr int Result_Line_Height = 20;

} // namespace

TFBootTCP::TFBootTCP(App_State& state, Dialogs& dialogs, QWidget* parent)
    : Weldar_Dialog(parent), Echo(&Icmp), Wait_Clock(&Real_Clock()), Launcher(&Real_Launcher()), State(state),
      Dlg(dialogs) {
  const int type = State.Product_Type;
  Set_Client_Size(Client_Width, Client_Height);
  Title = Make_Title_Panel(this, 350, QString::fromUtf8(Profile_Of(type).Sw_Code.data()),
                           Title_Point_Size(type), false);

  L_Insert_IP = new QLabel(this);
  L_Insert_IP->setGeometry(12, 80, 326, 18);
  for (size_t i = 0; i < E_IP.size(); ++i) {
    E_IP[i] = new QLineEdit(this);
    E_IP[i]->setGeometry(12 + static_cast<int>(i) * 52, 100, 42, 24);
    E_IP[i]->setMaxLength(3);
    E_IP[i]->setAlignment(Qt::AlignCenter);
    if (i < 3)
      E_IP[i]->installEventFilter(this);
  }
  L_Check_Connection = new QLabel(this);
  L_Check_Connection->setGeometry(12, 134, 326, 18);
  LbButton1 = new QPushButton(this);
  LbButton1->setGeometry(12, 156, 80, 28);
  L_Ping_Result = new QLabel(this);
  L_Ping_Result->setGeometry(102, 162, 236, 18);
  LbButton3 = new QPushButton(this);
  LbButton3->setGeometry(170, 197, 80, 28);
  LbButton2 = new QPushButton(this);
  LbButton2->setGeometry(258, 197, 80, 28);

  L_Options = new QLabel(this);
  L_Options->setGeometry(12, 78, 326, 18);
  CB_Firmware = new QCheckBox(this);
  CB_Firmware->setGeometry(32, 98, 300, 18);
  CB_Read_Firm = new QCheckBox(this);
  CB_Read_Firm->setGeometry(32, 116, 300, 18);
  CB_Conf = new QCheckBox(this);
  CB_Conf->setGeometry(32, 134, 300, 18);
  CB_Read_Conf = new QCheckBox(this);
  CB_Read_Conf->setGeometry(32, 152, 300, 18);
  L_Update_Result = new QLabel(this);
  L_Update_Result->setGeometry(12, 172, 326, Result_Line_Height);
  L_Update_Result->setWordWrap(true);
  L_Update_Result->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  for (QCheckBox* b : {CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf})
    b->setChecked(true);
  LbButton4 = new QPushButton(this);
  LbButton4->setGeometry(158, 197, 180, 28);
  Busy = new QProgressBar(this);
  Busy->setGeometry(12, 203, 136, 16);
  Busy->setRange(0, 0); // no end known: a busy indicator
  Busy->setTextVisible(false);
  Busy->hide();

  Btn_Compare = new QPushButton(this);
  Btn_Compare->setGeometry(12, 197, 140, 28);
  Btn_Compare->setAutoDefault(false);
  connect(Btn_Compare, &QPushButton::clicked, this, &TFBootTCP::Btn_CompareClick);
  Compare_Window = new TFDeviceCompare(State, this);
  Busy->raise(); // over the compare button while the updater runs
  for (QWidget* w : std::initializer_list<QWidget*>{LbButton2, LbButton3, LbButton4, Busy, Btn_Compare})
    Bottom_Row.emplace_back(w, w->y());

  for (QPushButton* b : {LbButton1, LbButton2, LbButton3, LbButton4})
    b->setAutoDefault(false);
  connect(LbButton1, &QPushButton::clicked, this, &TFBootTCP::LbButton1Click);
  connect(LbButton2, &QPushButton::clicked, this, &TFBootTCP::LbButton2Click);
  connect(LbButton3, &QPushButton::clicked, this, &QDialog::reject);
  connect(LbButton4, &QPushButton::clicked, this, &TFBootTCP::LbButton4Click);
  Set_Lang();
  Show_Connection_Page(true);
}

void TFBootTCP::Set_Lang() {
  setWindowTitle(Q(State.Msg(70)));
  Title.L_SW_Desc->setText(Q(State.Msg(70)));
  L_Check_Connection->setText(Q(State.Msg(72)));
  LbButton1->setText(Q(State.Msg(73)));
  LbButton3->setText(Q(State.Msg(74)));
  LbButton2->setText(Q(State.Msg(75)));
  L_Options->setText(Q(State.Msg(76)));
  CB_Firmware->setText(Q(State.Msg(77)));
  CB_Read_Firm->setText(Q(State.Msg(78)));
  CB_Conf->setText(Q(State.Msg(79)));
  CB_Read_Conf->setText(Q(State.Msg(80)));
  LbButton4->setText(Q(State.Msg(81)));
  Btn_Compare->setText(Q(State.Msg(2100)));
  Compare_Window->Set_Lang();
}

void TFBootTCP::Show_Connection_Page(bool show) {
  for (QWidget* w :
       std::initializer_list<QWidget*>{L_Insert_IP, E_IP[0], E_IP[1], E_IP[2], E_IP[3], L_Check_Connection,
                                       LbButton1, L_Ping_Result, LbButton3, LbButton2})
    w->setVisible(show);
  for (QWidget* w : std::initializer_list<QWidget*>{L_Options, CB_Firmware, CB_Read_Firm, CB_Conf,
                                                    CB_Read_Conf, L_Update_Result, LbButton4})
    w->setVisible(!show);
  Btn_Compare->setVisible(!show);
}

void TFBootTCP::Show_Update_Result(const std::string& text, const char* colour) {
  Update_Result = text;
  // The whole text, wrapped: a failure's reason is what the user acts on.
  // The window grows below the options to hold it.
  const QString whole = Q(text);
  L_Update_Result->setText(Breakable(whole));
  L_Update_Result->setToolTip(whole);
  L_Update_Result->setStyleSheet(QString("color: %1;").arg(colour));
  const int height = std::max(Result_Line_Height, L_Update_Result->heightForWidth(L_Update_Result->width()));
  L_Update_Result->resize(L_Update_Result->width(), height);
  const int grow = height - Result_Line_Height;
  for (const auto& [w, top] : Bottom_Row)
    w->move(w->x(), top + grow);
  Set_Client_Size(Client_Width, Client_Height + grow);
}

void TFBootTCP::Show_Launch_Result(const Launch_Result& r, const std::filesystem::path& program,
                                   const std::filesystem::path& result_file) {
  switch (r.End) {
  case Launch_End::Not_Started:
    Show_Update_Result(Fill_Message(State.Catalog, 2106, {program.string()}), "red");
    return;
  case Launch_End::Time_Out:
    Show_Update_Result(Fill_Message(State.Catalog, 2107, {std::to_string(Launch_Wait_Bound.count() / 1000)}),
                       "black");
    return;
  case Launch_End::Ended: break;
  }
  // The updater's words, else what its exit code says.
  std::string words;
  try {
    words = Read_File(result_file);
    words = words.substr(0, words.find('\n'));
  } catch (const Weldar_Error&) {
  }
  if (words.empty())
    words =
        r.Exit_Code == 0 ? State.Msg(2108) : Fill_Message(State.Catalog, 2109, {std::to_string(r.Exit_Code)});
  Show_Update_Result(words, r.Exit_Code == 0 ? "green" : "red");
}

void TFBootTCP::Form_Show() {
  L_Insert_IP->setText(Q(State.Msg(71) + std::string(Profile_Of(State.Product_Type).Device_Code)));
  Show_Connection_Page(true);
  L_Ping_Result->clear();
  Show_Update_Result({}, "black");
  Valid_IP_Result last = Valid_IP(State.Settings.IP_Address);
  if (last.Valid)
    for (size_t i = 0; i < E_IP.size(); ++i)
      E_IP[i]->setText(Q(last.Bytes[i]));
  Esegui_Ping = false;
}

std::string TFBootTCP::Dotted_Address() const {
  return E_IP[0]->text().toStdString() + "." + E_IP[1]->text().toStdString() + "." +
         E_IP[2]->text().toStdString() + "." + E_IP[3]->text().toStdString();
}

Update_Choice TFBootTCP::Choice() const {
  return {CB_Firmware->isChecked(), CB_Read_Firm->isChecked(), CB_Conf->isChecked(),
          CB_Read_Conf->isChecked()};
}

void TFBootTCP::LbButton1Click() {
  Esegui_Ping = false;
  ping_ = 0;
  // The window paints and answers during the check; a second check cannot
  // start meanwhile.
  LbButton1->setEnabled(false);
  Connection_Check c =
      Check_Connection(*Echo, *Wait_Clock, Dotted_Address(), [] { QApplication::processEvents(); });
  LbButton1->setEnabled(true);
  ping_ = c.Ping_;
  Esegui_Ping = c.Esegui_Ping;
  L_Ping_Result->setText(Q(State.Msg(c.Message)));
  L_Ping_Result->setStyleSheet(c.Esegui_Ping ? "color: green;" : "color: red;");
}

void TFBootTCP::LbButton2Click() {
  if (!Esegui_Ping) {
    Dlg.Error(State.Msg(85));
    // The address is what the user may have to correct.
    Select_Field(E_IP[0]);
    return;
  }
  Show_Connection_Page(false);
  State.Settings.IP_Address = Dotted_Address();
}

void TFBootTCP::LbButton4Click() {
  const int type = State.Product_Type;
  Show_Update_Result({}, "black");
  Program_Request request;
  const std::filesystem::path result_file = State.Folders.App / Update_Result_File_Name;
  try {
    // A missing image or bank would stop the updater halfway, with the
    // device left in its boot loader: name it and start nothing.
    if (auto missing = First_Missing_File(type, Choice(), State.Folders, State.Project_Folder)) {
      Dlg.Error(Fill_Message(State.Catalog, 2110, {missing->string()}));
      return;
    }
    std::filesystem::path folder =
        Updater_Folder_Override.empty() ? Updater_Folder(type, State.Folders.App) : Updater_Folder_Override;
    request = Prepare_Update(type, Dotted_Address(), Choice(), State.Folders, State.Project_Folder, folder);
    // A result left by an earlier run must not stand for this one.
    std::error_code ec;
    std::filesystem::remove(result_file, ec);
  } catch (const Weldar_Error& e) {
    Dlg.Error(e.what());
    return;
  }
  request.Environment.emplace_back(Update_Result_Variable, result_file.string());
  Busy->show();
  Launch_Result r;
  {
    Input_Blocker blocker;
    r = Start_Program(request, *Wait_Clock, *Launcher, [] { QApplication::processEvents(); });
  }
  Busy->hide();
  Show_Launch_Result(r, request.Program, result_file);
}

void TFBootTCP::Btn_CompareClick() {
  Btn_Compare->setEnabled(false);
  Compare_Window->Compare(Dotted_Address());
  Btn_Compare->setEnabled(true);
}

bool TFBootTCP::eventFilter(QObject* watched, QEvent* event) {
  // A full stop in one of the first three address fields moves on to the
  // next field instead of being typed; the last one takes what is typed.
  for (size_t i = 0; i < 3; ++i)
    if (watched == E_IP[i])
      if (Full_Stop_To_Next_Field(event, E_IP[i + 1]))
        return true;
  return Weldar_Dialog::eventFilter(watched, event);
}

} // namespace weldar
