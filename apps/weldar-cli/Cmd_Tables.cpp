// The mapping tables: list a project's tables, show their rows, run the
// windows' checks, and export or import a grid as the CSV file the Modbus
// access window writes. A table file that is malformed or hand-edited beyond
// what its window writes is a user error here (exit 1) naming the file and line.
#include "Cli_Context.h"

#include "app/Projects.h"
#include "platform/Atomic_File.h"
#include "platform/Read_Input_File.h"
#include "platform/Weldar_Error.h"
#include "tables/Grid_Routines.h"
#include "tables/Project_Tables.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

namespace weldar::cli {

namespace {

// One instance serves every table subcommand, and `table` requires exactly one of them per run.
struct Table_Args {
  std::string Project, Table, File, Grid;
  bool Force = false;
};

// The named table of the project, or a user error.
std::optional<Project_Table> Table_Of(Context& ctx, const Project_Files& files, const std::string& name) {
  // A table that is found is returned as is. Otherwise the error lists the product type's table
  // names, e.g. "(its tables: A, B)", or "(it has none)" when there are none.
  if (auto t = Find_Project_Table(ctx.Product_Type, files, name))
    return t;
  std::string known;
  for (const std::string& n : Project_Table_Names(ctx.Product_Type))
    known += (known.empty() ? "" : ", ") + n;
  ctx.User_Error("product type " + std::to_string(ctx.Product_Type) + " has no table " + name +
                 (known.empty() ? " (it has none)" : " (its tables: " + known + ")"));
  return std::nullopt;
}

// The grid named by --grid, the first one by default; -1 after a user error.
int Grid_Of(Context& ctx, const Table_Def& def, const std::string& name) {
  // With no --grid the first grid is taken without checking whether it is hidden.
  if (name.empty())
    return 0;
  const int g = def.Grid_Index(name);
  // A hidden grid is refused with the same message as a name that does not exist.
  if (g < 0 || def.Grids[g].Hidden) {
    ctx.User_Error(def.Name + " has no grid " + name);
    return -1;
  }
  return g;
}

// The table and grid a command names in the project; nothing after the
// error was told.
std::optional<std::pair<Project_Table, int>> Grid_Target_Of(Context& ctx, const Table_Args& a) {
  // Each step stops the chain with nothing. Table_Of and Grid_Of report their own errors before
  // returning nothing.
  const auto files = ctx.Project_Files_Of(a.Project);
  if (!files)
    return std::nullopt;
  auto t = Table_Of(ctx, *files, a.Table);
  if (!t)
    return std::nullopt;
  const int g = Grid_Of(ctx, t->Def, a.Grid);
  if (g < 0)
    return std::nullopt;
  // The table is moved out of its optional into the pair.
  return std::pair{std::move(*t), g};
}

// Runs `body`; a table file that cannot be read is a user error.
template <class Body>
void Guarded(Context& ctx, Body body) {
  // Only Weldar_Error becomes a user error here. Any other exception leaves the command.
  try {
    body();
  } catch (const Weldar_Error& e) {
    ctx.User_Error(e.what());
  }
}

void List(Context& ctx, const Table_Args& a) {
  const auto files = ctx.Project_Files_Of(a.Project);
  if (!files)
    return;
  for (const Project_Table& t : Project_Tables(ctx.Product_Type, *files)) {
    std::cout << t.Def.Name << "\t" << t.Def.File_Name;
    // A table without a file prints "no file" and is not loaded, so a missing table is no error
    // for list.
    if (!Table_File_Exists(t.Path)) {
      std::cout << "\tno file\n";
      continue;
    }
    const Table_Content data = Load_Table_File(t.Def, t.Path);
    // The grids of the loaded content are indexed in the same order as the definition's grids.
    for (size_t g = 0; g < t.Def.Grids.size(); ++g)
      if (!t.Def.Grids[g].Hidden)
        std::cout << "\t" << t.Def.Grids[g].Name << " " << Used_Rows(t.Def.Grids[g], data.Grids[g])
                  << " rows";
    std::cout << "\n";
  }
}

void Show(Context& ctx, const Table_Args& a) {
  const auto files = ctx.Project_Files_Of(a.Project);
  if (!files)
    return;
  const auto t = Table_Of(ctx, *files, a.Table);
  if (!t)
    return;
  const Table_Content data = Load_Table_File(t->Def, t->Path);
  for (size_t g = 0; g < t->Def.Grids.size(); ++g) {
    const Grid_Def& grid = t->Def.Grids[g];
    // Unlike export and import, an unknown --grid here prints nothing and reports no error,
    // because show does not go through Grid_Of.
    if (grid.Hidden || (!a.Grid.empty() && grid.Name != a.Grid))
      continue;
    const int used = Used_Rows(grid, data.Grids[g]);
    // Rows are numbered from 1, and only the used rows are printed.
    for (int r = 0; r < used; ++r) {
      std::cout << grid.Name << " " << r + 1 << ":";
      // Only fields that have an attribute and are stored are shown, quoted as stored.
      for (const Field_Def& f : grid.Fields)
        if (!f.Attribute.empty() && f.Stored)
          std::cout << " " << f.Attribute << "=\"" << data.Grids[g].Rows[r][f.Column] << "\"";
      std::cout << "\n";
    }
  }
}

void Check(Context& ctx, const Table_Args& a) {
  const auto files = ctx.Project_Files_Of(a.Project);
  if (!files)
    return;
  std::optional<Project_Check> failed;
  // With no TABLE, the first failure among all of the project's tables is reported. Otherwise only
  // the named table is checked.
  if (a.Table.empty()) {
    failed = Check_Project_Tables(ctx.Product_Type, *files);
  } else if (auto t = Table_Of(ctx, *files, a.Table)) {
    // When Table_Of fails it has already reported the error, and failed stays empty.
    if (Table_Check c = Check_Table(t->Def, Load_Table_File(t->Def, t->Path)); !c.Ok())
      failed = Project_Check{t->Path, c};
  }
  if (failed)
    ctx.User_Error(failed->File.filename().string() + ": " +
                   Table_Check_Text(ctx.State().Catalog, failed->Check));
}

void Export(Context& ctx, const Table_Args& a) {
  const auto target = Grid_Target_Of(ctx, a);
  if (!target)
    return;
  const auto& [t, g] = *target;
  std::error_code ec;
  // An existing file is refused with message 1103 unless --force is given. Because the error_code
  // is passed, a path that cannot be inspected counts as absent.
  if (!a.Force && std::filesystem::exists(a.File, ec))
    return ctx.User_Error(a.File + ": " + ctx.State().Msg(1103) + " (use --force to replace it)");
  const Table_Content data = Load_Table_File(t.Def, t.Path);
  const Grid_Def& grid = t.Def.Grids[g];
  const Message_Catalog& catalog = ctx.State().Catalog;
  // Cells that lost characters are only warned about; the file is still written and the command
  // succeeds.
  for (const Csv_Lost_Cell& c : Export_Grid_Csv(grid, data.Grids[g], catalog, a.File))
    std::cerr << a.File << ": " << Csv_Lost_Cell_Text(grid, c, catalog)
              << ": characters that Windows-1252 cannot hold were written as \"?\"\n";
  std::cout << a.File << "\n";
}

void Import(Context& ctx, const Table_Args& a) {
  const auto target = Grid_Target_Of(ctx, a);
  if (!target)
    return;
  const auto& [t, g] = *target;
  // A table kept inside another file (the M-Bus variables' SNMP objects)
  // belongs to what that file holds: without it the rows have nowhere to go.
  if (t.Def.Save && !Table_File_Exists(t.Path))
    return ctx.User_Error(t.Path.string() + " does not exist: the rows of " + t.Def.Name +
                          " belong to the network it holds, so there is no network to attach them to");
  Table_Content data = Load_Table_File(t.Def, t.Path);
  const Csv_Import in = Import_Grid_Csv(t.Def, g, data, Read_Input_File(a.File), ctx.State().Catalog);
  // Every problem line is printed, so exit 1 is set directly instead of reporting one user error.
  // Nothing is saved.
  if (!in.Ok()) {
    for (const Csv_Line_Problem& p : in.Problems)
      std::cerr << a.File << (p.Line > 0 ? ":" + std::to_string(p.Line) : std::string()) << ": " << p.Text
                << "\n";
    ctx.Exit = 1;
    return;
  }
  // Only grid g is replaced. The other grids keep what was loaded and are still checked below.
  data.Grids[g] = in.Data;
  // The other grid is checked as OK of the window would before the file is written.
  if (Table_Check c = Check_Table(t.Def, data); !c.Ok())
    return ctx.User_Error(t.Path.filename().string() + ": " + Table_Check_Text(ctx.State().Catalog, c));
  // The file is written only after the whole table passes its check.
  Save_Table_File(t.Def, data, t.Path);
  // The count printed is the used rows of the imported grid.
  std::cout << t.Path.string() << "\t" << Used_Rows(t.Def.Grids[g], in.Data) << " rows\n";
}

} // namespace

void Register_Table_Commands(CLI::App& app, Context& ctx) {
  static Table_Args a;
  auto* table = app.add_subcommand("table", "The mapping tables of a project, with the windows' checks");
  // A bare `table` with no subcommand is refused by the parser.
  table->require_subcommand(1);
  // These helpers give each subcommand the same options, all bound to the single shared argument
  // set.
  auto project = [&](CLI::App* c) { c->add_option("PROJECT", a.Project, "The project folder")->required(); };
  auto name = [&](CLI::App* c, bool required) {
    auto* o = c->add_option("TABLE", a.Table, "The table: see `table list`");
    if (required)
      o->required();
  };
  auto grid = [&](CLI::App* c) {
    c->add_option("--grid", a.Grid, "The grid: read or write (default: the first)");
  };

  auto* list = table->add_subcommand("list", "The product type's tables: file and used rows per grid");
  project(list);
  // Every table subcommand runs inside Guarded, so a table file that cannot be read ends as a user
  // error.
  list->callback([&] { Guarded(ctx, [&] { List(ctx, a); }); });

  auto* show = table->add_subcommand("show", "The used rows of a table, one line each, attributes as stored");
  project(show);
  name(show, true);
  grid(show);
  show->callback([&] { Guarded(ctx, [&] { Show(ctx, a); }); });

  auto* check = table->add_subcommand(
      "check", "Run the windows' checks on the tables (or one); the first failure goes to stderr (exit 1)");
  project(check);
  // TABLE is optional only for check, where leaving it out checks every table of the project.
  name(check, false);
  check->callback([&] { Guarded(ctx, [&] { Check(ctx, a); }); });

  auto* exp = table->add_subcommand("export-csv", "Write a grid's used rows as the window's CSV export");
  project(exp);
  name(exp, true);
  exp->add_option("FILE", a.File, "The CSV file to write")->required();
  grid(exp);
  exp->add_flag("--force", a.Force, "Replace an existing file");
  exp->callback([&] { Guarded(ctx, [&] { Export(ctx, a); }); });

  auto* imp = table->add_subcommand(
      "import-csv",
      "Replace a grid's rows by those of a CSV export; every failing line is listed and nothing is written");
  project(imp);
  name(imp, true);
  imp->add_option("FILE", a.File, "The CSV file to read")->required();
  grid(imp);
  imp->callback([&] { Guarded(ctx, [&] { Import(ctx, a); }); });
}

} // namespace weldar::cli
