#pragma once
// "Scan & Decode": scans the wired M-Bus behind a converter through the scan
// worker, lists the progress (addresses without a meter and errors in red,
// meters in blue) with a progress bar and the time left, shows the meters
// and their records in a tree with check boxes, and saves the checked ones
// as the project's M-Bus network. The worker reports on its own thread; its
// reports reach this window's thread as queued calls, with a copy of each
// meter read, so the window never reads the worker's list while it scans
// and a scan can be saved part way.
#include "app/App_State.h"
#include "mbus/MBus_Link.h"
#include "mbus/TMBusScanDecode.h"
#include "platform/Dialogs.h"
#include "platform/ui/Weldar_Dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <memory>

namespace weldar {

class TFScanDecode : public Weldar_Dialog {
  Q_OBJECT
public:
  // The link and clock are the converter and time the worker uses (the
  // program passes UDP and the real clock).
  TFScanDecode(App_State& state, Dialogs& dialogs, std::unique_ptr<MBus_Link> link, Clock& clock,
               QWidget* parent = nullptr);
  ~TFScanDecode() override;

  void Set_Lang() override;
  void Form_Show() override;
  void FormClose();

  enum class Style { Idle, Scanning, Result };
  void Form_Style(Style s);
  Style Current_Style() const { return Shown_Style; }

  void StartScan();
  void StopScan();
  void AbortScan();
  void NewScan();
  // "Save Conf.": asks append or replace when the file exists; false when
  // nothing was written.
  bool Select_SaveXML();
  void T_InScanTimer();
  void Show_Slave_in_Tree();
  // The settings as the window's controls give them.
  Scan_Settings Settings() const;

  // What the main window sets before showing it.
  int XML_Code_Dev = 0;
  std::filesystem::path FileName_MBus;
  int Form_Type = 0;

  TMBusScanDecode& Worker() { return *TR_ScanDecode; }
  // The meters the window holds: copies of those the worker read.
  std::vector<TSlave_MBus> Slaves;

  QComboBox* CB_ScanBy;
  QComboBox* CB_HardwareType;
  QLineEdit* E_IP[4];
  QComboBox* CB_MBus_Baud;
  QComboBox* CB_MBus_Parity;
  QCheckBox* CB_Opt_App_Reset;
  QCheckBox* CB_Opt_SND_NKE;
  QLineEdit* E_Opt_Cut_After;
  QCheckBox* CB_Opt_Use_Fix_C_Field;
  QComboBox* CB_Opt_Use_Fix_C_Field_Value;
  QCheckBox* CB_Opt_Check_BCD_to_Int;
  QCheckBox* CB_Opt_Enable_Remote_Scan;
  QPushButton* Btn_Start;
  QPushButton* Btn_Stop;
  QPushButton* Btn_Abort;
  QPushButton* Btn_New;
  QPushButton* Btn_Save;
  QPushButton* Btn_Save_Node_Add;
  QGroupBox* P_List;
  QListWidget* LB_Progress;
  QProgressBar* PB_Scan;
  QLabel* L_Time_Left;
  QTreeWidget* TV_Slaves;
  QTimer* T_InScan;

protected:
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void On_Progress(int kind, uint32_t value, int found, int scan_kind, std::optional<TSlave_MBus> slave);
  void Sync_Checks();
  App_State& State;
  Dialogs& Dlg;
  std::unique_ptr<MBus_Link> Link;
  Clock& Clk;
  std::unique_ptr<TMBusScanDecode> TR_ScanDecode;
  Style Shown_Style = Style::Idle;
  Scan_Settings Running;
  std::chrono::steady_clock::time_point Started;
  // Reports of an earlier scan still queued are dropped by their number.
  int Scan_Number = 0;
};

} // namespace weldar
