#include "platform/Read_Input_File.h"

#include "platform/Padded_Text.h"
#include "platform/Weldar_Error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace weldar {

namespace {

struct Fd {
  int Value = -1;
  ~Fd() {
    if (Value >= 0)
      ::close(Value);
  }
};

std::string Size_Text(size_t bytes) {
  return bytes % (1024 * 1024) == 0 ? std::to_string(bytes / (1024 * 1024)) + " MB"
                                    : std::to_string(bytes) + " bytes";
}

// The file's bytes; nothing when it is not there and `missing_ok`.
std::optional<std::string> Read(const std::filesystem::path& path, size_t max_size, bool missing_ok) {
  // Opened without blocking, so that a FIFO without a writer does not stop
  // the program before it can tell what the path is.
  Fd fd{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (fd.Value < 0 && missing_ok && (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG))
    return std::nullopt; // no such file
  if (fd.Value < 0) {
    const int error = errno;
    const std::string reason = std::string("cannot be read: ") + std::strerror(error);
    if (error == ENOENT || error == ENOTDIR || error == EACCES || error == EPERM || error == ELOOP ||
        error == ENAMETOOLONG || error == EISDIR || error == ENXIO || error == ENODEV)
      throw Input_Refused(path, reason);
    throw Weldar_Error(path, reason);
  }
  struct stat st {};
  if (::fstat(fd.Value, &st) != 0)
    throw Weldar_Error(path, std::string("cannot be read: ") + std::strerror(errno));
  if (S_ISDIR(st.st_mode))
    throw Input_Refused(path, "cannot be read: it is a folder, not a file");
  if (!S_ISREG(st.st_mode))
    throw Input_Refused(path, "cannot be read: it is not a regular file");
  if (static_cast<unsigned long long>(st.st_size) > max_size)
    throw Input_Refused(path, "cannot be read: it is larger than " + Size_Text(max_size));

  // The file may grow while it is read: never take more than the limit.
  std::string bytes;
  // One byte more than the file: the read that finds its end then needs no
  // larger buffer (doubling a large file's buffer costs more than reading it).
  // Room for a parser's spare bytes too, so that adding them copies nothing.
  bytes.reserve(static_cast<size_t>(st.st_size) + 1 + Text_Spare);
  bytes.resize(static_cast<size_t>(st.st_size) + 1);
  size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (bytes.size() > max_size)
        throw Input_Refused(path, "cannot be read: it is larger than " + Size_Text(max_size));
      bytes.resize(std::min(max_size + 1, std::max<size_t>(bytes.size() * 2, 4096)));
    }
    const size_t asked = bytes.size() - got;
    const ssize_t n = ::read(fd.Value, bytes.data() + got, asked);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      throw Weldar_Error(path, std::string("cannot be read: ") + std::strerror(errno));
    }
    if (n == 0)
      break;
    got += static_cast<size_t>(n);
    // A read that stops short at exactly the size the file had is its end:
    // no further read is needed to find it. (Files whose size says nothing,
    // such as those of /proc, are read until a read gives nothing.)
    if (static_cast<size_t>(n) < asked && got == static_cast<size_t>(st.st_size))
      break;
  }
  bytes.resize(got);
  return bytes;
}

} // namespace

std::string Read_Input_File(const std::filesystem::path& path, size_t max_size) {
  return *Read(path, max_size, false);
}

std::optional<std::string> Read_Input_File_If_Exists(const std::filesystem::path& path, size_t max_size) {
  if (path.empty())
    return std::nullopt;
  return Read(path, max_size, true);
}

} // namespace weldar
