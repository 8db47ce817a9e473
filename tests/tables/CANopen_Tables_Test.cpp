// The CANopen tables as their windows check and keep them: the checks of
// each grid, the areas that bound the addresses, the rules a window applies
// besides the grid, and which product types have which table.
#include "Table_Test_Util.h"

#include "../compiler/Compiler_Test_Util.h"
#include "app/Product_Family.h"
#include "platform/Weldar_Error.h"
#include "tables/CANopen_Node_Tables.h"
#include "tables/CANopen_Tables.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace weldar {

using namespace test;

namespace {

// A two-byte SDO server row at addresses 10 and 11, with its two unused address cells left empty.
// Each case below overrides only the attributes it names through With.
const Attrs Server_Row = {{"Index", "0x2100"},  {"SubIndex", "1"},  {"NByte", "2"},     {"Address_B1", "10"},
                          {"Address_B2", "11"}, {"Address_B3", ""}, {"Address_B4", ""}, {"Mnemonic", ""}};
const Attrs Client_Read = {
    {"Device_ID", "5"},  {"Index", "0x1000"}, {"SubIndex", "0"},   {"NByte", "4"},      {"Poll_Time", "100"},
    {"Address_B1", "0"}, {"Address_B2", "1"}, {"Address_B3", "2"}, {"Address_B4", "3"}, {"Mnemonic", ""}};
// The write row is the read row with Poll_Time 0 and On_Change set. The cases show that a write
// row passes with a zero poll time, where a read row is refused.
const Attrs Client_Write = With(Client_Read, {{"Poll_Time", "0"}, {"On_Change", "Y"}});
// A receive PDO of Dimension 3, so only Address_B1 to Address_B3 are filled. TimeOut 0 passes,
// while a negative TimeOut is refused below.
const Attrs Receive_Row = {{"COB-ID", "0x181"}, {"ADD_ID", "N"},     {"Dimension", "3"}, {"Address_B1", "0"},
                           {"Address_B2", "1"}, {"Address_B3", "2"}, {"TimeOut", "0"},   {"Mnemonic", ""}};
// The transmit row writes its COB-ID with a $ prefix, and it still passes. The cases below also
// read $706D as a transmit PDO index, the same as a 0x value.
const Attrs Transmit_Row = {{"COB-ID", "$201"},  {"ADD_ID", "N"},      {"Dimension", "1"},
                            {"Address_B1", "0"}, {"Send_Time", "100"}, {"On_Change", "N"},
                            {"EnableSync", "N"}, {"NumSync", ""},      {"Mnemonic", ""}};
const Attrs Guard_Row = {{"NodeID", "5"}, {"GuardTime", "100"}, {"LifeTimeFactor", "3"}, {"Mnemonic", ""}};

// The check of a table whose grid `g` holds the one row.
Table_Check Check_One(const Table_Def& def, int g, const Attrs& row) {
  // Reset_Table leaves every grid empty, so only row 1 of grid g holds data. Any message the check
  // reports must therefore come from that row.
  Table_Content data = Reset_Table(def);
  data.Grids[g].Rows[0] = Grid_Row(def.Grids[g], row);
  return Check_Table(def, data);
}

// A context for product type 8 whose two areas hold first and second bytes. With 1440 for each,
// every address bound reported below is 1439.
Table_Context Areas(int first, int second) {
  Table_Context c;
  c.Product_Type = 8;
  c.NByte_IN = first;
  c.NByte_OUT = second;
  return c;
}

} // namespace

// Each case fills one row and expects the first message the window would stop at, or -1 when the
// row passes. Extra holds the bound printed after the message.
TEST(CANopen_Tables, Each_Check_Stops_At_Its_Message) {
  const Table_Context ctx = Areas(1440, 1440);
  const Table_Def server = SDO_Server_Table(ctx), client = SDO_Client_Table(ctx), pdo = PDO_Table(ctx),
                  guard = Node_Guard_Table(ctx);
  struct Case {
    const char* Name;
    const Table_Def* Def;
    int Grid;
    Attrs Row;
    int Message; // -1: passes
    std::string Extra = {};
  };
  // The cases trace several rules. The server Index runs from 0x2000 to below 0x8000, with two PDO
  // ranges refused, and is read as 0x, $ or decimal text, so 8192 is 0x2000 and h2000 is not a
  // number. Only the address cells the size uses are checked. A read poll time of 0 is refused.
  // NumSync is checked only when EnableSync is exactly Y.
  const Case cases[] = {
      {"server row", &server, 0, Server_Row, -1},
      {"server Index below", &server, 0, With(Server_Row, {{"Index", "0x1FFF"}}), 529},
      {"server Index above", &server, 1, With(Server_Row, {{"Index", "0x8000"}}), 537},
      {"server Index not a number", &server, 1, With(Server_Row, {{"Index", "h2000"}}), 537},
      {"server Index of a receive PDO", &server, 0, With(Server_Row, {{"Index", "0x7010"}}), 530},
      {"server Index of a transmit PDO", &server, 1, With(Server_Row, {{"Index", "$706D"}}), 538},
      {"server Index after the receive PDOs", &server, 0, With(Server_Row, {{"Index", "0x701E"}}), -1},
      {"server Index before the transmit PDOs", &server, 0, With(Server_Row, {{"Index", "0x704F"}}), -1},
      {"server Index in decimal", &server, 0, With(Server_Row, {{"Index", "8192"}}), -1},
      {"server SubIndex 256", &server, 0, With(Server_Row, {{"SubIndex", "256"}}), 531},
      {"server NByte 3", &server, 1, With(Server_Row, {{"NByte", "3"}}), 540},
      {"server Add Byte1 beyond the area", &server, 0, With(Server_Row, {{"Address_B1", "1440"}}), 533,
       "1439"},
      {"server Add Byte2 empty", &server, 1, With(Server_Row, {{"Address_B2", ""}}), 542, "1439"},
      {"server unused Add Byte3", &server, 0, With(Server_Row, {{"Address_B3", "junk"}}), -1},
      {"server Add Byte4 of 4 bytes", &server, 0,
       With(Server_Row, {{"NByte", "4"}, {"Address_B3", "5"}, {"Address_B4", "x"}}), 536, "1439"},
      {"client read row", &client, 0, Client_Read, -1},
      {"client write row", &client, 1, Client_Write, -1},
      {"client Device ID 0", &client, 0, With(Client_Read, {{"Device_ID", "0"}}), 483},
      {"client Device ID 128", &client, 1, With(Client_Write, {{"Device_ID", "128"}}), 492},
      {"client Index 0x0FFF", &client, 0, With(Client_Read, {{"Index", "0x0FFF"}}), 484},
      {"client Index 0x10000", &client, 1, With(Client_Write, {{"Index", "0x10000"}}), 493},
      {"client read Poll Time 0", &client, 0, With(Client_Read, {{"Poll_Time", "0"}}), 487},
      {"client write Poll Time too long", &client, 1, With(Client_Write, {{"Poll_Time", "100000001"}}), 496},
      {"client 1 byte, other addresses empty", &client, 0,
       With(Client_Read, {{"NByte", "1"}, {"Address_B2", ""}, {"Address_B4", ""}}), -1},
      {"client write Add Byte3", &client, 1, With(Client_Write, {{"Address_B3", "-1"}}), 499, "1439"},
      {"receive row", &pdo, 0, Receive_Row, -1},
      {"transmit row", &pdo, 1, Transmit_Row, -1},
      {"receive COB-ID 0x800", &pdo, 0, With(Receive_Row, {{"COB-ID", "0x800"}}), 428},
      {"transmit COB-ID 0x7FF", &pdo, 1, With(Transmit_Row, {{"COB-ID", "0x7FF"}}), -1},
      {"receive Dimension 0", &pdo, 0, With(Receive_Row, {{"Dimension", "0"}}), 429},
      {"transmit Dimension 9", &pdo, 1, With(Transmit_Row, {{"Dimension", "9"}}), 440},
      {"receive Dimension 3 checks three addresses", &pdo, 0, With(Receive_Row, {{"Address_B4", "junk"}}),
       -1},
      {"receive Add B3", &pdo, 0, With(Receive_Row, {{"Address_B3", ""}}), 432, "1439"},
      {"transmit Dimension 8 needs Add B2", &pdo, 1, With(Transmit_Row, {{"Dimension", "8"}}), 442, "1439"},
      {"receive TimeOut", &pdo, 0, With(Receive_Row, {{"TimeOut", "-5"}}), 438},
      {"transmit Send Time", &pdo, 1, With(Transmit_Row, {{"Send_Time", "x"}}), 449},
      {"transmit Num Sync unused", &pdo, 1, With(Transmit_Row, {{"NumSync", "500"}}), -1},
      {"transmit Num Sync in sync mode", &pdo, 1,
       With(Transmit_Row, {{"EnableSync", "Y"}, {"NumSync", "500"}}), 2005},
      {"transmit Sync only for exactly Y", &pdo, 1,
       With(Transmit_Row, {{"EnableSync", "y"}, {"NumSync", "500"}}), -1},
      {"guard row", &guard, 0, Guard_Row, -1},
      {"guard Device ID 128", &guard, 0, With(Guard_Row, {{"NodeID", "128"}}), 1712},
      {"guard Guard Time 0", &guard, 0, With(Guard_Row, {{"GuardTime", "0"}}), 1713},
      {"guard Life Time Factor 256", &guard, 0, With(Guard_Row, {{"LifeTimeFactor", "256"}}), 1714},
  };
  // A passing row stops here. A failing one must also report its grid and row 1, because rows
  // count from one and only the first row is filled.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Table_Check check = Check_One(*c.Def, c.Grid, c.Row);
    EXPECT_EQ(check.Result.Message, c.Message);
    if (c.Message < 0)
      continue;
    EXPECT_EQ(check.Result.Extra, c.Extra);
    EXPECT_EQ(check.Grid, c.Grid);
    EXPECT_EQ(check.Row, 1);
  }
  // The window's error text: its own prefix, the row, the message, the bound.
  const Message_Catalog catalog;
  // Address_B1 of 1440 is one past the area. The text therefore names the bound 1439, with the
  // grid's caption in brackets.
  EXPECT_EQ(Table_Check_Text(catalog, Check_One(pdo, 1, With(Transmit_Row, {{"Address_B1", "1440"}}))),
            "Error row 1!! [Transmit PDO] Address Byte1 must be between 0 and 1439");
}

// PROFINET_NB_IN of 10 and PROFINET_NB_OUT of 20 become the two areas. Address 15 fits a grid
// bounded by 20 but fails one bounded by 10, whose last byte is 9.
TEST(CANopen_Tables, The_Areas_Bound_The_Grids_As_The_Windows_Assign_Them) {
  Temp_Project p;
  p.Par_Gen({{"PROFINET_NB_IN", "10"}, {"PROFINET_NB_OUT", "20"}});
  const Project_Files files = p.Files(8);
  const Table_Def pdo = PDO_Table(PDO_Context(8, files));
  const Table_Def server = SDO_Server_Table(SDO_Server_Context(8, files));
  const Table_Def client = SDO_Client_Table(SDO_Client_Context(8, files));
  // Data brought into the area is bounded by PROFINET_NB_OUT, data taken out by PROFINET_NB_IN.
  EXPECT_TRUE(Check_One(pdo, 0, With(Receive_Row, {{"Address_B1", "15"}})).Ok());
  // A transmit PDO takes data out of the area, so it is bounded by PROFINET_NB_IN, and 15 exceeds
  // 9.
  Table_Check c = Check_One(pdo, 1, With(Transmit_Row, {{"Address_B1", "15"}}));
  EXPECT_EQ(c.Result.Message, 441);
  EXPECT_EQ(c.Result.Extra, "9");
  // The SDO server's read grid is bounded by PROFINET_NB_IN and its write grid by PROFINET_NB_OUT.
  // The same address 15 therefore fails in grid 0 and passes in grid 1.
  c = Check_One(server, 0, With(Server_Row, {{"Address_B1", "15"}}));
  EXPECT_EQ(c.Result.Message, 533);
  EXPECT_EQ(c.Result.Extra, "9");
  EXPECT_TRUE(Check_One(server, 1, With(Server_Row, {{"Address_B1", "15"}})).Ok());
  // For the client the grids swap: the read grid passes 15, and the write grid reports the bound
  // 9.
  EXPECT_TRUE(Check_One(client, 0, With(Client_Read, {{"Address_B4", "15"}})).Ok());
  EXPECT_EQ(Check_One(client, 1, With(Client_Write, {{"Address_B4", "15"}})).Result.Extra, "9");

  // Without "ParGen.xml", or with an element that is not a number: 1440.
  p.Par_Gen({{"PROFINET_NB_IN", "many"}});
  EXPECT_EQ(PDO_Context(8, p.Files(8)).NByte_OUT, 1440);
  // A folder with no ParGen.xml gives the default area of 1440.
  EXPECT_EQ(PDO_Context(8, Set_Files(8, p.Folder / "none")).NByte_IN, 1440);
}

TEST(CANopen_Tables, SDO_Server_Refuses_What_The_Object_Dictionary_Cannot_Hold) {
  const Table_Def server = SDO_Server_Table(Areas(1440, 1440));
  const Message_Catalog catalog;
  // Sub-index 255 is reserved (CiA 301): the window stops at its row.
  Table_Content data = Reset_Table(server);
  data.Grids[0].Rows[0] = Grid_Row(server.Grids[0], Server_Row);
  data.Grids[0].Rows[1] = Grid_Row(server.Grids[0], With(Server_Row, {{"SubIndex", "255"}}));
  Table_Check c = Check_Table(server, data);
  EXPECT_EQ(c.Result.Message, 531);
  EXPECT_EQ(c.Row, 2);
  EXPECT_EQ(Table_Check_Text(catalog, c),
            "Error row 2!! [SDO in Read] SubIndex must be between 0x00 and 0xFF (SubIndex 255 is reserved)");
  // Sub-index 0 of an index beside other sub-indexes, across the two grids.
  data = Reset_Table(server);
  // This pairs sub-index 0 of 0x2000 in the read grid with sub-index 4 of the same index, written
  // as decimal 8192, in the write grid. Indexes match by value, and the clash is reported at the
  // write grid's row, grid 1 row 1.
  data.Grids[0].Rows[0] =
      Grid_Row(server.Grids[0], With(Server_Row, {{"Index", "0x2000"}, {"SubIndex", "0"}}));
  data.Grids[1].Rows[0] = Grid_Row(server.Grids[1], With(Server_Row, {{"Index", "8192"}, {"SubIndex", "4"}}));
  c = Check_Table(server, data);
  EXPECT_EQ(c.Result.Message, 539);
  EXPECT_EQ(c.Grid, 1);
  EXPECT_EQ(c.Row, 1);
  // The same sub-index read and written is one object with two rows: allowed.
  data.Grids[0].Rows[0] =
      Grid_Row(server.Grids[0], With(Server_Row, {{"Index", "0x2000"}, {"SubIndex", "4"}}));
  // With the read row moved to sub-index 4 as well, both grids name one object and the table
  // passes.
  EXPECT_TRUE(Check_Table(server, data).Ok());
}

TEST(CANopen_Tables, Files_Keep_Their_Rows_And_Defaults) {
  const Table_Context ctx = Areas(1440, 1440);
  // A transmit PDO without the attributes later versions added.
  const Table_Def pdo = PDO_Table(ctx);
  // The transmit row lacks ADD_ID, EnableSync and NumSync. Reading fills them with the defaults N,
  // N and empty, and the row still passes its check.
  Table_Content data =
      Read_Table(pdo,
                 "<EtherNetIP_to_SDO_CANopen><Receive_PDO/><Transmit_PDO>"
                 "<row COB-ID=\"0x181\" Dimension=\"1\" Address_B1=\"4\" Send_Time=\"10\" "
                 "On_Change=\"Y\" Mnemonic=\"t\"/></Transmit_PDO></EtherNetIP_to_SDO_CANopen>",
                 "PDO_CANopen.xml");
  const Table_Row& t = data.Grids[1].Rows[0];
  const Grid_Def& tx = pdo.Grids[1];
  EXPECT_EQ(t[tx.Column_Of("ADD_ID")], "N");
  EXPECT_EQ(t[tx.Column_Of("EnableSync")], "N");
  EXPECT_EQ(t[tx.Column_Of("NumSync")], "");
  EXPECT_TRUE(Check_Table(pdo, data).Ok());
  // Written back with every attribute in the window's order.
  EXPECT_NE(
      Table_To_Xml(pdo, data).find("<row COB-ID=\"0x181\" ADD_ID=\"N\" Dimension=\"1\" Address_B1=\"4\" "
                                   "Address_B2=\"\""),
      std::string::npos);
  // The version comment written into the file follows the context's product type, so types 8 and
  // 33 give different texts from the same content.
  EXPECT_NE(Table_To_Xml(pdo, data).find("<!--SW_VERSION = 1.512-->"), std::string::npos);
  EXPECT_NE(Table_To_Xml(PDO_Table(Table_Context{33}), data).find("<!--SW_VERSION = 1.001-->"),
            std::string::npos);

  // A required attribute missing, or more rows than the grid: refused with the line.
  try {
    Read_Table(SDO_Server_Table(ctx),
               "<r>\n<SDO_Read>\n<row Index=\"0x2000\" NByte=\"1\" Address_B1=\"0\"/></SDO_Read></r>",
               "SDO_Server_CANopen.xml");
    ADD_FAILURE() << "read";
  } catch (const Weldar_Error& e) {
    EXPECT_NE(e.Reason.find("line 3: row 1 of SDO_Read lacks the attribute SubIndex"), std::string::npos)
        << e.Reason;
  }
  // The loop runs k from 0 to PDO_Rows, writing PDO_Rows + 1 rows, one more than the receive grid
  // holds, so the read must throw.
  std::string rows;
  for (int k = 0; k <= PDO_Rows; ++k)
    rows += Row_Xml(Receive_Row);
  EXPECT_THROW(Read_Table(pdo, "<r><Receive_PDO>" + rows + "</Receive_PDO></r>", "PDO_CANopen.xml"),
               Weldar_Error);

  // The restart table always holds 127 rows; a shorter file fills the first.
  const Table_Def restart = Restart_Table(ctx);
  // The file's two rows fill rows 1 and 2, and only row 1 has Enable_ReStart Y. The enabled nodes
  // are therefore just node 1, and the last of the 127 rows keeps the default N.
  data = Read_Table(restart,
                    "<Enable_ReStart_CANopen><row Enable_ReStart=\"Y\"/><row Mnemonic=\"m\"/>"
                    "</Enable_ReStart_CANopen>",
                    "ReStart_CANopen.xml");
  EXPECT_EQ(Restart_Nodes(restart.Grids[0], data.Grids[0]), std::vector<int>{1});
  EXPECT_EQ(data.Grids[0].Rows[126][1], "N");
  // Writing a reset table emits all 127 rows. The first row comes right after the root element,
  // with Enable_ReStart N and an empty Mnemonic.
  const std::string xml = Table_To_Xml(restart, Reset_Table(restart));
  size_t count = 0;
  for (size_t at = xml.find("<row "); at != std::string::npos; at = xml.find("<row ", at + 1))
    ++count;
  EXPECT_EQ(count, 127u);
  EXPECT_EQ(xml.rfind("<Enable_ReStart_CANopen><row Enable_ReStart=\"N\" Mnemonic=\"\"/>", 0), 0u);
}

TEST(CANopen_Tables, Window_Rules_Besides_The_Grid) {
  const Table_Def server = SDO_Server_Table(Areas(1440, 1440));
  const Table_Def pdo = PDO_Table(Areas(1440, 1440));
  const Table_Def client = SDO_Client_Table(Areas(1440, 1440));
  // The address cells in use follow the object's size.
  const std::pair<std::string, int> sdo_sizes[] = {{"1", 1}, {"2", 2}, {"4", 4}, {"3", 1}, {"", 1}};
  for (const auto& [nbyte, used] : sdo_sizes)
    for (int a = 1; a <= 4; ++a)
      EXPECT_EQ(SDO_Address_In_Use(Grid_Row(server.Grids[0], With(Server_Row, {{"NByte", nbyte}})),
                                   server.Grids[0], a),
                a <= used)
          << nbyte << " " << a;
  // Dimension gives the number of PDO address cells, up to eight: 12 is held at 8. A Dimension of
  // 0, or one that is not a number, uses one cell.
  const std::pair<std::string, int> pdo_sizes[] = {{"1", 1},  {"5", 5}, {"8", 8},
                                                   {"12", 8}, {"0", 1}, {"x", 1}};
  for (const auto& [dimension, used] : pdo_sizes)
    for (int a = 1; a <= 8; ++a)
      EXPECT_EQ(PDO_Address_In_Use(Grid_Row(pdo.Grids[0], With(Receive_Row, {{"Dimension", dimension}})),
                                   pdo.Grids[0], a),
                a <= used)
          << dimension << " " << a;

  // The mode the device gets: sync wins over on change; Add ID is added.
  struct Mode_Case {
    const char *On_Change, *Sync, *Add_ID;
    uint8_t Mode;
  };
  // The expected modes add up from a base of 1, plus 2 for on change, 8 for sync in place of on
  // change, and 4 for Add ID. For example Y,Y,Y gives 1 + 8 + 4 = 13. Lowercase y sets nothing,
  // leaving 1.
  for (const Mode_Case& c :
       {Mode_Case{"N", "N", "N", 1}, Mode_Case{"Y", "N", "N", 3}, Mode_Case{"Y", "Y", "N", 9},
        Mode_Case{"Y", "Y", "Y", 13}, Mode_Case{"N", "N", "Y", 5}, Mode_Case{"y", "y", "y", 1}}) {
    const Table_Row row = Grid_Row(
        pdo.Grids[1],
        With(Transmit_Row, {{"On_Change", c.On_Change}, {"EnableSync", c.Sync}, {"ADD_ID", c.Add_ID}}));
    EXPECT_EQ(Transmit_PDO_Mode(row, pdo.Grids[1]), c.Mode) << c.On_Change << c.Sync << c.Add_ID;
  }
  EXPECT_EQ(Receive_PDO_Mode(Grid_Row(pdo.Grids[0], With(Receive_Row, {{"ADD_ID", "Y"}})), pdo.Grids[0]), 4);
  EXPECT_EQ(SDO_Client_Write_Mode(Grid_Row(client.Grids[1], Client_Write), client.Grids[1]), 3);

  // Restart: Select All and Clear All, the node IDs and the device's bit map.
  const Table_Def restart = Restart_Table(Table_Context{8});
  Table_Content data = Reset_Table(restart);
  Grid_Content& nodes = data.Grids[0];
  // Select All marks every one of the 127 nodes. In the map, node n sets bit (n-1) mod 8 of byte
  // (n-1)/8, so every byte is 0xFF except byte 15, whose top bit would belong to node 128.
  Set_All_Restarts(restart.Grids[0], nodes, true);
  EXPECT_EQ(Restart_Nodes(restart.Grids[0], nodes).size(), 127u);
  std::array<uint8_t, Restart_Map_Size> all{};
  all.fill(0xFF);
  all[15] = 0x7F; // node 128 does not exist
  EXPECT_EQ(Restart_Map(restart.Grids[0], nodes), all);
  Set_All_Restarts(restart.Grids[0], nodes, false);
  // Rows here count from zero, so rows 0 and 9 are nodes 1 and 10. They give bit 0 of byte 0
  // (0x01) and bit 1 of byte 1 (0x02).
  nodes.Rows[0][1] = "Y";
  nodes.Rows[9][1] = "Y";
  nodes.Rows[10][1] = "y"; // only exactly "Y" counts
  EXPECT_EQ(Restart_Nodes(restart.Grids[0], nodes), (std::vector<int>{1, 10}));
  const std::array<uint8_t, Restart_Map_Size> map = Restart_Map(restart.Grids[0], nodes);
  EXPECT_EQ(map[0], 0x01);
  EXPECT_EQ(map[1], 0x02);
  EXPECT_TRUE(std::all_of(map.begin() + 2, map.end(), [](uint8_t b) { return b == 0; }));

  const Table_Def guard = Node_Guard_Table(Table_Context{8});
  Table_Content guarded = Reset_Table(guard);
  guarded.Grids[0].Rows[0] = Grid_Row(guard.Grids[0], Guard_Row);
  // A NodeID that is not a number comes back as -1 in its place rather than being dropped. The
  // reset rows after it add nothing to the list.
  guarded.Grids[0].Rows[1] = Grid_Row(guard.Grids[0], With(Guard_Row, {{"NodeID", "x"}}));
  EXPECT_EQ(Guarded_Nodes(guard.Grids[0], guarded.Grids[0]), (std::vector<int>{5, -1}));
}

// CANopen types must list the SDO server, SDO client and PDO tables. They list node-guard and
// restart only when they also have Node_Guard_Tables. No other family may list any of the five.
TEST(CANopen_Tables, The_Product_Types_Have_The_Tables_Of_Their_Family) {
  for (const Product_Family_Row& row : Family_Rows()) {
    const std::vector<std::string> names = Project_Table_Names(row.Type);
    auto has = [&](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    const bool canopen = row.Family == Product_Family::CANopen;
    for (const char* name : {"sdo-server", "sdo-client", "pdo"})
      EXPECT_EQ(has(name), canopen) << row.Type << " " << name;
    for (const char* name : {"node-guard", "restart"})
      EXPECT_EQ(has(name), canopen && row.Has(Feature::Node_Guard_Tables)) << row.Type << " " << name;
  }
}

} // namespace weldar
