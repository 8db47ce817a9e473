/*
 * Gives each gtest fixture that derives from it a scratch directory under the system temp path,
 * named weldar_<test name>_<process id>. SetUp wipes any leftover folder of that name before
 * creating it, and TearDown deletes it with all its contents.
 */
#pragma once
// A fresh folder per test, removed afterwards.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace weldar {

class Temp_Folder : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    Dir = std::filesystem::temp_directory_path() /
          ("weldar_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  std::filesystem::path Dir;
};

} // namespace weldar
