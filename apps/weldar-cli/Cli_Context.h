#pragma once
// What every weldar-cli command shares: the product type, the app folder and
// the program state built as the configurator builds it at start, and the
// exit code contract (0 success, 1 user error, 2 unexpected failure).
#include "app/App_State.h"
#include "platform/Check_Result.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace weldar::cli {

struct Context {
  int Product_Type = WELDAR_PRODUCT_TYPE;
  std::string App_Folder;
  int Exit = 0;

  // The state as the configurator has it after its start.
  App_State& State() {
    if (!Started) {
      Started = std::make_unique<App_State>();
      Start_App_State(*Started, Product_Type, Resolve_App_Folder(App_Folder), Program_Language_Folder());
      if (Started->Settings_Status.Malformed) // as the window says at start
        std::cerr << "weldar-cli: " << Settings_Problem_Text(Started->Settings_Status) << "\n";
    }
    return *Started;
  }

  // Prints a failed check as the window shows it (on stderr) and sets exit 1.
  void User_Error(const Check_Result& r) {
    std::cerr << Check_Text(State().Catalog, r) << "\n";
    Exit = 1;
  }
  void User_Error(const std::string& text) {
    std::cerr << text << "\n";
    Exit = 1;
  }

  // The file paths of a PROJECT argument (a project folder) for the product
  // type; a user error when there is no such folder.
  std::optional<Project_Files> Project_Files_Of(const std::string& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
      User_Error("no project folder: " + folder);
      return std::nullopt;
    }
    return Set_Files(Product_Type, folder);
  }

private:
  std::unique_ptr<App_State> Started;
};

// The arguments (without the program name) with "--" put before a project
// name of new-project that starts with "-" ("-x" names a project there, not
// an option no command has).
std::vector<std::string> Mark_Dash_Project_Name(std::vector<std::string> args);

// Each subsystem adds its commands to the app.
void Register_App_Commands(CLI::App& app, Context& ctx);
void Register_Compiler_Commands(CLI::App& app, Context& ctx);
void Register_Settings_Commands(CLI::App& app, Context& ctx);
void Register_Description_Commands(CLI::App& app, Context& ctx);
void Register_Update_Commands(CLI::App& app, Context& ctx);
void Register_MBus_Commands(CLI::App& app, Context& ctx);
void Register_Table_Commands(CLI::App& app, Context& ctx);
void Register_Fleet_Commands(CLI::App& app, Context& ctx);

} // namespace weldar::cli
