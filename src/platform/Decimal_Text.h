#pragma once
// Decimal numbers as the project files write them.
#include <optional>
#include <string_view>

namespace weldar {

// Strict decimal integer: optional leading blanks, an optional sign, digits,
// nothing after them. Empty when the text is not such a number or overflows.
// The common text of 1 to 18 digits, which cannot overflow, is read inline
// (the readers convert thousands of cells per file); Read_Decimal_Slow
// reads every other.
// (The readers of thousands of cells take Read_Decimal: an optional passed
// through memory costs more than the reading.)
bool Read_Decimal_Slow(std::string_view text, long long& value);
// 1 to 18 plain digits, which cannot overflow, into `value`; false (and
// `value` unchanged) for any other text, which the full readers then take.
inline bool Read_Plain_Digits(std::string_view text, long long& value) {
  if (text.empty() || text.size() > 18)
    return false;
  long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return false;
    v = v * 10 + (c - '0');
  }
  value = v;
  return true;
}
// Into `value`; false, `value` unchanged, when the text is not such a number.
inline bool Read_Decimal(std::string_view text, long long& value) {
  return Read_Plain_Digits(text, value) || Read_Decimal_Slow(text, value);
}
// The same for a NUL-terminated text, as the XML parser hands attribute
// values over: plain digits are read without measuring the text first.
inline bool Read_Decimal(const char* text, long long& value) {
  long long v = 0;
  for (int n = 0;; ++n) {
    const char c = text[n];
    if (c == '\0' && n > 0) {
      value = v;
      return true;
    }
    // Up to 18 digits cannot overflow; anything else is the full reader's.
    if (c < '0' || c > '9' || n == 18)
      return Read_Decimal_Slow(text, value);
    v = v * 10 + (c - '0');
  }
}
inline std::optional<long long> Parse_Decimal(std::string_view text) {
  long long v = 0;
  if (Read_Decimal(text, v))
    return v;
  return std::nullopt;
}

} // namespace weldar
