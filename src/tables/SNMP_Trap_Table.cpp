/*
 * Describes the SNMP object table. Its read grid holds objects the agent reads from the data area
 * and may send as traps; its write grid holds objects an SNMP manager writes. SNMP_Trap_Context
 * reads the SNMP map value, and SNMP_Trap_Table turns the product family and that value into
 * visible columns. The row check passes disabled rows and tests each enabled row in a fixed order.
 * A cross check then requires each enabled description to be unique across the visible grids.
 */
#include "tables/SNMP_Trap_Table.h"

#include "app/Common_Routines.h"
#include "app/Product_Family.h"
#include "app/Product_Profile.h"
#include "app/SNMP_Map.h"
#include "tables/Field_Builders.h"

#include <array>
#include <map>

namespace weldar {

namespace {

// Choices of the Conversion column. The codes from SNMP_Conversion_Code do not follow this order.
const std::vector<std::string> Conversions = {"None",         "Float",      "Float * 10",  "Float * 100",
                                              "Float * 1000", "Float / 10", "Float / 100", "Float / 1000",
                                              "Int * 10",     "Int * 100",  "Int * 1000"};

} // namespace

bool SNMP_Has_Conversion(int type) { return Has_Feature(type, Feature::SNMP_Conversion); }
bool SNMP_Has_On_Command(int type) { return !Has_Feature(type, Feature::SNMP_Without_On_Command); }

// Tries each known text in turn and returns the first match's code; "None" and any unlisted text
// give 0. Example: "Float * 1000" is fifth in the column's list but gives code 6, and "Int * 10"
// gives 10.
int SNMP_Conversion_Code(std::string_view text) {
  static const std::pair<std::string_view, int> Codes[] = {
      {"Float", 1},        {"Float * 10", 2},   {"Float * 100", 3}, {"Float / 10", 4}, {"Float / 100", 5},
      {"Float * 1000", 6}, {"Float / 1000", 7}, {"Int * 1000", 8},  {"Int * 100", 9},  {"Int * 10", 10}};
  for (auto [name, code] : Codes)
    if (Cell_Is(text, name))
      return code;
  return 0;
}

// Starts from SNMP_Dynamic_Map and reads the project's value only for types with map columns. Any
// exception from that read is caught, so the table is still built.
Table_Context SNMP_Trap_Context(int type, const Project_Files& files) {
  Table_Context c;
  c.Product_Type = type;
  c.Select_Type_Map = SNMP_Dynamic_Map;
  if (Has_Feature(type, Feature::SNMP_Map_Columns)) {
    try {
      c.Select_Type_Map = Read_SNMP_Map_Type(type, files.ParGen);
    } catch (const std::exception&) {
      c.Select_Type_Map = SNMP_Dynamic_Map; // a file that cannot be read counts as missing here
    }
  }
  return c;
}

Table_Def SNMP_Trap_Table(const Table_Context& context) {
  using namespace fields;
  const int type = context.Product_Type;
  // Column visibility by type and map value.
  bool show_command = true, show_conversion = false;
  // Only the Modbus TCP slave's agent writes objects on a command.
  const Product_Family family = Family_Of(type);
  // The branches are tried in order. A type with map columns and map value 1 falls through to the
  // conversion branch. A type in none of the branches shows On_Command and hides Conversion.
  if (family == Product_Family::PROFINET_SNMP) {
    show_command = false;
  } else if (Has_Feature(type, Feature::SNMP_Map_Columns) && context.Select_Type_Map != 1) {
    show_command = family == Product_Family::Modbus_TCP_Slave;
  } else if (SNMP_Has_Conversion(type)) {
    show_command = family == Product_Family::Modbus_TCP_Slave;
    show_conversion = true;
  }

  // Enable resets to "Y", so every row of a reset grid starts enabled.
  auto enable = [](int title) {
    Field_Def f = Check_Box("Enable", 1, title, "Y");
    f.Reset = "Y";
    return f; // Insert Row leaves the new row empty, Enable included
  };
  // A list offering Public and Private that also takes free text of at most 15 characters.
  auto community = [](int title) {
    Field_Def f = Optional(List("Community_Name", 2, title, {"Public", "Private"}));
    f.Free_Text = true;
    f.Max_Length = 15;
    return f;
  };
  auto conversion = [&](int column, int title) {
    Field_Def f = Optional(List("Conversion", column, title, Conversions), "None");
    f.Hidden = !show_conversion;
    return f;
  };

  Table_Def s;
  s.Name = "snmp-trap";
  s.File_Name = "SNMP_Trap.xml";
  s.Root = "SNMP_Trap";
  s.Version = std::string(Profile_Of(type).Table_Version);
  s.Caption = 1000;

  Grid_Def read;
  read.Name = "read";
  read.Section = "SNMP_Trap_Read";
  read.Tab_Title = 1008;
  read.Rows = SNMP_Trap_Rows;
  // Column 2, the community name, is the key. The used rows end at the first row whose community
  // is empty.
  read.Key_Column = 2;
  read.Error_Prefix = 1060;
  read.Delete_Question = 1075;
  Field_Def on_command = Check_Box("On_Command", 5, 1021);
  on_command.Hidden = !show_command;
  read.Fields = {Row_Number(1016),
                 enable(1017),
                 community(1018),
                 Optional(List("Type", 3, 1019, {"Int", "String"})),
                 Check_Box("On_Change", 4, 1020),
                 on_command,
                 Check_Box("On_Timer", 6, 1022),
                 Optional(Integer("Time", 7, 1023, 1, 1000000000)),
                 Optional(Number_List("Position", 8, 1024, 0, 1023)),
                 Optional(Number_List("Bit", 9, 1025, 0, 7)),
                 Optional(Integer("NumBits", 10, 1026, 1, 64)),
                 Optional(Text("Description", 11, 1027, 15)),
                 Optional(Ip_Address("IP_Address", 12, 1028)),
                 conversion(13, 1081),
                 Optional(Text("Mnemonic", 14, 1029))};

  Grid_Def write;
  write.Name = "write";
  write.Section = "SNMP_Trap_Write";
  write.Tab_Title = 1009;
  write.Rows = SNMP_Trap_Rows;
  write.Key_Column = 2;
  write.Error_Prefix = 1060;
  write.Delete_Question = 1075;
  // A hidden grid is skipped by the row check, the cross check and the reader. It is written as an
  // empty section.
  write.Hidden = family == Product_Family::MBus; // the M-Bus agent has no written objects
  write.Fields = {Row_Number(1030),
                  enable(1031),
                  community(1032),
                  Optional(List("Type", 3, 1033, {"Int", "String"})),
                  Optional(Number_List("Position", 4, 1034, 0, 1023)),
                  Optional(Number_List("Bit", 5, 1035, 0, 7)),
                  Optional(Integer("NumBits", 6, 1036, 1, 64)),
                  Optional(Text("Description", 7, 1037, 15)),
                  conversion(8, 1082),
                  Optional(Text("Mnemonic", 9, 1038))};
  s.Grids = {std::move(read), std::move(write)};

  // A row is enabled only when its cell equals "Y" after upper-casing, with no trimming, so " Y"
  // counts as disabled.
  auto enabled = [](const Table_Row& cells) { return Upper_Ascii(cells[1]) == "Y"; };
  s.Check_Row = [grids = s.Grids, show_conversion, enabled](int g, int row, const Table_Row& cells) {
    // A disabled row passes without any further test, however incomplete it is.
    if (!enabled(cells))
      return Table_Check::Pass();
    const Grid_Def& grid = grids[g];
    const bool w = g == 1;
    // Columns are found by attribute because the two grids place them differently. Column_Of
    // throws for an attribute the grid lacks, which is why On_Timer, Time and IP_Address are
    // looked up only on read rows.
    auto col = [&](const char* a) { return grid.Column_Of(a); };
    auto fail = [&](int c, int message) { return Row_Failure(grid, g, row, c, message); };
    const int type = col("Type"), position = col("Position"), bit = col("Bit"), bits = col("NumBits"),
              description = col("Description");
    // A true result from Check_Identifier fails the row. The community is checked with 0 here, and
    // the description later with 1.
    if (Check_Identifier(cells[2], 0))
      return fail(2, w ? 1078 : 1076);
    if (Trim_Blanks(cells[type]).empty())
      return fail(type, w ? 1069 : 1061);
    // Time is required and range-checked only when On_Timer is "Y".
    if (!w && Cell_Is(cells[col("On_Timer")], "Y")) {
      const long long t = Cell_Number_Or(cells[col("Time")]);
      if (t < 1 || t > 1000000000)
        return fail(col("Time"), 1062);
    }
    if (Trim_Blanks(cells[position]).empty())
      return fail(position, w ? 1070 : 1063);
    if (Trim_Blanks(cells[bit]).empty())
      return fail(bit, w ? 1071 : 1064);
    // Any type other than "INT" after upper-casing, such as "String", is treated as a string. Its
    // bit must be exactly "0", and it allows 1..16 bits, against 1..64 for Int.
    const bool is_int = Upper_Ascii(cells[type]) == "INT";
    if (!is_int && Trim_Blanks(cells[bit]) != "0")
      return fail(bit, w ? 1072 : 1065);
    const long long n = Cell_Number_Or(cells[bits]);
    if (is_int && (n < 1 || n > 64))
      return fail(bits, w ? 1073 : 1066);
    if (!is_int && (n < 1 || n > 16))
      return fail(bits, w ? 1074 : 1067);
    if (Check_Identifier(cells[description], 1))
      return fail(description, w ? 1079 : 1077);
    if (!w) {
      // A true result from Parse_IP_Address fails the row; ip is not used after the call.
      std::array<uint8_t, 4> ip{};
      if (Parse_IP_Address(cells[col("IP_Address")], ip))
        return fail(col("IP_Address"), 1068);
    }
    // Conversion is required only when its column is shown.
    if (show_conversion && Trim_Blanks(cells[col("Conversion")]).empty())
      return fail(col("Conversion"), w ? 1086 : 1085);
    return Table_Check::Pass();
  };

  // Every object's name must be unique among the enabled rows of both grids.
  s.Check_Across = [grids = s.Grids, enabled](const Table_Content& data) {
    // Counts descriptions by their exact text, so names that differ in case or in blanks are
    // distinct. The second sighting of a name fails at once, and disabled rows are not counted.
    std::map<std::string, int> seen;
    for (size_t g = 0; g < grids.size(); ++g) {
      if (grids[g].Hidden)
        continue;
      const int description = grids[g].Column_Of("Description");
      const int used = Used_Rows(grids[g], data.Grids[g]);
      for (int r = 0; r < used; ++r) {
        const Table_Row& cells = data.Grids[g].Rows[r];
        if (enabled(cells) && ++seen[cells[description]] == 2) {
          // The failure names the grid and the column of the second occurrence but no row.
          Table_Check c;
          c.Result = Check_Result::Fail(1080);
          c.Grid = static_cast<int>(g);
          c.Column = description;
          return c;
        }
      }
    }
    return Table_Check::Pass();
  };
  return s;
}

} // namespace weldar
