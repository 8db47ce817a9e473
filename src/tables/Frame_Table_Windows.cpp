/*
 * Builds the window definitions for the four J1939 and NMEA frame tables. Switches on the kind
 * pick each window's first catalog message, its name and its project file. The window width is the
 * sum of the column widths of one built table plus a fixed chrome allowance, and the height is
 * fixed. Frame_Table_Window puts these together, capturing the kind so that size and table are
 * worked out on each call.
 */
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
  // A value outside the enum gives -1.
  return -1;
}

// A grid's frame, the tab page's border and the vertical scroll bar around
// the columns, and the window's margins.
constexpr int Grid_Chrome = 50;
constexpr int Window_Height = 500;

int Column_Width(const std::string& attribute) {
  static const std::pair<const char*, int> Widths[] = {{"DP", 80},        {"PGN", 80},
                                                       {"SA", 110},       {"TP", 130},
                                                       {"FP", 100},       {"TP_Start", 80},
                                                       {"TP_NByte", 80},  {"Delete", 95},
                                                       {"OnRequest", 95}, {"OnReq_Time", 80},
                                                       {"Priority", 70},  {"On_Request", 80},
                                                       {"On_Timer", 85},  {"On_Data_Change", 100},
                                                       {"SendTimer", 90}, {"Mnemonic", 200}};
  // The row-number field has an empty attribute.
  if (attribute.empty())
    return 40; // the row number
  for (const auto& [name, width] : Widths)
    if (attribute == name)
      return width;
  // An attribute missing from the list gets 90.
  return 90;
}

} // namespace

std::vector<int> Frame_Column_Widths(const Grid_Def& grid) {
  // The widths are indexed by column and sized to the field count. A hidden field, or one with a
  // column outside that range, leaves 0; two fields on one column keep the later width.
  std::vector<int> widths(grid.Fields.size(), 0);
  for (const Field_Def& f : grid.Fields)
    if (!f.Hidden && f.Column >= 0 && f.Column < static_cast<int>(widths.size()))
      widths[f.Column] = Column_Width(f.Attribute);
  return widths;
}

Table_Window_Size Frame_Window_Size(Frame_Table_Kind kind) {
  int width = Grid_Chrome;
  // The columns do not depend on the product type.
  for (int w : Frame_Column_Widths(Frame_Table(kind, 6).Grids[0]))
    width += w;
  return {width, Window_Height};
}

const char* Frame_Window_Name(Frame_Table_Kind kind) {
  switch (kind) {
  case K::J1939_Receive: return "TFReceiveJ1939";
  case K::J1939_Transmit: return "TFTransmitJ1939";
  case K::NMEA_Receive: return "TFReceiveNMEA";
  case K::NMEA_Transmit: return "TFTransmitNMEA";
  }
  // A value outside the enum gives an empty name.
  return "";
}

const std::filesystem::path& Frame_Table_File(Frame_Table_Kind kind, const Project_Files& files) {
  switch (kind) {
  case K::J1939_Receive: return files.J1939_Rec_Frames;
  case K::J1939_Transmit: return files.J1939_Send_Frames;
  case K::NMEA_Receive: return files.NMEA_Rec_Frames;
  // NMEA_Transmit falls through to the last return. That return also covers any value outside the
  // enum, so a reference is always returned.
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
  // The size is worked out again on each call; the product type and the files are ignored.
  w.Size = [kind](int, const Project_Files&) { return Frame_Window_Size(kind); };
  w.Table = [kind](int type, const Project_Files& files) {
    // The path is copied into the Project_Table from the reference that Frame_Table_File returns.
    return Project_Table{Frame_Table(kind, type), Frame_Table_File(kind, files)};
  };
  return w;
}

} // namespace weldar
