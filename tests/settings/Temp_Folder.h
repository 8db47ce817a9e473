#pragma once
// A fresh folder per test case (the cases run as separate processes, in
// parallel), removed at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace weldar {

struct Temp_Folder {
  Temp_Folder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    Path = std::filesystem::temp_directory_path() /
           ("weldar_settings_" + std::string(info ? info->name() : "x") + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(Path);
    std::filesystem::create_directories(Path);
  }
  ~Temp_Folder() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  Temp_Folder(const Temp_Folder&) = delete;
  Temp_Folder& operator=(const Temp_Folder&) = delete;

  std::filesystem::path operator/(const std::string& name) const { return Path / name; }
  std::filesystem::path Path;
};

} // namespace weldar
