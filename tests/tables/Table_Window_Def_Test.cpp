// What the table windows decide without Qt: their sizes by product type and
// map selection, the column-0 index of the SNMP grids, the shape a pasted
// row must have, and the poll count the settings read from the Modbus table.
#include "Table_Test_Util.h"

#include "platform/Atomic_File.h"
#include "platform/Weldar_Error.h"
#include "support/Temp_Folder.h"
#include "tables/Modbus_Master_Table.h"
#include "tables/Modbus_TCP_Master_Table.h"
#include "tables/SNMP_Trap_Table.h"
#include "tables/Table_Window_Def.h"

#include <gtest/gtest.h>

namespace weldar {

using namespace test;
namespace fs = std::filesystem;

namespace {

class Window_Decisions : public Temp_Folder_Test {
protected:
  Project_Files Files(int type) { return Set_Files(type, Dir); }
  void Par_Gen(const std::string& map_type) {
    Write_File_Atomic(Dir / "ParGen.xml", "<Par_Gen><SNMP_MapType>" + map_type + "</SNMP_MapType></Par_Gen>");
  }
};

} // namespace

TEST_F(Window_Decisions, Sizes_Follow_The_Type_And_The_SNMP_Map) {
  struct Case {
    int Type;
    const char* Map; // nullptr: no "ParGen.xml"
    int Set_Access_Width;
    int TCP_Width;
  };
  const Case cases[] = {
      {4, nullptr, 1020, 1010}, {2004, nullptr, 1020, 1010}, {18, nullptr, 992, 1010}, {18, "1", 992, 1010},
      {18, "0", 1132, 1010},    {30, "0", 992, 1010},        {1018, "0", 992, 1010},   {11, "0", 1020, 1010},
      {19, nullptr, 1020, 980}, {19, "1", 1020, 980},        {19, "0", 1020, 1120},    {19, "x", 1020, 1120},
  };
  for (const Case& c : cases) {
    fs::remove(Dir / "ParGen.xml");
    if (c.Map)
      Par_Gen(c.Map);
    const std::string what = std::to_string(c.Type) + " map " + (c.Map ? c.Map : "(no file)");
    EXPECT_EQ(Set_Access_Size(c.Type, Files(c.Type)), (Table_Window_Size{c.Set_Access_Width, 337})) << what;
    EXPECT_EQ(Modbus_TCP_Master_Size(c.Type, Files(c.Type)), (Table_Window_Size{c.TCP_Width, 337})) << what;
  }
  EXPECT_EQ(SNMP_Trap_Access_Window().Size(17, Files(17)), (Table_Window_Size{1256, 337}));
}

TEST_F(Window_Decisions, The_SNMP_Grids_Number_Their_Enabled_Rows) {
  const Table_Def def = SNMP_Trap_Table(SNMP_Trap_Context(17, Files(17)));
  Grid_Content data = Reset_Grid(def.Grids[0]);
  data.Rows[0][1] = "Y";
  data.Rows[1][1] = "N";
  data.Rows[2][1] = "y";
  data.Rows[3][1] = "";
  data.Rows[4][1] = "Y";
  const std::vector<std::string> labels = Enabled_Row_Index(def.Grids[0], data);
  ASSERT_EQ(labels.size(), 256u);
  EXPECT_EQ((std::vector<std::string>(labels.begin(), labels.begin() + 6)),
            (std::vector<std::string>{"1", "", "2", "", "3", "4"})); // row 6 is still at its reset "Y"
}

TEST_F(Window_Decisions, A_Row_Pastes_Only_Into_A_Grid_Of_Its_Shape) {
  const Table_Def master = Modbus_Master_Table(Modbus_Master_Context(4, Files(4)));
  const Table_Def master_18 = Modbus_Master_Table(Modbus_Master_Context(18, Files(18)));
  const Table_Def tcp = Modbus_TCP_Master_Table(Modbus_TCP_Master_Context(19, Files(19)));
  const Table_Def snmp = SNMP_Trap_Table(SNMP_Trap_Context(17, Files(17)));
  // The same grid in another window or another showing pastes; the hidden
  // format column belongs to the shape, so the grids of 4 and 18 agree.
  EXPECT_EQ(Grid_Shape(master.Grids[0]), Grid_Shape(master_18.Grids[0]));
  EXPECT_NE(Grid_Shape(master.Grids[0]), Grid_Shape(master.Grids[1]));
  // Same number of columns, other attributes: never the same shape.
  ASSERT_EQ(tcp.Grids[0].Column_Count(), snmp.Grids[0].Column_Count());
  EXPECT_NE(Grid_Shape(tcp.Grids[0]), Grid_Shape(snmp.Grids[0]));
}

TEST_F(Window_Decisions, The_Poll_Bytes_Count_The_Rows_Of_Both_Grids) {
  auto write_table = [&](int read_rows, int write_rows) {
    std::vector<Attrs> read(read_rows, Master_Read), write(write_rows, Master_Write);
    Write_File_Atomic(
        Dir / "ModbusM_SetAccess.xml",
        Table_Xml("EtherNetIP_to_Modbus", "1.817", {{"Modbus_Read", read}, {"Modbus_Write", write}}));
  };
  EXPECT_EQ(Read_Number_Modbus_Polls(4, Files(4)), 0); // no file
  struct Case {
    int Type, Read, Write, Bytes;
  };
  for (const Case& c : {Case{4, 1, 0, 1}, Case{4, 5, 3, 1}, Case{4, 5, 4, 2}, Case{2004, 512, 512, 128},
                        Case{25, 0, 9, 2}, Case{18, 9, 9, 0}, Case{12, 9, 9, 0}}) {
    write_table(c.Read, c.Write);
    EXPECT_EQ(Read_Number_Modbus_Polls(c.Type, Files(c.Type)), c.Bytes)
        << c.Type << " " << c.Read << "+" << c.Write;
  }
  Write_File_Atomic(Dir / "ModbusM_SetAccess.xml", "<EtherNetIP_to_Modbus><Modbus_Read>");
  EXPECT_THROW(Read_Number_Modbus_Polls(4, Files(4)), Weldar_Error);
}

} // namespace weldar
