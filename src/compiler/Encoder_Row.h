#pragma once
// One used row of a table file as an encoder reads it: cell texts by
// column, and numbers that must convert. A number that does not refuses
// the compile with the file, its line, the row and the attribute, before
// any bank is written.
#include "app/Common_Routines.h"
#include "tables/Table_Model.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace weldar {

// How a table's windows read the numbers of its cells.
enum class Number_Form {
  Decimal,       // the Modbus and SNMP tables
  Decimal_Or_Hex // decimal, or hexadecimal after "$" or "0x": the CAN-side tables
};

class Encoder_Row {
public:
  Encoder_Row(const Table_Def& def, int grid, Row_View cells, int line, int row,
              const std::filesystem::path& file, Number_Form form)
      : Def(def), Grid(def.Grids[static_cast<size_t>(grid)]), Cells(cells), Line(line), Row(row), File(file),
        Form(form) {}

  Row_View All() const { return Cells; }
  // The cell of a column; std::out_of_range for -1, a column the grid lacks.
  std::string_view Text(int column) const {
    if (column < 0 || static_cast<size_t>(column) >= Cells.size()) [[unlikely]]
      Missing_Column();
    return Cells[static_cast<size_t>(column)];
  }
  bool Blank(int column) const { return Trim_Blanks(Text(column)).empty(); }
  // A number in the table's form that must convert; the fields keep its low bits.
  uint64_t Number(int column) const {
    long long v = 0;
    if (!Read_Number(Text(column), v))
      Refuse(column);
    return static_cast<uint64_t>(v);
  }
  // `blank` for an empty cell (an attribute the file leaves out), else Number.
  uint64_t Number_Or(int column, uint64_t blank) const { return Blank(column) ? blank : Number(column); }
  // A decimal number that must convert, `blank` for an empty cell.
  uint64_t Decimal_Or(int column, uint64_t blank) const;
  // `fallback` for any text that is not a number: cells the window saves unchecked.
  uint64_t Lenient(int column, uint64_t fallback) const {
    long long v = 0;
    return Read_Number(Text(column), v) ? static_cast<uint64_t>(v) : fallback;
  }
  [[noreturn]] void Refuse(int column) const;

private:
  bool Read_Number(std::string_view text, long long& value) const {
    return Form == Number_Form::Decimal ? Read_Cell_Decimal(text, value) : Read_Cell_Number(text, value);
  }
  [[noreturn]] void Missing_Column() const;

  const Table_Def& Def;
  const Grid_Def& Grid;
  Row_View Cells;
  int Line;
  int Row;
  const std::filesystem::path& File;
  Number_Form Form;
};

} // namespace weldar
