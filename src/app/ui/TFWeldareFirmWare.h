#pragma once
// The main window: the product's code and description, the open project, one
// numbered step per task, and the dispatch of the task buttons. Every other
// window is created once at start (see apps/weldar/Window_Set.cpp) and
// registered here by its name; the writers and command routines of the other
// subsystems are registered as tasks.
#include "app/App_State.h"
#include "app/Main_Layout.h"
#include "platform/Dialogs.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QFrame;

namespace weldar {

class Weldar_Dialog;

class TFWeldareFirmWare : public QWidget {
  Q_OBJECT
public:
  TFWeldareFirmWare(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr);

  // Windows in creation order; Change_Language re-applies the texts of the
  // windows of its list that are registered.
  void Register_Window(const std::string& name, Weldar_Dialog* window);
  Weldar_Dialog* Window(const std::string& name) const;
  // The registered windows' names, in creation order.
  const std::vector<std::string>& Windows_In_Order() const { return Window_Order; }

  // A routine that carries out a task (Write_MIB, Write_GSD, Build_EDS,
  // Scan_Decode, PROFINET_XML, Update_Device). It returns whether the task
  // went through; for Update_Device (compile and write the banks) the update
  // window "TFBootTCP" is shown only after it returned true. Without a
  // routine, a task shows its registered window.
  using Task_Routine = std::function<bool()>;
  void Register_Task(Task task, Task_Routine routine);

  // The update check: true when the maker's server offers a newer version.
  // Registered by the update subsystem; the timer and the options window
  // call it.
  using Version_Check = std::function<bool()>;
  void Set_Version_Check(Version_Check check);
  const Version_Check& Check_Version() const { return Version_Checker; }
  // The download page the notice links to (the update subsystem knows the
  // configured server; the profile's address otherwise).
  std::function<std::string()> Download_Url;
  std::string Download_Link() const;
  // The periodic check (Timer_UpdateTimer): disables the timer, checks, shows
  // or hides the notice, re-arms the timer for two hours.
  void Timer_UpdateTimer();

  // The dispatch of all task buttons (Btn_SNMP_MIB_Click).
  void Btn_SNMP_MIB_Click(Button sender);

  void Set_Lang();
  void Change_Language();
  void Set_Status_Lines();
  // SNMP button enabling (Select_Type / Select_Map_SNMP).
  void Update_SNMP_Buttons();
  void Save_Setting();
  void Create_New_Project();
  void Open_Project();
  void Evaluate_Update_Timer();

  // The update check's notice in the header (shown by the update check).
  void Show_Update_Notice(const std::string& url, bool show);

  QPushButton* Button_Of(Button b) const { return Buttons[static_cast<size_t>(b)]; }
  QLabel* L_Name_Conf = nullptr;
  QLabel* L_Name_Conf_L2 = nullptr;
  QLabel* L_SW_Code = nullptr;
  QLabel* L_SW_Desc = nullptr;
  QLabel* L_Begin = nullptr;
  QLabel* L_Norvane = nullptr;
  QLabel* LL_Update = nullptr;
  QFrame* Shape1 = nullptr;
  QFrame* Shape2 = nullptr;
  std::array<QLabel*, 10> L_Step{};
  QTimer* Timer_Update = nullptr;

  App_State& State;
  Dialogs& Dlg;

protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

private:
  void Set_Tab_Order(const Product_Profile& profile);
  std::array<QPushButton*, Button_Count> Buttons{};
  std::map<std::string, Weldar_Dialog*> Windows;
  std::vector<std::string> Window_Order;
  std::map<Task, Task_Routine> Tasks;
  Version_Check Version_Checker;
  bool Settings_Message_Shown = false;
};

} // namespace weldar
