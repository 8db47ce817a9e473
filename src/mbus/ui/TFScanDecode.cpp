/*
 * Runs a scan of the wired bus through a worker thread that lives as long as the dialog.
 * Form_Style switches the dialog between three states: Idle with only the settings, Scanning with
 * the progress list, bar and time left, and Result with the checkable tree. StartScan freezes the
 * controls into Running and hands the worker a callback; each report is posted back to this
 * thread, where On_Progress appends meter copies to Slaves and updates the list and bar. T_InScan
 * polls the worker and, once it stops, builds the tree; Sync_Checks copies the check boxes into
 * Slaves before Select_SaveXML writes them.
 */
#include "mbus/ui/TFScanDecode.h"

#include "mbus/MBus_Scan_Progress.h"
#include "mbus/MBus_Scan_Save.h"
#include "mbus/MBus_Scan_Texts.h"
#include "platform/Weldar_Error.h"
#include "platform/Xml_Doc.h"
#include "platform/ui/Ip_Fields.h"

#include <QMetaObject>

namespace weldar {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

const QColor Error_Colour(Qt::red), Meter_Colour(Qt::blue);

// Parses the trimmed text as an int; empty or non-numeric text gives the fallback. For example, "
// 5 " gives 5 and "abc" gives the fallback.
int Number_Or(const QString& text, int fallback) {
  bool ok = false;
  int v = text.trimmed().toInt(&ok);
  return ok ? v : fallback;
}

} // namespace

// Link is declared before TR_ScanDecode, so it is moved in first and the worker is built on the
// link this dialog owns.
TFScanDecode::TFScanDecode(App_State& state, Dialogs& dialogs, std::unique_ptr<MBus_Link> link, Clock& clock,
                           QWidget* parent)
    : Weldar_Dialog(parent), State(state), Dlg(dialogs), Link(std::move(link)), Clk(clock),
      TR_ScanDecode(std::make_unique<TMBusScanDecode>(*Link, clock)) {
  setWindowFlags(Fixed_Dialog_Flags);
  Set_Client_Size(900, 560);

  auto* settings = new QGroupBox(this);
  Place(settings, 8, 8, 300, 500);
  int y = 20;
  // label places a caption at the current y without moving on; the row call that follows puts its
  // control at x 148 on the same line and advances y by 30.
  auto label = [&](const char* name) {
    auto* l = new QLabel(settings);
    l->setObjectName(name);
    Place(l, 10, y, 130, 22);
    return l;
  };
  auto row = [&](QWidget* w, int width = 140) {
    w->setParent(settings);
    Place(w, 148, y, width, 24);
    y += 30;
  };
  label("L_ScanBy");
  row(CB_ScanBy = new QComboBox);
  label("L_HardwareType");
  row(CB_HardwareType = new QComboBox);
  CB_HardwareType->setEnabled(false);
  label("L_IP");
  for (int k = 0; k < 4; ++k) {
    E_IP[k] = new QLineEdit(settings);
    E_IP[k]->setMaxLength(3);
    E_IP[k]->installEventFilter(this);
    Place(E_IP[k], 148 + 36 * k, y, 32, 24);
  }
  E_IP[0]->setText("192");
  E_IP[1]->setText("168");
  E_IP[2]->setText("2");
  E_IP[3]->setText("205");
  // The four address fields do not go through row, so the line step is done here.
  y += 30;
  label("L_Baud");
  row(CB_MBus_Baud = new QComboBox);
  CB_MBus_Baud->addItems({"300", "600", "1200", "2400", "4800", "9600", "19200", "38400"});
  CB_MBus_Baud->setCurrentIndex(3);
  label("L_Parity");
  row(CB_MBus_Parity = new QComboBox);
  CB_MBus_Parity->addItems({"NONE", "EVEN", "ODD"});
  CB_MBus_Parity->setCurrentIndex(1);
  // Check boxes go through row for the y step, then move to x 10 so their text can use the full
  // 280 width.
  row(CB_Opt_App_Reset = new QCheckBox, 280);
  CB_Opt_App_Reset->move(10, CB_Opt_App_Reset->y());
  row(CB_Opt_SND_NKE = new QCheckBox, 280);
  CB_Opt_SND_NKE->move(10, CB_Opt_SND_NKE->y());
  label("L_Cut_After");
  row(E_Opt_Cut_After = new QLineEdit, 60);
  E_Opt_Cut_After->setText("3");
  // This check box sits at the left of the line whose combo the next row call places at x 148.
  CB_Opt_Use_Fix_C_Field = new QCheckBox(settings);
  Place(CB_Opt_Use_Fix_C_Field, 10, y, 136, 24);
  row(CB_Opt_Use_Fix_C_Field_Value = new QComboBox, 80);
  CB_Opt_Use_Fix_C_Field_Value->addItems({"0x5X", "0x7X"});
  row(CB_Opt_Check_BCD_to_Int = new QCheckBox, 280);
  CB_Opt_Check_BCD_to_Int->move(10, CB_Opt_Check_BCD_to_Int->y());
  row(CB_Opt_Enable_Remote_Scan = new QCheckBox, 280);
  CB_Opt_Enable_Remote_Scan->move(10, CB_Opt_Enable_Remote_Scan->y());

  Btn_Start = new QPushButton(this);
  Btn_Stop = new QPushButton(this);
  Btn_Abort = new QPushButton(this);
  Btn_New = new QPushButton(this);
  Btn_Save = new QPushButton(this);
  Btn_Save_Node_Add = new QPushButton(this);
  // Start and New share one place; Form_Style shows at most one of them.
  Place(Btn_Start, 8, 516, 120, 32);
  // While scanning, Stop, Abort and Save share the width of the settings box,
  // clear of the list beside it.
  Place(Btn_Stop, 8, 516, 96, 32);
  Place(Btn_Abort, 108, 516, 96, 32);
  Place(Btn_New, 8, 516, 120, 32);
  Place(Btn_Save, 136, 516, 120, 32);
  Place(Btn_Save_Node_Add, 264, 516, 160, 32);
  Btn_Save_Node_Add->hide(); // never for the wired M-Bus products

  P_List = new QGroupBox(this);
  Place(P_List, 316, 8, 576, 540);
  LB_Progress = new QListWidget(P_List);
  Place(LB_Progress, 8, 24, 560, 440);
  PB_Scan = new QProgressBar(P_List);
  Place(PB_Scan, 8, 472, 560, 22);
  L_Time_Left = new QLabel(P_List);
  Place(L_Time_Left, 8, 500, 560, 22);
  TV_Slaves = new QTreeWidget(P_List);
  TV_Slaves->setHeaderHidden(true);
  // The progress list and the meter tree share one rectangle; no style shows both.
  Place(TV_Slaves, 8, 24, 560, 440);

  T_InScan = new QTimer(this);
  // Polls the worker every 100 ms while a scan runs; see T_InScanTimer.
  T_InScan->setInterval(100);

  connect(Btn_Start, &QPushButton::clicked, this, [this] { StartScan(); });
  connect(Btn_Stop, &QPushButton::clicked, this, [this] { StopScan(); });
  connect(Btn_Abort, &QPushButton::clicked, this, [this] { AbortScan(); });
  connect(Btn_New, &QPushButton::clicked, this, [this] { NewScan(); });
  connect(Btn_Save, &QPushButton::clicked, this, [this] { Select_SaveXML(); });
  connect(T_InScan, &QTimer::timeout, this, [this] { T_InScanTimer(); });
  // Every check box change in the result tree is copied into Slaves.
  connect(TV_Slaves, &QTreeWidget::itemChanged, this, [this] { Sync_Checks(); });

  // The thread runs from here until the destructor stops it.
  TR_ScanDecode->Start_Thread();
  Set_Lang();
  Form_Style(Style::Idle);
}

TFScanDecode::~TFScanDecode() {
  // A scan in progress is aborted before the worker's thread is stopped.
  TR_ScanDecode->Abort_Scan();
  TR_ScanDecode->Stop_Thread();
}

void TFScanDecode::Set_Lang() {
  auto msg = [this](int n) { return Q(State.Msg(n)); };
  setWindowTitle(msg(1200));
  // The scan type choice survives a language change. On the first call the combo is empty, the
  // index is -1, and max picks 0.
  const int index = CB_ScanBy->currentIndex();
  CB_ScanBy->clear();
  CB_ScanBy->addItems({msg(1204), msg(1205)});
  CB_ScanBy->setCurrentIndex(std::max(0, index));
  CB_HardwareType->clear();
  CB_HardwareType->addItems({msg(1207), msg(1208)});
  CB_HardwareType->setCurrentIndex(0);
  // The captions were named by the constructor's label helper, so they are found by object name; a
  // name not found is skipped.
  for (auto [name, n] : {std::pair{"L_ScanBy", 1203},
                         {"L_HardwareType", 1206},
                         {"L_IP", 1209},
                         {"L_Baud", 1212},
                         {"L_Parity", 1213},
                         {"L_Cut_After", 1217}})
    if (auto* l = findChild<QLabel*>(name))
      l->setText(msg(n));
  CB_Opt_App_Reset->setText(msg(1215));
  CB_Opt_SND_NKE->setText(msg(1216));
  CB_Opt_Use_Fix_C_Field->setText(msg(1240));
  CB_Opt_Check_BCD_to_Int->setText(msg(1241));
  CB_Opt_Enable_Remote_Scan->setText(msg(1242));
  Btn_Start->setText(msg(1221));
  Btn_Stop->setText(msg(1222));
  Btn_Abort->setText(msg(1223));
  Btn_New->setText(msg(1224));
  Btn_Save->setText(msg(1225));
  Btn_Save_Node_Add->setText(msg(1239));
}

void TFScanDecode::Form_Show() {
  // Each show undoes the Set_Run(false) that FormClose leaves when no scan was running.
  TR_ScanDecode->Set_Run(true);
  // The converter's address from the communication settings.
  if ((XML_Code_Dev == 11 || XML_Code_Dev == 20) && !State.Files.ParGen.empty()) {
    pugi::xml_document doc;
    try {
      // Each PROFINET_IP1 to PROFINET_IP4 element present replaces the matching byte field, and a
      // missing one leaves the field as it is. A load error is shown, but the dialog still opens
      // in Idle.
      if (Load_Xml_File_If_Exists(doc, State.Files.ParGen)) {
        pugi::xml_node root = Xml_Root(doc);
        for (int k = 0; k < 4; ++k) {
          const std::string name = "PROFINET_IP" + std::to_string(k + 1);
          if (pugi::xml_node e = root.child(name.c_str()))
            E_IP[k]->setText(Q(e.text().as_string()));
        }
      }
    } catch (const Weldar_Error& e) {
      Dlg.Error(e.what());
    }
  }
  Form_Style(Style::Idle);
}

void TFScanDecode::FormClose() {
  // A running scan is closed through the worker; otherwise the worker is only told to stop
  // running. The poll timer stops either way.
  if (TR_ScanDecode->InScan())
    TR_ScanDecode->Close_Scan();
  else
    TR_ScanDecode->Set_Run(false);
  T_InScan->stop();
}

void TFScanDecode::done(int result) {
  // accept, reject and the close button all end here, so FormClose runs however the dialog ends.
  FormClose();
  Weldar_Dialog::done(result);
}

bool TFScanDecode::eventFilter(QObject* watched, QEvent* event) {
  // For bytes 0 to 2, Full_Stop_To_Next_Field gets the following field, and a true result consumes
  // the event. The last byte has no following field, so Is_Full_Stop_Key alone is checked.
  for (int k = 0; k < 3; ++k)
    if (watched == E_IP[k] && Full_Stop_To_Next_Field(event, E_IP[k + 1]))
      return true;
  if (watched == E_IP[3] && Is_Full_Stop_Key(event))
    return true; // the full stop is never typed into an address byte
  return Weldar_Dialog::eventFilter(watched, event);
}

void TFScanDecode::Form_Style(Style s) {
  Shown_Style = s;
  Btn_Start->setVisible(s == Style::Idle);
  Btn_Stop->setVisible(s == Style::Scanning);
  Btn_Abort->setVisible(s == Style::Scanning);
  Btn_New->setVisible(s == Style::Result);
  Btn_Save->setVisible(s == Style::Result || s == Style::Scanning);
  // While scanning, Save sits after Stop (x 8) and Abort (x 108) at x 208, narrowed to 96.
  // Otherwise it sits after New at x 136.
  if (s == Style::Scanning)
    Place(Btn_Save, 208, 516, 96, 32);
  else
    Place(Btn_Save, 136, 516, 120, 32);
  // In Idle the whole panel is hidden, so its title is left as it was.
  P_List->setVisible(s != Style::Idle);
  LB_Progress->setVisible(s == Style::Scanning);
  PB_Scan->setVisible(s == Style::Scanning);
  L_Time_Left->setVisible(s == Style::Scanning);
  TV_Slaves->setVisible(s == Style::Result);
  // The result title ends with the meter count, e.g. the message followed by " 3" for three
  // meters.
  if (s == Style::Scanning)
    P_List->setTitle(Q(State.Msg(1218)));
  else if (s == Style::Result)
    P_List->setTitle(Q(State.Msg(1219)) + " " + QString::number(Slaves.size()));
}

Scan_Settings TFScanDecode::Settings() const {
  Scan_Settings s;
  // Index 1 means secondary addressing; index 0, or -1 on an empty combo, means primary.
  s.ScanType = CB_ScanBy->currentIndex() == 1 ? TScanType::saSecondaryAddress : TScanType::saPrimaryAddress;
  QStringList parts;
  for (QLineEdit* e : E_IP)
    parts << e->text().trimmed();
  // The fields are joined as typed, so an empty byte yields e.g. "192..2.205".
  s.IP_Address = parts.join(".").toStdString();
  s.Baudrate = Number_Or(CB_MBus_Baud->currentText(), 2400);
  // currentIndex is -1 on an empty combo; max keeps the parity at 0 then.
  s.Parity = std::max(0, CB_MBus_Parity->currentIndex());
  s.App_Reset = CB_Opt_App_Reset->isChecked();
  s.SND_NKE = CB_Opt_SND_NKE->isChecked();
  s.Cut_After = Number_Or(E_Opt_Cut_After->text(), 3);
  s.Fix_C_Field = CB_Opt_Use_Fix_C_Field->isChecked();
  // Only two values exist: index 1 gives 1, and anything else gives 0.
  s.Fix_C_Field_Value = static_cast<uint8_t>(CB_Opt_Use_Fix_C_Field_Value->currentIndex() == 1 ? 1 : 0);
  s.Remote_Timeout = CB_Opt_Enable_Remote_Scan->isChecked();
  return s;
}

void TFScanDecode::StartScan() {
  // A second start while the worker scans is refused with the same message as a failed start.
  if (TR_ScanDecode->InScan()) {
    Dlg.Error(State.Msg(1226));
    return;
  }
  Slaves.clear();
  TV_Slaves->clear();
  LB_Progress->clear();
  // Running keeps this scan's settings. The estimate and the save read it rather than the
  // controls, which may change during the scan.
  Running = Settings();
  // number is captured by value and compared with Scan_Number on this thread when a report
  // arrives, so only the current scan's reports reach On_Progress.
  const int number = ++Scan_Number;
  // A 0 to 1 range at 0 shows an empty bar until the first estimate sets the real range.
  PB_Scan->setRange(0, 1);
  PB_Scan->setValue(0);
  L_Time_Left->clear();
  Started = std::chrono::steady_clock::now();
  TR_ScanDecode->Set_Run(true);
  bool started = false;
  try {
    // The report runs on the worker's thread: a meter read is copied there,
    // where its list is stable, and both go to this window's thread.
    TMBusScanDecode* worker = TR_ScanDecode.get();
    started = TR_ScanDecode->Start_Scan(
        Running, [this, worker, number](int kind, uint32_t value, int found, int scan_kind) {
          // A meter is copied only on a finished address that found one; the last entry of the
          // worker's list is taken as the meter just read.
          std::optional<TSlave_MBus> slave;
          if (kind == Scan_Address_Done && found == Scan_Found && !worker->Slave_List().empty())
            slave = worker->Slave_List().back();
          // The copy moves into the queued call, so this thread works on its own meter.
          QMetaObject::invokeMethod(
              this,
              [this, number, kind, value, found, scan_kind, slave = std::move(slave)] {
                if (number == Scan_Number)
                  On_Progress(kind, value, found, scan_kind, slave);
              },
              Qt::QueuedConnection);
        });
  } catch (const Weldar_Error& e) {
    Dlg.Error(e.what());
    return;
  }
  // A false result from Start_Scan leaves the dialog idle with an error.
  if (!started) {
    Dlg.Error(State.Msg(1226));
    return;
  }
  Form_Style(Style::Scanning);
  T_InScan->start();
}

void TFScanDecode::On_Progress(int kind, uint32_t value, int found, int scan_kind,
                               std::optional<TSlave_MBus> slave) {
  // Meters are appended in report order, which fixes their index in the tree and in Sync_Checks.
  if (slave)
    Slaves.push_back(std::move(*slave));
  if (std::optional<std::string> line = Scan_Progress_Line(kind, value, found, scan_kind, State.Catalog)) {
    auto* item = new QListWidgetItem(Q(*line), LB_Progress);
    item->setForeground(Is_Error_Line(*line) ? Error_Colour : Meter_Colour);
    LB_Progress->scrollToBottom();
  }
  // Only a finished address moves the bar and the time left.
  if (kind != Scan_Address_Done)
    return;
  // scan_kind 2 takes the secondary estimate from the value and the milliseconds since StartScan;
  // any other kind takes the primary estimate from Running and the value.
  const bool secondary = scan_kind == 2;
  const Scan_Estimate e =
      secondary ? Secondary_Scan_Estimate(value, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                     std::chrono::steady_clock::now() - Started)
                                                     .count())
                : Primary_Scan_Estimate(Running, static_cast<int>(value));
  PB_Scan->setRange(0, e.Total);
  PB_Scan->setValue(e.Done);
  L_Time_Left->setText(Q(Scan_Estimate_Text(e, secondary)));
}

void TFScanDecode::StopScan() {
  // Stop and Abort act only while the worker scans; a click after the end does nothing.
  if (TR_ScanDecode->InScan())
    TR_ScanDecode->Stop_Scan();
}

void TFScanDecode::AbortScan() {
  if (TR_ScanDecode->InScan())
    TR_ScanDecode->Abort_Scan();
}

void TFScanDecode::NewScan() {
  // The settings controls keep their values for the next scan.
  Slaves.clear();
  TV_Slaves->clear();
  Form_Style(Style::Idle);
}

void TFScanDecode::T_InScanTimer() {
  // While the worker still scans, the next tick checks again.
  if (TR_ScanDecode->InScan())
    return;
  T_InScan->stop();
  // A result of 2 shows message 1229 and returns to Idle without building a tree.
  if (TR_ScanDecode->Result() == 2) {
    Dlg.Error(State.Msg(1229));
    Form_Style(Style::Idle);
    return;
  }
  // The queued reports of the scan's end come first.
  QMetaObject::invokeMethod(
      this,
      [this] {
        Show_Slave_in_Tree();
        Form_Style(Style::Result);
      },
      Qt::QueuedConnection);
}

void TFScanDecode::Show_Slave_in_Tree() {
  // Signals are blocked while the tree is built, so setCheckState does not call Sync_Checks on a
  // half-built tree.
  QSignalBlocker block(TV_Slaves);
  TV_Slaves->clear();
  for (const TSlave_MBus& s : Slaves) {
    // Top-level items follow Slaves, and each meter's children follow List_Var, the order
    // Sync_Checks relies on. Detail lines hang under their record and have no check box.
    auto* meter = new QTreeWidgetItem(TV_Slaves, {Q(Slave_Tree_Text(s))});
    meter->setFlags(meter->flags() | Qt::ItemIsUserCheckable);
    meter->setCheckState(0, s.Enable ? Qt::Checked : Qt::Unchecked);
    for (const TVariable_MBus& r : s.List_Var) {
      auto* record = new QTreeWidgetItem(meter, {Q(Record_Tree_Text(r))});
      record->setFlags(record->flags() | Qt::ItemIsUserCheckable);
      record->setCheckState(0, r.Enable ? Qt::Checked : Qt::Unchecked);
      for (const std::string& d : Record_Detail_Lines(r))
        new QTreeWidgetItem(record, {Q(d)});
    }
  }
}

// The check boxes of the tree are what the save keeps.
void TFScanDecode::Sync_Checks() {
  // Only indices present in both the tree and Slaves are synced, so neither is read past its end.
  const int n = std::min<int>(TV_Slaves->topLevelItemCount(), static_cast<int>(Slaves.size()));
  for (int i = 0; i < n; ++i) {
    QTreeWidgetItem* meter = TV_Slaves->topLevelItem(i);
    Slaves[i].Enable = meter->checkState(0) == Qt::Checked;
    const int m = std::min<int>(meter->childCount(), static_cast<int>(Slaves[i].List_Var.size()));
    for (int j = 0; j < m; ++j)
      Slaves[i].List_Var[j].Enable = meter->child(j)->checkState(0) == Qt::Checked;
  }
}

bool TFScanDecode::Select_SaveXML() {
  // Nothing is saved when there are no meters or no target file.
  if (Slaves.empty() || FileName_MBus.empty())
    return false;
  Scan_Save_Mode mode = Scan_Save_Mode::Append;
  std::error_code ec;
  // For an existing file, Yes appends, No replaces and Cancel writes nothing. A new file is
  // written in Append mode.
  if (std::filesystem::exists(FileName_MBus, ec)) {
    Msg_Answer a = Dlg.Message(State.Msg(1237), Msg_Icon::Confirmation, Msg_Buttons::Yes_No_Cancel);
    if (a == Msg_Answer::Cancel)
      return false;
    mode = a == Msg_Answer::Yes ? Scan_Save_Mode::Append : Scan_Save_Mode::Replace;
  }
  // Copies the tree's checks once more, so the save sees the boxes as they are shown.
  Sync_Checks();
  Scan_Save_Options o;
  // The scan type, SND_NKE, App_Reset and Cut_After come from the scan's own settings; only the
  // BCD option is read from its control at save time.
  o.Secondary = Running.ScanType == TScanType::saSecondaryAddress;
  o.SND_NKE = Running.SND_NKE;
  o.App_Reset = Running.App_Reset;
  o.Cut_After = Running.Cut_After;
  o.Check_BCD = CB_Opt_Check_BCD_to_Int->isChecked();
  try {
    // A 0 result returns false and shows no success message.
    if (Save_Scan_Configuration(FileName_MBus, Slaves, o, mode, State.Product_Type) == 0)
      return false;
  } catch (const Weldar_Error& e) {
    Dlg.Error(e.what());
    return false;
  }
  Dlg.Message(State.Msg(1230), Msg_Icon::Information, Msg_Buttons::Ok);
  return true;
}

} // namespace weldar
