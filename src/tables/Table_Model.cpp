#include "tables/Table_Model.h"

#include "app/Common_Routines.h"
#include "platform/Atomic_File.h"
#include "platform/Line_Index.h"
#include "platform/Padded_Text.h"
#include "platform/Read_Input_File.h"
#include "platform/Weldar_Error.h"
#include "platform/Xml_Doc.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

namespace weldar {

std::vector<std::string> List_Items(const Field_Def& field) {
  if (!field.Number_Items)
    return field.Items;
  std::vector<std::string> items;
  for (long long v = field.Min; v <= field.Max; ++v)
    items.push_back(std::to_string(v));
  return items;
}

bool Is_List_Item(const Field_Def& field, std::string_view text) {
  if (field.Number_Items) {
    const auto v = Cell_Number(text);
    return v && *v >= field.Min && *v <= field.Max && std::to_string(*v) == text;
  }
  return std::find(field.Items.begin(), field.Items.end(), text) != field.Items.end();
}

const Field_Def* Grid_Def::Field(std::string_view attribute) const {
  for (const Field_Def& f : Fields)
    if (!f.Attribute.empty() && f.Attribute == attribute)
      return &f;
  return nullptr;
}

int Grid_Def::Column_Of(std::string_view attribute) const {
  if (const Field_Def* f = Field(attribute))
    return f->Column;
  throw std::out_of_range("grid " + Name + " has no attribute " + std::string(attribute));
}

int Table_Def::Grid_Index(std::string_view name) const {
  for (size_t g = 0; g < Grids.size(); ++g)
    if (Grids[g].Name == name)
      return static_cast<int>(g);
  return -1;
}

Check_Result Table_Check::With_Prefix(const Message_Catalog& catalog) const {
  Check_Result r = Result;
  if (!r.Ok() && Prefix_Message >= 0 && Row > 0)
    r.Prefix = catalog[Prefix_Message] + std::to_string(Row);
  if (!r.Ok())
    for (const auto& [message, text] : More)
      r.Extra += catalog[message] + text;
  return r;
}

Table_Check Row_Failure(const Grid_Def& grid, int grid_index, int row, int column, int message,
                        std::string extra) {
  Table_Check c;
  c.Result = Check_Result::Fail(message, std::move(extra));
  c.Grid = grid_index;
  c.Row = row;
  c.Column = column;
  c.Prefix_Message = grid.Error_Prefix;
  return c;
}

std::string Table_Check_Text(const Message_Catalog& catalog, const Table_Check& check) {
  return Check_Text(catalog, check.With_Prefix(catalog));
}

Table_Row Inserted_Row(const Grid_Def& grid) {
  Table_Row row(grid.Fields.size());
  for (const Field_Def& f : grid.Fields)
    row[f.Column] = f.Inserted;
  return row;
}

Grid_Content Reset_Grid(const Grid_Def& grid) {
  Table_Row row(grid.Fields.size());
  for (const Field_Def& f : grid.Fields)
    row[f.Column] = f.Reset;
  Grid_Content d;
  d.Rows.assign(grid.Rows, row);
  d.Source_Lines.assign(grid.Rows, 0);
  return d;
}

Table_Content Reset_Table(const Table_Def& def) {
  Table_Content t;
  for (const Grid_Def& g : def.Grids)
    t.Grids.push_back(Reset_Grid(g));
  return t;
}

int Used_Rows(const Grid_Def& grid, const Grid_Content& data) {
  const int n = static_cast<int>(data.Rows.size());
  if (grid.Key_Column < 1)
    return n;
  for (int r = 0; r < n; ++r)
    if (Trim_Blanks(data.Rows[r][grid.Key_Column]).empty())
      return r;
  return n;
}

Group_Span Group_Rows_Of(const Grid_Def& grid, int group) {
  Group_Span span;
  if (group < 0 || group >= static_cast<int>(grid.Group_Rows.size()))
    return span;
  for (int k = 0; k < group; ++k)
    span.First += grid.Group_Rows[k];
  span.Count = grid.Group_Rows[group];
  return span;
}

Group_Place Group_Place_Of(const Grid_Def& grid, int row) {
  int first = 0;
  for (size_t k = 0; k < grid.Group_Rows.size(); ++k) {
    if (row >= first && row < first + grid.Group_Rows[k])
      return {static_cast<int>(k), row - first};
    first += grid.Group_Rows[k];
  }
  return {};
}

namespace {

// The stored attributes of a grid in field order, for matching a row's
// attribute names without a library call per comparison.
struct Attribute_Match {
  Word_Name Name;
  const Field_Def* Field;
  int Column;
};

std::vector<Attribute_Match> Stored_Attributes(const Grid_Def& grid) {
  std::vector<Attribute_Match> out;
  for (const Field_Def& f : grid.Fields)
    if (!f.Attribute.empty() && f.Stored)
      out.push_back({Word_Name(f.Attribute), &f, f.Column});
  return out;
}

// One pass over a row's attributes into its cells: each name is tried
// first against the field after the last one found (files keep the
// attributes in field order), then against all; the first of two equal
// attributes counts, and unknown ones are passed over. `set_by` marks the
// cells given with `row_number`; returns how many stored fields were given.
size_t Read_Attributes(pugi::xml_attribute first, const std::vector<Attribute_Match>& matches,
                       const Padded_Text& text, std::string_view* cells, size_t* set_by, size_t row_number) {
  const Attribute_Match* const stored = matches.data();
  const size_t count = matches.size();
  size_t next = 0, given = 0;
  for (pugi::xml_attribute a = first; a; a = a.next_attribute()) {
    const char* name = a.name();
    size_t i = next;
    if (i >= count || !stored[i].Name.Is(name, text)) {
      for (i = 0; i < count && !stored[i].Name.Is(name, text); ++i) {
      }
      if (i == count)
        continue;
    }
    next = i + 1;
    const int column = stored[i].Column;
    if (set_by[column] != row_number) {
      const char* value = a.value();
      cells[column] = std::string_view(value, text.Length_Of(value));
      set_by[column] = row_number;
      ++given;
    }
  }
  return given;
}

std::string Where(const std::string& section, size_t k) {
  return "row " + std::to_string(k + 1) + (section.empty() ? "" : " of " + section);
}

} // namespace

namespace {

// The rows of a document parsed in place in `text`; `lines` indexes it.
// Each row goes to `visit` with its grid row (from 0) once its cells are
// complete.
void Visit_Document(const Table_Def& def, const pugi::xml_document& doc, const pugi::xml_parse_result& parsed,
                    const Padded_Text& text, const Line_Index& lines, const std::filesystem::path& what,
                    const Table_Row_Visitor& visit) {
  if (!parsed)
    throw Weldar_Error(what, "line " + std::to_string(lines.Line(parsed.offset)) +
                                 ": is not well-formed XML (" + parsed.description() + ")");
  pugi::xml_node root = Xml_Root(doc);
  if (!root)
    throw Weldar_Error(what, "line 1: is not well-formed XML (no root element)");

  // One row of views, filled anew for every row: a cell points into the
  // parsed text or at the description's text for a missing attribute, so a
  // table of a thousand rows copies no cell.
  std::vector<std::string_view> cells;
  // Per field, the row whose attribute gave its cell: no clearing per row.
  std::vector<size_t> set_by;
  size_t row_number = 0;
  Table_Row upgraded; // a row of an older file, turned into the current cells
  // Per grid, its stored attributes, taken once however many groups it has.
  std::vector<std::optional<std::vector<Attribute_Match>>> stored_of(def.Grids.size());
  // The row elements of one section into the grid rows from `first`, at
  // most `count` of them; `group` (from 0, -1 for none) is named with the
  // section in a refusal.
  auto read_rows = [&](size_t g, pugi::xml_node section, int first, int count, bool ignore_extra, int group) {
    const Grid_Def& grid = def.Grids[g];
    if (!stored_of[g])
      stored_of[g] = Stored_Attributes(grid);
    const std::vector<Attribute_Match>& stored = *stored_of[g];
    cells.assign(grid.Fields.size(), {});
    set_by.assign(grid.Fields.size(), 0);
    // The cells no attribute gives: the fixed column and the fields not stored.
    auto reset_unstored = [&] {
      for (const Field_Def& f : grid.Fields)
        if (f.Attribute.empty() || !f.Stored)
          cells[f.Column] = f.Reset;
    };
    reset_unstored();
    Line_Cursor line_of(lines);
    const bool one_line = lines.All_On_One_Line();
    size_t k = 0;
    for (pugi::xml_node row = section.first_child(); row; row = row.next_sibling()) {
      // Only elements have attributes: the type is asked of a node without.
      const pugi::xml_attribute first_attribute = row.first_attribute();
      if (!first_attribute && row.type() != pugi::node_element)
        continue;
      const int line = one_line ? 1 : line_of(row.offset_debug());
      auto refuse = [&](const std::string& reason) {
        const std::string where =
            group < 0 ? grid.Section
                      : grid.Section + " of " + def.Group_Element + " " + std::to_string(group + 1);
        throw Weldar_Error(what, "line " + std::to_string(line) + ": " + Where(where, k) + " " + reason);
      };
      if (k >= static_cast<size_t>(count)) {
        if (ignore_extra)
          break;
        refuse("is beyond the " + std::to_string(count) + " rows of the table");
      }
      // One pass over the row's attributes; the stored fields left unset
      // take their text for a missing attribute.
      ++row_number;
      if (Read_Attributes(first_attribute, stored, text, cells.data(), set_by.data(), row_number) < stored.size())
        for (const Attribute_Match& m : stored) {
          const Field_Def& f = *m.Field;
          if (set_by[f.Column] == row_number)
            continue;
          if (!f.Missing)
            refuse("lacks the attribute " + f.Attribute);
          cells[f.Column] = *f.Missing;
        }
      if (def.Upgrade_Row) {
        upgraded.assign(cells.begin(), cells.end());
        def.Upgrade_Row(static_cast<int>(g), upgraded);
        cells.assign(upgraded.begin(), upgraded.end());
      }
      if (grid.Key_Column >= 1 && Trim_Blanks(cells[grid.Key_Column]).empty())
        refuse("has an empty " + grid.Fields[grid.Key_Column].Attribute +
               ", which would end the table before the rows after it");
      visit(static_cast<int>(g), first + static_cast<int>(k), cells, line);
      if (def.Upgrade_Row)
        reset_unstored(); // the upgrade may have changed them
      ++k;
    }
  };

  if (!def.Group_Element.empty()) {
    // Grouped: the k-th group element fills group k of every grid.
    int group = 0;
    std::vector<int> group_first(def.Grids.size(), 0); // the first row of the group, per grid
    for (pugi::xml_node node = root.child(def.Group_Element.c_str()); node;
         node = node.next_sibling(def.Group_Element.c_str()), ++group)
      for (size_t g = 0; g < def.Grids.size(); ++g) {
        const Grid_Def& grid = def.Grids[g];
        if (grid.Hidden || group >= static_cast<int>(grid.Group_Rows.size()))
          continue;
        const int count = grid.Group_Rows[static_cast<size_t>(group)];
        read_rows(g, node.child(grid.Section.c_str()), group_first[g], count, true, group);
        group_first[g] += count;
      }
    return;
  }
  for (size_t g = 0; g < def.Grids.size(); ++g) {
    const Grid_Def& grid = def.Grids[g];
    if (grid.Hidden)
      continue;
    pugi::xml_node section = grid.Section.empty() ? root : root.child(grid.Section.c_str());
    read_rows(g, section, 0, grid.Rows, grid.Ignore_Extra_Rows, -1);
  }
}

// The used rows of a table read through its own loader.
void Visit_Content(const Table_Def& def, const Table_Content& data, const Table_Row_Visitor& visit) {
  for (size_t g = 0; g < def.Grids.size() && g < data.Grids.size(); ++g) {
    const Grid_Content& rows = data.Grids[g];
    std::vector<std::string_view> cells;
    for (int r = 0, used = Used_Rows(def.Grids[g], rows); r < used; ++r) {
      cells.assign(rows.Rows[r].begin(), rows.Rows[r].end());
      visit(static_cast<int>(g), r, cells,
            r < static_cast<int>(rows.Source_Lines.size()) ? rows.Source_Lines[r] : 0);
    }
  }
}

} // namespace

namespace {

void Visit_Text(const Table_Def& def, std::string bytes, const std::filesystem::path& what,
                const Table_Row_Visitor& visit) {
  Padded_Text text(std::move(bytes));
  const Line_Index lines(text.Text());
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer_inplace(text.Data(), text.Text_Size(), pugi::parse_default);
  Visit_Document(def, doc, parsed, text, lines, what, visit);
}

} // namespace

void Visit_Table(const Table_Def& def, std::string_view xml, const std::filesystem::path& what,
                 const Table_Row_Visitor& visit) {
  Visit_Text(def, std::string(xml), what, visit);
}

void Visit_Table_File(const Table_Def& def, const std::filesystem::path& path,
                      const Table_Row_Visitor& visit) {
  if (def.Load)
    return Visit_Content(def, def.Load(path), visit);
  // Only a regular file of a sane size is read (a FIFO would block, a device
  // fill the memory); it is parsed where it was read, without a copy.
  std::optional<std::string> file = Read_Input_File_If_Exists(path);
  if (file)
    Visit_Text(def, std::move(*file), path, visit);
}

std::vector<int> Count_Table_Rows(const Table_Def& def, const std::filesystem::path& path) {
  std::vector<int> counts(def.Grids.size(), 0);
  std::optional<std::string> file = Read_Input_File_If_Exists(path);
  if (!file)
    return counts;
  std::string& xml = *file;
  const Line_Index lines(xml);
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer_inplace(xml.data(), xml.size(), pugi::parse_default);
  if (!parsed)
    throw Weldar_Error(path, "line " + std::to_string(lines.Line(parsed.offset)) +
                                 ": is not well-formed XML (" + parsed.description() + ")");
  const pugi::xml_node root = Xml_Root(doc);
  for (size_t g = 0; g < def.Grids.size(); ++g) {
    const Grid_Def& grid = def.Grids[g];
    if (grid.Hidden || !root)
      continue;
    const pugi::xml_node section = grid.Section.empty() ? root : root.child(grid.Section.c_str());
    for (pugi::xml_node row = section.first_child(); row; row = row.next_sibling())
      if (row.type() == pugi::node_element)
        ++counts[g];
  }
  return counts;
}

Table_Content Read_Table(const Table_Def& def, std::string_view xml, const std::filesystem::path& what) {
  Table_Content data = Reset_Table(def);
  Visit_Table(def, xml, what, [&](int g, int k, Row_View cells, int line) {
    data.Grids[g].Rows[k].assign(cells.begin(), cells.end());
    data.Grids[g].Source_Lines[k] = line;
  });
  return data;
}

bool Table_File_Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}

Table_Content Load_Table_File(const Table_Def& def, const std::filesystem::path& path) {
  if (def.Load)
    return def.Load(path);
  Table_Content data = Reset_Table(def);
  Visit_Table_File(def, path, [&](int g, int k, Row_View cells, int line) {
    data.Grids[g].Rows[k].assign(cells.begin(), cells.end());
    data.Grids[g].Source_Lines[k] = line;
  });
  return data;
}

namespace {

// One row element per row of [first, first + count) of a grid.
void Append_Rows(const Table_Def& def, const Grid_Def& grid, const Grid_Content& rows, pugi::xml_node section,
                 int first, int count) {
  for (int r = first; r < first + count; ++r) {
    pugi::xml_node row = section.append_child(def.Row_Element.c_str());
    for (const Field_Def& f : grid.Fields)
      if (!f.Attribute.empty() && f.Stored && !f.Read_Only)
        row.append_attribute(f.Attribute.c_str()).set_value(rows.Rows[r][f.Column].c_str());
  }
}

pugi::xml_document Table_Document(const Table_Def& def, const Table_Content& data) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child(def.Root.c_str());
  Add_Version_Comment(doc, def.Version);
  if (!def.Group_Element.empty()) {
    // Grouped: every group element holds every grid's section, all its rows.
    size_t groups = 0;
    for (const Grid_Def& grid : def.Grids)
      groups = std::max(groups, grid.Group_Rows.size());
    for (size_t k = 0; k < groups; ++k) {
      pugi::xml_node node = root.append_child(def.Group_Element.c_str());
      for (size_t g = 0; g < def.Grids.size(); ++g) {
        const Grid_Def& grid = def.Grids[g];
        pugi::xml_node section = node.append_child(grid.Section.c_str());
        if (grid.Hidden || k >= grid.Group_Rows.size())
          continue;
        const Group_Span span = Group_Rows_Of(grid, static_cast<int>(k));
        Append_Rows(def, grid, data.Grids.at(g), section, span.First, span.Count);
      }
    }
    return doc;
  }
  for (size_t g = 0; g < def.Grids.size(); ++g) {
    const Grid_Def& grid = def.Grids[g];
    pugi::xml_node section = grid.Section.empty() ? root : root.append_child(grid.Section.c_str());
    if (grid.Hidden)
      continue;
    Append_Rows(def, grid, data.Grids.at(g), section, 0, Used_Rows(grid, data.Grids.at(g)));
  }
  return doc;
}

} // namespace

std::string Table_To_Xml(const Table_Def& def, const Table_Content& data) {
  return Xml_To_String(Table_Document(def, data));
}

void Save_Table_File(const Table_Def& def, const Table_Content& data, const std::filesystem::path& path) {
  if (def.Save)
    return def.Save(data, path);
  Save_Xml_File(Table_Document(def, data), path);
}

Table_Check Check_Table(const Table_Def& def, const Table_Content& data) {
  for (size_t g = 0; g < def.Grids.size(); ++g) {
    const Grid_Def& grid = def.Grids[g];
    if (grid.Hidden || !def.Check_Row)
      continue;
    const int used = Used_Rows(grid, data.Grids.at(g));
    for (int r = 0; r < used; ++r) {
      Table_Check c = def.Check_Row(static_cast<int>(g), r + 1, data.Grids[g].Rows[r]);
      if (!c.Ok())
        return c;
    }
  }
  if (def.Check_Across)
    return def.Check_Across(data);
  return Table_Check::Pass();
}

long long Cell_Number_Or(std::string_view cell, long long fallback) {
  return Cell_Number(cell).value_or(fallback);
}

} // namespace weldar
