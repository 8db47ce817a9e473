// Compiling a project against reading and parsing the same XML files alone:
// the compile should cost less than twice the parse.
#include "app/Projects.h"
#include "compiler/Compile_Banks.h"
#include "platform/Atomic_File.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace weldar;

const std::filesystem::path Fixture =
    std::filesystem::path(WELDAR_TEST_DATA) / "compiler" / "type12_complete";
// Type 4 with a full Modbus master table: 512 read and 512 write rows.
const std::filesystem::path Full_Table_Fixture =
    std::filesystem::path(WELDAR_TEST_DATA) / "compiler" / "type4_tables";

// The largest M-Bus projects: type 21 with 250 meters and close to 2,048
// SNMP objects of the fixed map, type 10 with every real meter's telegram.
const std::filesystem::path MBus_Fixtures =
    std::filesystem::path(WELDAR_TEST_DATA) / "tables" / "mbus_networks";
const std::filesystem::path MBus_21_Fixture = MBus_Fixtures / "type21";
const std::filesystem::path MBus_10_Fixture = MBus_Fixtures / "type10";

const std::filesystem::path& Fixture_Of(int type) {
  switch (type) {
  case 4: return Full_Table_Fixture;
  case 10: return MBus_10_Fixture;
  case 21: return MBus_21_Fixture;
  default: return Fixture;
  }
}

// The project files that the type's compile reads and that exist.
std::vector<std::filesystem::path> Existing_Files(const Project_Files& f) {
  std::vector<std::filesystem::path> out;
  for (const auto* p : {&f.ParGen, &f.ModbusM_SetAccess, &f.ModbusTCPM_SetAccess, &f.SNMP_Trap, &f.M_Bus})
    if (!p->empty() && std::filesystem::exists(*p))
      out.push_back(*p);
  return out;
}

void BM_Compile(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  const Project_Files files = Set_Files(type, Fixture_Of(type));
  for (auto _ : state)
    benchmark::DoNotOptimize(Compile_Banks(type, files));
}

void BM_Parse_Alone(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  const std::vector<std::filesystem::path> paths = Existing_Files(Set_Files(type, Fixture_Of(type)));
  for (auto _ : state)
    for (const auto& p : paths) {
      const std::string bytes = Read_File(p);
      pugi::xml_document doc;
      benchmark::DoNotOptimize(doc.load_buffer(bytes.data(), bytes.size()));
    }
}

BENCHMARK(BM_Compile)->Arg(12)->Arg(19)->Arg(4)->Arg(10)->Arg(21);
BENCHMARK(BM_Parse_Alone)->Arg(12)->Arg(19)->Arg(4)->Arg(10)->Arg(21);

} // namespace

BENCHMARK_MAIN();
