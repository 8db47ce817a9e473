#pragma once
// Reading the files a user hands the program (project files, the settings
// file, language files). Only a regular file is read, and only up to a size
// that no real one reaches: a FIFO would block the program forever, a link to
// a device would fill the memory, and a folder is not a file at all.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace weldar {

// Far above the largest project file the windows write (a few hundred KB).
inline constexpr size_t Max_Input_File_Size = 16 * 1024 * 1024;

// The whole file. Throws Weldar_Error naming the path when it is not a
// regular file (a folder, a FIFO, a device), is larger than `max_size`, or
// cannot be read.
std::string Read_Input_File(const std::filesystem::path& path, size_t max_size = Max_Input_File_Size);
// The same, or nothing when no file is there (or the path is empty): one
// look at the path instead of a test of its existence and then the read.
std::optional<std::string> Read_Input_File_If_Exists(const std::filesystem::path& path,
                                                     size_t max_size = Max_Input_File_Size);

} // namespace weldar
