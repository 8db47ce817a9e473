// The description files: gsdml, gsd, eds and mib write what the main window's
// buttons write, for a project folder, to the path given with --out.
#include "Cli_Context.h"

#include "app/Projects.h"
#include "descriptions/Eds_Writer.h"
#include "descriptions/Gsd_Writer.h"
#include "descriptions/Gsdml_File_Name.h"
#include "descriptions/Gsdml_Writer.h"
#include "descriptions/Mib_Writer.h"
#include "descriptions/Text_Format.h"
#include "platform/Clock.h"

#include <filesystem>
#include <iostream>

namespace weldar::cli {

namespace {

// The options of one description command. User_Part is filled only by gsdml, the one command that
// adds --user-part to what Add_Command gives it.
struct Description_Options {
  std::string Project;
  std::string Out;
  std::string User_Part;
};

// The project's files, or empty when the folder does not exist.
CLI::App* Add_Command(CLI::App& app, const char* name, const char* help, Description_Options& o) {
  // Both options are required, so the parser refuses a command that lacks PROJECT or --out before
  // its callback runs.
  CLI::App* c = app.add_subcommand(name, help);
  c->add_option("PROJECT", o.Project, "The project folder")->required();
  c->add_option("--out", o.Out, "The file to write (replaced when it exists)")->required();
  return c;
}

} // namespace

void Register_Description_Commands(CLI::App& app, Context& ctx) {
  // These are static because the callbacks run during parsing, after this function has returned.
  // Each command has its own instance, so their values stay apart.
  static Description_Options gsdml, gsd, eds, mib;

  CLI::App* c =
      Add_Command(app, "gsdml",
                  "Write the PROFINET GSDML file; with --out naming a folder, the file is named by the "
                  "GSDML convention (prefix, --user-part, today's date)",
                  gsdml);
  c->add_option("--user-part", gsdml.User_Part, "The free middle part of the conventional file name");
  c->callback([&] {
    // Each callback starts from the project's files and returns at once, writing nothing, when
    // there are none.
    auto files = ctx.Project_Files_Of(gsdml.Project);
    if (!files)
      return;
    // The product type is checked before the user part, so a type without GSDML is named first.
    if (!Has_Gsdml_Variant(ctx.Product_Type))
      return ctx.User_Error("product type " + std::to_string(ctx.Product_Type) + " has no GSDML description");
    if (!Is_Gsdml_User_Part(gsdml.User_Part))
      return ctx.User_Error("--user-part: a file name part cannot hold \\ / : * ? \" < > | or control "
                            "characters, nor more than " +
                            std::to_string(Max_Gsdml_User_Part) + " characters");
    std::filesystem::path target = gsdml.Out;
    // Only a folder that already exists gets the conventional name appended, dated from the wall
    // clock in local time. Any other --out, including a path not yet there, is the file itself.
    if (std::filesystem::is_directory(target))
      target /= Build_Gsdml_File_Name(Gsdml_Name_Prefix(ctx.Product_Type), gsdml.User_Part,
                                      Gsdml_Name_Suffix(Local_Time(Real_Clock().Wall_Now())));
    if (Check_Result r = Write_Gsdml_File(ctx.Product_Type, *files, target); !r.Ok())
      return ctx.User_Error(r);
    // The path printed is the one written, so with a folder as --out the caller learns the
    // generated name.
    std::cout << target.string() << "\n";
  });

  Add_Command(app, "gsd", "Write the PROFIBUS GSD file", gsd)->callback([&] {
    auto files = ctx.Project_Files_Of(gsd.Project);
    if (!files)
      return;
    // A project without ParGen.xml is refused with message 336 before its lengths are checked.
    if (!std::filesystem::exists(files->ParGen))
      return ctx.User_Error(Check_Result::Fail(336));
    // The lengths are checked first and then read. The writer takes only the input and output
    // lengths.
    if (Check_Result r = Check_GSD_Lengths(ctx.Product_Type, files->ParGen); !r.Ok())
      return ctx.User_Error(r);
    Gsd_Lengths lengths = Read_GSD_Lengths(ctx.Product_Type, files->ParGen);
    Write_GSD_File(ctx.Product_Type, gsd.Out, lengths.Input, lengths.Output);
    std::cout << gsd.Out << "\n";
  });

  Add_Command(app, "eds", "Write the CANopen EDS file", eds)->callback([&] {
    auto files = ctx.Project_Files_Of(eds.Project);
    if (!files)
      return;
    // Of the four writers, only the EDS writer is handed the clock.
    Write_EDS(ctx.Product_Type, *files, eds.Out, Real_Clock());
    std::cout << eds.Out << "\n";
  });

  Add_Command(app, "mib", "Write the SNMP MIB file", mib)->callback([&] {
    auto files = ctx.Project_Files_Of(mib.Project);
    if (!files)
      return;
    // The MIB lists are read from the project's SNMP trap file.
    Write_MIB_File(mib.Out, Read_MIB_Lists(ctx.Product_Type, files->SNMP_Trap));
    std::cout << mib.Out << "\n";
  });
}

} // namespace weldar::cli
