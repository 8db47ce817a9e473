#pragma once
// The transfer of the updater stand-in, in one place: it sends the files of
// a parameter set to the boot loader of a converter and reports each step
// through a callback. The console output and the updater's window are two
// views of these reports.
#include "lang/Message_Catalog.h"
#include "update/Boot_Protocol.h"
#include "update/Update_Params.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace weldar::updater {

// Exit codes of the updater.
constexpr int Exit_Complete = 0;
constexpr int Exit_Transfer_Failed = 1;
constexpr int Exit_Parameters_Unreadable = 2;

// One file to send, in the order sent.
struct Transfer_Item {
  std::string File;
  std::string Device; // the address it goes to
  boot::Processor Cpu = boot::Processor::Main;
  bool Read_Back = false;
};

// The files of a parameter set: the main processor's operations, then the
// second processor's.
std::vector<Transfer_Item> Transfer_Plan(const Update_Params& params);

struct Transfer_Event {
  enum class Kind {
    File_Started, // Item; Total (bytes), Start (device address)
    Written,      // Item; Done of Total bytes written
    Read_Back,    // Item; Done of Total bytes read back and compared
    Identical,    // Item; the read-back equals the file
    App_Started,  // Item; the device runs its application
    Finished      // Ok and Text: the result in words; Item: the file that failed
  };
  Kind What = Kind::Finished;
  size_t Item = 0;
  size_t Done = 0;
  size_t Total = 0;
  uint32_t Start = 0;
  bool Ok = false;
  std::string Text;
};
using Transfer_Callback = std::function<void(const Transfer_Event&)>;

struct Transfer_Result {
  int Exit_Code = Exit_Complete;
  std::string Text;   // "Update complete: ..." or "Update failed: <what failed and why>"
  std::string Reason; // when failed: what failed and why
};

// Sends every file of the plan, stopping at the first failure. Reports
// File_Started, Written (in steps of at most Max_Chunk bytes) and, when asked,
// Read_Back and Identical, App_Started, and Finished last, always. Runs on
// the calling thread; `report` runs there too. The result's words come from
// `texts` (the update window shows them); the reason of a failure is the
// device's or the system's.
Transfer_Result Run_Transfer(const Update_Params& params, const Transfer_Callback& report,
                             const Message_Catalog& texts = Built_In_Catalog());

// The result of an updater that could not read its parameters.
Transfer_Result Parameters_Unreadable(const std::string& why,
                                      const Message_Catalog& texts = Built_In_Catalog());

// The texts of the configurator whose app folder is `app_folder`: its
// language as its settings file names it; the built-in texts where there is
// no such file or it cannot be read.
Message_Catalog Updater_Texts(const std::filesystem::path& app_folder);

} // namespace weldar::updater
