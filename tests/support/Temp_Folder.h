#pragma once
// A temporary folder that always cleans up: created empty under the system's
// temporary folder with a name of its own (the test's name, the process id
// and a unique suffix, so test processes running side by side, from one
// checkout or several, never share one), and removed with everything in it
// when the object goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace weldar {

class Temp_Folder {
public:
  // `label` joins the folder's name, to tell the folders of one test apart.
  explicit Temp_Folder(std::string_view label = {});
  ~Temp_Folder();
  Temp_Folder(const Temp_Folder&) = delete;
  Temp_Folder& operator=(const Temp_Folder&) = delete;

  std::filesystem::path operator/(const std::filesystem::path& name) const { return Path / name; }
  operator const std::filesystem::path&() const { return Path; }

  const std::filesystem::path Path;
};

// A fixture whose every test has its own empty folder `Dir`.
class Temp_Folder_Test : public ::testing::Test {
protected:
  Temp_Folder Temp;
  std::filesystem::path Dir = Temp.Path;
};

} // namespace weldar
