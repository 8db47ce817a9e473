#pragma once
// The CAN frame windows apart from Qt: the two frame grids as table
// windows and the texts of the two byte map windows by direction. The frame
// and byte map data and their checks live in CAN_Frame_Tables.
#include "lang/Message_Catalog.h"
#include "tables/CAN_Frame_Tables.h"
#include "tables/Table_Window_Def.h"

#include <string>

namespace weldar {

// "Receive CAN Frames" (TFCAN_Rec_Frames) and "Send CAN Frames"
// (TFCAN_Send_Frame): one grid of 500 frames each, Delete Row and Insert Row.
Table_Window_Def CAN_Rec_Frames_Window();
Table_Window_Def CAN_Send_Frame_Window();
// The frame table as its window shows it: the grid's tab is captioned
// (messages 297 and 316) and the send grid's RTR column is titled from the
// catalog too (message 1860).
Table_Def CAN_Frame_Window_Table(bool receive, int product_type);

// The texts of a byte map window ("Receive CAN Frames Info" or "Send CAN
// Frames Info").
struct Byte_Map_Window_Texts {
  std::string Caption, Description, OK, Cancel;
  std::string List_Title;  // over the frames' list
  std::string Bytes_Title; // over the eight byte panels
  std::string Panel[CAN_Frame_Bytes];
  std::string Of_Area;    // after each edit: "of PROFINET"
  std::string Not_In_Use; // on a panel beyond the frame's Dimension
};
Byte_Map_Window_Texts Byte_Map_Texts(const Message_Catalog& catalog, bool receive);

} // namespace weldar
