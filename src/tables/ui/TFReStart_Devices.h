#pragma once
// "ReStart CANopen Devices": one tick per CANopen node ID 1 to 127
// ("ReStart_CANopen.xml", every row written). Select All and Clear All tick
// or clear every node; there are no row commands.
#include "tables/CANopen_Windows.h"
#include "tables/ui/Table_Window.h"

namespace weldar {

class TFReStart_Devices : public Table_Window {
  Q_OBJECT
public:
  TFReStart_Devices(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr);

  // The handler of both buttons: every node ticked by Select All, cleared
  // by Clear All.
  void Select_Clear_All_Click(bool select_all);

  QPushButton* Btn_SelectAll = nullptr;
  QPushButton* Btn_ClearAll = nullptr;

protected:
  void Build_Extra_Controls() override;
  void Set_Lang_Extra() override;
  void Apply_Size(const Table_Window_Size& size) override;
  QSize Minimum_Client_Size() const override;
};

} // namespace weldar
