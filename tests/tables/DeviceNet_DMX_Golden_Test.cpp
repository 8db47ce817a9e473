// Golden banks of a DeviceNet master with 64 slaves and full byte maps and
// of a DMX converter with all 512 defaults; the files read and written back
// unchanged, and the banks listed by name.
#include "../compiler/Compiler_Test_Util.h"
#include "compiler/Bank_Listing.h"
#include "tables/Project_Tables.h"

#include <gtest/gtest.h>

namespace weldar {

namespace fs = std::filesystem;

namespace {

fs::path Fixture(const char* name) { return fs::path(WELDAR_TEST_DATA) / "tables" / name; }

// Every table file of the fixture reads and writes back byte for byte.
void Expect_Round_Trip(const fs::path& dir, int type) {
  const Project_Files files = Set_Files(type, dir);
  for (const Project_Table& t : Project_Tables(type, files)) {
    ASSERT_TRUE(fs::exists(t.Path)) << t.Path;
    EXPECT_TRUE(Check_Table(t.Def, Load_Table_File(t.Def, t.Path)).Ok()) << t.Path;
    EXPECT_TRUE(Table_To_Xml(t.Def, Load_Table_File(t.Def, t.Path)) == Read_File(t.Path)) << t.Path;
  }
}

std::string Listing(int type, const fs::path& dir, const char* bank) {
  const std::string bytes = Read_File(dir / "golden" / bank);
  const std::vector<uint8_t> b(bytes.begin(), bytes.end());
  const Bank_Listing l = List_Bank(bank, b, *Bank_Layout(type, bank));
  EXPECT_TRUE(l.Checksums_Hold);
  return l.Text;
}

} // namespace

TEST(DeviceNet_DMX_Golden, Type_1_With_64_Slaves_And_Full_Maps) {
  const fs::path dir = Fixture("type1_devicenet");
  Expect_Round_Trip(dir, 1);
  test::Expect_Golden_Banks(dir, 1);
  const std::string text = Listing(1, dir, "bank.bin");
  for (const char* line :
       {"  slave 63 at 1008\n", "   1008  id = 63 (0x3F)\n", "   1020  input_start = 1512 (0x5E8)\n",
        "  input map entry 1535 at 8188\n", "   8188  slave_byte = 64535 (0xFC17)\n",
        "  output map entry 1438 at 13944\n", "  97 of 1536 records unused (0xFFFF 0xFFFF)\n",
        "devicenet_input_map_count = 1536 (0x600)\n", "devicenet_slave_count = 64 (0x40)\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST(DeviceNet_DMX_Golden, Type_22_With_512_Defaults) {
  const fs::path dir = Fixture("type22_dmx");
  Expect_Round_Trip(dir, 22);
  test::Expect_Golden_Banks(dir, 22);
  const std::string text = Listing(22, dir, "bank.bin");
  for (const char* line :
       {"  channel 2 at 2049\n", "   2049  default_value = 37 (0x25)\n", "  2 of 512 records all zero\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

} // namespace weldar
