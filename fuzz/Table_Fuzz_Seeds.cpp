// Writes the seed corpora of table_file_fuzz and csv_import_fuzz from table
// files (the test data): each file as it is, and each grid of each file read
// by the table kind its root names, exported as the window exports it, with
// the byte that picks that grid in csv_import_fuzz first.
#include "Fuzz_Tables.h"
#include "lang/Message_Catalog.h"
#include "platform/Read_Input_File.h"
#include "platform/Weldar_Error.h"
#include "tables/Grid_Routines.h"

#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
  using namespace weldar;
  namespace fs = std::filesystem;
  if (argc != 4) {
    std::cerr << "usage: table_fuzz_seeds DATA_FOLDER TABLE_SEEDS CSV_SEEDS\n";
    return 2;
  }
  const fs::path table_seeds = argv[2], csv_seeds = argv[3];
  fs::create_directories(table_seeds);
  fs::create_directories(csv_seeds);
  const Message_Catalog catalog;
  const std::vector<Fuzz_Grid>& grids = Fuzz_Grids();
  int n = 0;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(argv[1])) {
    if (!e.is_regular_file() || e.path().extension() != ".xml")
      continue;
    const std::string xml = Read_Input_File(e.path());
    bool any = false;
    for (size_t k = 0; k < grids.size(); ++k) {
      const Table_Def& def = grids[k].Table->Def;
      if (xml.find("<" + def.Root) == std::string::npos)
        continue;
      Table_Content content;
      try {
        content = Read_Table(def, xml, e.path());
      } catch (const Weldar_Error&) {
        continue;
      }
      any = true;
      std::string csv(1, static_cast<char>(k));
      for (const std::string& line :
           Export_Grid_Csv_Lines(def.Grids[static_cast<size_t>(grids[k].Grid)],
                                 content.Grids[static_cast<size_t>(grids[k].Grid)], catalog))
        csv += line + "\r\n";
      std::ofstream(csv_seeds / ("csv_" + std::to_string(n++)), std::ios::binary) << csv;
    }
    if (any)
      std::ofstream(table_seeds / ("table_" + std::to_string(n++) + ".xml"), std::ios::binary) << xml;
  }
  std::cout << n << " seeds\n";
  return 0;
}
