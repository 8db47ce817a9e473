// weldar-cli compile killed at random moments: the "bin" folder always holds
// one whole set of banks (the old or the new), and the next compile clears
// what the killed ones left.
#include "Compiler_Test_Util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace weldar {

using namespace test;
namespace fs = std::filesystem;

namespace {

using Contents = std::map<std::string, std::string>;

Contents Folder_Contents(const fs::path& folder) {
  Contents out;
  for (const auto& e : fs::directory_iterator(folder))
    out[e.path().filename().string()] = Read_File(e.path());
  return out;
}

// Starts `weldar-cli --product-type 8 compile FOLDER` with its output
// discarded; kills it after `delay` unless it ended; true when it ran to its
// end.
bool Compile_Killed_After(const fs::path& folder, std::chrono::microseconds delay) {
  const std::string cli = (fs::path(WELDAR_BIN_DIR) / "weldar-cli").string();
  std::vector<std::string> args = {cli, "--product-type", "8", "compile", folder.string()};
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, cli.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(rc, 0);
  if (rc != 0)
    return false;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + delay;
  for (;;) {
    if (::waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline)
      break;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(deadline - now, std::chrono::microseconds(100)));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(Bank_Set_Kill, A_Killed_Compile_Never_Leaves_A_Mixed_Set) {
  Temp_Project project;
  const fs::path bin = project.Folder / "bin";
  // Two sets that differ in every bank file.
  std::vector<Elements> configs = {{{"PROFINET_NAME_STA", "set-a"}, {"PROFINET_IP4", "10"}},
                                   {{"PROFINET_NAME_STA", "set-b"}, {"PROFINET_IP4", "20"}}};
  std::vector<Contents> sets;
  auto started = std::chrono::steady_clock::now();
  for (const Elements& e : configs) {
    project.Par_Gen(e);
    ASSERT_TRUE(Compile_Killed_After(project.Folder, std::chrono::seconds(20)));
    sets.push_back(Folder_Contents(bin));
  }
  const auto whole_run = (std::chrono::steady_clock::now() - started) / 2;
  ASSERT_NE(sets[0], sets[1]);
  ASSERT_EQ(sets[0].size(), 4u);

  // Kill moments spread over a whole run, so every step of the write is hit
  // in some rounds; a fixed seed keeps failures reproducible.
  std::mt19937 random(8);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(whole_run * 3 / 2).count();
  std::uniform_int_distribution<long long> moment(0, std::max<long long>(span, 1));
  int finished = 0;
  for (int round = 0; round < 60; ++round) {
    project.Par_Gen(configs[static_cast<size_t>(round % 2)]);
    finished += Compile_Killed_After(project.Folder, std::chrono::microseconds(moment(random)));
    const Contents now = Folder_Contents(bin);
    ASSERT_TRUE(now == sets[0] || now == sets[1]) << "round " << round << ": a mixed or partial set";
  }
  EXPECT_LT(finished, 60) << "no compile was killed: the test did not test";

  // A compile that ends clears every leftover of the killed ones.
  project.Par_Gen(configs[0]);
  ASSERT_TRUE(Compile_Killed_After(project.Folder, std::chrono::seconds(20)));
  EXPECT_EQ(Folder_Contents(bin), sets[0]);
  std::vector<std::string> beside;
  for (const auto& e : fs::directory_iterator(project.Folder))
    beside.push_back(e.path().filename().string());
  std::sort(beside.begin(), beside.end());
  EXPECT_EQ(beside, (std::vector<std::string>{"ParGen.xml", "bin"}));
}

} // namespace weldar
