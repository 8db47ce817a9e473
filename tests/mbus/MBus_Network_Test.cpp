/*
 * Tests the XML file of the M-Bus network, a list of TNodo nodes each holding TVariabile
 * variables. Saving writes the attributes in a fixed order, followed by a version comment. Loading
 * takes attributes in any order, keeps the first of a repeated name, and gives defaults for
 * missing or bad values. The SNMP attributes are read and written only for product type 21. Also
 * covered are the byte usage of the process image from Calcola_Byte_Usati, the lines of the
 * address map, and its CSV export through scripted dialogs.
 */
#include "mbus/MBus_Network.h"
#include "platform/Atomic_File.h"
#include "platform/Weldar_Error.h"
#include "support/Temp_Folder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace weldar {
namespace {

namespace fs = std::filesystem;

class MBus_Network_File : public Temp_Folder_Test {
protected:
  // Writes the XML text into File and loads it with the given product type, so a test can feed
  // hand-made text to the reader.
  std::vector<TNodo> Load_Text(const std::string& xml, int type = 10) {
    Write_File_Atomic(File, xml);
    return Load_MBus_Network(File, type);
  }
  fs::path File = Dir / "M_Bus.xml";
};

// An enabled variable of the given dimension, with every other field at its default.
TVariabile Var(int dim, const char* desc = "v") {
  TVariabile v;
  v.Enable = true;
  v.Description = desc;
  v.Dimension = dim;
  return v;
}

TNodo Node(std::vector<TVariabile> vars, const char* desc = "n") {
  TNodo n;
  n.Description = desc;
  n.Var_List = std::move(vars);
  return n;
}

TEST_F(MBus_Network_File, An_Empty_Network_Saves_Only_The_Root_And_The_Version) {
  Save_MBus_Network(File, {}, 10);
  // Even an empty network counts 1 byte of usage.
  EXPECT_EQ(Read_File(File), "<M-Bus_Network/><!--SW_VERSION = 1.310-->");
  EXPECT_TRUE(Load_MBus_Network(File, 10).empty());
  EXPECT_EQ(Calcola_Byte_Usati({}), 1);
}

TEST_F(MBus_Network_File, A_Missing_File_Is_An_Empty_Network_And_A_Broken_One_An_Error) {
  EXPECT_TRUE(Load_MBus_Network(Dir / "none.xml", 10).empty());
  // A file cut off inside an element throws, unlike a missing file, which reads as an empty
  // network.
  EXPECT_THROW(Load_Text("<M-Bus_Network><Nodo"), Weldar_Error);
}

TEST_F(MBus_Network_File, Attributes_Are_Written_In_Their_Order) {
  TNodo n = Node({Var(2, "Energy")}, "Meter <1>");
  n.Node_ID_Primary = 5;
  n.Node_ID_Secondary = 12345678;
  n.Cut_After = 3;
  n.Var_List[0].Storage_Number = 4000000000u;
  Save_MBus_Network(File, {n}, 10);
  // The description's < comes out as &lt; while > stays as it is, as the expected text shows.
  EXPECT_EQ(Read_File(File),
            R"(<M-Bus_Network><Nodo Enable_Node="1" ID_Primary="5" ID_Secondary="12345678" )"
            R"(Descrizione="Meter &lt;1>" Send_SND_NKE="0" Reset_App="0" Node_State="0" Ident_Num="0" )"
            R"(BCDtoINT_IN="0" Swap_IN="0" Node_ID_Type="0" Var_List_Type="0" Cut_After="3">)"
            R"(<Variabile Enable="1" Desc="Energy" Type="0" Fun_Field="0" Dim="2" Unit="0" Scale="0" )"
            R"(StoNumber="4000000000" Tariff="0" VIFE="0" BCDtoINT="0" SWAP="0" VIF_ASCII="" Length="0" )"
            R"(TP_Mod_Regs="0" ForceInteger32="0" Position="1" Post_Operation="0"/></Nodo></M-Bus_Network>)"
            R"(<!--SW_VERSION = 1.310-->)");

  Save_MBus_Network(File, {n}, 21);
  std::string snmp = Read_File(File);
  // Type 21 inserts the NS_ and IN_ attributes right after Cut_After, and Conv_Float with the Var_
  // attributes right after Post_Operation.
  EXPECT_NE(snmp.find(R"(Cut_After="3" NS_Community_Name="" NS_OnChange="0" NS_OnTimer="0" NS_Timer="0" )"
                      R"(NS_Desc="" NS_IP_Add="" NS_Mnemonic="" IN_Community_Name="" IN_OnChange="0" )"
                      R"(IN_OnTimer="0" IN_Timer="0" IN_Desc="" IN_IP_Add="" IN_Mnemonic="">)"),
            std::string::npos);
  EXPECT_NE(snmp.find(R"(Post_Operation="0" Conv_Float="0" Var_Community_Name="" Var_OnChange="0" )"
                      R"(Var_OnTimer="0" Var_Timer="0" Var_Desc="" Var_IP_Add="" Var_Mnemonic=""/>)"),
            std::string::npos);
}

TEST_F(MBus_Network_File, What_Is_Saved_Loads_Back_And_SNMP_Fields_Only_For_Type_21) {
  // Every field is moved off its default so that a field lost in saving or loading shows up.
  // Storage_Number takes the largest 32-bit value and VIF_ASCII a UTF-8 character.
  TNodo n = Node({Var(7, "Text"), Var(5)}, "Heat");
  n.Enable = false;
  n.Node_ID_Type = 1;
  n.Node_ID_Secondary = 99999999;
  n.Send_SNK = n.Reset_App = n.Node_State = n.Ident_Num = n.BCDtoINT_IN = 1;
  n.Swap_Ident = 1;
  n.Var_List_Type = 1;
  n.Cut_After = 249;
  n.NS_CommName = "public";
  n.NS_OnTimer = true;
  n.NS_Timer = 5000;
  n.IN_IP_Add = "127.0.0.9";
  n.IN_Mnemonic = "id";
  TVariabile& v = n.Var_List[0];
  v.Type_Of_Data = 21;
  v.Function_Field = 3;
  v.Unita = 10;
  v.Scale = v.BCDtoINT = v.TP_Mod_Regs = v.ForceInteger32 = v.Conv_Float = v.Var_OnChange = true;
  v.Storage_Number = 0xFFFFFFFFu;
  v.Tariff = 0xFFFFF;
  v.VIFE = 125;
  v.SWAP = 1;
  v.Length = 191;
  v.VIF_ASCII = "m³/h";
  v.Position = 100;
  v.Post_Operation = 12;
  v.Var_Desc = "flow";
  n.Var_List[1].Enable = false;

  // The second node has no variables, so an empty Nodo must load back too.
  Save_MBus_Network(File, {n, Node({})}, 21);
  std::vector<TNodo> back = Load_MBus_Network(File, 21);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0], n);
  EXPECT_EQ(back[1], Node({}));

  // Another product type neither reads nor writes the SNMP fields.
  std::vector<TNodo> other = Load_MBus_Network(File, 10);
  EXPECT_EQ(other[0].NS_CommName, "");
  EXPECT_FALSE(other[0].Var_List[0].Conv_Float);
  Save_MBus_Network(File, back, 10);
  EXPECT_EQ(Read_File(File).find("NS_"), std::string::npos);
}

// Files as projects hold them (also the seeds of the file reader's fuzz target).
TEST(MBus_Network_Samples, Load_With_Their_Byte_Usage) {
  const fs::path data = fs::path(WELDAR_TEST_DATA) / "mbus";
  struct Case {
    const char* File;
    int Type;
    size_t Nodes;
    int Bytes;
  };
  // The type 10 sample holds 3 nodes using 32 bytes and the type 21 sample 1 node using 7. Loading
  // from disk must equal parsing the same text.
  for (const Case& c : {Case{"M_Bus_type10.xml", 10, 3, 32}, Case{"M_Bus_type21.xml", 21, 1, 7}}) {
    std::vector<TNodo> nodes = Load_MBus_Network(data / c.File, c.Type);
    ASSERT_EQ(nodes.size(), c.Nodes) << c.File;
    EXPECT_EQ(Calcola_Byte_Usati(nodes), c.Bytes) << c.File;
    EXPECT_EQ(nodes, Parse_MBus_Network(Read_File(data / c.File), c.File, c.Type)) << c.File;
  }
  std::vector<TNodo> old = Load_MBus_Network(data / "M_Bus_type10.xml", 10);
  EXPECT_EQ(old[1].Node_ID_Secondary, 12345678);
  EXPECT_EQ(old[1].Node_ID_Primary, 1);
  EXPECT_TRUE(old[1].Enable);
  EXPECT_FALSE(old[2].Enable);
  std::vector<TNodo> snmp = Load_MBus_Network(data / "M_Bus_type21.xml", 21);
  EXPECT_EQ(snmp[0].NS_CommName, "public");
  EXPECT_EQ(snmp[0].IN_Timer, 5000);
  EXPECT_TRUE(snmp[0].Var_List[0].Conv_Float);
  // 4294967295 is the largest 32-bit unsigned value.
  EXPECT_EQ(snmp[0].Var_List[1].Storage_Number, 4294967295u);
}

// Files edited by hand may hold the attributes in any order, with names the
// model does not know; a repeated name counts once, the first time.
TEST_F(MBus_Network_File, Attributes_Read_In_Any_Order_And_A_Repeated_Name_Counts_Once) {
  TNodo n = Node({Var(7, "Text"), Var(5, "Flow")}, "Heat");
  n.Node_ID_Type = 1;
  n.Node_ID_Secondary = 12345678;
  n.Cut_After = 9;
  n.NS_CommName = "public";
  n.IN_Timer = 500;
  n.Var_List[0].Storage_Number = 4000000000u;
  n.Var_List[0].Position = 7;
  n.Var_List[1].Var_Mnemonic = "m";
  n.Var_List[1].Var_OnTimer = true;
  Save_MBus_Network(File, {n, Node({Var(2)}, "second")}, 21);
  const std::vector<TNodo> saved = Load_MBus_Network(File, 21);

  // Every element's attributes reversed, behind a name the model ignores.
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(File.c_str()));
  // Copies the attributes, removes them, adds Unknown first and then appends them back in reverse.
  // Loading must still equal the saved network, so neither order nor an unknown name may matter.
  auto reverse = [](pugi::xml_node e) {
    std::vector<std::pair<std::string, std::string>> attributes;
    for (pugi::xml_attribute a : e.attributes())
      attributes.emplace_back(a.name(), a.value());
    e.remove_attributes();
    e.append_attribute("Unknown").set_value("1");
    for (auto it = attributes.rbegin(); it != attributes.rend(); ++it)
      e.append_attribute(it->first.c_str()).set_value(it->second.c_str());
  };
  for (pugi::xml_node node : doc.document_element().children("Nodo")) {
    reverse(node);
    for (pugi::xml_node v : node.children("Variabile"))
      reverse(v);
  }
  std::ostringstream reversed;
  // Raw format with no indent adds no whitespace to the text.
  doc.save(reversed, "", pugi::format_raw);
  EXPECT_EQ(Load_Text(reversed.str(), 21), saved);

  const std::vector<TNodo> repeated =
      Load_Text(R"(<M-Bus_Network><Nodo Descrizione="a" ID_Primary="3" Descrizione="b" ID_Primary="4">)"
                R"(<Variabile Dim="2" Desc="x" Dim="5" Enable="1" Enable="0"/></Nodo></M-Bus_Network>)");
  ASSERT_EQ(repeated.size(), 1u);
  EXPECT_EQ(repeated[0].Description, "a");
  EXPECT_EQ(repeated[0].Node_ID_Primary, 3);
  ASSERT_EQ(repeated[0].Var_List.size(), 1u);
  EXPECT_EQ(repeated[0].Var_List[0].Dimension, 2);
  EXPECT_TRUE(repeated[0].Var_List[0].Enable);
}

TEST_F(MBus_Network_File, Missing_Or_Bad_Attributes_Take_Their_Defaults) {
  std::vector<TNodo> nodes = Load_Text(
      R"(<M-Bus_Network><Nodo Descrizione="a" ID="7" Node_ID_Type="1"/>)"
      R"(<Nodo Descrizione="b" ID="9"/><Nodo Descrizione="c" ID="x" ID_Primary="4"/>)"
      R"(<Nodo Enable_Node="0" ID_Primary="abc" ID_Secondary="99999999999" Cut_After="300">)"
      R"(<Variabile Enable="yes" StoNumber="-1" Position="x"/><Variabile Enable="1" Desc="d" Type="12" )"
      R"(Fun_Field="2" Dim="1" Scale="true" NS_OnChange="1"/></Nodo><Nodo Enable_Node="yes"/></M-Bus_Network>)");
  ASSERT_EQ(nodes.size(), 5u);
  EXPECT_EQ(nodes[0].Node_ID_Secondary, 7);
  EXPECT_EQ(nodes[0].Node_ID_Primary, 1);
  EXPECT_EQ(nodes[1].Node_ID_Primary, 9);
  EXPECT_EQ(nodes[1].Node_ID_Secondary, 1);
  EXPECT_EQ(nodes[2].Node_ID_Primary, 4); // a non-numeric ID gives way to the two addresses
  EXPECT_TRUE(nodes[0].Enable);
  EXPECT_FALSE(nodes[3].Enable);
  EXPECT_TRUE(nodes[4].Enable);
  EXPECT_EQ(nodes[3].Node_ID_Primary, 1);
  EXPECT_EQ(nodes[3].Node_ID_Secondary, 1);
  EXPECT_EQ(nodes[3].Cut_After, 300 % 256);
  EXPECT_EQ(nodes[4].Description, "");
  ASSERT_EQ(nodes[3].Var_List.size(), 2u);
  const TVariabile& bare = nodes[3].Var_List[0];
  EXPECT_FALSE(bare.Enable);
  EXPECT_EQ(bare.Description, "");
  EXPECT_EQ(bare.Type_Of_Data, 0);
  EXPECT_EQ(bare.Storage_Number, 0u);
  EXPECT_EQ(bare.Position, 1);
  const TVariabile& d = nodes[3].Var_List[1];
  EXPECT_TRUE(d.Enable);
  EXPECT_EQ(d.Type_Of_Data, 12);
  EXPECT_EQ(d.Function_Field, 2);
  EXPECT_EQ(d.Dimension, 1);
  EXPECT_FALSE(d.Scale);
}

TEST(MBus_Byte_Usage, Counts_The_Enabled_Items) {
  auto with = [](TVariabile v, auto change) {
    change(v);
    return v;
  };
  TNodo quiet = Node({with(Var(2), [](auto& v) { v.Enable = false; })});
  TNodo state = Node({});
  state.Node_State = state.Ident_Num = 1;
  TNodo off = state;
  off.Enable = false;
  TNodo by_position = Node({with(Var(0), [](auto& v) { v.TP_Mod_Regs = true; })});
  by_position.Var_List_Type = 1;
  struct Case {
    const char* Name;
    std::vector<TNodo> Nodes;
    int Bytes;
  };
  // The usage never falls below 1. Node state counts 1 and identification 4, and the dimensions 0
  // to 6 and 9 together count 30.
  for (const Case& c : std::vector<Case>{
           {"all variables disabled, no state: nothing", {quiet, Node({Var(0)})}, 1},
           {"alone it reads 1", {quiet}, 1},
           {"state and identification", {state}, 5},
           {"a disabled node counts nothing", {off, Node({Var(0)})}, 1},
           {"dimensions", {Node({Var(0), Var(1), Var(2), Var(3), Var(4), Var(5), Var(6), Var(9)})}, 30},
           {"variable length 0 plus scale",
            {Node({with(Var(7), [](auto& v) { v.Scale = true; }), Var(0)})},
            2},
           {"variable length", {Node({with(Var(7), [](auto& v) { v.Length = 11; })})}, 11},
           {"by position, six-byte time point", {by_position}, 6},
           {"time point by type",
            {Node({with(Var(0), [](auto& v) { v.Type_Of_Data = 20, v.TP_Mod_Regs = true; })})},
            6},
           {"six-byte flag alone does nothing",
            {Node({with(Var(0), [](auto& v) { v.TP_Mod_Regs = true; })})},
            1},
           {"force 32 bits", {Node({with(Var(0), [](auto& v) { v.ForceInteger32 = true; })})}, 4},
           {"float", {Node({with(Var(3), [](auto& v) { v.Conv_Float = true; })})}, 4},
           {"lengths beyond any image stop at the largest count",
            {Node({with(Var(7), [](auto& v) { v.Length = 2147483647; }),
                   with(Var(7), [](auto& v) { v.Length = 2147483647, v.Scale = true; })})},
            2147483647},
       })
    EXPECT_EQ(Calcola_Byte_Usati(c.Nodes), c.Bytes) << c.Name;
}

TEST(MBus_Address_Map, Lines_Follow_The_Process_Image) {
  // Positions run on from one item to the next: state at 0 (length 1), identification at 1 (4),
  // Energy at 5 (4), its scale byte at 9 (1). The disabled Off is skipped, and Pos lands at 10.
  TNodo a = Node({Var(2, "Energy"), Var(1, "Off"), Var(0, "Pos")}, "Heat");
  a.Node_ID_Primary = 3;
  a.Node_State = a.Ident_Num = 1;
  a.Var_List[0].Scale = true;
  a.Var_List[1].Enable = false;
  // By position a six-byte time point counts 6 in the usage, but the map
  // gives 6 only to a time point by type.
  a.Var_List_Type = 1;
  a.Var_List[2].TP_Mod_Regs = true;
  TNodo b = Node({Var(7, "Text"), Var(0, "When")}, "Water");
  // With Node_ID_Type 1 the map shows the secondary address. Text starts at 11 with its Length 10,
  // so When starts at 21 with the 6 bytes of a time point by type.
  b.Node_ID_Type = 1;
  b.Node_ID_Secondary = 12345678;
  b.Var_List[0].Length = 10;
  b.Var_List[1].Type_Of_Data = 20;
  b.Var_List[1].TP_Mod_Regs = true;
  TNodo off = Node({Var(2)}, "Off");
  off.Enable = false;
  EXPECT_EQ(Add_Map_Lines({a, off, b}),
            (std::vector<std::string>{
                "ID Node; Node Description; Variable Description; Position; Length;",
                "3; Heat; Node State; 0; 1;",
                "3; Heat; Identification Number; 1; 4;",
                "3; Heat; Energy; 5; 4;",
                "3; Heat; Scale - Energy; 9; 1;",
                "3; Heat; Pos; 10; 1;",
                "12345678; Water; Text; 11; 10;",
                "12345678; Water; When; 21; 6;",
            }));
  // The map's 27 bytes, and 5 more for the by-position time point.
  EXPECT_EQ(Calcola_Byte_Usati({a, off, b}), 32);
}

TEST(MBus_Address_Map, File_Name_Gets_Its_Extension_Once) {
  // As the cases show, a name already holding .csv in any letter case is kept, even before another
  // extension; any other name gets .csv appended.
  EXPECT_EQ(Add_Map_File("/p/map"), fs::path("/p/map.csv"));
  EXPECT_EQ(Add_Map_File("/p/map.csv"), fs::path("/p/map.csv"));
  EXPECT_EQ(Add_Map_File("/p/MAP.Csv"), fs::path("/p/MAP.Csv"));
  EXPECT_EQ(Add_Map_File("/p/map.csv.old"), fs::path("/p/map.csv.old"));
  EXPECT_EQ(Add_Map_File("/p/map.txt"), fs::path("/p/map.txt.csv"));
}

TEST_F(MBus_Network_File, Export_Writes_The_Chosen_File_And_Cancel_Writes_Nothing) {
  Scripted_Dialogs dialogs;
  // The first file request returns Dir/map and the second returns nothing, which acts as a cancel.
  dialogs.Files = {Dir / "map", std::nullopt};
  TNodo n = Node({Var(2, "Wärme")}, "Zähler");
  ASSERT_TRUE(Export_Add_Map(dialogs, Dir, {n}));
  EXPECT_EQ(dialogs.File_Requests.at(0).Filter, "comma-separated value (*.csv)|*.csv");
  EXPECT_EQ(dialogs.File_Requests.at(0).Start_Folder, Dir);
  // Lines end in CRLF, and ä is written as the single byte 0xE4. The node's default primary
  // address 1 opens the line, and dimension 2 gives length 4.
  EXPECT_EQ(Read_File(Dir / "map.csv"),
            "ID Node; Node Description; Variable Description; Position; Length;\r\n"
            "1; Z\xE4hler; W\xE4rme; 0; 4;\r\n");
  // The cancelled export returns false and leaves the folder holding only map.csv.
  EXPECT_FALSE(Export_Add_Map(dialogs, Dir, {n}));
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator{}), 1);
}

} // namespace
} // namespace weldar
