#pragma once
// The converter simulator for the benchmarks that scan in real time:
// weldar-sim on a loopback address of the benchmark's own, its analyzer
// serving real meters' telegrams at primary addresses 1, 2, ...
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace weldar::bench {

inline const std::filesystem::path Frames =
    std::filesystem::path(WELDAR_TEST_DATA) / "third_party" / "mbus-frames";

// Meters whose identification numbers start with different digits: a
// secondary walk reads each after one selection.
inline const char* const Meter_Files[] = {"kamstrup_multical_601.hex",
                                          "frame2.hex",
                                          "eastron_sdm630.hex",
                                          "minol_minocal_wr3.hex",
                                          "ELS_Elster-F96-Plus.hex",
                                          "elv_temp_humid.hex",
                                          "sen_pollucom_e.hex",
                                          "abb_delta.hex",
                                          "oms_frame2.hex"};

// A loopback address of this process, apart from the tests' nets.
inline std::string Own_Loopback() {
  const unsigned pid = static_cast<unsigned>(::getpid());
  return "127.91." + std::to_string(pid / 254 % 254 + 1) + "." + std::to_string(pid % 254 + 1);
}

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// weldar-sim serving the meters of Meter_Files at 1..9, ended with this object.
class Simulator {
public:
  Simulator(const std::string& address, const std::filesystem::path& folder) : Log(folder / "sim.log") {
    namespace fs = std::filesystem;
    using namespace std::chrono_literals;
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
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;
  bool Listening() const { return Pid > 0 && Slurp(Log).find(":10000") != std::string::npos; }
  std::string Log_Text() const { return Slurp(Log); }

private:
  std::filesystem::path Log;
  pid_t Pid = -1;
};

} // namespace weldar::bench
