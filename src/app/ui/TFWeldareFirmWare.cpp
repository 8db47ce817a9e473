/*
 * Builds the main window from the product profile: one push button per Button value, every click
 * routed to Btn_SNMP_MIB_Click, which takes an action and a window name from Dispatch_Button.
 * Windows and task routines are registered from outside and looked up by name or task, so an
 * unregistered one yields a message or the window rather than a failure. Set_Lang fills the texts
 * from the message catalog, and Change_Language extends it to the registered windows. When the
 * settings enable it, a timer runs the version check a minute after starting, then every two
 * hours. The show and close events report settings and language problems and decide whether
 * settings are saved.
 */
#include "app/ui/TFWeldareFirmWare.h"

#include "app/Maker_Identity.h"
#include "app/ui/TFNew_Project.h"
#include "app/ui/TFOpenConf.h"
#include "platform/Weldar_Error.h"
#include "platform/ui/Fit_Texts.h"
#include "platform/ui/Return_Key.h"
#include "platform/ui/Weldar_Dialog.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <vector>

namespace weldar {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
// A view need not end in a null character, so its length is passed explicitly.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// Captions of the task buttons: the catalog entry, or a design text.
struct Caption {
  Button B;
  // A negative number means the design text is used as it stands, untranslated.
  int Message;        // -1: the design text below
  const char* Design; // also the hint of the header buttons
};

// Only these buttons get captions from Set_Lang; the header buttons get icons and tooltips
// instead.
constexpr Caption Captions[] = {
    {Button::Btn_New, 17, nullptr},
    {Button::Btn_Open, 18, nullptr},
    {Button::Btn_Prm_Gen, 19, nullptr},
    {Button::Btn_CreateBin, 20, nullptr},
    {Button::Btn_PROFINET_XML, 21, nullptr},
    {Button::Btn_CAN_Rec_Frame, 22, nullptr},
    {Button::Btn_CAN_Send_Frame, 23, nullptr},
    {Button::Btn_CAN_Rec_Info, 24, nullptr},
    {Button::Btn_CAN_Send_Info, 25, nullptr},
    {Button::Btn_DNet_Net, 26, nullptr},
    {Button::Btn_DNet_Offset, 27, nullptr},
    {Button::Btn_ModM_SetAccess, 28, nullptr},
    {Button::Btn_J1939_Rec_Frame, 29, nullptr},
    {Button::Btn_J1939_Send_Frame, 30, nullptr},
    {Button::Btn_NMEA_Rec_Frame, 31, nullptr},
    {Button::Btn_NMEA_Send_Frame, 32, nullptr},
    {Button::Btn_SDO_Server_CANopen, 33, nullptr},
    {Button::Btn_SDO_Client_CANopen, 34, nullptr},
    {Button::Btn_PDO_CANopen, 35, nullptr},
    {Button::Btn_MBus, 36, nullptr},
    {Button::Btn_PROFIBUS_GSD, 37, nullptr},
    {Button::Btn_CANopen_EDS, 899, nullptr},
    {Button::Btn_DMX_Default, 940, nullptr},
    {Button::Btn_SNMP_Trap, 961, nullptr},
    {Button::Btn_SNMP_MIB, 962, nullptr},
    {Button::Btn_ScanDecode, 972, nullptr},
    {Button::Btn_NodeGuard_CANopen, -1, "Set Node Guarding"},
    {Button::Btn_ReStart_Devices_CANopen, -1, "ReStart Devices"},
};

// The windows whose texts follow a language change at once, in order.
constexpr const char* Change_Language_Order[] = {"TFProfinetFileName",
                                                 "TFBootTCP",
                                                 "TFNew_Project",
                                                 "TFOpenConf",
                                                 "TFParGen",
                                                 "TFSoftOptions",
                                                 "TFReceiveNMEA",
                                                 "TFTransmitNMEA",
                                                 "TFSetAccess",
                                                 "TFCAN_Rec_Frames",
                                                 "TFCAN_Send_Frame",
                                                 "TF_Rec_Info",
                                                 "TF_Sen_Info",
                                                 "TFSet_PDO_Access",
                                                 "TFSet_SDO_Client_Access",
                                                 "TFSet_SDO_Server_Access",
                                                 "TFReStart_Devices",
                                                 "TFNodeGuard",
                                                 "TFDefOffset",
                                                 "TFDNet",
                                                 "TFReceiveJ1939",
                                                 "TFTransmitJ1939",
                                                 "TFMeter_Bus",
                                                 "TFNewIDNode",
                                                 "TFAdvanceFunctions",
                                                 "TFModbus_TCP_Master_Set_Access",
                                                 "TFSNMP_Trap_Access"};

// 60000 ms is one minute to the first check; Timer_UpdateTimer then switches to Check_Interval_Ms,
// 7200000 ms, two hours.
constexpr int First_Check_Ms = 60000;
constexpr int Link_Right_Margin = 10;
constexpr int Caption_Width = 60; // from left 16 to 4 pixels before the buttons at 80
constexpr int Check_Interval_Ms = 7200000;

// The pictures of the header buttons, drawn rather than looked up in an icon
// theme: the lookup is a good part of the start-up time.
QIcon Header_Icon(Button b) {
  // The 32 by 32 size matches the icon size the constructor sets on the header buttons.
  QPixmap p(32, 32);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  const QColor ink(0, 84, 147);
  g.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
  switch (b) {
  case Button::Btn_Info:
    g.drawEllipse(QRectF(3, 3, 26, 26));
    g.drawLine(QPointF(16, 14), QPointF(16, 23));
    g.drawPoint(QPointF(16, 9));
    break;
  case Button::Btn_Opz:
    for (int y : {9, 16, 23})
      g.drawLine(QPointF(6, y), QPointF(26, y));
    break;
  default:
    g.drawLine(QPointF(8, 8), QPointF(24, 24));
    g.drawLine(QPointF(24, 8), QPointF(8, 24));
    break;
  }
  return QIcon(p);
}

QLabel* Bold_Label(QWidget* parent) {
  auto* l = new QLabel(parent);
  // Starting from the label's own font keeps its size and family; only the weight changes.
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

} // namespace

TFWeldareFirmWare::TFWeldareFirmWare(App_State& state, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), State(state), Dlg(dialogs) {
  const Product_Profile& profile = Profile_Of(State.Product_Type);
  const Main_Layout layout = Compute_Main_Layout(State.Product_Type);
  setObjectName("FWeldareFirmWare");
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  // Fixed controls.
  L_SW_Code = new QLabel(Q(profile.Sw_Code), this);
  QFont code_font = L_SW_Code->font();
  code_font.setPixelSize(32);
  L_SW_Code->setFont(code_font);
  L_SW_Code->setStyleSheet("color: grey;");
  L_SW_Code->move(16, 8);
  L_SW_Code->adjustSize();
  // The code's line ends where the description's begins (top 42): the big
  // font's line is taller than the room, so the letters keep to its top.
  L_SW_Code->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  L_SW_Code->resize(L_SW_Code->width(), std::min(L_SW_Code->height(), 42 - 8));
  L_SW_Desc = Bold_Label(this);
  L_SW_Desc->setText(Q(profile.Description));
  L_SW_Desc->move(16, 42);
  L_SW_Desc->adjustSize();
  // The captions left of the project frame and of the step buttons have the
  // room up to the buttons' column; a longer one makes its own (Fit_Texts).
  L_Begin = Bold_Label(this);
  // One height from the bold font serves L_Begin and all ten step labels, so the captions line up.
  const int caption_height = L_Begin->fontMetrics().height();
  L_Begin->setGeometry(16, 84, Caption_Width, caption_height);
  Shape2 = new QFrame(this);
  Shape2->setFrameShape(QFrame::Box);
  Shape2->setStyleSheet("QFrame { border: 1px solid silver; }");
  Shape2->setGeometry(80, 70, 348, 36);
  L_Name_Conf = new QLabel(this);
  L_Name_Conf->setGeometry(87, 73, 338, 15);
  L_Name_Conf_L2 = new QLabel(this);
  L_Name_Conf_L2->setGeometry(87, 88, 338, 15);
  for (int k = 0; k < 10; ++k) {
    L_Step[k] = Bold_Label(this);
    L_Step[k]->setText(QString("Step %1").arg(k + 1)); // "Step 9" and "Step 10" keep these
    Place(L_Step[k], layout.Step_Labels[k]);
    // The resize after Place fixes each step caption to Caption_Width, whatever size the layout
    // gave it.
    L_Step[k]->resize(Caption_Width, caption_height);
  }

  // Buttons, all through one handler.
  for (int i = 0; i < Button_Count; ++i) {
    // The array index is the enum value, which Button_Of relies on to find a button.
    const Button b = static_cast<Button>(i);
    auto* btn = new QPushButton(this);
    btn->setObjectName(Q(Button_Name(b)));
    btn->setAutoDefault(false);
    Buttons[static_cast<size_t>(i)] = btn;
    Place(btn, layout.Buttons[static_cast<size_t>(i)]);
    // b is captured by value, so each button passes its own identity to the shared handler.
    connect(btn, &QPushButton::clicked, this, [this, b] { Btn_SNMP_MIB_Click(b); });
  }
  // Runs after the loop because it calls Button_Of for every Button value.
  Set_Tab_Order(profile);
  Button_Of(Button::Btn_Info)->setIcon(Header_Icon(Button::Btn_Info));
  Button_Of(Button::Btn_Opz)->setIcon(Header_Icon(Button::Btn_Opz));
  Button_Of(Button::Btn_Close)->setIcon(Header_Icon(Button::Btn_Close));
  for (Button b : {Button::Btn_Info, Button::Btn_Opz, Button::Btn_Close})
    Button_Of(b)->setIconSize(QSize(32, 32));

  Shape1 = new QFrame(this);
  Shape1->setFrameShape(QFrame::HLine);
  Shape1->setStyleSheet("QFrame { color: silver; }");
  Place(Shape1, layout.Shape1);

  L_Norvane = new QLabel(this);
  L_Norvane->setText(
      "<a href=\"#\">" +
      QString::fromUtf8(Web_Site_Name().data(), static_cast<qsizetype>(Web_Site_Name().size())) + "</a>");
  L_Norvane->setCursor(Qt::PointingHandCursor);
  Place(L_Norvane, layout.L_Norvane);
  // adjustSize gives the link its text width before the check below. Example: at x 420 with width
  // 120 in a 520-pixel window, over is 420 + 120 - 510 = 30 and the link moves to x 390.
  L_Norvane->adjustSize();
  // The link ends inside the window: a site name longer than the room right
  // of its left edge moves left rather than being cut at the border.
  if (const int over = L_Norvane->x() + L_Norvane->width() - (layout.Client_Width - Link_Right_Margin);
      over > 0)
    L_Norvane->move(L_Norvane->x() - over, L_Norvane->y());
  connect(L_Norvane, &QLabel::linkActivated, this, [this] {
    const std::string url = Product_Page_Url(State.Product_Type);
    if (!url.empty())
      Dlg.Open_Url(url);
  });

  LL_Update = new QLabel(this);
  LL_Update->setGeometry(200, 42, 310, 16);
  LL_Update->hide();
  connect(LL_Update, &QLabel::linkActivated, this,
          [this](const QString& link) { Dlg.Open_Url(link.toStdString()); });

  Timer_Update = new QTimer(this);
  Timer_Update->setInterval(First_Check_Ms);
  connect(Timer_Update, &QTimer::timeout, this, &TFWeldareFirmWare::Timer_UpdateTimer);

  setFixedSize(layout.Client_Width, layout.Client_Height);
  setWindowTitle(Q(profile.Title));
  Keep_Window_Fitted(this);
  Return_Presses_Buttons();
  // Starts the timer only when the settings enable update checks.
  Evaluate_Update_Timer();
  Set_Lang();
}

void TFWeldareFirmWare::Set_Tab_Order(const Product_Profile& profile) {
  // The keyboard follows the steps: step 1 (New, Open, and the scan that can
  // stand for it), each later step left to right, then the header buttons.
  std::vector<Button> order;
  // Skips None and any button already placed, so a button both in step 1 and in a step row keeps
  // its first place.
  auto add = [&order](Button b) {
    if (b != Button::None && std::find(order.begin(), order.end(), b) == order.end())
      order.push_back(b);
  };
  add(Button::Btn_New);
  add(Button::Btn_Open);
  add(Button::Btn_ScanDecode);
  for (const Step_Row& row : profile.Steps) {
    add(row.Left);
    add(row.Right);
  }
  for (Button b : {Button::Btn_Info, Button::Btn_Opz, Button::Btn_Close})
    add(b);
  // Appended in enum order so the chain reaches every button and none is left out of the tab
  // sequence.
  for (int i = 0; i < Button_Count; ++i) // the hidden rest, out of the way
    add(static_cast<Button>(i));
  // Each pair links one button to the next: New, Open, ScanDecode gives New to Open and Open to
  // ScanDecode.
  for (size_t k = 1; k < order.size(); ++k)
    setTabOrder(Button_Of(order[k - 1]), Button_Of(order[k]));
}

void TFWeldareFirmWare::Register_Window(const std::string& name, Weldar_Dialog* window) {
  // A second registration of a name replaces the window but appends the name to Window_Order
  // again.
  Windows[name] = window;
  Window_Order.push_back(name);
  // Example: "TFOpenConf" becomes "FOpenConf"; an empty name makes substr throw std::out_of_range.
  window->setObjectName(QString::fromStdString(name.substr(1))); // the instance drops the T
}

Weldar_Dialog* TFWeldareFirmWare::Window(const std::string& name) const {
  auto it = Windows.find(name);
  return it == Windows.end() ? nullptr : it->second;
}

void TFWeldareFirmWare::Register_Task(Task task, Task_Routine routine) { Tasks[task] = std::move(routine); }

void TFWeldareFirmWare::Set_Version_Check(Version_Check check) { Version_Checker = std::move(check); }

void TFWeldareFirmWare::Set_Lang() {
  L_Begin->setText(Q(State.Msg(0)));
  // Step label k shows message k + 1, so messages 1 to 8 fill the first eight labels.
  for (int k = 0; k < 8; ++k)
    L_Step[k]->setText(Q(State.Msg(k + 1)));
  for (const Caption& c : Captions)
    Button_Of(c.B)->setText(c.Message >= 0 ? Q(State.Msg(c.Message)) : QString(c.Design));
  // A doubled ampersand shows as one; a single one would mark a shortcut.
  Button_Of(Button::Btn_Info)->setToolTip(Q(State.Msg(12)));
  Button_Of(Button::Btn_Opz)->setToolTip(Q(State.Msg(13)));
  Button_Of(Button::Btn_Close)->setToolTip(Q(State.Msg(14)));
  // A hidden notice is left alone; Show_Update_Notice writes its text when it shows it.
  if (LL_Update->isVisible())
    LL_Update->setText(
        QString("<a href=\"%1\">%2</a>").arg(Q(Download_Link()), Q(State.Msg(16)).toHtmlEscaped()));
  Set_Status_Lines();
}

void TFWeldareFirmWare::Set_Status_Lines() {
  if (State.Project_Active()) {
    L_Name_Conf->setText(Q(State.Msg(11)));
    L_Name_Conf_L2->setText(Q(State.Project_Folder.filename().string()));
  } else {
    L_Name_Conf->setText(Q(State.Msg(9)));
    L_Name_Conf_L2->setText(Q(State.Msg(10)));
  }
}

void TFWeldareFirmWare::Change_Language() {
  Set_Lang();
  // The order comes from this list, not from Window_Order; names that are not registered are
  // skipped.
  for (const char* name : Change_Language_Order)
    if (Weldar_Dialog* w = Window(name))
      w->Set_Lang();
}

void TFWeldareFirmWare::Update_SNMP_Buttons() {
  try {
    // An empty optional leaves both buttons as they are.
    if (auto enabled = SNMP_Buttons_Enabled(State.Product_Type, State.Files.ParGen)) {
      Button_Of(Button::Btn_SNMP_Trap)->setEnabled(*enabled);
      Button_Of(Button::Btn_SNMP_MIB)->setEnabled(*enabled);
    }
  } catch (const Weldar_Error& e) {
    Dlg.Error(e.what()); // the buttons keep their state
  }
}

void TFWeldareFirmWare::Save_Setting() {
  try {
    // The error is shown, not rethrown, so callers such as closeEvent carry on.
    Save_Settings(State.Folders.App, State.Settings);
  } catch (const Weldar_Error& e) {
    Dlg.Error(e.what());
  }
}

void TFWeldareFirmWare::Evaluate_Update_Timer() {
  if (Update_Timer_Enabled(State.Settings)) {
    // start() on a running QTimer restarts it, so this check keeps a pending timeout from being
    // pushed back.
    if (!Timer_Update->isActive())
      Timer_Update->start();
  } else {
    Timer_Update->stop();
  }
}

void TFWeldareFirmWare::Show_Update_Notice(const std::string& url, bool show) {
  if (show) {
    LL_Update->setText(QString("<a href=\"%1\">%2</a>").arg(Q(url), Q(State.Msg(16)).toHtmlEscaped()));
    LL_Update->adjustSize();
  }
  LL_Update->setVisible(show);
}

std::string TFWeldareFirmWare::Download_Link() const {
  return Download_Url ? Download_Url() : Download_Page_Url(State.Product_Type);
}

void TFWeldareFirmWare::Timer_UpdateTimer() {
  // Stopped before the check and restarted after it, so the next check comes two hours after this
  // one ends.
  Timer_Update->stop();
  // Without a registered checker the answer is false and the notice is hidden.
  const bool newer = Version_Checker && Version_Checker();
  Show_Update_Notice(Download_Link(), newer);
  Timer_Update->setInterval(Check_Interval_Ms);
  Timer_Update->start();
}

void TFWeldareFirmWare::Create_New_Project() {
  auto* w = dynamic_cast<TFNew_Project*>(Window("TFNew_Project"));
  // A failed cast, from a missing or differently typed window, does nothing; on accept the dialog
  // has already activated the project, so only the status lines need refreshing.
  if (w && w->Show_Modal() == QDialog::Accepted)
    Set_Status_Lines();
}

void TFWeldareFirmWare::Open_Project() {
  auto* w = dynamic_cast<TFOpenConf*>(Window("TFOpenConf"));
  if (!w || w->Show_Modal() != QDialog::Accepted)
    return;
  State.Settings.Project_Name = w->Name_Conf;
  // An empty Name_Conf activates an empty path rather than the projects folder itself.
  State.Activate_Project(w->Name_Conf.empty() ? std::filesystem::path()
                                              : State.Folders.Projects / w->Name_Conf);
  Set_Status_Lines();
  // The SNMP buttons are re-evaluated for the newly active project.
  Update_SNMP_Buttons();
}

void TFWeldareFirmWare::Btn_SNMP_MIB_Click(Button sender) {
  const Dispatch d = Dispatch_Button(State.Product_Type, sender, State.Project_Active());
  // No routine, or an empty function, gives nullopt, which the callers below treat as showing the
  // window; a thrown exception is shown and counts as false.
  auto run = [this](Task t) -> std::optional<bool> {
    auto it = Tasks.find(t);
    if (it == Tasks.end() || !it->second)
      return std::nullopt;
    try {
      return it->second();
    } catch (const std::exception& e) {
      // The general error box: a file that cannot be read, malformed XML...
      Dlg.Error(e.what());
      return false;
    }
  };
  // A missing window shows message 2138 and returns -1, which never equals QDialog::Accepted.
  auto show = [this](std::string_view name) {
    Weldar_Dialog* w = Window(std::string(name));
    if (!w) {
      Dlg.Message(State.Msg(2138), Msg_Icon::Information, Msg_Buttons::Ok);
      return -1;
    }
    return w->Show_Modal();
  };

  switch (d.Action) {
  case Task::Create_New_Project: Create_New_Project(); break;
  case Task::Open_Project: Open_Project(); break;
  case Task::Close: close(); break;
  case Task::Show_About: show(d.Window); break;
  case Task::Show_Options:
    // Settings are saved and the timer re-evaluated only when the options window is accepted.
    if (show(d.Window) == QDialog::Accepted) {
      Save_Setting();
      Evaluate_Update_Timer();
    }
    break;
  case Task::Project_Not_Valid: Dlg.Error("Error! Project not Valid"); break;
  case Task::Show_Window:
    show(d.Window);
    // Only the window of Btn_Prm_Gen leads to a fresh evaluation of the SNMP buttons.
    if (sender == Button::Btn_Prm_Gen)
      Update_SNMP_Buttons();
    break;
  case Task::Scan_Decode: {
    std::error_code ec;
    // The question comes only when the M_Bus path is set and exists; the error_code form of exists
    // returns false on a file system error instead of throwing, and any answer but Yes cancels the
    // scan.
    if (!State.Files.M_Bus.empty() && std::filesystem::exists(State.Files.M_Bus, ec) &&
        Dlg.Message(State.Msg(973), Msg_Icon::Warning, Msg_Buttons::Yes_No) != Msg_Answer::Yes)
      break;
    // Example: with a routine registered, the routine runs and the window is not shown; without
    // one the window opens.
    if (!run(d.Action).has_value())
      show(d.Window);
    break;
  }
  // value_or(true): no routine shows the window at once; a routine that returned false or threw
  // shows nothing.
  case Task::Update_Device:
    // The update window opens only after the banks were written.
    if (run(d.Action).value_or(true))
      show(d.Window);
    break;
  // A routine that returned false or threw does not open the window either.
  case Task::PROFINET_XML:
  case Task::Write_MIB:
  case Task::Write_GSD:
  case Task::Build_EDS:
    // Without a routine (a window of its own or none), the window if any.
    if (!run(d.Action).has_value())
      show(d.Window);
    break;
  }
}

void TFWeldareFirmWare::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Centres on the primary screen's free area at each showing: a free area of 1920 by 1040 at the
  // origin, centre (959, 519), and a 520 by 400 window, centre (259, 199), put the window at (700,
  // 320).
  if (QScreen* s = QGuiApplication::primaryScreen())
    move(s->availableGeometry().center() - rect().center());
  // The flag limits the settings message to once per run, and closeEvent reads it to decide on
  // saving.
  if (State.Settings_Status.Malformed && !Settings_Message_Shown) {
    Settings_Message_Shown = true;
    Dlg.Error(Settings_Problem_Text(State.Settings_Status));
  }
  if (!State.Language_Problem.empty()) {
    Dlg.Error(State.Language_Problem);
    // Cleared after showing, so the language message appears once.
    State.Language_Problem.clear();
  }
  Update_SNMP_Buttons();
}

void TFWeldareFirmWare::closeEvent(QCloseEvent* e) {
  // A broken settings file is overwritten only after the user was told, and
  // only when a copy of it was kept.
  const bool broken = State.Settings_Status.Malformed;
  // Malformed settings are not saved when no message was shown or no copy was kept; the close
  // still goes ahead.
  if (!broken || (Settings_Message_Shown && !State.Settings_Status.Broken_Copy.empty()))
    Save_Setting();
  e->accept();
}

} // namespace weldar
