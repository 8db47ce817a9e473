#include "tables/ui/CAN_Frame_Window.h"

#include "platform/Weldar_Error.h"
#include "tables/CAN_Frame_Windows.h"

namespace weldar {

CAN_Frame_Window::CAN_Frame_Window(App_State& state, Dialogs& dialogs, bool receive, QWidget* parent)
    : Table_Window(state, dialogs, receive ? CAN_Rec_Frames_Window() : CAN_Send_Frame_Window(), parent),
      Receive(receive) {}

void CAN_Frame_Window::Build_Extra_Controls() {
  // The row buttons go through this window's handlers, which remember the edit.
  for (auto [button, handler] : {std::pair{Btn_DelRow, &CAN_Frame_Window::Btn_DelRowClick},
                                 std::pair{Btn_InsRow, &CAN_Frame_Window::Btn_InsRowClick}}) {
    disconnect(button, &QPushButton::clicked, this, nullptr);
    connect(button, &QPushButton::clicked, this, handler);
  }
}

void CAN_Frame_Window::After_Load() { Row_Edits.clear(); }

void CAN_Frame_Window::Btn_DelRowClick() {
  const int row = Current_Row();
  const std::vector<Table_Row> before = Content.Grids[0].Rows;
  Table_Window::Btn_DelRowClick();
  if (Content.Grids[0].Rows != before) // confirmed, and a row moved
    Row_Edits.push_back({Row_Edit_Kind::Delete, row});
}

void CAN_Frame_Window::Btn_InsRowClick() {
  const int row = Current_Row();
  const std::vector<Table_Row> before = Content.Grids[0].Rows;
  Table_Window::Btn_InsRowClick();
  if (Content.Grids[0].Rows != before)
    Row_Edits.push_back({Row_Edit_Kind::Insert, row});
}

void CAN_Frame_Window::After_Save() {
  // Only the byte map's shape matters here: its rows are moved, not checked.
  Byte_Map_Context shape;
  shape.Product_Type = State.Product_Type;
  shape.Receive = Receive;
  try {
    Follow_Frame_Row_Edits_In_File(CAN_Byte_Map_Table(shape),
                                   Receive ? State.Files.CAN_Rec_Info : State.Files.CAN_Send_Info, Row_Edits);
  } catch (const Weldar_Error& e) {
    Dlg.Error(e.what()); // the frames are saved; the byte map file is left as it was
  }
  Row_Edits.clear();
}

} // namespace weldar
