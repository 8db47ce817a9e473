/*
 * Splits the configurator's arguments into its own options and Qt's. Parse_Weldar_Command_Line
 * walks the arguments once, left to right, and sorts each one into an own option, a Qt option
 * found in the Qt_Options table through Find_Qt_Option, or a refusal. Qt options and their values
 * are kept in the order given so that main() can hand them to Qt unchanged. A help or version
 * request ends the walk at once, so arguments after it are never checked. Weldar_Usage is the text
 * that help prints.
 */
#include "Command_Line.h"

#include <string_view>

namespace weldar {

namespace {

// A value option takes the next argument or an "=value"; a flag takes neither, so "-reverse=1"
// matches no entry.
struct Qt_Option {
  std::string_view Name; // without its dash
  bool Value;            // takes the next argument, or "=value"
};

// The options that QGuiApplication, QApplication and the X11 platform read
// (Qt takes them with one dash or two).
constexpr Qt_Option Qt_Options[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"geometry", true},
    {"qwindowtitle", true},
    {"title", true},
    {"qwindowicon", true},
    {"icon", true},
    {"session", true},
    {"style", true},
    {"stylesheet", true},
    {"display", true},
    {"name", true},
    {"visual", true},
    {"ncols", true},
    {"qmljsdebugger", true},
    {"reverse", false},
    {"widgetcount", false},
    {"testability", false},
    {"sync", false},
    {"nograb", false},
    {"dograb", false},
    {"cmap", false},
};

// The Qt option that `arg` names ("-platform", "--style=fusion"), or null.
const Qt_Option* Find_Qt_Option(std::string_view arg, bool& inline_value) {
  // An argument shorter than two characters or without a leading dash is not an option. A lone "-"
  // is later refused as an unknown option.
  if (arg.size() < 2 || arg[0] != '-')
    return nullptr;
  // One dash or two are stripped, so "-style" and "--style" find the same entry. "---style" leaves
  // "-style" and matches nothing.
  arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
  const size_t eq = arg.find('=');
  inline_value = eq != std::string_view::npos;
  const std::string_view name = arg.substr(0, eq);
  // "--style=fusion" matches style. "--reverse=1" returns null, because a flag takes no inline
  // value, and is then refused as unknown.
  for (const Qt_Option& o : Qt_Options)
    if (o.Name == name && (o.Value || !inline_value))
      return &o;
  return nullptr;
}

} // namespace

std::string Weldar_Usage() {
  return "Usage: weldar [OPTIONS]\n"
         "The Weldar configurator: its main window, for the product type it was built for.\n"
         "\n"
         "Options:\n"
         "  --app-folder DIR     The app folder (default: $WELDAR_APP_FOLDER, else beside a\n"
         "                       portable program, else the user's data folder)\n"
         "  --version            Print the configurator's code and version, then end\n"
         "  -h, --help           Print these options, then end\n"
         "  --screenshots DIR    Save a picture of each window into DIR, then end\n"
         "  --quit-after-start   End once the main window has been painted\n"
         "\n"
         "Qt's own options pass to Qt: -platform NAME, -display DISPLAY, -style NAME,\n"
         "-stylesheet FILE, -geometry WxH+X+Y, -reverse and the others of the Qt manual.\n"
         "weldar-cli --help lists what the command-line tool does.\n";
}

Weldar_Command_Line Parse_Weldar_Command_Line(const std::vector<std::string>& args) {
  Weldar_Command_Line c;
  // Returns a copy of c at once, so no later argument is read.
  auto refuse = [&c](std::string problem) {
    c.What = Weldar_Command_Line::Action::Refuse;
    c.Problem = std::move(problem) + " (weldar --help lists the options)";
    return c;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // "--app-folder DIR" or "--app-folder=DIR".
    auto value = [&](std::string_view option, std::filesystem::path& into) {
      const std::string_view rest = std::string_view(a).substr(option.size());
      if (!rest.empty()) {
        into = rest.substr(1);
        return !into.empty();
      }
      if (i + 1 >= args.size() || args[i + 1].empty())
        return false;
      into = args[++i];
      return true;
    };
    // Takes the exact option or the option followed by '='. "--app-folderx" does not match and is
    // refused as unknown.
    auto is = [&a](std::string_view option) {
      return a == option || (a.starts_with(option) && a.size() > option.size() && a[option.size()] == '=');
    };
    // An argument that comes earlier still decides first: "--bogus --help" is refused, while
    // "--help --bogus" prints the help.
    if (a == "--help" || a == "-h") {
      c.What = Weldar_Command_Line::Action::Help;
      return c;
    }
    if (a == "--version") {
      c.What = Weldar_Command_Line::Action::Version;
      return c;
    }
    if (is("--app-folder")) {
      if (!value("--app-folder", c.App_Folder))
        return refuse("--app-folder needs a folder");
    } else if (is("--screenshots")) {
      if (!value("--screenshots", c.Screenshots))
        return refuse("--screenshots needs a folder");
    } else if (a == "--quit-after-start") {
      c.Quit_After_Start = true;
    } else if (bool inline_value = false; const Qt_Option* q = Find_Qt_Option(a, inline_value)) {
      c.Qt_Arguments.push_back(a);
      // "-platform offscreen" stores both arguments; "-platform" as the last argument is refused.
      if (q->Value && !inline_value) {
        if (i + 1 >= args.size())
          return refuse(a + " needs a value");
        c.Qt_Arguments.push_back(args[++i]);
      }
    } else if (!a.empty() && a[0] == '-') {
      return refuse("unknown option '" + a + "'");
    } else {
      return refuse("unexpected argument '" + a + "'");
    }
  }
  return c;
}

} // namespace weldar
