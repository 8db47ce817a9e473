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
// On a display (DISPLAY or WAYLAND_DISPLAY set, and QT_QPA_PLATFORM not
// "offscreen") it shows a window: the device, each file with its progress
// and read-back check, and the result in words with a Close button; it ends
// when the user closes it. Otherwise it writes its progress to standard
// output and a failure to standard error.
//
// Its result, for the program that started it:
//   exit code  0 every file sent, 1 a transfer failed, 2 the parameters
//              could not be read;
//   WELDAR_UPDATE_RESULT=FILE in its environment: it also replaces FILE with
//              the result in words, one line ("Update complete: 6 files sent
//              to 127.0.0.2", "Update failed: <what failed and why>"), in the
//              language the configurator's settings name (its window shows
//              them), as the updater's own window is.
// Texts from the device are printed with their control characters escaped,
// so that a device cannot rewrite what the user reads.
#include "Update_Transfer.h"

#include "app/Product_Profile.h"
#include "platform/Atomic_File.h"
#include "platform/Hex_Text.h"
#include "platform/Start_Program.h"
#include "platform/Weldar_Error.h"
#include "update/Boot_Client.h"
#include "update/Protection_Codes.h"
#include "update/Update_Files.h"
#include "update/Update_Params.h"

#if WELDAR_UPDATER_WINDOW
#include "TFEthernet_Update.h"

#include <QApplication>
#endif

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string_view>

namespace {

using namespace weldar;
using namespace weldar::updater;

std::string Program_Name;

// The configurator's app folder, where it keeps its settings and languages.
std::filesystem::path App_Folder() {
  const char* app = std::getenv("WELDAR_APP_FOLDER");
  return app && *app ? std::filesystem::path(app) : Executable_Folder();
}

// The texts of the result the update window shows, in the configurator's
// language (the console's own lines stay English).
const Message_Catalog& Texts() {
  static const Message_Catalog texts = Updater_Texts(App_Folder());
  return texts;
}

// The console view of the transfer.
Transfer_Result Run_On_Console(const Update_Params& params) {
  std::cout << Program_Name << ": " << params.Title << std::endl;
  const std::vector<Transfer_Item> plan = Transfer_Plan(params);
  if (plan.empty()) {
    std::cout << Program_Name << ": nothing to transfer" << std::endl;
    return Run_Transfer(
        params, [](const Transfer_Event&) {}, Texts());
  }
  int shown = -1;
  const Transfer_Callback report = [&](const Transfer_Event& e) {
    using Kind = Transfer_Event::Kind;
    switch (e.What) {
    case Kind::File_Started: {
      const Transfer_Item& item = plan[e.Item];
      std::cout << Program_Name << ": [" << e.Item + 1 << "/" << plan.size() << "] " << item.File << " ("
                << e.Total << " bytes) to " << item.Device << " at " << Hex_0x(e.Start)
                << (item.Cpu == boot::Processor::Second ? " of the second processor" : "") << std::endl;
      shown = -1;
      break;
    }
    case Kind::Written: {
      const int percent = static_cast<int>(e.Done * 100 / e.Total);
      if (percent / 25 != shown / 25) {
        std::cout << "  written " << percent << "%" << std::endl;
        shown = percent;
      }
      break;
    }
    case Kind::Read_Back: break;
    case Kind::Identical: std::cout << "  read back: identical" << std::endl; break;
    case Kind::App_Started: std::cout << "  application started" << std::endl; break;
    case Kind::Finished:
      if (e.Ok)
        std::cout << Program_Name << ": update complete" << std::endl;
      break;
    }
  };
  return Run_Transfer(params, report, Texts());
}

bool On_A_Display() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && std::string_view(platform).starts_with("offscreen"))
    return false;
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// The window view: the transfer on a worker thread, the window until the
// user closes it.
std::optional<Transfer_Result> Run_In_Window(int argc, char** argv, const Update_Params* params,
                                             const Transfer_Result* failed) {
#if WELDAR_UPDATER_WINDOW
  if (!On_A_Display())
    return std::nullopt;
  QApplication app(argc, argv);
  Update_Params shown = params ? *params : Update_Params{};
  if (!params)
    shown.Title = Program_Name;
  TFEthernet_Update w(shown, Texts());
  w.show();
  if (failed)
    w.Finish(*failed);
  else
    w.Start();
  app.exec();
  Transfer_Result r;
  r.Exit_Code = w.Exit_Code();
  r.Text = w.L_Result->text().toStdString();
  return r;
#else
  (void)argc;
  (void)argv;
  (void)params;
  (void)failed;
  return std::nullopt;
#endif
}

// Leaves the result where the starting program asked for it.
void Leave_Result(const Transfer_Result& r) {
  const char* file = std::getenv(Update_Result_Variable);
  if (!file || !*file)
    return;
  try {
    Write_File_Atomic(file, r.Text + "\n");
  } catch (const Weldar_Error& e) {
    std::cerr << Program_Name << ": " << e.what() << "\n";
  }
}

int Finish(int argc, char** argv, const Update_Params* params, const Transfer_Result* failed) {
  std::optional<Transfer_Result> r = Run_In_Window(argc, argv, params, failed);
  if (!r) {
    if (failed) {
      r = *failed;
      std::cerr << Program_Name << ": " << failed->Reason << "\n";
    } else {
      r = Run_On_Console(*params);
      if (r->Exit_Code != Exit_Complete)
        std::cerr << Program_Name << ": failed: " << r->Reason << std::endl;
    }
  }
  Leave_Result(*r);
  return r->Exit_Code;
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
  if (Program_Name.rfind("TCP_", 0) == 0) {
    auto params = From_Command_Line(Program_Name, argc, argv);
    if (!params) {
      std::cerr << "usage: " << Program_Name << " IP PORT FW|NO FR|NO PW|NO PR|NO IMAGE BANK\n";
      return Exit_Parameters_Unreadable;
    }
    return Finish(argc, argv, &*params, nullptr);
  }
  std::filesystem::path file;
  if (argc == 3 && std::strcmp(argv[1], "--params") == 0) {
    file = argv[2];
  } else if (argc != 1) {
    std::cerr << "usage: " << Program_Name << " [--params FILE]\n";
    return Exit_Parameters_Unreadable;
  } else {
    file = App_Folder() / Update_Params_File_Name;
  }
  Update_Params params;
  try {
    params = Read_Update_Params(file);
  } catch (const std::exception& e) {
    const Transfer_Result failed = Parameters_Unreadable(e.what(), Texts());
    return Finish(argc, argv, nullptr, &failed);
  }
  return Finish(argc, argv, &params, nullptr);
}
