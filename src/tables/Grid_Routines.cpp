#include "tables/Grid_Routines.h"

#include "app/Common_Routines.h"
#include "platform/Ansi_Text.h"

#include <algorithm>

namespace weldar {

namespace {

bool Valid_Row(const Grid_Content& data, int row) {
  return row >= 1 && row <= static_cast<int>(data.Rows.size());
}

} // namespace

void Delete_Grid_Row(const Grid_Def& grid, Grid_Content& data, int row) {
  if (!Valid_Row(data, row))
    return;
  auto at = data.Rows.begin() + (row - 1);
  std::move(at + 1, data.Rows.end(), at);
  data.Rows.back().assign(grid.Fields.size(), std::string());
  data.Source_Lines.assign(data.Rows.size(), 0);
}

void Insert_Grid_Row(const Grid_Def& grid, Grid_Content& data, int row) {
  if (!Valid_Row(data, row))
    return;
  auto at = data.Rows.begin() + (row - 1);
  std::move_backward(at, data.Rows.end() - 1, data.Rows.end());
  *at = Inserted_Row(grid);
  data.Source_Lines.assign(data.Rows.size(), 0);
}

void Copy_Grid_Row(const Grid_Def& grid, const Grid_Content& data, int row,
                   std::vector<std::string>& clipboard) {
  if (!Valid_Row(data, row))
    return;
  const Table_Row& cells = data.Rows[row - 1];
  clipboard.assign(cells.begin() + 1, cells.end());
}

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
  if (static_cast<int>(clipboard.size()) != grid.Column_Count() - 1 || !Valid_Row(data, row))
    return Paste_Outcome::Wrong_Shape;
  Table_Row& cells = data.Rows[row - 1];
  const bool used = std::any_of(grid.Fields.begin(), grid.Fields.end(), [&](const Field_Def& f) {
    return f.Column >= 1 && f.Editor != Editor_Kind::Check_Box && !Trim_Blanks(cells[f.Column]).empty();
  });
  if (used && !confirm_overwrite())
    return Paste_Outcome::Declined;
  std::copy(clipboard.begin(), clipboard.end(), cells.begin() + 1);
  data.Source_Lines[row - 1] = 0;
  return Paste_Outcome::Pasted;
}

Paste_Outcome Paste_Grid_Row(const Grid_Def& grid, Grid_Content& data, int row,
                             const std::vector<std::string>& clipboard, bool copied, Dialogs& dialogs,
                             const Message_Catalog& catalog) {
  Paste_Outcome o = Paste_Grid_Row(grid, data, row, clipboard, copied,
                                   [&] { return dialogs.Ask_Yes_No(catalog[1100], Msg_Icon::Confirmation); });
  if (int m = Paste_Message(o); m >= 0)
    dialogs.Error(catalog[m]);
  return o;
}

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

bool Auto_Size_On_Double_Click(bool option_on, int row) { return option_on && row == 0; }

File_Dialog_Options Csv_Dialog_Options(const std::filesystem::path& project_folder) {
  File_Dialog_Options o;
  o.Filter = "CSV File (*.csv)|*.csv";
  o.Default_Ext = "*.csv";
  o.Start_Folder = project_folder;
  return o;
}

namespace {

std::vector<int> Visible_Columns(const Grid_Def& grid) {
  std::vector<int> cols;
  for (const Field_Def& f : grid.Fields)
    if (f.Column >= 1 && !f.Hidden)
      cols.push_back(f.Column);
  return cols;
}

} // namespace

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

void Export_Grid_Csv(const Grid_Def& grid, const Grid_Content& data, const Message_Catalog& catalog,
                     const std::filesystem::path& path) {
  Write_Text_Lines(path, Export_Grid_Csv_Lines(grid, data, catalog));
}

namespace {

// The cells of an exported line: each followed by ";". Empty when the line
// does not end with ";".
std::optional<std::vector<std::string>> Csv_Cells(const std::string& line) {
  if (line.empty() || line.back() != ';')
    return std::nullopt;
  std::vector<std::string> cells;
  size_t start = 0;
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == ';') {
      cells.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  return cells;
}

} // namespace

Csv_Import Import_Grid_Csv(const Table_Def& def, int g, const Table_Content& current, std::string_view bytes,
                           const Message_Catalog& catalog) {
  const Grid_Def& grid = def.Grids.at(g);
  const std::vector<int> cols = Visible_Columns(grid);
  Csv_Import out;
  out.Data = Reset_Grid(grid);
  const std::vector<std::string> lines = Split_Lines(Decode_Text_File(bytes));

  Table_Row blank(grid.Fields.size());
  for (const Field_Def& f : grid.Fields)
    blank[f.Column] = f.Missing.value_or(std::string());

  auto problem = [&](int line, std::string text) { out.Problems.push_back({line, std::move(text)}); };
  auto shape_text = [&](size_t n) {
    return std::to_string(n) + " cells, each followed by \";\", where the grid has " +
           std::to_string(cols.size());
  };
  int row = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int line = static_cast<int>(i) + 1;
    if (lines[i].empty())
      continue;
    const auto cells = Csv_Cells(lines[i]);
    if (!cells || cells->size() != cols.size()) {
      problem(line, cells ? shape_text(cells->size()) : "the line does not end with \";\"");
      if (i == 0)
        break; // not an export of this grid
      continue;
    }
    if (i == 0)
      continue; // the title row
    ++row;
    if (row > grid.Rows) {
      problem(line, "the grid holds " + std::to_string(grid.Rows) + " rows");
      continue;
    }
    Table_Row r = blank;
    for (size_t k = 0; k < cols.size(); ++k)
      r[cols[k]] = (*cells)[k];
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
  if (lines.empty())
    problem(1, "the file is empty: the title line is missing");
  if (out.Ok() && def.Check_Across) {
    Table_Content whole = current;
    whole.Grids.at(g) = out.Data;
    if (Table_Check c = def.Check_Across(whole); !c.Ok())
      problem(0, Table_Check_Text(catalog, c));
  }
  return out;
}

} // namespace weldar
