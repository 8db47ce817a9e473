// What the M-Bus network editor decides: field checks, node addresses, the
// byte check of OK, copy and paste, the variable tab, delete, save, import.
#include "mbus/MBus_Editor.h"
#include "platform/Atomic_File.h"
#include "platform/Weldar_Error.h"
#include "platform/Xml_Doc.h"
#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

namespace weldar {
namespace {

// Builds a node with only the type, both addresses and the description set. The type is cast to
// uint8_t, so it must fit in 0..255.
TNodo Node(int type, int32_t primary, int32_t secondary, const char* desc = "n") {
  TNodo n;
  n.Node_ID_Type = static_cast<uint8_t>(type);
  n.Node_ID_Primary = primary;
  n.Node_ID_Secondary = secondary;
  n.Description = desc;
  return n;
}

// Each case gives the message number Controllo_Dati_New_Var must report, with -1 for input that
// passes. The fields are storage number, tariff, length and position, plus a fifth int where 7
// makes the length count. 4294967295 (the largest uint32) and 1048575 are the largest accepted
// storage number and tariff. One over either fails with 783 or 784. A length of 192 fails with
// type 7 but 191 passes. Positions 0 and 101 both fail with 786.
TEST(MBus_Editor, Variable_Checks_Stop_At_The_First_Failure) {
  struct Case {
    Var_Input In;
    int Message;
  };
  const Case cases[] = {
      {{"4294967295", "1048575", "", "100", 0}, -1},
      {{"4294967296", "0", "", "1", 0}, 783},
      {{"x", "0", "", "1", 0}, 783},
      {{"-1", "0", "", "1", 0}, 783},
      {{"0", "1048576", "", "1", 0}, 784},
      {{"0", "0", "192", "1", 7}, 785},
      {{"0", "0", "192", "1", 2}, -1}, // length counts only for "Variable Length"
      {{"0", "0", "", "1", 7}, -1},    // an empty length is 0
      {{"0", "0", "191", "0", 7}, 786},
      {{"0", "0", "0", "101", 0}, 786},
      {{"4294967296", "1048576", "192", "0", 7}, 783},
  };
  // On a failure the four text fields are printed, so the failing case can be found.
  for (const Case& c : cases)
    EXPECT_EQ(Controllo_Dati_New_Var(c.In).Message, c.Message)
        << c.In.Storage_Number << " " << c.In.Tariff << " " << c.In.Length << " " << c.In.Position;
}

// Node 0 is secondary-typed with secondary 5. Node 1 is primary-typed with primary 9. The last
// argument is the selected node index, with -1 meaning none.
TEST(MBus_Editor, Node_Addresses_Collide_By_Value_New_Node_IDs_By_Value_And_Type) {
  const std::vector<TNodo> nodes{Node(1, 1, 5), Node(0, 9, 1)};
  // The node tab: a primary 5 collides with the secondary 5, whatever the type.
  EXPECT_EQ(Controllo_Dati_New_Nodo(nodes, false, "5", "", -1).Message, 789);
  EXPECT_EQ(Controllo_Dati_New_Nodo(nodes, false, "6", "", -1).Message, -1);
  // The selected node is skipped: modifying it keeps its address.
  EXPECT_EQ(Controllo_Dati_New_Nodo(nodes, false, "9", "", 1).Message, -1);
  // A primary must be a number up to 255. Text that is not a number fails with the same 787.
  EXPECT_EQ(Controllo_Dati_New_Nodo(nodes, false, "256", "", -1).Message, 787);
  EXPECT_EQ(Controllo_Dati_New_Nodo(nodes, false, "abc", "", -1).Message, 787);
  // Secondary addresses allow up to eight digits: 99999999 passes and 100000000 fails with 788.
  EXPECT_EQ(Controllo_Dati_New_Nodo(nodes, true, "", "100000000", -1).Message, 788);
  EXPECT_EQ(Controllo_Dati_New_Nodo(nodes, true, "", "99999999", -1).Message, -1);
  // The "New Node ID" dialog: only the same value with the same type collides.
  EXPECT_EQ(Check_New_ID_Node(nodes, false, "5").Message, -1);
  EXPECT_EQ(Check_New_ID_Node(nodes, true, "5").Message, 789);
  EXPECT_EQ(Check_New_ID_Node(nodes, false, "-1").Message, 807);
  EXPECT_EQ(Check_New_ID_Node(nodes, true, "100000000").Message, 808);
}

// Arguments are product type, limits, bytes used and the catalog that supplies message text. For
// product 21 the bound is Num_Byte_Par_Gen: 1024 passes, and 1025 fails with 936 and "1024" as its
// text.
TEST(MBus_Editor, Byte_Check_Of_OK) {
  Message_Catalog catalog;
  Editor_Limits snmp;
  snmp.Num_Byte_Par_Gen = 1024;
  EXPECT_TRUE(Check_Bytes_Used(21, snmp, 1024, catalog).Error.Ok());
  EXPECT_EQ(Check_Bytes_Used(21, snmp, 1025, catalog).Error, Check_Result::Fail(936, "1024"));

  // With the automatic size the bound is 1439 here. 1440 fails with 809.
  Editor_Limits automatic;
  automatic.Auto_Calc_Byte_Used = true;
  EXPECT_TRUE(Check_Bytes_Used(10, automatic, 1439, catalog).Error.Ok());
  EXPECT_EQ(Check_Bytes_Used(10, automatic, 1440, catalog).Error.Message, 809);

  // With default limits, going over 1439 is no error, only a warning: catalog text 860 followed by
  // the bound in brackets.
  Editor_Limits fixed;
  Byte_Check c = Check_Bytes_Used(10, fixed, 1500, catalog);
  EXPECT_TRUE(c.Error.Ok());
  EXPECT_EQ(c.Warning, catalog[860] + " (1439)");
  EXPECT_TRUE(Check_Bytes_Used(10, fixed, 1439, catalog).Warning.empty());
  // Another working mode without the automatic size: neither error nor warning.
  Editor_Limits mode;
  mode.Working_Mode = 1;
  c = Check_Bytes_Used(10, mode, 5000, catalog);
  EXPECT_TRUE(c.Error.Ok());
  EXPECT_TRUE(c.Warning.empty());
}

// Copy_Variable keeps every field but Post_Operation, Conv_Float and Var_Desc, which are reset.
// Paste_Node takes the new type and both addresses. It keeps Cut_After and the variables as copied
// but clears NS_CommName. With type 1 the effective address and the tree texts use the secondary.
TEST(MBus_Editor, Copy_Leaves_Out_Post_Operation_Float_And_SNMP_Paste_Takes_The_New_Address) {
  TNodo n = Node(0, 3, 44, "meter");
  n.NS_CommName = "public";
  n.Cut_After = 4;
  TVariabile v;
  v.Description = "energy";
  v.Storage_Number = 4294967295u;
  v.Post_Operation = 3;
  v.Conv_Float = true;
  v.Var_Desc = "snmp";
  v.Position = 9;
  n.Var_List = {v};
  TVariabile cv = Copy_Variable(v);
  EXPECT_EQ(cv.Storage_Number, 4294967295u);
  EXPECT_EQ(cv.Position, 9);
  EXPECT_EQ(cv.Post_Operation, 0);
  EXPECT_FALSE(cv.Conv_Float);
  EXPECT_TRUE(cv.Var_Desc.empty());
  TNodo pasted = Paste_Node(Copy_Node(n), 1, 7, 12345678);
  EXPECT_EQ(pasted.Node_ID_Type, 1);
  EXPECT_EQ(pasted.Effective_Address(), 12345678);
  EXPECT_EQ(pasted.Cut_After, 4);
  EXPECT_TRUE(pasted.NS_CommName.empty());
  ASSERT_EQ(pasted.Var_List.size(), 1u);
  EXPECT_EQ(pasted.Var_List[0], cv);
  EXPECT_EQ(Node_Tree_Text(pasted), "ID 12345678 - meter");
  EXPECT_EQ(Get_Node_Desc(pasted), "ID Sec : 12345678 - meter");
  EXPECT_EQ(Get_Node_Desc(n), "ID Pri : 3 - meter");
  EXPECT_EQ(Var_Tree_Text(v), "VAR - energy");
}

// The arguments are list type, product type and a third int. Product 10 shows Scale where 21 shows
// Conv_Float. A third argument of 0 drops BCDtoINT through Conv_Float. List type 1 drops the type,
// VIF, function, unit, storage, tariff and VIFE fields and adds Position last.
TEST(MBus_Editor, Variable_Tab_Fields_By_List_Type_And_Product) {
  using F = Var_Field;
  EXPECT_EQ(Var_Tab_Fields(0, 10, 1),
            (std::vector<F>{F::Enable, F::Description, F::Type_Of_Data, F::VIF_ASCII, F::Function_Field,
                            F::Dimension, F::Length, F::Unit, F::Scale, F::Storage_Number, F::Tariff, F::VIFE,
                            F::BCDtoINT, F::SWAP, F::TP_Mod_Regs, F::ForceInteger32, F::Post_Operation}));
  EXPECT_EQ(
      Var_Tab_Fields(0, 21, 1),
      (std::vector<F>{F::Enable, F::Description, F::Type_Of_Data, F::VIF_ASCII, F::Function_Field,
                      F::Dimension, F::Length, F::Unit, F::Storage_Number, F::Tariff, F::VIFE, F::BCDtoINT,
                      F::SWAP, F::TP_Mod_Regs, F::ForceInteger32, F::Conv_Float, F::Post_Operation}));
  EXPECT_EQ(Var_Tab_Fields(0, 21, 0),
            (std::vector<F>{F::Enable, F::Description, F::Type_Of_Data, F::VIF_ASCII, F::Function_Field,
                            F::Dimension, F::Length, F::Unit, F::Storage_Number, F::Tariff, F::VIFE,
                            F::Post_Operation}));
  EXPECT_EQ(Var_Tab_Fields(1, 10, 1),
            (std::vector<F>{F::Enable, F::Description, F::Dimension, F::Length, F::Scale, F::BCDtoINT,
                            F::SWAP, F::TP_Mod_Regs, F::ForceInteger32, F::Post_Operation, F::Position}));
  EXPECT_EQ(Var_Tab_Fields(1, 21, 0), (std::vector<F>{F::Enable, F::Description, F::Dimension, F::Length,
                                                      F::Post_Operation, F::Position}));
}

// A selection is a node index and a variable index, where -1 means the node itself. The question
// asked is 790 for no selection, 791 for a node and 792 for a variable.
TEST(MBus_Editor, Delete_Asks_By_Selection_And_Selects_A_Neighbour) {
  std::vector<TNodo> nodes{Node(0, 1, 1, "a"), Node(0, 2, 1, "b")};
  nodes[1].Var_List.resize(2);
  EXPECT_EQ(Delete_Question({}), 790);
  EXPECT_EQ(Delete_Question({1, -1}), 791);
  EXPECT_EQ(Delete_Question({1, 1}), 792);
  // Deleting variable 1 of node 1 leaves one variable, and the selection moves back to variable 0.
  Delete_Selected(nodes, {1, 1});
  EXPECT_EQ(nodes[1].Var_List.size(), 1u);
  EXPECT_EQ(Selection_After_Delete(nodes, {1, 1}).IND_VAR, 0);
  Delete_Selected(nodes, {1, -1});
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(Selection_After_Delete(nodes, {1, -1}).IND_NODO, 0);
  Delete_Selected(nodes, {});
  EXPECT_TRUE(nodes.empty());
  // On an empty list no node can be selected, so the index is -1.
  EXPECT_EQ(Selection_After_Delete(nodes, {0, -1}).IND_NODO, -1);
}

// Both paths point into the fixture's temporary Dir. Neither file exists until a test writes it.
class MBus_Editor_Files : public Temp_Folder_Test {
protected:
  std::filesystem::path ParGen = Dir / "ParGen.xml";
  std::filesystem::path MBus = Dir / "M_Bus.xml";
};

// A missing ParGen.xml gives defaults: no automatic size, a 1439 byte bound, and Map_Type_021 at
// 1.
TEST_F(MBus_Editor_Files, Limits_Come_From_ParGen_Or_Their_Defaults) {
  Editor_Limits d = Read_Editor_Limits(10, ParGen);
  EXPECT_FALSE(d.Auto_Calc_Byte_Used);
  EXPECT_EQ(d.Num_Byte_Par_Gen, 1439);
  EXPECT_EQ(d.Map_Type_021, 1);
  Write_File_Atomic(ParGen, "<ParGen><PROFINET_AUTO_CALC_BYTE>1</PROFINET_AUTO_CALC_BYTE>"
                            "<Working_mode>2</Working_mode><PROFINET_NB_OUT>100</PROFINET_NB_OUT>"
                            "<SNMP_MAP> variable </SNMP_MAP></ParGen>");
  Editor_Limits l = Read_Editor_Limits(10, ParGen);
  EXPECT_TRUE(l.Auto_Calc_Byte_Used);
  EXPECT_EQ(l.Working_Mode, 2);
  EXPECT_EQ(l.Num_Byte_Par_Gen, 100);
  EXPECT_TRUE(l.SNMP_Button);
  // The same file read for product 21 gives a 1024 bound, with neither the automatic size nor the
  // SNMP button.
  Editor_Limits s = Read_Editor_Limits(21, ParGen);
  EXPECT_EQ(s.Map_Type_021, 1);
  EXPECT_FALSE(s.SNMP_Button);
  EXPECT_EQ(s.Num_Byte_Par_Gen, 1024);
  EXPECT_FALSE(s.Auto_Calc_Byte_Used);
  // A broken file gives the defaults and says why.
  Write_File_Atomic(ParGen, "<ParGen><PROFINET");
  std::string problem;
  // Unlike a missing file, an unreadable one gives Map_Type_021 as 0. The problem text names the
  // file.
  EXPECT_EQ(Read_Editor_Limits(21, ParGen, &problem).Map_Type_021, 0);
  EXPECT_NE(problem.find("ParGen.xml"), std::string::npos);
}

// With fixed limits, only M_Bus.xml is written and ParGen.xml keeps its bytes. With the automatic
// size, saving two such nodes writes 8 into PROFINET_NB_OUT.
TEST_F(MBus_Editor_Files, OK_Writes_The_Bytes_Used_Into_ParGen_Only_When_The_Size_Follows) {
  TNodo n = Node(0, 1, 1);
  n.Ident_Num = 1;
  Write_File_Atomic(ParGen, "<ParGen><PROFINET_NB_OUT>9</PROFINET_NB_OUT></ParGen>");
  Editor_Limits fixed;
  Save_Editor_Network(10, fixed, ParGen, MBus, {n});
  EXPECT_EQ(Read_File(ParGen), "<ParGen><PROFINET_NB_OUT>9</PROFINET_NB_OUT></ParGen>");
  EXPECT_EQ(Load_MBus_Network(MBus, 10).size(), 1u);

  Editor_Limits automatic;
  automatic.Auto_Calc_Byte_Used = true;
  Write_File_Atomic(ParGen, "<ParGen/>");
  Save_Editor_Network(10, automatic, ParGen, MBus, {n, n});
  pugi::xml_document doc;
  Load_Xml_File(doc, ParGen);
  EXPECT_EQ(Child_Int(Xml_Root(doc), "PROFINET_NB_OUT", -1), 8);

  // A broken ParGen.xml stops the save before either file is written.
  Write_File_Atomic(ParGen, "<ParGen");
  EXPECT_THROW(Save_Editor_Network(10, automatic, ParGen, MBus, {}), Weldar_Error);
  EXPECT_EQ(Load_MBus_Network(MBus, 10).size(), 2u);
}

// A file that does not parse throws an error naming it and leaves the current network ("old") in
// place. A valid network file replaces it.
TEST_F(MBus_Editor_Files, Import_Takes_Only_A_Network_File) {
  Save_MBus_Network(MBus, {Node(0, 1, 1, "old")}, 10);
  const std::filesystem::path good = Dir / "good.xml", bad = Dir / "bad.xml";
  Save_MBus_Network(good, {Node(0, 4, 1, "new")}, 10);
  Write_File_Atomic(bad, "not xml <");
  try {
    Import_Network(bad, MBus, 10);
    ADD_FAILURE() << "no error";
  } catch (const Weldar_Error& e) {
    EXPECT_NE(std::string(e.what()).find("bad.xml"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Load_MBus_Network(MBus, 10)[0].Description, "old");
  Import_Network(good, MBus, 10);
  EXPECT_EQ(Load_MBus_Network(MBus, 10)[0].Description, "new");
}

} // namespace
} // namespace weldar
