/*
 * Builds the table descriptions of the four CAN frame windows (J1939 and NMEA 2000, each with
 * receive and transmit) and checks their rows. Messages_Of picks each window's catalog message
 * numbers and Fields_Of its columns. Frame_Table joins both into a Table_Def. Its Check_Across
 * runs Check_Frames over the used rows, and for J1939 transmit an Upgrade_Row turns the old T_Type
 * cell into check boxes. Frame_Row_Bytes counts the data bytes one row takes from its TP, FP,
 * TP_Start and TP_NByte cells. Frame_Table_Entries ties each table name to a main-window button
 * and a project file path, and the name lookups offer only tables whose button the product type
 * has.
 */
#include "tables/Frame_Tables.h"

#include "app/Common_Routines.h"
#include "app/Product_Profile.h"
#include "tables/Field_Builders.h"

#include <cctype>

namespace weldar {

namespace {

using K = Frame_Table_Kind;

// The catalog messages of one window: titles, prefix and checks.
struct Frame_Messages {
  int Caption, Prefix, Delete_Question;
  // The -1 defaults mark messages a kind never shows. Members without a default come out as 0 from
  // the value-initialization in Messages_Of when a kind leaves them unset, as the transmit kinds
  // do with Start and Sum_Start.
  int Data_Page = -1, PGN, Source, Start, Sum_Start, FP_Start = -1, FP_Sum = -1, Both_Filled = -1,
      Start_Range = -1, Count_Range = -1, Single_Sum = -1, Too_Many, Time = -1; // receive
  int Priority = -1, Num_Byte = -1, Send_Timer = -1;                            // transmit
};

// Each kind sets only the members its checks read. NMEA receive sets FP_Start and FP_Sum but
// leaves Data_Page at -1, since that window has no DP column.
Frame_Messages Messages_Of(Frame_Table_Kind kind) {
  Frame_Messages m{};
  switch (kind) {
  case K::J1939_Receive:
    m.Caption = 583, m.Prefix = 598, m.Delete_Question = 605, m.Data_Page = 599, m.PGN = 600, m.Source = 601,
    m.Start = 602, m.Sum_Start = 603, m.Both_Filled = 633, m.Start_Range = 634, m.Count_Range = 635,
    m.Single_Sum = 636, m.Too_Many = 604, m.Time = 2002;
    break;
  case K::NMEA_Receive:
    m.Caption = 197, m.Prefix = 212, m.Delete_Question = 220, m.PGN = 213, m.Source = 214, m.Start = 215,
    m.Sum_Start = 216, m.FP_Start = 217, m.FP_Sum = 218, m.Both_Filled = 637, m.Start_Range = 638,
    m.Count_Range = 639, m.Single_Sum = 640, m.Too_Many = 219;
    break;
  case K::J1939_Transmit:
    m.Caption = 606, m.Prefix = 622, m.Delete_Question = 631, m.Priority = 623, m.Data_Page = 624,
    m.PGN = 625, m.Source = 626, m.Num_Byte = 627, m.Too_Many = 628, m.Send_Timer = 630;
    break;
  case K::NMEA_Transmit:
    m.Caption = 221, m.Prefix = 237, m.Delete_Question = 246, m.Priority = 238, m.PGN = 239, m.Source = 240,
    m.Num_Byte = 241, m.Too_Many = 243, m.Send_Timer = 245;
    break;
  }
  return m;
}

// Each entry gives an attribute name, a column position and a catalog title, with column 0 the row
// number. J1939 transmit adds T_Type at column 11 with title -1, hidden and read-only, so it never
// shows but still reaches Upgrade_Row.
std::vector<Field_Def> Fields_Of(Frame_Table_Kind kind) {
  using namespace fields;
  auto text = [](const char* a, int c, int title) { return Optional(Text(a, c, title)); };
  // Numbers are text cells: the windows also take hexadecimal after "$" or "0x".
  auto number = [&](const char* a, int c, int title) { return text(a, c, title); };
  // The data page is picked from the numbers 0 to 1 only.
  auto data_page = [](int c, int title) { return Optional(Number_List("DP", c, title, 0, 1)); };
  switch (kind) {
  case K::J1939_Receive:
    // J1939 receive is the only kind whose key is column 2 (PGN) rather than column 1, because its
    // DP column comes first.
    return {Row_Number(589),
            data_page(1, 590),
            text("PGN", 2, 591),
            number("SA", 3, 592),
            Check_Box("TP", 4, 593),
            text("TP_Start", 5, 594),
            text("TP_NByte", 6, 595),
            Check_Box("Delete", 7, 596),
            Check_Box("OnRequest", 8, 2000),
            Optional(text("OnReq_Time", 9, 2001), "1000"),
            text("Mnemonic", 10, 597)};
  case K::J1939_Transmit: {
    // Older files name the transmission in T_Type; Upgrade_Row turns it
    // into the three check boxes.
    Field_Def t_type = text("T_Type", 11, -1);
    t_type.Hidden = true;
    t_type.Read_Only = true;
    return {Row_Number(612),
            number("Priority", 1, 613),
            data_page(2, 614),
            text("PGN", 3, 615),
            number("SA", 4, 616),
            Optional(Text("TP_NByte", 5, 618), "8"),
            Check_Box("On_Request", 6, 619),
            Check_Box("On_Data_Change", 7, 617),
            Check_Box("On_Timer", 8, 632),
            number("SendTimer", 9, 620),
            text("Mnemonic", 10, 621),
            t_type};
  }
  case K::NMEA_Receive:
    return {Row_Number(203),          text("PGN", 1, 204),         number("SA", 2, 205),
            Check_Box("TP", 3, 206),  Check_Box("FP", 4, 207),     text("TP_Start", 5, 208),
            text("TP_NByte", 6, 209), Check_Box("Delete", 7, 210), text("Mnemonic", 8, 211)};
  case K::NMEA_Transmit:
    return {Row_Number(227),
            number("Priority", 1, 228),
            text("PGN", 2, 229),
            number("SA", 3, 230),
            Check_Box("FP", 4, 232),
            number("TP_NByte", 5, 233),
            Check_Box("On_Request", 6, 231),
            Check_Box("On_Data_Change", 7, 234),
            Check_Box("On_Timer", 8, 641),
            number("SendTimer", 9, 235),
            text("Mnemonic", 10, 236)};
  }
  return {};
}

// The window's checks of the used rows in order, with the running sum of
// the rows' data bytes; the first failure ends them.
Table_Check Check_Frames(Frame_Table_Kind kind, const Grid_Def& grid, const Grid_Content& data) {
  // The messages, family and byte limit are fixed per kind, so they are read once before the row
  // loop.
  const Frame_Messages m = Messages_Of(kind);
  const bool j1939 = Is_J1939(kind);
  const long long limit = Frame_Byte_Limit(kind);
  auto col = [&](const char* a) { return grid.Column_Of(a); };
  // Only rows up to Used_Rows are checked. Row numbers in failures are 1-based (row = r + 1),
  // matching the grid's display.
  const int used = Used_Rows(grid, data);
  long long sum = 0;
  for (int r = 0; r < used; ++r) {
    const Table_Row& cells = data.Rows[r];
    const int row = r + 1;
    auto fail = [&](const char* attribute, int message, std::string extra = {}) {
      return Row_Failure(grid, 0, row, col(attribute), message, std::move(extra));
    };
    // A blank or non-numeric cell reads as -1, so every range check below that requires v >= 0
    // also rejects text and empty cells.
    auto num = [&](const char* attribute) { return Frame_Number_Or(cells[col(attribute)]); };
    auto blank = [&](const char* attribute) { return Trim_Blanks(cells[col(attribute)]).empty(); };
    auto too_many = [&](const char* attribute) {
      Table_Check c = fail(attribute, m.Too_Many, std::to_string(limit));
      c.Prefix_Message = -1; // the box shows the message and the limit only
      return c;
    };

    if (Is_Receive(kind)) {
      if (j1939 && blank("DP"))
        return fail("DP", m.Data_Page);
      // J1939 receive allows PGNs only up to 0xFFFF, while NMEA receive and both transmit kinds
      // allow up to 0x1FFFF.
      if (long long v = num("PGN"); v < 0 || v > (j1939 ? 0xFFFF : 0x1FFFF))
        return fail("PGN", m.PGN);
      if (long long v = num("SA"); v < 0 || v > 255)
        return fail("SA", m.Source);
      // Only an exact "Y" marks a multi-frame row here, as in Frame_Row_Bytes, so the sum and the
      // area layout agree on which rows are multi-frame.
      const bool tp = cells[col("TP")] == "Y";
      const bool fp = !j1939 && cells[col("FP")] == "Y";
      long long count = 8;
      if (tp || fp) {
        // TP wins over FP when both are set. An NMEA row with both ticked is held to 1785 bytes,
        // not 223.
        const long long most = tp ? Transport_Protocol_Bytes : Fast_Packet_Bytes;
        const long long start = num("TP_Start"), n = num("TP_NByte");
        if (start < 0 || start > most)
          return fail("TP_Start", tp ? m.Start : m.FP_Start);
        // The start and count must fit the protocol's maximum together. TP_Start 1780 with
        // TP_NByte 10 gives 1790 > 1785 and fails on TP_NByte.
        if (n < 0 || start + n > most)
          return fail("TP_NByte", tp ? m.Sum_Start : m.FP_Sum);
        count = n;
      } else {
        const bool no_start = blank("TP_Start"), no_count = blank("TP_NByte");
        // A single frame needs both or neither of start and count. With neither, the row counts as
        // the full 8 bytes.
        if (no_start != no_count)
          return fail(no_start ? "TP_Start" : "TP_NByte", m.Both_Filled);
        if (!no_start) {
          // Both must be numbers of at least 0: a text or a negative count
          // would otherwise pass the sum rule and reach the device.
          const long long start = num("TP_Start"), n = num("TP_NByte");
          if (start < 0)
            return fail("TP_Start", m.Start_Range);
          if (n < 0)
            return fail("TP_NByte", m.Count_Range);
          if (start + n > 8)
            return fail("TP_NByte", m.Single_Sum);
          count = n + 8;
        }
      }
      // This is the running byte sum of all rows checked so far. On NMEA receive, three
      // fast-packet rows of 200 bytes reach 600, past the 512 limit, so the third row fails.
      sum += count;
      if (sum > limit)
        return too_many("TP_NByte");
      // The device polls an on-request group at least every 2 ms.
      if (j1939 && Cell_Is(cells[col("OnRequest")], "Y"))
        if (long long t = num("OnReq_Time"); t < 2 || t > 10000000)
          return fail("OnReq_Time", m.Time);
    } else {
      // Transmit rows check priority 0 to 7 first, then DP, PGN and SA as receive rows do.
      if (long long v = num("Priority"); v < 0 || v > 7)
        return fail("Priority", m.Priority);
      if (j1939 && blank("DP"))
        return fail("DP", m.Data_Page);
      if (long long v = num("PGN"); v < 0 || v > 0x1FFFF)
        return fail("PGN", m.PGN);
      if (long long v = num("SA"); v < 0 || v > 255)
        return fail("SA", m.Source);
      const long long n = num("TP_NByte");
      // J1939 transmit needs at least one byte, while NMEA allows 0. The limit goes into the
      // message as extra text.
      if (n < (j1939 ? 1 : 0) || n > limit)
        return fail("TP_NByte", m.Num_Byte, std::to_string(limit));
      sum += n;
      if (sum > limit)
        return too_many("TP_NByte");
      // Any letter case: the compile sends on timer for it too.
      if (Cell_Is(cells[col("On_Timer")], "Y"))
        if (long long t = num("SendTimer"); t < 1 || t > 65535)
          return fail("SendTimer", m.Send_Timer);
    }
  }
  return Table_Check::Pass();
}

} // namespace

bool Is_J1939(Frame_Table_Kind kind) { return kind == K::J1939_Receive || kind == K::J1939_Transmit; }
bool Is_Receive(Frame_Table_Kind kind) { return kind == K::J1939_Receive || kind == K::NMEA_Receive; }
// J1939 tables allow 1438 bytes and NMEA tables 512.
int Frame_Byte_Limit(Frame_Table_Kind kind) { return Is_J1939(kind) ? J1939_Byte_Limit : NMEA_Byte_Limit; }

std::optional<long long> Frame_Number(std::string_view cell) { return Parse_Cell_Number(cell); }

// Text or blank gives the fallback, -1 unless stated, which the range checks treat as out of
// range.
long long Frame_Number_Or(std::string_view cell, long long fallback) {
  return Frame_Number(cell).value_or(fallback);
}

// Transmit rows count TP_NByte, or 8 when it is blank. Receive multi-frame rows count TP_NByte, or
// 0 when blank. Single receive frames count 8 unless start and count are both numbers. NMEA
// receive with FP "Y" and TP_NByte 100 gives 100, and a transmit TP_NByte of 70000 gives nothing
// because it passes 0xFFFF.
std::optional<long long> Frame_Row_Bytes(Frame_Table_Kind kind, const Frame_Count_Cells& cells) {
  // A count of one row, as the frame record's 16-bit byte count holds it.
  auto count = [](std::string_view cell) -> std::optional<long long> {
    const std::optional<long long> n = Frame_Number(cell);
    if (n && *n >= 0 && *n <= 0xFFFF)
      return n;
    return std::nullopt;
  };
  const bool blank = Trim_Blanks(cells.TP_NByte).empty();
  if (!Is_Receive(kind))
    return blank ? 8 : count(cells.TP_NByte);
  // The FP cell counts only for NMEA. On J1939 it is ignored even if it held "Y".
  if (cells.TP == "Y" || (!Is_J1939(kind) && cells.FP == "Y"))
    return blank ? 0 : count(cells.TP_NByte);
  // A single frame: all eight bytes unless start and count are both given.
  if (Frame_Number(cells.TP_Start) && Frame_Number(cells.TP_NByte))
    return count(cells.TP_NByte);
  return 8;
}

// Columns the grid lacks, such as FP on J1939, read as empty views, which the counting treats as
// blank.
std::optional<long long> Frame_Row_Bytes(Frame_Table_Kind kind, const Grid_Def& grid, Row_Ref cells) {
  auto cell = [&](std::string_view attribute) -> std::string_view {
    const Field_Def* f = grid.Field(attribute);
    return f ? cells[static_cast<size_t>(f->Column)] : std::string_view();
  };
  return Frame_Row_Bytes(kind, Frame_Count_Cells{cell("TP"), cell("FP"), cell("TP_Start"), cell("TP_NByte")});
}

// The product type decides only the version string. Names, root, messages, fields and checks all
// follow the kind.
Table_Def Frame_Table(Frame_Table_Kind kind, int type) {
  const Frame_Messages m = Messages_Of(kind);
  Table_Def s;
  switch (kind) {
  case K::J1939_Receive: s.Name = "j1939-receive", s.File_Name = "J1939_Rec_Frames.xml"; break;
  case K::J1939_Transmit: s.Name = "j1939-transmit", s.File_Name = "J1939_Send_Frames.xml"; break;
  case K::NMEA_Receive: s.Name = "nmea-receive", s.File_Name = "NMEA_Rec_Frames.xml"; break;
  case K::NMEA_Transmit: s.Name = "nmea-transmit", s.File_Name = "NMEA_Send_Frames.xml"; break;
  }
  // Both files of a family share the root element.
  s.Root = Is_J1939(kind) ? "Receive_J1939" : "Receive_NMEA_2000";
  s.Version = std::string(Profile_Of(type).Table_Version);
  s.Caption = m.Caption;

  Grid_Def g;
  g.Name = "frames";
  // The grid always has Frame_Table_Rows rows, whether or not they are used.
  g.Rows = Frame_Table_Rows;
  // The receive J1939 rows end at the first empty PGN (column 2), the
  // others at their column 1. The checks visit exactly the rows that are
  // saved, so no saved row escapes them.
  g.Key_Column = kind == K::J1939_Receive ? 2 : 1;
  g.Error_Prefix = m.Prefix;
  g.Delete_Question = m.Delete_Question;
  g.Fields = Fields_Of(kind);
  s.Grids = {g};

  // The lambda captures its own copy of the grid, so the check keeps working after the Table_Def
  // is copied. It looks only at grid 0, the table's single grid.
  s.Check_Across = [kind, grid = g](const Table_Content& data) {
    return Check_Frames(kind, grid, data.Grids[0]);
  };
  if (kind == K::J1939_Transmit) {
    // An older row names its transmission in T_Type: "ON DATA CHANGE" (any
    // case) sends on data change, any other text on timer, as the devices
    // configured from such files have always sent.
    s.Upgrade_Row = [grid = g](int, Table_Row& cells) {
      // A blank T_Type leaves the row alone, so rows already in the new form keep their boxes. "on
      // data change" sets On_Request N, On_Data_Change Y and On_Timer N, while any other text such
      // as "CYCLIC" sets On_Timer Y.
      std::string& t_type = cells[grid.Column_Of("T_Type")];
      if (Trim_Blanks(t_type).empty())
        return;
      const bool change = Cell_Is(t_type, "ON DATA CHANGE");
      cells[grid.Column_Of("On_Request")] = "N";
      cells[grid.Column_Of("On_Data_Change")] = change ? "Y" : "N";
      cells[grid.Column_Of("On_Timer")] = change ? "N" : "Y";
      // Clearing T_Type makes a repeated upgrade of the same row return early at the blank check.
      t_type.clear();
    };
  }
  return s;
}

namespace {

// Each entry links a table's command-line name to its main-window button, its grid kind and the
// Project_Files member that holds its file path.
struct Frame_Table_Entry {
  const char* Name;
  Button Btn;
  Frame_Table_Kind Kind;
  std::filesystem::path Project_Files::*Path;
};

constexpr Frame_Table_Entry Frame_Table_Entries[] = {
    {"j1939-receive", Button::Btn_J1939_Rec_Frame, K::J1939_Receive, &Project_Files::J1939_Rec_Frames},
    {"j1939-transmit", Button::Btn_J1939_Send_Frame, K::J1939_Transmit, &Project_Files::J1939_Send_Frames},
    {"nmea-receive", Button::Btn_NMEA_Rec_Frame, K::NMEA_Receive, &Project_Files::NMEA_Rec_Frames},
    {"nmea-transmit", Button::Btn_NMEA_Send_Frame, K::NMEA_Transmit, &Project_Files::NMEA_Send_Frames}};

} // namespace

void Add_Frame_Table_Names(int type, std::vector<std::string>& names) {
  for (const Frame_Table_Entry& e : Frame_Table_Entries)
    if (Has_Button(type, e.Btn))
      names.push_back(e.Name);
}

// The name must match exactly and the product type must have the button. Otherwise the result is
// nothing, even for a known name.
std::optional<Project_Table> Find_Frame_Table(int type, const Project_Files& files, std::string_view name) {
  for (const Frame_Table_Entry& e : Frame_Table_Entries)
    if (name == e.Name && Has_Button(type, e.Btn))
      return Project_Table{Frame_Table(e.Kind, type), files.*e.Path};
  return std::nullopt;
}

} // namespace weldar
