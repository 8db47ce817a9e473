// The windows' checks of the three tables: one failing row at a time, the
// message, the bound and the row number as the error box shows them.
#include "Table_Test_Util.h"

#include "tables/Modbus_Master_Table.h"
#include "tables/Modbus_TCP_Master_Table.h"
#include "tables/SNMP_Trap_Table.h"

#include <gtest/gtest.h>

namespace weldar {

using namespace test;

namespace {

// The defaults give 1024 bytes each way and map 1; the fields go in the order type, in, out, map.
Table_Context Context(int type, int in = 1024, int out = 1024, int map = 1) {
  return Table_Context{type, in, out, map};
}

// Grid 0 is the read grid and grid 1 the write grid. Extra is the bound the message shows, and -1
// in Message means the row passes.
struct Row_Case {
  std::string Name;
  Table_Context Ctx;
  int Grid;
  Attrs Changes;
  int Message; // -1: passes
  std::string Extra;
};

// Runs one case on a table whose grid holds the changed row alone.
void Run_Case(const Table_Def& def, const Attrs& base, const Row_Case& c) {
  // The reset table has only empty rows, and only the first one is filled, so no other row can
  // fail.
  Table_Content data = Reset_Table(def);
  const Grid_Def& grid = def.Grids[c.Grid];
  data.Grids[c.Grid].Rows[0] = Grid_Row(grid, With(base, c.Changes));
  const Table_Check r = Check_Table(def, data);
  EXPECT_EQ(r.Result.Message, c.Message) << c.Name;
  if (c.Message >= 0) {
    EXPECT_EQ(r.Result.Extra, c.Extra) << c.Name;
    // Rows count from 1, so the only filled row is reported as row 1.
    EXPECT_EQ(r.Row, 1) << c.Name;
    EXPECT_EQ(r.Grid, c.Grid) << c.Name;
  }
}

} // namespace

TEST(Table_Checks, Modbus_Master_Rows) {
  // Worked bounds: one register from position 510 ends at 512 and fits a 512-byte area, while two
  // end at 514 and fail. A bit row from bit 7 with 2 points ends in byte 1; with 10 points it ends
  // in byte 2, past a 2-byte area. Extras are the highest allowed value, such as 511 for a
  // 512-byte area or 99 for a 100-byte write area.
  const std::vector<Row_Case> cases = {
      {"read coil 2000 points", Context(4), 0, {{"Type", "Coil Status"}, {"NPoint", "2000"}}, -1, ""},
      {"read register 126 points", Context(4), 0, {{"NPoint", "126"}}, 280, "125"},
      {"read slave 0", Context(4), 0, {{"Slave_ID", "0"}}, 277, ""},
      {"write slave 0 is broadcast", Context(4), 1, {{"Slave_ID", "0"}}, -1, ""},
      {"write slave 248", Context(4), 1, {{"Slave_ID", "248"}}, 286, ""},
      {"slave not a number", Context(4), 0, {{"Slave_ID", "x"}}, 277, ""},
      {"empty type", Context(4), 0, {{"Type", " "}}, 278, ""},
      {"address 65536", Context(4), 0, {{"Address", "65536"}}, 279, ""},
      {"read poll time 0", Context(4), 0, {{"PollTime", "0"}}, 281, ""},
      {"max error above", Context(4), 1, {{"MaxError", "100000001"}}, 291, ""},
      {"read position 510, 1 register fits",
       Context(4, 512, 512),
       0,
       {{"Position", "510"}, {"NPoint", "1"}},
       -1,
       ""},
      {"read position 510, 2 registers",
       Context(4, 512, 512),
       0,
       {{"Position", "510"}, {"NPoint", "2"}},
       285,
       ""},
      {"read position beyond area", Context(4, 512, 512), 0, {{"Position", "512"}}, 283, "511"},
      {"write position bound is the write area", Context(4, 512, 100), 1, {{"Position", "100"}}, 292, "99"},
      {"bit row 2 points from bit 7 ends at byte 1",
       Context(4, 2, 2),
       0,
       {{"Type", "Input Status"}, {"Position", "0"}, {"Bit", "7"}, {"NPoint", "2"}},
       -1,
       ""},
      {"bit row 10 points from bit 7 ends at byte 2",
       Context(4, 2, 2),
       0,
       {{"Type", "Input Status"}, {"Position", "0"}, {"Bit", "7"}, {"NPoint", "10"}},
       285,
       ""},
      {"bit row without start bit", Context(4), 0, {{"Type", "coil status "}, {"Bit", ""}}, 284, ""},
      {"write coil 1969 points", Context(4), 1, {{"NPoint", "1969"}}, 289, "1968"},
      {"write register 124 points",
       Context(4),
       1,
       {{"Type", "Holding Register"}, {"NPoint", "124"}},
       289,
       "123"},
      {"a disabled row is never checked", Context(4), 0, {{"Enable", "N"}, {"Slave_ID", "junk"}}, -1, ""},
      {"type 18 map 0 needs a format", Context(18, 1024, 1024, 0), 0, {{"Format_SNMP", ""}}, 909, ""},
      {"type 18 map 1 hides the format", Context(18, 1024, 1024, 1), 1, {{"Format_SNMP", ""}}, -1, ""},
  };
  // Each case starts from its grid's base row, Master_Read for grid 0 and Master_Write for grid 1,
  // and changes only the named fields.
  for (const Row_Case& c : cases)
    Run_Case(Modbus_Master_Table(c.Ctx), c.Grid == 0 ? Master_Read : Master_Write, c);
}

// Slaves 0 to 255 pass on both grids, and 256 fails with each grid's own message. One register
// from position 98 ends at byte 100 and fits a 100-byte area; two end at 102 and fail.
TEST(Table_Checks, Modbus_TCP_Master_Rows) {
  const std::vector<Row_Case> cases = {
      {"slave 0", Context(11), 0, {{"Slave_ID", "0"}}, -1, ""},
      {"slave 255", Context(11), 1, {{"Slave_ID", "255"}}, -1, ""},
      {"read slave 256", Context(11), 0, {{"Slave_ID", "256"}}, 690, ""},
      {"write slave 256", Context(11), 1, {{"Slave_ID", "256"}}, 701, ""},
      {"input register 126 points",
       Context(11),
       0,
       {{"Type", "Input Register"}, {"NPoint", "126"}},
       693,
       "125"},
      {"read coil 2000 points",
       Context(11),
       0,
       {{"Type", "Coil Status"}, {"NPoint", "2000"}, {"Bit", "0"}},
       -1,
       ""},
      {"write coil 1969 points", Context(11), 1, {{"NPoint", "1969"}}, 704, "1968"},
      {"register row may leave start bit empty", Context(11), 0, {{"Bit", ""}}, -1, ""},
      {"read bit row needs a start bit", Context(11), 0, {{"Type", "Input Status"}, {"Bit", ""}}, 697, ""},
      {"write coil needs a start bit", Context(11), 1, {{"Bit", " "}}, 708, ""},
      {"leading zeros in the address", Context(11), 0, {{"IP_Address", "192.168.001.010"}}, -1, ""},
      {"address part 256", Context(11), 0, {{"IP_Address", "192.168.1.256"}}, 688, ""},
      {"three parts", Context(11), 0, {{"IP_Address", "192.168.1"}}, 688, ""},
      {"five parts", Context(11), 1, {{"IP_Address", "1.2.3.4.5"}}, 699, ""},
      {"port 65536", Context(11), 0, {{"Port", "65536"}}, 689, ""},
      {"position 98, 1 register fits 100 bytes",
       Context(11, 100, 100),
       0,
       {{"Position", "98"}, {"NPoint", "1"}},
       -1,
       ""},
      {"position 98, 2 registers", Context(11, 100, 100), 0, {{"Position", "98"}, {"NPoint", "2"}}, 698, ""},
      {"position bound", Context(11, 100, 100), 0, {{"Position", "100"}}, 696, "99"},
      {"type 19 map 0 needs a format", Context(19, 1024, 1024, 0), 1, {{"Format_SNMP", " "}}, 916, ""},
      {"type 19 map 1 does not", Context(19, 1024, 1024, 1), 0, {{"Format_SNMP", ""}}, -1, ""},
  };
  for (const Row_Case& c : cases)
    Run_Case(Modbus_TCP_Master_Table(c.Ctx), c.Grid == 0 ? TCP_Read : TCP_Write, c);
}

// Strings may be up to 16 bytes and ints up to 64 bits. "s2" keeps a changed row's description
// apart from the base row's; the case with no changes repeats it and gets 1080.
TEST(Table_Checks, SNMP_Trap_Rows) {
  const std::vector<Row_Case> cases = {
      {"string from bit 3",
       Context(15),
       0,
       {{"Type", "String"}, {"Bit", "3"}, {"Description", "s2"}},
       1065,
       ""},
      {"string of 16 bytes",
       Context(15),
       0,
       {{"Type", "String"}, {"NumBits", "16"}, {"Description", "s2"}},
       -1,
       ""},
      {"string of 17 bytes",
       Context(15),
       0,
       {{"Type", "String"}, {"NumBits", "17"}, {"Description", "s2"}},
       1067,
       ""},
      {"int of 64 bits", Context(15), 0, {{"NumBits", "64"}, {"Description", "s2"}}, -1, ""},
      {"int of 65 bits", Context(15), 0, {{"NumBits", "65"}, {"Description", "s2"}}, 1066, ""},
      {"write int of 65 bits",
       Context(15),
       1,
       {{"Type", "Int"}, {"NumBits", "65"}, {"Description", "s2"}},
       1073,
       ""},
      {"empty trap address", Context(15), 0, {{"IP_Address", ""}, {"Description", "s2"}}, 1068, ""},
      {"description with a capital", Context(15), 0, {{"Description", "Temp"}}, 1077, ""},
      {"write description with a digit first", Context(15), 1, {{"Description", "1set"}}, 1079, ""},
      {"community with an underscore",
       Context(15),
       0,
       {{"Community_Name", "pub_lic"}, {"Description", "s2"}},
       1076,
       ""},
      {"timer without time",
       Context(15),
       0,
       {{"On_Timer", "y"}, {"Time", "0"}, {"Description", "s2"}},
       1062,
       ""},
      {"no timer, any time",
       Context(15),
       0,
       {{"On_Timer", "N"}, {"Time", "x"}, {"Description", "s2"}},
       -1,
       ""},
      {"same description twice", Context(15), 0, {}, 1080, ""},
      {"a disabled row's description does not count", Context(15), 0, {{"Enable", "N"}}, -1, ""},
      {"type 30 shows the conversion", Context(30), 0, {{"Conversion", ""}, {"Description", "s2"}}, 1085, ""},
      {"type 15 hides it", Context(15), 1, {{"Conversion", ""}, {"Description", "s2"}}, -1, ""},
  };
  for (const Row_Case& c : cases) {
    const Table_Def def = SNMP_Trap_Table(c.Ctx);
    Table_Content data = Reset_Table(def);
    const Grid_Def& grid = def.Grids[c.Grid];
    // The base row goes first and the changed row second, so the changed row is reported as row 2.
    data.Grids[c.Grid].Rows[0] = Grid_Row(grid, c.Grid == 0 ? SNMP_Read : SNMP_Write);
    data.Grids[c.Grid].Rows[1] = Grid_Row(grid, With(c.Grid == 0 ? SNMP_Read : SNMP_Write, c.Changes));
    const Table_Check r = Check_Table(def, data);
    EXPECT_EQ(r.Result.Message, c.Message) << c.Name;
    // The duplicate-description failure names no row, so only the other failures have their row
    // checked.
    if (c.Message >= 0 && c.Message != 1080) {
      EXPECT_EQ(r.Row, 2) << c.Name;
    }
  }
}

TEST(Table_Checks, Descriptions_Must_Differ_Across_The_Two_Grids) {
  const Table_Def def = SNMP_Trap_Table(Context(15));
  Table_Content data = Reset_Table(def);
  data.Grids[0].Rows[0] = Grid_Row(def.Grids[0], SNMP_Read);
  // The write row is given "temp1", which the test expects to repeat the read row's description
  // although the rows sit in different grids.
  data.Grids[1].Rows[0] = Grid_Row(def.Grids[1], With(SNMP_Write, {{"Description", "temp1"}}));
  EXPECT_EQ(Check_Table(def, data).Result.Message, 1080);
  EXPECT_EQ(Table_Check_Text(Message_Catalog(), Check_Table(def, data)),
            "Error!! The Descriptions must be all differents");
  // Setting column 1 of the write row to "N" takes it out of the comparison, as a disabled row's
  // description does not count.
  data.Grids[1].Rows[0][1] = "N";
  EXPECT_TRUE(Check_Table(def, data).Ok());
}

TEST(Table_Checks, The_Error_Text_Is_The_Windows) {
  const Table_Def def = Modbus_Master_Table(Context(4, 512, 512));
  Table_Content data = Reset_Table(def);
  for (int r = 0; r < 3; ++r)
    data.Grids[0].Rows[r] = Grid_Row(def.Grids[0], Master_Read);
  // The third row, index 2, carries 126 points; the text counts rows from 1 and names the grid
  // "[Modbus Read]".
  data.Grids[0].Rows[2][def.Grids[0].Column_Of("NPoint")] = "126";
  const Table_Check c = Check_Table(def, data);
  EXPECT_EQ(c.Column, def.Grids[0].Column_Of("NPoint"));
  EXPECT_EQ(Table_Check_Text(Message_Catalog(), c),
            "Error row 3!! [Modbus Read] NPoint must be between 1 and 125");
  // Rows after the first empty slave are not used, so not checked.
  data.Grids[0].Rows[1][2] = "";
  // Emptying column 2 of row 1 ends the used rows there, so row 2's 126 points go unchecked.
  EXPECT_TRUE(Check_Table(def, data).Ok());
}

} // namespace weldar
