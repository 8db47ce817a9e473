// Beyond one converter: what a converter holds against a project (diff), and
// one project commissioned to a whole line of converters (fleet).
#include "Cli_Context.h"

#include "app/Projects.h"
#include "compiler/Compile_Banks.h"
#include "mbus/MBus_Json.h"
#include "platform/Atomic_File.h"
#include "platform/Read_Input_File.h"
#include "platform/Weldar_Error.h"
#include "update/Boot_Client.h"
#include "update/Boot_TCP.h"
#include "update/Device_Compare.h"
#include "update/Fleet.h"

#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace weldar::cli {

namespace {

namespace fs = std::filesystem;

// Banks compares the files in PROJECT/bin instead of a fresh compile. Json prints one JSON object
// instead of lines.
struct Diff_Args {
  std::string Project;
  std::string Device;
  bool Banks = false;
  bool Json = false;
};

// Exit 0 equal, 1 different, 2 when there is nothing to compare: the device
// cannot be read, or the project or the address cannot be used.
void Diff_Command(Context& ctx, const Diff_Args& a) {
  // Every early exit goes through here. The reason always goes to stderr, with --json it also goes
  // to stdout as an error object, and the exit code is 2.
  auto cannot = [&](const std::string& why) {
    if (a.Json)
      std::cout << Error_Json(why) << "\n";
    std::cerr << "weldar-cli: " << why << "\n";
    ctx.Exit = 2;
  };
  std::error_code ec;
  // With the error_code, a path that cannot be inspected counts as no folder instead of throwing.
  if (!fs::is_directory(a.Project, ec))
    return cannot("no project folder: " + a.Project);
  const Valid_IP_Result ip = Valid_IP(a.Device);
  if (!ip.Valid)
    return cannot("not a device address: " + a.Device);
  std::string address;
  for (size_t i = 0; i < 4; ++i)
    address += (i ? "." : "") + std::to_string(std::stoi(ip.Bytes[i]));

  const int type = ctx.Product_Type;
  // Set_Files is used directly because the folder was already checked above, with exit 2 rather
  // than a user error.
  const Project_Files files = Set_Files(type, a.Project);
  const std::vector<Project_Bank> banks =
      a.Banks ? Bin_Folder_Banks(type, files.Bin) : Project_Banks(Compile_Banks(type, files));
  Device_Comparison c;
  try {
    // A transfer error gets the "cannot be read" prefix, and any other Weldar_Error keeps its own
    // text. Both leave exit 2 and print no comparison.
    c = Compare_With_Device(type, address, banks, Get_Map_Type_018(type, files.ParGen));
  } catch (const boot::Transfer_Error& e) {
    return cannot(std::string("the device cannot be read: ") + e.what());
  } catch (const Weldar_Error& e) {
    return cannot(e.what());
  }
  // The exit code is set before printing, so both output forms end with 0 for equal and 1 for
  // different.
  ctx.Exit = c.Equal() ? 0 : 1;
  if (a.Json) {
    std::cout << Comparison_Json(c) << "\n";
    return;
  }
  for (const std::string& line : Comparison_Lines(c))
    std::cout << line << "\n";
}

// Jobs defaults to 4, and the option's check keeps it within 1 to 64.
struct Fleet_Args {
  std::string Project;
  std::string Devices;
  int Jobs = 4;
  std::string Report;
};

void Fleet_Command(Context& ctx, const Fleet_Args& a) {
  const auto files = ctx.Project_Files_Of(a.Project);
  if (!files)
    return;
  const int type = ctx.Product_Type;
  const Message_Catalog& catalog = ctx.State().Catalog;
  // Where the report goes is known before any converter is touched: a run is
  // not to end in a report that cannot be written.
  if (!a.Report.empty()) {
    const fs::path report = a.Report;
    // A bare file name such as "out.csv" has no parent path, so its folder is the current one.
    const fs::path folder = report.has_parent_path() ? report.parent_path() : fs::path(".");
    std::error_code ec;
    // An existing folder at the report path itself is refused before the folder above it is
    // examined.
    if (fs::is_directory(report, ec))
      return ctx.User_Error("--report " + a.Report + ": it is a folder, not a file");
    if (!fs::is_directory(folder, ec))
      return ctx.User_Error("--report " + a.Report + ": there is no folder " + folder.string());
    // The report's folder needs write and search permission for the new file to be created in it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
      return ctx.User_Error("--report " + a.Report + ": the folder " + folder.string() +
                            " cannot be written");
  }
  std::string devices;
  try {
    // A refused devices file is reported under the --devices option's name.
    devices = Read_Input_File(a.Devices);
  } catch (const Input_Refused& e) {
    return ctx.User_Error(std::string("--devices ") + e.what());
  }
  const Fleet_List list = Read_Fleet_List(type, devices, a.Project, catalog);
  // Any bad line stops the run before any converter is contacted. Every problem is printed as
  // file:line, then the count, e.g. "the list has 3 bad lines".
  if (!list.Problems.empty()) {
    for (const Fleet_Problem& p : list.Problems)
      std::cerr << a.Devices << ":" << p.Line << ": " << p.Text << "\n";
    return ctx.User_Error("nothing was sent: the list has " + std::to_string(list.Problems.size()) +
                          (list.Problems.size() == 1 ? " bad line" : " bad lines"));
  }
  std::cout << "commissioning " << list.Devices.size() << " converters, " << a.Jobs << " at a time"
            << std::endl;
  // Each event line ends with std::endl, so progress is flushed as it is reported.
  const auto results = Run_Fleet(type, a.Project, list.Devices, catalog, a.Jobs,
                                 [](const std::string& address, const std::string& event) {
                                   std::cout << address << ": " << event << std::endl;
                                 });
  std::string failed;
  size_t ok = 0;
  for (const Fleet_Result& r : results) {
    if (r.Ok)
      ++ok;
    else
      failed += (failed.empty() ? "" : ", ") + r.Address + " (line " + std::to_string(r.Line) + ")";
  }
  // The report is written after every result is in, whether or not any converter failed.
  if (!a.Report.empty())
    Write_Fleet_Report(a.Report, results);
  std::cout << ok << " of " << results.size() << " converters commissioned"
            << (failed.empty() ? "" : "; failed: " + failed) << std::endl;
  // One failed converter is enough for exit 1.
  if (!failed.empty())
    ctx.Exit = 1;
}

} // namespace

void Register_Fleet_Commands(CLI::App& app, Context& ctx) {
  static Diff_Args d;
  auto* diff = app.add_subcommand(
      "diff", "Compare what a converter holds with what the project would send it, field by field "
              "(exit 0 equal, 1 different, 2 the device cannot be read)");
  diff->add_option("PROJECT", d.Project, "The project folder")->required();
  diff->add_option("--device", d.Device, "The converter's IPv4 address")->required();
  diff->add_flag("--banks", d.Banks,
                 "Compare the bank files in PROJECT/bin instead of compiling the project");
  diff->add_flag("--json", d.Json, "Print the comparison as one JSON object");
  diff->callback([&] { Diff_Command(ctx, d); });

  static Fleet_Args f;
  auto* fleet = app.add_subcommand(
      "fleet", "Commission one project to many converters: each gets the project with its own values of the "
               "list, checked, compiled, sent with read-back and compared");
  fleet->add_option("PROJECT", f.Project, "The template project folder (never written)")->required();
  fleet
      ->add_option(
          "--devices", f.Devices,
          "CSV list: a header row with \"address\" and ParGen.xml element names, one row per converter")
      ->required();
  fleet->add_option("--jobs", f.Jobs, "Converters commissioned at a time (default 4)")
      ->check(CLI::Range(1, 64));
  fleet->add_option("--report", f.Report, "Write the outcome per converter to FILE (.csv, or .json)");
  fleet->callback([&] { Fleet_Command(ctx, f); });
}

} // namespace weldar::cli
