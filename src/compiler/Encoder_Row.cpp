/*
 * Reads a grid row's cells as numbers for an encoder, throwing out_of_range for a missing
 * attribute and Weldar_Error, with file, line, row and attribute, for a non-numeric cell.
 */
#include "compiler/Encoder_Row.h"

#include "app/Common_Routines.h"
#include "platform/Weldar_Error.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace weldar {

void Encoder_Row::Missing_Column() const {
  throw std::out_of_range("grid " + Grid.Name + " lacks an attribute its encoder reads");
}

// A blank cell yields the caller's fallback. A non-number reaches Refuse, which always throws.
uint64_t Encoder_Row::Decimal_Or(int column, uint64_t blank) const {
  if (Blank(column))
    return blank;
  if (const auto v = Cell_Number(Text(column)))
    return static_cast<uint64_t>(*v);
  Refuse(column);
}

void Encoder_Row::Refuse(int column) const {
  std::string attribute;
  // The last field bound to the column names the attribute; with no match it stays empty.
  for (const Field_Def& f : Grid.Fields)
    if (f.Column == column)
      attribute = f.Attribute;
  // The message gives Row one-based.
  throw Weldar_Error(File, (Line > 0 ? "line " + std::to_string(Line) + ": " : std::string()) + "row " +
                               std::to_string(Row + 1) + " of " +
                               (Grid.Section.empty() ? Def.Root : Grid.Section) + ": the attribute " +
                               attribute + " holds \"" + std::string(Text(column)) +
                               "\", which is not a number");
}

} // namespace weldar
