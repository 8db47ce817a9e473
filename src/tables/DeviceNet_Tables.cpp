/*
 * Builds the DeviceNet master's network table and the offsets table that depends on it.
 * DeviceNet_Slaves turns the network's used rows into slaves with clamped byte counts.
 * Read_DeviceNet_Offsets_Context loads the area sizes from "ParGen.xml" and the slaves from
 * "DNETM_Net.xml". DeviceNet_Offsets_Table then turns that context into two byte grids with one
 * group per slave. The network must be read first, because the offsets grids' group sizes and the
 * cross-check's slave IDs come from it. The cross-check rejects an output offset that two bytes
 * share.
 */
#include "tables/DeviceNet_Tables.h"

#include "app/Common_Routines.h"
#include "app/Product_Profile.h"
#include "tables/Field_Builders.h"
#include "tables/Project_Tables.h"

#include <algorithm>
#include <map>

namespace weldar {

namespace {

// A check box that a reset or an inserted row leaves unticked.
Field_Def Unticked(Field_Def f) {
  // Both the reset value and the inserted-row value become "N".
  f.Reset = f.Inserted = "N";
  return f;
}

} // namespace

Table_Def DeviceNet_Network_Table(int type) {
  using namespace fields;
  Table_Def t;
  t.Name = "devicenet-network";
  t.File_Name = "DNETM_Net.xml";
  t.Root = "DNET_Net";
  t.Version = std::string(Profile_Of(type).Version);
  t.Caption = 546;

  Grid_Def g;
  g.Name = "slaves";
  g.Rows = DeviceNet_Max_Slaves;
  g.Key_Column = 1;
  g.Error_Prefix = 557;
  g.Delete_Question = 561;
  g.Fields = {Row_Number(552),
              Integer("ID", 1, 553, 0, 63),
              Optional(Integer("NB_IN", 2, 554, 0, 65535)),
              Optional(Integer("NB_OUT", 3, 555, 0, 65535)),
              Unticked(Check_Box("Reset_DeviceNet", 4, 955)),
              Unticked(Check_Box("Reset_PROFINET", 5, 956)),
              Optional(Text("Mnemonic", 6, 556))};
  t.Grids = {g};

  // The grid is copied into the check, so the check works even after `t` is moved.
  t.Check_Row = [grid = g](int, int row, const Table_Row& cells) {
    struct Range {
      const char* Attribute;
      long long Max;
      int Message;
    };
    // Ranges are checked in order ID, NB_IN, NB_OUT, and only the first failure is reported. A row
    // with both a bad ID and a bad NB_IN reports 558.
    for (const Range& r : {Range{"ID", 63, 558}, Range{"NB_IN", 65535, 559}, Range{"NB_OUT", 65535, 560}}) {
      const int c = grid.Column_Of(r.Attribute);
      const long long v = Cell_Number_Or(cells[c]);
      if (v < 0 || v > r.Max)
        return Row_Failure(grid, 0, row, c, r.Message);
    }
    return Table_Check::Pass();
  };
  return t;
}

std::vector<DeviceNet_Slave> DeviceNet_Slaves(const Table_Def& network, const Table_Content& data) {
  const Grid_Def& grid = network.Grids[0];
  // Only rows up to Used_Rows become slaves.
  const int used = Used_Rows(grid, data.Grids[0]);
  auto bytes = [](const std::string& text) {
    // Text that is not a number counts 0. For example, "2000" gives 1024 rows and "-3" gives 0.
    return static_cast<int>(
        std::clamp<long long>(Cell_Number(text).value_or(0), 0, DeviceNet_Slave_Byte_Limit));
  };
  std::vector<DeviceNet_Slave> slaves;
  for (int r = 0; r < used; ++r) {
    const Table_Row& cells = data.Grids[0].Rows[r];
    DeviceNet_Slave s;
    s.ID = cells[grid.Column_Of("ID")];
    s.NB_IN = cells[grid.Column_Of("NB_IN")];
    s.NB_OUT = cells[grid.Column_Of("NB_OUT")];
    s.Mnemonic = cells[grid.Column_Of("Mnemonic")];
    // An ID that is not a number gives 0; the text stays in ID.
    s.Id = static_cast<int>(std::clamp<long long>(Cell_Number(s.ID).value_or(0), 0, 0xFFFF));
    s.Bytes_In = bytes(s.NB_IN);
    s.Bytes_Out = bytes(s.NB_OUT);
    slaves.push_back(std::move(s));
  }
  return slaves;
}

DeviceNet_Offsets_Context Read_DeviceNet_Offsets_Context(int type, const Project_Files& files) {
  DeviceNet_Offsets_Context c;
  c.Product_Type = type;
  auto area = [&](const char* element) {
    return static_cast<int>(std::clamp<long long>(
        Par_Gen_Number(files.ParGen, element, DeviceNet_Default_Area, DeviceNet_Default_Area), 0, 65536));
  };
  c.Area_In = area("PROFINET_NB_IN");
  c.Area_Out = area("PROFINET_NB_OUT");
  // The network table is built here so the file is read with the same description DeviceNet_Slaves
  // expects. Weldar_Error from the load propagates.
  const Table_Def network = DeviceNet_Network_Table(type);
  c.Slaves = DeviceNet_Slaves(network, Load_Table_File(network, files.DNETM_Net));
  return c;
}

bool DeviceNet_Is_Placed(std::string_view offset) {
  const auto v = Cell_Number(offset);
  // "None" and "-1" leave the byte unplaced; "0" places it.
  return v && *v >= 0;
}

Table_Def DeviceNet_Offsets_Table(const DeviceNet_Offsets_Context& context) {
  using namespace fields;
  Table_Def t;
  t.Name = "devicenet-offsets";
  t.File_Name = "DNETM_DefOff.xml";
  t.Root = "Define_Offset";
  t.Version = std::string(Profile_Of(context.Product_Type).Version);
  t.Group_Element = "Nodo_DNET";
  t.Caption = 562;

  auto grid = [&](const char* name, const char* section, int tab, int first_title, int area, bool in) {
    Grid_Def g;
    g.Name = name;
    g.Section = section;
    g.Tab_Title = tab;
    g.Key_Column = 0; // every byte of every slave is a row of the file
    for (const DeviceNet_Slave& s : context.Slaves)
      g.Group_Rows.push_back(in ? s.Bytes_In : s.Bytes_Out);
    for (int n : g.Group_Rows)
      g.Rows += n;
    // "None" comes first, then 0 to area - 1. An area of 1438 gives 1439 items.
    std::vector<std::string> items{DeviceNet_No_Offset};
    items.reserve(static_cast<size_t>(area) + 1);
    for (int v = 0; v < area; ++v)
      items.push_back(std::to_string(v));
    Field_Def offset = Optional(List("Offset", 1, first_title + 1, std::move(items)), DeviceNet_No_Offset);
    offset.Reset = offset.Inserted = DeviceNet_No_Offset;
    g.Fields = {Row_Number(first_title), offset, Optional(Text("Mnemonic", 2, first_title + 2))};
    return g;
  };
  t.Grids = {grid("in", "ByteIN", 570, 576, context.Area_In, true),
             grid("out", "ByteOUT", 571, 579, context.Area_Out, false)};

  // An output byte of the data area feeds one DeviceNet byte only; input
  // bytes may share a place. The check keeps the output grid's groups and
  // the slaves' IDs, not the Offset lists.
  Grid_Def out_groups;
  // Only the group sizes are kept, which is all Group_Place_Of needs to turn a row back into a
  // slave and byte.
  out_groups.Group_Rows = t.Grids[1].Group_Rows;
  std::vector<std::string> ids;
  for (const DeviceNet_Slave& s : context.Slaves)
    ids.emplace_back(Trim_Blanks(s.ID));
  t.Check_Across = [out = std::move(out_groups), ids = std::move(ids),
                    column = t.Grids[1].Column_Of("Offset")](const Table_Content& data) {
    const int g = 1;
    // The map holds each placed offset with the first row that uses it. A later row that repeats
    // the offset is the failure.
    std::map<long long, int> first_use; // offset -> row
    const Grid_Content& rows = data.Grids[g];
    for (int r = 0; r < static_cast<int>(rows.Rows.size()); ++r) {
      const std::string& cell = rows.Rows[r][column];
      if (!DeviceNet_Is_Placed(cell))
        continue;
      // When emplace finds the offset already present, it->second is the earlier row.
      auto [it, fresh] = first_use.emplace(*Cell_Number(cell), r);
      if (fresh)
        continue;
      auto where = [&](int row) {
        const Group_Place p = Group_Place_Of(out, row);
        // A group beyond the ID list shows "?" instead of an ID.
        const std::string id = p.Group >= 0 && p.Group < static_cast<int>(ids.size()) ? ids[p.Group] : "?";
        return "ID " + id + " Byte " + std::to_string(p.Index);
      };
      Table_Check c;
      // The text names both bytes, earlier first, for example "ID 5 Byte 0 - ID 7 Byte 2".
      c.Result = Check_Result::Fail(582, "\n" + where(it->second) + " - " + where(r));
      c.Grid = g;
      // `where` takes the zero-based index, but the reported row is one past it.
      c.Row = r + 1;
      c.Column = column;
      // Only the first duplicate found is reported.
      return c;
    }
    return Table_Check::Pass();
  };
  return t;
}

Group_Span DeviceNet_Slave_Bytes(const Table_Def& offsets, int grid, int slave) {
  if (grid < 0 || grid >= static_cast<int>(offsets.Grids.size()))
    return {};
  return Group_Rows_Of(offsets.Grids[grid], slave);
}

} // namespace weldar
