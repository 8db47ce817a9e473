/*
 * Describes the Modbus master access table with its read and write grids of request rows. The
 * context gathers the data-area sizes and the SNMP map value from ParGen.xml. The table builds the
 * field lists from them and, through Check_Modbus_Row, a row check with separate rules for each
 * grid. Read_Number_Modbus_Polls counts the rows of the saved table to size the poll-status bytes.
 */
#include "tables/Modbus_Master_Table.h"

#include "app/Product_Family.h"
#include "app/Product_Profile.h"
#include "app/SNMP_Map.h"
#include "tables/Field_Builders.h"
#include "tables/Modbus_Row_Checks.h"

namespace weldar {

namespace {

// These are the choices of the Format_SNMP column, with "Byte" as the default.
const std::vector<std::string> Formats = {
    "Byte",         "Int 1 byte",          "Int 2 bytes",          "Int 4 bytes",
    "Octet String", "Float to Int 1 byte", "Float to Int 2 bytes", "Float to Int 4 bytes"};

} // namespace

bool Modbus_Master_Has_Format(int type) {
  return Family_Of(type) == Product_Family::Modbus_Master && Has_Feature(type, Feature::SNMP_Agent);
}

Table_Context Modbus_Master_Context(int type, const Project_Files& files) {
  Table_Context c;
  c.Product_Type = type;
  // The PROFINET masters size the areas as their communication window set
  // them; a window without the Modbus master group leaves the full areas.
  if (Family_Of(type) == Product_Family::Modbus_Master && !Has_Feature(type, Feature::SNMP_Agent) &&
      !Has_Feature(type, Feature::First_Group_Only)) {
    // The read area takes its size from MODBUS_MASTER_NB_OUT and the write area from
    // MODBUS_MASTER_NB_IN.
    c.NByte_IN = static_cast<int>(Par_Gen_Number(files.ParGen, "MODBUS_MASTER_NB_OUT", 512, 512));
    c.NByte_OUT = static_cast<int>(Par_Gen_Number(files.ParGen, "MODBUS_MASTER_NB_IN", 512, 512));
  }
  // Only the types that store the format read the SNMP map value; the others take 0.
  c.Select_Type_Map = Modbus_Master_Has_Format(type) ? Read_SNMP_Map_Type(type, files.ParGen) : 0;
  return c;
}

Table_Def Modbus_Master_Table(const Table_Context& context) {
  using namespace fields;
  const int type = context.Product_Type;
  const bool has_format = Modbus_Master_Has_Format(type);
  // With map value 1 the format is still stored but hidden, and it is not checked.
  const bool show_format = has_format && context.Select_Type_Map != 1;

  // Enable defaults to "Y" both on reset and on an inserted row.
  auto enable = [](int title) {
    Field_Def f = Check_Box("Enable", 1, title, "Y");
    f.Reset = f.Inserted = "Y";
    return f;
  };
  // Format is hidden unless it is shown, and it is written to the file only for types that have
  // it.
  auto format = [&](int column, int title) {
    Field_Def f = Optional(List("Format_SNMP", column, title, Formats), "Byte");
    f.Hidden = !show_format;
    f.Stored = has_format;
    return f;
  };

  Table_Def s;
  s.Name = "modbus-master";
  s.File_Name = "ModbusM_SetAccess.xml";
  s.Root = "EtherNetIP_to_Modbus";
  s.Version = std::string(Profile_Of(type).Table_Version); // the version of the product it was written for
  s.Caption = 247;

  Grid_Def read;
  read.Name = "read";
  read.Section = "Modbus_Read";
  read.Tab_Title = 253;
  read.Rows = Modbus_Master_Rows;
  // Column 2 (Slave_ID) is the key column for both grids.
  read.Key_Column = 2;
  read.Error_Prefix = 276;
  read.Delete_Question = 295;
  read.Fields = {Row_Number(255),
                 enable(1849),
                 Integer("Slave_ID", 2, 256, 1, 247),
                 List("Type", 3, 257, {"Coil Status", "Input Status", "Holding Register", "Input Register"}),
                 Integer("Address", 4, 258, 0, 65535),
                 Integer("NPoint", 5, 259, 1, 2000),
                 Integer("PollTime", 6, 260, 1, 100000000),
                 Integer("MaxError", 7, 261, 0, 100000000),
                 Number_List("Position", 8, 262, 0, context.NByte_IN - 1),
                 Number_List("Bit", 9, 263, 0, 7),
                 Check_Box("Swap", 10, 812),
                 Check_Box("Swap_Word", 11, 951),
                 format(12, 907),
                 Optional(Text("Mnemonic", 13, 264))};

  Grid_Def write;
  write.Name = "write";
  write.Section = "Modbus_Write";
  write.Tab_Title = 254;
  write.Rows = Modbus_Master_Rows;
  write.Key_Column = 2;
  write.Error_Prefix = 276;
  write.Delete_Question = 295;
  write.Fields = {Row_Number(265),
                  enable(1850),
                  Integer("Slave_ID", 2, 266, 0, 247),
                  List("Type", 3, 267, {"Coil Status", "Holding Register"}),
                  Integer("Address", 4, 268, 0, 65535),
                  Integer("NPoint", 5, 269, 1, 1968),
                  Integer("PollTime", 6, 270, 0, 100000000),
                  Check_Box("OnChange", 7, 271),
                  Integer("MaxError", 8, 272, 0, 100000000),
                  Number_List("Position", 9, 273, 0, context.NByte_OUT - 1),
                  Number_List("Bit", 10, 274, 0, 7),
                  Check_Box("Swap", 11, 813),
                  Check_Box("Swap_Word", 12, 952),
                  format(13, 908),
                  Check_Box("Force_F16", 14, 1827),
                  Optional(Text("Mnemonic", 15, 275))};
  s.Grids = {std::move(read), std::move(write)};

  // The read rules use the read area and the default minimums; each message number names one
  // field's error.
  Modbus_Row_Rules r;
  r.Area = context.NByte_IN;
  r.Check_Format = show_format;
  r.Slave = 277, r.Type = 278, r.Address = 279, r.NPoint = 280, r.Poll_Time = 281, r.Max_Error = 282,
  r.Position = 283, r.Start_Bit = 284, r.Last_Byte = 285, r.Format = 909;
  // The write rules differ: the write area, slave and poll time from 0, and at most 1968 coils or
  // 123 registers.
  Modbus_Row_Rules w = r;
  w.Write = true;
  w.Area = context.NByte_OUT;
  w.Slave_Min = 0;
  w.Poll_Min = 0;
  w.Bit_NPoint_Max = 1968;
  w.Register_NPoint_Max = 123;
  w.Slave = 286, w.Type = 287, w.Address = 288, w.NPoint = 289, w.Poll_Time = 290, w.Max_Error = 291,
  w.Position = 292, w.Start_Bit = 293, w.Last_Byte = 294, w.Format = 910;

  // The checks hold copies of the grids, so the table description may be copied freely.
  s.Check_Row = [grids = s.Grids, r, w](int g, int row, const Table_Row& cells) {
    if (cells[1] != "Y") // a disabled row is saved and compiled as such, never checked
      return Table_Check::Pass();
    // Grid 0 is checked with the read rules and grid 1 with the write rules.
    return Check_Modbus_Row(grids[g], g, row, cells, g == 0 ? r : w);
  };
  return s;
}

int Read_Number_Modbus_Polls(int type, const Project_Files& files) {
  // Product type 25 maps the poll status after its polls address as type 4
  // does, so its polls count too.
  const Product_Family_Row* row = Find_Family_Row(type);
  if (!row || row->Family != Product_Family::Modbus_Master || !row->Has(Feature::Polls_Address))
    return 0;
  // The areas' sizes do not matter for counting rows; "ParGen.xml" is not read.
  Table_Context context;
  context.Product_Type = type;
  // Count_Table_Rows gives one count per grid, and their sum is the number of polls.
  int polls = 0;
  for (int n : Count_Table_Rows(Modbus_Master_Table(context), files.ModbusM_SetAccess))
    polls += n;
  // For example, 10 polls give (10 + 7) / 8 = 2 bytes and 0 polls give 0.
  return (polls + 7) / 8; // one status bit per poll, in whole bytes
}

} // namespace weldar
