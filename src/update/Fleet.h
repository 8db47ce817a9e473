#pragma once
// Commissioning a line of converters in one run: one project as the
// template, one list of converters with each one's own values of
// "ParGen.xml" elements. Every converter gets the template with its values
// (in a temporary folder of its own, never over the template), checked as
// OK of the settings window checks, compiled, sent with read-back and
// compared with what it then holds. Converters run in parallel; one that
// fails never stops the others.
#include "lang/Message_Catalog.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace weldar {

// One converter of the list: its line in the file, its address and its
// values by element name.
struct Fleet_Device {
  int Line = 0;
  std::string Address;
  std::vector<std::pair<std::string, std::string>> Values;
};

// A line of the list that cannot be used, with what is wrong.
struct Fleet_Problem {
  int Line = 0;
  std::string Text;
  bool operator==(const Fleet_Problem&) const = default;
};

struct Fleet_List {
  std::vector<Fleet_Device> Devices;
  std::vector<Fleet_Problem> Problems; // in line order; none: the list may be sent
};

// The column that holds the converter's address.
inline constexpr std::string_view Fleet_Address_Column = "address";

// Reads the list: comma-separated values (fields in double quotes may hold
// commas and doubled quotes), a header row naming the column "address" and
// "ParGen.xml" elements, then one row per converter; blank lines are skipped.
// Every row is checked before anything is sent: the address (a simulated
// converter's, once in the list), each element (the product type's file has
// it) and the values (applied to the template's, they pass the settings
// window's checks; the window's message names the failing field).
Fleet_List Read_Fleet_List(int product_type, std::string_view csv,
                           const std::filesystem::path& template_folder, const Message_Catalog& catalog);

struct Fleet_Result {
  std::string Address;
  int Line = 0;
  bool Ok = false;
  std::string Message; // why it failed; empty when it succeeded
  double Seconds = 0;
};

// Called for every event of a converter (one line each), from the worker
// threads, one call at a time.
using Fleet_Progress = std::function<void(const std::string& address, const std::string& event)>;

// Commissions one converter: the template with its values in `work_folder`
// (made empty first), checked, compiled, sent with read-back and compared.
// Never throws: a failure is the result's message.
Fleet_Result Commission_Device(int product_type, const std::filesystem::path& template_folder,
                               const Fleet_Device& device, const std::filesystem::path& work_folder,
                               const Message_Catalog& catalog,
                               const std::function<void(const std::string&)>& say);

// Commissions every converter of the list, `jobs` at a time, each in its own
// temporary folder that is removed afterwards. Results in list order.
std::vector<Fleet_Result> Run_Fleet(int product_type, const std::filesystem::path& template_folder,
                                    const std::vector<Fleet_Device>& devices, const Message_Catalog& catalog,
                                    int jobs, const Fleet_Progress& progress);

// The temporary folders of runs: "weldar-fleet-<pid>-XXXXXX" in the
// temporary folder ("weldar-fleet-XXXXXX" before they carried the pid).
struct Fleet_Folder_Name {
  bool Is_Fleet_Folder = false;
  long long Pid = 0; // 0 when the name carries none
};
Fleet_Folder_Name Parse_Fleet_Folder_Name(std::string_view name);
// Removes the folders that runs killed before their end left in `temp`: those
// of processes that no longer run, and those without a pid untouched for an
// hour. Only folders of this user; errors are ignored. Run_Fleet calls it.
void Remove_Stale_Fleet_Folders(const std::filesystem::path& temp);

// The report: "address,outcome,message,seconds" lines (CR LF), or for a file
// ending in ".json" {"devices":[{"address":..,"outcome":"ok"|"failed",
// "message":..,"seconds":..}]}. Written atomically.
std::string Fleet_Report_Csv(const std::vector<Fleet_Result>& results);
std::string Fleet_Report_Json(const std::vector<Fleet_Result>& results);
void Write_Fleet_Report(const std::filesystem::path& file, const std::vector<Fleet_Result>& results);

} // namespace weldar
