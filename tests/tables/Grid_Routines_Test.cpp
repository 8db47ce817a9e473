// The row commands, the Enter jump and the CSV export and import on a small
// grid and on the real tables.
#include "Table_Test_Util.h"

#include "../compiler/Compiler_Test_Util.h"
#include "platform/Ansi_Text.h"
#include "tables/DeviceNet_Tables.h"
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
  // Column 0 is the row number and column 1 the key. Column 2 is a check box whose Inserted value
  // Y is what an inserted row gets. Column 3 is an optional hidden note.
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

// Source_Lines gets one zero per row, so it stays as long as Rows.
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
  // Rows are 1-based. Deleting row 2 removes b with its hidden nb, the rows below move up, and the
  // freed last row is blank in every cell, check box included.
  Delete_Grid_Row(g, d, 2);
  EXPECT_EQ(d.Rows, (std::vector<Table_Row>{
                        {"", "a", "Y", "na"}, {"", "c", "Y", "nc"}, {"", "d", "N", "nd"}, {"", "", "", ""}}));
  // Inserting at row 1 pushes every row down and drops the blank last row. The new row is blank
  // except On, which gets Y.
  Insert_Grid_Row(g, d, 1);
  EXPECT_EQ(d.Rows,
            (std::vector<Table_Row>{
                {"", "", "Y", ""}, {"", "a", "Y", "na"}, {"", "c", "Y", "nc"}, {"", "d", "N", "nd"}}));
  Insert_Grid_Row(g, d, 4); // the last row's content is lost
  EXPECT_EQ(d.Rows[3], (Table_Row{"", "", "Y", ""}));
  // Rows 0 and 5 lie outside 1 to 4; whatever these calls do, the grid keeps four rows.
  Delete_Grid_Row(g, d, 0);
  Insert_Grid_Row(g, d, 5);
  EXPECT_EQ(d.Rows.size(), 4u);
}

TEST(Grid_Routines, Paste_Asks_Before_Overwriting_And_Refuses_Other_Shapes) {
  const Grid_Def g = Small_Grid();
  Grid_Content d = Rows({{"", "a", "Y", "na"}, {"", "", "N", ""}, {"", "c", "N", ""}, {"", "", "", ""}});
  std::vector<std::string> clipboard;
  // The copy skips the row number column but keeps the hidden note.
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
  // With nothing copied the paste stops with 1102. A clipboard of two cells where the grid copies
  // three gives error 1101. Neither case touches the rows.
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
  // The read and write grids hold different fields, so a read row cannot go into the write grid
  // even when the question is answered yes.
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
  // Cells are row, column. Enter wraps from column 2 to column 1 of the next row, and from row 4
  // back to row 1. Cells in row 0 or column 0 stay put.
  const std::vector<Case> cases = {
      {{1, 1}, {1, 2}}, {{1, 2}, {2, 1}}, {{4, 2}, {1, 1}}, {{0, 1}, {0, 1}}, {{2, 0}, {2, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Next_Cell_On_Enter(g, c.From), c.To) << c.From.Row << "," << c.From.Column;
  // Auto sizing responds only to a double click in column 0 with the flag set.
  EXPECT_TRUE(Auto_Size_On_Double_Click(true, 0));
  EXPECT_FALSE(Auto_Size_On_Double_Click(true, 1));
  EXPECT_FALSE(Auto_Size_On_Double_Click(false, 0));
}

// The title line holds the catalog titles after the row number column, each followed by ';'. Only
// used rows follow it.
TEST(Grid_Routines, Csv_Export_Writes_The_Titles_And_The_Used_Rows) {
  const Table_Def def = Modbus_Master_Table(Table_Context{4});
  Table_Content t = Reset_Table(def);
  const Message_Catalog catalog;
  // Row 1 with an empty slave: only the title row.
  EXPECT_EQ(
      Export_Grid_Csv_Lines(def.Grids[0], t.Grids[0], catalog),
      std::vector<std::string>{"Enable;Slave ID;Type;Address;NPoint;Poll Time;Max Error;Position;Start Bit;"
                               "Swap;Swap Word;Mnemonic;"});
  // The file is written in Windows-1252 with CRLF endings, so the ü appears as byte 0xFC.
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

// Each grid is exported, converted to ANSI as a file holds it, and imported into a table whose
// other grid comes from t. The rebuilt XML must equal the source byte for byte, and the import
// succeeds with the disabled row's slave 300.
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
    // Copying the other grid lets checks across grids and the XML see the same data as the source.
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

  // An empty text has no title line, so the import fails.
  EXPECT_FALSE(Import_Grid_Csv(def, 0, Reset_Table(def), "", catalog).Ok());
}

TEST(Grid_Routines, Csv_Import_Runs_The_Checks_Across_Both_Grids) {
  // Object names may not repeat across the read and write grids, and the write grid already holds
  // temp1.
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
  EXPECT_EQ(in.Problems[0].Line, 2); // the read row whose name the write grid holds
  EXPECT_EQ(in.Problems[0].Text, catalog[1080]);
}

namespace {

// The read grid of a type 4 Modbus access table and its export's title line.
struct Read_Grid {
  // Members initialize in declaration order, and Title uses Def and Catalog, so both must stay
  // declared before it.
  Table_Def Def = Modbus_Master_Table(Table_Context{4, 512, 512});
  Message_Catalog Catalog;
  std::string Title = Export_Grid_Csv_Lines(Def.Grids[0], Reset_Grid(Def.Grids[0]), Catalog)[0];
  Csv_Import Import(const std::string& csv) const {
    return Import_Grid_Csv(Def, 0, Reset_Table(Def), csv, Catalog);
  }
};

// Formats every problem as "line: text" for assertion output.
std::string Lines_Of(const Csv_Import& in) {
  std::string out;
  for (const Csv_Line_Problem& p : in.Problems)
    out += std::to_string(p.Line) + ": " + p.Text + "\n";
  return out;
}

} // namespace

// The first line names the grid's columns in their order: a file without it
// would lose its first row, one with other columns would fill the wrong cells.
TEST(Grid_Routines, Csv_Import_Refuses_A_File_Whose_Title_Line_Is_Not_The_Grids) {
  // The replaced texts keep their lengths: Address;NPoint; is 15 characters and Slave ID is 8.
  // Without a title line, the first row is read as titles, so its Y meets Enable.
  const Read_Grid g;
  const std::string row = "Y;1;Holding Register;0;10;100;3;0;0;N;N;m;\r\n";
  std::string reordered = g.Title;
  reordered.replace(reordered.find("Address;NPoint;"), 15, "NPoint;Address;");
  std::string renamed = g.Title;
  renamed.replace(renamed.find("Slave ID"), 8, "Slave");
  struct Case {
    const char* Name;
    std::string Csv;
    std::string Said; // part of the problem of line 1
  } cases[] = {
      {"no title line", row + row, "column 1 is \"Y\" where the grid has \"Enable\""},
      {"columns in another order", reordered + "\r\n" + row,
       "column 4 is \"NPoint\" where the grid has \"Address\""},
      {"a renamed column", renamed + "\r\n" + row, "column 2 is \"Slave\" where the grid has \"Slave ID\""},
      {"a column fewer", "Enable;Slave ID;\r\n" + row, "names 2 columns where the grid has 12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Csv_Import in = g.Import(c.Csv);
    // Only the title is reported, so data lines are never checked against a wrong title.
    ASSERT_EQ(in.Problems.size(), 1u) << Lines_Of(in);
    EXPECT_EQ(in.Problems[0].Line, 1);
    EXPECT_NE(in.Problems[0].Text.find(c.Said), std::string::npos) << in.Problems[0].Text;
  }
  // Blanks around a title and the built-in English titles of a translated
  // catalog are the same columns.
  std::string spaced = g.Title;
  // Blanks around a title are ignored. The German catalog replaces one title, yet both the
  // built-in English titles and the exported German ones import.
  spaced.replace(spaced.find("Slave ID;"), 9, " Slave ID ;");
  EXPECT_TRUE(g.Import(spaced + "\r\n" + row).Ok());
  Message_Catalog german;
  german.Load_Language_Bytes("STR256 =Slave-Adresse\r\n");
  EXPECT_TRUE(Import_Grid_Csv(g.Def, 0, Reset_Table(g.Def), g.Title + "\r\n" + row, german).Ok());
  const std::string german_title =
      Export_Grid_Csv_Lines(g.Def.Grids[0], Reset_Grid(g.Def.Grids[0]), german)[0];
  EXPECT_TRUE(Import_Grid_Csv(g.Def, 0, Reset_Table(g.Def), german_title + "\r\n" + row, german).Ok());
}

// A check across the rows names the line of the row at fault: the row the
// check names, or else the first line from which the file's rows fail it.
TEST(Grid_Routines, Csv_Import_Names_The_Line_Of_A_Failing_Check_Across_Rows) {
  const Message_Catalog catalog;
  DeviceNet_Offsets_Context c;
  c.Product_Type = 1;
  c.Slaves = {{"3", "2", "2", "", 3, 2, 2}, {"59", "3", "3", "", 59, 3, 3}};
  const Table_Def offsets = DeviceNet_Offsets_Table(c);
  std::string csv =
      Export_Grid_Csv_Lines(offsets.Grids[1], Reset_Grid(offsets.Grids[1]), catalog)[0] + "\r\n";
  for (const char* offset : {"114", "None", "7", "114", "None"})
    csv += std::string(offset) + ";;\r\n";
  Csv_Import in = Import_Grid_Csv(offsets, 1, Reset_Table(offsets), csv, catalog);
  ASSERT_EQ(in.Problems.size(), 1u) << Lines_Of(in);
  EXPECT_EQ(in.Problems[0].Line, 5); // slave 59, byte 1
  EXPECT_NE(in.Problems[0].Text.find("ID 3 Byte 0 - ID 59 Byte 1"), std::string::npos) << in.Problems[0].Text;

  // The object names of both grids are one set; the check names no row.
  const Table_Def traps = SNMP_Trap_Table(Table_Context{15});
  Table_Content t = Reset_Table(traps);
  t.Grids[1].Rows[0] = Grid_Row(traps.Grids[1], With(SNMP_Write, {{"Description", "temp3"}}));
  Grid_Content read = Reset_Grid(traps.Grids[0]);
  for (int r = 0; r < 4; ++r)
    read.Rows[r] = Grid_Row(traps.Grids[0], With(SNMP_Read, {{"Description", "temp" + std::to_string(r)}}));
  csv.clear();
  for (const std::string& line : Export_Grid_Csv_Lines(traps.Grids[0], read, catalog))
    csv += line + "\r\n";
  in = Import_Grid_Csv(traps, 0, t, csv, catalog);
  ASSERT_EQ(in.Problems.size(), 1u) << Lines_Of(in);
  EXPECT_EQ(in.Problems[0].Line, 5); // read row 4, "temp3"
  EXPECT_EQ(in.Problems[0].Text, catalog[1080]);
}

// Cells with the separator, quotes or line breaks are written quoted and read
// back whole; the lines after a cell of several lines keep their numbers.
TEST(Grid_Routines, Csv_Cells_With_Separators_Quotes_And_Line_Breaks_Come_Back) {
  const Read_Grid g;
  Grid_Content rows = Reset_Grid(g.Def.Grids[0]);
  // The cells hold the separator, quotes, a CRLF break, a lone quote and an LF break. Index 13 is
  // the Mnemonic column.
  const char* mnemonics[] = {"a;b", "say \"hi\"", "two\r\nlines", "\"", "lf\nonly;"};
  for (int r = 0; r < 5; ++r)
    rows.Rows[r] = Grid_Row(g.Def.Grids[0], With(Master_Read, {{"Mnemonic", mnemonics[r]}}));
  std::string csv;
  for (const std::string& line : Export_Grid_Csv_Lines(g.Def.Grids[0], rows, g.Catalog))
    csv += Utf8_To_Ansi(line) + "\r\n";
  Csv_Import in = g.Import(csv);
  ASSERT_TRUE(in.Ok()) << Lines_Of(in);
  for (int r = 0; r < 5; ++r)
    EXPECT_EQ(in.Data.Rows[r][13], mnemonics[r]);

  // A bad row after the cells of several lines is named by its own line.
  const std::string bad = "Y;0;Holding Register;0;10;100;3;0;0;N;N;x;\r\n";
  in = g.Import(csv + bad);
  ASSERT_EQ(in.Problems.size(), 1u) << Lines_Of(in);
  EXPECT_EQ(in.Problems[0].Line, 9);
  struct Case {
    std::string Line;
    int At;
    const char* Said;
  } cases[] = {
      {"Y;1;Holding Register;0;10;100;3;0;0;N;N;\"open;\r\n", 2, "not closed"},
      {"Y;1;Holding Register;0;10;100;3;0;0;N;N;\"x\"y;\r\n", 2, "not followed by"},
      {"Y;1;Holding Register;0;10;100;3;0;0;N;N;m\r\n", 2, "does not end with"},
  };
  for (const Case& c : cases) {
    in = g.Import(g.Title + "\r\n" + c.Line);
    ASSERT_EQ(in.Problems.size(), 1u) << Lines_Of(in);
    EXPECT_EQ(in.Problems[0].Line, c.At);
    EXPECT_NE(in.Problems[0].Text.find(c.Said), std::string::npos) << in.Problems[0].Text;
  }
  // A quote inside a cell that does not start with one is the cell's text,
  // as exports wrote it before cells were quoted.
  in = g.Import(g.Title + "\r\nY;1;Holding Register;0;10;100;3;0;0;N;N;5\" pipe;\r\n");
  ASSERT_TRUE(in.Ok()) << Lines_Of(in);
  EXPECT_EQ(in.Data.Rows[0][13], "5\" pipe");
}

// The export stays in Windows-1252; the cells it cannot hold are named.
TEST(Grid_Routines, Csv_Export_Names_The_Cells_Whose_Characters_It_Cannot_Hold) {
  const Read_Grid g;
  Grid_Content rows = Reset_Grid(g.Def.Grids[0]);
  rows.Rows[0] = Grid_Row(g.Def.Grids[0], With(Master_Read, {{"Mnemonic", "K\xC3\xBC"
                                                                          "che"}}));
  rows.Rows[1] = Grid_Row(g.Def.Grids[0], With(Master_Read, {{"Mnemonic", "\xCE\xA9\xE4\xB8\xAD"}}));
  rows.Rows[2] =
      Grid_Row(g.Def.Grids[0], With(Master_Read, {{"Type", "Holding Register \xE2\x84\xA2\xE2\x9C\x93"}}));
  EXPECT_EQ(Csv_Lost_Cells(g.Def.Grids[0], rows, g.Catalog), (std::vector<Csv_Lost_Cell>{{2, 13}, {3, 3}}));
  EXPECT_EQ(Csv_Lost_Cell_Text(g.Def.Grids[0], {2, 13}, g.Catalog), "row 2, column Mnemonic");
  Temp_Project folder;
  EXPECT_EQ(Export_Grid_Csv(g.Def.Grids[0], rows, g.Catalog, folder.Folder / "x.csv").size(), 2u);
  EXPECT_NE(Read_File(folder.Folder / "x.csv").find(";??;\r\n"), std::string::npos);

  Message_Catalog greek;
  greek.Load_Language_Bytes(
      "\xEF\xBB\xBFSTR264 =\xCE\x9C\xCE\xBD\xCE\xB7\xCE\xBC\xCE\xBF\xCE\xBD\xCE\xB9\xCE\xBA\xCF\x8C\r\n");
  // A catalog title the export cannot hold is named as row 0, the title line. The UTF-8 mark
  // before the language bytes is not part of the title.
  EXPECT_EQ(Csv_Lost_Cells(g.Def.Grids[0], Reset_Grid(g.Def.Grids[0]), greek),
            (std::vector<Csv_Lost_Cell>{{0, 13}}));
  EXPECT_EQ(Csv_Lost_Cell_Text(g.Def.Grids[0], {0, 13}, greek),
            "the title of column \xCE\x9C\xCE\xBD\xCE\xB7\xCE\xBC\xCE\xBF\xCE\xBD\xCE\xB9\xCE\xBA\xCF\x8C");
}

// What a table file cannot hold is refused with its line: bytes that are not
// UTF-8 after a UTF-8 mark, control characters.
TEST(Grid_Routines, Csv_Import_Refuses_Text_No_Table_File_Can_Hold) {
  const Read_Grid g;
  const std::string row = "Y;1;Holding Register;0;10;100;3;0;0;N;N;m;\r\n";
  struct Case {
    const char* Name;
    std::string Csv;
    int Line;
    const char* Said;
  } cases[] = {
      {"not UTF-8 after the mark",
       "\xEF\xBB\xBF" + g.Title + "\r\n" + row + "Y;1;Holding Register;0;10;100;3;0;0;N;N;\xFF\xFE;\r\n", 3,
       "not UTF-8"},
      {"an overlong form",
       "\xEF\xBB\xBF" + g.Title + "\n" + row + "Y;1;Holding Register;0;10;100;3;0;0;N;N;\xC0\x80;\n", 3,
       "not UTF-8"},
      {"a control character", g.Title + "\r\n" + row + "Y;1;Holding Register;0;10;100;3;0;0;N;N;a\x01;\r\n",
       3, "control character 0x01"},
      {"a NUL", g.Title + "\r\n" + std::string("Y;1;Holding Register;0;10;100;3;0;0;N;N;a") + '\0' + "b;\r\n",
       2, "control character 0x00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Csv_Import in = g.Import(c.Csv);
    ASSERT_EQ(in.Problems.size(), 1u) << Lines_Of(in);
    EXPECT_EQ(in.Problems[0].Line, c.Line);
    EXPECT_NE(in.Problems[0].Text.find(c.Said), std::string::npos) << in.Problems[0].Text;
  }
  const Csv_Import utf8 =
      g.Import("\xEF\xBB\xBF" + g.Title + "\r\nY;1;Holding Register;0;10;100;3;0;0;N;N;\xCE\xA9\t1;\r\n");
  ASSERT_TRUE(utf8.Ok()) << Lines_Of(utf8);
  // A tab is kept as cell text and is not refused as a control character.
  EXPECT_EQ(utf8.Data.Rows[0][13], "\xCE\xA9\t1");
}

} // namespace weldar
