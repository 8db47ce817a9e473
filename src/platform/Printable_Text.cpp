/*
 * Escapes bytes for display: Printable_Text maps each byte on its own, while Printable_Utf8_Text
 * walks a text character by character, passing well-formed UTF-8 from U+00A0 on through and
 * handing everything else to Printable_Text.
 */
#include "platform/Printable_Text.h"

#include "platform/Ansi_Text.h"

namespace weldar {

std::string Printable_Text(std::string_view bytes) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
    case '\\': out += "\\\\"; break;
    case '\t': out += "\\t"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    default:
      if (c >= 0x20 && c < 0x7F)
        out += ch;
      else
        out.append({'\\', 'x', Hex[c >> 4], Hex[c & 15]});
    }
  }
  return out;
}

std::string Printable_Utf8_Text(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      out += Printable_Text(bytes.substr(i, 1));
      ++i;
      continue;
    }
    // The length of a well-formed character at i, or 0.
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    // A sequence cut off by the text's end, or one that Invalid_Utf8_At rejects, gives n = 0. Only
    // its first byte is then escaped and the walk resumes at the next byte, so 0xC3 followed by
    // 'A' becomes \xC3 and then A.
    if (i + n > bytes.size() || Invalid_Utf8_At(bytes.substr(i, n)) != std::string_view::npos)
      n = 0;
    // U+0080 to U+009F are the C1 controls: 0xC2 0x80 to 0xC2 0x9F.
    if (n == 0 || (c == 0xC2 && static_cast<unsigned char>(bytes[i + 1]) < 0xA0)) {
      const size_t k = n == 0 ? 1 : n;
      out += Printable_Text(bytes.substr(i, k));
      i += k;
      continue;
    }
    out.append(bytes.substr(i, n));
    i += n;
  }
  return out;
}

} // namespace weldar
