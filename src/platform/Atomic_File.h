#pragma once
// Files are replaced atomically: the bytes go to a temporary file beside the
// target, which is flushed and renamed over it. A failed save never leaves a
// half-written file; the old one stays as it was.
#include <filesystem>
#include <string>
#include <string_view>

namespace weldar {

enum class File_Access { Default, Owner_Only };

// Throws Weldar_Error naming the path when the file cannot be written.
void Write_File_Atomic(const std::filesystem::path& path, std::string_view bytes,
                       File_Access access = File_Access::Default);

// Reads a whole file; throws Weldar_Error when it cannot be read.
std::string Read_File(const std::filesystem::path& path);

} // namespace weldar
