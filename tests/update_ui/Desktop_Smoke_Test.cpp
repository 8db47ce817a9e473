// The configurator on a real X server with a window manager (Xvfb and
// openbox): the title bars that the window manager shows, and an update to
// the simulated converter in which the updater shows its own window and the
// update window then shows the result. The user's part is played with
// xdotool; every wait is bounded.
#include "../update/E2E_Programs.h"
#include "support/Temp_Folder.h"

#include "app/Product_Profile.h"
#include "platform/Atomic_File.h"
#include "update/ui/TFBootTCP.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace weldar {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Why there is no display, when Xvfb could not start.
std::string No_Display;

fs::path Which(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t at = 0; at <= dirs.size();) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos)
      end = dirs.size();
    fs::path candidate = fs::path(dirs.substr(at, end - at)) / name;
    if (::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    at = end + 1;
  }
  return {};
}

pid_t Spawn(const fs::path& program, std::vector<std::string> args, int keep_fd = -1) {
  args.insert(args.begin(), program.string());
  std::vector<char*> argv;
  for (auto& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  for (int fd : {1, 2})
    posix_spawn_file_actions_addopen(&fa, fd, "/dev/null", O_WRONLY, 0);
  (void)keep_fd; // inherited: it is not close-on-exec
  pid_t pid = -1;
  int r = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  return r == 0 ? pid : -1;
}

void Stop(pid_t& pid) {
  if (pid > 0) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
  pid = -1;
}

// An X tool's output (xdotool, xprop).
std::string X_Tool(const std::string& tool, const std::vector<std::string>& args) {
  return e2e::Run_Program(Which(tool), args).Out;
}

// Repeats `probe` every 100 ms until it gives a text or `bound` has passed.
std::string Wait_For(const std::function<std::string()>& probe, std::chrono::milliseconds bound) {
  const auto end = std::chrono::steady_clock::now() + bound;
  for (;;) {
    std::string s = probe();
    if (!s.empty() || std::chrono::steady_clock::now() >= end)
      return s;
    std::this_thread::sleep_for(100ms);
  }
}

// The first visible window whose title is exactly `title`, or "".
std::string Window_Named(const std::string& title) {
  std::string escaped;
  for (char c : title) {
    if (std::string("\\.^$|()[]{}*+?").find(c) != std::string::npos)
      escaped += '\\';
    escaped += c;
  }
  std::string ids = X_Tool("xdotool", {"search", "--onlyvisible", "--name", "^" + escaped + "$"});
  return ids.substr(0, ids.find('\n'));
}

// A window property as xprop shows it, after "NAME = " (or "NAME(TYPE) = ").
std::string Property(const std::string& window, const std::string& name) {
  std::string out = X_Tool("xprop", {"-id", window, name});
  size_t at = out.find(" = ");
  if (at == std::string::npos)
    return {};
  std::string value = out.substr(at + 3);
  return value.substr(0, value.find('\n'));
}

// The title bar text: _NET_WM_NAME without its quotes.
std::string Title_Of(const std::string& window) {
  std::string v = Property(window, "_NET_WM_NAME");
  return v.size() >= 2 && v.front() == '"' && v.back() == '"' ? v.substr(1, v.size() - 2) : v;
}

class Desktop : public ::testing::Test {
protected:
  void SetUp() override {
    if (!No_Display.empty())
      GTEST_SKIP() << No_Display;
  }
};

} // namespace

TEST_F(Desktop, The_Main_Window_And_A_Dialog_Show_Their_Own_Titles) {
  Temp_Folder temp("desktop_titles");
  const fs::path dir = temp.Path;
  pid_t weldar = Spawn(e2e::Bin("weldar"), {"--app-folder", dir.string()});
  ASSERT_GT(weldar, 0);
  const std::string title(Profile_Of(WELDAR_PRODUCT_TYPE).Title);
  std::string main = Wait_For([&] { return Window_Named(title); }, 20s);
  EXPECT_FALSE(main.empty()) << "no window titled '" << title << "'";
  if (!main.empty()) {
    // Exactly the profile's title, its trailing blank included, nothing
    // appended.
    EXPECT_EQ(Title_Of(main), title);
    // The About button at the top right opens a fixed-size dialog.
    X_Tool("xdotool", {"mousemove", "--window", main, "541", "33", "click", "1"});
    std::string about = Wait_For([&] { return Window_Named("About..."); }, 10s);
    EXPECT_FALSE(about.empty()) << "the About window did not open";
    if (!about.empty()) {
      EXPECT_EQ(Title_Of(about), "About...");
      const std::string actions = Property(about, "_NET_WM_ALLOWED_ACTIONS");
      EXPECT_EQ(actions.find("MAXIMIZE"), std::string::npos) << actions;
      // The frame asked of the window manager: functions without minimise
      // (8) or maximise (16).
      const std::string motif = Property(about, "_MOTIF_WM_HINTS");
      const unsigned long functions = std::strtoul(motif.substr(motif.find(", ") + 2).c_str(), nullptr, 16);
      EXPECT_EQ(functions & 0x18, 0u) << motif;
    }
  }
  Stop(weldar);
}

TEST_F(Desktop, An_Update_Ends_With_Its_Result_Shown) {
  Temp_Folder temp("desktop_update");
  const fs::path dir = temp.Path;
  App_State state;
  state.Product_Type = 12;
  state.Folders = App_Folders::Of(dir / "app");
  fs::create_directories(state.Folders.App);
  Make_App_Folders(state.Folders);
  for (const char* image : {"SimGZ012.sim", "SimGZ012_K64.sim", "SimGZ012_STM32.sim"})
    Write_File_Atomic(state.Folders.Master / image, std::string(3000, 'F') + image);
  fs::path project = state.Folders.Projects / "Plant";
  fs::create_directories(project / "bin");
  Write_File_Atomic(project / "bin" / "bank.bin", e2e::Block_Image(7));
  Write_File_Atomic(project / "bin" / "bank1.bin", e2e::Block_Image(8));
  state.Activate_Project(project);
  const std::string device = "127.0.0." + std::to_string(100 + ::getpid() % 100);
  state.Settings.IP_Address = device;
  e2e::Simulator sim(device, dir / "sim");

  Scripted_Dialogs dialogs;
  TFBootTCP w(state, dialogs);
  w.Updater_Folder_Override = WELDAR_BIN_DIR;
  w.Form_Show();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::mouseClick(w.LbButton1, Qt::LeftButton);
  if (w.L_Ping_Result->text() == "Error!!! Check the Ip Address")
    w.Esegui_Ping = true; // no ICMP socket here; the check has tests of its own
  QTest::mouseClick(w.LbButton2, Qt::LeftButton);
  ASSERT_TRUE(w.LbButton4->isVisible()) << w.L_Ping_Result->text().toStdString();

  // The user, meanwhile: waits for the updater's window and presses Enter
  // in it until it closes (its Close button takes Enter once the transfer
  // has ended).
  const std::string updater_title = "Norvane - CZ012 Ethernet Update";
  std::string updater, updater_shown_title;
  std::atomic<bool> closed{false};
  std::thread user([&] {
    updater = Wait_For([&] { return Window_Named(updater_title); }, 30s);
    if (updater.empty())
      return;
    updater_shown_title = Title_Of(updater);
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < end) {
      X_Tool("xdotool", {"windowactivate", updater});
      X_Tool("xdotool", {"key", "--window", updater, "Return"});
      X_Tool("xdotool", {"key", "Return"});
      std::this_thread::sleep_for(300ms);
      if (Window_Named(updater_title).empty()) {
        closed = true;
        return;
      }
    }
    // A window left open: end the updater, so the test does not wait out
    // the launch bound.
    std::string pid = X_Tool("xdotool", {"getwindowpid", updater});
    if (int p = std::atoi(pid.c_str()); p > 0)
      ::kill(p, SIGTERM);
  });
  QTest::mouseClick(w.LbButton4, Qt::LeftButton);
  user.join();

  EXPECT_FALSE(updater.empty()) << "the updater showed no window";
  EXPECT_EQ(updater_shown_title, updater_title);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(dialogs.Messages.empty());
  EXPECT_EQ(w.Update_Result, "Update complete: 6 files sent to " + device);
  EXPECT_TRUE(w.L_Update_Result->isVisible());
  EXPECT_EQ(Read_File(sim.State / "main" / "0x68000.bin"), Read_File(project / "bin" / "bank.bin"));
}

} // namespace weldar

// Starts Xvfb on a free display and openbox on it, then runs the tests on
// that display.
int main(int argc, char** argv) {
  using namespace weldar;
  pid_t xvfb = -1, openbox = -1;
  const fs::path xvfb_program = Which("Xvfb");
  int pipe_fds[2] = {-1, -1};
  std::string display;
  if (xvfb_program.empty()) {
    No_Display = "Xvfb is not installed (scripts/setup installs it)";
  } else if (::pipe(pipe_fds) == 0) {
    xvfb =
        Spawn(xvfb_program,
              {"-displayfd", std::to_string(pipe_fds[1]), "-nolisten", "tcp", "-screen", "0", "1280x1024x24"},
              pipe_fds[1]);
    ::close(pipe_fds[1]);
    pollfd p{pipe_fds[0], POLLIN, 0};
    char buffer[16] = {};
    if (xvfb > 0 && ::poll(&p, 1, 15000) == 1 && ::read(pipe_fds[0], buffer, sizeof buffer - 1) > 0)
      display = ":" + std::string(buffer, std::strcspn(buffer, "\n"));
    ::close(pipe_fds[0]);
    if (display.empty())
      No_Display = "Xvfb did not start";
  }
  if (display.empty()) {
    Stop(xvfb);
    qputenv("QT_QPA_PLATFORM", "offscreen");
  } else {
    ::setenv("DISPLAY", display.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    openbox = Spawn(Which("openbox"), {"--sm-disable"});
    // The window manager is ready once it names itself on the root window.
    Wait_For(
        [] {
          std::string out = X_Tool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
          return out.find("window id") != std::string::npos ? out : std::string();
        },
        10s);
  }
  int code = 0;
  {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    code = RUN_ALL_TESTS();
  }
  Stop(openbox);
  Stop(xvfb);
  return code;
}
