/*
 * Helpers that read and write the text of table cells: numbers with an optional sign and hex
 * prefix, data type names, IPv4 addresses, identifiers, SNMPv3 option names and
 * semicolon-separated CSV lines. The return conventions differ. Read_Cell_Number_Slow returns true
 * on success, while Parse_IP_Address and Check_Identifier return true when they find an error.
 */
#include "app/Common_Routines.h"

#include "platform/Xml_Doc.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <optional>

namespace weldar {

// The limit is the largest allowed magnitude, and a negative value may be one larger. With limit
// 127, "-128" gives -128 but "128" fails; with limit 255, "$FF" and "0xff" both give 255.
bool Read_Cell_Number_Slow(std::string_view text, long long& value, unsigned long long limit) {
  text = Trim_Blanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // A sign or blank left after the prefix (for example "+-5" or "0x 5") is rejected here, before
  // from_chars sees it.
  if (text.empty() || !std::isxdigit(static_cast<unsigned char>(text.front())))
    return false;
  unsigned long long v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
  if (ec != std::errc() || p != text.data() + text.size() || v > limit + (negative ? 1 : 0))
    return false;
  if (negative)
    value = v == 0x8000000000000000ull ? std::numeric_limits<long long>::min() : -static_cast<long long>(v);
  else
    value = static_cast<long long>(v);
  return true;
}

std::string Upper_Ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The match ignores case but not blanks, and the table index is the code. Any unknown name gives
// 0, the same code as "BYTE".
int Data_Type_Code(std::string_view name) {
  static constexpr std::string_view Type_Names[] = {"BYTE",
                                                    "INT 1 BYTE",
                                                    "INT 2 BYTES",
                                                    "INT 4 BYTES",
                                                    "INT 8 BYTES",
                                                    "OCTET STRING",
                                                    "FLOAT TO INT 1 BYTE",
                                                    "FLOAT TO INT 2 BYTES",
                                                    "FLOAT TO INT 4 BYTES",
                                                    "FLOAT TO INT 8 BYTES"};
  std::string up = Upper_Ascii(name);
  for (int i = 0; i < 10; ++i)
    if (up == Type_Names[i])
      return i;
  return 0;
}

bool Parse_IP_Address(std::string_view text, uint8_t& a, uint8_t& b, uint8_t& c, uint8_t& d) {
  // Empty text counts as an error and leaves all four outputs untouched.
  if (text.empty())
    return true;
  uint8_t* out[4] = {&a, &b, &c, &d};
  bool error = false;
  std::string_view rest = text;
  // Each of the first three parts ends at a dot and the fourth takes whatever is left. A part that
  // Parse_Decimal rejects, or that lies outside 0..255, is set to 0 and marks an error, but the
  // loop goes on so all four outputs are written.
  for (int i = 0; i < 4; ++i) {
    std::string_view part;
    if (i < 3) {
      size_t dot = rest.find('.');
      if (dot == std::string_view::npos) {
        part = {}; // no point left: this part is empty, the rest stays for the next
      } else {
        part = rest.substr(0, dot);
        rest.remove_prefix(dot + 1);
      }
    } else {
      part = rest;
    }
    std::optional<long long> v = Parse_Decimal(part);
    if (!v || *v < 0 || *v > 255) {
      *out[i] = 0;
      error = true;
    } else {
      *out[i] = static_cast<uint8_t>(*v);
    }
  }
  return error;
}

bool Parse_IP_Address(std::string_view text, std::array<uint8_t, 4>& ip) {
  return Parse_IP_Address(text, ip[0], ip[1], ip[2], ip[3]);
}

// Returns true for any character that is not an ASCII letter or digit. In mode 1 the first
// character must also be a lowercase letter. Empty text passes.
bool Check_Identifier(std::string_view text, int mode) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch >= 0x80 || !std::isalnum(ch))
      return true;
    if (mode == 1 && i == 0 && !(ch >= 'a' && ch <= 'z'))
      return true;
  }
  return false;
}

// After trimming and uppercasing, "auth priv" gives 2; anything unrecognized, including "NOAUTH
// NOPRIV", gives 0.
int SNMPv3_Level(std::string_view text) {
  std::string t = Upper_Ascii(Trim_Blanks(text));
  if (t == "AUTH NOPRIV")
    return 1;
  if (t == "AUTH PRIV")
    return 2;
  return 0;
}

bool Is_SHA(std::string_view text) { return Upper_Ascii(Trim_Blanks(text)) == "SHA"; }
bool Is_AES(std::string_view text) { return Upper_Ascii(Trim_Blanks(text)) == "AES"; }
bool Is_Variable_Map(std::string_view text) { return Upper_Ascii(Trim_Blanks(text)) == "VARIABLE"; }

bool Csv_Needs_Quotes(std::string_view cell) {
  return cell.find_first_of(";\"\r\n") != std::string_view::npos;
}

// Every cell, including the last, is followed by ';'. For example, {"a", "b;c", "x\"y"} gives
// a;"b;c";"x""y";.
std::string Csv_Line(const std::vector<std::string>& cells) {
  std::string line;
  for (const std::string& c : cells) {
    if (!Csv_Needs_Quotes(c)) {
      line += c;
    } else {
      line += '"';
      for (char ch : c)
        line += ch == '"' ? std::string("\"\"") : std::string(1, ch);
      line += '"';
    }
    line += ';';
  }
  return line;
}

} // namespace weldar
