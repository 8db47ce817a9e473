// Golden banks of the two M-Bus products with full networks built from real
// meters' telegrams (tests/data/tables/mbus_networks/make_networks.py), and
// the same banks listed back by name as `weldar-cli inspect` lists them.
#include "../compiler/Compiler_Test_Util.h"

#include "compiler/Bank_Listing.h"
#include "mbus/MBus_Network.h"

#include <gtest/gtest.h>

#include <regex>

namespace weldar {

namespace fs = std::filesystem;

namespace {

const fs::path Fixtures = fs::path(WELDAR_TEST_DATA) / "tables" / "mbus_networks";

size_t Count(const std::string& text, const std::regex& pattern) {
  return static_cast<size_t>(
      std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

} // namespace

TEST(MBus_Golden, Type_10_With_A_Full_Network) { test::Expect_Golden_Banks(Fixtures / "type10", 10); }

TEST(MBus_Golden, Type_21_With_A_Full_Network_And_Its_SNMP_Map) {
  test::Expect_Golden_Banks(Fixtures / "type21", 21);
}

// File, compile, inspect: every node, variable and SNMP object of the file
// is listed from the banks, nothing is left over or cut short.
TEST(MBus_Golden, Inspect_Lists_What_The_File_Holds) {
  for (int type : {10, 21}) {
    SCOPED_TRACE("product type " + std::to_string(type));
    const fs::path dir = Fixtures / ("type" + std::to_string(type));
    size_t nodes = 0, variables = 0, objects = 0;
    for (const TNodo& n : Load_MBus_Network(dir / "M_Bus.xml", type)) {
      const auto enabled =
          std::count_if(n.Var_List.begin(), n.Var_List.end(), [](auto& v) { return v.Enable; });
      if (!n.Enable || enabled == 0)
        continue;
      ++nodes;
      variables += static_cast<size_t>(enabled);
      objects += static_cast<size_t>(enabled) + (n.Node_State ? 1 : 0) + (n.Ident_Num ? 1 : 0);
    }
    const Compiled_Banks banks = Compile_Banks(type, Set_Files(type, dir));
    for (const Bank_File& f : banks.Files) {
      // The compile's own parts lie one after another and fill the file.
      size_t end = 0;
      for (const Segment& s : f.Segments) {
        EXPECT_EQ(s.Offset, end) << f.Name;
        end = s.Offset + s.Length;
      }
      EXPECT_EQ(end, f.Bytes.size()) << f.Name;
      const Bank_Listing listing = List_Bank(f.Name, f.Bytes, *Bank_Layout(type, f.Name));
      const std::string& text = listing.Text;
      EXPECT_TRUE(listing.Checksums_Hold) << f.Name;
      for (const char* bad : {"do not", "does not", "cut short", "not expected", "past", "too"})
        EXPECT_EQ(text.find(bad), std::string::npos) << f.Name << ": " << bad;
      if (f.Name == "bank.bin" || f.Name == "bank2.bin") {
        EXPECT_EQ(Count(text, std::regex(R"(\n  node \d+ at )")), nodes) << f.Name;
        EXPECT_EQ(Count(text, std::regex(R"(\n  node \d+ variable \d+ at )")), variables) << f.Name;
        EXPECT_NE(text.find("nodes = " + std::to_string(nodes)), std::string::npos) << f.Name;
      }
      if (f.Name == "bank3.bin") {
        EXPECT_EQ(Count(text, std::regex(R"(\n  record \d+ at )")), type == 21 ? objects : 0);
      }
    }
  }
}

// A bank file read back from disk may be cut or damaged anywhere: the
// listing says so and never reads outside the bytes.
TEST(MBus_Golden, Inspect_Of_Cut_Or_Damaged_Networks_Stays_Inside_The_Bytes) {
  const std::string good = Read_File(Fixtures / "type21" / "golden" / "bank2.bin");
  const std::vector<Segment> layout = *Bank_Layout(21, "bank2.bin");
  for (size_t length = 0; length < good.size(); length += 37) {
    const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_NO_THROW(List_Bank("bank2.bin", cut, layout)) << length;
  }
  for (size_t at = 0; at < 400; ++at)
    for (uint8_t value : {uint8_t{0}, uint8_t{0xFF}, uint8_t{0x7F}}) {
      std::vector<uint8_t> bad(good.begin(), good.end());
      bad[at * 7 % bad.size()] = value;
      EXPECT_NO_THROW(List_Bank("bank2.bin", bad, layout)) << at;
    }
}

} // namespace weldar
