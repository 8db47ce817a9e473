// The CANopen tables compiled into the banks: the object records of the six
// tables, the node guarding records and the restart bit map, the counts, the
// refusal of a file or number that cannot be read, and a golden bank set of a
// project with every table full, read back through the bank listing.
#include "Table_Test_Util.h"

#include "../compiler/Compiler_Test_Util.h"
#include "compiler/Bank_Listing.h"
#include "compiler/CANopen_Records.h"
#include "compiler/Device_Records.h"
#include "compiler/Table_Steps.h"
#include "platform/Weldar_Error.h"
#include "tables/CANopen_Tables.h"

#include <gtest/gtest.h>

namespace weldar {

using namespace test;
namespace fs = std::filesystem;

namespace {

// The project fixture with every CANopen table full; the golden test below compiles it and
// compares it with its stored banks.
const fs::path Full_Fixture = fs::path(WELDAR_TEST_DATA) / "tables" / "type8_canopen";

// Record k of table t ("sdo server write", ...) of the CANopen tables image.
std::vector<uint8_t> Object(const std::vector<uint8_t>& image, size_t t, size_t k) {
  // For example, with the 32-byte records the later test asserts, record 2 of a table whose First
  // is 10 starts at (10 + 2) × 32 = 384.
  const size_t at = (CANopen_Object::Tables[t].First + k) * CANopen_Object::Size;
  // A record past the end of the image gives an empty vector, so the comparisons fail instead of
  // reading past the end.
  if (image.size() < at + CANopen_Object::Size)
    return {};
  return {image.begin() + static_cast<std::ptrdiff_t>(at),
          image.begin() + static_cast<std::ptrdiff_t>(at + CANopen_Object::Size)};
}

// Each int is narrowed to a byte, so 0xFF and 0xE8 fit as written.
std::vector<uint8_t> Bytes(std::initializer_list<int> b) { return std::vector<uint8_t>(b.begin(), b.end()); }

// Builds one of the two-section CANopen files: `first` and `second` name the sections, and the
// root tag and version are the same for all three files written here.
std::string CANopen_Xml(const char* first, std::vector<Attrs> a, const char* second, std::vector<Attrs> b) {
  return Table_Xml("EtherNetIP_to_SDO_CANopen", "1.512", {{first, std::move(a)}, {second, std::move(b)}});
}

// Address_B3 holds 99 while NByte is 2, so the expectations below show whether addresses past the
// byte count are left out.
const Attrs Server_Row = {{"Index", "0x2100"},  {"SubIndex", "1"},    {"NByte", "2"},
                          {"Address_B1", "10"}, {"Address_B2", "11"}, {"Address_B3", "99"},
                          {"Address_B4", ""},   {"Mnemonic", ""}};
// Dimension is 3, yet Address_B5 holds "junk": the row compiles only because addresses past the
// dimension are not parsed.
const Attrs PDO_Row = {{"COB-ID", "0x181"},  {"ADD_ID", "N"},     {"Dimension", "3"},  {"Address_B1", "1"},
                       {"Address_B2", "2"},  {"Address_B3", "3"}, {"Address_B4", "4"}, {"Address_B5", "junk"},
                       {"Address_B6", ""},   {"Address_B7", ""},  {"Address_B8", ""},  {"TimeOut", "500"},
                       {"Send_Time", "250"}, {"On_Change", "N"},  {"EnableSync", "N"}, {"NumSync", "7"},
                       {"Mnemonic", ""}};

} // namespace

TEST(CANopen_Encoding, Object_Records_Of_The_Six_Tables) {
  Temp_Project p;
  // The read row has NByte 1 and "junk" in Address_B2, so it compiles only if that address is not
  // read.
  p.Write("SDO_Server_CANopen.xml",
          CANopen_Xml("SDO_Read", {With(Server_Row, {{"NByte", "1"}, {"Address_B2", "junk"}})}, "SDO_Write",
                      {Server_Row,
                       With(Server_Row, {{"NByte", "4"}, {"Address_B3", "$20"}, {"Address_B4", "0x21"}})}));
  // 4294967297 is 2^32 + 1, so its low 32 bits are 1.
  const Attrs client = {
      {"Device_ID", "0x7F"},       {"Index", "0x1018"},    {"SubIndex", "4"},   {"NByte", "4"},
      {"Poll_Time", "4294967297"}, {"On_Change", "Y"},     {"Address_B1", "1"}, {"Address_B2", "2"},
      {"Address_B3", "3"},         {"Address_B4", "1000"}, {"Mnemonic", ""}};
  p.Write("SDO_Client_CANopen.xml",
          CANopen_Xml("SDO_Read", {client}, "SDO_Write", {client, With(client, {{"On_Change", "N"}})}));
  p.Write("PDO_CANopen.xml", CANopen_Xml("Receive_PDO", {With(PDO_Row, {{"ADD_ID", "Y"}})}, "Transmit_PDO",
                                         {With(PDO_Row, {{"Dimension", "8"},
                                                         {"Address_B5", "5"},
                                                         {"Address_B6", "6"},
                                                         {"Address_B7", "7"},
                                                         {"Address_B8", "$FFFF"}})}));
  // The same project is compiled for product type 8.
  const Compiled_Banks banks = p.Compile(8);
  const std::vector<uint8_t> image = Find_Segment_Bytes(banks, Segment_Kind::CANopen_Tables);
  // The image has its fixed size however many rows the tables hold.
  ASSERT_EQ(image.size(), CANopen_Tables_Image_Size);

  // The worked example: an SDO server write row of 2 bytes.
  EXPECT_EQ(Object(image, 1, 0), Bytes({0, 0, 0, 0, 0x00, 0x21, 1,    0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        0, 0, 0, 0, 0x0A, 0,    0x0B, 0, 0, 0, 0, 0, 2, 1, 0, 0}));
  // One byte: only Add Byte1 is read; four bytes: all four.
  EXPECT_EQ(Object(image, 0, 0), Bytes({0, 0, 0, 0, 0x00, 0x21, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        0, 0, 0, 0, 0x0A, 0,    0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(Object(image, 1, 1), Bytes({0, 0, 0, 0, 0x00, 0x21, 1,    0, 0,    0, 0,    0, 0, 0, 0, 0,
                                        0, 0, 0, 0, 0x0A, 0,    0x0B, 0, 0x20, 0, 0x21, 0, 4, 1, 0, 0}));
  // SDO client: device, the low 32 bits of the poll time, read 0, write 3 on change, else 1.
  EXPECT_EQ(Object(image, 2, 0), Bytes({0, 0, 0, 0, 0x18, 0x10, 4, 0x7F, 1, 0, 0,    0,    0, 0, 0, 0,
                                        0, 0, 0, 0, 1,    0,    2, 0,    3, 0, 0xE8, 0x03, 4, 0, 0, 0}));
  EXPECT_EQ(Object(image, 3, 0)[29], 3);
  EXPECT_EQ(Object(image, 3, 1)[29], 1);
  // Receive PDO: addresses up to Dimension only, Add ID in the mode.
  EXPECT_EQ(Object(image, 4, 0), Bytes({0x81, 1, 0, 0, 0, 0, 0, 0, 0xF4, 1, 0, 0, 1, 0, 2, 0,
                                        3,    0, 0, 0, 0, 0, 0, 0, 0,    0, 0, 0, 3, 4, 0, 0}));
  // Transmit PDO of 8 bytes: Add B5 to B8 at 20.
  EXPECT_EQ(Object(image, 5, 0), Bytes({0x81, 1, 0, 0, 0, 0, 0, 0, 250, 0, 0,    0,    1, 0, 2, 0,
                                        3,    0, 4, 0, 5, 0, 6, 0, 7,   0, 0xFF, 0xFF, 8, 1, 0, 0}));

  // The counts, the same in both records.
  const std::vector<uint8_t> h = Block_Of(banks, Record_Kind::Header),
                             par = Block_Of(banks, Record_Kind::Param);
  // Each pair names one count in the Header record and in the Param record.
  const std::pair<const Field*, const Field*> counts[] = {
      {&H::SDO_Server_Read_Count, &P::SDO_Server_Read_Count},
      {&H::SDO_Server_Write_Count, &P::SDO_Server_Write_Count},
      {&H::SDO_Client_Read_Count, &P::SDO_Client_Read_Count},
      {&H::SDO_Client_Write_Count, &P::SDO_Client_Write_Count},
      {&H::Receive_PDO_Count, &P::Receive_PDO_Count},
      {&H::Transmit_PDO_Count, &P::Transmit_PDO_Count}};
  // The counts of the rows written above: server read 1 and write 2, client read 1 and write 2,
  // one receive PDO and one transmit PDO.
  const uint32_t expected[] = {1, 2, 1, 2, 1, 1};
  for (size_t k = 0; k < std::size(counts); ++k) {
    EXPECT_EQ(Value(h, *counts[k].first), expected[k]) << k;
    EXPECT_EQ(Value(par, *counts[k].second), expected[k]) << k;
  }
}

TEST(CANopen_Encoding, Transmit_PDO_Modes_And_The_Time_Sent) {
  struct Case {
    Attrs Changes;
    uint8_t Mode;
    uint32_t Time;
  };
  // Each case changes only these attributes of PDO_Row; Mode is the byte at 29 and Time the 32-bit
  // value at 8 of that row's record.
  const Case cases[] = {
      {{}, 1, 250},
      {{{"On_Change", "Y"}}, 3, 250},
      {{{"On_Change", "Y"}, {"EnableSync", "Y"}}, 9, 7},
      {{{"On_Change", "Y"}, {"EnableSync", "Y"}, {"ADD_ID", "Y"}}, 13, 7},
      {{{"ADD_ID", "Y"}}, 5, 250},
      {{{"EnableSync", "Y"}, {"NumSync", ""}}, 9, 0},
      {{{"EnableSync", "Y"}, {"Send_Time", "junk"}}, 9, 7}, // the send time is not read in sync mode
  };
  Temp_Project p;
  std::vector<Attrs> rows;
  for (const Case& c : cases)
    rows.push_back(With(PDO_Row, c.Changes));
  p.Write("PDO_CANopen.xml", CANopen_Xml("Receive_PDO", {}, "Transmit_PDO", rows));
  // Type 33 carries the same transmit PDO table.
  const std::vector<uint8_t> image = Find_Segment_Bytes(p.Compile(33), Segment_Kind::CANopen_Tables);
  for (size_t k = 0; k < std::size(cases); ++k) {
    const std::vector<uint8_t> rec = Object(image, 5, k);
    // Stops the case before a missing record is indexed.
    ASSERT_EQ(rec.size(), 32u);
    EXPECT_EQ(rec[29], cases[k].Mode) << k;
    EXPECT_EQ(Get_U32(rec, 8), cases[k].Time) << k;
  }
}

TEST(CANopen_Encoding, Node_Guarding_And_Restart_On_The_Types_That_Guard_Nodes) {
  Temp_Project p;
  // The rows go in right after the opening tag. The second row leaves LifeTimeFactor out and the
  // third has a guard time above 65535, yet the compile still succeeds.
  p.Write("NodeGuard.xml",
          Table_Xml("Node_Guarding", "1.512", {})
              .replace(std::string("<Node_Guarding>").size(), 0,
                       Row_Xml({{"NodeID", "5"}, {"GuardTime", "1000"}, {"LifeTimeFactor", "3"}}) +
                           Row_Xml({{"NodeID", "127"}, {"GuardTime", "65535"}}) +
                           Row_Xml({{"NodeID", "6"}, {"GuardTime", "70000"}, {"LifeTimeFactor", "2"}})));
  std::string restart = "<Enable_ReStart_CANopen>";
  // Rows 0 and 9 set bits 0 and 9, which gives 0x01 in byte 0 and 0x02 in byte 1; the lowercase
  // "y" of row 10 sets nothing, or byte 1 would be 0x06.
  for (int k = 0; k < 12; ++k)
    restart += Row_Xml({{"Enable_ReStart", k == 0 || k == 9 ? "Y" : k == 10 ? "y" : "N"}});
  p.Write("ReStart_CANopen.xml", restart + "</Enable_ReStart_CANopen>");

  // Both types guard nodes, but only type 8 gets the Param record checked below.
  for (int type : {8, 33}) {
    SCOPED_TRACE(type);
    const Compiled_Banks banks = p.Compile(type);
    const std::vector<uint8_t> guard = Find_Segment_Bytes(banks, Segment_Kind::Node_Guard);
    ASSERT_EQ(guard.size(), Node_Guard_Image_Size);
    EXPECT_EQ(std::vector<uint8_t>(guard.begin(), guard.begin() + 13),
              Bytes({0xE8, 0x03, 5, 3, 0xFF, 0xFF, 127, 0, 0x70, 0x11, 6, 2, 0}));
    const std::vector<uint8_t> h = Block_Of(banks, Record_Kind::Header);
    EXPECT_EQ(Value(h, H::Node_Guard_Count), 3u);
    // The restart map is 16 bytes long.
    std::string map(16, '\0');
    map[0] = 0x01;
    map[1] = 0x02;
    EXPECT_EQ(Raw(h, H::Restart_Map), map);
    if (type == 8) {
      const std::vector<uint8_t> par = Block_Of(banks, Record_Kind::Param);
      EXPECT_EQ(Value(par, P::Node_Guard_Count), 3u);
      EXPECT_EQ(Raw(par, P::Restart_Map), map);
    }
  }
  // Type 24 has neither table: the files are not read.
  p.Write("NodeGuard.xml", "<Node_Guarding><row");
  const Compiled_Banks banks = p.Compile(24);
  EXPECT_TRUE(Find_Segment_Bytes(banks, Segment_Kind::Node_Guard).empty());
  EXPECT_EQ(Raw(Block_Of(banks, Record_Kind::Header), H::Restart_Map), std::string(16, '\0'));
}

TEST(CANopen_Encoding, A_File_Or_Number_That_Cannot_Be_Read_Refuses_The_Compile) {
  struct Case {
    const char* Name;
    const char* File;
    std::string Text;
    std::string Reason;
  };
  const Case cases[] = {
      {"a number", "SDO_Server_CANopen.xml",
       "<EtherNetIP_to_SDO_CANopen><SDO_Read/><SDO_Write>\n" + Row_Xml(Server_Row) + "\n" +
           Row_Xml(With(Server_Row, {{"Address_B2", "1l"}})) + "</SDO_Write></EtherNetIP_to_SDO_CANopen>",
       "line 3: row 2 of SDO_Write: the attribute Address_B2 holds \"1l\", which is not a number"},
      {"a used address left out", "PDO_CANopen.xml",
       "<r><Receive_PDO>\n<row COB-ID=\"1\" Dimension=\"2\" Address_B1=\"0\" "
       "TimeOut=\"0\"/></Receive_PDO></r>",
       "line 2: row 1 of Receive_PDO: the attribute Address_B2 holds \"\", which is not a number"},
      {"malformed", "SDO_Client_CANopen.xml", "<r>\n<SDO_Read>\n<row Device_ID=\"1\"</SDO_Read></r>",
       "line 3: "},
      {"a node guarding number", "NodeGuard.xml", "<Node_Guarding><row NodeID=\"0x05\"/></Node_Guarding>",
       "line 1: row 1 of Node_Guarding: the attribute NodeID holds \"0x05\", which is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Temp_Project p;
    // A bank set from an earlier compile stays as it was.
    ASSERT_FALSE(Update_Device_Compile(8, p.Files(8)).empty());
    const std::string before = Read_File(p.Folder / "bin" / "bank2.bin");
    p.Write(c.File, c.Text);
    try {
      // Reaching ADD_FAILURE means the broken file was compiled.
      Update_Device_Compile(8, p.Files(8));
      ADD_FAILURE() << "compiled";
    } catch (const Weldar_Error& e) {
      // The error must name the file that was broken, not the project folder.
      EXPECT_EQ(e.Path, p.Folder / c.File);
      EXPECT_NE(e.Reason.find(c.Reason), std::string::npos) << e.Reason;
    }
    EXPECT_EQ(Read_File(p.Folder / "bin" / "bank2.bin"), before);
  }
}

TEST(CANopen_Encoding, Full_Tables_Golden_And_Read_Back) {
  // The fixture is what the windows accept and what they write.
  const Project_Files files = Set_Files(8, Full_Fixture);
  // An empty result means the table checks find no row to refuse.
  EXPECT_FALSE(Check_Project_Tables(8, files).has_value());
  for (const Project_Table& t : Project_Tables(8, files)) {
    SCOPED_TRACE(t.Def.Name);
    ASSERT_TRUE(fs::exists(t.Path));
    // Loading each file and writing it again must give back its text byte for byte.
    EXPECT_EQ(Table_To_Xml(t.Def, Load_Table_File(t.Def, t.Path)), Read_File(t.Path));
  }
  Expect_Golden_Banks(Full_Fixture, 8);

  // The bank listing names what the device receives.
  const Compiled_Banks banks = Compile_Banks(8, files);
  const Bank_File* tables = Find_File(banks, "bank2.bin");
  ASSERT_NE(tables, nullptr);
  // The listing of the tables bank names the first and last records of each table, with their
  // offsets and some field values.
  const std::string text = List_Bank("bank2.bin", tables->Bytes, tables->Segments).Text;
  for (const char* line :
       {"  sdo server read 0 at 0\n", "  sdo server write 499 at 32352\n",
        "  sdo client write 255 at 49120\n", "  receive pdo 29 at 50080\n", "  transmit pdo 3 at 53344\n",
        "  53373  mode = 13 (0xD)\n", "  50108  dimension = 6\n", "  220 of 1792 records all zero\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_EQ(text.find("not zero"), std::string::npos);
  const Bank_File* first = Find_File(banks, "bank1.bin");
  ASSERT_NE(first, nullptr);
  // bank1.bin holds the node guarding records and the restart map, so their listing is read from
  // it.
  const std::string head = List_Bank("bank1.bin", first->Bytes, first->Segments).Text;
  for (const char* line : {"  node guarding 31 at 2172\n", "   2174  node_id = 127 (0x7F)\n",
                           "  canopen_restart_map = 49 92 24 49 92 24 49 92 24 49 92 24 49 92 24 49\n"})
    EXPECT_NE(head.find(line), std::string::npos) << line;
}

} // namespace weldar
