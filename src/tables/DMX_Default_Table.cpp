/*
 * Builds the DMX channel-defaults table and the channel count that sizes it. The count comes from
 * PROFINET_NB_IN in "ParGen.xml". The table has one saved row per channel, and its row check keeps
 * each Default_Value within 0 to 255. A failure points at column 1 and carries the grid's error
 * prefix.
 */
#include "tables/DMX_Default_Table.h"

#include "app/Product_Profile.h"
#include "tables/Field_Builders.h"
#include "tables/Project_Tables.h"

#include <algorithm>

namespace weldar {

int DMX_Channel_Count(const Project_Files& files) {
  // Clamping happens after the read, so 70000 gives 65535 and -5 gives 0.
  return static_cast<int>(std::clamp<long long>(
      Par_Gen_Number(files.ParGen, "PROFINET_NB_IN", DMX_Universe_Channels, DMX_Universe_Channels), 0,
      65535));
}

Table_Def DMX_Default_Table(int type, int channels) {
  using namespace fields;
  Table_Def t;
  t.Name = "dmx-defaults";
  t.File_Name = "DMX_Default_Values.xml";
  t.Root = "DMX_Default_Values";
  t.Version = std::string(Profile_Of(type).Version);
  t.Row_Element = "Row";
  t.Caption = 941;

  Grid_Def g;
  g.Name = "channels";
  // A negative channel count gives a grid of no rows.
  g.Rows = std::max(channels, 0);
  g.Key_Column = 0; // every channel is saved
  g.Ignore_Extra_Rows = true;
  g.Error_Prefix = 948;
  // The list of levels is the same for every table: made once.
  static const Field_Def Levels = Number_List("Default_Value", 1, 946, 0, 255);
  Field_Def value = Optional(Levels, "0");
  value.Reset = value.Inserted = "0";
  g.Fields = {Row_Number(945), value, Optional(Text("Mnemonic", 2, 947))};
  t.Grids.push_back(std::move(g));

  // The prefix is copied into the check, so the check does not refer back to the table's grid
  // vector.
  t.Check_Row = [prefix = t.Grids[0].Error_Prefix](int, int row, const Table_Row& cells) {
    const long long v = Cell_Number_Or(cells[1]);
    if (v >= 0 && v <= 255)
      return Table_Check::Pass();
    Table_Check c;
    c.Result = Check_Result::Fail(949);
    c.Grid = 0;
    c.Row = row;
    // Column 1 is the Default_Value field in the field list above.
    c.Column = 1;
    c.Prefix_Message = prefix;
    return c;
  };
  return t;
}

} // namespace weldar
