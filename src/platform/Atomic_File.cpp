#include "platform/Atomic_File.h"

#include "platform/Weldar_Error.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace weldar {

namespace {

std::string Errno_Text() { return std::strerror(errno); }

bool Is_Digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// mkstemp fills its six places from letters and digits.
bool Is_Random_Part(std::string_view s) {
  return s.size() == 6 &&
         std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

} // namespace

bool Process_Running(long long pid) {
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
    return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

Temporary_Name Parse_Temporary_Name(std::string_view temporary, std::string_view target) {
  // ".<target>.<pid>.<six>", or ".<target>.<six>" as saves wrote them before
  // they carried their pid.
  const std::string head = "." + std::string(target) + ".";
  if (temporary.size() <= head.size() || temporary.substr(0, head.size()) != head)
    return {};
  std::string_view rest = temporary.substr(head.size());
  if (Is_Random_Part(rest))
    return {true, 0};
  const size_t dot = rest.find('.');
  if (dot == std::string_view::npos || !Is_Digits(rest.substr(0, dot)) ||
      !Is_Random_Part(rest.substr(dot + 1)) || dot > 9)
    return {};
  return {true, std::stoll(std::string(rest.substr(0, dot)))};
}

void Remove_Stale_Temporaries(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string target = path.filename().string();
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const Temporary_Name t = Parse_Temporary_Name(name, target);
    if (!t.Is_Temporary || !it->is_regular_file(ec))
      continue;
    std::error_code ignored;
    if (t.Pid != 0) {
      // Another process's save in progress keeps its file; our own pid may
      // be another thread's.
      if (t.Pid == ::getpid() || Process_Running(t.Pid))
        continue;
    } else {
      // A temporary without a pid: a save takes milliseconds, so one an hour
      // old was left by a save that never finished.
      const auto written = fs::last_write_time(it->path(), ignored);
      if (ignored || now - written < std::chrono::hours(1))
        continue;
    }
    fs::remove(it->path(), ignored);
  }
}

void Write_File_Atomic(const std::filesystem::path& path, std::string_view bytes, File_Access access) {
  namespace fs = std::filesystem;
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // The temporary is named after its target and this process, so that the
  // next save of the same file can clear what a killed save left behind.
  Remove_Stale_Temporaries(path);
  std::string tmpl =
      (dir / ("." + path.filename().string() + "." + std::to_string(::getpid()) + ".XXXXXX")).string();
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

bool Exchange_Paths(const std::filesystem::path& a, const std::filesystem::path& b) {
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0)
    return true;
  if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)
    return false;
  throw Weldar_Error(a, "cannot be exchanged with " + b.string() + ": " + Errno_Text());
}

void Sync_Folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  ::fsync(fd);
  ::close(fd);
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
