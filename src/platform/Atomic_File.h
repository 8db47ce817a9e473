#pragma once
// Files are replaced atomically: the bytes go to a temporary file beside the
// target, which is flushed and renamed over it. A failed save never leaves a
// half-written file; the old one stays as it was.
#include <filesystem>
#include <string>
#include <string_view>

namespace weldar {

enum class File_Access { Default, Owner_Only };

// Throws Weldar_Error naming the path when the file cannot be written. The
// temporary is ".<name>.<pid>.XXXXXX" beside the target; temporaries of the
// same target left by a process that no longer runs are removed first.
void Write_File_Atomic(const std::filesystem::path& path, std::string_view bytes,
                       File_Access access = File_Access::Default);

// Whether a file name is a temporary of a save of `target` (a file name),
// and the pid of the process that made it (0 for temporaries named before
// saves carried their pid).
struct Temporary_Name {
  bool Is_Temporary = false;
  long long Pid = 0;
};
Temporary_Name Parse_Temporary_Name(std::string_view temporary, std::string_view target);

// Whether a process of that pid runs (one we may not signal counts).
bool Process_Running(long long pid);

// Removes the temporaries of `path` that no save is writing any more: those
// of processes that have ended, and those without a pid that are over an
// hour old. Errors are ignored.
void Remove_Stale_Temporaries(const std::filesystem::path& path);

// Swaps two entries of one file system in one step (both must exist): no
// observer ever sees either name missing. False when the file system cannot
// swap (the caller falls back to renames); throws Weldar_Error naming `a` on
// any other failure.
bool Exchange_Paths(const std::filesystem::path& a, const std::filesystem::path& b);

// Flushes a folder's entries (new names, renames) to the disk; errors are
// ignored, as some file systems cannot flush a folder.
void Sync_Folder(const std::filesystem::path& folder);

// Reads a whole file; throws Weldar_Error when it cannot be read.
std::string Read_File(const std::filesystem::path& path);

} // namespace weldar
