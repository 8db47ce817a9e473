// The compiler frame: which bank files each product type gets and what lies
// in them, the golden banks of the delivered build and of its SNMP sibling,
// and what a failed compile or write leaves behind.
#include "Compiler_Test_Util.h"

#include "app/Product_Profile.h"
#include "compiler/Device_Records.h"
#include "lang/Message_Catalog.h"
#include "platform/Weldar_Error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <numeric>

namespace weldar {

using namespace test;
namespace fs = std::filesystem;

namespace {

// Every fixture below is a folder under this root, named relative to it, such as "type12_complete"
// or "all_types/type5".
const fs::path Data = fs::path(WELDAR_TEST_DATA) / "compiler";

// The fixture name picks the project folder, and the type picks the compile whose banks are
// compared with the golden files kept there.
void Expect_Golden(const std::string& fixture, int type) { test::Expect_Golden_Banks(Data / fixture, type); }

// A file's parts in short: "bank.bin 2048 H | bank1.bin 2048 P".
std::string Code(const Segment& s) {
  // Each part kind maps to a short code. Parameter images are told apart by their record kind
  // instead, so a record kind with no code here shows as "?" rather than falling through to the
  // next case.
  switch (s.Kind) {
  case Segment_Kind::Header_Image: return "H";
  case Segment_Kind::Param_Image:
    switch (s.Record) {
    case Record_Kind::Param: return "P";
    case Record_Kind::Profibus: return "R3";
    case Record_Kind::Ethernet: return "R31";
    case Record_Kind::MBus_Param: return "MBP";
    case Record_Kind::MBus_Net: return "MBN";
    default: return "?";
    }
  case Segment_Kind::SNMP_Trap_Image: return "SNMP";
  case Segment_Kind::Modbus_Access: return "MA";
  case Segment_Kind::Modbus_TCP_Access: return "TCPA";
  case Segment_Kind::CANopen_Tables: return "CO";
  case Segment_Kind::Node_Guard: return "NG";
  case Segment_Kind::Frame_Tables: return "FT";
  case Segment_Kind::CAN_Frames: return "CF";
  case Segment_Kind::DeviceNet: return "DN";
  case Segment_Kind::DMX: return "DMX";
  case Segment_Kind::MBus_Mark: return "C0";
  case Segment_Kind::MBus_Network: return "NET";
  case Segment_Kind::MBus_SNMP: return "MS";
  }
  // Reached only for a kind that no case above names, so a newly added kind shows as "?" in the
  // layout string.
  return "?";
}

// Files are joined by " | ", each as "name size", with its part codes joined by "+" after one
// space. For example, type 4 gives "bank.bin 2048 H+MA | bank1.bin 2048 P | bank2.bin 0 MA". A
// file without parts stays "name size", as "bank3.bin 0" for type 10, and a compile with no files
// gives "".
std::string Layout(const Compiled_Banks& banks) {
  std::string out;
  for (const Bank_File& f : banks.Files) {
    out += (out.empty() ? "" : " | ") + f.Name + " " + std::to_string(f.Bytes.size());
    std::string parts;
    for (const Segment& s : f.Segments)
      parts += (parts.empty() ? " " : "+") + Code(s);
    out += parts;
  }
  return out;
}

// The parts lie one after the other and fill the file.
void Expect_Parts_Fill(const Bank_File& f) {
  // Each part must start exactly where the previous one ended, and the last must end at the file
  // size, which rules out gaps, overlaps and trailing bytes. A file with no parts passes only when
  // it is empty: at stays 0 and must equal 0.
  size_t at = 0;
  for (const Segment& s : f.Segments) {
    EXPECT_EQ(s.Offset, at) << f.Name;
    at = s.Offset + s.Length;
  }
  EXPECT_EQ(at, f.Bytes.size()) << f.Name;
}

} // namespace

// The expected layouts are the whole contract of which files each type writes, and in what order
// with which parts.
TEST(Compile_Banks, Every_Product_Type_Writes_Its_Files_With_Their_Parts_In_Order) {
  // A project without any file: every record at its reset values, every
  // table empty.
  const std::map<int, std::string> expected = {
      {0, "bank1.bin 2048 H | bank2.bin 0 CF | bank3.bin 2048 P"},
      {1, "bank.bin 16384 DN+H"},
      {2, "bank.bin 2048 H"},
      {3, "bank.bin 2048 R3"},
      {4, "bank.bin 2048 H+MA | bank1.bin 2048 P | bank2.bin 0 MA"},
      {5, "bank.bin 2048 H"},
      {6, "bank1.bin 2048 H | bank2.bin 32768 FT | bank3.bin 2048 P"},
      {7, "bank1.bin 2048 H | bank2.bin 32768 FT"},
      {8, "bank1.bin 2560 H+NG | bank2.bin 57344 CO | bank3.bin 2048 P | bank4.bin 57856 CO+NG"},
      {9, "bank.bin 2048 H | bank_K64.bin 2048 P"},
      {10, "bank.bin 2057 MBP+C0+NET | bank1.bin 2048 MBN | bank2.bin 9 C0+NET | bank3.bin 0"},
      {11, "bank1.bin 2048 H | bank2.bin 30720 TCPA | bank3.bin 2048 P"},
      {12, "bank.bin 2048 H | bank1.bin 2048 P"},
      {13, "bank.bin 2048 H | bank1.bin 2048 P"},
      {14, "bank1.bin 2048 H | bank2.bin 32768 FT"},
      {15, "bank1.bin 26624 H+SNMP | bank2.bin 0 CF"},
      {16, "bank.bin 26624 H+SNMP"},
      {17, "bank.bin 26624 H+SNMP | bank1.bin 2048 P | bank1_K64.bin 2048 P | bank2_K64.bin 24576 SNMP"},
      {18, "bank.bin 26624 SNMP+H+MA | bank1.bin 2048 P | bank2.bin 24576 SNMP+MA"},
      {19, "bank.bin 57344 SNMP+H+TCPA"},
      {20, "bank.bin 26624 H+SNMP"},
      {21, "bank.bin 2057 MBP+C0+NET | bank1.bin 2048 MBN | bank2.bin 9 C0+NET | bank3.bin 0 MS"},
      {22, "bank.bin 2560 P+DMX"},
      {23, "bank.bin 2048 H"},
      {24, "bank1.bin 2048 H | bank2.bin 57344 CO"},
      {25, "bank.bin 2048 H+MA"},
      {26, "bank.bin 2048 H"},
      {27, "bank1.bin 2048 H | bank2.bin 0 CF"},
      {28, "bank1.bin 2048 H | bank2.bin 32768 FT"},
      {29, "bank1.bin 2048 P | bank2.bin 512 DMX"},
      {30, "bank.bin 26624 SNMP+H+MA"},
      {31, "bank.bin 2048 R31"},
      {32, "bank1.bin 26624 H+SNMP | bank2.bin 32768 FT"},
      {33, "bank1.bin 27136 H+NG+SNMP | bank2.bin 57344 CO"},
      {34, "bank1.bin 26624 H+SNMP | bank2.bin 0 CF"},
      {35, "bank.bin 2048 H | bank1.bin 2048 P | bank2.bin 24576 SNMP"},
      {36, ""},
      {37, "bank.bin 26624 H+SNMP"},
      {1018, "bank.bin 26624 SNMP+H+MA | bank1.bin 0 | bank2.bin 0"},
      {2004, "bank.bin 2048 H+MA | bank1.bin 2048 P | bank2.bin 0 MA"},
  };
  // One project with no files is reused for every type, so each compile sees only reset values.
  Temp_Project project;
  for (int type : All_Product_Types()) {
    SCOPED_TRACE("product type " + std::to_string(type));
    // A type listed by All_Product_Types but missing from the table stops the loop here, so a new
    // type fails until its layout is added.
    ASSERT_TRUE(expected.count(type));
    const Compiled_Banks banks = project.Compile(type);
    EXPECT_EQ(Layout(banks), expected.at(type));
    for (const Bank_File& f : banks.Files)
      Expect_Parts_Fill(f);
  }
}

TEST(Compile_Banks, Type_21_With_The_Variable_Map_Puts_The_SNMP_Image_Into_Bank3) {
  Temp_Project project;
  // The value carries spaces around it. The 24576-byte bank3 expected below, against "bank3.bin 0"
  // in the default layout for type 21, shows the variable map is still chosen.
  project.Par_Gen({{"SNMP_MAP", " variable "}});
  const Compiled_Banks banks = project.Compile(21);
  EXPECT_EQ(File_Bytes(banks, "bank3.bin").size(), 24576u);
  // The M-Bus network record tells the device where the SNMP tables lie.
  const std::vector<uint8_t>& net = File_Bytes(banks, "bank1.bin");
  // Both words are read from the network record in bank1.bin, which the layout table shows as the
  // only part of that file.
  EXPECT_EQ(Get_U32(net, 768), 0x80000u);
  EXPECT_EQ(Get_U32(net, 772), 0x80000u);
}

TEST(Compile_Banks, Block_Images_Hold_Their_Checksum_And_Header_Reserved_Bytes_Stay_Zero) {
  Temp_Project project;
  // The complete type 12 project is compiled as every type, so the blocks hold more than reset
  // values and a wrong checksum cannot hide behind zeros.
  project.Write("ParGen.xml", Read_File(Data / "type12_complete" / "ParGen.xml"));
  for (int type : All_Product_Types()) {
    SCOPED_TRACE("product type " + std::to_string(type));
    for (const Bank_File& f : project.Compile(type).Files)
      for (const Segment& s : f.Segments) {
        if (s.Kind != Segment_Kind::Header_Image && s.Kind != Segment_Kind::Param_Image)
          continue;
        // Only header and parameter images are checked. Each must be exactly one block, which the
        // subspan below relies on.
        ASSERT_EQ(s.Length, Block_Size);
        std::span<const uint8_t> block = std::span(f.Bytes).subspan(s.Offset, Block_Size);
        // The last four bytes hold the sum of the 2044 bytes before them, added as unsigned. At
        // most 2044 × 255 = 521220 it cannot wrap a 32-bit value.
        EXPECT_EQ(Get_U32(block, 2044), std::accumulate(block.begin(), block.begin() + 2044, 0u)) << f.Name;
        if (s.Kind == Segment_Kind::Header_Image) {
          // In header images, bytes 712 up to but not including 2040 must all be zero; bytes 2040
          // to 2043 are not checked here.
          EXPECT_TRUE(std::all_of(block.begin() + 712, block.begin() + 2040, [](uint8_t c) {
            return c == 0;
          })) << f.Name;
        }
      }
  }
}

TEST(Compile_Banks, Two_Compiles_Of_The_Same_Project_Give_The_Same_Bytes) {
  Temp_Project project;
  // The SNMPv3 fixture is used for every type, giving each compile text and key fields whose bytes
  // could differ between runs.
  project.Write("ParGen.xml", Read_File(Data / "type17_snmpv3_aes_hex" / "ParGen.xml"));
  for (int type : All_Product_Types()) {
    SCOPED_TRACE("product type " + std::to_string(type));
    // Both compiles use the same unchanged project, so any difference in bytes comes from the
    // compile itself.
    const auto first = project.Compile(type), second = project.Compile(type);
    ASSERT_EQ(first.Files.size(), second.Files.size());
    for (size_t k = 0; k < first.Files.size(); ++k)
      EXPECT_TRUE(first.Files[k].Bytes == second.Files[k].Bytes) << first.Files[k].Name;
  }
  // And on disk, through Update Device.
  for (int type : {3, 12}) {
    // Types 3 and 12 both write bank.bin, the only file compared on disk; the second run must
    // rewrite it byte for byte.
    Update_Device_Compile(type, project.Files(type));
    const std::string before = Read_File(project.Folder / "bin" / "bank.bin");
    Update_Device_Compile(type, project.Files(type));
    EXPECT_EQ(Read_File(project.Folder / "bin" / "bank.bin"), before);
  }
}

TEST(Compile_Banks, Type_12_Golden_Banks_From_A_Complete_Par_Gen) { Expect_Golden("type12_complete", 12); }

// Every product type compiled from a "ParGen.xml" that holds every element of
// the type with a valid value other than its default (the M-Bus products also
// with a small "M_Bus.xml"): any change to what a type's banks hold shows here.
class Golden_Banks : public testing::TestWithParam<int> {};

// Types 12 and 17 reuse the fixtures of their own tests, and every other type has its own folder
// under "all_types".
std::string Golden_Fixture(int type) {
  switch (type) {
  case 12: return "type12_complete";
  case 17: return "type17_snmpv3_aes_hex";
  default: return "all_types/type" + std::to_string(type);
  }
}

TEST_P(Golden_Banks, Of_Every_Element_Set) { Expect_Golden(Golden_Fixture(GetParam()), GetParam()); }

// One test is made per product type, each named "Type_" followed by the number, so a failing type
// shows by name.
INSTANTIATE_TEST_SUITE_P(Compile_Banks, Golden_Banks, testing::ValuesIn(All_Product_Types()),
                         [](const testing::TestParamInfo<int>& info) {
                           return "Type_" + std::to_string(info.param);
                         });

TEST(Compile_Banks, Type_17_Golden_Banks_With_SNMPv3_And_A_Hex_Privacy_Key_Of_Odd_Length) {
  Expect_Golden("type17_snmpv3_aes_hex", 17);

  // Compiling straight from the fixture folder gives the in-memory blocks, so single fields can be
  // checked beside the golden file comparison above.
  const Compiled_Banks banks = Compile_Banks(17, Set_Files(17, Data / "type17_snmpv3_aes_hex"));
  const auto h = Block_Of(banks, Record_Kind::Header), p = Block_Of(banks, Record_Kind::Param);
  // "0aFFc3d": three pairs, the odd last digit dropped; both cases of digits.
  const std::string key("\x0A\xFF\xC3", 3);
  EXPECT_EQ(Raw(h, H::SNMPv3_Priv_Pass), Padded(key, H::SNMPv3_Priv_Pass));
  EXPECT_EQ(Raw(p, P::SNMPv3_Priv_Pass), Padded(key, P::SNMPv3_Priv_Pass));
  // Versions 3, authentication and privacy, SHA and AES.
  EXPECT_EQ(Value(h, H::SNMP_Options), 0x4u | 0x10 | 0x20 | 0x80 | 0x200);
  EXPECT_EQ(Value(p, P::SNMP_Options), Value(h, H::SNMP_Options));
  EXPECT_EQ(Raw(p, P::SNMPv3_User), Padded("operator", P::SNMPv3_User));
  EXPECT_EQ(Raw(h, H::SNMPv3_Auth_Pass), Padded("authpass99", H::SNMPv3_Auth_Pass));
  EXPECT_EQ(Raw(p, P::SNMP_Location), Padded("hall 2 bay 5", P::SNMP_Location));
  EXPECT_EQ(Raw(h, H::Station_Name_16), Padded("snmpgw3", H::Station_Name_16));
  EXPECT_EQ(Raw(p, P::Station_Name_16), Padded("snmpgw3", P::Station_Name_16));
  // Fixed byte counts, swapped register bytes, holding registers.
  EXPECT_EQ(Value(h, H::Input_Bytes), 1024u);
  EXPECT_EQ(Value(p, P::Output_Bytes), 1024u);
  EXPECT_EQ(Value(h, H::Options_97), 0x8u);
  EXPECT_EQ(Value(p, P::Options_97), 0x48u);
  EXPECT_EQ(Value(h, H::Service_Port), 10000u);
  // Map type 1: the SNMP table step ran and placed its tables.
  EXPECT_EQ(Value(h, H::SNMP_Bank_Address_1), 0x68800u);
  EXPECT_EQ(Value(h, H::SNMP_Bank_Address_2), 0x6B800u);
  EXPECT_EQ(Value(p, P::SNMP_Bank_Address_1), 0x80000u);
  EXPECT_EQ(Value(p, P::SNMP_Bank_Address_2), 0x83000u);
  // The K64 copy of the parameter bank must equal bank1.bin byte for byte.
  EXPECT_EQ(File_Bytes(banks, "bank1_K64.bin"), File_Bytes(banks, "bank1.bin"));
}

TEST(Compile_Banks, Type_12_With_The_Default_Par_Gen_Gives_The_Documented_Bytes) {
  Temp_Project project;
  project.Par_Gen({{"PROFINET_IP1", "192"},
                   {"PROFINET_IP2", "168"},
                   {"PROFINET_IP3", "0"},
                   {"PROFINET_IP4", "5"},
                   {"PROFINET_SM1", "255"},
                   {"PROFINET_SM2", "255"},
                   {"PROFINET_SM3", "255"},
                   {"PROFINET_SM4", "0"},
                   {"PROFINET_GAT1", "192"},
                   {"PROFINET_GAT2", "168"},
                   {"PROFINET_GAT3", "0"},
                   {"PROFINET_GAT4", "1"},
                   {"PROFINET_EN_GAT", "0"},
                   {"PROFINET_PORT", "34964"},
                   {"PROFINET_NAME_STA", "devicename1"},
                   {"MODBUS_TCP_Slave_NB_IN", "512"},
                   {"MODBUS_TCP_Slave_NB_OUT", "512"},
                   {"Modbus_TCP_Slave_Port", "502"},
                   {"Modbus_TCP_Slave_IP1", "192"},
                   {"Modbus_TCP_Slave_IP2", "168"},
                   {"Modbus_TCP_Slave_IP3", "0"},
                   {"Modbus_TCP_Slave_IP4", "5"},
                   {"Modbus_TCP_Slave_SM1", "255"},
                   {"Modbus_TCP_Slave_SM2", "255"},
                   {"Modbus_TCP_Slave_SM3", "255"},
                   {"Modbus_TCP_Slave_SM4", "0"},
                   {"Modbus_TCP_Slave_GAT1", "192"},
                   {"Modbus_TCP_Slave_GAT2", "168"},
                   {"Modbus_TCP_Slave_GAT3", "0"},
                   {"Modbus_TCP_Slave_GAT4", "1"},
                   {"Modbus_TCP_Slave_EN_GAT", "0"},
                   {"Modbus_TCP_Slave_READ_INPUT_REG", "0"}});
  // Everything the bytes below do not set must stay zero, because the expected blocks start
  // zero-filled.
  const Compiled_Banks banks = project.Compile(12);

  // Built here from the documented values alone.
  auto put = [](std::vector<uint8_t>& b, size_t at, std::initializer_list<uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
  };
  const std::initializer_list<uint8_t> address = {192, 168, 0, 5}, mask = {255, 255, 255, 0},
                                       no_gateway = {255, 255, 255, 255};
  std::vector<uint8_t> header(2048, 0);
  Put_U32(header, 0, 125000);
  Put_U32(header, 12, 9600);
  header[16] = 8;
  put(header, 40, address);
  put(header, 44, mask);
  put(header, 48, no_gateway);
  Put_U16(header, 52, 5000);
  Put_U16(header, 54, 502);
  Put_U16(header, 56, 10001);
  Put_U32(header, 60, 9600);
  header[64] = 8;
  header[96] = 0x42;
  Put_U32(header, 116, 512);
  Put_U32(header, 120, 512);
  header[131] = 255;
  put(header, 304, address);
  put(header, 308, mask);
  put(header, 312, no_gateway);
  put(header, 680, {'d', 'e', 'v', 'i', 'c', 'e', 'n', 'a', 'm', 'e', '1'});
  // The checksum is computed last, over every byte set above it; any byte added to the expected
  // block must come before this line.
  Put_U32(header, 2044, std::accumulate(header.begin(), header.begin() + 2044, 0u));
  EXPECT_EQ(File_Bytes(banks, "bank.bin"), header);

  std::vector<uint8_t> param(2048, 0);
  Put_U32(param, 0, 250000);
  Put_U32(param, 4, 250000);
  Put_U32(param, 12, 9600);
  put(param, 40, address);
  put(param, 44, mask);
  put(param, 48, no_gateway);
  Put_U16(param, 52, 5000);
  Put_U16(param, 54, 502);
  Put_U16(param, 56, 10001);
  param[96] = 0x42;
  param[97] = 0x40; // holding registers
  Put_U32(param, 116, 512);
  Put_U32(param, 120, 512);
  put(param, 388, address);
  put(param, 392, mask);
  put(param, 396, no_gateway);
  // Eight bytes in a row, offsets 436 to 443, all hold 8.
  std::fill(param.begin() + 436, param.begin() + 444, 8);
  put(param, 1012, {'d', 'e', 'v', 'i', 'c', 'e', 'n', 'a', 'm', 'e', '1'});
  Put_U32(param, 2044, std::accumulate(param.begin(), param.begin() + 2044, 0u));
  EXPECT_EQ(File_Bytes(banks, "bank1.bin"), param);
}

// Faults of the frame -------------------------------------------------------

namespace {

// The bin folder's names and contents.
std::map<std::string, std::string> Bin_Contents(const fs::path& bin) {
  // Sub-folders are recorded as "<folder>" instead of being read, so a folder standing where a
  // bank file belongs still compares.
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(bin))
    out[e.path().filename().string()] = fs::is_directory(e.path()) ? "<folder>" : Read_File(e.path());
  return out;
}

} // namespace

TEST(Update_Device_Compile, Malformed_Par_Gen_Ends_The_Compile_And_Leaves_The_Old_Banks) {
  for (int type : {12, 3, 10, 19}) {
    SCOPED_TRACE("product type " + std::to_string(type));
    Temp_Project project;
    // An empty Par_Gen still compiles, which gives each type a bin folder to compare against after
    // the failed run.
    project.Par_Gen({});
    Update_Device_Compile(type, project.Files(type));
    const auto before = Bin_Contents(project.Folder / "bin");
    ASSERT_FALSE(before.empty());

    // The root element is never closed, so reading the file fails before any bank is written.
    project.Write("ParGen.xml", "<Par_Gen><PROFINET_IP1>10</PROFINET_IP1>");
    try {
      Update_Device_Compile(type, project.Files(type));
      ADD_FAILURE() << "no error";
    } catch (const Weldar_Error& e) {
      // The error must name the file that failed to read, not the bin folder.
      EXPECT_EQ(e.Path, project.Folder / "ParGen.xml");
    }
    EXPECT_EQ(Bin_Contents(project.Folder / "bin"), before);
  }
}

TEST(Update_Device_Compile, A_Bank_That_Cannot_Be_Written_Is_Reported_And_No_Bank_Is_Replaced) {
  Temp_Project project;
  Update_Device_Compile(12, project.Files(12));
  project.Par_Gen({{"PROFINET_NAME_STA", "changed"}});
  fs::remove(project.Folder / "bin" / "bank1.bin");
  // A folder named like a bank cannot be replaced by a file, so the write of the new set fails at
  // that name.
  fs::create_directory(project.Folder / "bin" / "bank1.bin"); // cannot be replaced by a file
  // The snapshot is taken after the folder is made, so "before" records bank1.bin as "<folder>"
  // and the check below demands it is still there.
  const auto before = Bin_Contents(project.Folder / "bin");
  try {
    Update_Device_Compile(12, project.Files(12));
    ADD_FAILURE() << "no error";
  } catch (const Weldar_Error& e) {
    // The error must name the bank that could not be written.
    EXPECT_EQ(e.Path, project.Folder / "bin" / "bank1.bin");
  }
  EXPECT_EQ(Bin_Contents(project.Folder / "bin"), before) << "bank.bin kept, no temporary left";
}

TEST(Update_Device_Compile, Writes_Into_The_Project_Bin_Folder_And_Makes_It_When_Missing) {
  Temp_Project project;
  fs::remove(project.Folder / "bin");
  const auto written = Update_Device_Compile(17, project.Files(17));
  // Type 17 writes four files, as in its layout, and the list starts with bank.bin at 26624 bytes.
  ASSERT_EQ(written.size(), 4u);
  EXPECT_EQ(written[0].Path, project.Folder / "bin" / "bank.bin");
  EXPECT_EQ(written[0].Size, 26624u);
  EXPECT_EQ(fs::file_size(project.Folder / "bin" / "bank2_K64.bin"), 24576u);
  // The remade bin folder holds exactly those four files and nothing else.
  EXPECT_EQ(Bin_Contents(project.Folder / "bin").size(), 4u);

  // Never the project folder itself; and no project, no banks.
  const Project_Files gone = Set_Files(12, project.Folder / "gone");
  // A project folder that does not exist is refused and is not created by the compile.
  EXPECT_THROW(Update_Device_Compile(12, gone), Weldar_Error);
  EXPECT_FALSE(fs::exists(project.Folder / "gone"));
  // Empty project files are refused, except for type 36: it has no banks, so it returns an empty
  // list without needing a project.
  EXPECT_THROW(Update_Device_Compile(12, Project_Files{}), Weldar_Error);
  EXPECT_TRUE(Update_Device_Compile(36, Project_Files{}).empty()) << "type 36 has nothing to write";
}

} // namespace weldar

namespace weldar {

TEST(Update_Device_Compile, The_Main_Window_Routine_Shows_A_Failure_And_Says_Not_To_Open_The_Update_Window) {
  test::Temp_Project project;
  Scripted_Dialogs dialogs;
  // On success the routine returns true and shows no message.
  EXPECT_TRUE(Run_Update_Device(12, project.Files(12), Message_Catalog(), dialogs));
  EXPECT_TRUE(dialogs.Messages.empty());

  project.Write("ParGen.xml", "not xml");
  // A Par_Gen that is not XML makes the routine return false and show exactly one error message,
  // whose text names the file's full path.
  EXPECT_FALSE(Run_Update_Device(12, project.Files(12), Message_Catalog(), dialogs));
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0].Icon, Msg_Icon::Error);
  EXPECT_NE(dialogs.Messages[0].Text.find((project.Folder / "ParGen.xml").string()), std::string::npos)
      << dialogs.Messages[0].Text;
}

} // namespace weldar
