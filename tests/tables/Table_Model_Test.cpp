// Reading and writing the table files through their descriptions: defaults
// for a missing file and missing attributes, the window's form on writing,
// and hand-edited files refused with their line.
#include "Table_Test_Util.h"

#include "../compiler/Compiler_Test_Util.h"
#include "platform/Weldar_Error.h"
#include "tables/Modbus_Master_Table.h"
#include "tables/Modbus_TCP_Master_Table.h"
#include "tables/Project_Tables.h"
#include "tables/SNMP_Trap_Table.h"

#include <gtest/gtest.h>

namespace weldar {

using namespace test;

// A missing file gives the reset grids: 512 rows in each Modbus master grid. Even though each
// reset row has Enable "Y", no row counts as used.
TEST(Table_Model, A_Missing_File_Gives_The_Reset_Grids) {
  const Table_Def def = Modbus_Master_Table(Table_Context{4});
  const Table_Content data = Load_Table_File(def, "/nonexistent/ModbusM_SetAccess.xml");
  ASSERT_EQ(data.Grids.size(), 2u);
  ASSERT_EQ(data.Grids[0].Rows.size(), 512u);
  EXPECT_EQ(data.Grids[1].Rows[511][1], "Y"); // Enable ticked
  EXPECT_EQ(Used_Rows(def.Grids[0], data.Grids[0]), 0);
  // The reset sizes of the other tables are 480 rows in the TCP read grid and 256 rows in the SNMP
  // write grid.
  EXPECT_EQ(Reset_Table(Modbus_TCP_Master_Table(Table_Context{11})).Grids[0].Rows.size(), 480u);
  EXPECT_EQ(Reset_Table(SNMP_Trap_Table(Table_Context{15})).Grids[1].Rows.size(), 256u);
}

TEST(Table_Model, Files_Written_By_The_Windows_Read_Back_Byte_For_Byte) {
  struct Case {
    Table_Def Def;
    std::string Xml;
  };
  // Each text is in the single-line form of Table_Xml, including a disabled row and an empty
  // section.
  const std::vector<Case> cases = {
      {Modbus_Master_Table(Table_Context{4}),
       Table_Xml("EtherNetIP_to_Modbus", "1.817",
                 {{"Modbus_Read", {Master_Read, With(Master_Read, {{"Enable", "N"}})}},
                  {"Modbus_Write", {Master_Write}}})},
      {Modbus_TCP_Master_Table(Table_Context{11}),
       Table_Xml("PROFINET_Master_to_Modbus_TCP_Master", "1.205",
                 {{"Modbus_Read", {TCP_Read}}, {"Modbus_Write", {TCP_Write, TCP_Write}}})},
      {SNMP_Trap_Table(Table_Context{15}),
       Table_Xml("SNMP_Trap", "1.202", {{"SNMP_Trap_Read", {SNMP_Read}}, {"SNMP_Trap_Write", {SNMP_Write}}})},
  };
  for (const Case& c : cases) {
    // The path is used only to name the file in errors.
    const Table_Content data = Read_Table(c.Def, c.Xml, "t.xml");
    // Exact text equality means that the order of attributes, the form of empty sections and the
    // version comment all survive a read followed by a write.
    EXPECT_EQ(Table_To_Xml(c.Def, data), c.Xml) << c.Def.Name;
  }
}

TEST(Table_Model, Missing_Attributes_Take_The_Windows_Defaults) {
  // Type 18 stores the SNMP format; a row without Enable, Swap or format.
  const Table_Def def = Modbus_Master_Table(Table_Context{18});
  // Removes Enable and Swap from the row so that their defaults must be filled in.
  Attrs row = Master_Read;
  std::erase_if(row, [](const auto& a) { return a.first == "Enable" || a.first == "Swap"; });
  const Table_Content data =
      Read_Table(def, Table_Xml("EtherNetIP_to_Modbus", "1.700", {{"Modbus_Read", {row}}}), "t.xml");
  const Grid_Def& g = def.Grids[0];
  // The defaults are "Y" for Enable, "N" for Swap and "Byte" for the absent Format_SNMP.
  EXPECT_EQ(data.Grids[0].Rows[0][g.Column_Of("Enable")], "Y");
  EXPECT_EQ(data.Grids[0].Rows[0][g.Column_Of("Swap")], "N");
  EXPECT_EQ(data.Grids[0].Rows[0][g.Column_Of("Format_SNMP")], "Byte");
  // Table_Xml writes everything on one line, so the row's source line is 1.
  EXPECT_EQ(data.Grids[0].Source_Lines[0], 1);
  // A type without the format neither reads nor writes it.
  EXPECT_EQ(Table_To_Xml(
                Modbus_Master_Table(Table_Context{4}),
                Read_Table(Modbus_Master_Table(Table_Context{4}),
                           Table_Xml("r", "1",
                                     {{"Modbus_Read", {With(Master_Read, {{"Format_SNMP", "Int 1 byte"}})}}}),
                           "t.xml"))
                .find("Format_SNMP"),
            std::string::npos);
}

TEST(Table_Model, The_Agent_Of_Type_21_Has_No_Written_Objects) {
  const Table_Def def = SNMP_Trap_Table(Table_Context{21});
  const Table_Content data = Read_Table(
      def,
      Table_Xml("SNMP_Trap", "1.202", {{"SNMP_Trap_Read", {SNMP_Read}}, {"SNMP_Trap_Write", {SNMP_Write}}}),
      "t");
  // Type 21 reads the write grid without error, but none of its rows count as used, and it writes
  // that grid back as an empty element.
  EXPECT_EQ(Used_Rows(def.Grids[1], data.Grids[1]), 0);
  EXPECT_NE(Table_To_Xml(def, data).find("<SNMP_Trap_Write/>"), std::string::npos) << Table_To_Xml(def, data);
}

TEST(Table_Model, Hand_Edited_Files_Are_Refused_With_File_And_Line) {
  const Table_Def def = Modbus_Master_Table(Table_Context{4});
  std::string too_many = "<EtherNetIP_to_Modbus>\n<Modbus_Read>\n";
  for (int r = 0; r < 513; ++r)
    too_many += Row_Xml(Master_Read) + "\n";
  too_many += "</Modbus_Read></EtherNetIP_to_Modbus>";
  Attrs no_address = Master_Read;
  // Removes only Address; the second row then lacks a required attribute.
  std::erase_if(no_address, [](const auto& a) { return a.first == "Address"; });
  struct Case {
    std::string Name, Xml, Expected;
  };
  // A Slave_ID of a single space counts as empty. The expected texts are substrings of what(), so
  // they only need to name the line.
  const std::vector<Case> cases = {
      {"not well-formed", "<EtherNetIP_to_Modbus>\n<Modbus_Read>\n<row Enable=\"Y\"\n</Modbus_Read>",
       "line 4"},
      {"required attribute missing",
       "<EtherNetIP_to_Modbus>\n<Modbus_Read>\n" + Row_Xml(Master_Read) + "\n" + Row_Xml(no_address) +
           "\n</Modbus_Read></EtherNetIP_to_Modbus>",
       "line 4: row 2 of Modbus_Read lacks the attribute Address"},
      {"empty slave before more rows",
       "<a><Modbus_Write>\n" + Row_Xml(With(Master_Write, {{"Slave_ID", " "}})) + "</Modbus_Write></a>",
       "line 2: row 1 of Modbus_Write has an empty Slave_ID"},
      {"more rows than the grid", too_many, "line 515: row 513 of Modbus_Read is beyond the 512 rows"},
      {"empty file", "", "line 1"},
  };
  for (const Case& c : cases) {
    try {
      Read_Table(def, c.Xml, "/p/ModbusM_SetAccess.xml");
      ADD_FAILURE() << c.Name << ": accepted";
    } catch (const Weldar_Error& e) {
      EXPECT_EQ(e.Path, "/p/ModbusM_SetAccess.xml") << c.Name;
      // Besides the message, the error must keep the path given to Read_Table.
      EXPECT_NE(std::string(e.what()).find(c.Expected), std::string::npos) << c.Name << ": " << e.what();
    }
  }
}

TEST(Table_Model, Saving_Replaces_The_File_And_Loading_Reads_It_Back) {
  Temp_Project project;
  const Project_Files files = project.Files(4);
  // The lookup may find nothing, so the result is checked before Def and Path are used.
  auto table = Find_Project_Table(4, files, "modbus-master");
  ASSERT_TRUE(table);
  Table_Content data = Load_Table_File(table->Def, table->Path);
  // Puts one valid row into the first grid and leaves the rest of the grid at reset.
  data.Grids[0].Rows[0] = Grid_Row(table->Def.Grids[0], Master_Read);
  Save_Table_File(table->Def, data, table->Path);
  const Table_Content back = Load_Table_File(table->Def, table->Path);
  EXPECT_EQ(back.Grids[0].Rows[0][table->Def.Grids[0].Column_Of("PollTime")], "100");
  EXPECT_EQ(back.Grids[0].Source_Lines[0], 1);
  // The write grid has no used rows and is saved as an empty element.
  EXPECT_EQ(Read_File(table->Path), Table_Xml("EtherNetIP_to_Modbus", "1.817",
                                              {{"Modbus_Read", {Master_Read}}, {"Modbus_Write", {}}}));
}

TEST(Table_Model, The_Limits_Come_From_The_Parameter_File) {
  Temp_Project project;
  // Without a parameter file, type 4 gets 512 and type 2004 gets 1024.
  EXPECT_EQ(Modbus_Master_Context(4, project.Files(4)).NByte_IN, 512); // no file
  EXPECT_EQ(Modbus_Master_Context(2004, project.Files(2004)).NByte_IN, 1024);
  project.Par_Gen({{"MODBUS_MASTER_NB_OUT", "100"},
                   {"MODBUS_MASTER_NB_IN", "x"},
                   {"SNMP_MapType", "0"},
                   {"MODBUS_TCP_MASTER_NB_OUT", "64"}});
  const Table_Context c = Modbus_Master_Context(4, project.Files(4));
  // MODBUS_MASTER_NB_OUT sets NByte_IN to 100. The unreadable "x" in MODBUS_MASTER_NB_IN leaves
  // NByte_OUT at its default of 512.
  EXPECT_EQ(c.NByte_IN, 100);
  EXPECT_EQ(c.NByte_OUT, 512);
  // The Position choices run from 0 to NByte_IN - 1, so the last one is "99".
  EXPECT_EQ(List_Items(*Modbus_Master_Table(c).Grids[0].Field("Position")).back(), "99");
  EXPECT_EQ(Modbus_Master_Context(18, project.Files(18)).Select_Type_Map, 0);
  // Type 1018 ignores the map type of 0 and gets 1.
  EXPECT_EQ(Modbus_Master_Context(1018, project.Files(1018)).Select_Type_Map, 1);
  // For the TCP master, MODBUS_TCP_MASTER_NB_OUT sets NByte_IN.
  EXPECT_EQ(Modbus_TCP_Master_Context(11, project.Files(11)).NByte_IN, 64);
  EXPECT_EQ(SNMP_Trap_Context(19, project.Files(19)).Select_Type_Map, 0);
  EXPECT_TRUE(Modbus_TCP_Master_Table(Modbus_TCP_Master_Context(19, project.Files(19)))
                  .Grids[0]
                  .Field("Format_SNMP")
                  ->Hidden == false);
  // An unclosed parameter file: the SNMP context treats it as missing, while the Modbus master
  // context throws.
  project.Write("ParGen.xml", "<Par_Gen>");
  EXPECT_EQ(SNMP_Trap_Context(17, project.Files(17)).Select_Type_Map, 1); // unreadable: as missing
  EXPECT_THROW(Modbus_Master_Context(4, project.Files(4)), Weldar_Error);
}

TEST(Table_Model, Each_Type_Lists_Its_Tables) {
  EXPECT_EQ(Project_Table_Names(4), (std::vector<std::string>{"modbus-master"}));
  EXPECT_EQ(Project_Table_Names(18), (std::vector<std::string>{"modbus-master", "snmp-trap"}));
  EXPECT_EQ(Project_Table_Names(19), (std::vector<std::string>{"modbus-tcp-master", "snmp-trap"}));
  // Type 12 has no table files.
  EXPECT_EQ(Project_Table_Names(12), std::vector<std::string>{});
}

// The cursor of grouped rows gives what a search of the groups gives,
// whether the rows come in order (stepping over empty groups), go back, or
// lie past every group.
TEST(Group_Cursor, Finds_The_Group_A_Search_Finds) {
  Grid_Def grid;
  // The group sizes add up to the eight rows, and three groups are empty.
  grid.Group_Rows = {2, 0, 0, 3, 1, 0, 2};
  const int rows = 8;
  // The orders cover rows in sequence running past the end, skipped rows, going back, a negative
  // row and repeated rows.
  const std::vector<std::vector<int>> orders = {
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 5, 6, 7}, {4, 1, 6, 0, 9, 2}, {7, 8, -1, 3}, {2, 2, 5, 5, 4}};
  for (const std::vector<int>& order : orders) {
    Group_Cursor cursor(grid);
    for (int row : order) {
      // Group_Place_Of, a search of the groups, is the reference for the cursor.
      const Group_Place want = Group_Place_Of(grid, row);
      const Group_Place got = cursor(row);
      EXPECT_EQ(got.Group, want.Group) << "row " << row;
      // The index is compared only when the row lies inside a group.
      if (want.Group >= 0)
        EXPECT_EQ(got.Index, want.Index) << "row " << row;
    }
  }
  // Row 8 is past all 2 + 0 + 0 + 3 + 1 + 0 + 2 rows, so it has no group.
  EXPECT_EQ(Group_Place_Of(grid, rows).Group, -1);
}

} // namespace weldar
