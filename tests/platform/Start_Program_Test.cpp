/*
 * Checks Start_Program with Timed_Launcher, whose fake children end at a set time of a
 * Virtual_Clock, so that waiting, the 150000 ms bound and a failed start are tested without real
 * time passing. Real launches through Real_Clock then check that arguments reach the program as
 * given, that extra environment variables are seen, that a missing program is Not_Started and that
 * a failing exit code comes back.
 */
#include "platform/Start_Program.h"
#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace weldar {

using namespace std::chrono_literals;

namespace {

// A program that ends after a fixed time of the virtual clock.
class Timed_Launcher : public Program_Launcher {
public:
  Timed_Launcher(Virtual_Clock& clock, std::optional<std::chrono::milliseconds> runs)
      : Clock(clock), Runs(runs) {}
  // Records every request; with no run time set it returns no child, which stands for a program
  // that cannot be started.
  std::unique_ptr<Child_Process> Start(const Program_Request& r) override {
    Started.push_back(r);
    if (!Runs)
      return nullptr;
    struct Child : Child_Process {
      Virtual_Clock& Clock;
      std::chrono::milliseconds Ends;
      Child(Virtual_Clock& c, std::chrono::milliseconds e) : Clock(c), Ends(e) {}
      std::optional<int> Exit_Code() override {
        // Exit code 3 once the virtual time reaches the end time, no code while the child still
        // runs.
        return Clock.Elapsed >= Ends ? std::optional<int>(3) : std::nullopt;
      }
    };
    // The end time is fixed when the child starts: the time elapsed so far plus the run time.
    return std::make_unique<Child>(Clock, Clock.Elapsed + *Runs);
  }
  Virtual_Clock& Clock;
  std::optional<std::chrono::milliseconds> Runs;
  std::vector<Program_Request> Started;
};

} // namespace

TEST(Start_Program, Waits_For_The_Program_Or_For_The_Bound_In_Virtual_Time) {
  struct Case {
    const char* Name;
    std::optional<std::chrono::milliseconds> Runs;
    Launch_End End;
    // Virtual time when Start_Program returns, e.g. 3010 ms for a program of 3000 ms, and 150000
    // ms for one that never ends.
    std::chrono::milliseconds Returns_After;
  } cases[] = {
      {"ends after 3 s", 3000ms, Launch_End::Ended, 3010ms},
      {"never ends", 10'000'000ms, Launch_End::Time_Out, 150000ms},
      {"ends just before the bound", 149990ms, Launch_End::Ended, 150000ms},
      {"cannot be started", std::nullopt, Launch_End::Not_Started, 0ms},
  };
  for (const auto& c : cases) {
    Virtual_Clock clock;
    Timed_Launcher launcher(clock, c.Runs);
    int looks = 0;
    Launch_Result r =
        Start_Program({"/opt/x/Ethernet_Update", {}, false, {}}, clock, launcher, [&] { ++looks; });
    EXPECT_EQ(r.End, c.End) << c.Name;
    EXPECT_EQ(clock.Elapsed, c.Returns_After) << c.Name;
    if (c.End == Launch_End::Ended) {
      EXPECT_EQ(r.Exit_Code, 3) << c.Name;
    }
    if (c.End != Launch_End::Not_Started) {
      // The callback ran at least once for every program that started.
      EXPECT_GT(looks, 0) << c.Name;
    }
  }
}

TEST(Start_Program, Arguments_Reach_The_Program_Untouched_By_Any_Shell) {
  Temp_Folder dir;
  // Texts a shell would expand or split: here they are file names.
  const std::string names[] = {"a b;touch pwned", "$(touch pwned)", "`id`\"'"};
  // touch makes each argument a file; were the names passed through a shell, the ";" or "$()"
  // would run a second touch making the extra file.
  Program_Request r{"/usr/bin/touch", {}, true, {}};
  for (const auto& n : names)
    r.Arguments.push_back((dir / n).string());
  Launch_Result result = Start_Program(r, Real_Clock());
  ASSERT_EQ(result.End, Launch_End::Ended);
  EXPECT_EQ(result.Exit_Code, 0);
  for (const auto& n : names)
    EXPECT_TRUE(std::filesystem::exists(dir / n)) << n;
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));

  // The environment given on top of ours reaches the program.
  Program_Request env{"/bin/sh",
                      {"-c", "printf %s \"$WELDAR_PROBE\" > \"$1\"", "sh", (dir / "env").string()},
                      true,
                      {{"WELDAR_PROBE", "seen"}}};
  ASSERT_EQ(Start_Program(env, Real_Clock()).End, Launch_End::Ended);
  std::ifstream in(dir / "env");
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "seen");

  // A path that does not exist is Not_Started, not an Ended run with an error code.
  EXPECT_EQ(Start_Program({dir / "missing", {}, true, {}}, Real_Clock()).End, Launch_End::Not_Started);
  Launch_Result failed = Start_Program({"/bin/false", {}, true, {}}, Real_Clock());
  EXPECT_EQ(failed.End, Launch_End::Ended);
  EXPECT_NE(failed.Exit_Code, 0);
}

} // namespace weldar
