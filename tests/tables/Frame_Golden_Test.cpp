// Golden banks of projects whose frame tables are full: a J1939 type with 62
// receive and 62 transmit rows, an NMEA 2000 type with the same, and a CAN
// type with 500 receive and 500 send frames and both byte maps. Each is a
// valid project for the windows, and its banks read back through inspect.
#include "../compiler/Compiler_Test_Util.h"
#include "compiler/Bank_Listing.h"
#include "tables/Project_Tables.h"

#include <gtest/gtest.h>

namespace weldar {

namespace fs = std::filesystem;

namespace {

struct Golden_Case {
  const char* Fixture;
  int Type;
  std::vector<std::string> Listed; // texts the bank listing shows
};

const Golden_Case Cases[] = {
    {"type6_frames", 6, {"receive frame 61 at", "transmit frame 61 at", "frame_key = ", "request_period = "}},
    {"type7_frames", 7, {"receive frame 61 at", "transmit frame 61 at", "multi_frame = 1", "flags = "}},
    {"type0_can", 0, {"record 999 at", "can_id = ", "position_8 = 65535 (0xFFFF)", "dimension = "}},
};

} // namespace

TEST(Frame_Golden, Full_Tables_Compile_To_Their_Golden_Banks_And_Read_Back) {
  for (const Golden_Case& c : Cases) {
    SCOPED_TRACE(c.Fixture);
    const fs::path dir = fs::path(WELDAR_TEST_DATA) / "tables" / c.Fixture;
    const Project_Files files = Set_Files(c.Type, dir);
    EXPECT_FALSE(Check_Project_Tables(c.Type, files).has_value()) << "the windows would refuse the fixture";
    test::Expect_Golden_Banks(dir, c.Type);

    // Every written file lists whole, with its checksums holding.
    std::string text;
    for (const Bank_File& f : Compile_Banks(c.Type, files).Files) {
      const auto layout = Bank_Layout(c.Type, f.Name);
      ASSERT_TRUE(layout.has_value()) << f.Name;
      const Bank_Listing l = List_Bank(f.Name, f.Bytes, *layout);
      EXPECT_TRUE(l.Checksums_Hold && !l.Cut_Short) << f.Name;
      EXPECT_EQ(l.Text.find("not expected"), std::string::npos) << l.Text.substr(0, 400);
      text += l.Text;
    }
    for (const std::string& s : c.Listed)
      EXPECT_NE(text.find(s), std::string::npos) << s;
  }
}

} // namespace weldar
