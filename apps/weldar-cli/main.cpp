// weldar-cli: everything a user may want to script, with the code the
// configurator's windows use. Exit 0 on success, 1 on a user error (the
// catalog message on stderr), 2 on an unexpected failure.
#include "Cli_Context.h"

#include "app/Product_Profile.h"
#include "platform/Weldar_Error.h"

#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  using namespace weldar;
  cli::Context ctx;
  CLI::App app{"weldar-cli: the Weldar configurator from the command line"};
  app.set_version_flag("--version", [&] {
    // The flag's callback runs before the options store their values: read
    // what was given on the command line.
    int type = ctx.Product_Type;
    if (CLI::Option* o = app.get_option_no_throw("--product-type");
        o && o->count() && Is_Product_Type(o->as<int>()))
      type = o->as<int>();
    std::string folder = ctx.App_Folder;
    if (CLI::Option* o = app.get_option_no_throw("--app-folder"); o && o->count())
      folder = o->as<std::string>();
    const Product_Profile& p = Profile_Of(type);
    return "weldar-cli " + std::string(p.Sw_Code) + " " + std::string(p.Version) + " (product type " +
           std::to_string(p.Type) + ", built for " + std::to_string(WELDAR_PRODUCT_TYPE) +
           ")\napp folder: " + Describe_App_Folder(Find_App_Folder(folder));
  });
  app.add_option("--product-type", ctx.Product_Type, "Product type (default: the build's)")
      ->check([](const std::string& s) -> std::string {
        try {
          if (Is_Product_Type(std::stoi(s)))
            return {};
        } catch (const std::exception&) {
        }
        return "not a product type: " + s;
      });
  app.add_option("--app-folder", ctx.App_Folder,
                 "The app folder (default: $WELDAR_APP_FOLDER, else beside a portable program, else the "
                 "user's data folder)");
  app.require_subcommand(1);
  // The global options may also stand after the subcommand: what a
  // subcommand does not know falls through to the app (inherited by every
  // subcommand added below).
  app.fallthrough();
  // Once the command line is read, the program starts as the configurator
  // does (app folders created, settings read, catalog built) before the
  // command runs; --help and --version end before this.
  app.parse_complete_callback([&] { ctx.State(); });

  cli::Register_App_Commands(app, ctx);
  cli::Register_Compiler_Commands(app, ctx);
  cli::Register_Settings_Commands(app, ctx);
  cli::Register_Description_Commands(app, ctx);
  cli::Register_Update_Commands(app, ctx);
  cli::Register_MBus_Commands(app, ctx);
  cli::Register_Table_Commands(app, ctx);
  cli::Register_Fleet_Commands(app, ctx);

  // A project name that starts with "-" stays a name (see Cmd_App).
  const std::vector<std::string> args = cli::Mark_Dash_Project_Name({argv + (argc > 0 ? 1 : 0), argv + argc});
  std::vector<const char*> words{argc > 0 ? argv[0] : "weldar-cli"};
  for (const std::string& a : args)
    words.push_back(a.c_str());
  try {
    app.parse(static_cast<int>(words.size()), words.data());
  } catch (const CLI::ParseError& e) {
    int code = app.exit(e); // --help and --version exit 0
    return code == 0 ? 0 : 1;
  } catch (const Weldar_Error& e) {
    std::cerr << "weldar-cli: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "weldar-cli: " << e.what() << "\n";
    return 2;
  }
  return ctx.Exit;
}
