#include "compiler/Encoder_Row.h"

#include "app/Common_Routines.h"
#include "platform/Weldar_Error.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace weldar {

namespace {

std::optional<long long> Read_Number(std::string_view text, Number_Form form) {
  return form == Number_Form::Decimal ? Cell_Number(text) : Parse_Cell_Number(text);
}

} // namespace

std::string_view Encoder_Row::Text(int column) const {
  if (column < 0 || static_cast<size_t>(column) >= Cells.size())
    throw std::out_of_range("grid " + Grid.Name + " lacks an attribute its encoder reads");
  return Cells[static_cast<size_t>(column)];
}

bool Encoder_Row::Blank(int column) const { return Trim_Blanks(Text(column)).empty(); }

uint64_t Encoder_Row::Number(int column) const {
  if (const auto v = Read_Number(Text(column), Form))
    return static_cast<uint64_t>(*v);
  Refuse(column);
}

uint64_t Encoder_Row::Number_Or(int column, uint64_t blank) const {
  return Blank(column) ? blank : Number(column);
}

uint64_t Encoder_Row::Decimal_Or(int column, uint64_t blank) const {
  if (Blank(column))
    return blank;
  if (const auto v = Cell_Number(Text(column)))
    return static_cast<uint64_t>(*v);
  Refuse(column);
}

uint64_t Encoder_Row::Lenient(int column, uint64_t fallback) const {
  const auto v = Read_Number(Text(column), Form);
  return v ? static_cast<uint64_t>(*v) : fallback;
}

void Encoder_Row::Refuse(int column) const {
  std::string attribute;
  for (const Field_Def& f : Grid.Fields)
    if (f.Column == column)
      attribute = f.Attribute;
  throw Weldar_Error(File, (Line > 0 ? "line " + std::to_string(Line) + ": " : std::string()) + "row " +
                               std::to_string(Row + 1) + " of " +
                               (Grid.Section.empty() ? Def.Root : Grid.Section) + ": the attribute " +
                               attribute + " holds \"" + std::string(Text(column)) +
                               "\", which is not a number");
}

} // namespace weldar
