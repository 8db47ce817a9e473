#include "descriptions/Mib_Writer.h"

#include "Description_Test_Support.h"
#include "platform/Weldar_Error.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace weldar {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class Mib_Writer : public Temp_Folder_Test {
protected:
  std::filesystem::path Trap_File(const std::string& read_rows, const std::string& write_rows = "") {
    std::filesystem::path p = Dir / ("t" + std::to_string(++Count)) / "SNMP_Trap.xml";
    Write_File(p, "<SNMP_Trap><SNMP_Trap_Read>" + read_rows + "</SNMP_Trap_Read><SNMP_Trap_Write>" +
                      write_rows + "</SNMP_Trap_Write></SNMP_Trap>");
    return p;
  }
  int Count = 0;
};

TEST_F(Mib_Writer, Matches_The_Golden_Files) {
  struct Case {
    const char* Golden;
    int Type;
    const char* Fixture;
  };
  const Case cases[] = {
      {"mib_type17_read_entries.mib", 17, "mib/read_entries"},
      {"mib_type21_write_rows.mib", 21, "mib/type21"},
      {"mib_type17_write_rows.mib", 17, "mib/type21"},
      {"mib_type16_no_table.mib", 16, "mib/none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Golden);
    std::filesystem::path out = Dir / c.Golden;
    Write_MIB_File(out, Read_MIB_Lists(c.Type, Fixture(c.Fixture) / "SNMP_Trap.xml"));
    Expect_Golden(c.Golden, out);
  }
}

TEST_F(Mib_Writer, Takes_The_Enabled_Rows) {
  // Rows as a hand-edited file may hold them: only an exact "Y" in any
  // letter case enables a row, a row without Enable is enabled (as the window
  // and the compile read it), and a missing Type is a text.
  auto row = [](const std::string& attributes) {
    return "<row Community_Name=\"Public\" " + attributes + "/>";
  };
  MIB_Lists l = Read_MIB_Lists(
      17, Trap_File(row("Enable=\"Y\" Description=\"a1\" Type=\"Int\"") +
                        row("Enable=\"y\" Description=\"a2\" Type=\"int\"") +
                        row("Enable=\"N\" Description=\"a3\"") + row("Description=\"a4\"") +
                        row("Enable=\" Y\" Description=\"a5\"") + row("Enable=\"Y\" Type=\"String\""),
                    row("Enable=\"Y\" Description=\"w1\" Type=\"INT\"")));
  ASSERT_EQ(l.Read.size(), 4u);
  EXPECT_EQ(l.Read[0].Description, "a1");
  EXPECT_TRUE(l.Read[0].Is_Int);
  EXPECT_TRUE(l.Read[1].Is_Int);
  EXPECT_EQ(l.Read[2].Description, "a4");
  EXPECT_EQ(l.Read[3].Description, "");
  EXPECT_FALSE(l.Read[3].Is_Int);
  ASSERT_EQ(l.Write.size(), 1u);
  EXPECT_TRUE(l.Write[0].Is_Int);

  // The M-Bus agent never describes write objects.
  EXPECT_TRUE(Read_MIB_Lists(21, Trap_File("", row("Enable=\"Y\" Description=\"w1\""))).Write.empty());
  EXPECT_TRUE(Read_MIB_Lists(17, Dir / "missing.xml").Read.empty());

  std::string many;
  for (size_t k = 0; k < Max_MIB_Entries; ++k)
    many += row("Enable=\"Y\" Description=\"v" + std::to_string(k) + "\"");
  MIB_Lists full = Read_MIB_Lists(17, Trap_File(many, many));
  EXPECT_EQ(full.Read.size(), Max_MIB_Entries);
  EXPECT_EQ(full.Write.size(), Max_MIB_Entries);
  // A row the window would refuse (beyond its rows, without its community)
  // is refused here too, rather than described from a file the window
  // cannot open.
  EXPECT_THROW(Read_MIB_Lists(17, Trap_File(many + row("Enable=\"Y\""))), Weldar_Error);
  EXPECT_THROW(Read_MIB_Lists(17, Trap_File("<row Enable=\"Y\"/>")), Weldar_Error);

  Write_File(Dir / "bad" / "SNMP_Trap.xml", "<SNMP_Trap><SNMP_Trap_Read>");
  EXPECT_THROW(Read_MIB_Lists(17, Dir / "bad" / "SNMP_Trap.xml"), Weldar_Error);
}

TEST_F(Mib_Writer, Names_An_Entry_By_Its_Description_Only_When_The_Module_Can_Hold_It) {
  struct Case {
    std::string Description;
    bool Kept;
  };
  const Case cases[] = {
      {"temp1", true},
      {"aB9", true},
      {std::string(64, 'a'), true},
      {"", false},
      {"Temp", false},        // upper-case first letter
      {"9lives", false},      // digit first
      {"bad-name", false},    // hyphen (SMIv1 only)
      {"two words", false},   // blank
      {"q\"uote", false},     // would end the description string
      {"caf\xC3\xA9", false}, // outside ASCII
      {std::string(65, 'a'), false},
      {"data", false},          // a node of the fixed part
      {"trapval1", false},      // a notification's name
      {"bufferoutval1", false}, // the name of an unnamed write entry
      // Words of the SMI itself, which net-snmp refuses as names.
      {"current", false},
      {"deprecated", false},
      {"obsolete", false},
      {"mandatory", false},
      {"optional", false},
      {"currently", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.Description + "]");
    MIB_Lists lists;
    lists.Read = {{"first", false}, {c.Description, true}};
    MIB_Names names = Name_MIB_Objects(lists);
    std::string expected = c.Kept ? c.Description : "bufferinval2";
    EXPECT_EQ(names.Read[1], expected);
    // The DESCRIPTION keeps the user's text in ASCII; a double quote would end it.
    std::string text = c.Description == "q\"uote"       ? "q'uote"
                       : c.Description == "caf\xC3\xA9" ? "caf?"
                                                        : c.Description;
    auto lines = Build_MIB(lists);
    EXPECT_THAT(lines, Contains(expected +
                                " OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-only STATUS current "
                                "DESCRIPTION \"" +
                                text + "\" ::= { bufferinval 2 }"));
    EXPECT_THAT(lines, Contains("trapval2 NOTIFICATION-TYPE OBJECTS { " + expected +
                                " } STATUS current DESCRIPTION \"" + text + "\" ::= { trapsval 2 }"));
  }
  // Names are unique across both lists: a repeated description falls back.
  MIB_Lists twice;
  twice.Read = {{"level", true}, {"level", true}};
  twice.Write = {{"level", false}, {"speed", false}};
  MIB_Names names = Name_MIB_Objects(twice);
  EXPECT_THAT(names.Read, ElementsAre("level", "bufferinval2"));
  EXPECT_THAT(names.Write, ElementsAre("bufferoutval1", "speed"));
}

TEST_F(Mib_Writer, Writes_Notifications_Without_Syntax_Or_Access) {
  MIB_Lists lists;
  lists.Read = {{"temp1", true}};
  auto lines = Build_MIB(lists);
  EXPECT_THAT(lines, Contains("       MODULE-IDENTITY,OBJECT-TYPE,NOTIFICATION-TYPE"));
  for (const auto& l : lines)
    if (l.find("NOTIFICATION-TYPE OBJECTS") != std::string::npos) {
      EXPECT_THAT(l, Not(HasSubstr("SYNTAX")));
      EXPECT_THAT(l, Not(HasSubstr("MAX-ACCESS")));
    }
  EXPECT_EQ(lines.back(), "END");
}

} // namespace
} // namespace weldar
