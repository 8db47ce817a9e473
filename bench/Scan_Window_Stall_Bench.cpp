// The Scan & Decode window stays responsive while a scan runs: a 10 ms timer
// on the window's thread measures how late each of its ticks comes, from
// "Start Scan" until the tree of meters is shown. The scan is a real one:
// secondary addresses over UDP against the converter simulator on a
// loopback address, serving real meters' telegrams.
//
//   BUILD_DIR/bin/scan_window_stall_bench
//
// Counters: max_stall_ms (the longest the event loop was kept from the
// timer, the goal is under 50 ms), p99_stall_ms, ticks, meters, records.
#include "Bench_Simulator.h"

#include "app/App_State.h"
#include "mbus/ui/TFScanDecode.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace weldar {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using bench::Own_Loopback;
using bench::Simulator;
using bench::Slurp;

void BM_Scan_Window_Stall(benchmark::State& st) {
  const fs::path folder = fs::temp_directory_path() / ("scan_window_stall_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string address = Own_Loopback();
  {
    Simulator sim(address, folder);
    if (!sim.Listening()) {
      st.SkipWithError(("weldar-sim did not start: " + Slurp(folder / "sim.log")).c_str());
      fs::remove_all(folder);
      return;
    }
    App_State state;
    state.Product_Type = 10;
    Scripted_Dialogs dialogs;
    TFScanDecode window(state, dialogs, Make_MBus_Udp_Link(), Real_Clock());
    window.XML_Code_Dev = 11;
    window.Form_Show();
    const QStringList ip = QString::fromStdString(address).split('.');
    for (int k = 0; k < 4; ++k)
      window.E_IP[k]->setText(ip[k]);
    window.CB_ScanBy->setCurrentIndex(1);
    window.CB_MBus_Baud->setCurrentText("38400");
    window.show();

    std::vector<double> stalls;
    for (auto _ : st) {
      stalls.clear();
      QElapsedTimer clock;
      qint64 last = -1;
      QTimer tick;
      tick.setTimerType(Qt::PreciseTimer);
      tick.setInterval(10);
      QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0)
          stalls.push_back(std::max(0.0, (now - last) / 1e6 - 10.0));
        last = now;
      });
      clock.start();
      tick.start();
      window.StartScan();
      const auto end = std::chrono::steady_clock::now() + 120s;
      while (window.Current_Style() != TFScanDecode::Style::Result &&
             std::chrono::steady_clock::now() < end && dialogs.Messages.empty())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
      // One more tick after the tree is shown, so its building is measured.
      for (const qint64 shown = clock.nsecsElapsed(); last < shown;)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
      tick.stop();
      st.SetIterationTime(clock.nsecsElapsed() / 1e9);
      if (window.Current_Style() != TFScanDecode::Style::Result) {
        st.SkipWithError("the scan did not finish");
        break;
      }
    }
    std::sort(stalls.begin(), stalls.end());
    int records = 0;
    for (const TSlave_MBus& s : window.Slaves)
      records += static_cast<int>(s.List_Var.size());
    st.counters["max_stall_ms"] = stalls.empty() ? 0 : stalls.back();
    st.counters["p99_stall_ms"] = stalls.empty() ? 0 : stalls[stalls.size() * 99 / 100];
    st.counters["ticks"] = static_cast<double>(stalls.size());
    st.counters["meters"] = static_cast<double>(window.Slaves.size());
    st.counters["records"] = records;
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_Scan_Window_Stall)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
} // namespace weldar

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
