/*
 * Describes the three CANopen tables (SDO server, SDO client and PDO) as grids with row checks,
 * bounds their address cells by data area sizes read from "ParGen.xml", and derives the address
 * counts and mode bytes that windows and the compiler use. Each Check_Row lambda captures copies
 * of its grids and area sizes, so it outlives the builder's locals. Cells are read through
 * CANopen_Cell_Or, so text that is not a number becomes -1 and fails every range that starts at 0
 * or above. The SDO server's Check_Across gathers the index and sub-index of every used row and
 * passes them to Check_SDO_Rows, which reports the first row the object dictionary cannot hold.
 */
#include "tables/CANopen_Tables.h"

#include "app/Common_Routines.h"
#include "app/Product_Profile.h"
#include "platform/Hex_Text.h"
#include "tables/Field_Builders.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <set>

namespace weldar {

std::optional<long long> CANopen_Cell_Number(std::string_view text) { return Parse_Cell_Number(text); }

// The fallback defaults to -1, which lies below every range these tables check.
long long CANopen_Cell_Or(std::string_view cell, long long fallback) {
  return CANopen_Cell_Number(cell).value_or(fallback);
}

namespace {

int Area(const Project_Files& files, const char* element) {
  // The clamp keeps the narrowing cast to int in range: for example, 5000000000 becomes
  // 2147483647.
  const long long v = Par_Gen_Number(files.ParGen, element, CANopen_Default_Area, CANopen_Default_Area);
  return static_cast<int>(std::clamp<long long>(v, -1, 0x7FFFFFFF));
}

// `first` bounds grid 0 and `second` bounds grid 1; Select_Type_Map is always 0 here.
Table_Context Areas(int type, int first, int second) {
  Table_Context c;
  c.Product_Type = type;
  c.NByte_IN = first;
  c.NByte_OUT = second;
  c.Select_Type_Map = 0;
  return c;
}

// Only an exact "Y" counts; "y" or " Y" do not.
bool Is_Y(std::string_view cell) { return cell == "Y"; }

// The address cells "Address_B1" to "Address_Bn" from `column`.
void Add_Addresses(std::vector<Field_Def>& fields, int count, int column, int title, int area) {
  using namespace fields;
  for (int k = 1; k <= count; ++k) {
    // Address cell k sits at column + k - 1 with title + k - 1 and ranges from 0 to area - 1. For
    // example, an area of 1440 allows 0 to 1439.
    Field_Def f = Integer("Address_B" + std::to_string(k), column + k - 1, title + k - 1, 0, area - 1);
    // Only the cells the object's size uses are read; a hand-written file
    // may leave the others out.
    if (k > 1)
      f.Missing = "";
    fields.push_back(std::move(f));
  }
}

// All three files share the same root element and the product's table version.
Table_Def CANopen_Def(const Table_Context& context, const char* name, const char* file, int caption) {
  Table_Def s;
  s.Name = name;
  s.File_Name = file;
  s.Root = "EtherNetIP_to_SDO_CANopen";
  s.Version = CANopen_Table_Version(context.Product_Type);
  s.Caption = caption;
  return s;
}

Grid_Def Grid(const char* name, const char* section, int tab, int rows, int prefix, int question) {
  Grid_Def g;
  g.Name = name;
  g.Section = section;
  g.Tab_Title = tab;
  g.Rows = rows;
  g.Key_Column = 1;
  g.Error_Prefix = prefix;
  g.Delete_Question = question;
  return g;
}

// The address checks of an object: Add Byte1, then the further cells its size
// uses, each from 0 to the area's size - 1.
Table_Check Check_Addresses(const Grid_Def& grid, int g, int row, const Table_Row& cells, int used,
                            int first_message, int area) {
  // Only the first `used` address cells are checked, each with its own message. For example, with
  // nbyte 2 and an area of 1440, a 1500 in Add Byte2 fails with first_message + 1, and the bound
  // "1439" is appended.
  const int first = grid.Column_Of("Address_B1");
  for (int k = 0; k < used; ++k)
    if (long long v = CANopen_Cell_Or(cells[first + k]); v < 0 || v > area - 1)
      return Row_Failure(grid, g, row, first + k, first_message + k, std::to_string(area - 1));
  return Table_Check::Pass();
}

int Column(const Grid_Def& grid, const char* attribute) { return grid.Column_Of(attribute); }

} // namespace

Table_Context SDO_Server_Context(int type, const Project_Files& files) {
  // The server's read grid is bounded by PROFINET_NB_IN and its write grid by PROFINET_NB_OUT. The
  // client and PDO contexts below use the reverse order.
  return Areas(type, Area(files, "PROFINET_NB_IN"), Area(files, "PROFINET_NB_OUT"));
}
Table_Context SDO_Client_Context(int type, const Project_Files& files) {
  return Areas(type, Area(files, "PROFINET_NB_OUT"), Area(files, "PROFINET_NB_IN"));
}
Table_Context PDO_Context(int type, const Project_Files& files) {
  return Areas(type, Area(files, "PROFINET_NB_OUT"), Area(files, "PROFINET_NB_IN"));
}

std::string CANopen_Table_Version(int type) { return std::string(Profile_Of(type).Table_Version); }

// 4 gives 4, 2 gives 2, and anything else (1, 3, -1) gives 1.
int SDO_Address_Count(long long nbyte) { return nbyte == 4 ? 4 : nbyte == 2 ? 2 : 1; }

int PDO_Address_Count(long long dimension) {
  // For example, a dimension of 0 or -1 gives 1, and 12 gives 8.
  return static_cast<int>(std::clamp<long long>(dimension, 1, Max_PDO_Dimension));
}

bool SDO_Address_In_Use(const Table_Row& cells, const Grid_Def& grid, int address) {
  return address >= 1 && address <= SDO_Address_Count(CANopen_Cell_Or(cells[Column(grid, "NByte")]));
}

bool PDO_Address_In_Use(const Table_Row& cells, const Grid_Def& grid, int address) {
  return address >= 1 && address <= PDO_Address_Count(CANopen_Cell_Or(cells[Column(grid, "Dimension")]));
}

// Gives 3 when On_Change is "Y", else 1.
uint8_t SDO_Client_Write_Mode(Row_Ref cells, const Grid_Def& grid) {
  return Is_Y(cells[Column(grid, "On_Change")]) ? CANopen_Mode::Write | CANopen_Mode::On_Change
                                                : CANopen_Mode::Write;
}

uint8_t Receive_PDO_Mode(Row_Ref cells, const Grid_Def& grid) {
  return Is_Y(cells[Column(grid, "ADD_ID")]) ? CANopen_Mode::Add_ID : 0;
}

bool Transmit_PDO_Sync(Row_Ref cells, const Grid_Def& grid) {
  return Is_Y(cells[Column(grid, "EnableSync")]);
}

uint8_t Transmit_PDO_Mode(Row_Ref cells, const Grid_Def& grid) {
  // The order matters: sync replaces the on-change result, and Add ID is added afterwards. For
  // example, sync with Add ID gives 0x8 | 0x1 | 0x4 = 13, and on change with Add ID gives 7.
  uint8_t mode = Is_Y(cells[Column(grid, "On_Change")]) ? CANopen_Mode::Write | CANopen_Mode::On_Change
                                                        : CANopen_Mode::Write;
  if (Transmit_PDO_Sync(cells, grid))
    mode = CANopen_Mode::Sync | CANopen_Mode::Write;
  if (Is_Y(cells[Column(grid, "ADD_ID")]))
    mode |= CANopen_Mode::Add_ID;
  return mode;
}

// SDO server -----------------------------------------------------------------

Table_Def SDO_Server_Table(const Table_Context& context) {
  using namespace fields;
  Table_Def s = CANopen_Def(context, "sdo-server", "SDO_Server_CANopen.xml", 502);
  const int areas[2] = {context.NByte_IN, context.NByte_OUT};
  const char* sections[2] = {"SDO_Read", "SDO_Write"};
  const char* names[2] = {"read", "write"};
  for (int g = 0; g < 2; ++g) {
    // Each grid takes nine titles, t to t + 8, one per column.
    const int t = 510 + 9 * g; // the read grid's titles from 510, the write grid's from 519
    // Both grids share error prefix 528 and delete question 545.
    Grid_Def grid = Grid(names[g], sections[g], 508 + g, SDO_Server_Rows, 528, 545);
    grid.Fields = {Row_Number(t), Integer("Index", 1, t + 1, 0x2000, 0x7FFF),
                   Integer("SubIndex", 2, t + 2, 0, 255), Number_List("NByte", 3, t + 3, 1, 4)};
    // The list offers 1, 2 and 4, but Free_Text lets other values be typed; Check_Row refuses
    // them.
    grid.Fields.back().Items = {"1", "2", "4"};
    grid.Fields.back().Free_Text = true;
    // Four address cells sit at columns 4 to 7, bounded by the grid's own area.
    Add_Addresses(grid.Fields, 4, 4, t + 4, areas[g]);
    grid.Fields.push_back(Optional(Text("Mnemonic", 8, t + 8)));
    s.Grids.push_back(std::move(grid));
  }

  // The local `areas` array is copied into a vector, because the lambda runs after this function
  // returns.
  s.Check_Row = [grids = s.Grids, areas = std::vector<int>(areas, areas + 2)](int g, int row,
                                                                              const Table_Row& cells) {
    const Grid_Def& grid = grids[g];
    // The messages run from m to m + 7: index, PDO data object, sub-index, size, then address
    // cells 1 to 4. That gives 529 to 536 for the read grid and 537 to 544 for the write grid.
    const int m = g == 0 ? 529 : 537; // the write grid's messages follow eight further on
    auto fail = [&](int column, int message) { return Row_Failure(grid, g, row, column, message); };
    const long long index = CANopen_Cell_Or(cells[1]);
    if (index < 0x2000 || index > 0x7FFF)
      return fail(1, m);
    // The ranges are half-open: 0x7005 fails with m + 1, while 0x701E passes.
    if ((index >= 0x7000 && index < 0x7000 + Max_EDS_PDOs) ||
        (index >= 0x7050 && index < 0x7050 + Max_EDS_PDOs))
      return fail(1, m + 1);
    if (long long sub = CANopen_Cell_Or(cells[2]); sub < 0 || sub > 255)
      return fail(2, m + 2);
    const long long nbyte = CANopen_Cell_Or(cells[3]);
    if (nbyte != 1 && nbyte != 2 && nbyte != 4)
      return fail(3, m + 3);
    return Check_Addresses(grid, g, row, cells, SDO_Address_Count(nbyte), m + 4, areas[g]);
  };

  // What the object dictionary cannot hold across rows: sub-index 255,
  // sub-index 0 beside other sub-indexes of an index, more than 254
  // sub-indexes. The EDS could not describe such a table.
  s.Check_Across = [grids = s.Grids](const Table_Content& data) {
    // `places` and `where` stay parallel: read rows come first, then write rows, and only used
    // rows are included.
    std::vector<SDO_Row_Place> places;
    std::vector<std::pair<int, int>> where; // grid, row from 1
    for (int g = 0; g < 2; ++g) {
      const int used = Used_Rows(grids[g], data.Grids[g]);
      for (int r = 0; r < used; ++r) {
        const Table_Row& cells = data.Grids[g].Rows[r];
        places.push_back({CANopen_Cell_Or(cells[1]), CANopen_Cell_Or(cells[2])});
        where.emplace_back(g, r + 1);
      }
    }
    if (std::optional<SDO_Row_Fault> fault = Check_SDO_Rows(places)) {
      // The fault's position in `places` leads back to its grid and its row (from 1). It is
      // reported on the sub-index column with the sub-index message, and the reason is added in
      // parentheses.
      const auto [g, row] = where[fault->Row];
      return Row_Failure(grids[g], g, row, 2, g == 0 ? 531 : 539, " (" + fault->Reason + ")");
    }
    return Table_Check::Pass();
  };
  return s;
}

// SDO client -----------------------------------------------------------------

Table_Def SDO_Client_Table(const Table_Context& context) {
  using namespace fields;
  Table_Def s = CANopen_Def(context, "sdo-client", "SDO_Client_CANopen.xml", 451);

  // Both grids get the same first five columns, titled t to t + 4.
  auto common = [](Grid_Def& grid, int t) {
    grid.Fields = {Row_Number(t), Integer("Device_ID", 1, t + 1, 1, 127),
                   Integer("Index", 2, t + 2, 0x1000, 0xFFFF), Integer("SubIndex", 3, t + 3, 0, 255),
                   Number_List("NByte", 4, t + 4, 1, 4)};
    grid.Fields.back().Items = {"1", "2", "4"};
    grid.Fields.back().Free_Text = true;
  };
  // The read and write grids share error prefix 482 and delete question 501.
  Grid_Def read = Grid("read", "SDO_Read", 457, SDO_Client_Rows, 482, 501);
  common(read, 459);
  // A read needs a poll time of at least 1; a write may use 0 (see the check below).
  read.Fields.push_back(Integer("Poll_Time", 5, 464, 1, 100000000));
  Add_Addresses(read.Fields, 4, 6, 465, context.NByte_IN);
  read.Fields.push_back(Optional(Text("Mnemonic", 10, 469)));

  Grid_Def write = Grid("write", "SDO_Write", 458, SDO_Client_Rows, 482, 501);
  common(write, 470);
  write.Fields.push_back(Integer("Poll_Time", 5, 475, 0, 100000000));
  write.Fields.push_back(Check_Box("On_Change", 6, 476));
  // The write grid's address cells move one column right, to columns 7 to 10, after On_Change, and
  // are bounded by NByte_OUT.
  Add_Addresses(write.Fields, 4, 7, 477, context.NByte_OUT);
  write.Fields.push_back(Optional(Text("Mnemonic", 11, 481)));
  s.Grids = {std::move(read), std::move(write)};

  s.Check_Row = [grids = s.Grids, areas = std::vector<int>{context.NByte_IN, context.NByte_OUT}](
                    int g, int row, const Table_Row& cells) {
    const Grid_Def& grid = grids[g];
    // The messages run from m to m + 8: device ID, index, sub-index, size, poll time, then address
    // cells 1 to 4. That gives 483 to 491 for reads and 492 to 500 for writes.
    const int m = g == 0 ? 483 : 492;
    auto fail = [&](int column, int message) { return Row_Failure(grid, g, row, column, message); };
    if (long long id = CANopen_Cell_Or(cells[1]); id < 1 || id > 127)
      return fail(1, m);
    if (long long index = CANopen_Cell_Or(cells[2]); index < 0x1000 || index > 0xFFFF)
      return fail(2, m + 1);
    if (long long sub = CANopen_Cell_Or(cells[3]); sub < 0 || sub > 255)
      return fail(3, m + 2);
    const long long nbyte = CANopen_Cell_Or(cells[4]);
    if (nbyte != 1 && nbyte != 2 && nbyte != 4)
      return fail(4, m + 3);
    if (long long poll = CANopen_Cell_Or(cells[5]); poll < (g == 0 ? 1 : 0) || poll > 100000000)
      return fail(5, m + 4);
    return Check_Addresses(grid, g, row, cells, SDO_Address_Count(nbyte), m + 5, areas[g]);
  };
  return s;
}

// PDO ------------------------------------------------------------------------

Table_Def PDO_Table(const Table_Context& context) {
  using namespace fields;
  Table_Def s = CANopen_Def(context, "pdo", "PDO_CANopen.xml", 392);

  // Each PDO grid shares COB-ID, ADD_ID (with its own title), Dimension and eight address cells at
  // columns 4 to 11.
  auto common = [](Grid_Def& grid, int t, int add_id_title, int area) {
    grid.Fields = {Row_Number(t), Integer("COB-ID", 1, t + 1, 0, 2047), Check_Box("ADD_ID", 2, add_id_title),
                   Number_List("Dimension", 3, t + 2, 1, Max_PDO_Dimension)};
    grid.Fields.back().Free_Text = true;
    Add_Addresses(grid.Fields, Max_PDO_Dimension, 4, t + 3, area);
  };
  Grid_Def receive = Grid("receive", "Receive_PDO", 398, PDO_Rows, 427, 450);
  common(receive, 400, 1845, context.NByte_IN);
  // Column 12 is TimeOut on the receive grid and Send_Time on the transmit grid; the row check
  // reads `cells[12]` for both.
  receive.Fields.push_back(Integer("TimeOut", 12, 411, 0, 100000000));
  receive.Fields.push_back(Optional(Text("Mnemonic", 13, 412)));

  Grid_Def transmit = Grid("transmit", "Transmit_PDO", 399, PDO_Rows, 427, 450);
  common(transmit, 413, 1846, context.NByte_OUT);
  transmit.Fields.push_back(Integer("Send_Time", 12, 424, 0, 100000000));
  transmit.Fields.push_back(Check_Box("On_Change", 13, 425));
  transmit.Fields.push_back(Check_Box("EnableSync", 14, 2003));
  // NumSync may be empty; it is range-checked only in sync mode.
  transmit.Fields.push_back(Optional(Integer("NumSync", 15, 2004, 0, 127)));
  transmit.Fields.push_back(Optional(Text("Mnemonic", 16, 426)));
  s.Grids = {std::move(receive), std::move(transmit)};

  s.Check_Row = [grids = s.Grids, areas = std::vector<int>{context.NByte_IN, context.NByte_OUT}](
                    int g, int row, const Table_Row& cells) {
    const Grid_Def& grid = grids[g];
    // The messages run from m to m + 10: COB-ID, dimension, address cells 1 to 8, then the time in
    // column 12. That gives 428 to 438 for receive and 439 to 449 for transmit.
    const int m = g == 0 ? 428 : 439;
    auto fail = [&](int column, int message) { return Row_Failure(grid, g, row, column, message); };
    if (long long cob = CANopen_Cell_Or(cells[1]); cob < 0 || cob > 2047)
      return fail(1, m);
    const long long dimension = CANopen_Cell_Or(cells[3]);
    if (dimension < 1 || dimension > Max_PDO_Dimension)
      return fail(3, m + 1);
    // An address failure is returned as Check_Addresses built it, with the bound attached.
    if (Table_Check c = Check_Addresses(grid, g, row, cells, PDO_Address_Count(dimension), m + 2, areas[g]);
        !c.Ok())
      return c;
    if (long long time = CANopen_Cell_Or(cells[12]); time < 0 || time > 100000000)
      return fail(12, m + 10);
    // Only the transmit grid (g == 1) has a NumSync column, and it is checked only when sync is
    // "Y".
    if (g == 1 && Transmit_PDO_Sync(cells, grid))
      if (long long n = CANopen_Cell_Or(cells[15]); n < 0 || n > 127)
        return fail(15, 2005);
    return Table_Check::Pass();
  };
  return s;
}

// Object dictionary places ---------------------------------------------------

namespace {

// The area the SDO server table may use: the manufacturer and profile
// objects, without those of the PDO data.
bool Is_SDO_Server_Index(long long index) {
  if (index < 0x2000 || index > 0x7FFF)
    return false;
  // For example, 0x7000 + 30 = 0x701E is the first index past the receive PDO objects.
  auto in = [&](int base) { return index >= base && index < base + Max_EDS_PDOs; };
  return !in(0x7000) && !in(0x7050);
}

// For example, 0x2000 gives "Index 0x2000", four upper-case hex digits.
std::string Index_Text(long long index) { return "Index 0x" + Hex_Upper(static_cast<uint32_t>(index), 4); }

} // namespace

std::optional<std::string> Check_SDO_Place(const SDO_Row_Place& p) {
  // The checks run in order: index, then the reserved sub-index 255, then the range 0 to 254.
  if (!Is_SDO_Server_Index(p.Index))
    return Index_Text(p.Index) +
           " is not an application object (0x2000 to 0x7FFF, without 0x7000 to 0x701D and 0x7050 to 0x706D)";
  if (p.Sub == 255)
    return std::string("SubIndex 255 is reserved");
  if (p.Sub < 0 || p.Sub > Max_SDO_Sub_Index)
    return "SubIndex " + std::to_string(p.Sub) + " is not between 0 and " + std::to_string(Max_SDO_Sub_Index);
  return std::nullopt;
}

std::optional<SDO_Row_Fault> Check_SDO_Rows(std::span<const SDO_Row_Place> rows) {
  // Per index: its distinct sub-indexes so far.
  std::map<long long, std::set<long long>> subs;
  for (size_t k = 0; k < rows.size(); ++k) {
    const SDO_Row_Place& p = rows[k];
    if (std::optional<std::string> fault = Check_SDO_Place(p))
      return SDO_Row_Fault{k, *fault};
    // A repeated index and sub-index pair does not grow the set and is not reported here.
    std::set<long long>& used = subs[p.Index];
    used.insert(p.Sub);
    // For example, rows 0x2000/0 then 0x2000/1 fail at the second row, and so do 0x2000/1 then
    // 0x2000/0: whichever row first makes sub-index 0 share an index is reported.
    if (used.size() > 1 && used.count(0))
      return SDO_Row_Fault{k, Index_Text(p.Index) +
                                  " uses SubIndex 0 beside other sub-indexes; sub-index 0 of such an object "
                                  "holds the number of its sub-indexes"};
    if (used.size() > Max_SDO_Sub_Indexes)
      return SDO_Row_Fault{k, Index_Text(p.Index) + " has more than " + std::to_string(Max_SDO_Sub_Indexes) +
                                  " sub-indexes"};
  }
  return std::nullopt;
}

} // namespace weldar
