#pragma once
// "Create New Configuration": asks for a project name and creates its folder.
#include "app/App_State.h"
#include "platform/Dialogs.h"
#include "platform/ui/Title_Panel.h"
#include "platform/ui/Weldar_Dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace weldar {

class TFNew_Project : public Weldar_Dialog {
  Q_OBJECT
public:
  TFNew_Project(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr);
  void Set_Lang() override;
  void Form_Show() override;
  // OK: creates the project, or shows message 45, 44 or 43 and stays open.
  void Btn_OK_Click();

  // The name of the project created by the last OK.
  std::string Created_Name;

  Title_Panel Title;
  QLabel* Label1;
  QLineEdit* E_New_Proj;
  QPushButton* Btn_OK;
  QPushButton* Btn_Cancel;

private:
  App_State& State;
  Dialogs& Dlg;
};

} // namespace weldar
