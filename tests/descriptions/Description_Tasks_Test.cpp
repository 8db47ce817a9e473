/*
 * Tests the tasks behind the description buttons and the naming rules they use. It covers how a
 * GSDML file name is built and checked, where the file-name window places its parts, and the maker
 * numbers. It also drives Write_GSDML, Write_GSD, Write_MIB and Build_EDS_File through scripted
 * dialogs. The fixture's State carries the product type and the active project folder. Dialogs is
 * loaded beforehand with the files its file requests return and the answers its questions return,
 * and it records each request and message so the test can check what the task asked and said. When
 * Files holds no entry, the test expects a task to treat the request as cancelled.
 */
#include "descriptions/Description_Tasks.h"

#include "Description_Test_Support.h"
#include "Frame_Table_Files.h"
#include "app/Maker_Identity.h"
#include "app/Product_Profile.h"
#include "descriptions/Gsdml_File_Name.h"
#include "descriptions/Gsdml_Writer.h"

#include <gmock/gmock.h>

namespace weldar {
namespace {

using ::testing::HasSubstr;

TEST(Gsdml_File_Name, Joins_Prefix_User_Part_And_Date) {
  // tm_year counts years from 1900 and tm_mon starts at 0, so these fields produce the suffix
  // checked below.
  std::tm date{};
  date.tm_year = 2013 - 1900;
  date.tm_mon = 0;
  date.tm_mday = 9;
  const std::string prefix = Gsdml_Name_Prefix(12), suffix = Gsdml_Name_Suffix(date);
  EXPECT_EQ(prefix, "GSDML-V2.31-Norvane-GZ012");
  EXPECT_EQ(suffix, "-20130109.xml");
  // An empty user part, or one of blanks only, is dropped along with its underscore. A leading
  // underscore is not doubled, and any other part gets one underscore with its blanks kept.
  const std::pair<const char*, const char*> cases[] = {
      {"line1", "GSDML-V2.31-Norvane-GZ012_line1-20130109.xml"},
      {"", "GSDML-V2.31-Norvane-GZ012-20130109.xml"},
      {"   ", "GSDML-V2.31-Norvane-GZ012-20130109.xml"},
      {"_line1", "GSDML-V2.31-Norvane-GZ012_line1-20130109.xml"},
      {" a b ", "GSDML-V2.31-Norvane-GZ012_ a b -20130109.xml"},
  };
  for (const auto& [user, name] : cases)
    EXPECT_EQ(Build_Gsdml_File_Name(prefix, user, suffix), name) << "[" << user << "]";

  // Types without a GSDML document keep the older prefix.
  EXPECT_EQ(Gsdml_Name_Prefix(36), "GSDML-V2.25-Norvane-");
  EXPECT_EQ(Gsdml_Name_Prefix(29), "GSDML-V2.31-Norvane-GZ029");
}

TEST(Gsdml_File_Name, The_User_Part_Holds_Only_What_Can_Stand_In_A_File_Name) {
  // ".." alone is accepted, while any path separator, drive colon, wildcard, quote, angle bracket,
  // pipe, control byte, 0x7F or lone \xFF byte is refused. Length is limited to
  // Max_Gsdml_User_Part characters.
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {" a b ", true},
      {"_line1", true},
      {"..", true}, // without a separator it is only part of the name
      {"Linie-\xC3\xA4.1", true},
      {std::string(Max_Gsdml_User_Part, 'x'), true},
      {std::string(Max_Gsdml_User_Part + 1, 'x'), false},
      {[] {
         // Three bytes per character give three times the limit in bytes, yet the text passes
         // because it is counted in characters.
         std::string s;
         for (int k = 0; k < Max_Gsdml_User_Part; ++k)
           s += "\xE2\x82\xAC"; // counted as the window counts: one character each
         return s;
       }(),
       true},
      {"x/../../escape", false},
      {"..\\..\\escape", false},
      {"/etc", false},
      {"a:b", false},
      {"a*b", false},
      {"a?b", false},
      {"a\"b", false},
      {"a<b", false},
      {"a>b", false},
      {"a|b", false},
      {"a\x01"
       "b",
       false},
      {"a\tb", false},
      {"a\x7F"
       "b",
       false},
      {"\xFF", false},
  };
  for (const auto& [user, ok] : cases)
    EXPECT_EQ(Is_Gsdml_User_Part(user), ok) << "[" << user << "]";
}

// Types 25, 26 and 29 widen the window by 10, and both the user field and the suffix shift right
// by the same 10. The height stays at 205 for every type.
TEST(Gsdml_File_Name, Widens_The_Window_For_Types_25_26_And_29) {
  for (int type : All_Product_Types()) {
    File_Name_Window_Layout l = Compute_File_Name_Window_Layout(type);
    bool wide = type == 25 || type == 26 || type == 29;
    EXPECT_EQ(l.Client_Width, wide ? 550 : 540) << type;
    EXPECT_EQ(l.Client_Height, 205);
    EXPECT_EQ(l.User_Left, wide ? 189 : 179);
    EXPECT_EQ(l.Suffix_Left, wide ? 457 : 447);
  }
}

TEST(Maker_Identity, Sets_Every_Number_The_Tools_Need) {
  EXPECT_NE(Maker().Profinet_Vendor_ID, 0);
  EXPECT_NE(Maker().Enterprise_Number, 0u);
  EXPECT_NE(Profibus_Ident_Number(3), 0);
  EXPECT_NE(Profibus_Ident_Number(23), 0);
  EXPECT_NE(Profibus_Ident_Number(3), Profibus_Ident_Number(23));
  // A PROFINET device ID is set exactly for the types that have a GSDML variant.
  for (int type : All_Product_Types())
    EXPECT_EQ(Profinet_Device_ID(type) != 0, Has_Gsdml_Variant(type)) << type;
}

class Description_Tasks : public Temp_Folder_Test {
protected:
  // Sets the type before activating the project, and creates the folder so that tasks reading it
  // find it.
  void Open(int type) {
    State.Product_Type = type;
    State.Activate_Project(Dir / "Project");
    std::filesystem::create_directories(State.Project_Folder);
  }
  App_State State;
  Scripted_Dialogs Dialogs;
};

// The dialog's returned file supplies only the folder, and the passed name is always used. The
// request's filter pairs the description with that name and starts in the project folder.
TEST_F(Description_Tasks, Gsdml_Takes_Only_The_Folder_From_The_Dialog) {
  Open(12);
  const std::string name = "GSDML-V2.31-Norvane-GZ012-20130109.xml";
  std::filesystem::path folder = Dir / "out";
  std::filesystem::create_directories(folder);
  Dialogs.Files.push_back(folder / "typed-by-the-user.xml");
  EXPECT_TRUE(Write_GSDML(State, Dialogs, name));
  ASSERT_EQ(Dialogs.File_Requests.size(), 1u);
  EXPECT_EQ(Dialogs.File_Requests[0].Filter, "PROFINET XML (*.xml)|" + name);
  EXPECT_EQ(Dialogs.File_Requests[0].File_Name, name);
  EXPECT_EQ(Dialogs.File_Requests[0].Start_Folder, State.Project_Folder);
  EXPECT_TRUE(std::filesystem::exists(folder / name));
  EXPECT_FALSE(std::filesystem::exists(folder / "typed-by-the-user.xml"));
  EXPECT_TRUE(Dialogs.Messages.empty());

  // An existing file: No keeps it, Yes replaces it.
  Write_File(folder / name, "old");
  Dialogs.Files.push_back(folder / name);
  Dialogs.Answers.push_back(Msg_Answer::No);
  EXPECT_FALSE(Write_GSDML(State, Dialogs, name));
  EXPECT_EQ(Dialogs.Messages.back().Text, State.Msg(196));
  EXPECT_EQ(Read_File(folder / name), "old");
  Dialogs.Files.push_back(folder / name);
  Dialogs.Answers.push_back(Msg_Answer::Yes);
  EXPECT_TRUE(Write_GSDML(State, Dialogs, name));
  EXPECT_THAT(Read_File(folder / name), HasSubstr("ISO15745Profile"));

  // Cancel writes nothing.
  EXPECT_FALSE(Write_GSDML(State, Dialogs, "other.xml"));
  EXPECT_FALSE(std::filesystem::exists(folder / "other.xml"));
}

// A type without a GSDML variant returns false without a message and writes no file.
TEST_F(Description_Tasks, Gsdml_Of_A_Type_Without_Variant_Writes_Nothing) {
  Open(36);
  Dialogs.Files.push_back(Dir / "x.xml");
  EXPECT_FALSE(Write_GSDML(State, Dialogs, "name.xml"));
  EXPECT_FALSE(std::filesystem::exists(Dir / "name.xml"));
  EXPECT_TRUE(Dialogs.Messages.empty());
}

TEST_F(Description_Tasks, Failures_Go_To_The_Error_Box) {
  Open(6);
  // A J1939 receive row with TP_NByte set to "all" makes generation fail, and the error box names
  // that field.
  Save_Frame_Rows(Frame_Table_Kind::J1939_Receive, 6, State.Project_Folder / "J1939_Rec_Frames.xml",
                  {{{"TP", "Y"}, {"TP_NByte", "all"}}});
  Dialogs.Files.push_back(Dir / "x.xml");
  EXPECT_FALSE(Write_GSDML(State, Dialogs, "g.xml"));
  ASSERT_EQ(Dialogs.Messages.size(), 1u);
  EXPECT_EQ(Dialogs.Messages[0].Icon, Msg_Icon::Error);
  EXPECT_THAT(Dialogs.Messages[0].Text, HasSubstr("TP_NByte"));
  EXPECT_FALSE(std::filesystem::exists(Dir / "g.xml"));

  // A folder that does not exist cannot take the file.
  Dialogs.Files.push_back(Dir / "gone" / "m.mib");
  // Writing into a folder that does not exist also ends in an error box.
  EXPECT_FALSE(Write_MIB(State, Dialogs));
  EXPECT_EQ(Dialogs.Messages.back().Icon, Msg_Icon::Error);
}

TEST_F(Description_Tasks, Lengths_The_Settings_Window_Refuses_Go_To_The_Error_Box) {
  Open(12);
  // An output length of 70000 gives Msg(167) for type 12, and the next case, an input length of
  // 245, gives Msg(173) for type 3.
  Write_ParGen(State.Project_Folder, "<MODBUS_TCP_Slave_NB_OUT>70000</MODBUS_TCP_Slave_NB_OUT>");
  Dialogs.Files.push_back(Dir / "x.xml");
  EXPECT_FALSE(Write_GSDML(State, Dialogs, "g.xml"));
  ASSERT_EQ(Dialogs.Messages.size(), 1u);
  EXPECT_EQ(Dialogs.Messages[0].Icon, Msg_Icon::Error);
  EXPECT_EQ(Dialogs.Messages[0].Text, State.Msg(167));
  EXPECT_FALSE(std::filesystem::exists(Dir / "g.xml"));

  Open(3);
  Write_ParGen(State.Project_Folder, "<PROFIBUS_SLAVE_NB_IN>245</PROFIBUS_SLAVE_NB_IN>");
  Dialogs.Files.push_back(Dir / "p.gsd");
  EXPECT_FALSE(Write_GSD(State, Dialogs));
  EXPECT_EQ(Dialogs.Messages.back().Text, State.Msg(173));
  EXPECT_FALSE(std::filesystem::exists(Dir / "p.gsd"));
}

TEST_F(Description_Tasks, Gsd_Needs_The_Communication_Parameters) {
  Open(3);
  // Without a ParGen file the task shows Msg(336) and never opens the file dialog.
  EXPECT_FALSE(Write_GSD(State, Dialogs));
  ASSERT_EQ(Dialogs.Messages.size(), 1u);
  EXPECT_EQ(Dialogs.Messages[0].Text, State.Msg(336));
  EXPECT_TRUE(Dialogs.File_Requests.empty());

  Write_ParGen(State.Project_Folder, "<PROFIBUS_SLAVE_NB_IN>100</PROFIBUS_SLAVE_NB_IN>");
  // .gsd is added unless the typed name already ends in .gsd in any case, so b.txt becomes
  // b.txt.gsd.
  const std::pair<const char*, const char*> names[] = {
      {"plc", "plc.gsd"}, {"PLC.GSD", "PLC.GSD"}, {"a.Gsd", "a.Gsd"}, {"b.txt", "b.txt.gsd"}};
  for (const auto& [typed, written] : names) {
    Dialogs.Files.push_back(Dir / typed);
    EXPECT_TRUE(Write_GSD(State, Dialogs)) << typed;
    EXPECT_TRUE(std::filesystem::exists(Dir / written)) << written;
  }
  EXPECT_EQ(Dialogs.File_Requests.back().Filter, "Generic Station Description (*.gsd)|*.gsd");
  // Max_Input_Len comes from PROFIBUS_SLAVE_NB_IN, and lines end with CRLF.
  EXPECT_THAT(Read_File(Dir / "plc.gsd"), HasSubstr("Max_Input_Len=100\r\n"));

  // Answering No about an existing plc.gsd gives Msg(335) and leaves the file as it was.
  Dialogs.Files.push_back(Dir / "plc");
  Dialogs.Answers.push_back(Msg_Answer::No);
  Write_File(Dir / "plc.gsd", "old");
  EXPECT_FALSE(Write_GSD(State, Dialogs));
  EXPECT_EQ(Dialogs.Messages.back().Text, State.Msg(335));
  EXPECT_EQ(Read_File(Dir / "plc.gsd"), "old");
}

TEST_F(Description_Tasks, Eds_Replaces_Without_Asking_And_Mib_Asks) {
  Open(33);
  // Virtual_Clock supplies the time Build_EDS_File writes.
  Virtual_Clock clock;
  Write_File(Dir / "a.eds", "old");
  Dialogs.Files.push_back(Dir / "a.eds");
  // The EDS replaces an existing file without asking, so no answer is queued and no message
  // appears.
  EXPECT_TRUE(Build_EDS_File(State, Dialogs, clock));
  EXPECT_THAT(Read_File(Dir / "a.eds"), HasSubstr("FileName=CANopen_SNMP_Agent.eds\r\n"));
  EXPECT_TRUE(Dialogs.Messages.empty());
  EXPECT_EQ(Dialogs.File_Requests.back().Default_Ext, "*.eds");

  Write_File(Dir / "a.mib", "old");
  Dialogs.Files.push_back(Dir / "a.mib");
  // The MIB asks first: No shows Msg(1103) and keeps the file, and Yes replaces it.
  Dialogs.Answers.push_back(Msg_Answer::No);
  EXPECT_FALSE(Write_MIB(State, Dialogs));
  EXPECT_EQ(Dialogs.Messages.back().Text, State.Msg(1103));
  EXPECT_EQ(Read_File(Dir / "a.mib"), "old");
  Dialogs.Files.push_back(Dir / "a.mib");
  Dialogs.Answers.push_back(Msg_Answer::Yes);
  EXPECT_TRUE(Write_MIB(State, Dialogs));
  EXPECT_THAT(Read_File(Dir / "a.mib"), HasSubstr("GATEWAY DEFINITIONS ::= BEGIN\r\n"));
  EXPECT_EQ(Dialogs.File_Requests.back().Filter, "Management Information Base (*.mib)|*.mib");
}

} // namespace
} // namespace weldar
