// A scan saved as the project's network: the rules from decoded meters to
// nodes and variables, and appending to or replacing the file.
#include "MBus_Test_Util.h"

#include "mbus/MBus_Scan_Save.h"
#include "platform/Atomic_File.h"
#include "platform/Weldar_Error.h"
#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

namespace weldar {
namespace {

using test::Data_Answer;

// Decodes one data answer built from the records, with primary address a and identification bytes
// ident, and expects exactly one meter; the bytes "78 56 34 12" come out as secondary address
// 12345678. On failure it returns an empty meter, so the calling test reports its own mismatch
// instead of crashing.
TSlave_MBus Slave(std::string_view records, uint8_t a = 5, std::string_view ident = "78 56 34 12") {
  std::vector<TSlave_MBus> slaves;
  Decode_Frame_Slave(slaves, -1, Data_Answer(records, a, ident), Decode_Time{});
  EXPECT_EQ(slaves.size(), 1u);
  return slaves.empty() ? TSlave_MBus{} : slaves[0];
}

// One record per case: what the variable holds after the save.
struct Record_Case {
  const char* Name;
  // Given as hexadecimal text, so each case reads as the bytes on the wire.
  const char* Record; // DIF ... data, hexadecimal
  // The Dimension code the saved variable gets; it does not grow with the width (24 bits is 4, 32
  // bits 2, 64 bits 3).
  int Dim;
  int Length;
  // The editor's function number, which is not the record's own function bits (see the Maximum and
  // Minimum cases).
  int Fun_Field;
  bool Bcd_Checked; // with "Check BCD to int" on
};

class Record_Rules : public ::testing::TestWithParam<Record_Case> {};

TEST_P(Record_Rules, Map_The_Data_Field_And_Function) {
  const Record_Case& c = GetParam();
  TSlave_MBus s = Slave(c.Record);
  ASSERT_EQ(s.List_Var.size(), 1u);
  // The third argument switches the BCD check; the case only expects it on for BCD data fields.
  TVariabile v = Scan_Variable(s.List_Var[0], 1, true);
  EXPECT_EQ(v.Dimension, c.Dim);
  EXPECT_EQ(v.Length, c.Length);
  EXPECT_EQ(v.Function_Field, c.Fun_Field);
  EXPECT_EQ(v.BCDtoINT, c.Bcd_Checked);
  // With the option off, no record is marked BCDtoINT, the BCD ones included.
  EXPECT_EQ(Scan_Variable(s.List_Var[0], 1, false).BCDtoINT, false);
  // Every record here carries only a DIF, so the suffix shows zeros.
  EXPECT_EQ(v.Description, s.List_Var[0].Desc_Type_Data + " (U0S0T0)");
}

// BCD data fields (9, A, C, E) share the Dimension of the integer of the same byte count, and 0D
// takes its Length from the LVAR byte (04 gives 4).
INSTANTIATE_TEST_SUITE_P(
    Scan_Save, Record_Rules,
    ::testing::Values(Record_Case{"Int8", "01 13 05", 0, 0, 0, false},
                      Record_Case{"Bcd2", "09 13 05", 0, 0, 0, true},
                      Record_Case{"Int16", "02 13 05 00", 1, 0, 0, false},
                      Record_Case{"Bcd4", "0A 13 05 00", 1, 0, 0, true},
                      Record_Case{"Int24", "03 13 05 00 00", 4, 0, 0, false},
                      Record_Case{"Int32", "04 13 05 00 00 00", 2, 0, 0, false},
                      Record_Case{"Bcd8", "0C 13 05 00 00 00", 2, 0, 0, true},
                      Record_Case{"Real32", "05 13 00 00 80 3F", 6, 0, 0, false},
                      Record_Case{"Int48", "06 13 05 00 00 00 00 00", 5, 0, 0, false},
                      Record_Case{"Bcd12", "0E 13 05 00 00 00 00 00", 5, 0, 0, true},
                      Record_Case{"Int64", "07 13 05 00 00 00 00 00 00 00", 3, 0, 0, false},
                      Record_Case{"Variable_4_Bytes", "0D FD 11 04 41 42 43 44", 7, 4, 0, false},
                      // Maximum is 1 in the record, "Maximum Value" 2 in the editor; minimum the other way.
                      Record_Case{"Maximum", "11 13 05", 0, 0, 2, false},
                      Record_Case{"Minimum", "21 13 05", 0, 0, 1, false},
                      Record_Case{"During_Error", "31 13 05", 0, 0, 3, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Scan_Save, A_Meter_Becomes_A_Node_With_Its_Checks_And_Options) {
  // Two records, the second disabled before the save, to show that each variable keeps its own
  // Enable and gets its place in the list as Position.
  TSlave_MBus s = Slave("01 13 05 02 13 06 00");
  s.List_Var[1].Enable = false;
  Scan_Save_Options o;
  o.Secondary = true;
  o.SND_NKE = true;
  o.Cut_After = 3;
  TNodo n = Scan_Node(s, o);
  EXPECT_TRUE(n.Enable);
  EXPECT_EQ(n.Node_ID_Primary, 5);
  EXPECT_EQ(n.Node_ID_Secondary, 12345678);
  EXPECT_EQ(n.Node_ID_Type, 1);
  EXPECT_EQ(n.Description, "ABC");
  // SND_NKE on in the options gives 1; App reset was left off, so Reset_App stays 0.
  EXPECT_EQ(n.Send_SNK, 1);
  EXPECT_EQ(n.Reset_App, 0);
  // The node keeps the index of its "Cut after" entry: 3 telegrams is index 2.
  EXPECT_EQ(n.Cut_After, 2);
  ASSERT_EQ(n.Var_List.size(), 2u);
  EXPECT_TRUE(n.Var_List[0].Enable);
  EXPECT_FALSE(n.Var_List[1].Enable);
  EXPECT_EQ(n.Var_List[0].Position, 1);
  EXPECT_EQ(n.Var_List[1].Position, 2);

  // A disabled meter gives a disabled node with the same options.
  s.Enable = false;
  EXPECT_FALSE(Scan_Node(s, o).Enable);
  // An identification number that is not decimal selects no meter: kept, not polled.
  TSlave_MBus odd = Slave("01 13 05", 5, "78 56 34 A2");
  EXPECT_EQ(odd.Secondary_Addresss, "A2345678");
  EXPECT_FALSE(Scan_Node(odd, o).Enable);
}

class Scan_Save_File : public Temp_Folder_Test {
protected:
  std::filesystem::path File = Dir / "M_Bus.xml";
  // Two meters at primary 7 and 8; the second one's identification reads 11111111.
  std::vector<TSlave_MBus> Scanned{Slave("01 13 05", 7), Slave("01 13 06", 8, "11 11 11 11")};
};

TEST_F(Scan_Save_File, Append_Keeps_The_Nodes_Replace_Drops_Them_Nothing_Found_Writes_Nothing) {
  TNodo a, b;
  a.Description = "first";
  b.Description = "second";
  b.Node_ID_Primary = 2;
  struct Case {
    Scan_Save_Mode Mode;
    bool File_Before;
    std::vector<std::string> Expected;
  };
  for (const Case& c : {Case{Scan_Save_Mode::Append, true, {"first", "second", "ABC", "ABC"}},
                        Case{Scan_Save_Mode::Replace, true, {"ABC", "ABC"}},
                        Case{Scan_Save_Mode::Append, false, {"ABC", "ABC"}}}) {
    // Each case starts without a file unless File_Before writes one.
    std::filesystem::remove(File);
    if (c.File_Before)
      Save_MBus_Network(File, {a, b}, 10);
    // The count is the scanned meters written, 2 in every case, whatever the file held before.
    EXPECT_EQ(Save_Scan_Configuration(File, Scanned, {}, c.Mode, 10), 2);
    std::vector<TNodo> nodes = Load_MBus_Network(File, 10);
    std::vector<std::string> names;
    for (const TNodo& n : nodes)
      names.push_back(n.Description);
    EXPECT_EQ(names, c.Expected);
    // The scanned meters always come last, in scan order, so the last node is the meter at 8.
    EXPECT_EQ(nodes.back().Node_ID_Primary, 8);
    EXPECT_EQ(nodes.back().Node_ID_Secondary, 11111111);
  }
  const std::string before = Read_File(File);
  // An empty scan returns 0 and leaves the file as it was, even in Replace mode.
  EXPECT_EQ(Save_Scan_Configuration(File, {}, {}, Scan_Save_Mode::Replace, 10), 0);
  EXPECT_EQ(Read_File(File), before);
}

TEST_F(Scan_Save_File, A_Malformed_File_Is_Named_And_Never_Overwritten) {
  for (Scan_Save_Mode mode : {Scan_Save_Mode::Append, Scan_Save_Mode::Replace}) {
    // A truncated document: the load fails in both modes.
    Write_File_Atomic(File, "<M-Bus_Network><Nodo");
    try {
      Save_Scan_Configuration(File, Scanned, {}, mode, 10);
      ADD_FAILURE() << "no error";
    } catch (const Weldar_Error& e) {
      // The error names the file, so the user knows which one to repair.
      EXPECT_NE(std::string(e.what()).find("M_Bus.xml"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Read_File(File), "<M-Bus_Network><Nodo");
  }
}

// Under product type 21 the nodes already in the file keep their NS_ fields through an append; the
// whole first node loads back equal to what was saved.
TEST_F(Scan_Save_File, Product_Type_21_Keeps_The_SNMP_Settings_Of_The_Nodes_Appended_To) {
  TNodo a;
  a.Description = "agent";
  a.NS_CommName = "public";
  a.NS_Timer = 500;
  Save_MBus_Network(File, {a}, 21);
  Save_Scan_Configuration(File, Scanned, {}, Scan_Save_Mode::Append, 21);
  std::vector<TNodo> nodes = Load_MBus_Network(File, 21);
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0], a);
}

} // namespace
} // namespace weldar
