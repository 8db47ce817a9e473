#include "tables/Frame_Table_Windows.h"

namespace weldar {

namespace {

using K = Frame_Table_Kind;

// The window's first catalog message: its caption; the description and the
// OK, Cancel, Delete Row and Insert Row captions follow it.
int First_Message(Frame_Table_Kind kind) {
  switch (kind) {
  case K::J1939_Receive: return 583;
  case K::J1939_Transmit: return 606;
  case K::NMEA_Receive: return 197;
  case K::NMEA_Transmit: return 221;
  }
  return -1;
}

} // namespace

const char* Frame_Window_Name(Frame_Table_Kind kind) {
  switch (kind) {
  case K::J1939_Receive: return "TFReceiveJ1939";
  case K::J1939_Transmit: return "TFTransmitJ1939";
  case K::NMEA_Receive: return "TFReceiveNMEA";
  case K::NMEA_Transmit: return "TFTransmitNMEA";
  }
  return "";
}

const std::filesystem::path& Frame_Table_File(Frame_Table_Kind kind, const Project_Files& files) {
  switch (kind) {
  case K::J1939_Receive: return files.J1939_Rec_Frames;
  case K::J1939_Transmit: return files.J1939_Send_Frames;
  case K::NMEA_Receive: return files.NMEA_Rec_Frames;
  case K::NMEA_Transmit: break;
  }
  return files.NMEA_Send_Frames;
}

Table_Window_Def Frame_Table_Window(Frame_Table_Kind kind) {
  const int first = First_Message(kind);
  Table_Window_Def w;
  w.Name = Frame_Window_Name(kind);
  w.Caption = first;
  w.Description = first + 1;
  w.Buttons = {first + 2, first + 3, first + 4, first + 5, -1, -1, false, {-1, -1, -1, -1, -1, -1}};
  w.Table = [kind](int type, const Project_Files& files) {
    return Project_Table{Frame_Table(kind, type), Frame_Table_File(kind, files)};
  };
  return w;
}

} // namespace weldar
