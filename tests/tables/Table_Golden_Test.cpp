// Golden banks of two Modbus master projects with full tables: type 4 with
// 512 read and 512 write rows, type 18 with its SNMP object table.
#include "../compiler/Compiler_Test_Util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace weldar {

namespace fs = std::filesystem;

namespace {

// The compiled files of the fixture folder against its golden files
// (WELDAR_UPDATE_GOLDEN=1 writes them instead). A missing golden fails.
void Expect_Golden(const std::string& fixture, int type) {
  const fs::path dir = fs::path(WELDAR_TEST_DATA) / "compiler" / fixture;
  const Compiled_Banks banks = Compile_Banks(type, Set_Files(type, dir));
  const bool update = std::getenv("WELDAR_UPDATE_GOLDEN") != nullptr;
  std::set<std::string> names;
  for (const Bank_File& f : banks.Files) {
    names.insert(f.Name);
    const fs::path golden = dir / "golden" / f.Name;
    const std::string bytes(f.Bytes.begin(), f.Bytes.end());
    if (update) {
      fs::create_directories(golden.parent_path());
      Write_File_Atomic(golden, bytes);
      continue;
    }
    ASSERT_TRUE(fs::exists(golden)) << "missing golden " << golden;
    EXPECT_TRUE(Read_File(golden) == bytes) << f.Name << " differs from " << golden;
  }
  for (const auto& e : fs::directory_iterator(dir / "golden"))
    EXPECT_TRUE(names.count(e.path().filename().string())) << "golden of a file not written: " << e.path();
}

} // namespace

TEST(Table_Golden, Type_4_With_Full_Read_And_Write_Tables) { Expect_Golden("type4_tables", 4); }

TEST(Table_Golden, Type_18_With_SNMP_Objects) { Expect_Golden("type18_tables", 18); }

} // namespace weldar
