// The updater stand-in: what the update window starts in place of the
// device updater. It sends the files named in "Ethernet_Update.xml" (or, as
// one of the product-specific "TCP_<device code>_Update" programs, on its
// command line) to the boot loader of a converter, with the protocol of
// update/Boot_Protocol.h, verifies the read-back when asked, shows its
// progress and ends with a non-zero exit code naming the first failure.
//
// It talks only to a simulated converter (weldar-sim) on a loopback address.
//
//   Ethernet_Update [--params FILE]
//     FILE defaults to Ethernet_Update.xml in $WELDAR_APP_FOLDER, else
//     beside the program.
//   TCP_GZ001_Update IP PORT FW|NO FR|NO PW|NO PR|NO IMAGE BANK
//     BANK is a bank file, or the "bin" folder whose bank1.bin and
//     bank2.bin are sent.
//
// Exit codes: 0 every file sent, 1 a transfer failed, 2 the parameters
// could not be read. Texts from the device are printed with their control
// characters escaped, so that a device cannot rewrite what the user reads.
#include "app/Product_Profile.h"
#include "platform/Atomic_File.h"
#include "platform/Hex_Text.h"
#include "platform/Printable_Text.h"
#include "platform/Start_Program.h"
#include "platform/Udp_Socket.h"
#include "platform/Weldar_Error.h"
#include "update/Boot_Client.h"
#include "update/Boot_Protocol.h"
#include "update/Protection_Codes.h"
#include "update/Update_Params.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

using namespace weldar;
using namespace weldar::boot;

std::string Program_Name;

int Run(const Update_Params& params) {
  std::cout << Program_Name << ": " << params.Title << std::endl;
  const std::vector<Update_Step> steps = Update_Steps(params);
  if (steps.empty()) {
    std::cout << Program_Name << ": nothing to transfer" << std::endl;
    return 0;
  }
  auto say = [](const std::string& line) {
    std::cout << (line.rfind("  ", 0) == 0 ? line : Program_Name + ": " + line) << std::endl;
  };
  try {
    for (size_t i = 0; i < steps.size(); ++i)
      Send_Step(params, steps[i], "[" + std::to_string(i + 1) + "/" + std::to_string(steps.size()) + "]",
                say);
  } catch (const Transfer_Error& e) {
    std::cerr << Program_Name << ": failed: " << e.what() << std::endl;
    return 1;
  } catch (const Weldar_Error& e) {
    std::cerr << Program_Name << ": failed: " << e.what() << std::endl;
    return 1;
  }
  std::cout << Program_Name << ": update complete" << std::endl;
  return 0;
}

// The product-specific updaters get everything on their command line.
std::optional<Update_Params> From_Command_Line(const std::string& name, int argc, char** argv) {
  for (int t : All_Product_Types())
    if (name == Updater_Program_Name(t) && !Uses_Parameter_File(t))
      return Command_Line_Update_Params(t, std::vector<std::string>(argv + 1, argv + argc));
  return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
  Program_Name = std::filesystem::path(argv[0]).filename().string();
  try {
    if (Program_Name.rfind("TCP_", 0) == 0) {
      auto params = From_Command_Line(Program_Name, argc, argv);
      if (!params) {
        std::cerr << "usage: " << Program_Name << " IP PORT FW|NO FR|NO PW|NO PR|NO IMAGE BANK\n";
        return 2;
      }
      return Run(*params);
    }
    std::filesystem::path file;
    if (argc == 3 && std::strcmp(argv[1], "--params") == 0) {
      file = argv[2];
    } else if (argc != 1) {
      std::cerr << "usage: " << Program_Name << " [--params FILE]\n";
      return 2;
    } else {
      const char* app = std::getenv("WELDAR_APP_FOLDER");
      file = (app && *app ? std::filesystem::path(app) : Executable_Folder()) / Update_Params_File_Name;
    }
    return Run(Read_Update_Params(file));
  } catch (const std::exception& e) {
    std::cerr << Program_Name << ": " << e.what() << "\n";
    return 2;
  }
}
