/*
 * Adapts the SNMP table to a network held in memory and defines the window that opens it.
 * MBus_SNMP_Network_Table swaps Load and Save for lambdas over the nodes. The window's Table
 * callback picks that version when it is given a network, and otherwise the file-based table over
 * the project's M_Bus.xml.
 */
#include "tables/MBus_SNMP_Window.h"

#include "tables/MBus_SNMP_Table.h"

#include <algorithm>

namespace weldar {

Table_Def MBus_SNMP_Network_Table(const Table_Context& context, std::vector<TNodo>& nodes) {
  Table_Def t = MBus_SNMP_Table(context);
  // The lambdas keep only this pointer, so the nodes must outlive the returned description.
  std::vector<TNodo>* network = &nodes;
  // The grid holds the network's objects, and one empty row when it has none.
  const int objects = static_cast<int>(Populate_SNMP_Table(nodes).Rows.size());
  // A network with no objects still gives one row; 7 objects give 7.
  t.Grids[0].Rows = std::max(1, objects);
  t.Load = [grid = t.Grids[0], network](const std::filesystem::path&) {
    Table_Content c;
    c.Grids.push_back(Populate_SNMP_Table(*network));
    Grid_Content& rows = c.Grids[0];
    const Grid_Content reset = Reset_Grid(grid);
    for (size_t r = rows.Rows.size(); r < reset.Rows.size(); ++r) {
      rows.Rows.push_back(reset.Rows[r]);
      rows.Source_Lines.push_back(0);
    }
    return c;
  };
  // No binding happens here, so rows without indices, such as those of a CSV import, are skipped
  // by Copy_SNMP_Values.
  t.Save = [network](const Table_Content& data, const std::filesystem::path&) {
    Copy_SNMP_Values(data.Grids.at(0), *network);
  };
  return t;
}

Table_Window_Def SNMP_Trap_Access_MBus_Window(MBus_SNMP_Network network) {
  Table_Window_Def w;
  w.Name = "TFSNMP_Trap_Access_MBus";
  const MBus_SNMP_Window_Texts texts;
  w.Caption = texts.Title;
  w.Description = texts.Subtitle;
  w.Buttons = {texts.OK, texts.Cancel, -1,    -1,
               -1,       -1,           false, {texts.OK_Hint, texts.Cancel_Hint, -1, -1, -1, -1}};
  w.Table = [network](int type, const Project_Files& files) {
    const Table_Context context = MBus_SNMP_Context(type, files);
    // The in-memory table is used only when the shared pointer and the pointer it holds are both
    // non-null.
    if (network && *network)
      return Project_Table{MBus_SNMP_Network_Table(context, **network), files.M_Bus};
    return Project_Table{MBus_SNMP_Table(context), files.M_Bus};
  };
  w.Size = [](int, const Project_Files&) { return Table_Window_Size{1200, 420}; };
  return w;
}

} // namespace weldar
