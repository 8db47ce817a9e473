/*
 * Reads table cells as bounded integers and formats text for the description writers. Both cell
 * readers pass a magnitude limit to Parse_Cell_Number. Xml_Escape converts the UTF-8 to UTF-16,
 * joins surrogate pairs back into code points, then escapes each one.
 */
#include "descriptions/Text_Format.h"

#include "app/Common_Routines.h"
#include "platform/Ansi_Text.h"

#include <cctype>
#include <charconv>

namespace weldar {

namespace {

// The number of a cell as the table windows read it; the magnitude when it
// fits in `limit` (one more for a negative value).
std::optional<long long> Parse_Cell(std::string_view text, unsigned long long limit) {
  return Parse_Cell_Number(text, limit);
}

} // namespace

std::optional<long long> Parse_Cell_Int(std::string_view text) { return Parse_Cell(text, 0x7FFFFFFFull); }

std::optional<uint32_t> Parse_Cell_Uint32(std::string_view text) {
  // The wider limit admits 0x80000000 to 0xFFFFFFFF, but negatives below -0x80000000 are refused.
  std::optional<long long> v = Parse_Cell(text, 0xFFFFFFFFull);
  if (!v || *v < -0x80000000ll)
    return std::nullopt;
  // The conversion wraps: -1 becomes 0xFFFFFFFF.
  return static_cast<uint32_t>(*v);
}

std::tm Local_Time(Clock::Wall when) {
  std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  // localtime_r fills this caller's struct, not a shared static one.
  localtime_r(&t, &local);
  return local;
}

std::string Xml_Escape(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::u16string units = Utf8_To_Utf16(utf8);
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    // A high surrogate followed by a low one forms a single code point: D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\'': out += "&apos;"; break;
    case '\t': out += "&#9;"; break;
    case '\n': out += "&#10;"; break;
    case '\r': out += "&#13;"; break;
    default:
      // An unpaired surrogate also lands here and becomes "?".
      if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF)
        out += '?';
      else if (c < 0x80)
        out += static_cast<char>(c);
      else
        out += "&#" + std::to_string(static_cast<unsigned long>(c)) + ";";
    }
  }
  return out;
}

} // namespace weldar
