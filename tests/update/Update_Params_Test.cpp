/*
 * Checks the parameter tables built for the updater: which operations each product type and box
 * choice produces, in what order, with which start addresses, bank types and codes, and which root
 * elements. Step flattens each Update_Operation into five compared fields, so a whole table
 * compares in one EXPECT_EQ and operator<< prints it on failure. The XML text is compared with a
 * golden file and searched for elements, and writing then reading the file must give back equal
 * parameters. Updater_Arguments and Updater_Program_Name cover the types that use their own
 * updater.
 */
#include "update/Update_Params.h"

#include "app/Product_Profile.h"
#include "platform/Atomic_File.h"
#include "support/Temp_Folder.h"
#include "update/Protection_Codes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace weldar {

namespace {

// Only paths: nothing in these tables touches these folders on disk.
const Update_Folders Folders{"/opt/weldar/MASTER", "/home/u/PROJECTS/Plant"};

// These prefixes must match Folders, since the expected steps are built from them.
std::string Bin(const char* name) { return "/home/u/PROJECTS/Plant/bin/" + std::string(name); }
std::string Master(const char* name) { return "/opt/weldar/MASTER/" + std::string(name); }

// Field order is firmware, read firmware, project, read project; both read-back boxes stay ticked.
Update_Choice Boxes(bool firmware, bool project) { return {firmware, true, project, true}; }

// One operation as the tables of the transfer steps list it.
struct Step {
  std::string File;
  std::string Start;
  std::string Bank_Type;
  std::string Codes;
  bool Go_To_App;
  // Compares every field, so file, start address, bank type, codes and the go-to-app flag all
  // count.
  bool operator==(const Step&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Step& s) {
  return os << "{" << s.File << ", " << s.Start << ", bank " << s.Bank_Type << ", codes '" << s.Codes
            << "', goto " << s.Go_To_App << "}";
}

std::vector<Step> Steps(const std::vector<Update_Operation>& ops) {
  std::vector<Step> steps;
  for (const auto& op : ops)
    steps.push_back({op.File_Name, op.Start_Address, op.Bank_Type, op.Protection_Enabled, op.GoToApp_After});
  return steps;
}

// The code at index i of the type's protection list.
std::string Code(int type, size_t i) { return Protection_Codes(type).at(i); }

} // namespace

TEST(Update_Params, Type_12_With_All_Boxes_Is_The_Golden_File) {
  Update_Params p = Compile_XML_Parameter(12, "127.0.0.2", Update_Choice{}, Folders, 0);
  std::string golden =
      Read_File(std::filesystem::path(WELDAR_TEST_DATA) / "update" / "Ethernet_Update_12.xml");
  // Strips trailing CR and LF, so a golden file saved with a final line break or with CRLF still
  // matches.
  while (!golden.empty() && (golden.back() == '\n' || golden.back() == '\r'))
    golden.pop_back();
  EXPECT_EQ(Update_Params_Xml(p), golden);
}

TEST(Update_Params, Type_12_Writes_The_Steps_Of_The_Ticked_Boxes) {
  const std::string c1 = Code(12, 0), c2 = Code(12, 1);
  struct Case {
    bool Firmware, Project;
    std::vector<Step> Main, Second;
  } cases[] = {
      {true,
       true,
       {{Master("SimGZ012.sim"), "0x8000", "1", c1, false},
        {Master("SimGZ012_K64.sim"), "0x8000", "1", c2, false},
        {Bin("bank.bin"), "0x68000", "2", c1, true},
        {Bin("bank1.bin"), "0x07000", "2", c2, true}},
       {{Master("SimGZ012_STM32.sim"), "0x08040000", "1", "", false},
        {Bin("bank1.bin"), "0x08020800", "2", "", true}}},
      {false,
       true,
       {{Bin("bank.bin"), "0x68000", "2", c1, true}, {Bin("bank1.bin"), "0x07000", "2", c2, true}},
       {{Bin("bank1.bin"), "0x08020800", "2", "", true}}},
      {true,
       false,
       {{Master("SimGZ012.sim"), "0x8000", "1", c1, true},
        {Master("SimGZ012_K64.sim"), "0x8000", "1", c2, true}},
       {{Master("SimGZ012_STM32.sim"), "0x08040000", "1", "", true}}},
      {false, false, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Firmware) + std::to_string(c.Project));
    Update_Params p = Compile_XML_Parameter(12, "127.0.0.2", Boxes(c.Firmware, c.Project), Folders, 0);
    EXPECT_EQ(Steps(p.Operations), c.Main);
    // The second processor block exists for type 12 whatever is ticked, with a fixed protection
    // address.
    ASSERT_TRUE(p.STM32);
    EXPECT_EQ(p.STM32->Address_Protection, "0x08020000");
    EXPECT_EQ(Steps(p.STM32->Operations), c.Second);
    // Every root element is there, whatever is ticked.
    std::string xml = Update_Params_Xml(p);
    for (const char* e : {"<Version>1000</Version>", "<Title>Norvane - CZ012 Ethernet Update</Title>",
                          "<IP_Address_Dev>127.0.0.2</IP_Address_Dev>", "<Application_Port>5000<",
                          "<Boot_Port>2008<", "<Boot_Port_Sec>2007<", "<Address_Protection>0x78000<",
                          "<Address_Protection_Sec>0x07800<", "<Protections><Protection>"})
      EXPECT_NE(xml.find(e), std::string::npos) << e;
    // With nothing ticked, both operation lists are written as empty elements, the second inside
    // its STM32 block.
    if (c.Main.empty()) {
      EXPECT_NE(
          xml.find("<Operations/><STM32><Address_Protection>0x08020000</Address_Protection><Operations/>"
                   "</STM32>"),
          std::string::npos)
          << xml;
    }
  }
}

TEST(Update_Params, The_Read_Back_Boxes_Follow_The_Kind_Of_File) {
  // Read-firmware is unticked here, so read-back is set on the bank steps (bank type 2) only and
  // never on image steps.
  Update_Choice c{true, false, true, true};
  Update_Params p = Compile_XML_Parameter(12, "127.0.0.2", c, Folders, 0);
  for (const auto& op : p.Operations)
    EXPECT_EQ(op.Read_Back, op.Bank_Type == "2") << op.File_Name;
  // On the second processor only the bank step carries WID data.
  EXPECT_FALSE(p.STM32->Operations[0].Has_WID);
  EXPECT_EQ(p.STM32->Operations[1].WID_Data, "0x00, 0x00, 0x00, 0x01");
}

TEST(Update_Params, Other_Types_Send_Their_Files_To_Their_Addresses) {
  auto c = [](int type, size_t i) { return Code(type, i); };
  struct Case {
    int Type;
    int Map_Type;
    std::vector<Step> Steps;
  } cases[] = {
      {0,
       0,
       {{Master("SimGZ000.sim"), "0x8000", "1", c(0, 0), false},
        {Master("SimGZ000_K64.sim"), "0x8000", "1", c(0, 1), false},
        {Bin("bank1.bin"), "0x68000", "2", c(0, 0), false},
        {Bin("bank3.bin"), "0x07000", "2", c(0, 1), false},
        {Bin("bank2.bin"), "0x50000", "2", c(0, 0), true},
        {Bin("bank2.bin"), "0x80000", "2", c(0, 1), true}}},
      {8,
       0,
       {{Master("SimGZ008.sim"), "0x8000", "1", c(8, 0), false},
        {Master("SimGZ008_K64.sim"), "0x8000", "1", c(8, 1), false},
        {Bin("bank1.bin"), "0x68000", "2", c(8, 0), false},
        {Bin("bank3.bin"), "0x07000", "2", c(8, 1), false},
        {Bin("bank2.bin"), "0x56000", "2", c(8, 0), true},
        {Bin("bank4.bin"), "0x80000", "2", c(8, 1), true}}},
      {9,
       0,
       {{Master("SimGZ009.sim"), "0x8000", "1", c(9, 0), false},
        {Master("SimGZ009_K64.sim"), "0x8000", "1", c(9, 1), false},
        {Bin("bank.bin"), "0x68000", "2", c(9, 0), true},
        {Bin("bank_K64.bin"), "0x07000", "2", c(9, 1), true}}},
      {15,
       0,
       {{Master("SimGZ015.sim"), "0x8000", "1", "", false},
        {Bin("bank1.bin"), "0x68000", "2", "", false},
        {Bin("bank2.bin"), "0x50000", "2", "", true}}},
      {17,
       0,
       {{Master("SimGZ017_FixMap.sim"), "0x8000", "1", c(17, 0), false},
        {Master("SimGZ017_K64.sim"), "0x8000", "1", c(17, 1), false},
        {Bin("bank.bin"), "0x68000", "2", c(17, 0), true},
        {Bin("bank1_K64.bin"), "0x07000", "2", c(17, 1), false},
        {Bin("bank2_K64.bin"), "0x80000", "2", c(17, 1), true}}},
      {18,
       1,
       {{Master("SimGZ018.sim"), "0x8000", "1", c(18, 0), false},
        {Master("SimGZ018_K64.sim"), "0x8000", "1", c(18, 1), false},
        {Bin("bank.bin"), "0x62000", "2", c(18, 0), true},
        {Bin("bank1.bin"), "0x07000", "2", c(18, 1), false},
        {Bin("bank2.bin"), "0x80000", "2", c(18, 1), true}}},
      {32,
       0,
       {{Master("SimGZ032.sim"), "0x8000", "1", "", false},
        {Bin("bank1.bin"), "0x68000", "2", "", false},
        {Bin("bank2.bin"), "0x58000", "2", "", true}}},
      {35,
       0,
       {{Master("SimGZ035_K64.sim"), "0x8000", "1", c(35, 0), false},
        {Bin("bank1.bin"), "0x07000", "2", c(35, 0), false},
        {Bin("bank2.bin"), "0x80000", "2", c(35, 0), true}}},
      {36,
       0,
       {{Master("SimGZ036.sim"), "0x8000", "1", "", false}, {Bin("bank.bin"), "0x62000", "2", "", true}}},
      {1018,
       0,
       {{Master("SimGZ018.sim"), "0x8000", "1", c(1018, 0), false},
        {Master("SimGZ018_K64.sim"), "0x8000", "1", c(1018, 1), false},
        {Bin("bank.bin"), "0x62000", "2", c(1018, 0), true},
        {Bin("bank1.bin"), "0x07000", "2", c(1018, 1), false},
        {Bin("bank2.bin"), "0x80000", "2", c(1018, 1), true}}},
      {2004,
       0,
       {{Master("SimGZ004.sim"), "0x8000", "1", c(2004, 0), false},
        {Master("SimGZ004_K64.sim"), "0x8000", "1", c(2004, 1), false},
        {Bin("bank.bin"), "0x68000", "2", c(2004, 0), true},
        {Bin("bank1.bin"), "0x07000", "2", c(2004, 1), false},
        {Bin("bank2.bin"), "0x80000", "2", c(2004, 1), true}}},
      {10,
       0,
       {{Master("SimGZ010.sim"), "0x8000", "1", Join_Codes(MBus_Step_Codes(10)), false},
        {Master("SimGZ010_B244.sim"), "0x8000", "1", c(10, 0) + ", " + c(10, 1), false},
        {Bin("bank.bin"), "0x50000", "2", Join_Codes(Protection_Codes(10)), true},
        {Bin("bank1.bin"), "0x68000", "2", c(10, 0) + ", " + c(10, 1), false},
        {Bin("bank2.bin"), "0x50800", "2", c(10, 0) + ", " + c(10, 1), true}}},
      {21,
       0,
       {{Master("SimGZ021.sim"), "0x8000", "1", Join_Codes(MBus_Step_Codes(21)), false},
        {Master("SimGZ021_B244.sim"), "0x8000", "1", c(21, 0) + ", " + c(21, 1), false},
        {Bin("bank.bin"), "0x50000", "2", Join_Codes(MBus_Step_Codes(21)), true},
        {Bin("bank1.bin"), "0x68000", "2", c(21, 0) + ", " + c(21, 1), false},
        {Bin("bank2.bin"), "0x50800", "2", c(21, 0) + ", " + c(21, 1), false},
        {Bin("bank3.bin"), "0x80000", "2", c(21, 0), true}}},
      {29,
       0,
       {{Master("SimGZ029.sim"), "0x8000", "1", "", false},
        {Bin("bank1.bin"), "0x07000", "2", "", false},
        {Bin("bank2.bin"), "0x68800", "2", "", true}}},
      {31,
       0,
       {{Master("SimGZ031.sim"), "0x8000", "1", "", false}, {Bin("bank.bin"), "0x07000", "2", "", true}}},
  };
  // Among these types only 12 has a second processor block. Some steps carry several codes joined
  // with ", ", as in types 10 and 21, and type 1018 sends SimGZ018.sim even at map type 0.
  for (const auto& c : cases) {
    SCOPED_TRACE("product type " + std::to_string(c.Type));
    Update_Params p = Build_Update_Params(c.Type, "127.0.0.2", Update_Choice{}, Folders, c.Map_Type);
    EXPECT_EQ(Steps(p.Operations), c.Steps);
    EXPECT_EQ(p.STM32.has_value(), c.Type == 12);
  }
}

TEST(Update_Params, Root_Elements_By_Product_Type) {
  // Sec tells whether a protection address for the second processor is written; Codes is how many
  // protection codes the root lists.
  struct Case {
    int Type;
    const char* Title;
    const char* Port;
    const char* Protection;
    bool Sec;
    size_t Codes;
  } cases[] = {
      {0, "Norvane - CZ000 Ethernet Update", "5000", "0x78000", true, 2},
      {10, "Norvane - CZ010 Ethernet Update", "10000", "0x78000", false, 3},
      {15, "Norvane - CZ015 Ethernet Update", "10000", "0x78000", false, 1},
      {21, "Norvane - CZ021 Ethernet Update", "10000", "0x78000", false, 2},
      {29, "Norvane - CZ029 Ethernet Update", "5000", "0x07800", false, 1},
      {31, "Norvane - CZ031 Ethernet Update", "5000", "0x07800", false, 1},
      {35, "Norvane - CZ035 Ethernet Update", "10000", "0x78000", true, 1},
      {1018, "Brelmont - CZ1018 Ethernet Update", "10000", "0x78000", true, 2},
      {2004, "Quintel - CZ2004 Ethernet Update", "5000", "0x78000", true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Type);
    Update_Params p = Build_Update_Params(c.Type, "127.0.0.2", Update_Choice{}, Folders, 0);
    EXPECT_EQ(p.Title, c.Title);
    EXPECT_EQ(p.Application_Port, c.Port);
    EXPECT_EQ(p.Address_Protection, c.Protection);
    EXPECT_EQ(p.Address_Protection_Sec.has_value(), c.Sec);
    EXPECT_EQ(p.Protections.size(), c.Codes);
  }
}

TEST(Update_Params, Protection_Codes_Are_Short_Hex_Texts_For_Every_Type) {
  // Every accepted code is "0x" followed by two or three uppercase hex digits.
  for (int type : All_Product_Types())
    for (const auto& code : Accepted_Protection_Codes(type)) {
      ASSERT_TRUE(code.size() == 4 || code.size() == 5) << type << " " << code;
      EXPECT_EQ(code.substr(0, 2), "0x");
      EXPECT_EQ(code.find_first_not_of("0123456789ABCDEF", 2), std::string::npos) << code;
    }
  // Split_Codes trims the spaces around each code and drops the empty piece after a trailing
  // comma.
  EXPECT_EQ(Split_Codes(" 0x5C,0x1AC , "), (std::vector<std::string>{"0x5C", "0x1AC"}));
}

TEST(Update_Params, Survives_Writing_And_Reading_Back) {
  Temp_Folder dir;
  // The four types cover a second processor, several joined codes, steps without codes and two
  // codes; each round overwrites the same file.
  for (int type : {12, 10, 29, 0}) {
    Update_Params p = Build_Update_Params(type, "127.0.0.2", Update_Choice{}, Folders, 0);
    Write_Update_Params(p, dir / Update_Params_File_Name);
    EXPECT_EQ(Read_Update_Params(dir / Update_Params_File_Name), p) << type;
  }
}

TEST(Update_Params, Product_Specific_Updaters_Get_A_Command_Line) {
  Update_Choice all;
  // The line is the address, port 2007, one word per box, then the quoted image and bank paths.
  auto args = Updater_Arguments(1, "192.168.0.5", all, Folders);
  EXPECT_EQ(Updater_Command_Line(args), "192.168.0.5 2007 FW FR PW PR \"/opt/weldar/MASTER/simGZ001.sim\" "
                                        "\"/home/u/PROJECTS/Plant/bin/bank.bin\"");
  // The unticked project box turns PW into NO while the other words stay.
  Update_Choice no_project{true, true, false, true};
  EXPECT_EQ(Updater_Command_Line(Updater_Arguments(1, "192.168.0.5", no_project, Folders)),
            "192.168.0.5 2007 FW FR NO PR \"/opt/weldar/MASTER/simGZ001.sim\" "
            "\"/home/u/PROJECTS/Plant/bin/bank.bin\"");
  // Type 14's updater gets the bin folder as its last argument instead of a bank file.
  EXPECT_EQ(Updater_Arguments(14, "10.0.0.1", all, Folders).back(), "/home/u/PROJECTS/Plant/bin");

  struct Case {
    int Type;
    const char* Program;
  } programs[] = {{12, "Ethernet_Update"},          {36, "Ethernet_Update"},
                  {1, "TCP_GZ001_Update"},          {23, "TCP_GZ023_Update"},
                  {24, "TCP_GZ024_Update"},         {1018, "Ethernet_Update_Brelmont"},
                  {2004, "Ethernet_Update_Quintel"}};
  // Types 12 and 36 share the generic updater; each of the other types listed has its own program.
  for (const auto& p : programs)
    EXPECT_EQ(Updater_Program_Name(p.Type), p.Program);
}

} // namespace weldar
