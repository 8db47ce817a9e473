#pragma once
// "Set Communication": the communication parameters of both sides of the
// converter. The controls come from the group tables of ParGen_Layout.h and
// the layout from Move_GroupBoxs; this class connects them to Qt, reads
// "ParGen.xml" when shown and writes it on OK after the checks passed.
#include "app/App_State.h"
#include "platform/Dialogs.h"
#include "platform/ui/Weldar_Dialog.h"
#include "settings/Controllo_Dati.h"
#include "settings/ParGen_Layout.h"

#include <map>
#include <string>
#include <string_view>

class QLabel;

namespace weldar {

class TFParGen : public Weldar_Dialog {
  Q_OBJECT
public:
  TFParGen(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr);

  void Set_Lang() override;
  // Reads the poll counts and "ParGen.xml" (or the new-project values), then
  // lays the window out.
  void Form_Show() override;
  // Checks; on success writes the file and closes with OK.
  void Btn_OK_Click();
  // Closes without writing; after an edit only when the user confirms.
  void Btn_Cancel_Click();
  void Btn_GB_Collapse(const std::string& group);
  void Btn_GB_Expande(const std::string& group);
  void Move_GroupBoxs();

  // The fields as the controls hold them, and back.
  ParGen_Fields Fields() const;
  void Set_Fields(const ParGen_Fields& fields);

  // A control by its name ("E_IP1", "GB_PROFINET", "Btn_OK"), or nullptr.
  QWidget* Control(std::string_view name) const;
  template <class T>
  T* Control_As(std::string_view name) const {
    return qobject_cast<T*>(Control(name));
  }

  bool Is_Change = false;
  Poll_Bytes Polls;
  Expanded_Flags Expanded;
  QLabel* L_SW_Code = nullptr;
  QLabel* L_SW_Desc = nullptr;

  // Esc and the close button go the way of Cancel.
  void reject() override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  // The controls are built when the window is first needed, not at program
  // start: its eighteen boxes are the bulk of the program's widgets.
  void Build_Controls() override { FormCreate(); }
  void FormCreate();
  void Create_Group(const Group_Info& g);
  QWidget* Create_Control(const Control_Info& c, QWidget* box);
  void On_Change(const std::string& name);
  void On_Click(const std::string& name);
  void Limit_Text(const std::string& name);
  void Show_Message(int message);

  App_State& State;
  Dialogs& Dlg;
  const int Type;
  std::map<std::string, QWidget*, std::less<>> Controls;
  std::map<std::string, int, std::less<>> Max_Length;
  std::map<std::string, QString, std::less<>> Last_Text;
};

} // namespace weldar
