#include "tables/DMX_Default_Table.h"

#include "app/Product_Profile.h"
#include "tables/Field_Builders.h"
#include "tables/Project_Tables.h"

#include <algorithm>

namespace weldar {

int DMX_Channel_Count(const Project_Files& files) {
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
  g.Rows = std::max(channels, 0);
  g.Key_Column = 0; // every channel is saved
  g.Ignore_Extra_Rows = true;
  g.Error_Prefix = 948;
  Field_Def value = Optional(Number_List("Default_Value", 1, 946, 0, 255), "0");
  value.Reset = value.Inserted = "0";
  g.Fields = {Row_Number(945), value, Optional(Text("Mnemonic", 2, 947))};
  t.Grids = {g};

  t.Check_Row = [grid = g](int, int row, const Table_Row& cells) {
    const long long v = Cell_Number_Or(cells[1]);
    if (v < 0 || v > 255)
      return Row_Failure(grid, 0, row, 1, 949);
    return Table_Check::Pass();
  };
  return t;
}

} // namespace weldar
