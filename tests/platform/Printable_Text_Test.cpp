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

} // namespace weldar
