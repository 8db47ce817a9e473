/*
 * Starts programs with posix_spawn and waits for them by polling. Spawned_Process asks waitpid
 * without blocking and keeps the code once it has seen it. Start_Program looks every 10 ms until
 * the code comes or the bound passes. A process dropped before it ended is put on a static list,
 * which the next Start reaps.
 */
#include "platform/Start_Program.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace weldar {

namespace {

// Programs that outlived their wait; reaped when they end, so they do not
// stay behind as zombies.
std::vector<pid_t>& Left_Running() {
  static std::vector<pid_t> pids;
  return pids;
}

void Reap_Left_Running() {
  auto& pids = Left_Running();
  // waitpid gives the pid once the program has ended and -1 once it is no longer a child; both
  // drop it from the list, while 0 (still running) keeps it listed.
  std::erase_if(pids, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

class Spawned_Process : public Child_Process {
public:
  explicit Spawned_Process(pid_t pid) : Pid(pid) {}
  ~Spawned_Process() override {
    if (!Ended)
      Left_Running().push_back(Pid);
  }
  std::optional<int> Exit_Code() override {
    if (Ended)
      return Code;
    int status = 0;
    pid_t r = ::waitpid(Pid, &status, WNOHANG);
    if (r == 0)
      return std::nullopt;
    Ended = true;
    // A failing waitpid counts as ended with -1; a program killed by signal 9 gives 128 + 9 = 137.
    if (r < 0)
      Code = -1;
    else if (WIFEXITED(status))
      Code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
      Code = 128 + WTERMSIG(status);
    return Code;
  }

private:
  pid_t Pid;
  bool Ended = false;
  int Code = -1;
};

class Spawn_Launcher : public Program_Launcher {
public:
  std::unique_ptr<Child_Process> Start(const Program_Request& request) override {
    Reap_Left_Running();
    std::string program = request.Program.string();
    std::vector<std::string> args{program};
    args.insert(args.end(), request.Arguments.begin(), request.Arguments.end());
    std::vector<char*> argv;
    for (auto& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> env;
    // An inherited variable named in the request is left out, so the requested value is the only
    // one: PATH=/usr/bin with {PATH, /opt} gives just PATH=/opt.
    for (char** e = environ; e && *e; ++e) {
      std::string_view entry(*e);
      bool replaced = false;
      for (auto& [name, value] : request.Environment)
        replaced = replaced || entry.starts_with(name + "=");
      if (!replaced)
        env.emplace_back(entry);
    }
    for (auto& [name, value] : request.Environment)
      env.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& e : env)
      envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (request.Hidden)
      for (int fd = 0; fd <= 2; ++fd)
        ::posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn takes the program path as given, without a PATH search; a nonzero result means
    // the program did not start.
    int r = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    if (r != 0)
      return nullptr;
    return std::make_unique<Spawned_Process>(pid);
  }
};

} // namespace

Program_Launcher& Real_Launcher() {
  static Spawn_Launcher launcher;
  return launcher;
}

Launch_Result Start_Program(const Program_Request& request, Clock& clock, Program_Launcher& launcher,
                            const std::function<void()>& while_waiting, std::chrono::milliseconds bound) {
  constexpr std::chrono::milliseconds step{10};
  std::unique_ptr<Child_Process> child;
  try {
    // A launcher that throws counts as one that could not start the program, so the result is
    // Not_Started.
    child = launcher.Start(request);
  } catch (const std::exception&) {
    child = nullptr;
  }
  if (!child)
    return {};
  const Clock::Steady start = clock.Now();
  for (;;) {
    if (auto code = child->Exit_Code()) {
      clock.Sleep_For(step);
      return {Launch_End::Ended, *code};
    }
    if (clock.Now() - start >= bound)
      return {Launch_End::Time_Out, -1};
    if (while_waiting)
      while_waiting();
    clock.Sleep_For(step);
  }
}

std::filesystem::path Executable_Folder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Falls back to the working folder when /proc/self/exe cannot be read.
  return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

} // namespace weldar
