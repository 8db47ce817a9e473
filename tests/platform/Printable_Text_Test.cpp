#include "platform/Printable_Text.h"

#include <gtest/gtest.h>

namespace weldar {

TEST(Printable_Text, Escapes_Every_Control_Character) {
  struct Case {
    std::string In, Out;
  } cases[] = {
      {"bank.bin refused", "bank.bin refused"},
      {"done\r"
       "update complete",
       "done\\rupdate complete"},
      {"\x1B[2K\x1B[1Aok\n", "\\x1B[2K\\x1B[1Aok\\n"},
      {std::string("a\0b\tc\x7F", 6), "a\\x00b\\tc\\x7F"},
      {"C:\\x1B", "C:\\\\x1B"}, // a backslash cannot forge an escape
      {"\xC2\x9B"
       "31m",
       "\\xC2\\x9B31m"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Printable_Text(c.In), c.Out) << c.Out;
}

// Lines with our own UTF-8 texts keep them; a device's control characters,
// C1 controls and bytes that are not UTF-8 are escaped all the same.
TEST(Printable_Text, Utf8_Lines_Keep_Their_Characters_And_Lose_Their_Controls) {
  struct Case {
    std::string In, Out;
  } cases[] = {
      {"Flow Temperature \xC2\xB0"
       "C, m\xC2\xB3, \xE2\x82\xAC",
       "Flow Temperature \xC2\xB0"
       "C, m\xC2\xB3, \xE2\x82\xAC"},
      {"\x1B]0;x\x07", "\\x1B]0;x\\x07"},
      {"\xC2\x9B"
       "31m",
       "\\xC2\\x9B31m"},
      {"a\xFF\xC3", "a\\xFF\\xC3"},
      {"\xE2\x82", "\\xE2\\x82"}, // cut short
      {"C:\\x", "C:\\\\x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Printable_Utf8_Text(c.In), c.Out) << c.Out;
}

} // namespace weldar
