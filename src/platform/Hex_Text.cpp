/*
 * Formats a number as upper-case hexadecimal, padded on the left with zeros to a requested width.
 */
#include "platform/Hex_Text.h"

#include <charconv>

namespace weldar {

std::string Hex_Upper(unsigned long long value, int digits) {
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value, 16);
  std::string s(buf, p);
  for (char& c : s)
    if (c >= 'a' && c <= 'f')
      c = static_cast<char>(c - 'a' + 'A');
  // Only shorter texts are padded: Hex_Upper(0x12345, 4) keeps all five digits.
  if (static_cast<int>(s.size()) < digits)
    s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
  return s;
}

} // namespace weldar
