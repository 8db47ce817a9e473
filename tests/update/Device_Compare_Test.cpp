/*
 * Tests Compare_Bank, which compares a project's compiled bank bytes with a device's copy under a
 * segment layout, and Difference_Text, which renders each difference. A difference inside a record
 * is named by field, inside a table by row, and elsewhere by byte range. Banks_With compiles real
 * product type 12 banks from chosen ParGen.xml values. Each test works in a per-process temporary
 * folder that TearDown deletes.
 */
#include "update/Device_Compare.h"

#include "app/Projects.h"
#include "compiler/Compile_Banks.h"
#include "settings/ParGen_Assign.h"
#include "settings/ParGen_File.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace weldar {

namespace fs = std::filesystem;

namespace {

// The banks of a product type 12 project with these ParGen.xml values.
Compiled_Banks Banks_With(const fs::path& dir, const std::vector<std::string>& values) {
  // Emptied first, so files from an earlier call do not end up in the banks.
  fs::remove_all(dir);
  fs::create_directories(dir);
  ParGen_Fields f = ParGen_New_Values(12);
  // An empty string means every value was accepted.
  EXPECT_EQ(Set_ParGen_Elements(12, f, values), "");
  Save_ParGen_File(12, f, dir / "ParGen.xml");
  return Compile_Banks(12, Set_Files(12, dir));
}

const Bank_File& File(const Compiled_Banks& b, const std::string& name) {
  for (const Bank_File& f : b.Files)
    if (f.Name == name)
      return f;
  // Throws, so a missing bank fails the test by name rather than returning a dangling reference.
  throw std::runtime_error("no " + name);
}

struct Compare_Fixture : ::testing::Test {
  // The process id keeps test runs in parallel processes from sharing a folder.
  fs::path Dir = fs::temp_directory_path() / ("weldar_device_compare_" + std::to_string(::getpid()));
  void TearDown() override { fs::remove_all(Dir); }
};

std::vector<std::string> Names(const std::vector<Bank_Difference>& d) {
  std::vector<std::string> out;
  for (const auto& x : d)
    out.push_back(x.Part + " " + x.Name);
  return out;
}

} // namespace

TEST_F(Compare_Fixture, Records_Differ_By_Named_Field_With_The_Listing_Values) {
  const Compiled_Banks older = Banks_With(Dir / "a", {"PROFINET_IP4=7", "PROFINET_NAME_STA=press1"});
  const Compiled_Banks newer = Banks_With(Dir / "b", {"PROFINET_IP4=5", "PROFINET_NAME_STA=press2"});
  const Bank_File& header = File(newer, "bank.bin");
  const Bank_File& old_header = File(older, "bank.bin");

  // The project bytes are passed first and the device bytes second, which is the order
  // Difference_Text prints.
  auto d = Compare_Bank("bank.bin", header.Bytes, old_header.Bytes, header.Segments);
  ASSERT_EQ(Names(d), (std::vector<std::string>{"Header_Record ip_address", "Header_Record station_name",
                                                "Header_Record block_checksum"}));
  EXPECT_EQ(Difference_Text(d[0]), "ip_address: project 192.168.0.5, device 192.168.0.7");
  // The address field sits at byte 40 of the header record.
  EXPECT_EQ(d[0].Offset, 40u);
  EXPECT_EQ(Difference_Text(d[1]), "station_name: project \"press2\", device \"press1\"");

  const Bank_File& param = File(newer, "bank1.bin");
  d = Compare_Bank("bank1.bin", param.Bytes, File(older, "bank1.bin").Bytes, param.Segments);
  EXPECT_EQ(Names(d), (std::vector<std::string>{"Param_Record ip_address", "Param_Record station_name",
                                                "Param_Record checksum"}));

  // Identical bytes give no differences.
  EXPECT_TRUE(Compare_Bank("bank.bin", header.Bytes, header.Bytes, header.Segments).empty());
}

TEST_F(Compare_Fixture, Every_Byte_Counts_Missing_Files_Lengths_Reserved_Bytes_And_Table_Rows) {
  const Bank_File header = File(Banks_With(Dir / "a", {}), "bank.bin");
  std::vector<uint8_t> table_bank = header.Bytes;
  // Adds three zeroed 32-byte rows after the 2048-byte header, and the layout below adds a table
  // segment for them.
  table_bank.resize(header.Bytes.size() + 3 * 32, 0);
  std::vector<Segment> table_layout = header.Segments;
  table_layout.push_back({Segment_Kind::Modbus_Access, Record_Kind::Header, header.Bytes.size(), 3 * 32});

  struct Case {
    const char* Name;
    std::vector<uint8_t> Project;
    std::optional<std::vector<uint8_t>> Device;
    std::vector<Segment> Layout;
    std::vector<std::string> Expected; // "part name: project X, device Y"
  };
  // Both helpers take their vector by value, so each case edits its own copy.
  auto with = [](std::vector<uint8_t> b, size_t at, uint8_t v) {
    b[at] = v;
    return b;
  };
  // The 32-byte preview of zeros that a long byte-range difference shows before its total.
  std::string Zeros_32 = "00";
  for (int i = 1; i < 32; ++i)
    Zeros_32 += " 00";
  auto cut = [](std::vector<uint8_t> b, size_t n) {
    b.resize(n);
    return b;
  };
  const Case cases[] = {
      {"nothing kept",
       header.Bytes,
       std::nullopt,
       header.Segments,
       {"file content: project 2048 bytes, device nothing kept"}},
      {"an empty bank and nothing kept are the same", {}, std::nullopt, {}, {}},
      {"a reserved byte of the header image",
       header.Bytes,
       with(header.Bytes, 800, 0xAB),
       header.Segments,
       {"Header_Record bytes 800..800: project 0x00, device 0xAB"}},
      {"a record of a table, by row",
       table_bank,
       with(table_bank, 2048 + 32 + 4, 9),
       table_layout,
       {"Modbus access records row 2: project 32 x 0x00, device 00 00 00 00 09 00 00 00 00 00 00 00 00 00 00 "
        "00 00 "
        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"}},
      {"the device holds fewer rows",
       table_bank,
       cut(table_bank, 2048 + 32),
       table_layout,
       {"file length: project 2144 bytes, device 2080 bytes",
        "Modbus access records row 2: project 32 x 0x00, "
        "device (none)",
        "Modbus access records row 3: project 32 x 0x00, device (none)"}},
      {"the device holds more than the layout",
       header.Bytes,
       with(cut(header.Bytes, 2050), 2049, 1),
       header.Segments,
       {"file length: project 2048 bytes, device 2050 bytes",
        "file bytes 2048..2049: project (none), device 00 01"}},
      // A block that a side does not hold whole is compared as bytes.
      {"a device cut short within a block",
       header.Bytes,
       cut(header.Bytes, 1000),
       header.Segments,
       {"file length: project 2048 bytes, device 1000 bytes",
        "Header_Record bytes 1000..2047: project " + Zeros_32 + " ... (1048 bytes), device (none)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> got;
    for (const Bank_Difference& d : Compare_Bank("bank.bin", c.Project, c.Device, c.Layout))
      got.push_back(d.Part + " " + Difference_Text(d));
    EXPECT_EQ(got, c.Expected);
  }
}

// However much a device holds, a bank lists at most Max_Listed_Differences
// and counts the others; a read-back cut at its bound says "at least".
TEST_F(Compare_Fixture, The_List_Of_A_Bank_Is_Bounded_And_Counts_The_Rest) {
  const Bank_File header = File(Banks_With(Dir / "a", {}), "bank.bin");
  // Every row differs at byte 9, and 1024 extra bytes of 0x5A make 32 more rows on the device.
  // That gives 1 + 3000 + 32 = 3033 differences, far more than Max_Listed_Differences.
  const size_t rows = 3000;
  std::vector<uint8_t> project = header.Bytes;
  project.resize(header.Bytes.size() + rows * 32, 0);
  std::vector<Segment> layout = header.Segments;
  layout.push_back({Segment_Kind::Modbus_Access, Record_Kind::Header, header.Bytes.size(), rows * 32});
  std::vector<uint8_t> device = project;
  for (size_t r = 0; r < rows; ++r)
    device[header.Bytes.size() + r * 32 + 9] = 3;
  device.resize(device.size() + 1024, 0x5A);

  size_t unlisted = 0;
  // unlisted receives the count of differences beyond those returned.
  const auto d = Compare_Bank("bank.bin", project, device, layout, false, &unlisted);
  ASSERT_EQ(d.size(), Max_Listed_Differences);
  EXPECT_EQ(d[0].Part + " " + Difference_Text(d[0]),
            "file length: project " + std::to_string(project.size()) + " bytes, device at least " +
                std::to_string(device.size()) + " bytes");
  // The length, every row and the 32 rows the device holds past the project.
  EXPECT_EQ(d.size() + unlisted, 1 + rows + 1024 / 32);
}

} // namespace weldar
