#pragma once
// The base of the two CAN frame windows: a table window that remembers its
// Delete Row and Insert Row edits since it was shown, so that after the
// frames are saved the byte map rows move with their frames (the byte map
// file is matched to the frames by order).
#include "tables/CAN_Frame_Tables.h"
#include "tables/ui/Table_Window.h"

#include <vector>

namespace weldar {

class CAN_Frame_Window : public Table_Window {
  Q_OBJECT
public:
  CAN_Frame_Window(App_State& state, Dialogs& dialogs, bool receive, QWidget* parent = nullptr);

  // The base's row commands, remembered when they moved a row.
  void Btn_DelRowClick();
  void Btn_InsRowClick();

  const bool Receive;
  std::vector<Row_Edit> Row_Edits; // since the window was shown

protected:
  void Build_Extra_Controls() override;
  void After_Load() override;
  void After_Save() override;
};

} // namespace weldar
