#pragma once
// What a converter holds against what a project would send it: every bank of
// the update is read back from the boot loader and compared with the
// project's, field by field with the names and values of the bank listing
// (`weldar-cli inspect`), table records row by row. `weldar-cli diff` and the
// update window's "Compare with device" show the same list.
#include "compiler/Bank_Image.h"
#include "compiler/Compile_Banks.h"
#include "update/Boot_Client.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace weldar {

// One difference: where it lies and both values as the listing shows them.
struct Bank_Difference {
  std::string Bank;  // "bank1.bin", "bank1.bin (second processor)"
  std::string Part;  // "Header_Record", "Modbus access records", "file"
  std::string Name;  // "ip_address", "row 3", "bytes 712..715", "block_checksum", "length", "content"
  size_t Offset = 0; // where in the file
  std::string Project, Device;
  bool operator==(const Bank_Difference&) const = default;
};

// "ip_address: project 192.168.0.5, device 192.168.0.7"
std::string Difference_Text(const Bank_Difference& d);

// At most this many differences of one bank are listed; the others are
// counted, so that no device can make the list (or its JSON) endless.
inline constexpr size_t Max_Listed_Differences = 1000;

// Compares one bank, the project's bytes against the device's (nothing: the
// device keeps nothing there), by the layout of the project's file. Bytes no
// field covers are compared too, so equal bytes are the only way to get no
// difference. The last part of a file whose length depends on the project
// (a record table, the M-Bus network) is compared as long as the longer side.
// `device_whole` false: the device's bytes are only the first of what it
// holds (the read-back stopped at its bound), so its length is "at least".
// The first Max_Listed_Differences are returned; `unlisted` (when given)
// counts the others.
std::vector<Bank_Difference> Compare_Bank(const std::string& bank, std::span<const uint8_t> project,
                                          const std::optional<std::vector<uint8_t>>& device,
                                          std::vector<Segment> layout, bool device_whole = true,
                                          size_t* unlisted = nullptr);

// A bank as the project would send it.
struct Project_Bank {
  std::string Name; // "bank.bin"
  std::vector<uint8_t> Bytes;
  std::vector<Segment> Segments;
};
// The banks of a compile, in memory.
std::vector<Project_Bank> Project_Banks(const Compiled_Banks& banks);
// The bank files in a "bin" folder that the product type writes, with the
// layout of each name; files that are not there are left out. Throws
// Weldar_Error when one cannot be read.
std::vector<Project_Bank> Bin_Folder_Banks(int product_type, const std::filesystem::path& bin);

// Where the update puts a bank: the file, the processor and the address.
struct Bank_Target {
  std::string File_Name;
  boot::Processor Cpu = boot::Processor::Main;
  uint32_t Start = 0;
  std::string Label; // the file name, and the processor when it is the second
};

struct Device_Comparison {
  std::vector<Bank_Target> Targets;
  std::vector<size_t> Project_Sizes;
  std::vector<std::optional<size_t>> Device_Sizes; // nothing: nothing kept there
  std::vector<bool> Device_Read_Whole;             // false: the device holds at least its size
  std::vector<size_t> Unlisted;                    // per target, differences past the listed ones
  std::vector<Bank_Difference> Differences;
  bool Equal() const { return Differences.empty(); }
  size_t Difference_Count() const;
};

// The read-back of a bank stops this far past what the project's bank
// holds: a few rows more than the project are still shown, while a device
// that claims to keep an endless file costs no more than this.
inline constexpr size_t Read_Back_Margin = 1024;

// Reads back from the converter at `address` every bank that an update of the
// project's banks writes (the plan of Update_Plan with "Project" ticked),
// each up to its size and Read_Back_Margin, and compares. Throws boot::Transfer_Error when the device cannot
// be read, Weldar_Error when the plan names a bank the project does not have.
Device_Comparison Compare_With_Device(int product_type, const std::string& address,
                                      const std::vector<Project_Bank>& banks, int map_type_018);

// The comparison as a list of lines: per bank where it goes and both sizes,
// then its differences ("  Header_Record ip_address: project 192.168.0.5,
// device 192.168.0.7") and how many more were not listed; last, the count of
// all or that the device holds what the project would send.
std::vector<std::string> Comparison_Lines(const Device_Comparison& c);

// The comparison for scripts: {"equal":..,"banks":[..],"differences":[..]}.
// A bank carries "device_read_whole":false when its read-back stopped at its
// bound, and "unlisted_differences":N when differences were left out.
std::string Comparison_Json(const Device_Comparison& c);

} // namespace weldar
