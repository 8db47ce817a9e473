#include "support/Temp_Folder.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace weldar {

namespace {

// A name part that is safe in a file name: parameterised tests carry "/".
std::string File_Name_Part(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 60))
    out += std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ? c : '_';
  return out;
}

std::filesystem::path Make_Folder(std::string_view label) {
  std::string name = "weldar";
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
    name += "-" + File_Name_Part(info->test_suite_name()) + "-" + File_Name_Part(info->name());
  if (!label.empty())
    name += "-" + File_Name_Part(label);
  name += "-" + std::to_string(::getpid()) + "-XXXXXX";
  std::string path = (std::filesystem::temp_directory_path() / name).string();
  if (!::mkdtemp(path.data()))
    throw std::runtime_error("cannot create a temporary folder " + path + ": " + std::strerror(errno));
  return path;
}

} // namespace

Temp_Folder::Temp_Folder(std::string_view label) : Path(Make_Folder(label)) {}

Temp_Folder::~Temp_Folder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::remove_all(Path, ec);
  if (!ec)
    return;
  // A test left a folder without write or search rights: give the owner its
  // rights back, folder by folder from the top, then remove again.
  std::error_code ignored;
  fs::permissions(Path, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(Path, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(Path, ignored);
}

} // namespace weldar
