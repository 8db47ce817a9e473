#pragma once
// What a user may name where a file is wanted, and a program run that cannot
// hang a test: the inputs that every command must refuse with exit 1 and a
// clear message instead of blocking, filling the memory or misreading them.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace weldar {

struct Bad_Input {
  std::string Name;           // "a FIFO without a writer"
  std::filesystem::path Path; // made in the folder given
  std::string Said;           // part of the refusal's message
};

// Makes in `folder` (created when missing): a FIFO without a writer (a
// blocking read waits for ever), a link to /dev/zero (an endless file), a
// folder, a missing file, and a sparse file of `too_large` bytes.
std::vector<Bad_Input> Make_Bad_Inputs(const std::filesystem::path& folder, size_t too_large);

struct Program_Run {
  int Exit = -1;
  bool Timed_Out = false; // killed after the limit
  std::string Out, Err;
};

// Runs `args` (the program first) with standard input from /dev/null and its
// outputs into files of `scratch`; a run longer than `limit` is killed.
Program_Run Run_With_Time_Limit(const std::vector<std::string>& args, std::chrono::seconds limit,
                                const std::filesystem::path& scratch);

} // namespace weldar
