// weldar-cli --version names the product type and the app folder in use,
// whatever the order of the options around it.
#include "support/Temp_Folder.h"
#include "platform/Atomic_File.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

namespace weldar {

class Cli_Version : public Temp_Folder_Test {
protected:
  std::string Run(const std::string& args, const std::string& env = {}) {
    const auto out = Dir / "out.txt";
    // env -u drops any inherited WELDAR_APP_FOLDER, so only the case's own assignment counts.
    // Merging stderr into the same file lets each search find lines from either stream.
    const std::string cmd = "env -u WELDAR_APP_FOLDER " + env + " " + WELDAR_BIN_DIR + "/weldar-cli " + args +
                            " >'" + out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    // Every run here must exit 0, and a failure prints the command and its output.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd << "\n" << Read_File(out);
    return Read_File(out);
  }
};

TEST_F(Cli_Version, Names_The_Product_Type_And_The_App_Folder) {
  const std::string app = (Dir / "app").string(), env = (Dir / "env").string();
  const std::string build_folder = WELDAR_BIN_DIR, built = std::to_string(WELDAR_PRODUCT_TYPE);
  // The cases fix the precedence: --app-folder beats WELDAR_APP_FOLDER, which beats the folder
  // beside the program. --product-type replaces the built type, and option order around --version
  // does not matter.
  struct Case {
    std::string Args, Env, Type, Folder;
  } cases[] = {
      {"--version", "", built, build_folder + " (beside the program)"},
      {"--app-folder " + app + " --version", "", built, app + " (--app-folder)"},
      {"--version --app-folder " + app + " --product-type 17", "", "17", app + " (--app-folder)"},
      {"--version", "WELDAR_APP_FOLDER=" + env, built, env + " (WELDAR_APP_FOLDER)"},
      {"--version --app-folder " + app, "WELDAR_APP_FOLDER=" + env, built, app + " (--app-folder)"},
  };
  for (const Case& c : cases) {
    const std::string out = Run(c.Args, c.Env);
    EXPECT_NE(out.find("(product type " + c.Type + ", built for"), std::string::npos) << c.Args << "\n"
                                                                                      << out;
    // The folder is matched with a line break on both sides, so it must fill its whole line.
    EXPECT_NE(out.find("\napp folder: " + c.Folder + "\n"), std::string::npos) << c.Args << "\n" << out;
  }
  // Asking for the version creates nothing.
  EXPECT_FALSE(std::filesystem::exists(app));
}

} // namespace weldar
