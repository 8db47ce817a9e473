// A primary scan of all 251 addresses (0..250) in virtual time, the worker
// driven as its thread drives it (a step, then the pause it asks for),
// against a simulated analyzer that answers at once and a bus without
// meters: the scan's virtual duration against the protocol's own waits
// (each address's pause and REQ_UD2 timeout, and the broadcast SND_NKE).
// The goal: no more than 5 % over those waits. Reported as counters; the
// run fails when the goal is missed.
#include "mbus/MBus_Meter_Sim.h"
#include "mbus/MBus_Scan_Progress.h"
#include "mbus/TMBusScanDecode.h"

#include <benchmark/benchmark.h>

namespace {

using namespace weldar;

class Sim_Link : public MBus_Link {
public:
  void Open(const std::string&, Answer_Handler on_answer) override { Handler = std::move(on_answer); }
  void Send(std::string_view d) override {
    if (auto a = Analyzer.On_Datagram(d))
      Handler(*a);
  }
  void Close() override {}
  MBus_Analyzer_Sim Analyzer;

private:
  Answer_Handler Handler;
};

void Primary_Scan_Virtual_Time(benchmark::State& state) {
  const int32_t baud = static_cast<int32_t>(state.range(0));
  double ratio = 0;
  for (auto _ : state) {
    Sim_Link link;
    Virtual_Clock clock;
    TMBusScanDecode worker(link, clock);
    Scan_Settings s;
    s.IP_Address = "127.0.0.2";
    s.Baudrate = baud;
    worker.Start_Scan(s, nullptr);
    while (worker.InScan()) {
      worker.Step();
      clock.Sleep_For(worker.Pause_After_Step());
    }
    ratio = static_cast<double>(clock.Elapsed.count()) / static_cast<double>(Primary_Scan_Wait_Ms(s));
    state.counters["virtual_ms"] = static_cast<double>(clock.Elapsed.count());
    state.counters["protocol_waits_ms"] = static_cast<double>(Primary_Scan_Wait_Ms(s));
  }
  state.counters["ratio"] = ratio;
  if (ratio > 1.05)
    state.SkipWithError("the scan takes more than 5 % over the protocol's waits");
}
BENCHMARK(Primary_Scan_Virtual_Time)->Arg(2400)->Arg(300)->Arg(38400)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
