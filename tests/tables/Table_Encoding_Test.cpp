// The three tables compiled into the banks: records, counts and the
// refusal of a row whose number does not convert.
#include "Table_Test_Util.h"

#include "../compiler/Compiler_Test_Util.h"
#include "compiler/Device_Records.h"
#include "platform/Weldar_Error.h"

#include <gtest/gtest.h>

namespace weldar {

using namespace test;
namespace fs = std::filesystem;

namespace {

// Copies the record with index n out of a table of fixed-size records. If the table is too short
// to hold all of it, the result is empty, so a comparison with an expected record fails instead of
// reading past the end. Example: n = 2 and size = 32 need at least 96 bytes and copy bytes 64 to
// 95.
std::vector<uint8_t> Record_At(const std::vector<uint8_t>& table, size_t n, size_t size) {
  if (table.size() < (n + 1) * size)
    return {};
  return {table.begin() + static_cast<std::ptrdiff_t>(n * size),
          table.begin() + static_cast<std::ptrdiff_t>((n + 1) * size)};
}

// Reads a two-byte field through Get_Le and widens it to 32 bits, so it compares directly with
// plain integer literals.
uint32_t U16(const std::vector<uint8_t>& b, size_t offset) {
  return static_cast<uint32_t>(Get_Le(b, offset, 2));
}
// A 32-bit read of a bank block, taking an unsigned offset like the block offsets used below.
uint32_t Word(const std::vector<uint8_t>& block, uint32_t offset) { return Get_U32(block, offset); }

} // namespace

// Of the three read rows and three write rows, only the one with Enable "N" is dropped, and its
// "junk" PollTime does not stop the compile. That leaves six records of 32 bytes: the three read
// records first, then the three write records.
TEST(Table_Encoding, Modbus_Master_Enabled_Rows_Read_Then_Write) {
  Temp_Project p;
  p.Write("ModbusM_SetAccess.xml",
          Table_Xml("EtherNetIP_to_Modbus", "1.817",
                    {{"Modbus_Read",
                      {Master_Read, With(Master_Read, {{"Enable", "N"}, {"PollTime", "junk"}}),
                       With(Master_Read, {{"Type", "Input Register"}, {"NPoint", "125"}}),
                       With(Master_Read, {{"Type", " coil status"},
                                          {"NPoint", "9"},
                                          {"Bit", "5"},
                                          {"Swap", "Y"},
                                          {"Swap_Word", "Y"}})}},
                     {"Modbus_Write",
                      {With(Master_Write, {{"Type", "Holding Register"}}),
                       With(Master_Write, {{"Type", "Holding Register"}, {"Force_F16", "y"}}),
                       With(Master_Write, {{"NPoint", "3"}, {"PollTime", "4294967297"}})}}}));
  // Compiles the project as product type 4; the count in the parameter block must equal the number
  // of records in the table.
  const Compiled_Banks banks = p.Compile(4);
  EXPECT_EQ(Word(Block_Of(banks, Record_Kind::Param), 72), 6u);
  const std::vector<uint8_t> t = Segment_Bytes(banks, Segment_Kind::Modbus_Access);
  // Asserting the size first keeps every indexed read below inside the table.
  ASSERT_EQ(t.size(), 6u * 32);
  // The first record comes from the unchanged Master_Read row and serves as the reference layout
  // for the single bytes checked after it.
  EXPECT_EQ(Record_At(t, 0, 32), (std::vector<uint8_t>{0, 0, 0, 0, 100, 0, 0, 0, 1, 3, 0, 0, 10, 0, 0,  0,
                                                       0, 0, 0, 0, 0,   0, 0, 0, 3, 0, 0, 0, 0,  0, 20, 0}));
  EXPECT_EQ(t[32 + 9], 4);    // input register
  EXPECT_EQ(t[32 + 30], 250); // twice 125
  // The coil row gives code 1 even though its Type is written with a leading space and in lower
  // case.
  EXPECT_EQ(t[64 + 9], 1);
  EXPECT_EQ(t[64 + 2], 5);  // start bit
  EXPECT_EQ(t[64 + 30], 2); // (9 + 7) div 8
  // With Swap and Swap_Word both "Y" this byte is 0xC; in the first record, where both are "N", it
  // is 0.
  EXPECT_EQ(t[64 + 31], 0xC);
  // The first write row is a Holding Register and gets code 6.
  EXPECT_EQ(t[96 + 9], 6);
  EXPECT_EQ(t[96 + 31], 0x1); // on change
  // A lower-case "y" in Force_F16 is enough to force the code.
  EXPECT_EQ(t[128 + 9], 16);  // forced
  // The third write row keeps Master_Write's Coil Status, which is not forced and gets 15.
  EXPECT_EQ(t[160 + 9], 15);
  // 4294967297 is 2^32 + 1, so the 32 bits that are stored hold 1.
  EXPECT_EQ(Get_U32(t, 160 + 4), 1u); // the low 32 bits of the poll time
  // The three coils fit in (3 + 7) div 8 = 1 byte.
  EXPECT_EQ(t[160 + 30], 1);
}

TEST(Table_Encoding, Modbus_Master_Format_Codes_Follow_The_Map_Of_Type_18) {
  Temp_Project p;
  // A map type of 0 makes type 18 store Format_SNMP, at byte 28 of each record.
  p.Par_Gen({{"SNMP_MapType", "0"}});
  p.Write("ModbusM_SetAccess.xml",
          Table_Xml("EtherNetIP_to_Modbus", "1.700",
                    {{"Modbus_Read", {With(Master_Read, {{"Format_SNMP", "int 4 BYTES"}})}},
                     {"Modbus_Write", {With(Master_Write, {{"Format_SNMP", "Octet String"}})}}}));
  // Each text is matched regardless of case: "int 4 BYTES" must give 3 and "Octet String" 5.
  std::vector<uint8_t> t = Segment_Bytes(p.Compile(18), Segment_Kind::Modbus_Access);
  ASSERT_EQ(t.size(), 64u);
  EXPECT_EQ(t[28], 3);
  EXPECT_EQ(t[32 + 28], 5);
  // The same files compiled as type 30 leave byte 28 at 0 despite the map type of 0 in the
  // parameter file.
  t = Segment_Bytes(p.Compile(30), Segment_Kind::Modbus_Access); // its map value is always 1
  EXPECT_EQ(t[28], 0);
}

TEST(Table_Encoding, A_Number_That_Does_Not_Convert_Refuses_The_Compile_And_Writes_No_Bank) {
  Temp_Project p;
  p.Write("ModbusM_SetAccess.xml", "<EtherNetIP_to_Modbus><Modbus_Read>\n" + Row_Xml(Master_Read) + "\n" +
                                       Row_Xml(With(Master_Read, {{"MaxError", "3x"}})) +
                                       "</Modbus_Read></EtherNetIP_to_Modbus>");
  try {
    Update_Device_Compile(4, p.Files(4));
    ADD_FAILURE() << "compiled";
  } catch (const Weldar_Error& e) {
    // The error names the table file that failed, not the project folder.
    EXPECT_EQ(e.Path, p.Folder / "ModbusM_SetAccess.xml");
    EXPECT_EQ(e.Reason,
              "line 3: row 2 of Modbus_Read: the attribute MaxError holds \"3x\", which is not a number");
  }
  // The empty bin folder shows that the refused compile left no bank behind, not even a partial
  // one.
  EXPECT_TRUE(fs::is_empty(p.Folder / "bin"));
  // A malformed table file stops it too.
  p.Write("ModbusTCPM_SetAccess.xml", "<PROFINET_Master_to_Modbus_TCP_Master><Modbus_Read>");
  // Type 11 reads the Modbus TCP file, whose unclosed tags must fail the compile the same way.
  EXPECT_THROW(Update_Device_Compile(11, p.Files(11)), Weldar_Error);
  EXPECT_TRUE(fs::is_empty(p.Folder / "bin"));
}

TEST(Table_Encoding, Modbus_TCP_Master_Records_Carry_The_Server) {
  Temp_Project p;
  p.Write(
      "ModbusTCPM_SetAccess.xml",
      Table_Xml("PROFINET_Master_to_Modbus_TCP_Master", "1.205",
                {{"Modbus_Read",
                  {TCP_Read, With(TCP_Read, {{"Type", "Coil Status"}, {"NPoint", "2000"}, {"Bit", "2"}})}},
                 {"Modbus_Write",
                  {TCP_Write, With(TCP_Write, {{"Type", "Holding Register"}, {"NPoint", "2"}}),
                   With(TCP_Write, {{"IP_Address", " 10 . 0.0.300"}})}}}));
  const Compiled_Banks banks = p.Compile(11);
  const std::vector<uint8_t> t = Segment_Bytes(banks, Segment_Kind::Modbus_TCP_Access);
  // The TCP table always has room for 960 records, twice the 480 rows of the TCP read grid,
  // however few rows are used.
  ASSERT_EQ(t.size(), 960u * 32);
  // Five records are counted: two read rows and three write rows.
  EXPECT_EQ(Word(Block_Of(banks, Record_Kind::Header), 72), 5u);
  const std::vector<uint8_t> first = Record_At(t, 0, 32);
  EXPECT_EQ(std::vector<uint8_t>(first.begin() + 14, first.begin() + 20),
            (std::vector<uint8_t>{0xF6, 0x01, 0x0A, 0x00, 0xA8, 0xC0}));
  // A Holding Register read row gets code 3.
  EXPECT_EQ(first[9], 3);
  // Ten registers take 20 bytes.
  EXPECT_EQ(first[30], 20);
  EXPECT_EQ(first[2], 0); // empty start bit of a register row
  // 2000 coils take (2000 + 7) div 8 = 250 bytes.
  EXPECT_EQ(t[32 + 30], 250);
  // The Bit text "2" of the coil row becomes its start bit.
  EXPECT_EQ(t[32 + 2], 2);
  EXPECT_EQ(t[64 + 9], 15); // coil, one point, forced to 15
  EXPECT_EQ(t[64 + 30], 1);
  EXPECT_EQ(Get_U32(t, 64 + 16), 0x7F000002u);
  EXPECT_EQ(t[96 + 9], 16);
  // Spaces around the pieces are accepted, and 300 is reduced to its low 8 bits, 300 - 256 = 44 =
  // 0x2C.
  EXPECT_EQ(Get_U32(t, 128 + 16), 0x0A00002Cu); // each piece kept to 8 bits
  // Every record after the five used ones stays zero.
  EXPECT_TRUE(std::all_of(t.begin() + 5 * 32, t.end(), [](uint8_t b) { return b == 0; }));
}

TEST(Table_Encoding, SNMP_Objects_Of_Enabled_Rows) {
  Temp_Project p;
  p.Par_Gen({{"SNMP_MapType", "1"}});
  p.Write(
      "SNMP_Trap.xml",
      Table_Xml(
          "SNMP_Trap", "1.200",
          {{"SNMP_Trap_Read",
            {With(SNMP_Read,
                  {{"On_Command", "Y"}, {"On_Timer", "y"}, {"Time", "500"}, {"Conversion", "float * 100"}}),
             With(SNMP_Read, {{"Enable", "N"}}),
             With(SNMP_Read, {{"Type", "String"},
                              {"NumBits", "16"},
                              {"Description", "text"},
                              {"IP_Address", "1.2.3.x"}})}},
           {"SNMP_Trap_Write", {SNMP_Write}}}));
  // Types 16, 17 and 20 share the object layout; only the flag byte and the conversion byte differ
  // among them.
  for (int type : {16, 17, 20}) {
    const Compiled_Banks banks = p.Compile(type);
    const std::vector<uint8_t> t = Segment_Bytes(banks, Segment_Kind::SNMP_Trap_Image);
    // 24576 = 512 objects of 48 bytes: 256 read objects, followed by the write objects from byte
    // 256 * 48.
    ASSERT_EQ(t.size(), 24576u) << type;
    const std::vector<uint8_t> h = Block_Of(banks, Record_Kind::Header);
    // The header counts two read objects, because the row with Enable "N" is left out, and one
    // write object.
    EXPECT_EQ(Word(h, 416), 2u) << type;
    EXPECT_EQ(Word(h, 420), 1u) << type;
    EXPECT_EQ(U16(t, 4), 16) << type;
    EXPECT_EQ(t[7], type == 20 ? 0xC : 0xE) << type; // on command ignored by 20
    EXPECT_EQ(t[6], type == 17 ? 3 : 0) << type;     // conversion only where the type has it
    EXPECT_EQ(Get_U32(t, 8), 500u);
    EXPECT_EQ(std::string(t.begin() + 12, t.begin() + 18), std::string("Public"));
    EXPECT_EQ(std::vector<uint8_t>(t.begin() + 44, t.begin() + 48), (std::vector<uint8_t>{125, 1, 168, 192}));
    EXPECT_EQ(U16(t, 48 + 4), 128) << "16 bytes of a string";
    // The piece "x" of "1.2.3.x" becomes 0, and the pieces are again stored in reverse order.
    EXPECT_EQ(std::vector<uint8_t>(t.begin() + 48 + 44, t.begin() + 96), (std::vector<uint8_t>{0, 3, 2, 1}));
    EXPECT_EQ(std::string(t.begin() + 256 * 48 + 28, t.begin() + 256 * 48 + 32), std::string("set1"));
    // A String write row with NumBits "2" gives 16, the same factor of 8 as the 16-byte read
    // string.
    EXPECT_EQ(U16(t, 256 * 48 + 4), 16);
    if (type == 17) {
      // Only type 17 is checked for the read-object count in its parameter block.
      EXPECT_EQ(Word(Block_Of(banks, Record_Kind::Param), 1436), 2u);
    }
  }
}

} // namespace weldar
