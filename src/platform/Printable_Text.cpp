#include "platform/Printable_Text.h"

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

} // namespace weldar
