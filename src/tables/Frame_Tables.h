#pragma once
// The J1939 and NMEA 2000 frame tables: parameter groups received from the
// CAN network into the input area ("J1939_Rec_Frames.xml",
// "NMEA_Rec_Frames.xml") and transmitted from the output area
// ("J1939_Send_Frames.xml", "NMEA_Send_Frames.xml"). One grid each, rows
// directly under the root.
#include "app/Projects.h"
#include "tables/Project_Tables.h"
#include "tables/Table_Model.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace weldar {

inline constexpr int Frame_Table_Rows = 62;
// The sum of the data bytes of a table's rows may not pass these.
inline constexpr int J1939_Byte_Limit = 1438;
inline constexpr int NMEA_Byte_Limit = 512;
// A transport-protocol message carries at most 1785 bytes (SAE J1939-21),
// a fast-packet message at most 223 (NMEA 2000).
inline constexpr int Transport_Protocol_Bytes = 1785;
inline constexpr int Fast_Packet_Bytes = 223;

enum class Frame_Table_Kind { J1939_Receive, J1939_Transmit, NMEA_Receive, NMEA_Transmit };

bool Is_J1939(Frame_Table_Kind kind);
bool Is_Receive(Frame_Table_Kind kind);
// The limit of the data bytes of the table's rows.
int Frame_Byte_Limit(Frame_Table_Kind kind);

// The table's description and checks for the product type (its version
// comment). Numbers are read as the windows read them (Frame_Number).
Table_Def Frame_Table(Frame_Table_Kind kind, int product_type);

// A number as the frame and CAN windows read it: decimal, or hexadecimal
// after "$" or "0x" (blanks around it allowed); nothing for any other text.
std::optional<long long> Frame_Number(std::string_view cell);
long long Frame_Number_Or(std::string_view cell, long long fallback = -1);

// The cells of a row that decide how many data bytes it takes; FP and
// TP_Start stay empty where the table has no such column.
struct Frame_Count_Cells {
  std::string_view TP, FP, TP_Start, TP_NByte;
};
// The data bytes a used row takes in the input area (receive) or the output
// area (transmit), where the compile lays the rows one after another and
// the GSDML module's lengths must match them. Receive: a multi-frame row
// (TP "Y", or FP "Y" on NMEA 2000; exact) its TP_NByte, 0 when empty; a
// single frame 8, or its TP_NByte when TP_Start and TP_NByte are both
// numbers. Transmit: TP_NByte, 8 when empty. Nothing when the count the row
// needs is another text, or does not fit the frame record's 16-bit count.
std::optional<long long> Frame_Row_Bytes(Frame_Table_Kind kind, const Frame_Count_Cells& cells);
// The same for a row of the table's grid (Frame_Table).
std::optional<long long> Frame_Row_Bytes(Frame_Table_Kind kind, const Grid_Def& grid, Row_Ref cells);

// The frame tables of the product type (by its main window buttons), for
// Project_Tables: command-line names, and one table by name.
void Add_Frame_Table_Names(int product_type, std::vector<std::string>& names);
std::optional<Project_Table> Find_Frame_Table(int product_type, const Project_Files& files,
                                              std::string_view name);

} // namespace weldar
