// The row commands, the Enter jump and the CSV export and import on a small
// grid and on the real tables.
#include "Table_Test_Util.h"

#include "../compiler/Compiler_Test_Util.h"
#include "platform/Ansi_Text.h"
#include "tables/Field_Builders.h"
#include "tables/Grid_Routines.h"
#include "tables/Modbus_Master_Table.h"
#include "tables/SNMP_Trap_Table.h"

#include <gtest/gtest.h>

namespace weldar {

using namespace test;

namespace {

// Four rows: a key, a check box, and a hidden note.
Grid_Def Small_Grid() {
  using namespace fields;
  Grid_Def g;
  g.Name = "small";
  g.Rows = 4;
  g.Key_Column = 1;
  Field_Def note = Optional(Text("Note", 3, 264));
  note.Hidden = true;
  Field_Def on = Check_Box("On", 2, 1849);
  on.Inserted = "Y";
  g.Fields = {Row_Number(255), Text("Key", 1, 256), on, note};
  return g;
}

Grid_Content Rows(std::vector<Table_Row> rows) {
  Grid_Content d;
  d.Rows = std::move(rows);
  d.Source_Lines.assign(d.Rows.size(), 0);
  return d;
}

} // namespace

TEST(Grid_Routines, Delete_And_Insert_Move_Whole_Rows_Hidden_Cells_Included) {
  const Grid_Def g = Small_Grid();
  Grid_Content d =
      Rows({{"", "a", "Y", "na"}, {"", "b", "N", "nb"}, {"", "c", "Y", "nc"}, {"", "d", "N", "nd"}});
  Delete_Grid_Row(g, d, 2);
  EXPECT_EQ(d.Rows, (std::vector<Table_Row>{
                        {"", "a", "Y", "na"}, {"", "c", "Y", "nc"}, {"", "d", "N", "nd"}, {"", "", "", ""}}));
  Insert_Grid_Row(g, d, 1);
  EXPECT_EQ(d.Rows,
            (std::vector<Table_Row>{
                {"", "", "Y", ""}, {"", "a", "Y", "na"}, {"", "c", "Y", "nc"}, {"", "d", "N", "nd"}}));
  Insert_Grid_Row(g, d, 4); // the last row's content is lost
  EXPECT_EQ(d.Rows[3], (Table_Row{"", "", "Y", ""}));
  Delete_Grid_Row(g, d, 0);
  Insert_Grid_Row(g, d, 5);
  EXPECT_EQ(d.Rows.size(), 4u);
}

TEST(Grid_Routines, Paste_Asks_Before_Overwriting_And_Refuses_Other_Shapes) {
  const Grid_Def g = Small_Grid();
  Grid_Content d = Rows({{"", "a", "Y", "na"}, {"", "", "N", ""}, {"", "c", "N", ""}, {"", "", "", ""}});
  std::vector<std::string> clipboard;
  Copy_Grid_Row(g, d, 1, clipboard);
  EXPECT_EQ(clipboard, (std::vector<std::string>{"a", "Y", "na"}));

  Scripted_Dialogs dialogs;
  const Message_Catalog catalog;
  // Row 2 holds only a check box: pasted without a question.
  EXPECT_EQ(Paste_Grid_Row(g, d, 2, clipboard, true, dialogs, catalog), Paste_Outcome::Pasted);
  EXPECT_TRUE(dialogs.Messages.empty());
  EXPECT_EQ(d.Rows[1], d.Rows[0]);
  // Row 3 is used: No keeps it, Yes overwrites it.
  dialogs.Answers = {Msg_Answer::No, Msg_Answer::Yes};
  EXPECT_EQ(Paste_Grid_Row(g, d, 3, clipboard, true, dialogs, catalog), Paste_Outcome::Declined);
  EXPECT_EQ(d.Rows[2][1], "c");
  EXPECT_EQ(Paste_Grid_Row(g, d, 3, clipboard, true, dialogs, catalog), Paste_Outcome::Pasted);
  EXPECT_EQ(d.Rows[2][1], "a");
  ASSERT_EQ(dialogs.Messages.size(), 2u);
  EXPECT_EQ(dialogs.Messages[0].Text, catalog[1100]);

  const Grid_Content before = d;
  dialogs.Messages.clear();
  EXPECT_EQ(Paste_Grid_Row(g, d, 4, clipboard, false, dialogs, catalog), Paste_Outcome::Not_Copied);
  const std::vector<std::string> other_shape = {"a", "Y"};
  EXPECT_EQ(Paste_Grid_Row(g, d, 4, other_shape, true, dialogs, catalog), Paste_Outcome::Wrong_Shape);
  EXPECT_EQ(d.Rows, before.Rows);
  ASSERT_EQ(dialogs.Messages.size(), 2u);
  EXPECT_EQ(dialogs.Messages[0].Text, catalog[1102]);
  EXPECT_EQ(dialogs.Messages[1].Text, catalog[1101]);
  EXPECT_EQ(dialogs.Messages[1].Icon, Msg_Icon::Error);
}

TEST(Grid_Routines, A_Row_Of_The_Read_Grid_Does_Not_Fit_The_Write_Grid) {
  const Table_Def def = Modbus_Master_Table(Table_Context{4});
  Table_Content t = Reset_Table(def);
  t.Grids[0].Rows[0] = Grid_Row(def.Grids[0], Master_Read);
  std::vector<std::string> clipboard;
  Copy_Grid_Row(def.Grids[0], t.Grids[0], 1, clipboard);
  EXPECT_EQ(Paste_Grid_Row(def.Grids[1], t.Grids[1], 1, clipboard, true, [] { return true; }),
            Paste_Outcome::Wrong_Shape);
}

TEST(Grid_Routines, Enter_Moves_Along_The_Visible_Columns_And_Wraps) {
  const Grid_Def g = Small_Grid(); // columns 1 and 2 visible, 3 hidden
  struct Case {
    Grid_Cell From, To;
  };
  const std::vector<Case> cases = {
      {{1, 1}, {1, 2}}, {{1, 2}, {2, 1}}, {{4, 2}, {1, 1}}, {{0, 1}, {0, 1}}, {{2, 0}, {2, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Next_Cell_On_Enter(g, c.From), c.To) << c.From.Row << "," << c.From.Column;
  EXPECT_TRUE(Auto_Size_On_Double_Click(true, 0));
  EXPECT_FALSE(Auto_Size_On_Double_Click(true, 1));
  EXPECT_FALSE(Auto_Size_On_Double_Click(false, 0));
}

TEST(Grid_Routines, Csv_Export_Writes_The_Titles_And_The_Used_Rows) {
  const Table_Def def = Modbus_Master_Table(Table_Context{4});
  Table_Content t = Reset_Table(def);
  const Message_Catalog catalog;
  // Row 1 with an empty slave: only the title row.
  EXPECT_EQ(
      Export_Grid_Csv_Lines(def.Grids[0], t.Grids[0], catalog),
      std::vector<std::string>{"Enable;Slave ID;Type;Address;NPoint;Poll Time;Max Error;Position;Start Bit;"
                               "Swap;Swap Word;Mnemonic;"});
  t.Grids[0].Rows[0] = Grid_Row(def.Grids[0], With(Master_Read, {{"Mnemonic", "Küche"}}));
  Temp_Project folder;
  const auto path = folder.Folder / "read.csv";
  Export_Grid_Csv(def.Grids[0], t.Grids[0], catalog, path);
  const std::string bytes = Read_File(path);
  EXPECT_NE(bytes.find("Y;1;Holding Register;0;10;100;3;0;0;N;N;K\xFC"
                       "che;\r\n"),
            std::string::npos);
  EXPECT_EQ(Csv_Dialog_Options(folder.Folder).Filter, "CSV File (*.csv)|*.csv");
}

TEST(Grid_Routines, Csv_Export_Then_Import_Gives_Back_The_Same_File) {
  const Table_Def def = Modbus_Master_Table(Table_Context{4});
  const std::string xml = Table_Xml("EtherNetIP_to_Modbus", "1.817",
                                    {{"Modbus_Read",
                                      {Master_Read, With(Master_Read, {{"Enable", "N"}, {"Slave_ID", "300"}}),
                                       With(Master_Read, {{"Mnemonic", "caf\xC3\xA9"}})}},
                                     {"Modbus_Write", {Master_Write}}});
  const Table_Content t = Read_Table(def, xml, "t");
  const Message_Catalog catalog;
  for (int g = 0; g < 2; ++g) {
    std::string csv;
    for (const std::string& line : Export_Grid_Csv_Lines(def.Grids[g], t.Grids[g], catalog))
      csv += Utf8_To_Ansi(line) + "\r\n";
    Table_Content back = Reset_Table(def);
    back.Grids[1 - g] = t.Grids[1 - g];
    const Csv_Import in = Import_Grid_Csv(def, g, back, csv, catalog);
    ASSERT_TRUE(in.Ok()) << in.Problems[0].Text;
    back.Grids[g] = in.Data;
    EXPECT_EQ(Table_To_Xml(def, back), xml);
  }
}

TEST(Grid_Routines, Csv_Import_Lists_Every_Failing_Line_And_Changes_Nothing) {
  const Table_Def def = Modbus_Master_Table(Table_Context{4, 512, 512});
  const Message_Catalog catalog;
  const std::string title = Export_Grid_Csv_Lines(def.Grids[0], Reset_Grid(def.Grids[0]), catalog)[0];
  const std::string good = "Y;1;Holding Register;0;10;100;3;0;0;N;N;m;";
  const std::string csv = title + "\r\n" + good + "\r\n" + "Y;0;Holding Register;0;10;100;3;0;0;N;N;m;\r\n" +
                          "Y;1;Holding Register;0;10;100;3;0;0;N;N;\r\n" + good + "\r\n" +
                          "Y;1;Holding Register;0;126;100;3;0;0;N;N;m;\r\n" +
                          "Y;;Coil Status;0;1;1;0;0;0;N;N;;\r\n";
  const Csv_Import in = Import_Grid_Csv(def, 0, Reset_Table(def), csv, catalog);
  ASSERT_EQ(in.Problems.size(), 4u);
  EXPECT_EQ(in.Problems[0].Line, 3);
  EXPECT_EQ(in.Problems[0].Text, "Error row 2!! [Modbus Read] Slave ID must be between 1 and 247");
  EXPECT_EQ(in.Problems[1].Line, 4);
  EXPECT_NE(in.Problems[1].Text.find("11 cells"), std::string::npos) << in.Problems[1].Text;
  EXPECT_EQ(in.Problems[2].Line, 6);
  EXPECT_EQ(in.Problems[2].Text, "Error row 4!! [Modbus Read] NPoint must be between 1 and 125");
  EXPECT_EQ(in.Problems[3].Line, 7);

  EXPECT_FALSE(Import_Grid_Csv(def, 0, Reset_Table(def), "", catalog).Ok());
}

TEST(Grid_Routines, Csv_Import_Runs_The_Checks_Across_Both_Grids) {
  const Table_Def def = SNMP_Trap_Table(Table_Context{15});
  Table_Content t = Reset_Table(def);
  t.Grids[1].Rows[0] = Grid_Row(def.Grids[1], With(SNMP_Write, {{"Description", "temp1"}}));
  const Message_Catalog catalog;
  Grid_Content read = Reset_Grid(def.Grids[0]);
  read.Rows[0] = Grid_Row(def.Grids[0], SNMP_Read);
  std::string csv;
  for (const std::string& line : Export_Grid_Csv_Lines(def.Grids[0], read, catalog))
    csv += line + "\r\n";
  const Csv_Import in = Import_Grid_Csv(def, 0, t, csv, catalog);
  ASSERT_EQ(in.Problems.size(), 1u);
  EXPECT_EQ(in.Problems[0].Line, 0);
  EXPECT_EQ(in.Problems[0].Text, catalog[1080]);
}

} // namespace weldar
