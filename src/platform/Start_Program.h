#pragma once
// Starting another program (the device updater) and waiting for it, for a
// bounded time. The program receives its arguments as a list and is executed
// directly, never through a shell, so no path or address among them can turn
// into a command.
#include "platform/Clock.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace weldar {

struct Program_Request {
  std::filesystem::path Program;
  std::vector<std::string> Arguments;
  // Started without a console of its own: its standard streams go to
  // /dev/null.
  bool Hidden = false;
  // Variables set for the program on top of our own environment.
  std::vector<std::pair<std::string, std::string>> Environment;
};

// A started program.
class Child_Process {
public:
  virtual ~Child_Process() = default;
  // The exit code once the program has ended (128 + signal when a signal
  // ended it); empty while it runs.
  virtual std::optional<int> Exit_Code() = 0;
};

class Program_Launcher {
public:
  virtual ~Program_Launcher() = default;
  // The started program, or nullptr when it cannot be started.
  virtual std::unique_ptr<Child_Process> Start(const Program_Request& request) = 0;
};

// Starts programs with posix_spawn. A program still running when its
// Child_Process is dropped keeps running; it is reaped by a later start.
Program_Launcher& Real_Launcher();

enum class Launch_End { Not_Started, Ended, Time_Out };

struct Launch_Result {
  Launch_End End = Launch_End::Not_Started;
  int Exit_Code = -1; // when Ended
};

// How long a caller waits for a started program.
constexpr std::chrono::milliseconds Launch_Wait_Bound{150000};

// Starts the program and waits until it ends or until `bound` has passed
// since the start, looking every 10 ms; `while_waiting` runs at each look
// (a window keeps painting there). A program that outlives the bound keeps
// running and the caller goes on.
Launch_Result Start_Program(const Program_Request& request, Clock& clock,
                            Program_Launcher& launcher = Real_Launcher(),
                            const std::function<void()>& while_waiting = {},
                            std::chrono::milliseconds bound = Launch_Wait_Bound);

// The folder of the running executable.
std::filesystem::path Executable_Folder();

} // namespace weldar
