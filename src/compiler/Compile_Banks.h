#pragma once
// The configuration compiler: turns a project's XML files into the bank
// files that the updater hands to the device. `Compile_Banks` builds every
// file in memory from reset records; `Write_Banks` puts them into the
// project's "bin" folder, all or nothing.
#include "app/Projects.h"
#include "compiler/Bank_Image.h"
#include "platform/Dialogs.h"

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace weldar {

struct Bank_File {
  std::string Name; // "bank.bin"
  std::vector<uint8_t> Bytes;
  std::vector<Segment> Segments; // what lies where in the file
};

struct Compiled_Banks {
  int Product_Type = 0;
  std::vector<Bank_File> Files; // in the order they are written
};

// Builds the bank files of the product type. A project file that does not
// exist is skipped (its records keep their reset values). Throws Weldar_Error
// naming the file when one that exists cannot be read or is not well-formed
// XML.
Compiled_Banks Compile_Banks(int product_type, const Project_Files& files);

// Writes the files into `bin_folder` (created when missing, inside an
// existing project folder). Every file goes to a temporary beside its target
// first; only when all are written are they renamed over the old ones, so a
// failure leaves the old banks as they were. Throws Weldar_Error naming the
// file that could not be written.
void Write_Banks(const Compiled_Banks& banks, const std::filesystem::path& bin_folder);

// What Update Device runs: compile, then write into the project's "bin"
// folder. Returns the files written with their sizes; throws Weldar_Error,
// in which case the update window must not open.
struct Written_Bank {
  std::filesystem::path Path;
  size_t Size = 0;
};
std::vector<Written_Bank> Update_Device_Compile(int product_type, const Project_Files& files);

// The main window's Update Device routine: compile and write the banks. A
// failure is shown in an error box and gives false, so that the update
// window does not open on stale banks.
bool Run_Update_Device(int product_type, const Project_Files& files, Dialogs& dialogs);

// The bank files of a product type: its family row's file table.
std::span<const Bank_File_Entry> Bank_Files_Of(int product_type);

} // namespace weldar
