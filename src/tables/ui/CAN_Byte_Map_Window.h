#pragma once
// The base of the two byte map windows: the frames of the frame file in a
// list, and for the selected frame eight panels, one per data byte, each
// with the position of that byte in the gateway's data area or "none". A
// position is checked when its edit is left; OK (on the receive map after
// the check that no position is claimed twice) writes the whole map.
#include "app/App_State.h"
#include "platform/Dialogs.h"
#include "platform/ui/Title_Panel.h"
#include "platform/ui/Weldar_Dialog.h"
#include "tables/CAN_Frame_Tables.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <array>
#include <vector>

namespace weldar {

class CAN_Byte_Map_Window : public Weldar_Dialog {
  Q_OBJECT
public:
  CAN_Byte_Map_Window(App_State& state, Dialogs& dialogs, bool receive, QWidget* parent = nullptr);

  void Set_Lang() override;
  // Reads the frames and the byte map of the open project. A file that
  // cannot be read is named in an error box; the window then writes nothing.
  void Form_Show() override;

  // The frame of the list's current row is shown in the panels; an edit
  // whose text was refused keeps the list on its frame.
  void ListBox1Click();
  // Leaving the edit of byte k (1 to 8): false when its text was refused
  // (the box is shown and the focus stays in the edit).
  bool Edit_Exit(int k);
  void Btn_OKClick();
  void Btn_CancelClick();

  // Selects frame i (from 0) as a click on the list does.
  void Select_Frame(int i);

  const bool Receive;
  Byte_Map_Context Context;
  Table_Def Map_Table;
  std::vector<Byte_Map_Frame> Frames; // as the window holds them
  int Selected = -1;                  // frame shown in the panels
  bool Load_Failed = false;

  struct Panel_Controls {
    QWidget* Panel = nullptr;
    QLabel* Caption = nullptr;
    QLineEdit* Edit = nullptr;
    QLabel* Of_Area = nullptr;
    QLabel* Not_In_Use = nullptr;
  };
  Title_Panel Title;
  QLabel* L_Cob_Id = nullptr;
  QListWidget* ListBox1 = nullptr;
  QLabel* L_Bytes = nullptr;
  std::array<Panel_Controls, CAN_Frame_Bytes> Panels;
  QPushButton* Btn_OK = nullptr;
  QPushButton* Btn_Cancel = nullptr;

private:
  void Build_Controls() override;
  void Show_Panels();
  // Every edit of the selected frame that was changed and not yet taken.
  bool Take_Edits();
  const std::filesystem::path& Map_Path() const;

  App_State& State;
  Dialogs& Dlg;
  bool In_Exit = false; // an error box is open from an edit's exit
};

} // namespace weldar
