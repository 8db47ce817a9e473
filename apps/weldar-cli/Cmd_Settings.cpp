// The communication parameters: "ParGen.xml" of a new project, the checks of
// the settings window's OK, and setting elements from a script.
#include "Cli_Context.h"

#include "app/Projects.h"
#include "platform/Read_Input_File.h"
#include "settings/Controllo_Dati.h"
#include "settings/MBus_Working_Mode.h"
#include "settings/ParGen_Assign.h"
#include "settings/ParGen_File.h"
#include "settings/ParGen_Limits.h"
#include "tables/Project_Tables.h"

#include <filesystem>
#include <iostream>
#include <optional>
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

// A failed check as the window shows it; where the window points at a field
// whose element the message does not name, the element goes in front.
void Refuse(Context& ctx, const Check_Result& r) {
  const std::string element = Failing_Element(ctx.Product_Type, r);
  if (element.empty())
    return ctx.User_Error(r);
  ctx.User_Error(element + ": " + Check_Text(ctx.State().Catalog, r));
}

// Validates and writes, as OK of the window does.
bool Check_And_Save(Context& ctx, const Project_Files& files, const ParGen_Fields& f) {
  Check_Result r = Controllo_Dati(ctx.Product_Type, f, Read_Poll_Bytes(ctx.Product_Type, files));
  if (!r.Ok()) {
    Refuse(ctx, r);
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

// Standard input is read whole, up to the size of the largest file a user
// may hand the program: far above the few pass phrases a script gives, and an
// endless input (a device, a runaway pipe) does not fill the memory.
constexpr size_t Max_Stdin_Size = Max_Input_File_Size;

// The ELEMENT=VALUE lines of standard input (blank lines skipped, a CR before
// the line break dropped), or nothing after a user error.
std::optional<std::vector<std::string>> Read_Stdin_Assignments(Context& ctx) {
  std::string input;
  char chunk[65536];
  while (std::cin.read(chunk, sizeof chunk) || std::cin.gcount() > 0) {
    input.append(chunk, static_cast<size_t>(std::cin.gcount()));
    if (input.size() > Max_Stdin_Size) {
      ctx.User_Error("standard input is longer than " + std::to_string(Max_Stdin_Size) +
                     " bytes: pargen-set --stdin reads ELEMENT=VALUE lines");
      return std::nullopt;
    }
  }
  std::vector<std::string> lines;
  size_t number = 0;
  for (size_t start = 0; start < input.size();) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos)
      end = input.size();
    std::string line = input.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.empty())
      continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0 || line.find('\0') != std::string::npos) {
      ctx.User_Error("standard input line " + std::to_string(number) + " is not ELEMENT=VALUE");
      return std::nullopt;
    }
    lines.push_back(std::move(line));
  }
  return lines;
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
    // A value outside its element's form, which the window would silently
    // replace by the default, is refused with the file and line.
    if (const std::optional<Stored_Fault> bad = Find_Stored_Fault(ctx.Product_Type, files->ParGen)) {
      const ParGen_Element* e = Find_ParGen_Element(ctx.Product_Type, bad->Element);
      const std::string where = bad->Line > 0 ? " line " + std::to_string(bad->Line) : std::string();
      return ctx.User_Error(files->ParGen.string() + where + ": " + bad->Element + " holds " +
                            Quoted_Value(bad->Text) + "; it takes " + Form_Takes(*e));
    }
    ParGen_Fields f = Window_Fields(ctx, *files);
    Check_Result r = Controllo_Dati(ctx.Product_Type, f, Read_Poll_Bytes(ctx.Product_Type, *files));
    if (!r.Ok())
      return Refuse(ctx, r);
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
      "Also read ELEMENT=VALUE lines from standard input, at most 16 MiB (keeps pass phrases off the "
      "command line)");
  set->callback([&] {
    auto files = ctx.Project_Files_Of(project);
    if (!files)
      return;
    std::vector<std::string> all = assignments;
    if (from_stdin) {
      std::optional<std::vector<std::string>> lines = Read_Stdin_Assignments(ctx);
      if (!lines)
        return;
      all.insert(all.end(), lines->begin(), lines->end());
    }
    ParGen_Fields f = Window_Fields(ctx, *files);
    if (Set_Elements(ctx, f, all))
      Check_And_Save(ctx, *files, f);
  });
}

} // namespace weldar::cli
