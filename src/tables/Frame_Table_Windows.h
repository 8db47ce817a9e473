#pragma once
// The four J1939 and NMEA 2000 frame windows apart from Qt: their names,
// texts and buttons, and the file of the open project each one edits. One
// grid each; the row buttons are OK, Cancel, Delete Row and Insert Row.
#include "tables/Frame_Tables.h"
#include "tables/Table_Window_Def.h"

#include <filesystem>
#include <vector>

namespace weldar {

// "TFReceiveJ1939", "TFTransmitJ1939", "TFReceiveNMEA", "TFTransmitNMEA".
const char* Frame_Window_Name(Frame_Table_Kind kind);

// The project file of the table: "J1939_Rec_Frames.xml" and its siblings.
const std::filesystem::path& Frame_Table_File(Frame_Table_Kind kind, const Project_Files& files);

// The widths of the grid's columns in pixels, by column (0 for a hidden
// one), wide enough for the English titles.
std::vector<int> Frame_Column_Widths(const Grid_Def& grid);

// The client area: every column side by side, some seventeen rows at a time.
Table_Window_Size Frame_Window_Size(Frame_Table_Kind kind);

// The window: caption and description, the four buttons from the catalog
// messages that follow the caption, and the table of the open project.
Table_Window_Def Frame_Table_Window(Frame_Table_Kind kind);

} // namespace weldar
