#pragma once
// "Software Options": the language of the program, the internet functions
// and the update check, the table-editing options, and the advanced
// functions for the products that have them.
#include "app/App_State.h"
#include "lang/Options_Presenter.h"
#include "platform/Dialogs.h"
#include "platform/ui/Title_Panel.h"
#include "platform/ui/Weldar_Dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <array>
#include <functional>

namespace weldar {

class TFSoftOptions : public Weldar_Dialog {
  Q_OBJECT
public:
  TFSoftOptions(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr);
  void Set_Lang() override;
  void Form_Show() override;

  // Hooks to the main window.
  std::function<void()> Change_Language;        // re-applies the texts of the windows
  std::function<bool()> Check_Version;          // true: a newer version is offered
  std::function<void()> Show_Advance_Functions; // opens TFAdvanceFunctions

  void Show_Language_Page(int page);
  // A click on a language slot's picture or label.
  void Choose_Language(int slot);
  void Apply_Enabling_Rule();
  void Btn_Check_Update_Click();
  void Btn_OK_Click();

  std::vector<std::string> SL_Languages;
  int Show_Page = 1;
  std::string Language_In_Use;

  Title_Panel Title;
  QTabWidget* PC_Options;
  QWidget* TS_Language;
  QWidget* TS_Con_Options;
  QWidget* TS_AdvanceFunctions;
  QWidget* TS_Soft_Settings;
  QLabel* L_Sel_Lang;
  std::array<QLabel*, Language_Slots> I_L{};
  std::array<QLabel*, Language_Slots> L_L{};
  QLabel* L_Page_Lang;
  QPushButton* Btn_Prev;
  QPushButton* Btn_Next;
  QCheckBox* CB_En_Con;
  QCheckBox* CB_Update;
  QPushButton* Btn_Check_Update;
  QLabel* LL_Check_Update;
  QPushButton* Btn_Advance_Functions;
  QCheckBox* CB_Soft_Set_Jump_Table;
  QCheckBox* CB_DoubleClick_Auto_Size;
  QPushButton* Btn_OK;
  QPushButton* Btn_Cancel;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Set_Page_Label();
  App_State& State;
  Dialogs& Dlg;
};

} // namespace weldar
