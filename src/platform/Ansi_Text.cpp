/*
 * Converts text between Windows-1252 bytes, UTF-8 and UTF-16, checks UTF-8 strictly, and reads and
 * writes the project's text files. One 32-entry table covers bytes 0x80 to 0x9F in both
 * directions. The lenient decoder Next_Code_Point feeds the converters and turns bad input into
 * U+FFFD, while Invalid_Utf8_At is the strict check. Files are written as 1252 with CRLF line ends
 * and read by their byte order mark.
 */
#include "platform/Ansi_Text.h"

#include "platform/Atomic_File.h"

#include <array>

namespace weldar {

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the unassigned ones keep their C1 value.
constexpr std::array<char16_t, 32> Cp1252_High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Every other byte, ASCII and 0xA0 to 0xFF, maps to the code point of the same value.
char32_t Ansi_Char(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F)
    return Cp1252_High[b - 0x80];
  return b;
}

int Ansi_Byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
    return static_cast<int>(c);
  // Other code points need a linear search of the table; one with no byte, such as U+4E2D, gives
  // -1.
  for (size_t i = 0; i < Cp1252_High.size(); ++i)
    if (Cp1252_High[i] == c)
      return static_cast<int>(0x80 + i);
  return -1;
}

void Append_Utf8(std::string& out, char32_t c) {
  // Example: U+00E9 is below 0x800, so it becomes the bytes 0xC3 0xA9.
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

constexpr char32_t Replacement_Char = 0xFFFD;

// Decodes one code point at i and advances i; malformed input gives U+FFFD.
char32_t Next_Code_Point(std::string_view s, size_t& i) {
  unsigned char b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80)
    return b;
  int extra;
  char32_t c;
  if ((b & 0xE0) == 0xC0) {
    extra = 1;
    c = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2;
    c = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    extra = 3;
    c = b & 0x07;
  } else {
    // A continuation byte or a byte from 0xF8 to 0xFF in lead position gives U+FFFD after
    // consuming that one byte.
    return Replacement_Char;
  }
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size())
      return Replacement_Char;
    unsigned char n = static_cast<unsigned char>(s[i]);
    // The bad byte is not consumed, so the next call decodes it; the bytes 0xC3 then 'A' give
    // U+FFFD then 'A'.
    if ((n & 0xC0) != 0x80)
      return Replacement_Char;
    c = (c << 6) | (n & 0x3F);
    ++i;
  }
  // Surrogates and values above U+10FFFF are not characters.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
    return Replacement_Char;
  return c;
}

} // namespace

std::string Utf8_To_Ansi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    int b = Ansi_Byte(Next_Code_Point(utf8, i));
    // A code point with no 1252 byte becomes '?'.
    out += b < 0 ? '?' : static_cast<char>(b);
  }
  return out;
}

bool Ansi_Can_Hold(std::string_view utf8) {
  // The strict check runs first because the lenient decoder accepts sequences that are not well
  // formed, such as those with lead bytes 0xC0 or 0xC1. Empty text holds.
  if (Invalid_Utf8_At(utf8) != std::string_view::npos)
    return false;
  for (size_t i = 0; i < utf8.size();)
    if (Ansi_Byte(Next_Code_Point(utf8, i)) < 0)
      return false;
  return true;
}

size_t Invalid_Utf8_At(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    // The lead byte gives the length and the range of the second byte
    // (the table of well-formed sequences of the Unicode standard, 3.9).
    size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF)
      n = 2;
    else if (b == 0xE0)
      n = 3, low = 0xA0;
    else if (b == 0xED)
      n = 3, high = 0x9F;
    else if (b >= 0xE1 && b <= 0xEF)
      n = 3;
    else if (b == 0xF0)
      n = 4, low = 0x90;
    else if (b == 0xF4)
      n = 4, high = 0x8F;
    else if (b >= 0xF1 && b <= 0xF3)
      n = 4;
    else
      return i;
    // A sequence cut off by the end of the text returns its start.
    if (i + n > s.size())
      return i;
    for (size_t k = 1; k < n; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      // Only the second byte has the narrowed range. For example, 'A' followed by 0xE0 0x80 0x80
      // fails at offset 1, because 0x80 is below 0xA0.
      if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
        return i;
    }
    i += n;
  }
  return std::string_view::npos;
}

std::string Ansi_To_Utf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (unsigned char b : ansi)
    Append_Utf8(out, Ansi_Char(b));
  return out;
}

std::u16string Utf8_To_Utf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = Next_Code_Point(utf8, i);
    // Example: U+1F600 minus 0x10000 is 0xF600, which gives the units 0xD83D and 0xDE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::string Utf16_To_Utf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = Replacement_Char;
    }
    Append_Utf8(out, c);
  }
  return out;
}

std::string Utf8_Low_Bytes(std::string_view utf8) {
  std::string out;
  for (char16_t u : Utf8_To_Utf16(utf8))
    out += static_cast<char>(u & 0xFF);
  return out;
}

void Write_Text_Lines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) {
    bytes += Utf8_To_Ansi(line);
    // Every line, the last one included, ends in CRLF; an empty list gives an empty file.
    bytes += "\r\n";
  }
  Write_File_Atomic(path, bytes);
}

std::string Decode_Text_File(std::string_view bytes) {
  auto starts = [&](std::string_view bom) { return bytes.substr(0, bom.size()) == bom; };
  if (starts("\xEF\xBB\xBF"))
    return std::string(bytes.substr(3));
  bool le = starts("\xFF\xFE");
  bool be = starts("\xFE\xFF");
  if (le || be) {
    std::u16string units;
    // An odd trailing byte is dropped by the i + 1 bound.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      unsigned char a = static_cast<unsigned char>(bytes[i]);
      unsigned char b = static_cast<unsigned char>(bytes[i + 1]);
      units += static_cast<char16_t>(le ? (a | (b << 8)) : ((a << 8) | b));
    }
    return Utf16_To_Utf8(units);
  }
  // Bytes without a mark are read as 1252.
  return Ansi_To_Utf8(bytes);
}

std::vector<std::string> Split_Lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // CR, LF and CRLF each end one line; e.g. "a", CRLF, CRLF, "b" gives "a", "" and "b".
    if (text[i] == '\r' || text[i] == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
      start = i + 1;
    }
  }
  // A final terminator leaves no empty last line, and empty text gives no lines.
  if (start < text.size())
    lines.emplace_back(text.substr(start));
  return lines;
}

} // namespace weldar
