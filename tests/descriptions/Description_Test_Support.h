#pragma once
// What the description tests share: fixture paths, small project folders
// written on the fly, golden files, and running the field's tools.
#include "support/Temp_Folder.h"

#include "platform/Atomic_File.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace weldar {

inline std::filesystem::path Fixture(const std::string& name) {
  return std::filesystem::path(WELDAR_TEST_DATA) / "descriptions" / name;
}

inline void Write_File(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  Write_File_Atomic(path, text);
}

// A "ParGen.xml" whose root holds the given elements ("<A>1</A><B>x</B>").
inline void Write_ParGen(const std::filesystem::path& folder, const std::string& elements) {
  Write_File(folder / "ParGen.xml", "<Par_Gen>" + elements + "</Par_Gen><!--SW_VERSION = 1.301-->");
}

// Compares a written file byte for byte with its golden file in
// tests/data/descriptions/golden. With WELDAR_UPDATE_GOLDEN set the golden is
// replaced instead (review the difference before committing it). A missing
// golden fails.
inline void Expect_Golden(const std::string& golden, const std::filesystem::path& written) {
  const std::filesystem::path path = Fixture("golden") / golden;
  const std::string actual = Read_File(written);
  if (std::getenv("WELDAR_UPDATE_GOLDEN")) {
    Write_File_Atomic(path, actual);
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(path)) << "missing golden file " << path;
  EXPECT_TRUE(Read_File(path) == actual) << "differs from " << path << " (written: " << written << ")";
}

// Runs a shell command; returns its standard output and error, and its exit
// status in `status`.
inline std::string Run_Command(const std::string& command, int& status) {
  std::string out;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) {
    status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
    out.append(buf, n);
  int rc = ::pclose(p);
  status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

inline std::string Quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

} // namespace weldar
