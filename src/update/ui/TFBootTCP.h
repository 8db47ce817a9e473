#pragma once
// "Update Firmware from Etherner (UDP)": asks for the device's address,
// checks by ICMP echo that it answers, lets the user choose what to send and
// hands the transfer to the updater, waiting for it with the window painted
// and a busy indicator, but taking no input. Before the updater starts, every
// file it is to send must exist; when it has ended, the window shows its
// result.
#include "app/App_State.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Icmp_Echo.h"
#include "platform/Start_Program.h"
#include "platform/ui/Title_Panel.h"
#include "platform/ui/Weldar_Dialog.h"
#include "update/Boot_TCP.h"
#include "update/ui/TFDeviceCompare.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <array>
#include <utility>
#include <vector>

namespace weldar {

class TFBootTCP : public Weldar_Dialog {
  Q_OBJECT
public:
  TFBootTCP(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr);
  void Set_Lang() override;
  void Form_Show() override;

  void LbButton1Click(); // "Ping"
  void LbButton2Click(); // "Next"
  void LbButton4Click(); // "Execute update firmware"
  // The dotted address from the four fields.
  std::string Dotted_Address() const;
  Update_Choice Choice() const;

  int ping_ = 0;
  bool Esegui_Ping = false;

  Title_Panel Title;
  QLabel* L_Insert_IP;
  std::array<QLineEdit*, 4> E_IP{}; // E_IP1 to E_IP4
  QLabel* L_Check_Connection;
  QPushButton* LbButton1; // Ping
  QLabel* L_Ping_Result;
  QPushButton* LbButton3; // Cancel
  QPushButton* LbButton2; // Next
  QLabel* L_Options;
  QCheckBox* CB_Firmware;
  QCheckBox* CB_Read_Firm;
  QCheckBox* CB_Conf;
  QCheckBox* CB_Read_Conf;
  QPushButton* LbButton4;    // Execute update firmware
  QProgressBar* Busy;        // shown while the updater runs
  QLabel* L_Update_Result;   // how the last update went, wrapped; the window grows to hold it
  std::string Update_Result; // the same, as text

  // "Compare with device": what the update would change, before it runs.
  void Btn_CompareClick();
  QPushButton* Btn_Compare;
  TFDeviceCompare* Compare_Window;

  // What the window uses to reach the world; tests put their own here.
  Echo_Client* Echo;
  Clock* Wait_Clock;
  Program_Launcher* Launcher;
  std::filesystem::path Updater_Folder_Override; // empty: Updater_Folder()

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Show_Connection_Page(bool show);
  void Show_Update_Result(const std::string& text, const char* colour);
  void Show_Launch_Result(const Launch_Result& r, const std::filesystem::path& program,
                          const std::filesystem::path& result_file);
  App_State& State;
  Dialogs& Dlg;
  Icmp_Echo_Client Icmp;
  // The controls below the result and their tops for a one-line result.
  std::vector<std::pair<QWidget*, int>> Bottom_Row;
};

} // namespace weldar
