#pragma once
// The PROFIBUS GSD file of the products with a PROFIBUS DP slave side: a fixed
// text plus modules of up to 64 bytes that together cover the input and
// output lengths of the project.
#include "platform/Check_Result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace weldar {

struct Gsd_Lengths {
  long long Input = 0;  // Max_Input_Len, the DI modules
  long long Output = 0; // Max_Output_Len, the DO modules
};

// The lengths from "ParGen.xml" (0 where an element is missing or not a
// number). Throws Weldar_Error when the file cannot be read or parsed.
Gsd_Lengths Read_GSD_Lengths(int product_type, const std::filesystem::path& pargen);

// The settings window's checks on the lengths that "ParGen.xml" holds as
// numbers: the first failure, or success; the file is not to be written on a
// failure. Throws Weldar_Error when the file cannot be read or parsed.
Check_Result Check_GSD_Lengths(int product_type, const std::filesystem::path& pargen);

// The file as lines (no line ends). Throws Weldar_Error when the lengths need
// more modules than the one-byte module numbers of the configuration can
// count (far beyond any PROFIBUS slave).
std::vector<std::string> Build_GSD(int product_type, long long input_length, long long output_length);

// Builds the file and replaces `path` with it; throws Weldar_Error.
void Write_GSD_File(int product_type, const std::filesystem::path& path, long long input_length,
                    long long output_length);

} // namespace weldar
