#pragma once
// Frame table files for the description tests, written as the frame windows
// save them: through the table's description, each row the one Insert Row
// makes with the given cells set.
#include "tables/Frame_Tables.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace weldar {

// A row's cells by attribute. The others are those of a parameter group the
// window accepts (priority 6, data page 0, PGN 0xFEF1, source 0x21, boxes
// not ticked) or as Insert Row leaves them.
using Frame_Cells = std::vector<std::pair<std::string, std::string>>;

inline Table_Content Frame_Rows(const Table_Def& def, const std::vector<Frame_Cells>& rows) {
  const Grid_Def& grid = def.Grids[0];
  Table_Content data = Reset_Table(def);
  for (size_t k = 0; k < rows.size(); ++k) {
    Table_Row& row = data.Grids[0].Rows[k];
    row = Inserted_Row(grid);
    for (const Field_Def& f : grid.Fields)
      if (f.Editor == Editor_Kind::Check_Box)
        row[f.Column] = "N";
    const Frame_Cells group = {{"Priority", "6"}, {"DP", "0"}, {"PGN", "0xFEF1"}, {"SA", "33"}};
    for (const auto& [attribute, text] : group)
      if (const Field_Def* f = grid.Field(attribute))
        row[f->Column] = text;
    for (const auto& [attribute, text] : rows[k])
      row[grid.Column_Of(attribute)] = text;
  }
  return data;
}

// Saves the rows as the table's file of the product type; no file for no rows.
inline void Save_Frame_Rows(Frame_Table_Kind kind, int product_type, const std::filesystem::path& path,
                            const std::vector<Frame_Cells>& rows) {
  if (rows.empty())
    return;
  const Table_Def def = Frame_Table(kind, product_type);
  Save_Table_File(def, Frame_Rows(def, rows), path);
}

} // namespace weldar
