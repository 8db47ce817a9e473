// Listing a bank file: the named fields of its block images, the checksums,
// and files that are not what the product type writes.
#include "Compiler_Test_Util.h"

#include "compiler/Bank_Listing.h"
#include "mbus/MBus_Network.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

namespace weldar {

using namespace test;

namespace {

Bank_Listing List(int type, const std::string& name, const std::vector<uint8_t>& bytes) {
  auto layout = Bank_Layout(type, name);
  EXPECT_TRUE(layout.has_value()) << name;
  return List_Bank(name, bytes, layout.value_or(std::vector<Segment>{}));
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

TEST(Bank_Listing, Lists_Named_Fields_And_Checks_The_Checksum) {
  Temp_Project project;
  project.Par_Gen({{"PROFINET_IP4", "77"}, {"PROFINET_NAME_STA", "plc\"7"}});
  const Compiled_Banks banks = project.Compile(12);

  std::vector<uint8_t> header = File_Bytes(banks, "bank.bin");
  Bank_Listing l = List(12, "bank.bin", header);
  EXPECT_TRUE(l.Checksums_Hold);
  EXPECT_TRUE(Has(l.Text, "header image of Header_Record: checksum 0x")) << l.Text;
  EXPECT_TRUE(Has(l.Text, "    680  station_name = \"plc\\x227\"\n")) << l.Text;
  EXPECT_TRUE(Has(l.Text, "     40  ip_address = 192.168.0.77\n"));
  EXPECT_TRUE(Has(l.Text, "   2040  checksum_field = 0\n")) << "the record's tail at the end of the image";

  header[100] ^= 1;
  l = List(12, "bank.bin", header);
  EXPECT_FALSE(l.Checksums_Hold);
  EXPECT_TRUE(Has(l.Text, "does not hold")) << l.Text;
  header[800] = 1; // in the gap between the record's two parts
  EXPECT_TRUE(Has(List(12, "bank.bin", header).Text, "reserved bytes 712 to 1911 are not zero\n"));

  l = List(12, "bank1.bin", File_Bytes(banks, "bank1.bin"));
  EXPECT_TRUE(Has(l.Text, "parameter image of Param_Record")) << l.Text;
  EXPECT_TRUE(Has(l.Text, "   1012  station_name = \"plc\\x227\"\n"));
}

TEST(Bank_Listing, Lists_The_Parts_Of_A_File_With_Tables) {
  Temp_Project project;
  const Compiled_Banks banks = project.Compile(19);
  const Bank_Listing l = List(19, "bank.bin", File_Bytes(banks, "bank.bin"));
  EXPECT_TRUE(Has(l.Text, "0..24575 SNMP_Trap_Image (24576 bytes)\n24576..26623 header image (2048 bytes)\n"
                          "  header image of Header_Record"))
      << l.Text;
  EXPECT_TRUE(Has(l.Text, "26624..57343 Modbus TCP access image (30720 bytes)\n"));
  EXPECT_TRUE(Has(l.Text, "  25256  station_name = \"\"\n")) << "fields at their place in the file";
}

TEST(Bank_Listing, Bad_Files_Are_Reported_Not_Crashed_On) {
  EXPECT_FALSE(Bank_Layout(12, "bank7.bin").has_value());
  EXPECT_FALSE(Bank_Layout(36, "bank.bin").has_value());

  const std::vector<uint8_t> cases[] = {
      {}, std::vector<uint8_t>(100, 0xAB), std::vector<uint8_t>(2047, 1), std::vector<uint8_t>(5000, 0xFF)};
  for (const auto& bytes : cases) {
    const Bank_Listing l = List(12, "bank.bin", bytes);
    if (bytes.size() < 2048) {
      EXPECT_FALSE(l.Checksums_Hold);
      EXPECT_TRUE(Has(l.Text, "cut short")) << l.Text;
    } else {
      EXPECT_TRUE(Has(l.Text, "2048..4999 not expected in this file")) << l.Text;
    }
  }
  // A whole file read as one record, and a growing table at the end.
  const Bank_Listing mbus =
      List_Bank("x.bin", std::vector<uint8_t>(2048, 0), Block_Layout(Record_Kind::MBus_Net));
  EXPECT_TRUE(Has(mbus.Text, "parameter image of M-Bus network record")) << mbus.Text;
  const Bank_Listing longer = List(4, "bank.bin", std::vector<uint8_t>(2048 + 64, 0));
  EXPECT_TRUE(Has(longer.Text, "2048..2111 Modbus access records (64 bytes)")) << longer.Text;
}

// An M-Bus network listed from the bank: the header, each node record
// followed by its variables, a VIF text read back in its written order, and
// the settings with their addresses dotted (they are stored first byte
// first, unlike the addresses of the other tables).
TEST(Bank_Listing, Lists_An_MBus_Network_Record_By_Record) {
  Temp_Project project;
  project.Par_Gen({{"PROFINET_IP1", "10"},
                   {"PROFINET_IP2", "1"},
                   {"PROFINET_IP3", "2"},
                   {"PROFINET_IP4", "3"},
                   {"PROFINET_EN_GAT", "1"},
                   {"PROFINET_GAT1", "10"},
                   {"PROFINET_GAT2", "1"},
                   {"PROFINET_GAT3", "2"},
                   {"PROFINET_GAT4", "254"},
                   {"Meter_Req_Delay", "300"}});
  TNodo node;
  node.Node_ID_Type = 1;
  node.Node_ID_Secondary = 12345678;
  TVariabile energy, volume;
  energy.Enable = volume.Enable = true;
  energy.Dimension = 2;
  volume.Type_Of_Data = 21; // a VIF in ASCII
  volume.VIF_ASCII = "m3";
  node.Var_List = {energy, volume};
  Save_MBus_Network(project.Folder / "M_Bus.xml", {node}, 10);
  std::vector<uint8_t> bytes = File_Bytes(project.Compile(10), "bank2.bin");
  const Bank_Listing l = List(10, "bank2.bin", bytes);
  EXPECT_TRUE(l.Checksums_Hold && !l.Cut_Short);
  for (const char* part :
       {"1..111 M-Bus network (111 bytes)\n      1  first_node_record = 9\n      5  vif_text_end = 86 "
        "(0x56)\n"
        "  node 0 at 9\n      9  id_type = 1\n     10  address = 12345678 (0xBC614E)\n     14  variables = "
        "2\n",
        "     31  frames_to_read = 1\n  node 0 variable 0 at 32\n     32  type_of_data = 0\n",
        "     57  position = 1\n  node 0 variable 1 at 58\n     58  type_of_data = 21 (0x15)\n",
        "     78  vif_text_length = 2\n     79  vif_text = 84 (0x54)\n     83  position = 1\n"
        "     84  vif_text_read = \"m3\"\n"
        "  settings at 86\n     86  ip_address = 10.1.2.3\n     90  subnet_mask = 255.255.255.0\n"
        "     94  gateway = 10.1.2.254\n     98  gateway_enabled = 1\n"
        "     99  profinet_ethertype = 34964 (0x8894)\n",
        "    105  request_delay = 300 (0x12C)\n    109  nodes = 1\n    110  working_mode = 0\n"
        "    111  node_state_error_code = 0\n"})
    EXPECT_TRUE(Has(l.Text, part)) << part << "\nin\n" << l.Text;
  EXPECT_TRUE(l.Text.ends_with("node_state_error_code = 0\n")) << l.Text;

  // The text is stored last character first; a byte that is not printable
  // is shown by its code.
  bytes[84] = 0x01;
  EXPECT_TRUE(Has(List(10, "bank2.bin", bytes).Text, "     84  vif_text_read = \"m\\x01\"\n"));
}

namespace {

const std::filesystem::path Test_Data = WELDAR_TEST_DATA;

// The product type of a golden folder: its last "typeN" part.
int Type_Of(const std::filesystem::path& folder) {
  const std::string text = folder.string();
  std::smatch m;
  int type = -1;
  for (auto it = text.cbegin(); std::regex_search(it, text.cend(), m, std::regex("type([0-9]+)"));
       it = m[0].second)
    type = std::stoi(m[1]);
  return type;
}

std::vector<uint8_t> Golden_Bytes(const std::string& file) {
  const std::string text = Read_File(Test_Data / file);
  return {text.begin(), text.end()};
}

std::string Problems_Of(const Bank_Listing& l) {
  std::string out;
  for (const std::string& p : l.Problems)
    out += p + "\n";
  return out;
}

} // namespace

// Every bank the compiler wrote for the golden projects lists without a
// problem: the rules are those the encoders keep.
TEST(Bank_Listing, The_Banks_Of_The_Golden_Projects_Keep_Every_Rule) {
  size_t listed = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(Test_Data)) {
    if (e.path().extension() != ".bin" || e.path().parent_path().filename() != "golden")
      continue;
    const int type = Type_Of(e.path().parent_path());
    const std::string name = e.path().filename().string();
    auto layout = type >= 0 ? Bank_Layout(type, name) : std::nullopt;
    if (!layout)
      continue;
    const std::string text = Read_File(e.path());
    const Bank_Listing l =
        List_Bank(name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), *layout);
    EXPECT_TRUE(l.Problems.empty()) << e.path() << "\n" << Problems_Of(l);
    EXPECT_FALSE(l.Cut_Short) << e.path();
    EXPECT_TRUE(l.Checksums_Hold) << e.path();
    ++listed;
  }
  EXPECT_GT(listed, 80u);
}

// A table image cut short, or holding what its encoder never writes, is
// reported: cut within a record or before a table written whole, a field out
// of what the encoder writes, a record in use after unused ones, a count of
// the header record that the table does not match.
TEST(Bank_Listing, Table_Images_Cut_Or_Changed_Are_Reported) {
  using Bytes = std::vector<uint8_t>;
  auto cut = [](size_t n) { return [n](Bytes& b) { b.resize(n); }; };
  auto set = [](size_t at, uint8_t v) { return [at, v](Bytes& b) { b.at(at) = v; }; };
  auto flip = [](size_t at) { return [at](Bytes& b) { b.at(at) ^= 0x01; }; };
  struct Case {
    const char* Name;
    const char* File;
    std::function<void(Bytes&)> Change;
    const char* Said; // part of a problem; "cut short" for a cut
  } cases[] = {
      {"access records cut within a record", "compiler/type4_tables/golden/bank.bin", cut(2048 + 32 * 3 + 5),
       "5 bytes after the last whole record"},
      {"access records fewer than the header counts", "compiler/type4_tables/golden/bank.bin",
       cut(2048 + 32 * 3), "3 records in use where the header record's master_access_count is"},
      {"a function no request has", "compiler/type4_tables/golden/bank.bin", set(2048 + 9, 9),
       "function is 9"},
      {"data bytes that npoint does not make", "compiler/type4_tables/golden/bank.bin", flip(2048 + 30),
       "data_bytes is"},
      {"a reserved byte", "compiler/type4_tables/golden/bank.bin", set(2048 + 14, 1),
       "reserved_14 is not zero"},
      {"CAN frames cut within a record", "tables/type0_can/golden/bank2.bin", cut(100),
       "4 bytes after the last whole record"},
      {"CAN frame flags", "tables/type0_can/golden/bank2.bin", set(13, 0x40), "flags is 64"},
      {"frame data that does not follow the frame before", "tables/type6_frames/golden/bank2.bin",
       flip(32 + 12), "data_position is"},
      {"CANopen tables cut after whole records", "tables/type8_canopen/golden/bank2.bin", cut(96),
       "cut short"},
      {"a mode of a read object", "tables/type8_canopen/golden/bank2.bin", set(29, 1), "mode is 1"},
      {"a transmit PDO after unused ones", "tables/type8_canopen/golden/bank2.bin", set(57344 - 40, 1),
       "in use after an unused record"},
      {"a slave's bytes that do not follow the slave before", "tables/type1_devicenet/golden/bank.bin",
       flip(16 + 12), "input_start and output_start"},
      {"the DeviceNet image cut", "tables/type1_devicenet/golden/bank.bin", cut(5000), "cut short"},
      {"an M-Bus object of no size", "tables/mbus_networks/type21/golden/bank3.bin", set(48 + 4, 16),
       "size_bits is 16"},
      {"an SNMP read object after unused ones", "compiler/type18_tables/golden/bank.bin", set(255 * 48, 1),
       "in use after an unused record"},
      {"a control byte in a name", "compiler/type18_tables/golden/bank.bin", set(28, 0x1B),
       "description holds the control byte 0x1B"},
      {"bytes after the end of the file's layout", "tables/type22_dmx/golden/bank.bin",
       [](Bytes& b) { b.push_back(0); }, "1 bytes after the end of what the file holds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Bytes bytes = Golden_Bytes(c.File);
    const int type = Type_Of(c.File);
    const std::string name = std::filesystem::path(c.File).filename().string();
    ASSERT_TRUE(List(type, name, bytes).Problems.empty()) << "the golden bank is sound";
    c.Change(bytes);
    const Bank_Listing l = List(type, name, bytes);
    if (std::string(c.Said) == "cut short") {
      EXPECT_TRUE(l.Cut_Short) << l.Text.substr(0, 300);
      continue;
    }
    EXPECT_NE(Problems_Of(l).find(c.Said), std::string::npos) << Problems_Of(l);
  }
}

// The M-Bus network's own structure: texts where the texts before them end,
// the settings as the encoder writes them.
TEST(Bank_Listing, An_MBus_Network_That_Breaks_Its_Structure_Is_Reported) {
  const std::vector<uint8_t> golden = Golden_Bytes("tables/mbus_networks/type21/golden/bank2.bin");
  const Bank_Listing sound = List(21, "bank2.bin", golden);
  ASSERT_TRUE(sound.Problems.empty()) << Problems_Of(sound);
  const size_t settings = sound.Text.find("  settings at ");
  ASSERT_NE(settings, std::string::npos) << sound.Text.substr(0, 500);
  const size_t tail = std::stoul(sound.Text.substr(settings + 14));
  std::vector<uint8_t> bytes = golden;
  bytes.at(tail + 13) ^= 0xFF; // the PROFINET Ethertype
  EXPECT_NE(Problems_Of(List(21, "bank2.bin", bytes)).find("profinet_ethertype"), std::string::npos);
}

} // namespace weldar
