/*
 * Checks the GSDML writer from project folder to document. Build_For reads a folder's inputs with
 * Read_Gsdml_Inputs, builds the lines with Build_Gsdml and parses them into Parsed, whose XPath
 * helpers the tests query. The fixture's Project gives each case its own numbered folder,
 * optionally with a ParGen.xml. Beyond golden documents, the tests compare lengths per variant,
 * station names, structure sets, texts and identities. They also check frame-table sums against
 * the compiled header and the refusals of Write_Gsdml_File, which leave an existing target
 * untouched.
 */
#include "descriptions/Gsdml_Writer.h"

#include "../compiler/Compiler_Test_Util.h"
#include "Description_Test_Support.h"
#include "Frame_Table_Files.h"
#include "app/Maker_Identity.h"
#include "app/Product_Profile.h"
#include "compiler/Device_Records.h"
#include "platform/Weldar_Error.h"

#include <gmock/gmock.h>
#include <pugixml.hpp>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace weldar {
namespace {

using ::testing::ElementsAreArray;

// The document built for a project folder, parsed back.
struct Parsed {
  // The writer's lines as Build_Gsdml returns them, before joining.
  std::vector<std::string> Lines;
  // Those lines joined and parsed; empty if the text was not well-formed.
  pugi::xml_document Doc;

  // The attribute of the first node the XPath matches. pugixml gives an empty string when there is
  // no match or no such attribute, so a missing node compares as "".
  std::string Attr(const char* xpath, const char* attribute) const {
    return Doc.select_node(xpath).node().attribute(attribute).value();
  }
  bool Has(const char* xpath) const { return static_cast<bool>(Doc.select_node(xpath)); }
  // Length of every DataItem under an Input or Output element of any ModuleItem, in document
  // order; a missing Length reads as 0. Two modules split as 1024 and 476 give {1024, 476}.
  std::vector<long long> Lengths(const char* direction) const {
    std::vector<long long> out;
    for (auto n : Doc.select_nodes((std::string("//ModuleItem//") + direction + "/DataItem").c_str()))
      out.push_back(n.node().attribute("Length").as_llong());
    return out;
  }
  // Value of the primary-language text with this TextId, or "" when there is none.
  std::string Text(const std::string& id) const {
    return Attr(("//PrimaryLanguage/Text[@TextId='" + id + "']").c_str(), "Value");
  }
  std::vector<std::string> Text_Ids() const {
    std::vector<std::string> ids;
    for (auto n : Doc.select_nodes("//PrimaryLanguage/Text"))
      ids.push_back(n.node().attribute("TextId").value());
    return ids;
  }
};

// The lines are joined with newlines and parsed. A parse failure is recorded as a test failure,
// but the Parsed is still returned, so later checks of that case fail on an empty document.
std::unique_ptr<Parsed> Build_For(int type, const std::filesystem::path& folder) {
  auto p = std::make_unique<Parsed>();
  p->Lines = Build_Gsdml(type, Read_Gsdml_Inputs(type, Set_Files(type, folder)));
  std::string text;
  for (const auto& l : p->Lines)
    text += l + "\n";
  EXPECT_TRUE(p->Doc.load_string(text.c_str())) << "not well-formed";
  return p;
}

class Gsdml_Writer : public Temp_Folder_Test {
protected:
  // A project folder; `pargen` holds the root's elements, or nothing at all
  // for a project without "ParGen.xml".
  std::filesystem::path Project(const std::optional<std::string>& pargen) {
    // Count is raised first, so folders are p1, p2 and so on, and no two calls within a test share
    // a folder or its files.
    std::filesystem::path folder = Dir / ("p" + std::to_string(++Count));
    std::filesystem::create_directories(folder);
    if (pargen)
      Write_ParGen(folder, *pargen);
    return folder;
  }
  int Count = 0;
};

// Each fixture folder's files must be written without refusal and match their golden document.
TEST_F(Gsdml_Writer, Matches_The_Golden_Documents) {
  struct Case {
    const char* Golden;
    int Type;
    const char* Fixture;
  };
  const Case cases[] = {
      {"gsdml_type12_in100_out20.xml", 12, "gsdml/type12"},
      {"gsdml_type11_in1439_out1.xml", 11, "gsdml/type11"},
      {"gsdml_type10_out0.xml", 10, "gsdml/type10"},
      {"gsdml_type6_no_tables.xml", 6, "gsdml/j1939"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Golden);
    std::filesystem::path out = Dir / c.Golden;
    ASSERT_TRUE(Write_Gsdml_File(c.Type, Set_Files(c.Type, Fixture(c.Fixture)), out).Ok());
    Expect_Golden(c.Golden, out);
  }
}

// Each case builds a document and lists the data-item lengths per direction; an empty list means
// that direction has no data item.
TEST_F(Gsdml_Writer, Takes_The_Lengths_Of_Each_Variant) {
  struct Case {
    int Type;
    std::optional<std::string> ParGen;
    std::vector<long long> Inputs, Outputs; // data items in document order
  };
  // A missing file or a text that is not a number takes the variant's default, e.g. 512 both ways
  // for type 12.
  const Case cases[] = {
      // Type 12's input is the PROFINET output of the Modbus side, and back.
      {12,
       "<MODBUS_TCP_Slave_NB_IN>100</MODBUS_TCP_Slave_NB_IN><MODBUS_TCP_Slave_NB_OUT>20</"
       "MODBUS_TCP_Slave_NB_OUT>",
       {20},
       {100}},
      {12, std::nullopt, {512}, {512}},
      {12, "<MODBUS_TCP_Slave_NB_OUT>abc</MODBUS_TCP_Slave_NB_OUT>", {512}, {512}},
      {1, "<PROFINET_NB_IN>7</PROFINET_NB_IN><PROFINET_NB_OUT>9</PROFINET_NB_OUT>", {7}, {9}},
      {13, "<PROFINET_NB_IN>9</PROFINET_NB_IN><PROFINET_NB_OUT>7</PROFINET_NB_OUT>", {7}, {9}},
      {2, std::nullopt, {455}, {455}},
      // Type 11 splits at 1024 bytes over two modules and leaves out empty items.
      {11,
       "<MODBUS_TCP_MASTER_NB_OUT>1500</MODBUS_TCP_MASTER_NB_OUT><MODBUS_TCP_MASTER_NB_IN>0</"
       "MODBUS_TCP_MASTER_NB_IN>",
       {1024, 476},
       {}},
      {11,
       "<MODBUS_TCP_MASTER_NB_OUT>0</MODBUS_TCP_MASTER_NB_OUT><MODBUS_TCP_MASTER_NB_IN>2000</"
       "MODBUS_TCP_MASTER_NB_IN>",
       {},
       {1024, 976}},
      {11,
       "<MODBUS_TCP_MASTER_NB_OUT>1024</MODBUS_TCP_MASTER_NB_OUT><MODBUS_TCP_MASTER_NB_IN>1024</"
       "MODBUS_TCP_MASTER_NB_IN>",
       {1024},
       {1024}},
      // Type 10: 0 and a project without parameters give 1; the output is 4.
      {10, "<PROFINET_NB_OUT>0</PROFINET_NB_OUT>", {1}, {4}},
      {10, std::nullopt, {1}, {4}},
      {10, "", {1439}, {4}},
      // DMX: the channels go one way, one byte the other.
      {22,
       "<DMX_TYPE>0</DMX_TYPE><PROFINET_NB_OUT>100</PROFINET_NB_OUT><PROFINET_NB_IN>1</PROFINET_NB_IN>",
       {100},
       {1}},
      {22, "<DMX_TYPE>1</DMX_TYPE><PROFINET_NB_IN>300</PROFINET_NB_IN>", {1}, {300}},
      {29, "<PROFINET_NB_IN>40</PROFINET_NB_IN><PROFINET_NB_OUT>99</PROFINET_NB_OUT>", {1}, {40}},
      {22, std::nullopt, {1}, {512}},
      // A direction without data has no data item.
      {3, "", {}, {}},
      {3,
       "<PROFIBUS_SLAVE_NB_OUT>10</PROFIBUS_SLAVE_NB_OUT><PROFIBUS_SLAVE_NB_IN>0</PROFIBUS_SLAVE_NB_IN>",
       {10},
       {}},
      // Frame-table products without tables.
      {6, "", {1}, {1}},
      {28, std::nullopt, {1}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.Type) + " " + c.ParGen.value_or("(no ParGen.xml)"));
    auto doc = Build_For(c.Type, Project(c.ParGen));
    EXPECT_THAT(doc->Lengths("Input"), ElementsAreArray(c.Inputs));
    EXPECT_THAT(doc->Lengths("Output"), ElementsAreArray(c.Outputs));
    // The second module exists exactly when there is data for it.
    bool second = c.Inputs.size() > 1 || c.Outputs.size() > 1;
    // The module item, its slot reference and its "Module2" name text all have to follow that
    // rule; Text returns "" when the text is missing.
    EXPECT_EQ(doc->Has("//ModuleItem[@ID='IDM_2']"), second);
    EXPECT_EQ(doc->Has("//ModuleItemRef[@ModuleItemTarget='IDM_2']"), second);
    EXPECT_EQ(doc->Text("IDT_NAME_M2") == "Module2", second);
  }
}

// Each case writes only PROFINET_NAME_STA and checks the two attributes of the device access point
// that come from it.
TEST_F(Gsdml_Writer, Writes_The_Station_Name_Safely) {
  struct Case {
    int Type;
    std::optional<std::string> Name; // the text of PROFINET_NAME_STA; nullopt: no element
    std::string Implementation_Type, Dns_Name;
  };
  const std::string longest = "abcdefghij-klmnopqrst-uvwxyz-12"; // 31 characters
  // An absent, blank or unusable name leaves the variant's default text ("SERIAL", "gz005" or
  // "devicefl"), and type 1 never takes the name. The DNS name also falls back for a leading
  // hyphen, an empty label, markup, bytes outside ASCII or 300 characters, and it drops outer
  // blanks.
  const Case cases[] = {
      {12, "devicename1", "devicename1", "devicename1"},
      {12, longest, longest, longest},
      {12, std::nullopt, "SERIAL", "SERIAL"},
      {12, "   ", "SERIAL", "SERIAL"},
      // Blanks stay in the implementation type; the DNS name cannot hold them.
      {12, " plc-1 ", " plc-1 ", "plc-1"},
      // Markup and characters outside ASCII are escaped, never break the document.
      {12, "a\"<&>'b", "a\"<&>'b", "SERIAL"},
      {24, "stazione-\xC3\xA8\xE2\x82\xAC", "stazione-\xC3\xA8\xE2\x82\xAC", "SERIAL"},
      {12, "-plc", "-plc", "SERIAL"},
      {12, "plc.line-1", "plc.line-1", "plc.line-1"},
      {12, "a..b", "a..b", "SERIAL"},
      {12, std::string(300, 'a'), std::string(300, 'a'), "SERIAL"},
      {1, "mine", "SERIAL", "SERIAL"},
      // The project files' reader takes a text of blanks only as empty.
      {5, "   ", "gz005", "gz005"},
      {5, " ab", " ab", "ab"},
      {5, "", "gz005", "gz005"},
      {26, std::nullopt, "gz005", "gz005"},
      {10, std::nullopt, "devicefl", "devicefl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.Type) + " [" + c.Name.value_or("(none)") + "]");
    // The name goes into the project file escaped, as an XML writer stores it.
    std::filesystem::path folder = Project(std::nullopt);
    pugi::xml_document pargen;
    auto root = pargen.append_child("Par_Gen");
    // Without a name the root stays empty, so the element is missing rather than empty.
    if (c.Name)
      root.append_child("PROFINET_NAME_STA").text().set(c.Name->c_str());
    pargen.save_file((folder / "ParGen.xml").c_str(), "", pugi::format_raw);

    auto doc = Build_For(c.Type, folder);
    EXPECT_EQ(doc->Attr("//DeviceAccessPointItem", "ImplementationType"), c.Implementation_Type);
    EXPECT_EQ(doc->Attr("//DeviceAccessPointItem", "DNS_CompatibleName"), c.Dns_Name);
    // Every byte must be below 0x80, so characters outside ASCII have to reach the document
    // escaped; ASSERT stops at the first such byte.
    for (const auto& line : doc->Lines)
      for (unsigned char ch : line)
        ASSERT_LT(ch, 0x80) << "a character outside ASCII is written unescaped: " << line;
  }
}

// The structure sets, marked A and B in the cases, change the subslot number, the number of
// application relations and the module ident number. They also change the slot attribute, the
// reduction ratios and the input text id. Type 12 differs from both sets.
TEST_F(Gsdml_Writer, Applies_The_Structure_Sets_Of_Each_Variant) {
  struct Case {
    int Type;
    const char* Subslot;
    bool Number_Of_AR;
    const char* Module_Ident;
    const char* Slot_Attribute;
    const char* Reduction_Ratio;
    const char* Input_Text;
  };
  const Case cases[] = {
      {12, "1", true, "0x00000002", "FixedInSlots", "1 2 4 8 16 32 64 128 256 512", "IDT_Input_1"},
      {6, "0", false, "0x00000001", "FixedInSlots", "1 2 4 8 16 32 64 128 256 512", "IDT_Input_1"}, // set A
      {25, "1", true, "0x00000002", "AllowedInSlots", "1 2 4 8 16 32", "IDT_Input"},                // set B
      {5, "0", false, "0x00000001", "AllowedInSlots", "1 2 4 8 16 32", "IDT_Input"}, // sets A and B
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.Type));
    auto doc = Build_For(c.Type, Project(std::nullopt));
    EXPECT_EQ(doc->Attr("//SubslotItem[@TextId='IDT_SUBSLOT_1']", "SubslotNumber"), c.Subslot);
    EXPECT_EQ(doc->Has("//ApplicationRelations[@NumberOfAR='2']"), c.Number_Of_AR);
    EXPECT_EQ(doc->Attr("//ModuleItem[@ID='IDM_1']", "ModuleIdentNumber"), c.Module_Ident);
    // The slot attribute named by the case must hold "1" on the first module reference.
    EXPECT_EQ(doc->Attr("//ModuleItemRef", c.Slot_Attribute), "1");
    EXPECT_EQ(doc->Attr("//TimingProperties", "ReductionRatio"), c.Reduction_Ratio);
    EXPECT_EQ(doc->Attr("//Input/DataItem", "TextId"), c.Input_Text);
    EXPECT_EQ(doc->Text(c.Input_Text), "Input byte");
  }
  // Set B's four texts replace the two of the other variants, in this order.
  auto b = Build_For(4, Project(std::nullopt))->Text_Ids();
  auto at = std::find(b.begin(), b.end(), "IDT_INFO_S1");
  ASSERT_NE(at, b.end());
  EXPECT_THAT(std::vector<std::string>(at + 1, at + 6),
              ElementsAreArray({"IDT_Input", "IDT_NAME_S2", "IDT_INFO_S2", "IDT_Output", "IDT_CATEGORY_DI"}));

  // Type 3 states MaxInputLength 250 and has no MaxDataLength attribute; type 9's first line must
  // be the UTF-8 XML declaration.
  auto profibus = Build_For(3, Project(std::nullopt));
  EXPECT_EQ(profibus->Attr("//IOConfigData", "MaxInputLength"), "250");
  EXPECT_FALSE(profibus->Doc.select_node("//IOConfigData").node().attribute("MaxDataLength"));
  EXPECT_EQ(Build_For(9, Project(std::nullopt))->Lines.front(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

// Product names reach the texts with their trailing blanks, so "FAP for SerialPort " ends in a
// blank.
TEST_F(Gsdml_Writer, Names_The_Product_In_Its_Texts_And_Identity) {
  auto serial = Build_For(9, Project(std::nullopt));
  EXPECT_EQ(serial->Text("IDT_INFO_DAP1"), "Profinet SerialPort  Adapter");
  EXPECT_EQ(serial->Text("IDT_NAME_FAP"), "FAP for SerialPort ");
  EXPECT_EQ(serial->Text("IDT_INFO_S_PB1"), "Description of module of a SerialPort ");
  auto master = Build_For(25, Project(std::nullopt));
  EXPECT_EQ(master->Text("IDT_NAME_M_PB1"), "PROFIBUS slave");
  EXPECT_EQ(master->Text("IDT_INFO_M_PB1"), "Description of MODBUS master");
  EXPECT_EQ(master->Attr("//Family", "ProductFamily"), "GZ025");
  EXPECT_EQ(master->Attr("//DeviceAccessPointItem/ModuleInfo/OrderNumber", "Value"), "GZ025");
  auto canopen = Build_For(8, Project(std::nullopt));
  EXPECT_EQ(canopen->Text("IDT_PB_InputBit0"), "Digital input bit CANOPEN module");

  // Every product has its own device identifier; the vendor is the same.
  std::set<std::string> device_ids;
  for (int type : All_Product_Types()) {
    if (!Has_Gsdml_Variant(type))
      continue;
    auto doc = Build_For(type, Project(std::nullopt));
    EXPECT_EQ(doc->Attr("//DeviceIdentity", "VendorID"), "0x0ABC");
    std::string id = doc->Attr("//DeviceIdentity", "DeviceID");
    EXPECT_THAT(id, ::testing::MatchesRegex("0x[0-9A-F]{4}"));
    EXPECT_NE(id, "0x0000");
    EXPECT_TRUE(device_ids.insert(id).second) << "type " << type << " shares " << id;
  }
  EXPECT_EQ(device_ids.size(), 24u);
}

// Each case saves receive and send frame tables. It then checks that Read_Gsdml_Inputs sums them
// to the lengths the compiled header carries, or that a bad count stops the writer.
TEST_F(Gsdml_Writer, Sums_The_Frame_Tables_As_The_Compile_Lays_Them_Out) {
  using Rows = std::vector<Frame_Cells>;
  struct Case {
    const char* Name;
    int Type;
    Rows Receive, Send;      // no rows: no file
    long long Input, Output; // -1: the writer stops
  };
  // In the first case, receive sums 10 (transport) + 8 (empty row) + 4 (start 2, count 0x4) + 8
  // (count without start) = 30, and send sums 5 + 8 (empty count) = 13. In the NMEA 2000 case,
  // receive is 8 + 4 + 0 = 12 and send 3 + 8 = 11. A side without a table gives 1.
  const Case cases[] = {
      {"J1939: transport 10, single frames of 8, of 4 after start 2, and of 8 with a count but no start",
       6,
       {{{"TP", "Y"}, {"TP_Start", "0"}, {"TP_NByte", "10"}},
        {},
        {{"TP_Start", "2"}, {"TP_NByte", "0x4"}},
        {{"TP_NByte", "5"}}},
       {{{"TP_NByte", "5"}}, {{"TP_NByte", ""}}},
       30,
       13},
      {"J1939: counts of 0 give lengths of 1",
       14,
       {{{"TP", "Y"}, {"TP_NByte", "0"}}},
       {{{"TP_NByte", "0"}}},
       1,
       1},
      {"J1939: no tables", 6, {}, {}, 1, 1},
      {"NMEA 2000: single 8, fast packet 4, transport without count 0; send 3 and fast packet without count "
       "8",
       7,
       {{}, {{"FP", "Y"}, {"TP_NByte", "4"}}, {{"TP", "Y"}}},
       {{{"TP_NByte", "3"}}, {{"FP", "Y"}, {"TP_NByte", ""}}},
       12,
       11},
      // The compile takes only an exact "Y" for a multi-frame row.
      {"NMEA 2000: a lower-case y is a single frame", 28, {{{"FP", "y"}, {"TP_NByte", "x"}}}, {}, 8, 1},
      {"J1939: transport count not a number", 6, {{}, {{"TP", "Y"}, {"TP_NByte", "many"}}}, {}, -1, 0},
      {"J1939: send count not a number", 14, {}, {{{"TP_NByte", "x"}}}, -1, 0},
      {"NMEA 2000: fast-packet count not a number", 28, {{{"FP", "Y"}, {"TP_NByte", "x"}}}, {}, -1, 0},
      {"NMEA 2000: negative send count", 7, {}, {{{"TP_NByte", "-1"}}}, -1, 0},
      {"NMEA 2000: single-frame count beyond a record's count",
       7,
       {{{"TP_Start", "0"}, {"TP_NByte", "65536"}}},
       {},
       -1,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case gets a fresh folder with only a station name in ParGen.xml.
    std::filesystem::path folder = Project("<PROFINET_NAME_STA>truck</PROFINET_NAME_STA>");
    const Project_Files files = Set_Files(c.Type, folder);
    // Types 6 and 14 use the J1939 tables, and 7 and 28 the NMEA 2000 ones; Save_Frame_Rows writes
    // no file for an empty row list.
    const bool j1939 = c.Type == 6 || c.Type == 14;
    Save_Frame_Rows(j1939 ? Frame_Table_Kind::J1939_Receive : Frame_Table_Kind::NMEA_Receive, c.Type,
                    j1939 ? files.J1939_Rec_Frames : files.NMEA_Rec_Frames, c.Receive);
    Save_Frame_Rows(j1939 ? Frame_Table_Kind::J1939_Transmit : Frame_Table_Kind::NMEA_Transmit, c.Type,
                    j1939 ? files.J1939_Send_Frames : files.NMEA_Send_Frames, c.Send);
    if (c.Input < 0) {
      // The writer stops, names the file, the row and the count, and an
      // existing file stays as it was.
      std::filesystem::path target = folder / "old.xml";
      // The target is filled first, so the check after the catch shows the refusal left it as it
      // was.
      Write_File(target, "old");
      try {
        (void)Write_Gsdml_File(c.Type, files, target);
        ADD_FAILURE() << "written";
      } catch (const Weldar_Error& e) {
        // Fragments the error text must carry: the frame file, the first line and row, and the
        // offending attribute.
        EXPECT_THAT(e.what(), ::testing::HasSubstr("Frames.xml: line 1: row "));
        EXPECT_THAT(e.what(), ::testing::HasSubstr("TP_NByte"));
      }
      EXPECT_EQ(Read_File(target), "old");
      continue;
    }
    // The lengths the document would state.
    Gsdml_Inputs in = Read_Gsdml_Inputs(c.Type, files);
    EXPECT_EQ(in.Input_Length, c.Input);
    EXPECT_EQ(in.Output_Length, c.Output);
    // The module's lengths are the data areas the device is given.
    const std::vector<uint8_t> header = test::Block_Of(Compile_Banks(c.Type, files), Record_Kind::Header);
    // The compiled header's Input_Bytes and Output_Bytes values must equal those lengths, so the
    // document and the compile agree.
    EXPECT_EQ(test::Value(header, H::Input_Bytes), static_cast<uint32_t>(c.Input));
    EXPECT_EQ(test::Value(header, H::Output_Bytes), static_cast<uint32_t>(c.Output));
  }
}

// Compile_Banks and Read_Gsdml_Inputs must refuse the same malformed receive table with the same
// message.
TEST_F(Gsdml_Writer, Stops_On_A_Frame_Table_The_Compile_Refuses_With_The_Same_Error) {
  std::filesystem::path folder = Project("");
  const Project_Files files = Set_Files(6, folder);
  // The second row has no PGN, so it would end the table before a row after it.
  Write_File(files.J1939_Rec_Frames, "<Receive_J1939>\n<row DP=\"0\" PGN=\"65265\" SA=\"0\"/>\n"
                                     "<row TP=\"Y\" TP_NByte=\"8\"/>\n<row PGN=\"1\"/></Receive_J1939>");
  // Stays empty if the compile accepts the table, and then the final comparison fails.
  std::string compile_error;
  try {
    (void)Compile_Banks(6, files);
  } catch (const Weldar_Error& e) {
    compile_error = e.what();
  }
  try {
    (void)Read_Gsdml_Inputs(6, files);
    ADD_FAILURE() << "read";
  } catch (const Weldar_Error& e) {
    // The error names the receive frame file as its path and gives a reason pointing at its third
    // line.
    EXPECT_EQ(e.Path, files.J1939_Rec_Frames);
    EXPECT_THAT(e.Reason, ::testing::StartsWith("line 3: "));
    EXPECT_EQ(e.what(), compile_error);
  }
}

// Each case writes a ParGen.xml and a target holding "old". Message is the refusal's message
// number, -1 when the file is written.
TEST_F(Gsdml_Writer, Refuses_Lengths_The_Settings_Window_Refuses) {
  struct Case {
    int Type;
    std::string ParGen;
    int Message; // -1: written
  };
  const Case cases[] = {
      {12, "<MODBUS_TCP_Slave_NB_OUT>70000</MODBUS_TCP_Slave_NB_OUT>", 167},
      {12, "<MODBUS_TCP_Slave_NB_IN>0</MODBUS_TCP_Slave_NB_IN>", 166},
      {12,
       "<MODBUS_TCP_Slave_NB_IN>1439</MODBUS_TCP_Slave_NB_IN><MODBUS_TCP_Slave_NB_OUT>1</"
       "MODBUS_TCP_Slave_NB_OUT>",
       -1},
      // A text that is not a number takes the default, as before.
      {12, "<MODBUS_TCP_Slave_NB_OUT>many</MODBUS_TCP_Slave_NB_OUT>", -1},
      {11, "<MODBUS_TCP_MASTER_NB_OUT>1500</MODBUS_TCP_MASTER_NB_OUT>", 167},
      {8, "<PROFINET_NB_IN>1440</PROFINET_NB_IN>", 166},
      {9, "<PROFINET_NB_IN>501</PROFINET_NB_IN>", 183},
      {13, "<PROFINET_NB_OUT>497</PROFINET_NB_OUT>", 886},
      {20, "<PROFINET_NB_IN>1024</PROFINET_NB_IN>", 922},
      {2, "<DNETS_NB_OUT>456</DNETS_NB_OUT>", 171},
      {3, "<PROFIBUS_SLAVE_NB_IN>245</PROFIBUS_SLAVE_NB_IN>", 173},
      {3, "<PROFIBUS_SLAVE_NB_IN>0</PROFIBUS_SLAVE_NB_IN><PROFIBUS_SLAVE_NB_OUT>244</PROFIBUS_SLAVE_NB_OUT>",
       -1},
      // Type 10 writes 0 as 1, which the window accepts.
      {10, "<PROFINET_NB_OUT>0</PROFINET_NB_OUT>", -1},
      {10, "<PROFINET_NB_OUT>1440</PROFINET_NB_OUT>", 167},
      {22, "<DMX_TYPE>0</DMX_TYPE><PROFINET_NB_OUT>513</PROFINET_NB_OUT>", 939},
      {29, "<PROFINET_NB_IN>512</PROFINET_NB_IN>", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.Type) + " " + c.ParGen);
    std::filesystem::path folder = Project(c.ParGen);
    std::filesystem::path target = folder / "g.xml";
    Write_File(target, "old");
    Check_Result r = Write_Gsdml_File(c.Type, Set_Files(c.Type, folder), target);
    EXPECT_EQ(r.Message, c.Message);
    // The target keeps "old" exactly when the write is refused; otherwise it is overwritten.
    EXPECT_EQ(Read_File(target) == "old", c.Message >= 0);
  }
  // One byte each way suits every variant's window.
  for (int type : All_Product_Types()) {
    if (!Has_Gsdml_Variant(type))
      continue;
    std::string ones;
    for (const char* e :
         {"PROFINET_NB_IN", "PROFINET_NB_OUT", "DNETS_NB_IN", "DNETS_NB_OUT", "PROFIBUS_SLAVE_NB_IN",
          "PROFIBUS_SLAVE_NB_OUT", "MODBUS_MASTER_NB_IN", "MODBUS_MASTER_NB_OUT", "MODBUS_SLAVE_NB_IN",
          "MODBUS_SLAVE_NB_OUT", "MODBUS_TCP_MASTER_NB_IN", "MODBUS_TCP_MASTER_NB_OUT",
          "MODBUS_TCP_Slave_NB_IN", "MODBUS_TCP_Slave_NB_OUT"})
      ones += std::string("<") + e + ">1</" + e + ">";
    std::filesystem::path folder = Project(ones);
    EXPECT_TRUE(Write_Gsdml_File(type, Set_Files(type, folder), folder / "g.xml").Ok()) << type;
  }
}

// Type 36 has no variant: the build is empty, and the write reports Ok yet creates no file.
TEST_F(Gsdml_Writer, Writes_Nothing_For_A_Type_Without_Variant_And_Reports_Bad_Files) {
  std::filesystem::path folder = Project("");
  EXPECT_FALSE(Has_Gsdml_Variant(36));
  EXPECT_TRUE(Build_Gsdml(36, {}).empty());
  EXPECT_TRUE(Write_Gsdml_File(36, Set_Files(36, folder), folder / "none.xml").Ok());
  EXPECT_FALSE(std::filesystem::exists(folder / "none.xml"));

  // The unclosed element makes ParGen.xml malformed, which must throw rather than fall back to
  // defaults.
  Write_File(folder / "ParGen.xml", "<Par_Gen><PROFINET_NAME_STA>x</Par_Gen>");
  EXPECT_THROW(Read_Gsdml_Inputs(12, Set_Files(12, folder)), Weldar_Error);
  // A target inside a folder that does not exist must throw as well.
  EXPECT_THROW((void)Write_Gsdml_File(12, Set_Files(12, Project("")), Dir / "no-folder" / "g.xml"),
               Weldar_Error);
}

} // namespace
} // namespace weldar
