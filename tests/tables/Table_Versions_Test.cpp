// The version comment of every table file of every product type: files
// written must keep the comment the devices' tools have always found.
#include "app/Product_Profile.h"
#include "app/Projects.h"
#include "tables/Project_Tables.h"

#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

#include <map>

namespace weldar {

TEST(Table_Versions, Every_Table_File_Of_Every_Type) {
  // The version of the type's table files; the M-Bus network file keeps its
  // own for both M-Bus types.
  const std::map<int, std::string> by_type = {
      {0, "1.115"},  {1, "1.102"},  {4, "1.817"},  {6, "1.209"},    {7, "1.004"},    {8, "1.512"},
      {11, "1.205"}, {14, "1.100"}, {15, "1.202"}, {16, "1.103"},   {17, "1.200"},   {18, "1.700"},
      {19, "1.505"}, {20, "1.200"}, {21, "1.202"}, {22, "1.002"},   {24, "1.512"},   {25, "1.003"},
      {27, "1.000"}, {28, "1.002"}, {29, "1.000"}, {30, "1.002"},   {32, "1.001"},   {33, "1.001"},
      {34, "1.000"}, {35, "1.000"}, {37, "1.202"}, {1018, "1.700"}, {2004, "1.817"},
  };
  Temp_Folder dir;
  for (int t : All_Product_Types()) {
    for (const Project_Table& table : Project_Tables(t, Set_Files(t, dir.Path))) {
      if (table.Def.Name == "mbus-snmp") {
        EXPECT_EQ(table.Def.Version, "1.310") << t;
        continue;
      }
      auto it = by_type.find(t);
      ASSERT_NE(it, by_type.end()) << t << " has " << table.Def.Name;
      EXPECT_EQ(table.Def.Version, it->second) << t << " " << table.Def.Name;
    }
  }
}

} // namespace weldar
