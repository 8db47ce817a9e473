/*
 * Edits, exports and imports the rows of one table grid. Delete and insert shift rows inside the
 * fixed-size row vector and reset Source_Lines, and paste asks before it overwrites a row holding
 * text. Export writes a title line and the used rows of the visible columns as ";"-ended cells,
 * then lists the cells Ansi_Can_Hold rejects. Import reverses this: Csv_Records splits the text,
 * the title line must name the visible columns in order, and each record becomes a row passed
 * through the table's Check_Row. Check_Across then runs over the whole table, with a search for
 * the file line to blame.
 */
#include "tables/Grid_Routines.h"

#include "app/Common_Routines.h"
#include "lang/Default_Messages.h"
#include "platform/Ansi_Text.h"
#include "platform/Hex_Text.h"

#include <algorithm>

namespace weldar {

namespace {

// Rows are 1-based, and row 0, the title row, is never valid here.
bool Valid_Row(const Grid_Content& data, int row) {
  return row >= 1 && row <= static_cast<int>(data.Rows.size());
}

} // namespace

void Delete_Grid_Row(const Grid_Def& grid, Grid_Content& data, int row) {
  if (!Valid_Row(data, row))
    return;
  auto at = data.Rows.begin() + (row - 1);
  // The rows after the deleted one move up and the row count stays fixed. The last row becomes
  // blank, with one empty cell per field.
  std::move(at + 1, data.Rows.end(), at);
  data.Rows.back().assign(grid.Fields.size(), std::string());
  // After a shift the rows no longer line up with their file lines, so every entry is set to 0.
  data.Source_Lines.assign(data.Rows.size(), 0);
}

void Insert_Grid_Row(const Grid_Def& grid, Grid_Content& data, int row) {
  if (!Valid_Row(data, row))
    return;
  auto at = data.Rows.begin() + (row - 1);
  // Rows from `row` on move down one place and the last row drops off. Inserting at row 3 of 62
  // moves rows 3 to 61 into 4 to 62 and discards the old row 62.
  std::move_backward(at, data.Rows.end() - 1, data.Rows.end());
  *at = Inserted_Row(grid);
  data.Source_Lines.assign(data.Rows.size(), 0);
}

void Copy_Grid_Row(const Grid_Def& grid, const Grid_Content& data, int row,
                   std::vector<std::string>& clipboard) {
  if (!Valid_Row(data, row))
    return;
  const Table_Row& cells = data.Rows[row - 1];
  // Column 0, the row number, is left out, so the clipboard holds Column_Count() - 1 cells, the
  // size Paste_Grid_Row demands.
  clipboard.assign(cells.begin() + 1, cells.end());
}

// Only the two outcomes that need an error box map to catalog messages, and -1 means no box.
int Paste_Message(Paste_Outcome outcome) {
  switch (outcome) {
  case Paste_Outcome::Not_Copied: return 1102;
  case Paste_Outcome::Wrong_Shape: return 1101;
  default: return -1;
  }
}

Paste_Outcome Paste_Grid_Row(const Grid_Def& grid, Grid_Content& data, int row,
                             const std::vector<std::string>& clipboard, bool copied,
                             const std::function<bool()>& confirm_overwrite) {
  if (!copied)
    return Paste_Outcome::Not_Copied;
  // A clipboard of another length, for example from a grid with other columns, or a row outside 1
  // to the row count, is refused before anything changes.
  if (static_cast<int>(clipboard.size()) != grid.Column_Count() - 1 || !Valid_Row(data, row))
    return Paste_Outcome::Wrong_Shape;
  Table_Row& cells = data.Rows[row - 1];
  // A row counts as in use when any column other than 0 and the check boxes holds text, hidden
  // ones included. A row with only ticked boxes is overwritten without the question.
  const bool used = std::any_of(grid.Fields.begin(), grid.Fields.end(), [&](const Field_Def& f) {
    return f.Column >= 1 && f.Editor != Editor_Kind::Check_Box && !Trim_Blanks(cells[f.Column]).empty();
  });
  if (used && !confirm_overwrite())
    return Paste_Outcome::Declined;
  std::copy(clipboard.begin(), clipboard.end(), cells.begin() + 1);
  // The pasted row keeps no source line.
  data.Source_Lines[row - 1] = 0;
  return Paste_Outcome::Pasted;
}

Paste_Outcome Paste_Grid_Row(const Grid_Def& grid, Grid_Content& data, int row,
                             const std::vector<std::string>& clipboard, bool copied, Dialogs& dialogs,
                             const Message_Catalog& catalog) {
  // The yes/no box is shown only when the target row is in use, through the confirm callback.
  Paste_Outcome o = Paste_Grid_Row(grid, data, row, clipboard, copied,
                                   [&] { return dialogs.Ask_Yes_No(catalog[1100], Msg_Icon::Confirmation); });
  if (int m = Paste_Message(o); m >= 0)
    dialogs.Error(catalog[m]);
  return o;
}

// Enter moves to the next visible column of the same row, or wraps to the first visible column of
// the next row. From row Rows it wraps to row 1, so on a 62-row grid Enter in the last visible
// column of row 62 goes to row 1. The title row and column 0 stay put.
Grid_Cell Next_Cell_On_Enter(const Grid_Def& grid, Grid_Cell current) {
  if (current.Row < 1 || current.Column < 1)
    return current;
  auto visible = [&](int c) { return c >= 1 && c < grid.Column_Count() && !grid.Fields[c].Hidden; };
  for (int c = current.Column + 1; c < grid.Column_Count(); ++c)
    if (visible(c))
      return {current.Row, c};
  int first = 1;
  while (first < grid.Column_Count() && !visible(first))
    ++first;
  return {current.Row >= grid.Rows ? 1 : current.Row + 1, first};
}

// Auto-sizing happens only on a double click in the title row (row 0), and only with the option
// on.
bool Auto_Size_On_Double_Click(bool option_on, int row) { return option_on && row == 0; }

File_Dialog_Options Csv_Dialog_Options(const std::filesystem::path& project_folder) {
  File_Dialog_Options o;
  o.Filter = "CSV File (*.csv)|*.csv";
  o.Default_Ext = "*.csv";
  o.Start_Folder = project_folder;
  return o;
}

namespace {

// Columns are taken in field order, skipping column 0 (Column < 1) and hidden fields, so export
// and import use the same columns.
std::vector<int> Visible_Columns(const Grid_Def& grid) {
  std::vector<int> cols;
  for (const Field_Def& f : grid.Fields)
    if (f.Column >= 1 && !f.Hidden)
      cols.push_back(f.Column);
  return cols;
}

} // namespace

// The first line holds the catalog titles, then one line follows per used row, so blank rows after
// the last used one are not written.
std::vector<std::string> Export_Grid_Csv_Lines(const Grid_Def& grid, const Grid_Content& data,
                                               const Message_Catalog& catalog) {
  const std::vector<int> cols = Visible_Columns(grid);
  std::vector<std::string> lines;
  std::vector<std::string> cells;
  for (int c : cols)
    cells.push_back(catalog[grid.Fields[c].Title]);
  lines.push_back(Csv_Line(cells));
  const int used = Used_Rows(grid, data);
  for (int r = 0; r < used; ++r) {
    cells.clear();
    for (int c : cols)
      cells.push_back(data.Rows[r][c]);
    lines.push_back(Csv_Line(cells));
  }
  return lines;
}

// Row 0 stands for the title line and data rows are 1-based, as in Csv_Lost_Cell_Text. The file is
// written regardless; this list lets the caller warn.
std::vector<Csv_Lost_Cell> Csv_Lost_Cells(const Grid_Def& grid, const Grid_Content& data,
                                          const Message_Catalog& catalog) {
  const std::vector<int> cols = Visible_Columns(grid);
  std::vector<Csv_Lost_Cell> lost;
  for (int c : cols)
    if (!Ansi_Can_Hold(catalog[grid.Fields[c].Title]))
      lost.push_back({0, c});
  const int used = Used_Rows(grid, data);
  for (int r = 0; r < used; ++r)
    for (int c : cols)
      if (!Ansi_Can_Hold(data.Rows[r][c]))
        lost.push_back({r + 1, c});
  return lost;
}

std::string Csv_Lost_Cell_Text(const Grid_Def& grid, const Csv_Lost_Cell& cell,
                               const Message_Catalog& catalog) {
  // at() throws when the cell names a column the grid does not have.
  const std::string& title = catalog[grid.Fields.at(cell.Column).Title];
  return cell.Row == 0 ? "the title of column " + title
                       : "row " + std::to_string(cell.Row) + ", column " + title;
}

std::vector<Csv_Lost_Cell> Export_Grid_Csv(const Grid_Def& grid, const Grid_Content& data,
                                           const Message_Catalog& catalog,
                                           const std::filesystem::path& path) {
  // The file is written first, then the cells that may not survive are listed.
  Write_Text_Lines(path, Export_Grid_Csv_Lines(grid, data, catalog));
  return Csv_Lost_Cells(grid, data, catalog);
}

namespace {

// One record of the file: the line it starts on and its cells, or what is
// wrong with it.
struct Csv_Record {
  // This is the 1-based physical line where the record starts. A quoted cell that spans line
  // breaks pushes later records further down.
  int Line = 0;
  std::vector<std::string> Cells;
  std::string Error;
};

// The records of the export's format: each cell followed by ";", one record
// per line; a cell in double quotes may hold ";", line breaks and doubled
// quotes. Empty lines are skipped. A line break is CR LF, LF or a lone CR.
std::vector<Csv_Record> Csv_Records(std::string_view text) {
  std::vector<Csv_Record> out;
  size_t i = 0;
  int line = 1;
  const size_t n = text.size();
  auto at_break = [&] { return i < n && (text[i] == '\r' || text[i] == '\n'); };
  auto take_break = [&] {
    // CR LF is taken as one break and counts one line.
    if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n')
      ++i;
    ++i;
    ++line;
  };
  // After an error, the rest of the physical line is not read.
  auto skip_line = [&] {
    while (i < n && !at_break())
      ++i;
    if (i < n)
      take_break();
  };
  while (i < n) {
    // Blank lines between records make no record at all.
    if (at_break()) {
      take_break();
      continue;
    }
    Csv_Record r;
    r.Line = line;
    for (;;) {
      std::string cell;
      if (text[i] == '"') {
        ++i;
        bool closed = false;
        while (i < n) {
          if (text[i] == '"') {
            // A doubled quote inside quotes stands for one quote character.
            if (i + 1 < n && text[i + 1] == '"') {
              cell += '"';
              i += 2;
              continue;
            }
            ++i;
            closed = true;
            break;
          }
          // A break inside quotes stays in the cell byte for byte and still advances the line
          // count, so later records keep their true lines.
          if (at_break()) {
            const size_t from = i;
            take_break();
            cell.append(text.substr(from, i - from));
            continue;
          }
          cell += text[i++];
        }
        // An unclosed quote has already used up the rest of the text, so nothing is left to skip.
        if (!closed) {
          r.Error = "a cell in double quotes is not closed before the end of the file";
          break;
        }
        if (i >= n || text[i] != ';') {
          r.Error = "a cell in double quotes is not followed by \";\"";
          skip_line();
          break;
        }
      } else {
        const size_t from = i;
        while (i < n && text[i] != ';' && !at_break())
          ++i;
        cell.assign(text.substr(from, i - from));
        // Text after the last ";" on a line, as in "a;b", marks the record as an error. The line
        // break is still consumed, so reading resumes on the next line.
        if (i >= n || text[i] != ';') {
          if (!cell.empty())
            r.Error = "the line does not end with \";\"";
          if (i < n)
            take_break();
          break;
        }
      }
      ++i; // the ";"
      r.Cells.push_back(std::move(cell));
      if (i >= n)
        break;
      // A break right after a ";" ends the record, while any other character starts its next cell.
      if (at_break()) {
        take_break();
        break;
      }
    }
    out.push_back(std::move(r));
  }
  return out;
}

// The line of the byte at `at`.
int Line_Of(std::string_view bytes, size_t at) {
  // LF and lone CR each count one line and CR LF counts once, matching how Csv_Records counts, so
  // both give the same line for a byte.
  int line = 1;
  for (size_t i = 0; i < at && i < bytes.size(); ++i)
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
      ++line;
  return line;
}

// The first character of a cell that an XML file cannot hold (control
// characters other than tab and line breaks, U+FFFE and U+FFFF), as
// "0x01"; empty when there is none. The text is UTF-8.
std::string Character_Xml_Refuses(std::string_view cell) {
  for (size_t i = 0; i < cell.size(); ++i) {
    const auto c = static_cast<unsigned char>(cell[i]);
    // Tab, CR and LF are the only control characters below 0x20 that pass.
    if (c < 0x20 && c != '\t' && c != '\r' && c != '\n')
      return Hex_0x(c, 2);
    // EF BF BE and EF BF BF are the UTF-8 bytes of U+FFFE and U+FFFF. Masking the last byte with
    // 0xFE matches both.
    if (c == 0xEF && i + 2 < cell.size() && static_cast<unsigned char>(cell[i + 1]) == 0xBF &&
        (static_cast<unsigned char>(cell[i + 2]) & 0xFE) == 0xBE)
      return static_cast<unsigned char>(cell[i + 2]) == 0xBE ? "U+FFFE" : "U+FFFF";
  }
  return {};
}

// The titles a column's title cell may hold: the catalog's, as the export
// writes it in Windows-1252, and the built-in English one, so that a file
// exported in another language still reads.
bool Is_Column_Title(std::string_view cell, const Field_Def& f, const Message_Catalog& catalog) {
  cell = Trim_Blanks(cell);
  const std::string& title = catalog[f.Title];
  // The second comparison takes the title after a round trip through Windows-1252, so a title the
  // export had to change still matches.
  if (cell == Trim_Blanks(title) || cell == Trim_Blanks(Ansi_To_Utf8(Utf8_To_Ansi(title))))
    return true;
  // The range check guards the Default_Messages index, and a negative title matches nothing here.
  return f.Title >= 0 && f.Title < Num_Messages && cell == Trim_Blanks(Default_Messages[f.Title]);
}

} // namespace

Csv_Import Import_Grid_Csv(const Table_Def& def, int g, const Table_Content& current, std::string_view bytes,
                           const Message_Catalog& catalog) {
  const Grid_Def& grid = def.Grids.at(g);
  const std::vector<int> cols = Visible_Columns(grid);
  Csv_Import out;
  // The import starts from a reset grid, so rows the file does not fill stay as Reset_Grid makes
  // them.
  out.Data = Reset_Grid(grid);
  auto problem = [&](int line, std::string text) { out.Problems.push_back({line, std::move(text)}); };

  // A UTF-8 mark promises UTF-8: other bytes would reach the table file,
  // which no XML reader would then take.
  constexpr std::string_view Utf8_Mark = "\xEF\xBB\xBF";
  // Only a file that starts with the mark is checked byte by byte. The first bad byte stops the
  // whole import, with the line where it sits.
  if (bytes.substr(0, Utf8_Mark.size()) == Utf8_Mark)
    if (const size_t bad = Invalid_Utf8_At(bytes.substr(Utf8_Mark.size())); bad != std::string_view::npos) {
      problem(Line_Of(bytes, Utf8_Mark.size() + bad),
              "the file starts with the UTF-8 byte-order mark, but this line holds bytes that are not UTF-8");
      return out;
    }
  const std::vector<Csv_Record> records = Csv_Records(Decode_Text_File(bytes));
  if (records.empty()) {
    problem(1, "the file is empty: the title line is missing");
    return out;
  }

  std::string titles;
  for (int c : cols)
    titles += catalog[grid.Fields[c].Title] + ";";
  // The title line names the columns: a file without it, or with its
  // columns in another order, is not read as rows of this grid.
  const Csv_Record& head = records.front();
  // Any problem with the title line stops the import, since the rows could not be matched to
  // columns.
  if (!head.Error.empty()) {
    problem(head.Line, head.Error);
    return out;
  }
  if (head.Cells.size() != cols.size()) {
    problem(head.Line, "the title line names " + std::to_string(head.Cells.size()) +
                           " columns where the grid has " + std::to_string(cols.size()) + ": " + titles);
    return out;
  }
  for (size_t k = 0; k < cols.size(); ++k)
    if (!Is_Column_Title(head.Cells[k], grid.Fields[cols[k]], catalog)) {
      problem(head.Line, "the title line does not name the grid's columns: column " + std::to_string(k + 1) +
                             " is \"" + head.Cells[k] + "\" where the grid has \"" +
                             catalog[grid.Fields[cols[k]].Title] + "\" (the title line is " + titles + ")");
      return out;
    }

  // Columns the file does not carry, such as hidden ones, take the field's Missing text, or empty
  // when it has none.
  Table_Row blank(grid.Fields.size());
  for (const Field_Def& f : grid.Fields)
    blank[f.Column] = f.Missing.value_or(std::string());
  std::vector<int> row_lines; // the line of each grid row read
  int row = 0;
  for (size_t i = 1; i < records.size(); ++i) {
    const Csv_Record& rec = records[i];
    const int line = rec.Line;
    // A broken record is reported and skipped, and reading continues with the next one.
    if (!rec.Error.empty()) {
      problem(line, rec.Error);
      continue;
    }
    if (rec.Cells.size() != cols.size()) {
      problem(line, std::to_string(rec.Cells.size()) + " cells, each followed by \";\", where the grid has " +
                        std::to_string(cols.size()));
      continue;
    }
    // Every well-formed record takes the next grid row, even one refused later for its content.
    // That row then stays as Reset_Grid made it.
    ++row;
    // Every record past the grid's row count is reported on its own line and none is stored.
    if (row > grid.Rows) {
      problem(line, "the grid holds " + std::to_string(grid.Rows) + " rows");
      continue;
    }
    row_lines.push_back(line);
    Table_Row r = blank;
    bool fit = true;
    // The loop stops at the first cell with a refused character, and the row is not stored.
    for (size_t k = 0; k < cols.size() && fit; ++k) {
      if (const std::string bad = Character_Xml_Refuses(rec.Cells[k]); !bad.empty()) {
        problem(line, "the " + catalog[grid.Fields[cols[k]].Title] + " cell holds the control character " +
                          bad + ", which the table file cannot hold");
        fit = false;
      }
      r[cols[k]] = rec.Cells[k];
    }
    if (!fit)
      continue;
    // An empty key cell would end the table at this row when it is loaded, so the row is refused.
    if (grid.Key_Column >= 1 && Trim_Blanks(r[grid.Key_Column]).empty()) {
      problem(line, "the " + catalog[grid.Fields[grid.Key_Column].Title] +
                        " cell is empty, which would end the table before the rows after it");
      continue;
    }
    if (def.Check_Row)
      if (Table_Check c = def.Check_Row(g, row, r); !c.Ok()) {
        problem(line, Table_Check_Text(catalog, c));
        continue;
      }
    out.Data.Rows[row - 1] = std::move(r);
  }
  // The whole-table check runs only when no problem was found. It uses the current table with this
  // grid replaced by the imported one.
  if (out.Ok() && def.Check_Across) {
    Table_Content whole = current;
    whole.Grids.at(g) = out.Data;
    if (Table_Check c = def.Check_Across(whole); !c.Ok()) {
      // The line of the row at fault: the check names it, or else the file's
      // rows are taken one more at a time until the check fails (a row that
      // clashes with one before it fails from its own line on).
      int line = 0;
      const int read = static_cast<int>(row_lines.size());
      // When the check names a row of this grid that was read from the file, that row's line is
      // used directly.
      if (c.Grid == g && c.Row >= 1 && c.Row <= read) {
        line = row_lines[c.Row - 1];
      } else {
        auto fails_with = [&](int rows) {
          Table_Content part = current;
          Grid_Content& p = part.Grids.at(g);
          p = Reset_Grid(grid);
          std::copy_n(out.Data.Rows.begin(), rows, p.Rows.begin());
          return !def.Check_Across(part).Ok();
        };
        // If the table fails even with no file rows, the rows are not to blame and the line stays
        // 0.
        if (!fails_with(0)) {
          // With 10 rows read and the sum first passing its limit at row 7, the search tries 5
          // (passes, lo 5), 7 (fails, hi 7) and 6 (passes, lo 6), then names row 7's line.
          int lo = 0, hi = read; // passes with lo rows, fails with hi
          while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            (fails_with(mid) ? hi : lo) = mid;
          }
          // With no rows read, hi stays 0 and no line is named.
          if (hi >= 1)
            line = row_lines[hi - 1];
        }
      }
      problem(line, Table_Check_Text(catalog, c));
    }
  }
  return out;
}

} // namespace weldar
