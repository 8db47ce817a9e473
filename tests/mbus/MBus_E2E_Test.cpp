// weldar-cli against the converter simulator, over loopback UDP in real time.
// The simulator serves on a loopback address of this run's own, so these tests
// can run beside others that start it on 127.0.0.2, and beside this same test
// run at the same time from another checkout.
#include "platform/Ansi_Text.h"
#include "platform/Atomic_File.h"
#include "support/Loopback_Address.h"
#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace weldar {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path Bin = WELDAR_BIN_DIR;
const fs::path Frames = fs::path(WELDAR_TEST_DATA) / "third_party" / "mbus-frames";
// The simulator binds with address reuse, so two runs on one address would
// answer each other's scans.
const std::string Device = Own_Address(7);

struct Run_Result {
  int Exit = -1;
  std::string Out, Err;
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

Run_Result Run_Cli(const std::vector<std::string>& args) {
  Temp_Folder dir("cli");
  std::string cmd = Quote((Bin / "weldar-cli").string()) + " --app-folder " + Quote((dir / "app").string());
  for (const auto& a : args)
    cmd += " " + Quote(a);
  cmd += " >" + Quote((dir / "out").string()) + " 2>" + Quote((dir / "err").string());
  Run_Result r;
  int status = std::system(cmd.c_str());
  r.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.Out = Read_File(dir / "out");
  r.Err = Read_File(dir / "err");
  return r;
}

// The simulator as a child process, ended when the test ends.
class Simulator {
public:
  explicit Simulator(std::vector<std::string> args) {
    args.insert(args.begin(), {(Bin / "weldar-sim").string(), "--address", Device, "--quiet"});
    std::vector<char*> argv;
    for (auto& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&Pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
      Pid = -1;
    std::this_thread::sleep_for(300ms); // until it listens
  }
  ~Simulator() {
    if (Pid > 0) {
      ::kill(Pid, SIGTERM);
      ::waitpid(Pid, nullptr, 0);
    }
  }
  bool Running() const { return Pid > 0 && ::waitpid(Pid, nullptr, WNOHANG) == 0; }

private:
  pid_t Pid = -1;
};

TEST(MBus_E2E, Primary_Scan_Of_A_Few_Addresses_Against_The_Simulator) {
  Simulator sim({"--meter", "1=" + (Frames / "elv_temp_humid.hex").string(), "--meter",
                 "2=" + (Frames / "frame2.hex").string(), "--meter", "3=" + (Frames / "tecson.hex").string(),
                 "--bad-checksum-meter", "3"});
  ASSERT_TRUE(sim.Running());
  Run_Result r =
      Run_Cli({"mbus-scan", "--device", Device, "--primary", "--from", "1", "--to", "3", "--json"});
  ASSERT_EQ(r.Exit, 0) << r.Err;
  std::vector<std::string> lines = Split_Lines(r.Out);
  ASSERT_EQ(lines.size(), 5u) << r.Out;
  EXPECT_EQ(lines[0], "ID = 1\t");
  EXPECT_EQ(lines[1], "ID = 2\t");
  EXPECT_EQ(lines[2], "ID = 3\t[NOT FOUND]");
  EXPECT_EQ(lines[3].rfind(R"({"primary_address":1,"secondary_address":"54000834","manufacturer":"ELV")", 0),
            0u)
      << lines[3];
  // The first telegram of the ELV meter ends with DIF 1F: it is read three times.
  EXPECT_NE(lines[3].find(R"("more_follows":true)"), std::string::npos);
  EXPECT_EQ(lines[4].rfind(R"({"primary_address":2,"secondary_address":"12345678","manufacturer":"PAD")", 0),
            0u)
      << lines[4];
}

TEST(MBus_E2E, A_Converter_That_Does_Not_Answer_Is_Reported) {
  Run_Result r = Run_Cli({"mbus-scan", "--device", "127.0.7.99", "--secondary"});
  EXPECT_EQ(r.Exit, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err, "Error! Device Analyzer not found\n");
}

TEST(MBus_E2E, Decode_Prints_One_Object_Per_Telegram_And_Fails_On_A_Bad_One) {
  Temp_Folder dir("decode");
  std::string two = Read_File(Frames / "frame2.hex") + "\n" + Read_File(Frames / "tecson.hex");
  Write_File_Atomic(dir / "two.hex", two);
  Run_Result ok = Run_Cli({"mbus-decode", "--file", (dir / "two.hex").string()});
  EXPECT_EQ(ok.Exit, 0) << ok.Err;
  std::vector<std::string> lines = Split_Lines(ok.Out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(R"("manufacturer":"PAD")"), std::string::npos);
  EXPECT_NE(lines[1].find(R"("manufacturer":"TEC")"), std::string::npos);

  Run_Result bad = Run_Cli({"mbus-decode", "10 7B 01 7C 16", "zz"});
  EXPECT_EQ(bad.Exit, 1);
  EXPECT_EQ(bad.Out, "{\"error\":\"not a valid M-Bus data answer: too short for a data answer\"}\n"
                     "{\"error\":\"not hexadecimal bytes: zz\"}\n");
}

} // namespace
} // namespace weldar
