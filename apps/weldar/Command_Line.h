#pragma once
// The configurator's command line: its own options, and Qt's, which pass to
// Qt untouched. Kept apart from main() so that tests read it without
// starting a window.
#include <filesystem>
#include <string>
#include <vector>

namespace weldar {

struct Weldar_Command_Line {
  enum class Action {
    Run,     // start the configurator
    Help,    // print Weldar_Usage(), exit 0
    Version, // print the code and version, exit 0
    Refuse,  // print Problem, exit 1
  };
  Action What = Action::Run;
  std::string Problem;
  std::filesystem::path App_Folder;  // --app-folder
  std::filesystem::path Screenshots; // --screenshots
  bool Quit_After_Start = false;     // --quit-after-start
  // Qt's own options with their values, in the order given (without the
  // program's name).
  std::vector<std::string> Qt_Arguments;
};

// Reads the arguments after the program's name. The first help or version
// request decides at once; an unknown option, an option without its value or
// a stray argument is refused.
Weldar_Command_Line Parse_Weldar_Command_Line(const std::vector<std::string>& args);

// What --help prints.
std::string Weldar_Usage();

} // namespace weldar
