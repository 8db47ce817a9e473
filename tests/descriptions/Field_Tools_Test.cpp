// The description files as the field's own tools judge them: the GSDML
// schema (xmllint), smilint and net-snmp's snmptranslate.
#include "Description_Test_Support.h"
#include "Frame_Table_Files.h"
#include "app/Product_Profile.h"
#include "descriptions/Gsdml_Writer.h"
#include "descriptions/Mib_Writer.h"
#include "platform/Ansi_Text.h"
#include "platform/Xml_Doc.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

namespace weldar {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Root of the validator inputs under the test data folder: the GSDML schema is read from its
// "gsdml" folder, and smilint and snmptranslate import their MIB modules from its "mib" folder.
const std::filesystem::path Validators = std::filesystem::path(WELDAR_TEST_DATA) / "third_party";

// Every element that any GSDML variant reads its lengths from.
const char* const Length_Elements[] = {
    "PROFINET_NB_IN",         "PROFINET_NB_OUT",         "DNETS_NB_IN",
    "DNETS_NB_OUT",           "PROFIBUS_SLAVE_NB_IN",    "PROFIBUS_SLAVE_NB_OUT",
    "MODBUS_MASTER_NB_IN",    "MODBUS_MASTER_NB_OUT",    "MODBUS_SLAVE_NB_IN",
    "MODBUS_SLAVE_NB_OUT",    "MODBUS_TCP_MASTER_NB_IN", "MODBUS_TCP_MASTER_NB_OUT",
    "MODBUS_TCP_Slave_NB_IN", "MODBUS_TCP_Slave_NB_OUT",
};

// The schema of version 2.35 asks four things that the older template of these
// documents does not have; every other complaint is a fault of the document.
bool Is_Known_Template_Difference(const std::string& line) {
  // Plain substring test on the whole line.
  auto has = [&](const char* text) { return line.find(text) != std::string::npos; };
  // Suffix test. The size check comes first because on a shorter line, line.size() - text.size()
  // would wrap around and compare would throw std::out_of_range.
  auto ends = [&](const std::string& text) {
    return line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0;
  };
  // The port-submodule complaint passes only when it both lists RecordDataList and ends with
  // MAUTypeList, so a complaint about another missing child still fails. The per-file summary
  // lines that xmllint prints also pass here; the caller counts them.
  return has("The attribute 'MayIssueProcessAlarm' is required but missing.") ||
         has("The attribute 'IOPS_Length' is not allowed.") ||
         has("The attribute 'IOCS_Length' is not allowed.") ||
         has("The attribute 'SupportedMibs' is not allowed.") ||
         (has("PortSubmoduleItem': Missing child element(s). Expected is one of (") &&
          has("}RecordDataList, ") && ends("}MAUTypeList ).")) ||
         ends(" fails to validate") || ends(" validates");
}

// The fixture adds nothing to Temp_Folder_Test; every file below is made under its Dir.
class Field_Tools : public Temp_Folder_Test {};

// Each edge gets one project folder. A GSDML document is written for every product type with a
// variant, and all written documents go to xmllint in a single run against the 2.35 schema.
TEST_F(Field_Tools, Every_Gsdml_Variant_Passes_The_Schema_At_Its_Edges) {
  struct Edge {
    const char* Name;
    std::optional<std::string> Lengths; // every length element; nullopt: no "ParGen.xml"
    // Text stored as PROFINET_NAME_STA, including blanks, markup and bytes outside ASCII.
    std::string Station;
    // Text stored as DMX_TYPE; one edge gives "IN", which is not a number.
    const char* Dmx_Type;
    bool Frame_Tables = true; // J1939 and NMEA 2000 tables summing to the length
  };
  // The count check below accepts a refusal from any edge, so for each refusal the test only
  // checks that no file is left behind.
  const Edge edges[] = {
      {"defaults", std::nullopt, "", "1"},
      {"zero", "0", "", "0"},
      {"one", "1", "a", "1"},
      {"largest", "1439", "abcdefghij-klmnopqrst-uvwxyz-12", "0"},
      {"beyond one module", "1500", " plc 1 ", "1"},
      {"two modules full", "2048", "x\"&<>'y\xC3\xA8\xE2\x82\xAC", "0"},
      {"not numbers", "many", "n.a.m.e", "IN"},
      // Hand-edited beyond every settings window: refused, never written.
      {"beyond every window", "70000", "plc", "0", false},
  };
  // Every document that was written; each must come back from xmllint with a summary line.
  std::vector<std::filesystem::path> documents;
  // Variants that refused their edge; together with the documents, they must account for every
  // variant of every edge.
  size_t refused = 0;
  for (const Edge& e : edges) {
    std::filesystem::path folder = Dir / e.Name;
    std::filesystem::create_directories(folder);
    // A nullopt edge writes no ParGen.xml, so the writer reads a project without a parameters
    // file.
    if (e.Lengths) {
      pugi::xml_document d;
      auto root = d.append_child("Par_Gen");
      // The same text goes into all fourteen length elements, so whichever element a variant
      // reads, it sees this edge's length.
      for (const char* element : Length_Elements)
        root.append_child(element).text().set(e.Lengths->c_str());
      root.append_child("DMX_TYPE").text().set(e.Dmx_Type);
      root.append_child("PROFINET_NAME_STA").text().set(e.Station.c_str());
      // Saved without indentation; pugixml escapes the markup in the station name as it writes.
      d.save_file((folder / "ParGen.xml").c_str(), "", pugi::format_raw);
      // Frame tables for the J1939 and NMEA 2000 products, summing to the length.
      if (e.Frame_Tables && Parse_Decimal(*e.Lengths)) {
        // Each row's TP_NByte equals the length, so a table of one such row sums to that length.
        // TP or FP set to "Y" makes a row a transport or fast-packet row.
        const Frame_Cells bytes = {{"TP_NByte", *e.Lengths}};
        const Frame_Cells transport = {{"TP", "Y"}, {"TP_NByte", *e.Lengths}};
        const Frame_Cells fast_packet = {{"FP", "Y"}, {"TP_NByte", *e.Lengths}};
        // Type 6 takes the J1939 tables and type 7 the NMEA 2000 ones. Both sets go into the same
        // folder, which every other type reads as well.
        const Project_Files j1939 = Set_Files(6, folder), nmea = Set_Files(7, folder);
        // The receive table holds the transport row and the transmit table the plain row, so both
        // directions get the edge's length.
        Save_Frame_Rows(Frame_Table_Kind::J1939_Receive, 6, j1939.J1939_Rec_Frames, {transport});
        Save_Frame_Rows(Frame_Table_Kind::J1939_Transmit, 6, j1939.J1939_Send_Frames, {bytes});
        Save_Frame_Rows(Frame_Table_Kind::NMEA_Receive, 7, nmea.NMEA_Rec_Frames, {transport});
        // The NMEA 2000 transmit row is a fast-packet row instead.
        Save_Frame_Rows(Frame_Table_Kind::NMEA_Transmit, 7, nmea.NMEA_Send_Frames, {fast_packet});
      }
    }
    std::string slug = e.Name;
    // Blanks become underscores for the file name, so "beyond one module" gives
    // "beyond_one_module".
    std::replace(slug.begin(), slug.end(), ' ', '_');
    for (int type : All_Product_Types()) {
      if (!Has_Gsdml_Variant(type))
        continue;
      // For example, type 12 with the "largest" edge writes "type12-largest.xml" in Dir.
      std::filesystem::path out = Dir / ("type" + std::to_string(type) + "-" + slug + ".xml");
      // A length the settings window refuses is refused here too.
      if (!Write_Gsdml_File(type, Set_Files(type, folder), out).Ok()) {
        EXPECT_FALSE(std::filesystem::exists(out));
        ++refused;
        continue;
      }
      documents.push_back(out);
    }
  }
  // 24 product types have a GSDML variant, so each edge has to end in 24 documents or refusals.
  ASSERT_EQ(documents.size() + refused, 24u * std::size(edges));

  // All documents go into one xmllint command line, each path quoted.
  std::string command =
      "xmllint --noout --schema " + Quoted(Validators / "gsdml" / "GSDML-DeviceProfile-v2.35.xsd");
  for (const auto& d : documents)
    command += " " + Quoted(d);
  int status = 0;
  // Run_Command returns the tool's output and sets status to its exit code.
  std::string output = Run_Command(command, status);
  // 0: all valid; 3: some invalid (the known differences are); else the tool failed.
  ASSERT_TRUE(status == 0 || status == 3) << "xmllint exit " << status << "\n" << output;
  // xmllint prints one summary line per file, either " validates" or "fails to validate". Counting
  // them proves every document was checked, while every other line has to be one of the known
  // template differences.
  int validated = 0;
  for (const std::string& line : Split_Lines(output)) {
    if (line.find("fails to validate") != std::string::npos || line.find(" validates") != std::string::npos)
      ++validated;
    EXPECT_TRUE(Is_Known_Template_Difference(line)) << line;
  }
  EXPECT_EQ(validated, static_cast<int>(documents.size())) << output;
}

// A module with `read` and `write` entries named by `name(k)`.
MIB_Lists Lists(size_t read, size_t write, const std::function<std::string(size_t)>& name) {
  MIB_Lists l;
  for (size_t k = 0; k < read; ++k)
    l.Read.push_back({name(k), k % 2 == 0});
  for (size_t k = 0; k < write; ++k)
    l.Write.push_back({name(read + k), k % 2 == 1});
  return l;
}

// Each case writes a MIB module, lints it with smilint, then loads it into snmptranslate and looks
// for every object name in the printed tree.
TEST_F(Field_Tools, Every_Mib_Passes_Smilint_And_Resolves_In_Net_Snmp) {
  // The cases cover no entries, an entry with an empty name, and both lists at Max_MIB_Entries.
  // They also cover names with capitals, hyphens, blanks, quotes, empty text or bytes outside
  // ASCII, and reserved words including a duplicate.
  const std::pair<const char*, MIB_Lists> cases[] = {
      {"empty", {}},
      {"the two read entries", {{{"temp1", true}, {"", false}}, {}}},
      {"full lists",
       Lists(Max_MIB_Entries, Max_MIB_Entries, [](size_t k) { return "value" + std::to_string(k); })},
      {"hand-edited descriptions", Lists(6, 4,
                                         [](size_t k) {
                                           // Ten names for the six read and four write entries,
                                           // indexed 0 to 9.
                                           const char* bad[] = {
                                               "Temp", "bad-name", "two words",    "q\"uote",     "",
                                               "data", "trapval1", "bufferinval2", "caf\xC3\xA9", "ok1"};
                                           return std::string(bad[k]);
                                         })},
      {"reserved words", Lists(5, 2,
                               [](size_t k) {
                                 // Seven words for five read and two write entries; "current" is
                                 // given twice, and "currently" only starts like a reserved word.
                                 const char* words[] = {"current",  "deprecated", "obsolete", "mandatory",
                                                        "optional", "current",    "currently"};
                                 return std::string(words[k]);
                               })},
  };
  for (size_t c = 0; c < std::size(cases); ++c) {
    const auto& [name, lists] = cases[c];
    SCOPED_TRACE(name);
    // One file per case: module0.mib, module1.mib and so on.
    std::filesystem::path mib = Dir / ("module" + std::to_string(c) + ".mib");
    Write_MIB_File(mib, lists);

    int status = 0;
    // SMIPATH lets smilint find the imported modules, and -c /dev/null keeps it from reading a
    // configuration file. -l 6 reports up to level 6, and -s prints each message's severity as
    // "[n]", which the loop below scans for.
    std::string lint = Run_Command(
        "SMIPATH=" + Quoted(Validators / "mib") + " smilint -c /dev/null -l 6 -s " + Quoted(mib), status);
    ASSERT_EQ(status, 0) << lint;
    // Messages of severity 1, 2 or 3 fail the case; higher numbers are reported without failing
    // it.
    for (const std::string& line : Split_Lines(lint))
      for (const char* severity : {": [1] ", ": [2] ", ": [3] "})
        EXPECT_EQ(line.find(severity), std::string::npos) << line;

    // net-snmp resolves every object of the module into its tree.
    std::string tree =
        Run_Command("SNMPCONFPATH=" + Quoted(Dir) + " SNMP_PERSISTENT_DIR=" + Quoted(Dir) +
                        " snmptranslate -M " + Quoted(Validators / "mib") + " -m " + Quoted(mib) + " -PW -Tp",
                    status);
    ASSERT_EQ(status, 0) << tree;
    // Output naming GATEWAY or the module's file name is taken as a complaint from net-snmp rather
    // than part of the tree.
    EXPECT_THAT(tree, Not(HasSubstr("GATEWAY"))) << "net-snmp complains about the module";
    EXPECT_THAT(tree, Not(HasSubstr(mib.filename().string())));
    // Name_MIB_Objects gives the object names the writer uses for the lists; -Tp prints each node
    // as its name followed by "(" and its number.
    MIB_Names names = Name_MIB_Objects(lists);
    for (const auto* list : {&names.Read, &names.Write})
      for (const std::string& object : *list)
        EXPECT_THAT(tree, HasSubstr(" " + object + "(")) << object;
    // The n-th read entry, counted from 1, must appear as a node trapval n with number n, e.g.
    // "trapval2(2)".
    for (size_t n = 1; n <= lists.Read.size(); ++n)
      EXPECT_THAT(tree, HasSubstr("trapval" + std::to_string(n) + "(" + std::to_string(n) + ")"));
  }
}

} // namespace
} // namespace weldar
