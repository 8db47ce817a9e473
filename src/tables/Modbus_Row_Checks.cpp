/*
 * Checks one Modbus request row against a set of rules, finding every column by its attribute name
 * so that the read and write grids can share the code. Is_Bit_Row decides whether the row counts
 * coils and inputs or registers, which sets both the largest point count and how the last byte is
 * computed. The first failing cell is returned.
 */
#include "tables/Modbus_Row_Checks.h"

#include "app/Common_Routines.h"

namespace weldar {

// Coil Status is a bit row in both grids, while Input Status counts as one only on the read side.
bool Is_Bit_Row(const Table_Row& cells, int type_column, bool write) {
  const std::string& t = cells[type_column];
  return Cell_Is(t, "Coil Status") || (!write && Cell_Is(t, "Input Status"));
}

Table_Check Check_Modbus_Row(const Grid_Def& grid, int g, int row, const Table_Row& cells,
                             const Modbus_Row_Rules& rules) {
  auto col = [&](const char* attribute) { return grid.Column_Of(attribute); };
  auto number = [&](int c) { return Cell_Number_Or(cells[c]); };
  auto fail = [&](int c, int message, std::string extra = {}) {
    return Row_Failure(grid, g, row, c, message, std::move(extra));
  };
  const int slave = col("Slave_ID"), type = col("Type"), address = col("Address"), npoint = col("NPoint"),
            poll = col("PollTime"), max_error = col("MaxError"), position = col("Position"), bit = col("Bit");
  const bool bit_row = Is_Bit_Row(cells, type, rules.Write);

  if (long long v = number(slave); v < rules.Slave_Min || v > rules.Slave_Max)
    return fail(slave, rules.Slave);
  if (Trim_Blanks(cells[type]).empty())
    return fail(type, rules.Type);
  if (long long v = number(address); v < 0 || v > 65535)
    return fail(address, rules.Address);
  // Bit rows and register rows have different limits; the limit is sent with the message.
  const long long npoint_max = bit_row ? rules.Bit_NPoint_Max : rules.Register_NPoint_Max;
  const long long n = number(npoint);
  if (n < 1 || n > npoint_max)
    return fail(npoint, rules.NPoint, std::to_string(npoint_max));
  if (long long v = number(poll); v < rules.Poll_Min || v > 100000000)
    return fail(poll, rules.Poll_Time);
  if (long long v = number(max_error); v < 0 || v > 100000000)
    return fail(max_error, rules.Max_Error);
  const long long p = number(position);
  if (p < 0 || p > rules.Area - 1)
    return fail(position, rules.Position, std::to_string(rules.Area - 1));
  if (bit_row && Trim_Blanks(cells[bit]).empty())
    return fail(bit, rules.Start_Bit);
  // A register row may leave the bit empty, which counts as 0.
  const long long start_bit = Cell_Number_Or(cells[bit], 0);
  // For a bit row with p=10, n=20 and start bit 3, last = 10 + 22/8 = 12. For a register row with
  // p=10 and n=5, last = 10 + 10 - 1 = 19, two bytes per register.
  const long long last = bit_row ? p + (n + start_bit - 1) / 8 : p + 2 * n - 1;
  if (last >= rules.Area)
    return fail(position, rules.Last_Byte);
  // The format must not be empty, but only when it is shown.
  if (rules.Check_Format) {
    const int format = col("Format_SNMP");
    if (Trim_Blanks(cells[format]).empty())
      return fail(format, rules.Format);
  }
  return Table_Check::Pass();
}

} // namespace weldar
