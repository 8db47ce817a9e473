/*
 * Checks the GSD writer: Build_GSD returns the document's lines, Write_GSD_File writes them to a
 * file, and Read_GSD_Lengths takes the lengths from a ParGen.xml. Results are compared with golden
 * files and with the single lines the module layout must produce. Lengths beyond 255 modules must
 * throw Weldar_Error without leaving a file.
 */
#include "descriptions/Gsd_Writer.h"

#include "Description_Test_Support.h"
#include "platform/Weldar_Error.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace weldar {
namespace {

using ::testing::Contains;
using ::testing::Not;

class Gsd_Writer : public Temp_Folder_Test {};

TEST_F(Gsd_Writer, Matches_The_Golden_Files) {
  struct Case {
    const char* Golden;
    int Type;
    long long Input, Output;
  };
  const Case cases[] = {
      {"gsd_type3_in100_out0.gsd", 3, 100, 0},
      {"gsd_type3_in64_out0.gsd", 3, 64, 0},
      {"gsd_type3_in0_out0.gsd", 3, 0, 0},
      // Both directions: the output modules are numbered on after the inputs.
      {"gsd_type23_in70_out128.gsd", 23, 70, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Golden);
    std::filesystem::path out = Dir / c.Golden;
    Write_GSD_File(c.Type, out, c.Input, c.Output);
    Expect_Golden(c.Golden, out);
  }
}

// 100 input bytes become a 64-byte and a 36-byte module, and the second byte is the length minus
// one: 0x3F for 64, 0x23 for 36. 65 output bytes give 0x3F and 0x00; inputs start with 0x42,
// outputs with 0x82.
TEST_F(Gsd_Writer, Covers_The_Lengths_With_Modules_Of_Up_To_64_Bytes) {
  auto lines = Build_GSD(3, 100, 0);
  EXPECT_THAT(lines, Contains("Max_Module=2"));
  EXPECT_THAT(lines, Contains("Module=\"DI  (PORT1)    \" 0x42,0x3F,0x00,0x01"));
  EXPECT_THAT(lines, Contains("Module=\"DI  (PORT2)    \" 0x42,0x23,0x00,0x02"));
  EXPECT_THAT(lines, Contains("Slot(2) = \"Slot 2\" 2 2"));
  EXPECT_THAT(lines, Not(Contains("Slot(3) = \"Slot 3\" 3 3")));

  lines = Build_GSD(3, 0, 65);
  EXPECT_THAT(lines, Contains("Module=\"DO  (PORT1)    \" 0x82,0x3F,0x00,0x01"));
  EXPECT_THAT(lines, Contains("Module=\"DO  (PORT2)    \" 0x82,0x00,0x00,0x02"));
  EXPECT_THAT(lines, Contains("Max_Data_Len=65"));

  // The comment box closes every line at the 85th character.
  for (const auto& l : Build_GSD(23, 1, 1)) {
    // rfind at position 0 is a starts-with test, picking out the lines of the comment box.
    if (l.rfind(";*", 0) == 0) {
      EXPECT_EQ(l.size(), 85u) << l;
    }
  }
}

TEST_F(Gsd_Writer, Reads_The_Lengths_By_Product_Type) {
  Write_ParGen(
      Dir,
      "<PROFIBUS_SLAVE_NB_IN>100</PROFIBUS_SLAVE_NB_IN><PROFIBUS_SLAVE_NB_OUT>20</PROFIBUS_SLAVE_NB_OUT>");
  Gsd_Lengths t3 = Read_GSD_Lengths(3, Dir / "ParGen.xml");
  EXPECT_EQ(t3.Input, 100);
  EXPECT_EQ(t3.Output, 20);
  Gsd_Lengths t23 = Read_GSD_Lengths(23, Dir / "ParGen.xml");
  // Type 23 reads the same elements with the directions swapped.
  EXPECT_EQ(t23.Input, 20);
  EXPECT_EQ(t23.Output, 100);

  Write_ParGen(Dir, "<PROFIBUS_SLAVE_NB_IN>many</PROFIBUS_SLAVE_NB_IN>");
  // A length that is not a number gives 0, and so does the OUT element that is missing.
  Gsd_Lengths none = Read_GSD_Lengths(3, Dir / "ParGen.xml");
  EXPECT_EQ(none.Input, 0);
  EXPECT_EQ(none.Output, 0);
}

TEST_F(Gsd_Writer, Refuses_Lengths_Beyond_The_Module_Numbers) {
  // 255 modules fill the one-byte module numbers; one more byte needs a 256th.
  EXPECT_NO_THROW(Build_GSD(3, 255 * 64, 0));
  EXPECT_THROW(Build_GSD(3, 255 * 64, 1), Weldar_Error);
  // Even the largest long long is refused rather than overflowing, and a refused write leaves no
  // file.
  EXPECT_THROW(Build_GSD(3, 9223372036854775807LL, 0), Weldar_Error);
  EXPECT_THROW(Write_GSD_File(3, Dir / "x.gsd", 1LL << 40, 0), Weldar_Error);
  EXPECT_FALSE(std::filesystem::exists(Dir / "x.gsd"));
}

} // namespace
} // namespace weldar
