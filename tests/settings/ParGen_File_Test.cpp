/*
 * Checks the ParGen.xml reader and writer for every product type against golden files and a table
 * of expected elements. Helpers parse text with Load_Xml_Bytes and walk the children of Xml_Root.
 * File_With starts from the type's new-project values written by Write_ParGen and edits single
 * elements, so each case changes exactly what it lists. Reads go through Read_ParGen or
 * Load_ParGen_File, and writes through ParGen_To_String, Save_ParGen_File or
 * Set_ParGen_Element_In_File. Cases check both the fields read and the elements written back.
 */
#include "settings/ParGen_File.h"

#include "app/Product_Family.h"
#include "app/Product_Profile.h"
#include "app/SNMP_Map.h"
#include "platform/Atomic_File.h"
#include "platform/Weldar_Error.h"
#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>

namespace weldar {

namespace {

// Pairs of element name and text for each direct child of the root, in file order; duplicates are
// kept, which the uniqueness check relies on.
std::vector<std::pair<std::string, std::string>> Elements_Of(const std::string& xml) {
  pugi::xml_document doc;
  Load_Xml_Bytes(doc, xml, "ParGen.xml");
  std::vector<std::pair<std::string, std::string>> v;
  for (pugi::xml_node n : Xml_Root(doc).children())
    v.emplace_back(n.name(), n.text().get());
  return v;
}

// The first element of that name wins; "<missing>" marks absence so that an empty element stays
// distinguishable from none.
std::string Element(const std::string& xml, const std::string& name) {
  for (const auto& [n, t] : Elements_Of(xml))
    if (n == name)
      return t;
  return "<missing>";
}

// Parses the text under the same file name a load would use, then reads it for the given type.
ParGen_Fields Read(int type, const std::string& xml) {
  pugi::xml_document doc;
  Load_Xml_Bytes(doc, xml, "ParGen.xml");
  return Read_ParGen(type, doc);
}

// A file of the product type written from its new-project values, with some
// elements replaced (an empty value removes the element).
std::string File_With(int type, std::vector<std::pair<std::string, std::string>> changes) {
  pugi::xml_document doc;
  Write_ParGen(doc, type, ParGen_New_Values(type));
  pugi::xml_node root = Xml_Root(doc);
  for (const auto& [name, text] : changes) {
    // A listed element absent from the file is appended at the end of the root. For "<remove>" the
    // appended node is removed again, so removal works whether or not the element was there.
    pugi::xml_node n = root.child(name.c_str());
    if (!n)
      n = root.append_child(name.c_str());
    // Only the text "<remove>" deletes; an empty text writes an empty element, which the blank
    // E_IP1 case depends on.
    if (text == "<remove>")
      root.remove_child(n);
    else
      n.text().set(text.c_str());
  }
  return Xml_To_String(doc);
}

} // namespace

TEST(ParGen_File, New_Project_Files_Match_The_Golden_Files_Byte_For_Byte) {
  // These seven types are compared against files named pargen_new_<type>.xml under the test data
  // settings folder.
  for (int type : {0, 8, 12, 17, 20, 21, 22}) {
    SCOPED_TRACE(type);
    const auto golden = std::filesystem::path(WELDAR_TEST_DATA) / "settings" /
                        ("pargen_new_" + std::to_string(type) + ".xml");
    // ASSERT returns from the whole test, so one missing golden file also skips the types after
    // it.
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
    // Byte for byte means element order, whitespace and the version comment must all match.
    EXPECT_EQ(ParGen_To_String(type, ParGen_New_Values(type)), Read_File(golden));
  }
}

// Element count, last element and comment of every product type's file, as
// the blocks of each type add up.
TEST(ParGen_File, Every_Product_Type_Writes_Its_Blocks) {
  // Count is the number of root children and Last the name of the final one.
  struct Case {
    int Type;
    size_t Count;
    const char* Last;
  };
  const Case cases[] = {
      {0, 24, "CAN_BAUDRATE"},
      {1, 21, "DNETM_BAUDRATE"},
      {2, 19, "DNETS_NB_OUT"},
      {3, 20, "PROFIBUS_SLAVE_RESET_DATA"},
      {4, 30, "MODBUS_MASTER_ENABLE_MODE"},
      {5, 23, "MODBUS_SLAVE_READ_INPUT_REG"},
      {6, 21, "J1939_NOT_STANDARD_CANCEL_DATA_VALUE"},
      {7, 18, "NMEA2000_PEER_TO_PEER"},
      {8, 43, "CANopen_ID_Baud_ProfiNet"},
      {9, 21, "SERIAL_DATABITS"},
      {10, 22, "Meter_NS_Error_Code"},
      {11, 34, "Modbus_TCP_Master_EN_GAT"},
      {12, 32, "Modbus_TCP_Slave_READ_INPUT_REG"},
      {13, 31, "EtherNetIP_PORT"},
      {14, 21, "J1939_NOT_STANDARD_CANCEL_DATA_VALUE"},
      {15, 31, "CAN_BAUDRATE"},
      {16, 33, "SNMP_MapType"},
      {17, 44, "Modbus_TCP_Slave_SWAPBYTES"},
      {18, 33, "MODBUS_MASTER_CYCLICDELAY"},
      {19, 43, "Modbus_TCP_Master_EN_GAT"},
      {20, 42, "SNMP_VER3_PRIVACY_MODE"},
      {21, 36, "SNMP_AUX_INT_DIM"},
      {22, 18, "DMX_TYPE"},
      {23, 29, "PROFIBUS_SLAVE_NB_OUT"},
      {24, 32, "CANopen_ID_Baud_ProfiNet"},
      {25, 30, "MODBUS_MASTER_ENABLE_MODE"},
      {26, 23, "MODBUS_SLAVE_READ_INPUT_REG"},
      {27, 22, "CAN_BAUDRATE"},
      {28, 18, "NMEA2000_PEER_TO_PEER"},
      {29, 18, "DMX_TYPE"},
      {30, 33, "MODBUS_MASTER_CYCLICDELAY"},
      {31, 32, "Ethernet_UDP_Port"},
      {32, 34, "J1939_NOT_STANDARD_CANCEL_DATA_VALUE"},
      {33, 43, "CANopen_HeartBeat_Time"},
      {34, 31, "CAN_BAUDRATE"},
      {35, 46, "EtherNetIP_Num_Byte_Out"},
      {36, 21, "SERIAL_DATABITS"},
      {37, 33, "SNMP_MapType"},
      {1018, 33, "MODBUS_MASTER_CYCLICDELAY"},
      {2004, 30, "MODBUS_MASTER_ENABLE_MODE"},
  };
  // Only the sizes are compared, so the table must list each product type once for this to mean
  // full coverage.
  ASSERT_EQ(std::size(cases), All_Product_Types().size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Type);
    const std::string xml = ParGen_To_String(c.Type, ParGen_New_Values(c.Type));
    const auto elements = Elements_Of(xml);
    ASSERT_EQ(elements.size(), c.Count);
    // Every type opens with the shared PROFINET block: PROFINET_IP1 first and PROFINET_NAME_STA as
    // the fifteenth element.
    EXPECT_EQ(elements.front().first, "PROFINET_IP1");
    EXPECT_EQ(elements[14].first, "PROFINET_NAME_STA");
    EXPECT_EQ(elements.back().first, c.Last);
    std::set<std::string> names;
    for (const auto& e : elements)
      EXPECT_TRUE(names.insert(e.first).second) << "twice: " << e.first;
    // The version comment must follow the closing root directly and carry the version text of the
    // type's profile.
    EXPECT_NE(xml.find("</Par_Gen><!--SW_VERSION = " + std::string(Profile_Of(c.Type).Version) + "-->"),
              std::string::npos);
    // What the writer stores, the reader takes back unchanged.
    EXPECT_EQ(Read(c.Type, xml), ParGen_New_Values(c.Type));
  }
}

TEST(ParGen_File, Fixed_Values_And_Conversions_Of_The_Blocks) {
  // Stored lists the edits to the file; Field and Shown give what the read yields; Element and
  // Written give what writing those fields stores.
  struct Case {
    int Type;
    std::vector<std::pair<std::string, std::string>> Stored;
    const char* Field;
    const char* Shown;
    const char* Element;
    const char* Written;
  };
  // Fixed values ignore the file: type 12 shows and writes port 34964 whatever is stored, while
  // type 0 keeps its 3000 and falls back to 2000 when the element is gone. Type 21 turns a stored
  // output count of 500 into 1024, and type 30 writes map type 1 over a stored 0.
  const Case cases[] = {
      {12, {{"PROFINET_PORT", "502"}}, "E_PORT", "34964", "PROFINET_PORT", "34964"},
      {0, {{"PROFINET_PORT", "3000"}}, "E_PORT", "3000", "PROFINET_PORT", "3000"},
      {0, {{"PROFINET_PORT", "<remove>"}}, "E_PORT", "2000", "PROFINET_PORT", "2000"},
      {3, {{"PROFIBUS_SLAVE_BAUDRATE", "2"}}, "CB_Baud_PROFI_Slave", "0", "PROFIBUS_SLAVE_BAUDRATE", "0"},
      {30, {{"SNMP_MapType", "0"}}, "CB_SNMP_PROFINET_Map_Type", "1", "SNMP_MapType", "1"},
      {18, {{"SNMP_MapType", "0"}}, "CB_SNMP_PROFINET_Map_Type", "0", "SNMP_MapType", "0"},
      {18, {{"SNMP_MapType", "<remove>"}}, "CB_SNMP_PROFINET_Map_Type", "0", "SNMP_MapType", "0"},
      {21, {{"PROFINET_NB_OUT", "500"}}, "E_NB_OUT_PROFINET", "1024", "PROFINET_NB_OUT", "1024"},
      {13, {{"EtherNetIP_PORT", "2222"}}, "E_EIP_PORT", "44818", "EtherNetIP_PORT", "44818"},
      {13, {{"EtherNetIP_IP4", "<remove>"}}, "E_EIP_IP4", "5", "EtherNetIP_IP4", "5"},
      // The DMX direction and channel count live in the byte counts.
      {22,
       {{"DMX_TYPE", "<remove>"}, {"PROFINET_NB_IN", "77"}},
       "E_DMX_Num_Channel",
       "77",
       "PROFINET_NB_IN",
       "77"},
      {22,
       {{"DMX_TYPE", "0"}, {"PROFINET_NB_OUT", "100"}},
       "E_DMX_Num_Channel",
       "100",
       "PROFINET_NB_IN",
       "1"},
      {22, {{"DMX_TYPE", "0"}, {"PROFINET_NB_OUT", "100"}}, "CB_DMX_DMX", "0", "PROFINET_NB_OUT", "100"},
      {29, {{"DMX_TYPE", "x"}, {"PROFINET_NB_IN", "<remove>"}}, "E_DMX_Num_Channel", "512", "DMX_TYPE", "1"},
      // Type 10 stores the working mode as a flag.
      {10, {{"Working_mode", "1"}}, "RB_WM_Single_Slave_Mbus", "1", "Working_mode", "1"},
      // Modbus master parity lists ODD second, M-Bus parity EVEN second.
      {4, {{"MODBUS_MASTER_PARITY", "1"}}, "CB_Par_Modbus_Master", "1", "MODBUS_MASTER_PARITY", "1"},
      {10, {{"Meter_Par", "1"}}, "CB_Parity_Mbus", "1", "Meter_Par", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Type) + " " + c.Field);
    // In the DMX cases, type 22 without DMX_TYPE takes its channel count from PROFINET_NB_IN. With
    // DMX_TYPE 0 it takes the count from PROFINET_NB_OUT, shows CB_DMX_DMX as 0 and writes
    // PROFINET_NB_IN as 1. Type 29 with an unreadable DMX_TYPE and no PROFINET_NB_IN shows 512
    // channels and writes DMX_TYPE 1.
    ParGen_Fields f = Read(c.Type, File_With(c.Type, c.Stored));
    EXPECT_EQ(f.Text(c.Field), c.Shown);
    // The written value comes from writing the whole file from the read fields, so each case
    // checks the read and write conversions together.
    EXPECT_EQ(Element(ParGen_To_String(c.Type, f), c.Element), c.Written);
  }
}

TEST(ParGen_File, Each_Element_Falls_Back_To_Its_Default_On_Its_Own) {
  struct Case {
    int Type;
    const char* Element;
    const char* Stored;
    const char* Field;
    const char* Shown;
  };
  // Each case changes one element only, so a bad value can affect its own field alone. For the
  // Modbus master baud rate 10 is kept while 11, -1 and text give the default 7, so that list ends
  // at index 10. SNMP items match after trimming and ignoring case, so "  auth priv " is item 2
  // but "auth-priv" falls to 0.
  const Case cases[] = {
      // Text is copied exactly, blanks included.
      {12, "PROFINET_IP1", " 10 ", "E_IP1", " 10 "},
      {12, "PROFINET_IP1", "", "E_IP1", ""},
      // Flags: only "1" ticks.
      {12, "PROFINET_EN_GAT", "1", "CB_EN_GAT", "1"},
      {12, "PROFINET_EN_GAT", "true", "CB_EN_GAT", "0"},
      {12, "PROFINET_EN_GAT", " 1", "CB_EN_GAT", "0"},
      // Indexes: a number inside the list, else the default.
      {4, "MODBUS_MASTER_BAUDRATE", "10", "CB_Baud_Modbus_Master", "10"},
      {4, "MODBUS_MASTER_BAUDRATE", "11", "CB_Baud_Modbus_Master", "7"},
      {4, "MODBUS_MASTER_BAUDRATE", "-1", "CB_Baud_Modbus_Master", "7"},
      {4, "MODBUS_MASTER_BAUDRATE", "fast", "CB_Baud_Modbus_Master", "7"},
      // Items: trimmed, any case; anything else is item 0.
      {15, "SNMP_VER3_SECURITY_LEVEL", "  auth priv ", "CB_PROFI_SNMP_Secure_Lev", "2"},
      {15, "SNMP_VER3_SECURITY_LEVEL", "AUTH NOPRIV", "CB_PROFI_SNMP_Secure_Lev", "1"},
      {15, "SNMP_VER3_SECURITY_LEVEL", "auth-priv", "CB_PROFI_SNMP_Secure_Lev", "0"},
      {15, "SNMP_VER3_AUTHORITY_MODE", "sha", "CB_PROFI_SNMP_Auth_Mode", "1"},
      {15, "SNMP_VER3_PRIVACY_MODE", " Aes", "CB_PROFI_SNMP_Priv_Mode", "1"},
      {15, "SNMP_VER3_PRIVACY_MODE", "3DES", "CB_PROFI_SNMP_Priv_Mode", "0"},
      {21, "SNMP_MAP", "variable", "CB_PROFI_SNMP_Map", "1"},
      // The station name field takes lower case only.
      {12, "PROFINET_NAME_STA", "Press-1", "E_Profinet_Name_Station", "press-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Element) + "=" + c.Stored);
    ParGen_Fields f = Read(c.Type, File_With(c.Type, {{c.Element, c.Stored}}));
    EXPECT_EQ(f.Text(c.Field), c.Shown);
  }
}

TEST(ParGen_File, The_Last_Version_Flag_Set_Wins_And_None_Means_Version_3) {
  struct Case {
    const char* V1;
    const char* V2;
    const char* V3;
    int Shown;
  };
  // The last flag stored as "1" sets the index, so 1,0,1 gives 2 and 1,1,0 gives 1; no flag set,
  // or all three removed, also gives 2.
  const Case cases[] = {
      {"0", "0", "0", 2}, {"<remove>", "<remove>", "<remove>", 2},
      {"1", "0", "1", 2}, {"1", "1", "0", 1},
      {"1", "0", "0", 0}, {"0", "1", "<remove>", 1},
  };
  for (int type : {17, 20}) {
    // Type 20 keeps its SNMP agent in fields without the PROFI prefix.
    const char* field = type == 20 ? "CB_SNMP_Version" : "CB_PROFI_SNMP_Version";
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(type) + ": " + c.V1 + c.V2 + c.V3);
      ParGen_Fields f = Read(
          type, File_With(type, {{"SNMP_VERSION1", c.V1}, {"SNMP_VERSION2", c.V2}, {"SNMP_VERSION3", c.V3}}));
      EXPECT_EQ(f.Index(field), c.Shown);
      const std::string xml = ParGen_To_String(type, f);
      // Writing stores exactly one flag as "1", the one at the chosen index, even when the file
      // had several or none.
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Element(xml, "SNMP_VERSION" + std::to_string(k + 1)), k == c.Shown ? "1" : "0");
    }
  }
}

TEST(ParGen_File, A_File_Of_Another_Product_Type_Shows_Defaults_And_Loses_Its_Foreign_Elements) {
  // A CANopen file of type 8 read as type 12.
  const std::string canopen = ParGen_To_String(8, ParGen_New_Values(8));
  ParGen_Fields f = Read(12, canopen);
  const std::string xml = ParGen_To_String(12, f);
  // Elements the target type lacks are dropped on write, leaving exactly the 32 elements of type
  // 12.
  EXPECT_EQ(Element(xml, "CANopen_IDDev"), "<missing>");
  EXPECT_EQ(Elements_Of(xml).size(), 32u);
  // Defaults, not new-project values: the input register box stays unticked.
  EXPECT_EQ(Element(xml, "Modbus_TCP_Slave_READ_INPUT_REG"), "0");
  EXPECT_EQ(Element(xml, "MODBUS_TCP_Slave_NB_IN"), "512");
  EXPECT_EQ(Element(xml, "Modbus_TCP_Slave_Port"), "502");
  EXPECT_EQ(Element(xml, "PROFINET_IP4"), "5");
}

TEST(ParGen_File, A_Missing_File_Gives_The_New_Project_Values_And_Writes_Nothing) {
  Temp_Folder dir;
  // The file does not exist, and the load returns the new-project values instead of failing.
  ParGen_Fields f = Load_ParGen_File(12, dir / "ParGen.xml");
  EXPECT_EQ(f, ParGen_New_Values(12));
  EXPECT_TRUE(f.Flag("CB_Modbus_TCP_Slave_Read_IR"));
  // Loading must not create the file.
  EXPECT_FALSE(std::filesystem::exists(dir / "ParGen.xml"));

  // The same project after removing that element: the box reads unticked.
  Write_File_Atomic(dir / "ParGen.xml", File_With(12, {{"Modbus_TCP_Slave_READ_INPUT_REG", "<remove>"}}));
  // Removed from an otherwise complete file, the element takes its default 0, unlike the
  // missing-file case.
  EXPECT_FALSE(Load_ParGen_File(12, dir / "ParGen.xml").Flag("CB_Modbus_TCP_Slave_Read_IR"));
}

TEST(ParGen_File, A_File_That_Is_Not_Well_Formed_Is_An_Error_Naming_It) {
  Temp_Folder dir;
  // Empty text, an unclosed element, raw bytes and plain words must each fail to parse.
  for (const char* bad : {"", "<Par_Gen><PROFINET_IP1>1</Par_Gen>", "\xff\xfe<", "no xml"}) {
    Write_File_Atomic(dir / "ParGen.xml", bad);
    try {
      Load_ParGen_File(12, dir / "ParGen.xml");
      // Reached only if the load did not throw.
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const Weldar_Error& e) {
      // The error carries the path of the file that failed.
      EXPECT_EQ(e.Path, dir / "ParGen.xml");
    }
  }
}

TEST(ParGen_File, Saving_Replaces_The_File_Readable_By_Its_Owner_Only) {
  Temp_Folder dir;
  // A file already in place must be replaced whole.
  Write_File_Atomic(dir / "ParGen.xml", "old");
  ParGen_Fields f = ParGen_New_Values(15);
  f.Set("E_PROFI_SNMP_Priv_Pass", "secret-phrase");
  Save_ParGen_File(15, f, dir / "ParGen.xml");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "ParGen.xml").c_str(), &st), 0);
  // Only the permission bits are compared: read and write for the owner, nothing for group or
  // others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The device needs the pass phrase itself.
  EXPECT_EQ(Element(Read_File(dir / "ParGen.xml"), "SNMP_VER3_PRIVACY"), "secret-phrase");
}

TEST(ParGen_File, Setting_One_Element_In_Place_Keeps_Every_Other_Node) {
  Temp_Folder dir;
  const std::string original = "<Par_Gen><PROFINET_NB_OUT>10</PROFINET_NB_OUT><Unknown a=\"1\">x</Unknown>"
                               "<Meter_Baud>3</Meter_Baud></Par_Gen><!--SW_VERSION = 1.310-->";
  Write_File_Atomic(dir / "ParGen.xml", original);
  // Only the named element's text changes. The unknown element with its attribute, the other
  // elements and the trailing comment come back byte for byte.
  Set_ParGen_Element_In_File(dir / "ParGen.xml", "PROFINET_NB_OUT", "42");
  EXPECT_EQ(Read_File(dir / "ParGen.xml"),
            "<Par_Gen><PROFINET_NB_OUT>42</PROFINET_NB_OUT><Unknown a=\"1\">x</Unknown>"
            "<Meter_Baud>3</Meter_Baud></Par_Gen><!--SW_VERSION = 1.310-->");

  Write_File_Atomic(dir / "ParGen.xml", "<Par_Gen><Meter_Baud>3</Meter_Baud></Par_Gen>");
  // An absent element is appended as the last child of the root, and a file without a version
  // comment gets none added.
  Set_ParGen_Element_In_File(dir / "ParGen.xml", "PROFINET_NB_OUT", "7");
  EXPECT_EQ(Read_File(dir / "ParGen.xml"),
            "<Par_Gen><Meter_Baud>3</Meter_Baud><PROFINET_NB_OUT>7</PROFINET_NB_OUT></Par_Gen>");
}

TEST(ParGen_File, Other_Readers_Find_Names_And_Defaults_In_The_Table) {
  // ParGen_Default reads a type's table; the PROFINET port default is 34964 for type 12 but 2000
  // for type 4.
  EXPECT_EQ(ParGen_Default(12, "MODBUS_TCP_Slave_NB_IN"), "512");
  EXPECT_EQ(ParGen_Default(12, "PROFINET_PORT"), "34964");
  EXPECT_EQ(ParGen_Default(4, "PROFINET_PORT"), "2000");
  EXPECT_EQ(ParGen_Default(10, "Meter_Par"), "2");
  // An element the type lacks gives an empty default.
  EXPECT_EQ(ParGen_Default(12, "CANopen_IDDev"), "");
  ASSERT_NE(Find_ParGen_Element(17, "SNMP_VER3_SECURITY_LEVEL"), nullptr);
  // Items hold the item texts in index order, matching item 2 read from "  auth priv ".
  EXPECT_EQ(Find_ParGen_Element(17, "SNMP_VER3_SECURITY_LEVEL")->Items[2], "Auth Priv");
  EXPECT_EQ(ParGen_Version(12), "1.301");
}

} // namespace weldar

namespace weldar {

// The file holds the map value exactly where the product rules give the type
// one: a field the user sets, or one written "1" whatever the window shows.
TEST(ParGen_File, SNMP_Map_Element_Follows_The_Map_Setting) {
  // Every product type is checked against its SNMP_Map_Setting: None means no element, Chosen a
  // plain index element defaulting to "0", and Always_Dynamic a fixed "1".
  for (int t : All_Product_Types()) {
    const ParGen_Element* e = Find_ParGen_Element(t, "SNMP_MapType");
    switch (SNMP_Map_Setting_Of(t)) {
    case SNMP_Map_Setting::None: EXPECT_EQ(e, nullptr) << t; break;
    case SNMP_Map_Setting::Always_Dynamic:
      // The CANopen agent (33) keeps no element at all.
      if (e) {
        EXPECT_EQ(e->Rule, Value_Rule::Fixed) << t;
        EXPECT_EQ(e->Fixed, "1") << t;
      } else {
        // A missing element under Always_Dynamic is accepted only for the CANopen family.
        EXPECT_EQ(Family_Of(t), Product_Family::CANopen) << t;
      }
      break;
    case SNMP_Map_Setting::Chosen:
      ASSERT_NE(e, nullptr) << t;
      EXPECT_EQ(e->Rule, Value_Rule::Plain) << t;
      EXPECT_EQ(e->Form, Value_Form::Index) << t;
      EXPECT_EQ(e->Default, "0") << t;
      break;
    }
  }
}

} // namespace weldar
