#pragma once
// Small stateless routines shared by the settings, the tables, the compiler
// and the M-Bus windows: option texts of the project files, IPv4 text and
// identifiers.
#include "platform/Decimal_Text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace weldar {

// "Byte" 0, "Int 1 byte" 1 ... "Float to Int 8 bytes" 9, compared without
// regard to case; any other text 0.
int Data_Type_Code(std::string_view name);

// Four decimal parts 0..255 separated by points. Fills the bytes (a bad part
// gives 0) and returns true on error; an empty text is an error at once and
// leaves the bytes unchanged.
bool Parse_IP_Address(std::string_view text, uint8_t& a, uint8_t& b, uint8_t& c, uint8_t& d);
bool Parse_IP_Address(std::string_view text, std::array<uint8_t, 4>& ip);

// True when the text is NOT a valid identifier: every character a digit or an
// ASCII letter; with mode 1 the first must be a lower-case letter. Empty is
// valid.
bool Check_Identifier(std::string_view text, int mode);

// Trimmed and upper-cased: "AUTH NOPRIV" 1, "AUTH PRIV" 2, else 0.
int SNMPv3_Level(std::string_view text);
bool Is_SHA(std::string_view text);
bool Is_AES(std::string_view text);
bool Is_Variable_Map(std::string_view text);

// Trims blanks (space, tab, CR, LF) at both ends.
inline std::string_view Trim_Blanks(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && blank(s.back()))
    s.remove_suffix(1);
  return s;
}
std::string Upper_Ascii(std::string_view s);

// A number as the table windows read a cell: blanks around it, an optional
// sign, then decimal digits, or hexadecimal digits after "$" or "0x".
// Nothing for any other text, or for a magnitude above `limit` (one more for
// a negative number).
// Read_Cell_Number reads into `value` (unchanged when false); plain digits
// are read inline, as the encoders read thousands of cells.
bool Read_Cell_Number_Slow(std::string_view text, long long& value, unsigned long long limit);
inline bool Read_Cell_Number(std::string_view text, long long& value,
                             unsigned long long limit = 0x7FFFFFFFFFFFFFFFull) {
  long long v = 0;
  if (!Read_Plain_Digits(text, v))
    return Read_Cell_Number_Slow(text, value, limit);
  if (static_cast<unsigned long long>(v) > limit)
    return false;
  value = v;
  return true;
}
inline std::optional<long long> Parse_Cell_Number(std::string_view text,
                                                  unsigned long long limit = 0x7FFFFFFFFFFFFFFFull) {
  long long v = 0;
  if (Read_Cell_Number(text, v, limit))
    return v;
  return std::nullopt;
}

// One CSV line of the cells: each cell followed by ";". A cell holding ";",
// a double quote or a line break is written in double quotes, its quotes
// doubled, so that it reads back as one cell.
std::string Csv_Line(const std::vector<std::string>& cells);
// Whether a cell is written quoted.
bool Csv_Needs_Quotes(std::string_view cell);

} // namespace weldar
