// The CSV import reads files from anywhere. Whatever their bytes, the import
// either lists the failing lines or gives rows that the table's file holds:
// the file written from them reads back, so an import never leaves a table
// that the next opening refuses. The first byte picks the table and grid.
#include "Fuzz_Tables.h"
#include "lang/Message_Catalog.h"
#include "platform/Weldar_Error.h"
#include "tables/Grid_Routines.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace weldar;
  if (size == 0)
    return 0;
  static const Message_Catalog catalog;
  const std::vector<Fuzz_Grid>& grids = Fuzz_Grids();
  const Fuzz_Grid& pick = grids[data[0] % grids.size()];
  const Table_Def& def = pick.Table->Def;
  const std::string_view csv(reinterpret_cast<const char*>(data + 1), size - 1);

  // The grids as the window shows them before loading, made once per table.
  static std::vector<Table_Content> resets = [&] {
    std::vector<Table_Content> out;
    for (const Fuzz_Grid& g : grids)
      out.push_back(Reset_Table(g.Table->Def));
    return out;
  }();
  const Table_Content& current = resets[data[0] % grids.size()];
  const Csv_Import imported = Import_Grid_Csv(def, pick.Grid, current, csv, catalog);
  if (!imported.Ok())
    return 0;
  Table_Content table = current;
  table.Grids[static_cast<size_t>(pick.Grid)] = imported.Data;
  const std::string written = Table_To_Xml(def, table);
  try {
    (void)Read_Table(def, written, "imported.xml");
  } catch (const Weldar_Error&) {
    std::abort();
  }
  return 0;
}
