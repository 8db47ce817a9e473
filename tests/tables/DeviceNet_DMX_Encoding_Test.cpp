// The DeviceNet image and the DMX defaults compiled into the banks, and the
// files that stop a compile.
#include "Table_Test_Util.h"

#include "../compiler/Compiler_Test_Util.h"
#include "compiler/DeviceNet_DMX_Records.h"
#include "compiler/Device_Records.h"
#include "platform/Weldar_Error.h"

#include <gtest/gtest.h>

namespace weldar {

using namespace test;

namespace {

// Writes one DNET_Net row per slave from ID, NB_IN and NB_OUT. The two reset flags come from the
// fourth and fifth strings when given, and are N otherwise.
std::string Net(const std::vector<std::vector<std::string>>& slaves) {
  std::string xml = "<DNET_Net>";
  for (const auto& s : slaves)
    xml += Row_Xml({{"ID", s[0]},
                    {"NB_IN", s[1]},
                    {"NB_OUT", s[2]},
                    {"Reset_DeviceNet", s.size() > 3 ? s[3] : "N"},
                    {"Reset_PROFINET", s.size() > 4 ? s[4] : "N"},
                    {"Mnemonic", ""}});
  return xml + "</DNET_Net>";
}

using Group = std::pair<std::vector<std::string>, std::vector<std::string>>;
// Writes one Nodo_DNET element per group. The first list becomes the ByteIN rows and the second
// the ByteOUT rows, one Offset per string.
std::string Offsets(const std::vector<Group>& groups) {
  std::string xml = "<Define_Offset>";
  for (const auto& [in, out] : groups) {
    xml += "<Nodo_DNET><ByteIN>";
    for (const std::string& o : in)
      xml += Row_Xml({{"Offset", o}, {"Mnemonic", ""}});
    xml += "</ByteIN><ByteOUT>";
    for (const std::string& o : out)
      xml += Row_Xml({{"Offset", o}, {"Mnemonic", ""}});
    xml += "</ByteOUT></Nodo_DNET>";
  }
  return xml + "</Define_Offset>";
}

// The DeviceNet image is the first DeviceNet_Image_Size bytes of bank.bin. A shorter bank gives
// zeros, so the expectations fail instead of reading past its end.
std::vector<uint8_t> DeviceNet_Bytes(const Compiled_Banks& banks) {
  const std::vector<uint8_t>& bank = File_Bytes(banks, "bank.bin");
  if (bank.size() < DeviceNet_Image_Size)
    return std::vector<uint8_t>(DeviceNet_Image_Size, 0);
  return {bank.begin(), bank.begin() + DeviceNet_Image_Size};
}

// Reads a field little-endian from the slave's record. The field starts at slave times the record
// size plus the field's offset, and spans the field's width.
uint32_t Slave_Field(const std::vector<uint8_t>& image, int slave, const Table_Field& f) {
  return static_cast<uint32_t>(
      Get_Le(image, size_t(slave) * DeviceNet_Slave_Record::Size + f.Offset, f.Width));
}

// Map entries are four bytes each, counted from the start of the input or output map.
std::vector<uint8_t> Entry(const std::vector<uint8_t>& image, bool in, int n) {
  const size_t at = (in ? DeviceNet_Layout::Input_Map_At : DeviceNet_Layout::Output_Map_At) + size_t(n) * 4;
  return {image.begin() + at, image.begin() + at + 4};
}

} // namespace

// The reset flags accept a padded or lowercase y. Slave 1 has only the DeviceNet reset (Flags 1),
// slave 2 only the PROFINET reset (2), and slave 63 both (3). Input starts are running sums of
// NB_IN: 0, 4, 6. Output starts are 0, 1, 1, since slave 2 has no outputs.
TEST(DeviceNet_Encoding, Slaves_With_Running_Starts_And_Flags) {
  Temp_Project p;
  p.Write("DNETM_Net.xml",
          Net({{"1", "4", "1", " y", "N"}, {"2", "2", "0", "N", "Y"}, {"63", "6", "5", "Y", "y"}}));
  const Compiled_Banks banks = p.Compile(1);
  const std::vector<uint8_t> image = DeviceNet_Bytes(banks);
  namespace S = DeviceNet_Slave_Record;
  struct Case {
    uint32_t Id, In, Out, Flags, In_Start, Out_Start;
  } expected[] = {{1, 4, 1, 1, 0, 0}, {2, 2, 0, 2, 4, 1}, {63, 6, 5, 3, 6, 1}};
  for (int k = 0; k < 3; ++k) {
    const Case& e = expected[k];
    EXPECT_EQ(Slave_Field(image, k, S::ID), e.Id);
    EXPECT_EQ(Slave_Field(image, k, S::NB_IN), e.In);
    EXPECT_EQ(Slave_Field(image, k, S::NB_OUT), e.Out);
    EXPECT_EQ(Slave_Field(image, k, S::Flags), e.Flags) << k;
    EXPECT_EQ(Slave_Field(image, k, S::Input_Start), e.In_Start) << k;
    EXPECT_EQ(Slave_Field(image, k, S::Output_Start), e.Out_Start) << k;
  }
  // From byte 48, after the three slave records, up to the input map, the image stays zero.
  EXPECT_TRUE(std::all_of(image.begin() + 3 * 16, image.begin() + DeviceNet_Layout::Input_Map_At,
                          [](uint8_t c) { return c == 0; }));
  EXPECT_TRUE(std::all_of(image.begin() + DeviceNet_Layout::Input_Map_At, image.end(),
                          [](uint8_t c) { return c == 0xFF; })); // no offsets file: empty maps
  // The header counts three slaves and, with no offsets file, no input map entries.
  const std::vector<uint8_t> header = Block_Of(banks, Record_Kind::Header);
  EXPECT_EQ(Value(header, H::DeviceNet_Slave_Count), 3u);
  EXPECT_EQ(Value(header, H::DeviceNet_Input_Map_Count), 0u);
}

TEST(DeviceNet_Encoding, Placed_Bytes_Fill_The_Maps_In_Order) {
  Temp_Project p;
  p.Write("DNETM_Net.xml", Net({{"5", "4", "2"}, {"7", "1", "3"}}));
  // Slave 5: byte 3 at 100, byte 1 unplaced; slave 7: output bytes 0 and 2;
  // a third group without a slave is skipped.
  p.Write(
      "DNETM_DefOff.xml",
      Offsets({{{"0", "None", "2", "100"}, {"none", "1"}}, {{"NONE"}, {"10", "", "11"}}, {{"5"}, {"6"}}}));
  // Slave 5 places input bytes 0, 2 and 3, while slave 7's only input is NONE. The spellings None,
  // none and NONE, and an empty cell, all leave a byte unplaced. The third group has no slave and
  // is skipped.
  const Compiled_Banks banks = p.Compile(1);
  const std::vector<uint8_t> image = DeviceNet_Bytes(banks);
  EXPECT_EQ(Entry(image, true, 0), (std::vector<uint8_t>{0x00, 0x14, 0x00, 0x00}));
  EXPECT_EQ(Entry(image, true, 1), (std::vector<uint8_t>{0x02, 0x14, 0x02, 0x00}));
  // Each entry holds slave times 1024 plus the byte as a little-endian word, then the offset. Here
  // 5 x 1024 + 3 = 5123 = 0x1403, and offset 100 = 0x64.
  EXPECT_EQ(Entry(image, true, 2), (std::vector<uint8_t>{0x03, 0x14, 0x64, 0x00})); // 5 x 1024 + 3 at 100
  // The entry after the last placed byte stays 0xFF.
  EXPECT_EQ(Entry(image, true, 3), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Entry(image, false, 0), (std::vector<uint8_t>{0x01, 0x14, 0x01, 0x00}));
  // Slave 7's output byte 0 goes to 10: 7 x 1024 = 0x1C00, and the offset is 0x0A. Its byte 2 goes
  // to 11 next, because byte 1 was empty.
  EXPECT_EQ(Entry(image, false, 1), (std::vector<uint8_t>{0x00, 0x1C, 0x0A, 0x00}));
  EXPECT_EQ(Entry(image, false, 2), (std::vector<uint8_t>{0x02, 0x1C, 0x0B, 0x00}));
  EXPECT_EQ(Entry(image, false, 3), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
  const std::vector<uint8_t> header = Block_Of(banks, Record_Kind::Header);
  EXPECT_EQ(Value(header, H::DeviceNet_Slave_Count), 2u);
  // The map counts include only placed bytes: three inputs and three outputs.
  EXPECT_EQ(Value(header, H::DeviceNet_Input_Map_Count), 3u);
  EXPECT_EQ(Value(header, H::DeviceNet_Output_Map_Count), 3u);
}

TEST(DeviceNet_Encoding, Files_That_Stop_The_Compile_Name_File_Row_And_Attribute) {
  // 1,024 placed input bytes of one slave and 513 of the next: one too many.
  const std::vector<std::string> first(1024, "1"), second(513, "2");
  struct Case {
    std::string Net, Offsets;
    const char* File;
    std::vector<std::string> Words;
  } cases[] = {
      {Net({{"1", "1", "1"}, {"x", "1", "1"}}), "", "DNETM_Net.xml", {"line ", "row 2", "ID", "\"x\""}},
      {Net({{"64", "1", "1"}}), "", "DNETM_Net.xml", {"row 1", "ID", "64", "0 to 63"}},
      {Net({{"1", "70000", "1"}}), "", "DNETM_Net.xml", {"row 1", "NB_IN", "0 to 65535"}},
      {Net({{"1", "1", ""}}), "", "DNETM_Net.xml", {"row 1", "NB_OUT", "not a number"}},
      {Net({{"1", "65535", "0"}, {"2", "65535", "0"}, {"3", "1", "0"}}),
       "",
       "DNETM_Net.xml",
       {"row 3", "131070 input", "65535"}},
      {Net({{"1", "3", "0"}}),
       Offsets({{{"None", "12x"}, {}}}),
       "DNETM_DefOff.xml",
       {"line ", "byte 1 of ByteIN of Nodo_DNET 1", "Offset", "\"12x\""}},
      {Net({{"1", "3", "0"}}), Offsets({{{"-4"}, {}}}), "DNETM_DefOff.xml", {"byte 0", "Offset"}},
      {Net({{"1", "1", "1"}}),
       Offsets({{{}, {"65536"}}}),
       "DNETM_DefOff.xml",
       {"byte 0 of ByteOUT", "0 to 65535"}},
      {Net({{"1", "1024", "0"}, {"2", "1024", "0"}}),
       Offsets({{first, {}}, {second, {}}}),
       "DNETM_DefOff.xml",
       {"byte 512 of ByteIN of Nodo_DNET 2", "1536"}},
      {Net({{"1", "1", "1"}}) + "<", "", "DNETM_Net.xml", {"line 1", "not well-formed"}},
      {Net({{"1", "1", "1"}}),
       "<Define_Offset><Nodo_DNET>\n<ByteIN>",
       "DNETM_DefOff.xml",
       {"line 2", "not well-formed"}},
  };
  // Each case must throw and name its file and every listed word. The network file checks that ID
  // is 0 to 63 and that NB_IN and NB_OUT are numbers from 0 to 65535. A trailing < or an unclosed
  // element is not well-formed at its line.
  for (const Case& c : cases) {
    Temp_Project p;
    p.Write("DNETM_Net.xml", c.Net);
    if (!c.Offsets.empty())
      p.Write("DNETM_DefOff.xml", c.Offsets);
    try {
      p.Compile(1);
      ADD_FAILURE() << "compiled: " << c.Net.substr(0, 80);
    } catch (const Weldar_Error& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.File), std::string::npos) << what;
      for (const std::string& w : c.Words)
        EXPECT_NE(what.find(w), std::string::npos) << w << " not in: " << what;
    }
  }
}

// Row k holds (k x 7 + 1) mod 256, written with a leading space, and row 1 has no value so stays
// 0. Channels past the last row are 0, and 600 rows still give 512 bytes. Type 22 puts the
// universe after one block of bank.bin, and type 29 at the start of bank2.bin.
TEST(DMX_Encoding, Defaults_Fill_One_Universe) {
  struct Case {
    int Rows;
    int Type;
    const char* Bank;
    size_t At; // where the 512 bytes start in the bank file
  } cases[] = {
      {100, 22, "bank.bin", Block_Size}, {600, 22, "bank.bin", Block_Size}, {40, 29, "bank2.bin", 0}};
  for (const Case& c : cases) {
    Temp_Project p;
    std::string xml = "<DMX_Default_Values>";
    for (int k = 0; k < c.Rows; ++k)
      xml += k == 1 ? "<Row/>"
                    : "<Row Default_Value=\" " + std::to_string((k * 7 + 1) % 256) + "\" Mnemonic=\"m\"/>";
    p.Write("DMX_Default_Values.xml", xml + "</DMX_Default_Values>");
    const Compiled_Banks banks = p.Compile(c.Type);
    const std::vector<uint8_t>& bank = File_Bytes(banks, c.Bank);
    // The bank ends right after the universe, so its size is the start plus DMX_Image_Size.
    ASSERT_EQ(bank.size(), c.At + DMX_Image_Size) << c.Bank;
    for (int k = 0; k < 512; ++k) {
      const int expected = k >= c.Rows || k == 1 ? 0 : (k * 7 + 1) % 256;
      ASSERT_EQ(bank[c.At + k], expected) << "channel " << k + 1 << " of " << c.Rows;
    }
  }
}

TEST(DMX_Encoding, A_Value_That_Is_Not_A_Level_Stops_The_Compile) {
  for (const char* bad : {"256", "abc", "-1", ""}) {
    Temp_Project p;
    p.Write("DMX_Default_Values.xml",
            "<DMX_Default_Values>\n<Row Default_Value=\"1\"/>\n<Row Default_Value=\"" + std::string(bad) +
                "\"/></DMX_Default_Values>");
    try {
      p.Compile(22);
      ADD_FAILURE() << bad << " compiled";
    } catch (const Weldar_Error& e) {
      const std::string what = e.what();
      for (const std::string w : {"DMX_Default_Values.xml", "line 3", "row 2", "Default_Value"})
        EXPECT_NE(what.find(w), std::string::npos) << w << " not in: " << what;
    }
  }
  // A value in a row beyond the universe never reaches the device.
  Temp_Project p;
  std::string xml = "<DMX_Default_Values>";
  for (int k = 0; k < 513; ++k)
    xml += k == 512 ? "<Row Default_Value=\"junk\"/>" : "<Row Default_Value=\"1\"/>";
  p.Write("DMX_Default_Values.xml", xml + "</DMX_Default_Values>");
  EXPECT_NO_THROW(p.Compile(22));
}

} // namespace weldar
