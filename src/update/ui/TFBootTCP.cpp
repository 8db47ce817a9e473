#include "update/ui/TFBootTCP.h"

#include "app/Product_Profile.h"
#include "platform/Weldar_Error.h"

#include <QApplication>
#include <QKeyEvent>

namespace weldar {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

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

} // namespace

TFBootTCP::TFBootTCP(App_State& state, Dialogs& dialogs, QWidget* parent)
    : Weldar_Dialog(parent), Echo(&Icmp), Wait_Clock(&Real_Clock()), Launcher(&Real_Launcher()), State(state),
      Dlg(dialogs) {
  const int type = State.Product_Type;
  Set_Client_Size(350, 233);
  Title = Make_Title_Panel(this, 350, QString::fromUtf8(Profile_Of(type).Sw_Code.data()),
                           type == 2004 ? 18 : 24, false);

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
  L_Options->setGeometry(12, 80, 326, 18);
  CB_Firmware = new QCheckBox(this);
  CB_Firmware->setGeometry(32, 102, 300, 20);
  CB_Read_Firm = new QCheckBox(this);
  CB_Read_Firm->setGeometry(32, 124, 300, 20);
  CB_Conf = new QCheckBox(this);
  CB_Conf->setGeometry(32, 146, 300, 20);
  CB_Read_Conf = new QCheckBox(this);
  CB_Read_Conf->setGeometry(32, 168, 300, 20);
  for (QCheckBox* b : {CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf})
    b->setChecked(true);
  LbButton4 = new QPushButton(this);
  LbButton4->setGeometry(158, 197, 180, 28);
  Busy = new QProgressBar(this);
  Busy->setGeometry(12, 203, 136, 16);
  Busy->setRange(0, 0); // no end known: a busy indicator
  Busy->setTextVisible(false);
  Busy->hide();

  Btn_Compare = new QPushButton("Compare with device", this);
  Btn_Compare->setGeometry(12, 197, 140, 28);
  Btn_Compare->setAutoDefault(false);
  connect(Btn_Compare, &QPushButton::clicked, this, &TFBootTCP::Btn_CompareClick);
  Compare_Window = new TFDeviceCompare(State, this);
  Busy->raise(); // over the compare button while the updater runs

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
}

void TFBootTCP::Show_Connection_Page(bool show) {
  for (QWidget* w :
       std::initializer_list<QWidget*>{L_Insert_IP, E_IP[0], E_IP[1], E_IP[2], E_IP[3], L_Check_Connection,
                                       LbButton1, L_Ping_Result, LbButton3, LbButton2})
    w->setVisible(show);
  for (QWidget* w : std::initializer_list<QWidget*>{L_Options, CB_Firmware, CB_Read_Firm, CB_Conf,
                                                    CB_Read_Conf, LbButton4})
    w->setVisible(!show);
  Btn_Compare->setVisible(!show);
}

void TFBootTCP::Form_Show() {
  L_Insert_IP->setText(Q(State.Msg(71) + std::string(Profile_Of(State.Product_Type).Device_Code)));
  Show_Connection_Page(true);
  L_Ping_Result->clear();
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
    return;
  }
  Show_Connection_Page(false);
  State.Settings.IP_Address = Dotted_Address();
}

void TFBootTCP::LbButton4Click() {
  const int type = State.Product_Type;
  Program_Request request;
  try {
    std::filesystem::path folder =
        Updater_Folder_Override.empty() ? Updater_Folder(type, State.Folders.App) : Updater_Folder_Override;
    request = Prepare_Update(type, Dotted_Address(), Choice(), State.Folders, State.Project_Folder, folder);
  } catch (const Weldar_Error& e) {
    Dlg.Error(e.what());
    return;
  }
  Busy->show();
  {
    Input_Blocker blocker;
    Start_Program(request, *Wait_Clock, *Launcher, [] { QApplication::processEvents(); });
  }
  Busy->hide();
}

void TFBootTCP::Btn_CompareClick() {
  Btn_Compare->setEnabled(false);
  Compare_Window->Compare(Dotted_Address());
  Btn_Compare->setEnabled(true);
}

bool TFBootTCP::eventFilter(QObject* watched, QEvent* event) {
  // A full stop in one of the first three address fields moves on to the
  // next field instead of being typed.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text() == ".") {
    for (size_t i = 0; i < 3; ++i)
      if (watched == E_IP[i]) {
        QLineEdit* next = E_IP[i + 1];
        if (next->isVisible() && next->isEnabled() && next->focusPolicy() != Qt::NoFocus)
          next->setFocus();
        return true;
      }
  }
  return Weldar_Dialog::eventFilter(watched, event);
}

} // namespace weldar
