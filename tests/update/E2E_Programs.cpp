/*
 * Starts the project's built programs as child processes for the end-to-end tests. Spawn builds
 * argv and an environment from the caller's values, points the child's stdin at /dev/null and its
 * stdout and stderr at files. Run_Program waits for the child and reads those files back.
 * Simulator keeps weldar-sim running until it is destroyed, and polls its log until enough
 * services report listening. Block_Image makes a checksummed block of Block_Size bytes.
 */
#include "E2E_Programs.h"

#include "compiler/Bank_Image.h"
#include "platform/Atomic_File.h"
#include "support/Temp_Folder.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace weldar::e2e {

namespace {

pid_t Spawn(const std::filesystem::path& program, const std::vector<std::string>& args,
            const std::vector<std::pair<std::string, std::string>>& env, const std::filesystem::path& out,
            const std::filesystem::path& err) {
  // argv and envp hold pointers into all and vars, so both vectors must stay alive until
  // posix_spawn returns; the program path doubles as argv[0].
  std::vector<std::string> all{program.string()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> vars;
  // The child inherits this process's whole environment, and the caller's pairs are appended after
  // it as KEY=VALUE entries.
  for (char** e = environ; *e; ++e)
    vars.emplace_back(*e);
  for (auto& [k, v] : env)
    vars.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& v : vars)
    envp.push_back(v.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Stdin comes from /dev/null, so a child that reads input gets end of file at once instead of
  // waiting.
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  int r = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  // posix_spawn reports failure through its return value, not errno, so r is what is checked.
  if (r != 0)
    throw std::runtime_error("cannot start " + program.string());
  return pid;
}

// Any read failure, such as a log file not yet created, yields an empty string, which lets callers
// poll without handling errors.
std::string Slurp(const std::filesystem::path& p) {
  try {
    return Read_File(p);
  } catch (const std::exception&) {
    return {};
  }
}

} // namespace

std::filesystem::path Bin(const std::string& program) {
  return std::filesystem::path(WELDAR_BIN_DIR) / program;
}

Run_Result Run_Program(const std::filesystem::path& program, const std::vector<std::string>& args,
                       const std::vector<std::pair<std::string, std::string>>& env) {
  Temp_Folder run("run");
  pid_t pid = Spawn(program, args, env, run / "out", run / "err");
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal is reported shell-style as 128 plus the signal number, so SIGKILL
  // (9) gives 137; both captures are read while run is still in scope.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), Slurp(run / "out"),
          Slurp(run / "err")};
}

Simulator::Simulator(const std::string& address, const std::filesystem::path& state,
                     std::vector<std::string> extra, int services)
    : State(state), Log_File(state.string() + ".log") {
  std::vector<std::string> args{"--address", address, "--state", state.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  Pid = Spawn(Bin("weldar-sim"), args, {}, Log_File, state.string() + ".err");
  // Up to 200 polls 10 ms apart, about two seconds, each counting every occurrence of "listening"
  // in the log; with the default of 3 services the simulator is ready once three such lines
  // appear.
  for (int i = 0; i < 200; ++i) {
    std::string log = Slurp(Log_File);
    int n = 0;
    for (size_t at = log.find("listening"); at != std::string::npos; at = log.find("listening", at + 1))
      ++n;
    if (n >= services)
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // On time-out the simulator's stderr file goes into the message to show why it did not start.
  throw std::runtime_error("weldar-sim did not start: " + Slurp(state.string() + ".err"));
}

Simulator::~Simulator() {
  // Stops the simulator with SIGTERM and reaps it, so no zombie is left between tests.
  if (Pid > 0) {
    ::kill(Pid, SIGTERM);
    ::waitpid(Pid, nullptr, 0);
  }
}

std::string Simulator::Log() const { return Slurp(Log_File); }

std::string Block_Image(unsigned seed) {
  std::vector<uint8_t> b(Block_Size);
  // Only bytes before Checksum_Offset get the pattern, e.g. seed 1 gives 17 at index 0 and 148 at
  // index 1; the 32-bit checksum of the block is then stored at Checksum_Offset.
  for (size_t i = 0; i < Checksum_Offset; ++i)
    b[i] = static_cast<uint8_t>((i * 131 + seed * 17) & 0xFF);
  Put_U32(b, Checksum_Offset, Block_Checksum(b));
  return std::string(b.begin(), b.end());
}

} // namespace weldar::e2e
