// The shell's commands: the product profile, the message catalog and projects.
#include "Cli_Context.h"

#include "app/Product_Profile.h"
#include "platform/Atomic_File.h"

#include <iostream>

namespace weldar::cli {

namespace {

// Prints the profile one field per line. Steps are numbered from 1, and a step's right button
// appears only when it is not None.
void Print_Profile(int type) {
  const Product_Profile& p = Profile_Of(type);
  std::cout << "product type: " << p.Type << "\n"
            << "configurator code: " << p.Sw_Code << "\n"
            << "device code: " << p.Device_Code << "\n"
            << "description: \"" << p.Description << "\"\n"
            << "title: \"" << p.Title << "\"\n"
            << "version: " << p.Version << "\n"
            << "steps: " << p.Steps.size() << "\n";
  for (size_t k = 0; k < p.Steps.size(); ++k) {
    std::cout << "step " << k + 1 << ": " << Button_Name(p.Steps[k].Left);
    if (p.Steps[k].Right != Button::None)
      std::cout << " / " << Button_Name(p.Steps[k].Right);
    std::cout << "\n";
  }
  if (p.Scan_Decode)
    std::cout << "header: " << Button_Name(Button::Btn_ScanDecode) << "\n";
  // The web link is named as the last step, so a profile with 5 steps prints "step 5".
  std::cout << "web link: " << (p.Web_Link ? "step " + std::to_string(p.Steps.size()) : "none") << "\n"
            << "snmp: " << (Is_SNMP_Type(type) ? "yes" : "no") << "\n";
}

} // namespace

// Puts "--" before a dash-led name of new-project so the parser reads it as the name. For example,
// {"--app-folder","-x","new-project","-p"} skips "-x" as the folder's value, stops at new-project
// and becomes {"--app-folder","-x","new-project","--","-p"}.
std::vector<std::string> Mark_Dash_Project_Name(std::vector<std::string> args) {
  auto takes_value = [](const std::string& a) { return a == "--product-type" || a == "--app-folder"; };
  size_t k = 0;
  for (; k < args.size(); ++k) {
    if (takes_value(args[k])) {
      ++k;
      continue;
    }
    if (args[k] == "new-project")
      break;
    // A plain word or "--" before new-project means another command or no command, and the
    // arguments stay as they are.
    if (args[k] == "--" || args[k].empty() || args[k][0] != '-')
      return args; // another command
  }
  for (++k; k < args.size(); ++k) {
    const std::string& a = args[k];
    // A "--" already placed after new-project leaves nothing to mark.
    if (a == "--")
      return args;
    if (takes_value(a)) {
      ++k;
      continue;
    }
    // The help options and the "=" forms of the two options take no separate value, so they are
    // skipped.
    if (a == "-h" || a == "--help" || a.starts_with("--product-type=") || a.starts_with("--app-folder="))
      continue;
    // The first word that is not an option is the name, whatever it starts with.
    if (a.size() > 1 && a[0] == '-')
      args.insert(args.begin() + static_cast<std::ptrdiff_t>(k), "--");
    return args;
  }
  return args;
}

void Register_App_Commands(CLI::App& app, Context& ctx) {
  app.add_subcommand("profile", "Print the product profile: codes, texts, version, steps and buttons")
      ->callback([&] { Print_Profile(ctx.Product_Type); });

  auto* messages = app.add_subcommand(
      "messages", "Print catalog entries as the program builds them at start (N<TAB>text)");
  // The option values are static because CLI11 binds them by reference and the callbacks read them
  // after this function has returned.
  static std::vector<int> numbers;
  static std::string language;
  static bool tmpl = false;
  static std::string out;
  messages->add_option("N", numbers, "Entry numbers (0 to 2399)");
  messages->add_option("--language", language, "A language file of the LANGUAGE folder (name without .lng)");
  messages->add_flag("--template", tmpl, "Write a complete language file of the current texts");
  messages->add_option("--out", out, "With --template: the file to write (default: standard output)");
  messages->callback([&] {
    App_State& s = ctx.State();
    if (!language.empty()) {
      // The name is checked before it becomes part of a file path, and the file must exist before
      // the state's language is switched to it.
      if (!Is_Valid_Language_Name(language))
        return ctx.User_Error("not a language name: " + language);
      if (!std::filesystem::is_regular_file(s.Folders.Language / (language + ".lng")))
        return ctx.User_Error("no language file " + language + ".lng in " + s.Folders.Language.string());
      s.Settings.Language = language;
      s.Load_Language();
    }
    // The language file is the user's: one that cannot be used (not a
    // file, too large, not readable) is named, exit 1.
    if (!s.Language_Problem.empty())
      return ctx.User_Error("weldar-cli: " + s.Language_Problem);
    // With --template, any entry numbers are not printed.
    if (tmpl) {
      std::string text = Language_Template(s.Catalog, s.Settings.Language);
      // Without --out the template goes to standard output; with it, Write_File_Atomic writes the
      // file.
      if (out.empty())
        std::cout << text;
      else
        Write_File_Atomic(out, text);
      return;
    }
    for (int n : numbers) {
      // Numbers are checked one at a time, so entries before the first out-of-range number are
      // already printed when the user error ends the command.
      if (n < 0 || n >= s.Catalog.Size())
        return ctx.User_Error("no catalog entry " + std::to_string(n));
      std::cout << n << "\t" << s.Catalog[n] << "\n";
    }
  });

  auto* create = app.add_subcommand(
      "new-project", "Create a project in the PROJECTS folder as the New Configuration window does");
  static std::string name;
  create
      ->add_option("NAME", name,
                   "Name of the new configuration (one that starts with \"-\" may stand after the options, "
                   "or after \"--\")")
      ->required();
  create->callback([&] {
    App_State& s = ctx.State();
    // A refused name is reported through the check's own text; on success the new project's path
    // is printed.
    Check_Result r = Create_Project(s.Folders.Projects, name);
    if (!r.Ok())
      return ctx.User_Error(r);
    std::cout << (s.Folders.Projects / name).string() << "\n";
  });
}

} // namespace weldar::cli
