// The communication parameters: "ParGen.xml" of a new project, the checks of
// the settings window's OK, and setting elements from a script.
#include "Cli_Context.h"

#include "app/Projects.h"
#include "settings/Controllo_Dati.h"
#include "settings/MBus_Working_Mode.h"
#include "settings/ParGen_Assign.h"
#include "settings/ParGen_File.h"
#include "tables/Project_Tables.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace weldar::cli {

namespace {

namespace fs = std::filesystem;

// The fields the window shows when it opens on the project, with the
// message it shows then (858: Single Slave Mode gave way to Normal Mode).
ParGen_Fields Window_Fields(Context& ctx, const Project_Files& files) {
  int message = -1;
  ParGen_Fields f = Load_Window_Fields(ctx.Product_Type, files.ParGen, files.M_Bus, &message);
  if (message >= 0)
    std::cerr << ctx.State().Msg(message) << "\n";
  return f;
}

// Validates and writes, as OK of the window does.
bool Check_And_Save(Context& ctx, const Project_Files& files, const ParGen_Fields& f) {
  Check_Result r = Controllo_Dati(ctx.Product_Type, f, Read_Poll_Bytes(ctx.Product_Type, files));
  if (!r.Ok()) {
    ctx.User_Error(r);
    return false;
  }
  Save_ParGen_File(ctx.Product_Type, f, files.ParGen);
  return true;
}

// ELEMENT=VALUE assignments applied to the file as the reader takes them.
bool Set_Elements(Context& ctx, ParGen_Fields& f, const std::vector<std::string>& assignments) {
  const std::string wrong = Set_ParGen_Elements(ctx.Product_Type, f, assignments);
  if (!wrong.empty())
    ctx.User_Error(wrong);
  return wrong.empty();
}

} // namespace

void Register_Settings_Commands(CLI::App& app, Context& ctx) {
  static std::string project;
  static bool force = false;
  auto* create = app.add_subcommand(
      "pargen-new", "Write PROJECT/ParGen.xml as OK on the untouched window of a new project writes it");
  create->add_option("PROJECT", project, "The project folder")->required();
  create->add_flag("--force", force, "Replace an existing ParGen.xml");
  create->callback([&] {
    auto files = ctx.Project_Files_Of(project);
    if (!files)
      return;
    std::error_code ec;
    if (!force && fs::exists(files->ParGen, ec))
      return ctx.User_Error(files->ParGen.string() + " exists (use --force to replace it)");
    Save_ParGen_File(ctx.Product_Type, ParGen_New_Values(ctx.Product_Type), files->ParGen);
    std::cout << files->ParGen.string() << "\n";
  });

  auto* check = app.add_subcommand("check", "Run the settings and table windows' checks on PROJECT's files; "
                                            "the first failure goes to stderr (exit 1)");
  check->add_option("PROJECT", project, "The project folder")->required();
  check->callback([&] {
    auto files = ctx.Project_Files_Of(project);
    if (!files)
      return;
    ParGen_Fields f = Window_Fields(ctx, *files);
    Check_Result r = Controllo_Dati(ctx.Product_Type, f, Read_Poll_Bytes(ctx.Product_Type, *files));
    if (!r.Ok())
      return ctx.User_Error(r);
    if (auto t = Check_Project_Tables(ctx.Product_Type, *files))
      ctx.User_Error(t->File.filename().string() + ": " + Table_Check_Text(ctx.State().Catalog, t->Check));
  });

  static std::vector<std::string> assignments;
  static bool from_stdin = false;
  auto* set = app.add_subcommand(
      "pargen-set",
      "Set elements of PROJECT/ParGen.xml (the new-project values when it is missing), check them "
      "as OK of the window does and write the file");
  set->add_option("PROJECT", project, "The project folder")->required();
  set->add_option("ELEMENT=VALUE", assignments, "Elements to set, e.g. PROFINET_NAME_STA=press1");
  set->add_flag(
      "--stdin", from_stdin,
      "Also read ELEMENT=VALUE lines from standard input (keeps pass phrases off the command line)");
  set->callback([&] {
    auto files = ctx.Project_Files_Of(project);
    if (!files)
      return;
    std::vector<std::string> all = assignments;
    if (from_stdin)
      for (std::string line; std::getline(std::cin, line);) {
        if (!line.empty() && line.back() == '\r')
          line.pop_back();
        if (!line.empty())
          all.push_back(line);
      }
    ParGen_Fields f = Window_Fields(ctx, *files);
    if (Set_Elements(ctx, f, all))
      Check_And_Save(ctx, *files, f);
  });
}

} // namespace weldar::cli
