#pragma once
// The configuration compiler: turns a project's XML files into the bank
// files that the updater hands to the device. `Compile_Banks` builds every
// file in memory from reset records; `Write_Banks` puts them into the
// project's "bin" folder, all or nothing.
#include "app/Projects.h"
#include "compiler/Bank_Image.h"
#include "platform/Check_Result.h"
#include "platform/Dialogs.h"

#include <cstddef>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace weldar {

class Message_Catalog;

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
// existing project folder) as one set: the new set is built in a folder
// beside it and swapped in whole, so a failure or a kill leaves the old banks
// as they were (Bank_Set_Write.h). Throws Weldar_Error naming the file that
// could not be written.
void Write_Banks(const Compiled_Banks& banks, const std::filesystem::path& bin_folder);

// The checks of the settings window's OK over the project's "ParGen.xml" as
// stored: banks are compiled only from values the window accepts. Throws
// Weldar_Error when the file cannot be read.
Check_Result Check_Before_Compile(int product_type, const Project_Files& files);

// A compile the checks refused: nothing was written.
class Compile_Refused : public std::runtime_error {
public:
  explicit Compile_Refused(Check_Result check)
      : std::runtime_error("the communication parameters do not pass their checks"), Check(std::move(check)) {
  }
  Check_Result Check;
};

// What Update Device runs: the checks, compile, then write into the
// project's "bin" folder. Returns the files written with their sizes; throws
// Compile_Refused or Weldar_Error, in which case the update window must not
// open.
struct Written_Bank {
  std::filesystem::path Path;
  size_t Size = 0;
};
std::vector<Written_Bank> Update_Device_Compile(int product_type, const Project_Files& files);

// The main window's Update Device routine: compile and write the banks. A
// failure (the checks' message as the settings window shows it) is shown in
// an error box and gives false, so that the update window does not open on
// stale banks.
bool Run_Update_Device(int product_type, const Project_Files& files, const Message_Catalog& catalog,
                       Dialogs& dialogs);

// The bank files of a product type: its family row's file table.
std::span<const Bank_File_Entry> Bank_Files_Of(int product_type);

} // namespace weldar
