// The configurator's command line: its own options, Qt's, and what it
// refuses; then the built program, which answers --help without a window.
#include "Command_Line.h"

#include "platform/Atomic_File.h"
#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

namespace weldar {

namespace fs = std::filesystem;
using Action = Weldar_Command_Line::Action;

// Each case gives the arguments, the expected action, the app folder, the arguments passed on to
// Qt, and part of the refusal text. Qt's options keep their order and values while --app-folder is
// taken out. An unknown option is refused even when --help follows it, and --help after
// --app-folder still keeps the folder.
TEST(Weldar_Command_Line, Reads_Its_Own_Options_And_Passes_Qts) {
  struct Case {
    std::vector<std::string> Args;
    Action What;
    std::string App_Folder;
    std::vector<std::string> Qt;
    std::string Problem; // a part of it
  };
  const Case cases[] = {
      {{}, Action::Run, "", {}, ""},
      {{"--help"}, Action::Help, "", {}, ""},
      {{"-h"}, Action::Help, "", {}, ""},
      {{"--app-folder", "/x", "--help"}, Action::Help, "/x", {}, ""},
      {{"--version"}, Action::Version, "", {}, ""},
      {{"--app-folder", "/data/w"}, Action::Run, "/data/w", {}, ""},
      {{"--app-folder=/data/w", "--quit-after-start"}, Action::Run, "/data/w", {}, ""},
      {{"-platform", "offscreen", "--app-folder", "/a", "-style=fusion", "-reverse", "--display", ":1"},
       Action::Run,
       "/a",
       {"-platform", "offscreen", "-style=fusion", "-reverse", "--display", ":1"},
       ""},
      {{"--bogus"}, Action::Refuse, "", {}, "unknown option '--bogus'"},
      {{"-x"}, Action::Refuse, "", {}, "unknown option '-x'"},
      {{"-reverse=1"}, Action::Refuse, "", {}, "unknown option '-reverse=1'"},
      {{"project"}, Action::Refuse, "", {}, "unexpected argument 'project'"},
      {{"--app-folder"}, Action::Refuse, "", {}, "--app-folder needs a folder"},
      {{"--app-folder="}, Action::Refuse, "", {}, "--app-folder needs a folder"},
      {{"--screenshots"}, Action::Refuse, "", {}, "--screenshots needs a folder"},
      {{"-platform"}, Action::Refuse, "", {}, "-platform needs a value"},
      {{"--bogus", "--help"}, Action::Refuse, "", {}, "unknown option '--bogus'"},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& a : c.Args)
      trace += a + " ";
    // Joins the arguments so that a failing case shows its whole command line.
    SCOPED_TRACE(trace);
    const Weldar_Command_Line line = Parse_Weldar_Command_Line(c.Args);
    EXPECT_EQ(line.What, c.What);
    // For a refused line only the problem text is checked, and it must always point the user to
    // weldar --help.
    if (c.What == Action::Refuse) {
      EXPECT_NE(line.Problem.find(c.Problem), std::string::npos) << line.Problem;
      EXPECT_NE(line.Problem.find("weldar --help"), std::string::npos) << line.Problem;
      continue;
    }
    EXPECT_EQ(line.App_Folder, fs::path(c.App_Folder));
    EXPECT_EQ(line.Qt_Arguments, c.Qt);
  }
  // Two options that the table does not check.
  EXPECT_TRUE(Parse_Weldar_Command_Line({"--quit-after-start"}).Quit_After_Start);
  EXPECT_EQ(Parse_Weldar_Command_Line({"--screenshots", "/s"}).Screenshots, fs::path("/s"));
}

// Runs the built weldar program as a child process in the fixture's temp folder.
class Weldar_Program : public Temp_Folder_Test {
protected:
  struct Result {
    int Exit = -1;
    std::string Out, Err;
  };
  // The program on the offscreen platform, stopped after 20 s: a window that
  // should not have opened does not hang the test.
  Result Run(const std::string& args) {
    // Unsets WELDAR_APP_FOLDER so the environment cannot supply an app folder, and forces the
    // offscreen platform. Stdout and stderr go to files in Dir and are read back afterwards. The
    // arguments are pasted in unquoted, so the shell splits them.
    const std::string cmd = "env -u WELDAR_APP_FOLDER QT_QPA_PLATFORM=offscreen timeout 20 " +
                            std::string(WELDAR_BIN_DIR) + "/weldar " + args + " >'" + (Dir / "out").string() +
                            "' 2>'" + (Dir / "err").string() + "'";
    const int status = std::system(cmd.c_str());
    // A run that did not exit normally, such as one ended by a signal, gives -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read_File(Dir / "out"), Read_File(Dir / "err")};
  }
};

TEST_F(Weldar_Program, Help_Lists_The_Options_And_Anything_Unknown_Is_Refused) {
  // Two cases pass this folder, yet it must never be created, because help and refusals stop
  // before the configurator starts.
  const std::string app = (Dir / "app").string();
  struct Case {
    std::string Args;
    int Exit;
    std::string Out, Err; // parts of them
  };
  const Case cases[] = {
      {"--help", 0, "--app-folder DIR", ""},
      {"--app-folder " + app + " -h", 0, "--version", ""},
      {"--version", 0, "weldar CZ", ""},
      {"--bogus", 1, "", "weldar: unknown option '--bogus'"},
      {"--app-folder " + app + " stray", 1, "", "weldar: unexpected argument 'stray'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args);
    const Result r = Run(c.Args);
    EXPECT_EQ(r.Exit, c.Exit) << r.Out << r.Err;
    EXPECT_NE(r.Out.find(c.Out), std::string::npos) << r.Out;
    EXPECT_NE(r.Err.find(c.Err), std::string::npos) << r.Err;
    // A refused run writes only to stderr.
    if (c.Exit == 1) {
      EXPECT_TRUE(r.Out.empty()) << r.Out;
    }
  }
  // None of these started the configurator.
  EXPECT_FALSE(fs::exists(app));
}

// Qt's options still reach Qt; ours still work beside them. A new app folder
// gets the English language file that comes with the program.
TEST_F(Weldar_Program, Starts_With_Qts_Options_And_Its_Own) {
  const fs::path app = Dir / "app";
  // Passes the platform as a Qt argument as well. --quit-after-start makes the program exit by
  // itself once it has started, with status 0.
  const Result r = Run("-platform offscreen --app-folder " + app.string() + " --quit-after-start");
  EXPECT_EQ(r.Exit, 0) << r.Out << r.Err;
  EXPECT_TRUE(fs::is_directory(app / "PROJECTS"));
  ASSERT_TRUE(fs::exists(app / "LANGUAGE" / "English.lng"));
  // The language file copied into the new app folder must match, byte for byte, the one beside the
  // binary.
  EXPECT_EQ(Read_File(app / "LANGUAGE" / "English.lng"),
            Read_File(fs::path(WELDAR_BIN_DIR) / "LANGUAGE" / "English.lng"));
}

} // namespace weldar
