/*
 * Creates on disk the file inputs that every command must refuse, each paired with a phrase its
 * refusal should contain. It also runs a program as a child process under a wall-clock limit. The
 * runner spawns the child with standard input from /dev/null and both outputs sent to files in the
 * scratch folder. It polls for the child's end every 20 ms until the deadline, kills and reaps it
 * on timeout, then reads the two files back into the result.
 */
#include "support/Bad_Inputs.h"

#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace weldar {

namespace fs = std::filesystem;

std::vector<Bad_Input> Make_Bad_Inputs(const fs::path& folder, size_t too_large) {
  fs::create_directories(folder);
  // The creation calls below pick entries by index 0 to 4, so they must follow this order; the
  // missing file at index 3 is named but never made.
  std::vector<Bad_Input> inputs = {
      {"a FIFO without a writer", folder / "fifo", "it is not a regular file"},
      {"a link to /dev/zero", folder / "zero", "it is not a regular file"},
      {"a folder", folder / "folder", "it is a folder, not a file"},
      {"a missing file", folder / "missing", "No such file or directory"},
      {"a file too large", folder / "huge", "it is larger than"},
  };
  ::mkfifo(inputs[0].Path.c_str(), 0600);
  fs::create_symlink("/dev/zero", inputs[1].Path);
  fs::create_directory(inputs[2].Path);
  // The empty file must exist before resize_file can extend it.
  std::ofstream(inputs[4].Path).close();
  fs::resize_file(inputs[4].Path, too_large); // sparse: costs no disk
  return inputs;
}

namespace {

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

} // namespace

Program_Run Run_With_Time_Limit(const std::vector<std::string>& args, std::chrono::seconds limit,
                                const fs::path& scratch) {
  fs::create_directories(scratch);
  const fs::path out = scratch / "run.out", err = scratch / "run.err";
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The entries point into copy, which must outlive the spawn; the null entry ends the list as
  // posix_spawn requires.
  std::vector<char*> argv;
  std::vector<std::string> copy = args;
  for (std::string& a : copy)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  Program_Run r;
  // posix_spawn does not search PATH, so the first argument must be a path to the program.
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  // A failed spawn returns Exit -1, not timed out, with empty outputs.
  if (spawned != 0)
    return r;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid)
      break;
    // The blocking waitpid after the kill reaps the child, so the output files are complete before
    // they are read.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      r.Timed_Out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A normal exit keeps its code, so exit(1) gives 1; a timeout or a death by signal gives -1.
  r.Exit = !r.Timed_Out && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.Out = Slurp(out);
  r.Err = Slurp(err);
  return r;
}

} // namespace weldar
