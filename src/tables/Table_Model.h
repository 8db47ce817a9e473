#pragma once
// The mapping tables as data. A table file is described once, by a
// Table_Def: its root, version comment and grids, and per grid a field
// table (XML attribute, grid column, value type, bounds, texts after a reset
// and for a missing attribute, editor kind with its list items, hidden
// columns, title message) and the identifying column that ends the used
// rows. That description drives the reader, the writer, the checks, the CSV
// export and import and the windows' grid columns; the compiler, the windows
// and weldar-cli read a table file only through it.
//
// A row is a list of cell texts indexed by grid column, exactly as the file
// stores them (column 0 is the fixed row-number column and holds nothing).
#include "app/Common_Routines.h"
#include "lang/Message_Catalog.h"
#include "platform/Check_Result.h"
#include "platform/Decimal_Text.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace weldar {

// How a cell is edited in the grid.
enum class Editor_Kind {
  Fixed,    // column 0: the row number, not stored
  Text,     // free text (Max_Length bounds it when not 0)
  List,     // one of Items (an editable list when Free_Text is set)
  Check_Box // "Y" or "N"
};

// What a cell holds, for editors and the CSV import.
enum class Value_Type {
  Text,
  Integer,   // decimal integer from Min to Max (bounds that depend on the row are the checks' business)
  Flag,      // "Y" / "N"
  Ip_Address // dotted IPv4
};

struct Field_Def {
  std::string Attribute; // XML attribute; empty for the fixed column
  int Column = 0;        // grid column
  int Title = -1;        // catalog message of the column title
  Editor_Kind Editor = Editor_Kind::Text;
  Value_Type Type = Value_Type::Text;
  long long Min = 0, Max = 0;     // for Integer cells
  std::vector<std::string> Items; // for List cells, in list order
  // A list of the numbers Min to Max as decimal texts, made when an editor
  // asks (List_Items): a position list of a thousand items costs nothing in
  // the descriptions the compiler and the checks build.
  bool Number_Items = false;
  bool Free_Text = false; // a List cell that also takes typed text (suggestions)
  int Max_Length = 0;     // characters; 0 when free
  bool Hidden = false;    // not shown in the grid (still read, written and copied)
  bool Stored = true;     // written to and read from the file
  bool Read_Only = false; // read from older files, never written (Upgrade_Row turns it into cells)
  std::string Reset;      // the cell after the grid is reset
  std::string Inserted;   // the cell of a row made by Insert Row
  // The cell when the attribute is missing from a row of the file; no value
  // means the attribute is required and a row without it is refused.
  std::optional<std::string> Missing;
};

// The items of a List cell, in list order.
std::vector<std::string> List_Items(const Field_Def& field);
// Whether a text is one of them (exactly).
bool Is_List_Item(const Field_Def& field, std::string_view text);

struct Grid_Def {
  std::string Name;    // short name for the command line: "read", "write"
  std::string Section; // XML element holding the rows; empty: the rows lie under the root
  int Tab_Title = -1;  // catalog message of the tab caption
  int Rows = 0;        // fixed number of data rows (rows 1 to Rows)
  // The identifying column: the used rows run from row 1 up to, not
  // including, the first row whose cell here is empty after trimming.
  int Key_Column = 1;
  int Error_Prefix = -1;    // "Error row " message before the row number of a failed check
  int Delete_Question = -1; // "Are you sure to delete the Row number " message
  bool Hidden = false;      // a grid the product type does not have: never read, written or checked
  // Rows of the file beyond the grid's rows are skipped instead of refused
  // (a grid whose row count follows another file's setting).
  bool Ignore_Extra_Rows = false;
  // In a grouped table (Table_Def::Group_Element), the rows of each group in
  // group order; Rows is their sum and the grid's rows follow one another,
  // group by group. Rows of a group element beyond its count are skipped.
  std::vector<int> Group_Rows;
  std::vector<Field_Def> Fields; // in column order, the fixed column 0 first

  int Column_Count() const { return static_cast<int>(Fields.size()); }
  // The field of an attribute, or nullptr.
  const Field_Def* Field(std::string_view attribute) const;
  // The column of an attribute; throws std::out_of_range when there is none.
  int Column_Of(std::string_view attribute) const;
};

using Table_Row = std::vector<std::string>;

struct Grid_Content {
  std::vector<Table_Row> Rows;   // Rows[0] is grid row 1
  std::vector<int> Source_Lines; // per row, the line of its element in the file read; 0 otherwise
};

struct Table_Content {
  std::vector<Grid_Content> Grids; // as the description's grids
};

// The first failing check of a table: where it failed and the catalog
// message with its bound, so the window, `weldar-cli check` and the compiler
// say the same thing.
struct Table_Check {
  Check_Result Result;     // Message and Extra (the bound); Prefix left empty
  int Grid = -1;           // -1 for a check across the grids
  int Row = 0;             // grid row, from 1; 0 for a check across rows
  int Column = -1;         // the cell at fault, or -1
  int Prefix_Message = -1; // "Error row " of the grid; -1 when no row is named
  // Further catalog messages, each followed by its text, after Extra: an
  // error text that the window builds from several messages.
  std::vector<std::pair<int, std::string>> More;

  bool Ok() const { return Result.Ok(); }
  static Table_Check Pass() { return {}; }
  // The result as a Check_Result whose Prefix is the "Error row " text and
  // the row number, as the window's error box starts.
  Check_Result With_Prefix(const Message_Catalog& catalog) const;
};
// A failed check of a row: the grid's "Error row " prefix, the row, the cell.
Table_Check Row_Failure(const struct Grid_Def& grid, int grid_index, int row, int column, int message,
                        std::string extra = {});
// The window's error text: prefix, row number, message, bound.
std::string Table_Check_Text(const Message_Catalog& catalog, const Table_Check& check);

struct Table_Def {
  std::string Name;      // command-line name: "modbus-master"
  std::string File_Name; // "ModbusM_SetAccess.xml"
  std::string Root;      // root element written
  std::string Version;   // "1.817": the comment "SW_VERSION = ..." after the root
  std::string Row_Element = "row";
  // When not empty, the file holds under the root one such element per
  // group (Grid_Def::Group_Rows), each holding every grid's section with
  // that group's rows; group elements beyond the groups are skipped.
  std::string Group_Element;
  int Caption = -1; // window caption message
  std::vector<Grid_Def> Grids;

  // The window's checks of one used row of a grid (row from 1); Pass for a
  // row the window does not check (a disabled row).
  std::function<Table_Check(int grid, int row, const Table_Row&)> Check_Row;
  // Checks across rows, run when every row passed; may be empty.
  std::function<Table_Check(const Table_Content&)> Check_Across;
  // Turns a row read from an older form of the file into the current cells
  // (after its attributes are read); may be empty.
  std::function<void(int grid, Table_Row&)> Upgrade_Row;
  // A table kept inside another project file rather than in a file of its
  // own: how its rows are read from that file and written back into it. When
  // set, Load_Table_File and Save_Table_File go through them.
  std::function<Table_Content(const std::filesystem::path&)> Load;
  std::function<void(const Table_Content&, const std::filesystem::path&)> Save;

  // The index of a grid by name, or -1.
  int Grid_Index(std::string_view name) const;
};

// A grid reset as the window shows it before loading: every row's cells at
// their Reset texts.
Grid_Content Reset_Grid(const Grid_Def& grid);
Table_Content Reset_Table(const Table_Def& def);
// A row as Insert Row makes it.
Table_Row Inserted_Row(const Grid_Def& grid);

// Number of used rows of a grid (rows 1 to the first with an empty key).
int Used_Rows(const Grid_Def& grid, const Grid_Content& data);

// The grid rows of group `group` of a grouped grid: first row (from 0) and count.
struct Group_Span {
  int First = 0;
  int Count = 0;
};
Group_Span Group_Rows_Of(const Grid_Def& grid, int group);
// The group of a grid row (from 0) and its place in the group (from 0);
// Group -1 when the row lies in no group.
struct Group_Place {
  int Group = -1;
  int Index = 0;
};
Group_Place Group_Place_Of(const Grid_Def& grid, int row);
// Group_Place_Of for the rows of a grid visited in order: the group of the
// last row and then the groups after it are tried before the groups are
// searched.
class Group_Cursor {
public:
  explicit Group_Cursor(const Grid_Def& grid) : Grid(&grid) {}
  Group_Place operator()(int row) {
    if (Span.Count > 0 && row >= Span.First && row < Span.First + Span.Count)
      return {Group, row - Span.First};
    // The next groups, as rows visited in order reach them.
    if (Group >= 0) {
      const std::vector<int>& rows = Grid->Group_Rows;
      for (int k = Group + 1, first = Span.First + Span.Count;
           k < static_cast<int>(rows.size()) && row >= first; first += rows[static_cast<size_t>(k++)])
        if (row < first + rows[static_cast<size_t>(k)]) {
          Group = k;
          Span = {first, rows[static_cast<size_t>(k)]};
          return {Group, row - first};
        }
    }
    const Group_Place place = Group_Place_Of(*Grid, row);
    if (place.Group >= 0) {
      Group = place.Group;
      Span = Group_Rows_Of(*Grid, place.Group);
    }
    return place;
  }

private:
  const Grid_Def* Grid;
  int Group = -1;
  Group_Span Span;
};

// Reads the table from XML text. A row with a required attribute missing,
// an empty identifying cell, or more rows than the grid holds (unless the
// grid skips them) is refused: Weldar_Error naming `what` and the line.
Table_Content Read_Table(const Table_Def& def, std::string_view xml, const std::filesystem::path& what);
// A row's cells as the reader hands them to a visitor, indexed by grid
// column: views into the parsed file and the description's texts, valid
// until the visitor returns.
using Row_View = std::span<const std::string_view>;
// A row's cells for the routines that serve both the windows (rows of
// texts) and the encoders (rows of views).
class Row_Ref {
public:
  Row_Ref(const Table_Row& row) : Texts(&row) {}
  Row_Ref(Row_View row) : Views(row) {}
  std::string_view operator[](size_t column) const {
    return Texts ? std::string_view((*Texts)[column]) : Views[column];
  }

private:
  const Table_Row* Texts = nullptr;
  Row_View Views;
};
// The rows of the table's XML text one by one, in file order, with the same
// refusals as Read_Table and without building the grids: `visit` gets the
// grid, the row from 0, its cells as Read_Table fills them and the line of
// its element. Every row a file holds is a used row (a row with an empty
// identifying cell is refused).
using Table_Row_Visitor = std::function<void(int grid, int row, Row_View cells, int line)>;
void Visit_Table(const Table_Def& def, std::string_view xml, const std::filesystem::path& what,
                 const Table_Row_Visitor& visit);
// The same for a file; a missing file (or an empty path) has no rows.
void Visit_Table_File(const Table_Def& def, const std::filesystem::path& path,
                      const Table_Row_Visitor& visit);
// The row elements of each grid's section as the file holds them, without
// reading their cells (a row the reader would refuse counts too); zeros for
// a missing file. Throws Weldar_Error naming the file and line when it is
// not well-formed XML.
std::vector<int> Count_Table_Rows(const Table_Def& def, const std::filesystem::path& path);
// Reads the file; a missing file (or an empty path) gives the reset table.
// Malformed or hand-edited files throw Weldar_Error naming the file and line.
Table_Content Load_Table_File(const Table_Def& def, const std::filesystem::path& path);
// Whether the table file exists.
bool Table_File_Exists(const std::filesystem::path& path);

// The file's text: root, version comment, one section per grid (hidden
// grids empty), one row element per used row with the stored attributes in
// field order.
std::string Table_To_Xml(const Table_Def& def, const Table_Content& data);
// Writes the whole file atomically; throws Weldar_Error on failure.
void Save_Table_File(const Table_Def& def, const Table_Content& data, const std::filesystem::path& path);

// The window's OK validation: the grids in order, their used rows in order,
// the first failing check; then the checks across rows.
Table_Check Check_Table(const Table_Def& def, const Table_Content& data);

// Cell readers shared by the checks and the encoders.
// A decimal integer (blanks around it allowed), or nothing.
inline bool Read_Cell_Decimal(std::string_view cell, long long& value) {
  cell = Trim_Blanks(cell);
  return !cell.empty() && Read_Decimal(cell, value);
}
inline std::optional<long long> Cell_Number(std::string_view cell) {
  long long v = 0;
  if (Read_Cell_Decimal(cell, v))
    return v;
  return std::nullopt;
}
// As the windows read numbers: -1 when the text is not one.
long long Cell_Number_Or(std::string_view cell, long long fallback = -1);
// Trimmed text compared without regard to ASCII letter case (whatever the
// locale says of other letters).
inline bool Cell_Is(std::string_view cell, std::string_view text) {
  cell = Trim_Blanks(cell);
  if (cell.size() != text.size())
    return false;
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (size_t i = 0; i < cell.size(); ++i)
    if (upper(cell[i]) != upper(text[i]))
      return false;
  return true;
}

} // namespace weldar
