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
#include "app/App_State.h"
#include "mbus/ui/TFScanDecode.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace weldar {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path Frames = fs::path(WELDAR_TEST_DATA) / "third_party" / "mbus-frames";
// Meters whose identification numbers start with different digits: the
// walk reads each after one selection, so the scan is short and mostly reads.
const char* const Meter_Files[] = {"kamstrup_multical_601.hex",
                                   "frame2.hex",
                                   "eastron_sdm630.hex",
                                   "minol_minocal_wr3.hex",
                                   "ELS_Elster-F96-Plus.hex",
                                   "elv_temp_humid.hex",
                                   "sen_pollucom_e.hex",
                                   "abb_delta.hex",
                                   "oms_frame2.hex"};

// A loopback address of this process, apart from the tests' nets.
std::string Own_Loopback() {
  const unsigned pid = static_cast<unsigned>(::getpid());
  return "127.91." + std::to_string(pid / 254 % 254 + 1) + "." + std::to_string(pid % 254 + 1);
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// weldar-sim serving the meters, ended with this object.
class Simulator {
public:
  Simulator(const std::string& address, const fs::path& folder) : Log(folder / "sim.log") {
    std::vector<std::string> args = {(fs::path(WELDAR_BIN_DIR) / "weldar-sim").string(),
                                     "--address",
                                     address,
                                     "--product-type",
                                     "10",
                                     "--state",
                                     (folder / "sim").string(),
                                     "--no-boot"};
    int primary = 1;
    for (const char* f : Meter_Files)
      args.insert(args.end(), {"--meter", std::to_string(primary++) + "=" + (Frames / f).string()});
    std::vector<char*> argv;
    for (auto& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    ::posix_spawn_file_actions_init(&fa);
    ::posix_spawn_file_actions_addopen(&fa, 1, Log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::posix_spawn_file_actions_addopen(&fa, 2, Log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (::posix_spawn(&Pid, argv[0], &fa, nullptr, argv.data(), environ) != 0)
      Pid = -1;
    ::posix_spawn_file_actions_destroy(&fa);
    for (int i = 0; i < 300 && Slurp(Log).find(":10000") == std::string::npos; ++i)
      std::this_thread::sleep_for(10ms);
  }
  ~Simulator() {
    if (Pid > 0) {
      ::kill(Pid, SIGTERM);
      ::waitpid(Pid, nullptr, 0);
    }
  }
  bool Listening() const { return Pid > 0 && Slurp(Log).find(":10000") != std::string::npos; }

private:
  fs::path Log;
  pid_t Pid = -1;
};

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
