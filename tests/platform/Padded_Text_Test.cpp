#include "platform/Padded_Text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace weldar {
namespace {

// Texts of every length up to past the word compare's limit, each put at
// the very end of the buffer, where a word read past the text would leave
// it but for the spare bytes.
TEST(Padded_Text, Measures_Every_Length_Up_To_The_End_Of_The_Buffer) {
  for (size_t n = 0; n < 60; ++n) {
    Padded_Text text("<r a=\"" + std::string(n, 'x') + "\"/>" + std::string(1, '\0'));
    char* value = text.Data() + 6;
    value[n] = '\0'; // as the parser ends a value in place
    EXPECT_EQ(text.Length_Of(value), n) << n;
    // The last byte of the text itself.
    EXPECT_EQ(text.Length_Of(text.Data() + text.Text_Size() - 1), 0u);
  }
  // A text elsewhere (an encoding the parser converted) is measured as usual.
  const Padded_Text text(std::string("abc"));
  EXPECT_EQ(text.Length_Of("elsewhere"), 9u);
}

TEST(Word_Name, Matches_Exactly_The_Name_Whatever_Its_Length) {
  for (size_t n = 0; n < 60; ++n) {
    const std::string name(n, 'N');
    const Word_Name word(name);
    struct Case {
      std::string Text;
      bool Match;
    } cases[] = {
        {name, true},
        {name + "x", false},                                     // longer
        {n > 0 ? name.substr(0, n - 1) : std::string("x"), false}, // shorter
        {n > 0 ? std::string(n - 1, 'N') + "M" : std::string("M"), false}, // differs at the end
        {n > 0 ? "M" + std::string(n - 1, 'N') : std::string("M"), false}, // differs at the start
    };
    for (const Case& c : cases) {
      // The text at the end of the buffer, NUL-terminated in place.
      Padded_Text text(c.Text + std::string(1, '\0'));
      EXPECT_EQ(word.Is(text.Data(), text), c.Match) << "name of " << n << " against \"" << c.Text << "\"";
      // The same text outside the buffer takes the byte-by-byte way.
      const Padded_Text other(std::string("x"));
      EXPECT_EQ(word.Is(c.Text.c_str(), other), c.Match) << n;
    }
  }
}

} // namespace
} // namespace weldar
