// Telegrams decoded per second: the real telegrams of the test data,
// each decoded into a new meter with every value, description and text, as
// the scan does for the window.
#include "mbus/MBus_Decode.h"
#include "mbus/MBus_Frames.h"
#include "platform/Atomic_File.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

namespace {

using namespace weldar;

std::vector<std::vector<uint8_t>> Load_Telegrams() {
  std::vector<std::vector<uint8_t>> out;
  std::filesystem::path dir = std::filesystem::path(WELDAR_TEST_DATA) / "third_party" / "mbus-frames";
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".hex")
      files.push_back(e.path());
  // Directory iteration order is unspecified, so sorting by path keeps the order of telegrams, and
  // thus of the figures, the same from run to run.
  std::sort(files.begin(), files.end());
  // Files that are not hex text or not a valid data answer are dropped without notice, so only
  // telegrams that decode are timed.
  for (const auto& f : files)
    if (auto b = Parse_Hex_Bytes(Read_File(f)); b && Is_Valid_Data_Answer(*b))
      out.push_back(std::move(*b));
  return out;
}

void Decode_Real_Telegrams(benchmark::State& state) {
  // The static loads the files once for every run of the benchmark, keeping file reading out of
  // the timed loop.
  static const std::vector<std::vector<uint8_t>> telegrams = Load_Telegrams();
  if (telegrams.empty()) {
    state.SkipWithError("no telegrams in tests/data/third_party/mbus-frames");
    return;
  }
  // One timestamp is made before the loop, so reading the clock is not timed and every decode gets
  // the same time.
  const Decode_Time when = Make_Decode_Time(std::chrono::system_clock::now());
  size_t records = 0;
  for (auto _ : state) {
    for (const auto& t : telegrams) {
      // A fresh vector for each telegram makes each decode start from an empty list, as for a
      // meter not seen before.
      std::vector<TSlave_MBus> slaves;
      Decode_Frame_Slave(slaves, -1, t, when);
      records += slaves[0].List_Var.size();
      benchmark::DoNotOptimize(slaves.data());
    }
  }
  // The number of items is iterations times telegrams, e.g. 3 iterations over 40 telegrams give
  // 120. The records per telegram divide the summed record count by that same product.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * telegrams.size()));
  state.counters["records_per_telegram"] =
      static_cast<double>(records) / static_cast<double>(state.iterations() * telegrams.size());
}
BENCHMARK(Decode_Real_Telegrams);

} // namespace

BENCHMARK_MAIN();
