#pragma once
// Reading the files a user hands the program (project files, the settings
// file, language files). Only a regular file is read, and only up to a size
// that no real one reaches: a FIFO would block the program forever, a link to
// a device would fill the memory, and a folder is not a file at all.
#include "platform/Weldar_Error.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace weldar {

// The path given is not a file the program reads: missing, not permitted, a
// folder, a FIFO or a device, or too large. The user named the wrong thing
// (weldar-cli exit 1), unlike a failing disk, which stays a plain Weldar_Error.
class Input_Refused : public Weldar_Error {
public:
  using Weldar_Error::Weldar_Error;
};

// Far above the largest project file the windows write (a few hundred KB).
inline constexpr size_t Max_Input_File_Size = 16 * 1024 * 1024;

// The whole file. Throws Input_Refused naming the path when it is not there,
// not a regular file (a folder, a FIFO, a device), or larger than
// `max_size`; Weldar_Error when reading it fails.
std::string Read_Input_File(const std::filesystem::path& path, size_t max_size = Max_Input_File_Size);
// The same, or nothing when no file is there (or the path is empty): one
// look at the path instead of a test of its existence and then the read.
std::optional<std::string> Read_Input_File_If_Exists(const std::filesystem::path& path,
                                                     size_t max_size = Max_Input_File_Size);

} // namespace weldar
