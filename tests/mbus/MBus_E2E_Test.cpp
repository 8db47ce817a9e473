// weldar-cli against the converter simulator, over loopback UDP in real time.
// The simulator serves on a loopback address of this run's own, so these tests
// can run beside others that start it on 127.0.0.2, and beside this same test
// run at the same time from another checkout.
#include "platform/Ansi_Text.h"
#include "platform/Atomic_File.h"
#include "support/Loopback_Address.h"
#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace weldar {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path Bin = WELDAR_BIN_DIR;
const fs::path Frames = fs::path(WELDAR_TEST_DATA) / "third_party" / "mbus-frames";
// The simulator binds with address reuse, so two runs on one address would
// answer each other's scans.
const std::string Device = Own_Address(7);

struct Run_Result {
  int Exit = -1;
  std::string Out, Err;
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

Run_Result Run_Cli(const std::vector<std::string>& args) {
  Temp_Folder dir("cli");
  std::string cmd = Quote((Bin / "weldar-cli").string()) + " --app-folder " + Quote((dir / "app").string());
  for (const auto& a : args)
    cmd += " " + Quote(a);
  cmd += " >" + Quote((dir / "out").string()) + " 2>" + Quote((dir / "err").string());
  Run_Result r;
  int status = std::system(cmd.c_str());
  r.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.Out = Read_File(dir / "out");
  r.Err = Read_File(dir / "err");
  return r;
}

// The simulator as a child process, ended when the test ends.
class Simulator {
public:
  explicit Simulator(std::vector<std::string> args) {
    args.insert(args.begin(), {(Bin / "weldar-sim").string(), "--address", Device, "--quiet"});
    std::vector<char*> argv;
    for (auto& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&Pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
      Pid = -1;
    std::this_thread::sleep_for(300ms); // until it listens
  }
  ~Simulator() {
    if (Pid > 0) {
      ::kill(Pid, SIGTERM);
      ::waitpid(Pid, nullptr, 0);
    }
  }
  bool Running() const { return Pid > 0 && ::waitpid(Pid, nullptr, WNOHANG) == 0; }

private:
  pid_t Pid = -1;
};

TEST(MBus_E2E, Primary_Scan_Of_A_Few_Addresses_Against_The_Simulator) {
  Simulator sim({"--meter", "1=" + (Frames / "elv_temp_humid.hex").string(), "--meter",
                 "2=" + (Frames / "frame2.hex").string(), "--meter", "3=" + (Frames / "tecson.hex").string(),
                 "--bad-checksum-meter", "3"});
  ASSERT_TRUE(sim.Running());
  Run_Result r =
      Run_Cli({"mbus-scan", "--device", Device, "--primary", "--from", "1", "--to", "3", "--json"});
  ASSERT_EQ(r.Exit, 0) << r.Err;
  std::vector<std::string> lines = Split_Lines(r.Out);
  ASSERT_EQ(lines.size(), 6u) << r.Out;
  EXPECT_EQ(lines[0], "ID = 1\t");
  // The first telegram of the ELV meter ends with DIF 1F: it is read three
  // times, and the cut is said.
  EXPECT_EQ(lines[1], "ID = 1\tread cut after 3 telegrams; the meter has more records");
  EXPECT_EQ(lines[2], "ID = 2\t");
  // A bad checksum is an error, never a meter.
  EXPECT_EQ(lines[3], "ID = 3\t[BAD TELEGRAM]");
  EXPECT_EQ(lines[4].rfind(R"({"primary_address":1,"secondary_address":"54000834","manufacturer":"ELV")", 0),
            0u)
      << lines[4];
  EXPECT_NE(lines[4].find(R"("more_follows":true)"), std::string::npos);
  EXPECT_EQ(lines[5].rfind(R"({"primary_address":2,"secondary_address":"12345678","manufacturer":"PAD")", 0),
            0u)
      << lines[5];
}

// A meter's text reaches the terminal escaped: its control characters
// could otherwise set the window title or move the cursor.
TEST(MBus_E2E, A_Scan_Prints_The_Meters_Texts_Escaped) {
  Temp_Folder dir("escape");
  // A data answer of meter 12345678 at address 1 with one text record (DIF
  // 0D, VIF 78, LVAR 7): "\x1B]0;x\x07\x7F", stored last character first.
  const std::vector<int> body = {0x08, 0x01, 0x72, 0x78, 0x56, 0x34, 0x12, 0x43, 0x04, 0x01, 0x07, 0x2A, 0x00,
                                 0x00, 0x00, 0x0D, 0x78, 0x07, 0x7F, 0x07, 0x78, 0x3B, 0x30, 0x5D, 0x1B};
  int sum = 0;
  char hex[8];
  std::string text;
  auto put = [&](int b) {
    std::snprintf(hex, sizeof hex, "%02X ", b);
    text += hex;
  };
  for (int b : {0x68, static_cast<int>(body.size()), static_cast<int>(body.size()), 0x68})
    put(b);
  for (int b : body) {
    put(b);
    sum += b;
  }
  put(sum & 0xFF);
  put(0x16);
  Write_File_Atomic(dir / "evil.hex", text + "\n");
  Simulator sim({"--meter", "1=" + (dir / "evil.hex").string()});
  ASSERT_TRUE(sim.Running());
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? "json" : "text");
    std::vector<std::string> args = {"mbus-scan", "--device", Device, "--primary",
                                     "--from",    "1",        "--to", "1"};
    if (json)
      args.push_back("--json");
    const Run_Result r = Run_Cli(args);
    ASSERT_EQ(r.Exit, 0) << r.Err;
    for (char control : {'\x1B', '\x07', '\x7F'})
      EXPECT_EQ(r.Out.find(control), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find(json ? "\\u001b]0;x\\u0007\\u007f" : "Value = \\x1B]0;x\\x07\\x7F - Type = "),
              std::string::npos)
        << r.Out;
  }
}

TEST(MBus_E2E, A_Scan_Saved_To_A_Project_Appends_Or_Replaces_Its_Network) {
  Simulator sim({"--meter", "1=" + (Frames / "elv_temp_humid.hex").string(), "--meter",
                 "2=" + (Frames / "frame2.hex").string()});
  ASSERT_TRUE(sim.Running());
  Temp_Folder project("project");
  const fs::path file = project / "M_Bus.xml";
  Write_File_Atomic(file, R"(<M-Bus_Network><Nodo Descrizione="Kept" ID_Primary="9"/></M-Bus_Network>)");
  const std::vector<std::string> scan = {
      "--product-type", "10", "mbus-scan",   "--device", Device,   "--primary",          "--from", "1",
      "--to",           "2",  "--cut-after", "1",        "--save", project.Path.string()};
  Run_Result r = Run_Cli(scan);
  ASSERT_EQ(r.Exit, 0) << r.Err;
  EXPECT_NE(r.Err.find("2 meters saved to"), std::string::npos) << r.Err;
  std::string xml = Read_File(file);
  const size_t kept = xml.find(R"(Descrizione="Kept")"), elv = xml.find(R"(Descrizione="ELV")"),
               pad = xml.find(R"(Descrizione="PAD")");
  ASSERT_NE(kept, std::string::npos) << xml;
  ASSERT_NE(elv, std::string::npos) << xml;
  ASSERT_NE(pad, std::string::npos) << xml;
  EXPECT_LT(kept, elv);
  EXPECT_LT(elv, pad);
  EXPECT_NE(xml.find(R"(ID_Secondary="54000834")"), std::string::npos);
  EXPECT_NE(xml.find(R"(Cut_After="0")"), std::string::npos);

  std::vector<std::string> replace = scan;
  replace.push_back("--replace");
  r = Run_Cli(replace);
  ASSERT_EQ(r.Exit, 0) << r.Err;
  xml = Read_File(file);
  EXPECT_EQ(xml.find("Kept"), std::string::npos);
  EXPECT_NE(xml.find(R"(Descrizione="PAD")"), std::string::npos);

  // A product without an M-Bus network has nothing to save to.
  r = Run_Cli({"--product-type", "12", "mbus-scan", "--device", Device, "--primary", "--from", "1", "--to",
               "1", "--save", project.Path.string()});
  EXPECT_EQ(r.Exit, 1);

  // A broken network file is named before the scan and stays as it was.
  Write_File_Atomic(file, "<M-Bus_Network><Nodo");
  r = Run_Cli(scan);
  EXPECT_EQ(r.Exit, 2);
  EXPECT_NE(r.Err.find("M_Bus.xml"), std::string::npos) << r.Err;
  EXPECT_EQ(Read_File(file), "<M-Bus_Network><Nodo");
}

// weldar-cli in the background, its output going to a file that the test
// reads while it runs.
class Background_Cli {
public:
  explicit Background_Cli(const std::vector<std::string>& args) {
    std::vector<std::string> a = {(Bin / "weldar-cli").string(), "--app-folder", (Dir / "app").string()};
    a.insert(a.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& x : a)
      argv.push_back(x.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 1, (Dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0644);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (::posix_spawn(&Pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
      Pid = -1;
    ::posix_spawn_file_actions_destroy(&actions);
  }
  ~Background_Cli() {
    if (Pid > 0) {
      ::kill(Pid, SIGKILL);
      ::waitpid(Pid, nullptr, 0);
    }
    fs::remove_all(Dir);
  }
  std::string Out() const {
    std::error_code ec;
    return fs::exists(Dir / "out", ec) ? Read_File(Dir / "out") : std::string();
  }
  // Waits up to `limit` until the output holds `text` `times` times.
  bool Wait_For(const std::string& text, size_t times, std::chrono::milliseconds limit) const {
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
      std::string out = Out();
      size_t n = 0;
      for (size_t p = out.find(text); p != std::string::npos; p = out.find(text, p + 1))
        ++n;
      if (n >= times)
        return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  void Signal(int sig) const { ::kill(Pid, sig); }
  int Wait() {
    int status = 0;
    ::waitpid(Pid, &status, 0);
    Pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

private:
  Temp_Folder Temp{"background"};
  fs::path Dir = Temp.Path;
  pid_t Pid = -1;
};

// A bus that answers every selection with noise would keep a secondary scan
// walking for years: each selection is shown as it is made, and Ctrl-C ends
// the scan.
TEST(MBus_E2E, A_Secondary_Scan_Of_A_Noisy_Bus_Shows_Each_Selection) {
  Simulator sim({"--noisy-bus"});
  ASSERT_TRUE(sim.Running());
  Background_Cli cli({"mbus-scan", "--device", Device, "--secondary"});
  bool seen = cli.Wait_For("[COLLISION]", 3, 15s);
  cli.Signal(SIGINT);
  EXPECT_EQ(cli.Wait(), 1);
  ASSERT_TRUE(seen) << cli.Out();
  std::vector<std::string> lines = Split_Lines(cli.Out());
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Start Scan By Secondary Address");
  EXPECT_EQ(lines[1], "ID = 0FFFFFFF\t[COLLISION]");
  EXPECT_EQ(lines[2], "ID = 00FFFFFF\t[COLLISION]");
  EXPECT_EQ(lines[3], "ID = 000FFFFF\t[COLLISION]");
}

// Long frames (RSP_UD, CI 72) of meter 12345678 with the given record bytes.
std::string Telegram_Hex(const std::string& records_hex) {
  std::string body = "08 01 72 78 56 34 12 43 04 01 07 2A 00 00 00 " + records_hex;
  std::vector<int> bytes;
  for (size_t i = 0; i + 1 < body.size(); i += 3)
    bytes.push_back(std::stoi(body.substr(i, 2), nullptr, 16));
  char head[16], tail[16];
  int sum = 0;
  for (int b : bytes)
    sum += b;
  std::snprintf(head, sizeof head, "68 %02X %02X 68 ", static_cast<int>(bytes.size()),
                static_cast<int>(bytes.size()));
  std::snprintf(tail, sizeof tail, " %02X 16", sum & 0xFF);
  return head + body + tail;
}

// A file of telegrams decodes line for line as the same telegrams given one
// by one on the command line.
TEST(MBus_E2E, Decode_Of_A_File_Prints_What_The_Telegrams_Give_One_By_One) {
  const std::string a = Telegram_Hex("04 13 10 27 00 00"), b = Telegram_Hex("02 FD 17 00 00 1F"),
                    c = Telegram_Hex("0C 78 78 56 34 12 01 FD 1B 00");
  const std::string no_frame(200, '0'); // 100 bytes 00: one last telegram that is no frame
  struct Case {
    const char* Name;
    std::string File;
    std::vector<std::string> One_By_One;
  };
  const Case cases[] = {
      {"one a line", a + "\n" + b + "\r\n" + c + "\n", {a, b, c}},
      {"run together", a + b + "10 7B 01 7C 16" + "E5" + c, {a, b, "10 7B 01 7C 16", "E5", c}},
      {"a rest that is no frame", a + "\n" + no_frame, {a, no_frame}},
      {"a frame cut short", a + b.substr(0, 30), {a, b.substr(0, 30)}},
      {"blanks inside a pair", "6 8" + a.substr(2), {a}},
  };
  Temp_Folder temp("decode_file");
  const fs::path dir = temp.Path;
  for (const Case& c : cases) {
    Write_File_Atomic(dir / "t.hex", c.File);
    Run_Result file = Run_Cli({"mbus-decode", "--file", (dir / "t.hex").string()});
    std::vector<std::string> args = {"mbus-decode"};
    args.insert(args.end(), c.One_By_One.begin(), c.One_By_One.end());
    Run_Result one_by_one = Run_Cli(args);
    EXPECT_EQ(file.Out, one_by_one.Out) << c.Name;
    EXPECT_EQ(file.Exit, one_by_one.Exit) << c.Name;
    EXPECT_EQ(Split_Lines(file.Out).size(), c.One_By_One.size()) << c.Name;
  }
}

// Text that is not hexadecimal ends the file after the telegrams before it.
TEST(MBus_E2E, Decode_Of_A_File_Stops_At_Text_That_Is_Not_Hexadecimal) {
  const std::string a = Telegram_Hex("04 13 10 27 00 00");
  Temp_Folder temp("decode_bad");
  const fs::path dir = temp.Path;
  struct Case {
    const char* Name;
    std::string File;
    size_t Telegrams;
  };
  const Case cases[] = {
      {"a letter after two", a + a + "zz" + a, 2},
      {"an odd digit at the end", a + "6", 1},
      {"a letter first", "x" + a, 0},
  };
  for (const Case& c : cases) {
    Write_File_Atomic(dir / "t.hex", c.File);
    Run_Result r = Run_Cli({"mbus-decode", "--file", (dir / "t.hex").string()});
    EXPECT_EQ(r.Exit, 1) << c.Name;
    std::vector<std::string> lines = Split_Lines(r.Out);
    ASSERT_EQ(lines.size(), c.Telegrams + 1) << c.Name;
    EXPECT_EQ(lines.back(), "{\"error\":\"not hexadecimal bytes: " + (dir / "t.hex").string() + "\"}")
        << c.Name;
  }
}

// Telegrams are printed as they are read: through a pipe, output comes
// while the writer still holds the input open.
TEST(MBus_E2E, Decode_Prints_Before_The_Input_Ends) {
  Temp_Folder temp("decode_fifo");
  const fs::path dir = temp.Path;
  fs::path fifo = dir / "telegrams";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Background_Cli cli({"mbus-decode", "--file", fifo.string()});
  FILE* in = std::fopen(fifo.c_str(), "w");
  ASSERT_NE(in, nullptr);
  const std::string t = Telegram_Hex("04 13 10 27 00 00 02 FD 17 00 00") + "\n";
  for (int i = 0; i < 300; ++i)
    std::fputs(t.c_str(), in);
  std::fflush(in);
  EXPECT_TRUE(cli.Wait_For("primary_address", 1, 10s)) << "nothing printed before the end of the input";
  std::fclose(in);
  EXPECT_EQ(cli.Wait(), 0);
  EXPECT_EQ(Split_Lines(cli.Out()).size(), 300u);
}

// The JSON of every real telegram of the test data, given one by one, is the
// golden text byte for byte; so is that of a file of the valid ones, one
// after another with all kinds of blanks between them, long enough that
// telegrams straddle the pieces the file is read in and the blocks the
// output is written in.
TEST(MBus_E2E, Decode_Of_The_Real_Telegrams_Prints_The_Golden_Text) {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(Frames))
    if (e.path().extension() == ".hex")
      files.push_back(e.path());
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return a.generic_string() < b.generic_string(); });
  const std::string golden_text =
      Read_File(fs::path(WELDAR_TEST_DATA) / "mbus" / "mbus_decode_real_frames.jsonl");
  const std::vector<std::string> golden = Split_Lines(golden_text);
  ASSERT_EQ(golden.size(), files.size()) << "one line per telegram file";

  std::vector<std::string> args = {"mbus-decode"};
  for (const fs::path& f : files)
    args.push_back(Read_File(f));
  Run_Result one_by_one = Run_Cli(args);
  EXPECT_EQ(one_by_one.Exit, 1) << "some files are no data answers";
  const std::vector<std::string> lines = Split_Lines(one_by_one.Out);
  ASSERT_EQ(lines.size(), files.size());
  for (size_t i = 0; i < files.size(); ++i)
    EXPECT_EQ(lines[i], golden[i]) << files[i];
  EXPECT_EQ(one_by_one.Out, golden_text);

  const char* const blanks[] = {"\n", "\r\n", "", " \t", "\v\f\n"};
  std::string stream, expected;
  size_t k = 0;
  while (stream.size() < 300 * 1024)
    for (size_t i = 0; i < files.size(); ++i)
      if (golden[i].rfind("{\"error\"", 0) != 0) {
        stream += args[i + 1] + blanks[k++ % std::size(blanks)];
        expected += golden[i] + "\n";
      }
  Temp_Folder temp("decode_golden");
  Write_File_Atomic(temp / "all.hex", stream);
  Run_Result file = Run_Cli({"mbus-decode", "--file", (temp / "all.hex").string()});
  EXPECT_EQ(file.Exit, 0) << file.Err;
  EXPECT_TRUE(file.Out == expected) << "the JSON of the file differs from the golden text";
}

TEST(MBus_E2E, A_Converter_That_Does_Not_Answer_Is_Reported) {
  Run_Result r = Run_Cli({"mbus-scan", "--device", "127.0.7.99", "--secondary"});
  EXPECT_EQ(r.Exit, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err, "Error! Device Analyzer not found\n");
}

TEST(MBus_E2E, Decode_Prints_One_Object_Per_Telegram_And_Fails_On_A_Bad_One) {
  Temp_Folder dir("decode");
  std::string two = Read_File(Frames / "frame2.hex") + "\n" + Read_File(Frames / "tecson.hex");
  Write_File_Atomic(dir / "two.hex", two);
  Run_Result ok = Run_Cli({"mbus-decode", "--file", (dir / "two.hex").string()});
  EXPECT_EQ(ok.Exit, 0) << ok.Err;
  std::vector<std::string> lines = Split_Lines(ok.Out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(R"("manufacturer":"PAD")"), std::string::npos);
  EXPECT_NE(lines[1].find(R"("manufacturer":"TEC")"), std::string::npos);

  Run_Result bad = Run_Cli({"mbus-decode", "10 7B 01 7C 16", "zz"});
  EXPECT_EQ(bad.Exit, 1);
  EXPECT_EQ(bad.Out, "{\"error\":\"not a valid M-Bus data answer: too short for a data answer\"}\n"
                     "{\"error\":\"not hexadecimal bytes: zz\"}\n");
}

} // namespace
} // namespace weldar
