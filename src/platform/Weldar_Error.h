#pragma once
// The one exception type of the program: an unexpected failure (a file that
// cannot be read or written, malformed XML, a full disk). User errors are not
// exceptions; they are Check_Result values.
#include <filesystem>
#include <stdexcept>
#include <string>

namespace weldar {

class Weldar_Error : public std::runtime_error {
public:
  Weldar_Error(std::filesystem::path path, std::string reason)
      : std::runtime_error(path.empty() ? reason : path.string() + ": " + reason), Path(std::move(path)),
        Reason(std::move(reason)) {}
  explicit Weldar_Error(std::string reason) : Weldar_Error({}, std::move(reason)) {}

  std::filesystem::path Path;
  std::string Reason;
};

} // namespace weldar
