/*
 * Defines the CAN receive and send frame tables and their byte map tables. Each frame row holds a
 * Cob-ID, type, dimension and timing. The map row with the same index gives, for bytes 1 to that
 * frame's Dimension, a position in the data area, where Unused_Position means none. A byte map
 * context carries the data area size and the frames from the frame file. The Byte_Map functions
 * move positions between file content and per-frame arrays. Row inserts and deletes in a frame
 * grid are mirrored into the map file, and Find_CAN_Table builds the table for any name the
 * product type offers.
 */
#include "tables/CAN_Frame_Tables.h"

#include "app/Common_Routines.h"
#include "app/Product_Family.h"
#include "app/Product_Profile.h"
#include "tables/Field_Builders.h"
#include "tables/Frame_Tables.h"

#include <algorithm>
#include <map>

namespace weldar {

namespace {

// Message bases of the two byte map windows.
struct Map_Messages {
  // Byte_Error is the first of one message per byte: byte k uses Byte_Error + k - 1.
  int Caption, First_Title, Not_In_Use, Byte_Error, Or_None;
};
Map_Messages Map_Messages_Of(bool receive) {
  return receive ? Map_Messages{337, 343, 352, 353, 361} : Map_Messages{367, 373, 382, 383, 391};
}

std::string Attribute_Of_Byte(int k) { return "B" + std::to_string(k); }

// A position as the file holds it: its low 16 bits, -1 for 65535.
int Position_Of(long long v) {
  // The mask keeps the low 16 bits. For example, -1 becomes 0xFFFF and reads as -1, while 70000
  // becomes 4464.
  const int p = static_cast<int>(static_cast<unsigned long long>(v) & 0xFFFF);
  return p == Unused_Position ? -1 : p;
}

Table_Check Byte_Failure(const Byte_Map_Context& c, int frame_index, int k) {
  const Map_Messages m = Map_Messages_Of(c.Receive);
  Table_Check t;
  // The parameter is the highest allowed position; for example, a Num_Byte_Max of 1024 gives
  // "1023". Rows count from 1, and column k is the Bk column.
  t.Result = Check_Result::Fail(m.Byte_Error + k - 1, std::to_string(c.Num_Byte_Max - 1));
  t.More = {{m.Or_None, ""}};
  t.Grid = 0;
  t.Row = frame_index + 1;
  t.Column = k;
  return t;
}

} // namespace

Table_Def CAN_Frame_Table(bool receive, int type) {
  using namespace fields;
  Table_Def s;
  s.Name = receive ? "can-receive" : "can-send";
  s.File_Name = receive ? "CAN_Rec_Frames.xml" : "CAN_Send_Frames.xml";
  s.Root = receive ? "PROFINET_to_Receive_CAN" : "PROFINET_to_Send_CAN";
  s.Version = std::string(Profile_Of(type).Table_Version);
  s.Caption = receive ? 296 : 315;

  Grid_Def g;
  g.Name = "frames";
  g.Section = receive ? "Receive_Frames" : "Send_Frames";
  g.Rows = CAN_Frame_Rows;
  g.Key_Column = 1;
  g.Error_Prefix = receive ? 308 : 328;
  g.Delete_Question = receive ? 314 : 334;
  // Numbers are text cells: the Cob-ID may be typed in hexadecimal.
  Field_Def type_list = List("Type", 2, receive ? 304 : 323, {CAN_Type_11_Bits, CAN_Type_29_Bits});
  // The two grids have different columns, so the row check finds each column with Column_Of
  // instead of a fixed index.
  if (receive)
    g.Fields = {Row_Number(302),           Text("Cob_Id", 1, 303),  type_list,
                Text("Dimension", 3, 305), Text("TimeOut", 4, 306), Optional(Text("Mnemonic", 5, 307))};
  else
    g.Fields = {Row_Number(321),
                Text("Cob_Id", 1, 322),
                type_list,
                Text("Dimension", 3, 324),
                Check_Box("RTR", 4, -1),
                List("Send_Type", 5, 325, {"On Data Change", "On Timer"}),
                Text("Timer_Send", 6, 326),
                Optional(Text("Mnemonic", 7, 327))};
  s.Grids = {g};

  // The grid is copied into the lambda so the check still works after this function returns.
  s.Check_Row = [receive, grid = g](int gi, int row, const Table_Row& cells) {
    auto fail = [&](const char* attribute, int message) {
      return Row_Failure(grid, gi, row, grid.Column_Of(attribute), message);
    };
    const std::string& type = cells[grid.Column_Of("Type")];
    // The list offers two types; any other text could not be compiled as
    // the identifier the range check allowed.
    const bool std_id = Cell_Is(type, CAN_Type_11_Bits);
    if (!std_id && !Cell_Is(type, CAN_Type_29_Bits))
      return fail("Type", receive ? 309 : 329);
    const long long id = Frame_Number_Or(cells[grid.Column_Of("Cob_Id")]);
    // An 11-bit identifier must lie in 0..2047 (0x7FF); a 29-bit one in 0..0x1FFFFFFF.
    if (std_id && (id < 0 || id > 0x7FF))
      return fail("Cob_Id", receive ? 310 : 330);
    if (!std_id && (id < 0 || id > 0x1FFFFFFF))
      return fail("Cob_Id", receive ? 311 : 331);
    const long long dim = Frame_Number_Or(cells[grid.Column_Of("Dimension")]);
    // A received frame needs 1 to CAN_Frame_Bytes bytes; a sent frame may have 0.
    if (dim < (receive ? 1 : 0) || dim > CAN_Frame_Bytes)
      return fail("Dimension", receive ? 312 : 332);
    const char* time = receive ? "TimeOut" : "Timer_Send";
    // The timeout or send timer must lie in 0..10,000,000.
    if (long long t = Frame_Number_Or(cells[grid.Column_Of(time)]); t < 0 || t > 10000000)
      return fail(time, receive ? 313 : 333);
    return Table_Check::Pass();
  };
  return s;
}

int CAN_Num_Byte_Max(int type, const Project_Files& files, bool receive) {
  // SNMP-agent types have a fixed area of 1024. Other types read PROFINET_NB_OUT for receive and
  // PROFINET_NB_IN for send from the settings file.
  if (Has_Feature(type, Feature::SNMP_Agent))
    return 1024;
  return static_cast<int>(
      Par_Gen_Number(files.ParGen, receive ? "PROFINET_NB_OUT" : "PROFINET_NB_IN", 1439, 1439));
}

std::vector<Byte_Map_Frame> Byte_Map_Frames(const Table_Def& frame_table, const Table_Content& frames) {
  const Grid_Def& g = frame_table.Grids[0];
  const int id = g.Column_Of("Cob_Id"), dim = g.Column_Of("Dimension");
  std::vector<Byte_Map_Frame> out;
  // Only used rows become frames, each labelled with its Cob-ID text.
  const int used = Used_Rows(g, frames.Grids[0]);
  for (int r = 0; r < used; ++r) {
    Byte_Map_Frame f;
    f.Label = frames.Grids[0].Rows[r][id];
    // A Dimension that is not a number becomes 0, and a value of 100 is clamped to 64.
    f.Dim = static_cast<int>(std::clamp<long long>(Frame_Number_Or(frames.Grids[0].Rows[r][dim], 0), 0, 64));
    out.push_back(std::move(f));
  }
  return out;
}

Byte_Map_Context CAN_Byte_Map_Context(int type, const Project_Files& files, bool receive) {
  Byte_Map_Context c;
  c.Product_Type = type;
  c.Receive = receive;
  c.Num_Byte_Max = CAN_Num_Byte_Max(type, files, receive);
  const Table_Def frames = CAN_Frame_Table(receive, type);
  c.Frames = Byte_Map_Frames(frames,
                             Load_Table_File(frames, receive ? files.CAN_Rec_Frames : files.CAN_Send_Frames));
  return c;
}

std::vector<Byte_Map_Frame> Load_Byte_Map(const Byte_Map_Context& context, const Table_Content& map) {
  std::vector<Byte_Map_Frame> frames = context.Frames;
  const Grid_Content& rows = map.Grids.at(0);
  // The used rows: up to the first row without B1.
  size_t used = 0;
  while (used < rows.Rows.size() && !Trim_Blanks(rows.Rows[used][1]).empty())
    ++used;
  // Frames past the used map rows keep the positions copied from the context.
  for (size_t i = 0; i < frames.size() && i < used; ++i)
    for (int k = 1; k <= CAN_Frame_Bytes; ++k) {
      int& pos = frames[i].Pos[k - 1];
      // Bytes beyond Dim, and cells that are not numbers, read as -1.
      pos = -1;
      if (frames[i].Dim >= k)
        if (auto v = Cell_Number(rows.Rows[i][k]))
          pos = Position_Of(*v);
    }
  return frames;
}

Byte_Panel Byte_Map_Panel(const Byte_Map_Frame& frame, int k) {
  Byte_Panel p;
  p.Enabled = k <= frame.Dim;
  p.Label_Visible = !p.Enabled;
  const int pos = frame.Pos[k - 1];
  // Disabled bytes and unmapped bytes both show "none".
  p.Text = p.Enabled && pos >= 0 ? std::to_string(pos) : "none";
  return p;
}

Table_Check Set_Byte_Position(const Byte_Map_Context& context, Byte_Map_Frame& frame, int frame_index, int k,
                              std::string_view text) {
  text = Trim_Blanks(text);
  if (text.empty() || Cell_Is(text, "NONE")) {
    frame.Pos[k - 1] = -1;
    return Table_Check::Pass();
  }
  const auto v = Cell_Number(text);
  // For example, with Num_Byte_Max 1024, positions 0 to 1023 pass and 1024 fails.
  if (!v || *v < 0 || *v >= context.Num_Byte_Max)
    return Byte_Failure(context, frame_index, k);
  frame.Pos[k - 1] = static_cast<int>(*v);
  return Table_Check::Pass();
}

Table_Check Check_Byte_Map_Duplicates(const std::vector<Byte_Map_Frame>& frames) {
  // The first frame to claim a position owns it; a later claim fails on the later frame's row and
  // names both frames and bytes.
  std::map<int, std::pair<size_t, int>> claims; // position: first frame and byte
  for (size_t i = 0; i < frames.size(); ++i)
    for (int k = 1; k <= CAN_Frame_Bytes && k <= frames[i].Dim; ++k) {
      const int pos = frames[i].Pos[k - 1];
      if (pos < 0)
        continue;
      auto [it, first] = claims.try_emplace(pos, i, k);
      if (first)
        continue;
      const auto [j, b] = it->second;
      Table_Check c;
      c.Result = Check_Result::Fail(362, std::to_string(pos));
      c.More = {
          {363, frames[i].Label}, {364, std::to_string(k)}, {365, frames[j].Label}, {366, std::to_string(b)}};
      c.Grid = 0;
      c.Row = static_cast<int>(i) + 1;
      c.Column = k;
      return c;
    }
  return Table_Check::Pass();
}

Table_Content Byte_Map_Content(const Table_Def& map_table, const std::vector<Byte_Map_Frame>& frames) {
  // Rows past the last frame keep their reset values.
  Table_Content t = Reset_Table(map_table);
  Grid_Content& g = t.Grids[0];
  for (size_t i = 0; i < frames.size() && i < g.Rows.size(); ++i)
    for (int k = 1; k <= CAN_Frame_Bytes; ++k) {
      const int pos = frames[i].Pos[k - 1];
      // Unmapped bytes and bytes beyond Dim are written as Unused_Position.
      g.Rows[i][k] = std::to_string(k <= frames[i].Dim && pos >= 0 ? pos : Unused_Position);
    }
  return t;
}

Table_Def CAN_Byte_Map_Table(const Byte_Map_Context& context) {
  using namespace fields;
  const Map_Messages m = Map_Messages_Of(context.Receive);
  Table_Def s;
  s.Name = context.Receive ? "can-receive-info" : "can-send-info";
  s.File_Name = context.Receive ? "CAN_Rec_Info.xml" : "CAN_Send_Info.xml";
  s.Root = context.Receive ? "Receive_Frames_Info" : "Send_Frames_Info";
  s.Version = std::string(Profile_Of(context.Product_Type).Table_Version);
  s.Caption = m.Caption;

  Grid_Def g;
  g.Name = "bytes";
  g.Rows = CAN_Frame_Rows;
  g.Key_Column = 1; // every saved row has B1; the rows end with the frames
  g.Fields = {Row_Number(-1)};
  for (int k = 1; k <= CAN_Frame_Bytes; ++k) {
    // Each byte column is an integer in 0..Unused_Position, and an absent or newly inserted cell
    // defaults to Unused_Position.
    Field_Def f =
        Optional(Text(Attribute_Of_Byte(k), k, m.First_Title + k - 1), std::to_string(Unused_Position));
    f.Type = Value_Type::Integer;
    f.Min = 0;
    f.Max = Unused_Position;
    f.Inserted = std::to_string(Unused_Position);
    g.Fields.push_back(std::move(f));
  }
  s.Grids = {g};

  // Every used position of a frame's bytes 1 to Dim lies in the data area:
  // a map saved before the area was made smaller is refused, not compiled.
  s.Check_Row = [context](int, int row, const Table_Row& cells) {
    // Rows count from 1, so row n checks frame n-1.
    if (row > static_cast<int>(context.Frames.size()))
      return Table_Check::Pass(); // a row without its frame is not compiled
    const int dim = context.Frames[row - 1].Dim;
    for (int k = 1; k <= CAN_Frame_Bytes && k <= dim; ++k) {
      const auto v = Cell_Number(cells[k]);
      // Both Unused_Position and -1 count as unused.
      if (v && (*v == Unused_Position || *v == -1))
        continue;
      if (!v || *v < 0 || *v >= context.Num_Byte_Max)
        return Byte_Failure(context, row - 1, k);
    }
    return Table_Check::Pass();
  };
  // Only the receive map is checked for positions used twice.
  if (context.Receive)
    s.Check_Across = [context](const Table_Content& data) {
      return Check_Byte_Map_Duplicates(Load_Byte_Map(context, data));
    };
  return s;
}

void Follow_Frame_Row_Edits(const Table_Def& map_table, Table_Content& map, std::span<const Row_Edit> edits) {
  const Grid_Def& grid = map_table.Grids[0];
  std::vector<Table_Row>& rows = map.Grids.at(0).Rows;
  std::vector<int>& lines = map.Grids[0].Source_Lines;
  // After a delete, this empty row refills the bottom of the grid.
  const Table_Row empty = Reset_Grid(grid).Rows.at(0);
  for (const Row_Edit& e : edits) {
    // The used count is recomputed for each edit, because every edit shifts the rows.
    const int used = Used_Rows(grid, map.Grids[0]);
    const int at = e.Row - 1;
    if (at < 0 || at >= used)
      continue; // the frame had no byte map row
    if (e.Kind == Row_Edit_Kind::Delete) {
      // Rows and Source_Lines shift together, and the grid keeps its length.
      rows.erase(rows.begin() + at);
      rows.push_back(empty);
      lines.erase(lines.begin() + at);
      lines.push_back(0);
    } else {
      // A new frame has no bytes mapped; the last row falls off as the
      // frame grid's last row does.
      rows.insert(rows.begin() + at, Inserted_Row(grid));
      rows.pop_back();
      lines.insert(lines.begin() + at, 0);
      lines.pop_back();
    }
  }
}

void Follow_Frame_Row_Edits_In_File(const Table_Def& map_table, const std::filesystem::path& path,
                                    std::span<const Row_Edit> edits) {
  // With no edits or no map file, there is nothing to follow.
  if (edits.empty() || !Table_File_Exists(path))
    return;
  Table_Content map = Load_Table_File(map_table, path);
  const Table_Content before = map;
  Follow_Frame_Row_Edits(map_table, map, edits);
  // The file is rewritten only when the rows actually changed.
  if (map.Grids[0].Rows != before.Grids[0].Rows)
    Save_Table_File(map_table, map, path);
}

namespace {

enum class CAN_Table { Receive, Receive_Info, Send, Send_Info };

struct CAN_Table_Entry {
  const char* Name;
  Button Btn;
  CAN_Table Table;
};

constexpr CAN_Table_Entry CAN_Table_Entries[] = {
    {"can-receive", Button::Btn_CAN_Rec_Frame, CAN_Table::Receive},
    {"can-receive-info", Button::Btn_CAN_Rec_Info, CAN_Table::Receive_Info},
    {"can-send", Button::Btn_CAN_Send_Frame, CAN_Table::Send},
    {"can-send-info", Button::Btn_CAN_Send_Info, CAN_Table::Send_Info}};

} // namespace

// Only tables whose button the product type has are listed.
void Add_CAN_Table_Names(int type, std::vector<std::string>& names) {
  for (const CAN_Table_Entry& e : CAN_Table_Entries)
    if (Has_Button(type, e.Btn))
      names.push_back(e.Name);
}

std::optional<Project_Table> Find_CAN_Table(int type, const Project_Files& files, std::string_view name) {
  for (const CAN_Table_Entry& e : CAN_Table_Entries) {
    // The name must match and the type must have the button; otherwise the search ends in nullopt.
    if (name != e.Name || !Has_Button(type, e.Btn))
      continue;
    switch (e.Table) {
    case CAN_Table::Receive: return Project_Table{CAN_Frame_Table(true, type), files.CAN_Rec_Frames};
    case CAN_Table::Send: return Project_Table{CAN_Frame_Table(false, type), files.CAN_Send_Frames};
    case CAN_Table::Receive_Info:
      // A byte map table loads the frame file to build its context.
      return Project_Table{CAN_Byte_Map_Table(CAN_Byte_Map_Context(type, files, true)), files.CAN_Rec_Info};
    case CAN_Table::Send_Info:
      return Project_Table{CAN_Byte_Map_Table(CAN_Byte_Map_Context(type, files, false)), files.CAN_Send_Info};
    }
  }
  return std::nullopt;
}

} // namespace weldar
