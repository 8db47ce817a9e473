// The compiler's commands: compile a project into its bank files, and list a
// bank file field by field.
#include "Cli_Context.h"

#include "app/Projects.h"
#include "compiler/Bank_Listing.h"
#include "compiler/Compile_Banks.h"
#include "platform/Read_Input_File.h"

#include <filesystem>
#include <iostream>

namespace weldar::cli {

void Register_Compiler_Commands(CLI::App& app, Context& ctx) {
  auto* compile = app.add_subcommand(
      "compile",
      "Compile the project into PROJECT/bin/*.bin as Update Device does; print each file and its size");
  static std::string project;
  compile->add_option("PROJECT", project, "The project folder")->required();
  compile->callback([&] {
    // Project_Files_Of has already reported a missing folder and set exit 1, so the callback just
    // returns.
    const auto files = ctx.Project_Files_Of(project);
    if (!files)
      return;
    std::vector<Written_Bank> written;
    try {
      written = Update_Device_Compile(ctx.Product_Type, *files);
    } catch (const Compile_Refused& e) {
      // Only Compile_Refused is turned into a user error; any other exception from the compile
      // propagates out of the callback.
      return ctx.User_Error(e.Check); // as the window's error box on Update Device
    }
    // A product type without bank files only prints a notice, and the exit code stays 0.
    if (written.empty())
      std::cerr << "product type " << ctx.Product_Type << " has no bank files\n";
    for (const Written_Bank& w : written)
      std::cout << w.Path.string() << "\t" << w.Size << "\n";
  });

  auto* inspect = app.add_subcommand(
      "inspect", "List a bank file's records as named fields with their values, and check its checksums");
  static std::string bank_file, kind;
  inspect->add_option("BANK_FILE", bank_file, "A bank file (bank.bin, bank1.bin, ...)")->required();
  inspect->add_option(
      "--kind", kind,
      "Read the file as one block of this record: header, param, profibus, ethernet, mbus-param, "
      "mbus-net (default: by the file name and the product type)");
  inspect->callback([&] {
    const std::filesystem::path path = bank_file;
    const std::string name = path.filename().string();
    std::vector<Segment> layout;
    // --kind overrides the layout and reads the whole file as one block of that record. Otherwise
    // the layout comes from the product type and the file name, and a name it does not know is a
    // user error.
    if (!kind.empty()) {
      std::optional<Record_Kind> k = Record_Kind_From_Name(kind);
      if (!k)
        return ctx.User_Error("not a record kind: " + kind);
      layout = Block_Layout(*k);
    } else if (auto l = Bank_Layout(ctx.Product_Type, name)) {
      layout = std::move(*l);
    } else {
      return ctx.User_Error(name + " is not a bank file of product type " + std::to_string(ctx.Product_Type) +
                            "; name its record with --kind");
    }
    std::string bytes;
    try {
      bytes = Read_Input_File(path);
    } catch (const Input_Refused& e) {
      return ctx.User_Error(e.what());
    }
    const Bank_Listing listing = List_Bank(
        name, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), std::move(layout));
    std::cout << listing.Text;
    // A bank the device would refuse, or that no compile writes, is not a success.
    if (listing.Cut_Short)
      ctx.User_Error(name + ": the file is cut short");
    else if (!listing.Checksums_Hold)
      ctx.User_Error(name + ": a checksum does not hold");
    for (const std::string& p : listing.Problems)
      ctx.User_Error(name + ": " + p);
  });
}

} // namespace weldar::cli
