#pragma once
// The row commands of the table grids on the model, the Enter-key jump, the
// title double-click, and the CSV export and import of a grid. Rows are
// numbered as in the grid: row 1 is the first data row. A row always moves
// whole, hidden cells included, so a hidden cell stays with its row.
#include "lang/Message_Catalog.h"
#include "platform/Check_Result.h"
#include "platform/Dialogs.h"
#include "tables/Table_Model.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace weldar {

// Every row after `row` moves up by one; the last row is cleared (empty
// cells). The number of rows does not change. Out-of-range rows do nothing.
void Delete_Grid_Row(const Grid_Def& grid, Grid_Content& data, int row);
// The rows from `row` move down by one (the last row's content is lost) and
// `row` becomes Inserted_Row(grid).
void Insert_Grid_Row(const Grid_Def& grid, Grid_Content& data, int row);

// The program-wide row clipboard (App_State::Row_Clipboard) takes the cells
// of `row`, columns 1 onwards, hidden ones included.
void Copy_Grid_Row(const Grid_Def& grid, const Grid_Content& data, int row,
                   std::vector<std::string>& clipboard);

enum class Paste_Outcome {
  Pasted,
  Not_Copied,  // no row copied in this grid since it was shown: message 1102
  Wrong_Shape, // the clipboard holds a row of a grid of another shape: message 1101
  Declined     // the target row is in use and the user kept it
};
// The error message of a refused paste (1102 or 1101), or -1.
int Paste_Message(Paste_Outcome outcome);

// Pastes the clipboard into `row`. `copied` says whether a row of this grid
// was copied (the window's Do_Copy flag). When a cell of the target row
// outside the check-box columns holds text, `confirm_overwrite` is asked
// (message 1100); false keeps the row.
Paste_Outcome Paste_Grid_Row(const Grid_Def& grid, Grid_Content& data, int row,
                             const std::vector<std::string>& clipboard, bool copied,
                             const std::function<bool()>& confirm_overwrite);
// The same with the questions and errors as message boxes.
Paste_Outcome Paste_Grid_Row(const Grid_Def& grid, Grid_Content& data, int row,
                             const std::vector<std::string>& clipboard, bool copied, Dialogs& dialogs,
                             const Message_Catalog& catalog);

// A cell of the grid: row 0 is the title row, column 0 the fixed column.
struct Grid_Cell {
  int Row = 0;
  int Column = 0;
  bool operator==(const Grid_Cell&) const = default;
};
// Where Enter moves the current cell when the option "jump fields" is on:
// the next visible column, from the last one column 1 of the next row, from
// the last row column 1 of row 1. A cell in the title row or the fixed
// column stays. (With the option on, the key is consumed in every case.)
Grid_Cell Next_Cell_On_Enter(const Grid_Def& grid, Grid_Cell current);
// Whether a double-click sizes the column to its content: the option
// "double-click auto size" is on and the click is on the title row.
bool Auto_Size_On_Double_Click(bool option_on, int row);

// The CSV save dialog of the export, starting in the project folder.
File_Dialog_Options Csv_Dialog_Options(const std::filesystem::path& project_folder);

// The lines of the export: the title row and then rows from row 1 up to the
// first whose identifying cell is empty; each line the visible cells from
// column 1, each followed by ";" (a cell holding ";", a quote or a line break
// in double quotes).
std::vector<std::string> Export_Grid_Csv_Lines(const Grid_Def& grid, const Grid_Content& data,
                                               const Message_Catalog& catalog);
// A cell of the export that holds characters Windows-1252 cannot hold: they
// are written as "?", and the user is told which cells lost them.
struct Csv_Lost_Cell {
  int Row = 0;    // grid row from 1; 0 for the title row
  int Column = 0; // grid column
  bool operator==(const Csv_Lost_Cell&) const = default;
};
std::vector<Csv_Lost_Cell> Csv_Lost_Cells(const Grid_Def& grid, const Grid_Content& data,
                                          const Message_Catalog& catalog);
// "row 3, column Mnemonic" (or "the title of column Mnemonic").
std::string Csv_Lost_Cell_Text(const Grid_Def& grid, const Csv_Lost_Cell& cell,
                               const Message_Catalog& catalog);
// Writes the lines (CR LF, Windows-1252), replacing the file atomically, and
// returns the cells that lost characters. Asking before an existing file is
// replaced (message 1103) is the caller's part.
std::vector<Csv_Lost_Cell> Export_Grid_Csv(const Grid_Def& grid, const Grid_Content& data,
                                           const Message_Catalog& catalog, const std::filesystem::path& path);

// A problem of one line of an imported CSV file.
struct Csv_Line_Problem {
  int Line = 0;     // 1-based line of the file; 0 for the table as a whole
  std::string Text; // what is wrong, as the window would show it
};
struct Csv_Import {
  Grid_Content Data; // the grid as the import leaves it (meaningful when Problems is empty)
  std::vector<Csv_Line_Problem> Problems;
  bool Ok() const { return Problems.empty(); }
};
// Reads the format the export writes (Windows-1252, or UTF-8 or UTF-16 with
// a byte-order mark): a title line naming the visible columns in their order
// (the catalog's titles or the built-in English ones), then one line per row.
// Every line is checked: its number of cells, characters a table file cannot
// hold, and the window's checks of the row; then the checks across the table
// with the grid replaced, named by the line of the row at fault. Hidden cells
// take the value a file row without them takes. On any problem every failing
// line is listed and nothing is to be changed.
Csv_Import Import_Grid_Csv(const Table_Def& def, int grid, const Table_Content& current,
                           std::string_view bytes, const Message_Catalog& catalog);

} // namespace weldar
