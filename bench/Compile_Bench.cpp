// Compiling a project against reading and parsing the same XML files alone:
// the compile should cost less than twice the parse.
#include "app/Projects.h"
#include "compiler/Compile_Banks.h"
#include "platform/Atomic_File.h"
#include "tables/Project_Tables.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pugixml.hpp>

#include <chrono>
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

// The largest projects of the frame families: every frame table full.
const std::filesystem::path Tables = std::filesystem::path(WELDAR_TEST_DATA) / "tables";

// The product types measured: 12 and 19 without tables, then the largest
// project of each table family.
constexpr int Bench_Types[] = {12, 19, 4, 6, 7, 0, 8, 1, 22, 10, 21};

std::filesystem::path Fixture_Of(int type) {
  switch (type) {
  case 4: return Full_Table_Fixture;
  case 6: return Tables / "type6_frames";
  case 7: return Tables / "type7_frames";
  case 0: return Tables / "type0_can";
  case 8: return Tables / "type8_canopen";
  case 1: return Tables / "type1_devicenet";
  case 22: return Tables / "type22_dmx";
  case 10: return Tables / "mbus_networks" / "type10";
  case 21: return Tables / "mbus_networks" / "type21";
  default: return Fixture;
  }
}

// The project files that the type's compile reads and that exist: the
// parameters, every table of the type and the M-Bus network.
std::vector<std::filesystem::path> Existing_Files(int type, const Project_Files& f) {
  std::vector<std::filesystem::path> candidates{f.ParGen, f.M_Bus};
  for (const Project_Table& t : Project_Tables(type, f))
    candidates.push_back(t.Path);
  std::vector<std::filesystem::path> out;
  for (const auto& p : candidates)
    if (!p.empty() && std::filesystem::exists(p))
      out.push_back(p);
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
  const std::vector<std::filesystem::path> paths = Existing_Files(type, Set_Files(type, Fixture_Of(type)));
  for (auto _ : state)
    for (const auto& p : paths) {
      const std::string bytes = Read_File(p);
      pugi::xml_document doc;
      benchmark::DoNotOptimize(doc.load_buffer(bytes.data(), bytes.size()));
    }
}

// The two in turn, each iteration timing a parse and a compile, so that a
// machine that slows down or speeds up while the figures are taken weighs on
// both alike: "ratio" is the compile's time over the parse's.
void BM_Compile_Over_Parse(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int type = static_cast<int>(state.range(0));
  const Project_Files files = Set_Files(type, Fixture_Of(type));
  const std::vector<std::filesystem::path> paths = Existing_Files(type, files);
  Clock::duration parse{}, compile{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (const auto& p : paths) {
      const std::string bytes = Read_File(p);
      pugi::xml_document doc;
      benchmark::DoNotOptimize(doc.load_buffer(bytes.data(), bytes.size()));
    }
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(Compile_Banks(type, files));
    const auto t2 = Clock::now();
    parse += t1 - t0;
    compile += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["parse_us"] = std::chrono::duration<double, std::micro>(parse).count() / n;
  state.counters["compile_us"] = std::chrono::duration<double, std::micro>(compile).count() / n;
  state.counters["ratio"] = std::chrono::duration<double>(compile) / std::chrono::duration<double>(parse);
}

void Bench_Args(benchmark::internal::Benchmark* b) {
  for (int type : Bench_Types)
    b->Arg(type);
}

BENCHMARK(BM_Compile)->Apply(Bench_Args);
BENCHMARK(BM_Parse_Alone)->Apply(Bench_Args);
BENCHMARK(BM_Compile_Over_Parse)->Apply(Bench_Args);

} // namespace

// The heap is kept once grown, as in the configurator that compiles again
// and again: without it each iteration gives its memory back to the system
// and takes it again, and page faults of either run swamp the figures.
int main(int argc, char** argv) {
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  // One compile of each project first, so that the heap is grown and the
  // files are in the page cache before the first figure is taken.
  for (int type : Bench_Types)
    Compile_Banks(type, Set_Files(type, Fixture_Of(type)));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
