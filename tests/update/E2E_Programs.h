#pragma once
// Running our programs from the end-to-end tests: weldar-cli, the updater
// stand-in and the converter simulator, each on its own loopback address.
#include "support/Temp_Folder.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace weldar::e2e {

std::filesystem::path Bin(const std::string& program);

struct Run_Result {
  int Exit = -1;
  std::string Out, Err;
};

// Runs a program to its end, its output captured.
Run_Result Run_Program(const std::filesystem::path& program, const std::vector<std::string>& args,
                       const std::vector<std::pair<std::string, std::string>>& env = {});

// weldar-sim on `address`, stopped when this goes out of scope.
class Simulator {
public:
  // Ready once each of its `services` (boot on two ports, poll) listens.
  Simulator(const std::string& address, const std::filesystem::path& state,
            std::vector<std::string> extra = {}, int services = 3);
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;
  std::string Log() const;
  const std::filesystem::path State;

private:
  int Pid = -1;
  std::filesystem::path Log_File;
};

// A 2,048-byte block image with its block checksum.
std::string Block_Image(unsigned seed);

} // namespace weldar::e2e
