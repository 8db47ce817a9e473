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

// Type 1 with 64 slaves and full byte maps; type 22 with all 512 DMX defaults.
const std::filesystem::path DeviceNet_Fixture =
    std::filesystem::path(WELDAR_TEST_DATA) / "tables" / "type1_devicenet";
const std::filesystem::path DMX_Fixture = std::filesystem::path(WELDAR_TEST_DATA) / "tables" / "type22_dmx";

const std::filesystem::path& Fixture_Of(int type) {
  switch (type) {
  case 4: return Full_Table_Fixture;
  case 1: return DeviceNet_Fixture;
  case 22: return DMX_Fixture;
  default: return Fixture;
  }
}

// The project files that the type's compile reads and that exist.
std::vector<std::filesystem::path> Existing_Files(const Project_Files& f) {
  std::vector<std::filesystem::path> out;
  for (const auto* p : {&f.ParGen, &f.ModbusM_SetAccess, &f.ModbusTCPM_SetAccess, &f.SNMP_Trap, &f.DNETM_Net,
                        &f.DNETM_DefOff, &f.DMX_Default_Values})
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

BENCHMARK(BM_Compile)->Arg(12)->Arg(19)->Arg(4)->Arg(1)->Arg(22);
BENCHMARK(BM_Parse_Alone)->Arg(12)->Arg(19)->Arg(4)->Arg(1)->Arg(22);

} // namespace

BENCHMARK_MAIN();
