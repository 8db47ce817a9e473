// Golden banks of two Modbus master projects with full tables: type 4 with
// 512 read and 512 write rows, type 18 with its SNMP object table.
#include "../compiler/Compiler_Test_Util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace weldar {

namespace fs = std::filesystem;

namespace {

void Expect_Golden(const std::string& fixture, int type) {
  test::Expect_Golden_Banks(fs::path(WELDAR_TEST_DATA) / "compiler" / fixture, type);
}

} // namespace

TEST(Table_Golden, Type_4_With_Full_Read_And_Write_Tables) { Expect_Golden("type4_tables", 4); }

TEST(Table_Golden, Type_18_With_SNMP_Objects) { Expect_Golden("type18_tables", 18); }

} // namespace weldar
