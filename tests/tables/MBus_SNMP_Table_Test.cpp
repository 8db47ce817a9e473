// The SNMP access table of the M-Bus agent: rows made from the network,
// copied back into it, the window's checks, and the table through the
// project's table list and "M_Bus.xml".
#include "../compiler/Compiler_Test_Util.h"

#include "platform/Weldar_Error.h"
#include "tables/MBus_SNMP_Table.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace weldar {

using namespace test;

namespace {

// Sets only the enable flag and the description, so every other field of each variable in these
// tests keeps its default.
TVariabile Var(const std::string& description, bool enable = true) {
  TVariabile v;
  v.Enable = enable;
  v.Description = description;
  return v;
}

// Node 0: state, identification, variables "flow" (enabled), "spare"
// (disabled), "temp" (enabled); node 1 disabled; node 2 one variable.
std::vector<TNodo> Network() {
  // Node 0 has both the state and the identification objects, so it gives four rows: state,
  // identification, "flow" and "temp"; the disabled "spare" gives none.
  TNodo a;
  a.Description = "Meter";
  a.Node_ID_Type = 1;
  a.Node_ID_Secondary = 54000834;
  a.Node_State = a.Ident_Num = 1;
  a.NS_Desc = "state";
  a.NS_OnChange = true;
  a.IN_CommName = "private";
  a.Var_List = {Var("flow"), Var("spare", false), Var("temp")};
  a.Var_List[0].Var_IP_Add = "127.0.0.9";
  a.Var_List[0].Var_OnTimer = true;
  a.Var_List[0].Var_Timer = 5000;
  // The disabled node holds an enabled variable, so its missing rows show that the node's own flag
  // is enough to leave it out.
  TNodo off;
  off.Enable = false;
  off.Var_List = {Var("x")};
  // With only a primary ID set, node 2's label reads "ID Pri : 12" instead of the "ID Sec" form
  // used for node 0.
  TNodo c;
  c.Description = "Other";
  c.Node_ID_Primary = 12;
  c.Var_List = {Var("e")};
  return {a, off, c};
}

// Collects one column's text from every row, keeping the row order.
std::vector<std::string> Column(const Grid_Content& g, int column) {
  std::vector<std::string> out;
  for (const Table_Row& r : g.Rows)
    out.push_back(r[column]);
  return out;
}

// Product type 21 is the one whose project lists this table, as a later test shows.
Table_Def Def() { return MBus_SNMP_Table({21, 1024, 1024, 1}); }

} // namespace

TEST(MBus_SNMP_Table, Populate_Lists_Each_Object_Of_The_Enabled_Nodes_In_Order) {
  const Grid_Content g = Populate_SNMP_Table(Network());
  using V = std::vector<std::string>;
  // The node index is the node's position in the whole network, so node 2 keeps index 2 although
  // the disabled node 1 gives no rows.
  EXPECT_EQ(Column(g, MBus_SNMP_Col_Node_Index), (V{"0", "0", "0", "0", "2"}));
  // Codes -1 and -2 stand for the node state and the identification number. A variable's code is
  // its position in Var_List, so "temp" gets 2 because the disabled "spare" still holds position
  // 1.
  EXPECT_EQ(Column(g, MBus_SNMP_Col_Variable_Index), (V{"-1", "-2", "0", "2", "0"}));
  EXPECT_EQ(Column(g, MBus_SNMP_Col_Variable),
            (V{"Node State", "Identification Number", "flow", "temp", "e"}));
  EXPECT_EQ(Column(g, MBus_SNMP_Col_Size), (V{"3", "8", "20", "20", "20"}));
  EXPECT_EQ(Column(g, MBus_SNMP_Col_Node),
            (V{"ID Sec : 54000834 - Meter", "ID Sec : 54000834 - Meter", "ID Sec : 54000834 - Meter",
               "ID Sec : 54000834 - Meter", "ID Pri : 12 - Other"}));
  // An empty description shows the node's and the object's.
  EXPECT_EQ(Column(g, MBus_SNMP_Col_Description),
            (V{"state", "MeterIdentNum", "Meterflow", "Metertemp", "Othere"}));
  // Only the node state row shows "Y", taken from NS_OnChange; the test network sets no other
  // on-change flag.
  EXPECT_EQ(Column(g, MBus_SNMP_Col_On_Change), (V{"Y", "N", "N", "N", "N"}));
  // Row 2 is "flow", the one variable given a timer, a time and an IP address.
  EXPECT_EQ(g.Rows[2][MBus_SNMP_Col_On_Timer], "Y");
  EXPECT_EQ(g.Rows[2][MBus_SNMP_Col_Time], "5000");
  EXPECT_EQ(g.Rows[2][MBus_SNMP_Col_IP_Address], "127.0.0.9");
  // Row 1, the identification row, takes IN_CommName.
  EXPECT_EQ(g.Rows[1][MBus_SNMP_Col_Community], "private");
  EXPECT_EQ(g.Rows[0][MBus_SNMP_Col_Type], "String");
}

TEST(MBus_SNMP_Table, Copy_Back_Binds_Rows_By_Their_Indices_And_Skips_Stale_Ones) {
  std::vector<TNodo> nodes = Network();
  Grid_Content g = Populate_SNMP_Table(nodes);
  for (Table_Row& r : g.Rows) {
    // Tagging each community with the row's own variable index shows where each row landed: "c-1"
    // must reach NS_CommName and "c-2" IN_CommName.
    r[MBus_SNMP_Col_Community] = "c" + r[MBus_SNMP_Col_Variable_Index];
    r[MBus_SNMP_Col_On_Timer] = "Y";
    r[MBus_SNMP_Col_Time] = "x"; // not a number: 0
  }
  // Rows that name no object of the network.
  for (auto [node, code] : std::vector<std::pair<std::string, std::string>>{
           {"-1", "0"}, {"3", "0"}, {"0", "-3"}, {"0", "3"}, {"zz", "0"}, {"0", ""}}) {
    // Each stale row copies row 0 but points nowhere: node -1, node 3 past the three nodes, code
    // -3 below the two special codes, code 3 past node 0's three variables, and the non-numbers
    // "zz" and "". Their "stale" description must reach no node.
    Table_Row r = g.Rows[0];
    r[MBus_SNMP_Col_Node_Index] = node;
    r[MBus_SNMP_Col_Variable_Index] = code;
    r[MBus_SNMP_Col_Description] = "stale";
    g.Rows.push_back(r);
  }
  Copy_SNMP_Values(g, nodes);
  // Network() builds the same nodes on each call, so a fresh copy gives the values from before the
  // copy back.
  const std::vector<TNodo> before = Network();
  EXPECT_EQ(nodes[0].NS_CommName, "c-1");
  EXPECT_EQ(nodes[0].IN_CommName, "c-2");
  EXPECT_EQ(nodes[0].Var_List[0].Var_CommName, "c0");
  EXPECT_EQ(nodes[0].Var_List[2].Var_CommName, "c2");
  EXPECT_EQ(nodes[0].Var_List[1], before[0].Var_List[1]) << "no row, untouched";
  // Node 1 gave no rows, so it stays exactly as built.
  EXPECT_EQ(nodes[1], before[1]);
  // IN_Desc was empty. The row showed the derived "MeterIdentNum", and copying back stores that
  // text.
  EXPECT_EQ(nodes[0].IN_Desc, "MeterIdentNum") << "the text shown is the text kept";
  EXPECT_EQ(nodes[0].NS_Desc, "state");
  EXPECT_TRUE(nodes[0].NS_OnChange) << "the hidden on-change flag goes back as it was";
  // Node 2's only variable got "Y" in the On Timer column, like every other row.
  EXPECT_TRUE(nodes[2].Var_List[0].Var_OnTimer);
  EXPECT_EQ(nodes[0].Var_List[0].Var_Timer, 0);
}

TEST(MBus_SNMP_Table, Checks_Stop_At_The_First_Failing_Row_With_Its_Message) {
  const Table_Def def = Def();
  struct Case {
    int Column;
    std::string Text;
    int Message; // -1: passes
  } cases[] = {
      {MBus_SNMP_Col_Community, "", -1},
      {MBus_SNMP_Col_Community, "Public2", -1},
      {MBus_SNMP_Col_Community, "pub lic", 1934},
      {MBus_SNMP_Col_Community, "pub_lic", 1934},
      {MBus_SNMP_Col_Description, "flow2Rate", -1},
      {MBus_SNMP_Col_Description, "", -1},
      {MBus_SNMP_Col_Description, "2flow", 1936},
      {MBus_SNMP_Col_Description, "Flow", 1936},
      {MBus_SNMP_Col_Description, "flow-rate", 1936},
      {MBus_SNMP_Col_IP_Address, "192.168.1.256", 1937},
      {MBus_SNMP_Col_IP_Address, "1.2.3", 1937},
      {MBus_SNMP_Col_IP_Address, "", 1937},
      {MBus_SNMP_Col_Time, "0", -1}, // "On Timer" is "N" in the base row
  };
  // The base grid is made to pass: every row gets a trap address, a distinct valid description and
  // no timer.
  Table_Content base;
  base.Grids.push_back(Populate_SNMP_Table(Network()));
  for (Table_Row& r : base.Grids[0].Rows) {
    r[MBus_SNMP_Col_IP_Address] = "127.0.0.2";
    // Descriptions are "d", the node index, "x", then 5 minus the variable code. Node 0 gives
    // "d0x6", "d0x7", "d0x5" and "d0x3", and node 2 gives "d2x5": all lowercase, letter first and
    // distinct.
    r[MBus_SNMP_Col_Description] = "d" + r[MBus_SNMP_Col_Node_Index] + "x" +
                                   std::to_string(-std::stoi(r[MBus_SNMP_Col_Variable_Index]) + 5);
    r[MBus_SNMP_Col_On_Timer] = "N";
  }
  // A passing base means any later failure comes from the one changed cell.
  ASSERT_TRUE(Check_Table(def, base).Ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Column) + " \"" + c.Text + "\"");
    Table_Content t = base;
    // Row 3 is "temp"; the check counts rows from 1, hence row 4 below.
    t.Grids[0].Rows[3][c.Column] = c.Text;
    const Table_Check r = Check_Table(def, t);
    if (c.Message < 0) {
      EXPECT_TRUE(r.Ok());
      continue;
    }
    EXPECT_EQ(r.Result.Message, c.Message);
    EXPECT_EQ(r.Row, 4);
    EXPECT_EQ(r.Column, c.Column);
  }
  // A timer needs a time of 1 .. 1,000,000,000 ms; the flag in any case.
  for (auto [flag, time, message] :
       std::vector<std::tuple<std::string, std::string, int>>{{"y", "0", 1935},
                                                              {"Y", "1000000001", 1935},
                                                              {"Y", "", 1935},
                                                              {"Y", "1000000000", -1},
                                                              {"N", "x", -1}}) {
    Table_Content t = base;
    // Row 1 is the identification row. Lowercase "y" with time 0 fails, so the flag counts in
    // either case; with "N" the time is not checked, even when it is "x".
    t.Grids[0].Rows[1][MBus_SNMP_Col_On_Timer] = flag;
    t.Grids[0].Rows[1][MBus_SNMP_Col_Time] = time;
    const Table_Check r = Check_Table(def, t);
    // Mapping a pass to -1 lets one comparison cover both passing and failing pairs.
    EXPECT_EQ(r.Ok() ? -1 : r.Result.Message, message) << flag << " " << time;
  }
  // Equal descriptions fail after every row passed, with no row named.
  Table_Content t = base;
  // Copying row 0's description into row 4 makes the only duplicate. Each row alone still passes,
  // so the failure comes after all rows, with row 0.
  t.Grids[0].Rows[4][MBus_SNMP_Col_Description] = t.Grids[0].Rows[0][MBus_SNMP_Col_Description];
  const Table_Check r = Check_Table(def, t);
  EXPECT_EQ(r.Result.Message, 1938);
  EXPECT_EQ(r.Row, 0);
  const Message_Catalog catalog;
  EXPECT_EQ(Table_Check_Text(catalog, Check_Table(def,
                                                  [&] {
                                                    // The expected text is message 1933, then the
                                                    // one-based row number "2" for row 1, then message
                                                    // 1935.
                                                    Table_Content u = base;
                                                    u.Grids[0].Rows[1][MBus_SNMP_Col_On_Timer] = "y";
                                                    u.Grids[0].Rows[1][MBus_SNMP_Col_Time] = "0";
                                                    return u;
                                                  }())),
            catalog[1933] + "2" + catalog[1935]);
}

TEST(MBus_SNMP_Table, Is_A_Table_Of_The_Agent_Kept_In_The_Network_File) {
  // Tells whether the product's project table list names "mbus-snmp".
  auto has = [](int type) {
    const std::vector<std::string> names = Project_Table_Names(type);
    return std::find(names.begin(), names.end(), "mbus-snmp") != names.end();
  };
  EXPECT_TRUE(has(21));
  EXPECT_FALSE(has(10)) << "type 10 does not keep the settings in its file";
  EXPECT_FALSE(has(12));

  Temp_Project project;
  const auto table = Find_Project_Table(21, project.Files(21), "mbus-snmp");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->Path, project.Folder / "M_Bus.xml");
  // No network has been saved yet, so loading gives no used rows.
  EXPECT_EQ(Used_Rows(table->Def.Grids[0], Load_Table_File(table->Def, table->Path).Grids[0]), 0);
  // Saving an empty table where no network exists creates no file.
  Save_Table_File(table->Def, Reset_Table(table->Def), table->Path);
  EXPECT_FALSE(std::filesystem::exists(table->Path)) << "no network, nothing to write into";

  // Edited rows reach the file; everything else of the network stays.
  Save_MBus_Network(table->Path, Network(), 21);
  // The five rows match the five objects that Populate_SNMP_Table gave for the same network.
  Table_Content data = Load_Table_File(table->Def, table->Path);
  EXPECT_EQ(Used_Rows(table->Def.Grids[0], data.Grids[0]), 5);
  // Row 2 is "flow", the first variable, so its mnemonic must show up in Var_List[0].
  data.Grids[0].Rows[2][MBus_SNMP_Col_Mnemonic] = "fl";
  Save_Table_File(table->Def, data, table->Path);
  // Applying the same rows to a fresh network gives the expected file content, so equality shows
  // the save changed nothing else.
  std::vector<TNodo> expected = Network();
  Copy_SNMP_Values(data.Grids[0], expected);
  EXPECT_EQ(Load_MBus_Network(table->Path, 21), expected);
  EXPECT_EQ(Load_MBus_Network(table->Path, 21)[0].Var_List[0].Var_Mnemonic, "fl");

  // The first row fails the checks (no trap address): with the variable map
  // the window cannot be opened, so nothing is checked.
  EXPECT_EQ(Check_Project_Tables(21, project.Files(21))->Check.Result.Message, 1937);
  project.Par_Gen({{"SNMP_MAP", " variable "}});
  // With SNMP_MAP set to the variable map, the project check returns nothing.
  EXPECT_FALSE(Check_Project_Tables(21, project.Files(21)));
}

TEST(MBus_SNMP_Table, Rows_Without_Indices_Bind_Only_When_They_Name_The_Same_Objects) {
  Temp_Project project;
  const auto table = Find_Project_Table(21, project.Files(21), "mbus-snmp");
  Save_MBus_Network(table->Path, Network(), 21);
  const std::string before = Read_File(table->Path);
  Table_Content data = Load_Table_File(table->Def, table->Path);
  for (Table_Row& r : data.Grids[0].Rows)
    r[MBus_SNMP_Col_Node_Index] = r[MBus_SNMP_Col_Variable_Index] = r[MBus_SNMP_Col_On_Change] = "";
  // Keeps exactly one row for each object.
  data.Grids[0].Rows.resize(5);

  Table_Content wrong = data;
  // Swapping "flow" and "temp" leaves those positions with rows that name other objects, so the
  // save must refuse.
  std::swap(wrong.Grids[0].Rows[2], wrong.Grids[0].Rows[3]);
  EXPECT_THROW(Save_Table_File(table->Def, wrong, table->Path), Weldar_Error);
  Table_Content short_one = data;
  // One row fewer than the objects is refused too.
  short_one.Grids[0].Rows.pop_back();
  EXPECT_THROW(Save_Table_File(table->Def, short_one, table->Path), Weldar_Error);
  // Neither refused save touched the file.
  EXPECT_EQ(Read_File(table->Path), before);

  // Row 3 is "temp", the third entry of node 0's Var_List.
  data.Grids[0].Rows[3][MBus_SNMP_Col_Community] = "new";
  Save_Table_File(table->Def, data, table->Path);
  const std::vector<TNodo> after = Load_MBus_Network(table->Path, 21);
  EXPECT_EQ(after[0].Var_List[2].Var_CommName, "new");
  EXPECT_TRUE(after[0].NS_OnChange) << "kept from the network";
}

TEST(MBus_SNMP_Table, Window_Columns) {
  const Grid_Def grid = Def().Grids[0];
  ASSERT_EQ(grid.Column_Count(), MBus_SNMP_Columns);
  std::vector<int> hidden, editable;
  for (int c = 0; c < MBus_SNMP_Columns; ++c) {
    if (grid.Fields[c].Hidden)
      hidden.push_back(c);
    if (MBus_SNMP_Column_Editable(c))
      editable.push_back(c);
  }
  EXPECT_EQ(hidden, (std::vector<int>{1, 2, 7}));
  EXPECT_EQ(editable, (std::vector<int>{0, 5, 8, 9, 11, 12, 13}));
  EXPECT_EQ(MBus_SNMP_Column_Hint(1), 1920);
  EXPECT_EQ(MBus_SNMP_Column_Hint(13), 1932);
  // Column 0 has no hint, which is shown by -1.
  EXPECT_EQ(MBus_SNMP_Column_Hint(0), -1);
  EXPECT_EQ(grid.Fields[MBus_SNMP_Col_Community].Max_Length, 15);
  EXPECT_EQ(grid.Fields[MBus_SNMP_Col_Description].Max_Length, 15);
}

} // namespace weldar
