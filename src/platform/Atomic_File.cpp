#include "platform/Atomic_File.h"

#include "platform/Weldar_Error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace weldar {

namespace {

std::string Errno_Text() { return std::strerror(errno); }

} // namespace

void Write_File_Atomic(const std::filesystem::path& path, std::string_view bytes, File_Access access) {
  namespace fs = std::filesystem;
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::string tmpl = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0)
    throw Weldar_Error(path, "cannot create a temporary file beside it: " + Errno_Text());

  // mkstemp creates the file for its owner only; widen it to what a new file
  // would get, unless the content is private.
  mode_t mode = 0600;
  if (access == File_Access::Default) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);

  auto fail = [&](const std::string& what) {
    std::string reason = what + ": " + Errno_Text();
    ::close(fd);
    ::unlink(tmpl.c_str());
    throw Weldar_Error(path, reason);
  };

  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      fail("cannot write");
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0)
    fail("cannot flush");
  if (::close(fd) != 0) {
    std::string reason = "cannot close: " + Errno_Text();
    ::unlink(tmpl.c_str());
    throw Weldar_Error(path, reason);
  }
  if (::rename(tmpl.c_str(), path.c_str()) != 0) {
    std::string reason = "cannot replace: " + Errno_Text();
    ::unlink(tmpl.c_str());
    throw Weldar_Error(path, reason);
  }
}

std::string Read_File(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw Weldar_Error(path, "cannot be read");
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad())
    throw Weldar_Error(path, "cannot be read");
  return std::move(ss).str();
}

} // namespace weldar
