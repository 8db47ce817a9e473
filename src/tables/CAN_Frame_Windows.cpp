#include "tables/CAN_Frame_Windows.h"

namespace weldar {

namespace {

constexpr int RTR_Title = 1860;

Table_Window_Def Frame_Window(bool receive) {
  Table_Window_Def w;
  w.Name = receive ? "TFCAN_Rec_Frames" : "TFCAN_Send_Frame";
  w.Caption = receive ? 296 : 315;
  w.Description = receive ? 297 : 316;
  const int first = receive ? 298 : 317; // OK, Cancel, Delete Row, Insert Row
  w.Buttons = {first, first + 1, first + 2, first + 3, -1, -1, false, {-1, -1, -1, -1, -1, -1}};
  w.Table = [receive](int type, const Project_Files& files) {
    return Project_Table{CAN_Frame_Window_Table(receive, type),
                         receive ? files.CAN_Rec_Frames : files.CAN_Send_Frames};
  };
  // Six columns on the receive grid, eight on the send grid.
  w.Size = [receive](int, const Project_Files&) {
    return receive ? Table_Window_Size{640, 420} : Table_Window_Size{860, 420};
  };
  return w;
}

} // namespace

Table_Def CAN_Frame_Window_Table(bool receive, int type) {
  Table_Def t = CAN_Frame_Table(receive, type);
  t.Grids[0].Tab_Title = receive ? 297 : 316; // the frames' tab, named as the window
  for (Field_Def& f : t.Grids[0].Fields)
    if (f.Attribute == "RTR" && f.Title < 0)
      f.Title = RTR_Title;
  return t;
}

Table_Window_Def CAN_Rec_Frames_Window() { return Frame_Window(true); }
Table_Window_Def CAN_Send_Frame_Window() { return Frame_Window(false); }

Byte_Map_Window_Texts Byte_Map_Texts(const Message_Catalog& catalog, bool receive) {
  const int base = receive ? 337 : 367;
  Byte_Map_Window_Texts t;
  t.Caption = catalog[base];
  t.Description = catalog[base + 1];
  t.OK = catalog[base + 2];
  t.Cancel = catalog[base + 3];
  t.List_Title = catalog[base + 4];
  t.Bytes_Title = catalog[base + 5];
  for (int k = 1; k <= CAN_Frame_Bytes; ++k)
    // A send frame's byte is read from the data area, not written to it: the
    // send panels say so in their own words.
    t.Panel[k - 1] =
        receive ? catalog[base + 5 + k] : "Byte " + std::to_string(k) + " of frame CAN is the byte";
  t.Of_Area = catalog[base + 14];
  t.Not_In_Use = catalog[base + 15];
  return t;
}

} // namespace weldar
