/*
 * Checks the text helpers behind the description files. Table cells are read as signed or 32-bit
 * numbers in decimal, "$" hex or "0x" hex form, and anything else gives no value. Text is escaped
 * for XML, with markup characters as entity names and control or non-ASCII characters as numeric
 * references.
 */
#include "descriptions/Text_Format.h"

#include <gtest/gtest.h>

namespace weldar {
namespace {

TEST(Text_Format, Reads_Table_Cells_As_The_Windows_Do) {
  // Signed cells must fit 32 bits, so 2147483648, one past the top, gives no value, while a
  // leading blank, a sign before hex and a trailing blank are all accepted.
  const std::pair<const char*, std::optional<long long>> cases[] = {
      {"10", 10},
      {"$1A", 26},
      {"0x1a", 26},
      {"0X1A", 26},
      {" 7", 7},
      {"-5", -5},
      {"+3", 3},
      {"-0x10", -16},
      {"2147483647", 2147483647LL},
      {"-2147483648", -2147483648LL},
      {"2147483648", std::nullopt},
      {"", std::nullopt},
      {"0x", std::nullopt},
      {"$", std::nullopt},
      {"1A", std::nullopt},
      {"12 ", 12}, // as the table checks and the compile read it
      {"x10", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const auto& [text, value] : cases)
    EXPECT_EQ(Parse_Cell_Int(text), value) << "[" << text << "]";
}

TEST(Text_Format, Reads_A_32_Bit_Cell_Up_To_Its_Top_Bit) {
  // Unsigned cells take the whole 32-bit range, and a negative number down to -2147483648 wraps to
  // its two's-complement pattern, so -1 reads as 0xFFFFFFFF.
  const std::pair<const char*, std::optional<uint32_t>> cases[] = {
      {"0x181", 0x181u},
      {"$80000181", 0x80000181u},
      {"0xFFFFFFFF", 0xFFFFFFFFu},
      {"4294967295", 0xFFFFFFFFu},
      {"-1", 0xFFFFFFFFu},
      {"-2147483648", 0x80000000u},
      {"-2147483649", std::nullopt},
      {"0x100000000", std::nullopt},
      {"", std::nullopt},
      {"x", std::nullopt},
  };
  for (const auto& [text, value] : cases)
    EXPECT_EQ(Parse_Cell_Uint32(text), value) << "[" << text << "]";
}

TEST(Text_Format, Escapes_Every_Character_Xml_Cannot_Carry_As_Is) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain-name 1", "plain-name 1"},
      {"<a & \"b\" 'c'>", "&lt;a &amp; &quot;b&quot; &apos;c&apos;&gt;"},
      {"tab\there\r\nline", "tab&#9;here&#13;&#10;line"},
      {"bell\x07", "bell?"},
      {"\xC3\xA8\xE2\x82\xAC", "&#232;&#8364;"},
      {"\xF0\x9F\x98\x80", "&#128512;"}, // outside the basic plane: one reference
      {"bad\xFF", "bad&#65533;"},        // malformed UTF-8 becomes the replacement character
  };
  for (const auto& [text, escaped] : cases)
    EXPECT_EQ(Xml_Escape(text), escaped) << "[" << text << "]";
}

} // namespace
} // namespace weldar
