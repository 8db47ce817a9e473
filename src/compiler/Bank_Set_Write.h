#pragma once
// The bank files of one compile are one set: the updater sends whatever the
// "bin" folder holds as one configuration, so the folder must hold the old
// set or the new one, never a mix, whatever stops the program. The new set
// is built in a folder beside "bin" and swapped with it in one step.
#include "compiler/Compile_Banks.h"

#include <filesystem>
#include <functional>

namespace weldar {

// The steps of writing a set, in order. Write_File and Keep_File come once
// per file.
enum class Bank_Set_Step {
  Clear_Stale,    // remove what killed compiles left beside "bin"
  Make_Staging,   // the new folder beside "bin"
  Write_File,     // one bank file into it
  Keep_File,      // an entry of "bin" that is not a bank of the set, linked into it
  Sync,           // flush the new folder to the disk
  Exchange,       // swap the new folder with "bin" in one step
  Move_Old_Aside, // where the file system cannot swap: "bin" to a name beside it,
  Move_New_In,    // then the new folder to "bin"
  Remove_Old,     // the old set, now beside "bin"
};

// Called before each step by tests; false makes that step fail as the system
// call would (Exchange: as on a file system that cannot swap).
using Bank_Set_Fault = std::function<bool(Bank_Set_Step)>;

// Write_Banks with a fault injector (empty: none).
void Write_Bank_Set(const Compiled_Banks& banks, const std::filesystem::path& bin_folder,
                    const Bank_Set_Fault& fault);

} // namespace weldar
