#pragma once
// The CAN frame tables of the CAN products: the frames received
// ("CAN_Rec_Frames.xml") and sent ("CAN_Send_Frames.xml"), and their byte
// maps ("CAN_Rec_Info.xml", "CAN_Send_Info.xml"), which place each data byte
// of each frame in the gateway's data area. A byte map row belongs to the
// frame of the same position in the frame file.
//
// Besides the grids, what the byte map windows decide lives here: the size
// of the data area, the frames and their positions as the window holds
// them, the state of the eight byte panels, the check of a typed position,
// the check for a position claimed twice, the content saved, and keeping
// the byte map rows with their frames when frame rows are deleted or
// inserted.
#include "app/Projects.h"
#include "tables/Project_Tables.h"
#include "tables/Table_Model.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace weldar {

inline constexpr int CAN_Frame_Rows = 500; // per frame table
inline constexpr int CAN_Frame_Bytes = 8;
// The position text of a byte that is not used.
inline constexpr int Unused_Position = 65535;

inline constexpr const char* CAN_Type_11_Bits = "2.0A (11 bits)";
inline constexpr const char* CAN_Type_29_Bits = "2.0B (29 bits)";

// The receive or send frame table of the product type.
Table_Def CAN_Frame_Table(bool receive, int product_type);

// One frame as a byte map window holds it: its list text (the Cob-ID
// cell), its Dimension and the position of each data byte, -1 when unused.
struct Byte_Map_Frame {
  std::string Label;
  int Dim = 0;
  std::array<int, CAN_Frame_Bytes> Pos{-1, -1, -1, -1, -1, -1, -1, -1};
};

// What a byte map depends on: its direction, the size of the data area
// and the frames of the frame file (labels and dimensions).
struct Byte_Map_Context {
  int Product_Type = 0;
  bool Receive = true;
  int Num_Byte_Max = 1439;
  std::vector<Byte_Map_Frame> Frames;
};

// The size of the data area the map addresses: 1024 on the CAN products
// with an SNMP agent; otherwise PROFINET_NB_OUT (receive) or PROFINET_NB_IN
// (send) of "ParGen.xml", 1439 when missing, not a number or without file.
int CAN_Num_Byte_Max(int product_type, const Project_Files& files, bool receive);
// The frames of a frame table's used rows, all bytes unused.
std::vector<Byte_Map_Frame> Byte_Map_Frames(const Table_Def& frame_table, const Table_Content& frames);
// The context as the window builds it when shown: the data area and the
// frame file (a missing file: no frames). Throws Weldar_Error for a
// malformed frame or parameter file.
Byte_Map_Context CAN_Byte_Map_Context(int product_type, const Project_Files& files, bool receive);

// The byte map table: one row per frame, `B1` to `B8`. Its checks: every
// position a frame uses lies in the data area (messages 353 to 360, or 383
// to 390, with the bound and " or none"), and on the receive map no
// position is claimed twice (messages 362 to 366).
Table_Def CAN_Byte_Map_Table(const Byte_Map_Context& context);

// The window's frames after reading the byte map: for each frame up to the
// smaller count, the positions of its bytes 1 to Dim; the rest unused.
std::vector<Byte_Map_Frame> Load_Byte_Map(const Byte_Map_Context& context, const Table_Content& map);

// One of the eight byte panels for the selected frame (k from 1 to 8).
struct Byte_Panel {
  bool Enabled = false;
  bool Label_Visible = true; // the "Not in use" label
  std::string Text;          // the position, or "none"
};
Byte_Panel Byte_Map_Panel(const Byte_Map_Frame& frame, int k);

// Leaving the edit of byte k (1 to 8) of a frame: empty or "none" (any
// case) marks it unused, a number from 0 to Num_Byte_Max - 1 sets it;
// anything else is refused with the window's message and nothing changes.
Table_Check Set_Byte_Position(const Byte_Map_Context& context, Byte_Map_Frame& frame, int frame_index, int k,
                              std::string_view text);

// The receive window's OK check: the first position that a second frame
// byte claims, naming both frames and bytes.
Table_Check Check_Byte_Map_Duplicates(const std::vector<Byte_Map_Frame>& frames);

// What OK saves: one row per frame, unused bytes as 65535.
Table_Content Byte_Map_Content(const Table_Def& map_table, const std::vector<Byte_Map_Frame>& frames);

// Row commands of a frame window, in the order given, so that the byte map
// rows follow their frames when the frame file is saved (rows from 1).
enum class Row_Edit_Kind { Delete, Insert };
struct Row_Edit {
  Row_Edit_Kind Kind;
  int Row;
};
void Follow_Frame_Row_Edits(const Table_Def& map_table, Table_Content& map, std::span<const Row_Edit> edits);
// The same on the byte map file, rewritten atomically; nothing happens when
// it does not exist or no edit moves a mapped row.
void Follow_Frame_Row_Edits_In_File(const Table_Def& map_table, const std::filesystem::path& path,
                                    std::span<const Row_Edit> edits);

// The CAN tables of the product type (by its main window buttons), for
// Project_Tables.
void Add_CAN_Table_Names(int product_type, std::vector<std::string>& names);
std::optional<Project_Table> Find_CAN_Table(int product_type, const Project_Files& files,
                                            std::string_view name);

} // namespace weldar
