#pragma once
// The table descriptions the table fuzz targets feed: every table kind of
// every product type, once per distinct description (most types share their
// tables' grids), with the limits of a project without "ParGen.xml". Tables
// kept inside another project file (the M-Bus SNMP rows of "M_Bus.xml") have
// their own target.
#include "app/Product_Profile.h"
#include "app/Projects.h"
#include "tables/Project_Tables.h"

#include <set>
#include <string>
#include <vector>

namespace weldar {

struct Fuzz_Table {
  int Product_Type = 0;
  Table_Def Def;
};

inline std::string Table_Signature(const Table_Def& def) {
  std::string s = def.File_Name + "|" + def.Root;
  for (const Grid_Def& g : def.Grids) {
    s += "|" + g.Name + ":" + std::to_string(g.Rows) + (g.Hidden ? "h" : "") + std::to_string(g.Group_Rows.size());
    for (const Field_Def& f : g.Fields)
      s += "," + f.Attribute + std::to_string(f.Min) + ":" + std::to_string(f.Max) + ":" +
           std::to_string(f.Items.size()) + (f.Hidden ? "h" : "") + (f.Missing ? "m" : "");
  }
  return s;
}

inline const std::vector<Fuzz_Table>& Fuzz_Tables() {
  static const std::vector<Fuzz_Table> tables = [] {
    std::vector<Fuzz_Table> out;
    std::set<std::string> seen;
    for (int type : All_Product_Types()) {
      const Project_Files files = Set_Files(type, "/nonexistent/weldar-fuzz-project");
      for (Project_Table& t : Project_Tables(type, files)) {
        if (t.Def.Load || !seen.insert(Table_Signature(t.Def)).second)
          continue;
        out.push_back({type, std::move(t.Def)});
      }
    }
    return out;
  }();
  return tables;
}

// The grids a CSV import can fill: (table, grid) pairs in a fixed order.
struct Fuzz_Grid {
  const Fuzz_Table* Table = nullptr;
  int Grid = 0;
};
inline const std::vector<Fuzz_Grid>& Fuzz_Grids() {
  static const std::vector<Fuzz_Grid> grids = [] {
    std::vector<Fuzz_Grid> out;
    for (const Fuzz_Table& t : Fuzz_Tables())
      for (int g = 0; g < static_cast<int>(t.Def.Grids.size()); ++g)
        if (!t.Def.Grids[static_cast<size_t>(g)].Hidden)
          out.push_back({&t, g});
    return out;
  }();
  return grids;
}

} // namespace weldar
