// A primary scan against the protocol's own waits: the pause before each
// request, and the timeout of each request that no answer came to.
//
// Primary_Scan_Virtual_Time: all 251 addresses (0..250) in virtual time, the
// worker driven as its thread drives it (a step, then the pause it asks for),
// against a simulated analyzer that answers at once and a bus without
// meters. The goal: no more than 5 % over those waits.
//
// Primary_Scan_Real_Time: the worker on its thread, in real time, over UDP
// to the converter simulator (weldar-sim on a loopback address of this
// process) with real meters at primary addresses 1..9, at 38400 baud:
// addresses whose meters all answer, addresses without meters, and both.
// The goal: no more than 2 % over those waits.
//
//   BUILD_DIR/bin/mbus_scan_bench
//
// Reported as counters (ratio: the scan's time over the waits); a run that
// misses its goal fails.
#include "Bench_Simulator.h"

#include "mbus/MBus_Frames.h"
#include "mbus/MBus_Meter_Sim.h"
#include "mbus/MBus_Scan_Progress.h"
#include "mbus/TMBusScanDecode.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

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

// The UDP link, adding up the protocol's waits of what is sent through it:
// each M-Bus request waits its pause before it, and its timeout when no
// answer came to it before the next request; the analyzer's own commands
// have no pause.
class Waits_Link : public MBus_Link {
public:
  explicit Waits_Link(const Scan_Settings& s) : Settings(s), Udp(Make_MBus_Udp_Link()) {}
  void Open(const std::string& device, Answer_Handler on_answer) override {
    Udp->Open(device, [this, on_answer = std::move(on_answer)](std::string_view d) {
      Answered = true;
      on_answer(d);
    });
  }
  void Send(std::string_view d) override {
    Account();
    const bool frame = !d.empty() && (d[0] == 0x10 || d[0] == 0x68);
    const bool req_ud2 = d.size() == 5 && d[0] == 0x10 && (d[1] == 0x7B || d[1] == 0x5B);
    Pending_Pause = frame ? 500 : 0;
    Pending_Timeout = frame ? Request_Timeout_Ms(req_ud2, Settings.Baudrate, false) : 1000;
    Answered = false;
    Udp->Send(d);
  }
  void Close() override {
    Account();
    Udp->Close();
  }
  int64_t Waits_Ms() const { return Waits; }

private:
  void Account() {
    if (Pending_Timeout > 0)
      Waits += Pending_Pause + (Answered ? 0 : Pending_Timeout);
    Pending_Timeout = 0;
  }
  Scan_Settings Settings;
  std::unique_ptr<MBus_Link> Udp;
  std::atomic<bool> Answered{false};
  int64_t Pending_Pause = 0, Pending_Timeout = 0, Waits = 0;
};

void Primary_Scan_Real_Time(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("mbus_scan_bench_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string address = bench::Own_Loopback();
  bench::Simulator sim(address, folder);
  if (!sim.Listening()) {
    state.SkipWithError(("weldar-sim did not start: " + sim.Log_Text()).c_str());
    fs::remove_all(folder);
    return;
  }
  Scan_Settings s;
  s.IP_Address = address;
  s.Baudrate = 38400;
  s.First_Address = static_cast<int>(state.range(0));
  s.Last_Address = static_cast<int>(state.range(1));
  double ratio = 0;
  int64_t found = 0;
  for (auto _ : state) {
    Waits_Link link(s);
    TMBusScanDecode worker(link, Real_Clock());
    std::mutex m;
    std::condition_variable finished;
    bool done = false;
    worker.Start_Thread();
    worker.Set_Run(true);
    const auto start = std::chrono::steady_clock::now();
    auto end = start;
    worker.Start_Scan(s, [&](int kind, uint32_t, int, int) {
      if (kind != Scan_Finished)
        return;
      std::lock_guard lock(m);
      end = std::chrono::steady_clock::now();
      done = true;
      finished.notify_all();
    });
    {
      std::unique_lock lock(m);
      finished.wait_for(lock, std::chrono::minutes(5), [&] { return done; });
    }
    worker.Stop_Thread();
    if (!done) {
      state.SkipWithError("the scan did not finish");
      break;
    }
    const double ms = std::chrono::duration<double, std::milli>(end - start).count();
    state.SetIterationTime(ms / 1000);
    ratio = ms / static_cast<double>(link.Waits_Ms());
    found = static_cast<int64_t>(worker.Slave_List().size());
    state.counters["real_ms"] = ms;
    state.counters["protocol_waits_ms"] = static_cast<double>(link.Waits_Ms());
  }
  state.counters["meters"] = static_cast<double>(found);
  state.counters["ratio"] = ratio;
  fs::remove_all(folder);
  if (ratio > 1.02)
    state.SkipWithError(
        ("the scan takes " + std::to_string(ratio) + " times the protocol's waits, over 1.02").c_str());
}
// Addresses 1..9 answer, 20..25 are silent, 4..14 are both.
BENCHMARK(Primary_Scan_Real_Time)
    ->ArgNames({"first", "last"})
    ->Args({1, 9})
    ->Args({20, 25})
    ->Args({4, 14})
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
