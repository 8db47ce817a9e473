// weldar-cli as a user types it: a fresh app folder, and the global options
// before or after the subcommand.
#include "platform/Atomic_File.h"
#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace weldar {

namespace {

namespace fs = std::filesystem;

struct Run_Result {
  int Exit = -1;
  std::string Out, Err;
};

class Cli_App : public Temp_Folder_Test {
protected:
  // Runs weldar-cli with `args` (shell words); its default app folder is
  // `app`, else one in this test's folder (never the one beside the program).
  Run_Result Run(const std::string& args, const fs::path& app = {}) {
    const fs::path out = Dir / "out.txt", err = Dir / "err.txt";
    const std::string cmd = "WELDAR_APP_FOLDER=" + Quoted(app.empty() ? Dir / "default" : app) + " " +
                            std::string(WELDAR_BIN_DIR) + "/weldar-cli " + args + " </dev/null >" +
                            Quoted(out) + " 2>" + Quoted(err);
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read_File(out), Read_File(err)};
  }
  std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }
  void Expect_App_Folders(const fs::path& app) {
    for (const char* sub : {"MASTER", "PROJECTS", "LANGUAGE"})
      EXPECT_TRUE(fs::is_directory(app / sub)) << app / sub;
  }
};

} // namespace

TEST_F(Cli_App, A_Fresh_App_Folder_Is_Made_As_The_Configurator_Makes_It) {
  // --app-folder naming a folder that does not exist yet, two levels deep.
  const fs::path app = Dir / "new" / "app";
  Run_Result r = Run("--app-folder " + Quoted(app) + " new-project P");
  ASSERT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(r.Out, (app / "PROJECTS" / "P").string() + "\n");
  EXPECT_TRUE(fs::is_directory(app / "PROJECTS" / "P" / "bin"));
  Expect_App_Folders(app);

  // The default app folder, from the environment.
  const fs::path env_app = Dir / "env" / "app";
  r = Run("new-project Q", env_app);
  ASSERT_EQ(r.Exit, 0) << r.Err;
  EXPECT_TRUE(fs::is_directory(env_app / "PROJECTS" / "Q" / "bin"));
  Expect_App_Folders(env_app);

  // Any command starts as the configurator does, not only those that need
  // the folders.
  const fs::path profile_app = Dir / "profile";
  EXPECT_EQ(Run("--app-folder " + Quoted(profile_app) + " profile").Exit, 0);
  Expect_App_Folders(profile_app);

  // Help ends before the start: nothing is made.
  const fs::path help_app = Dir / "help";
  EXPECT_EQ(Run("--app-folder " + Quoted(help_app) + " new-project --help").Exit, 0);
  EXPECT_FALSE(fs::exists(help_app));
}

// The program comes with its English language file; a fresh app folder takes
// it, so a language can be chosen, and every text a window shows is in it.
TEST_F(Cli_App, A_Fresh_App_Folder_Gets_The_English_Language_File) {
  const fs::path shipped = fs::path(WELDAR_BIN_DIR) / "LANGUAGE" / "English.lng";
  ASSERT_TRUE(fs::exists(shipped));
  const fs::path app = Dir / "app";
  Run_Result r = Run("--app-folder " + Quoted(app) + " messages --template");
  ASSERT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(Read_File(app / "LANGUAGE" / "English.lng"), Read_File(shipped));
  EXPECT_EQ(r.Out, Read_File(shipped)); // the English file is the built-in texts, whole
  for (const char* line : {"STR2100 = Compare with device\r\n",
                           "STR2104 = The device could not be read: %s\r\n", "STR2108 = Update complete\r\n",
                           "STR2110 = %s: this file to send does not exist; the update was not "
                           "started\r\n",
                           "STR2111 = Copy Variable\r\n", "STR2122 = waiting\r\n"})
    EXPECT_NE(r.Out.find(line), std::string::npos) << line;
}

TEST_F(Cli_App, Global_Options_Stand_Before_Or_After_The_Subcommand) {
  const std::string app = Quoted(Dir / "app");
  ASSERT_EQ(Run("--app-folder " + app + " new-project P").Exit, 0);
  const std::string project = Quoted(Dir / "app" / "PROJECTS" / "P");
  ASSERT_EQ(Run("--app-folder " + app + " --product-type 17 pargen-new " + project).Exit, 0);

  struct Case {
    const char* Options; // given before the subcommand, then after it
    std::string Command;
  } cases[] = {
      {"--product-type 17", "profile"},
      {"--product-type 17", "compile " + project},
      {"--app-folder APP", "new-project Other"},
      {"--product-type 99", "profile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Command + " with " + c.Options);
    std::string options = c.Options;
    if (size_t at = options.find("APP"); at != std::string::npos)
      options.replace(at, 3, app);
    const fs::path other = Dir / "app" / "PROJECTS" / "Other"; // new-project makes it each time
    fs::remove_all(other);
    Run_Result before = Run(options + " " + c.Command);
    fs::remove_all(other);
    Run_Result after = Run(c.Command + " " + options);
    EXPECT_EQ(after.Exit, before.Exit) << after.Err;
    EXPECT_EQ(after.Out, before.Out);
    EXPECT_EQ(after.Err, before.Err);
    // And they are taken: the run without them differs.
    Run_Result without = Run(c.Command);
    EXPECT_TRUE(without.Exit != before.Exit || without.Out != before.Out || without.Err != before.Err);
  }

  // A subcommand of a subcommand passes them up as well.
  const fs::path nested = Dir / "nested";
  Run_Result r = Run("poll read-status --device 127.0.0.300 --app-folder " + Quoted(nested));
  EXPECT_EQ(r.Exit, 1);
  EXPECT_EQ(r.Err, "not a device address: 127.0.0.300\n");
  Expect_App_Folders(nested);

  // Given twice, before and after, is an error, as twice on one side is.
  r = Run("--product-type 1 profile --product-type 17");
  EXPECT_EQ(r.Exit, 1);
  EXPECT_EQ(r.Out, "");
}

// A name that starts with a dash stands after the options, or after "--".
TEST_F(Cli_App, A_Project_Name_May_Start_With_A_Dash) {
  const fs::path app = Dir / "app";
  struct Case {
    std::string Args;
    const char* Name;
  } cases[] = {
      {"new-project -x", "-x"},
      {"--product-type 17 new-project --app-folder " + Quoted(app) + " -y", "-y"},
      {"new-project -- -z", "-z"},
      {"new-project --product-type=17 -w", "-w"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args);
    const Run_Result r = Run(c.Args, app);
    EXPECT_EQ(r.Exit, 0) << r.Err;
    EXPECT_EQ(r.Out, (app / "PROJECTS" / c.Name).string() + "\n");
    EXPECT_TRUE(fs::is_directory(app / "PROJECTS" / c.Name));
  }
  // An option of another command is still an error there.
  EXPECT_EQ(Run("profile -x", app).Exit, 1);
  EXPECT_TRUE(Run("new-project --help", app).Out.find("NAME") != std::string::npos);
}

// A language file that cannot be used is the user's: named, exit 1.
TEST_F(Cli_App, A_Language_File_That_Cannot_Be_Used_Is_Named_With_Exit_1) {
  const fs::path app = Dir / "app";
  ASSERT_EQ(Run("profile", app).Exit, 0);
  Write_File_Atomic(app / "Weldar.xml",
                    "<Conf_Settings><lastlang><language>Huge</language></lastlang></Conf_Settings>");
  std::ofstream(app / "LANGUAGE" / "Huge.lng").close();
  fs::resize_file(app / "LANGUAGE" / "Huge.lng", 64 * 1024 * 1024); // sparse
  Run_Result r = Run("messages 1", app);
  EXPECT_EQ(r.Exit, 1) << r.Err;
  EXPECT_NE(r.Err.find((app / "LANGUAGE" / "Huge.lng").string()), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("larger than"), std::string::npos) << r.Err;

  fs::remove(app / "LANGUAGE" / "Huge.lng");
  fs::create_directory(app / "LANGUAGE" / "Huge.lng");
  r = Run("messages 1", app);
  EXPECT_EQ(r.Exit, 1) << r.Err;
  EXPECT_NE(r.Err.find("it is a folder, not a file"), std::string::npos) << r.Err;
}

} // namespace weldar
