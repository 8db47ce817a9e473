// Beyond one converter, end to end: weldar-cli diff against a simulated
// converter that holds an older project (also across its restart), and
// weldar-cli fleet commissioning twenty simulated converters, two of which
// fail.
#include "E2E_Programs.h"

#include "app/Projects.h"
#include "compiler/Compile_Banks.h"
#include "platform/Ansi_Text.h"
#include "platform/Atomic_File.h"
#include "platform/Read_Input_File.h"
#include "platform/Udp_Socket.h"
#include "settings/ParGen_Assign.h"
#include "settings/ParGen_File.h"
#include "support/Bad_Inputs.h"
#include "update/Boot_Client.h"
#include "update/Device_Compare.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace weldar::e2e {

namespace fs = std::filesystem;

namespace {

// Loopback addresses of this process alone, so parallel test runs never
// share a simulated converter.
std::string Address(int n) {
  const int pid = ::getpid();
  return "127." + std::to_string(100 + pid / 254 % 100) + "." + std::to_string(pid % 254 + 1) + "." +
         std::to_string(n);
}

// One test's workspace: an app folder, a project folder made by pargen-new and a tmp folder, all
// below a Temp_Folder named for the test.
struct Fleet_Setup {
  Temp_Folder Temp;
  fs::path Root, App, Project;
  explicit Fleet_Setup(const std::string& name)
      : Temp(name), Root(Temp.Path), App(Root / "app"), Project(Root / "Plant") {
    fs::create_directories(App);
    fs::create_directories(Project);
    fs::create_directories(Root / "tmp");
    // The project must exist before any test step; a failure here is recorded without stopping
    // construction.
    EXPECT_EQ(Cli({"pargen-new", Project.string()}).Exit, 0);
  }

  // Temporary folders of the run go below the test's own folder.
  Run_Result Cli(std::vector<std::string> args) {
    // --app-folder is put before the subcommand, and TMPDIR points into Root/tmp so later checks
    // can see whatever temporary folders a run leaves there.
    args.insert(args.begin(), {"--app-folder", App.string()});
    return Run_Program(Bin("weldar-cli"), args,
                       {{"WELDAR_APP_FOLDER", App.string()}, {"TMPDIR", (Root / "tmp").string()}});
  }
  // Compiles the project and sends its banks with the updater.
  void Update(const std::string& address) {
    // Compiling writes the bank files into the project's bin folder ahead of update-params; a
    // failed ASSERT returns from Update only, so the calling test goes on.
    ASSERT_EQ(Cli({"compile", Project.string()}).Exit, 0);
    Run_Result r =
        Cli({"update-params", Project.string(), "--device", address, "--project", "--read-project", "--run"});
    ASSERT_EQ(r.Exit, 0) << r.Out << r.Err;
  }
};

std::string Kept(const Simulator& sim, const char* cpu, const char* address) {
  fs::path p = sim.State / cpu / (std::string(address) + ".bin");
  // Reads a bank file the simulator kept under its state folder, by processor and load address;
  // "(missing)" makes a mismatch readable instead of throwing.
  return fs::exists(p) ? Read_File(p) : std::string("(missing)");
}

// Finds a compiled bank by file name; the "(no ...)" text compares unequal to any real bank and
// names what was absent.
std::string Bytes_Of(const Compiled_Banks& b, const std::string& name) {
  for (const Bank_File& f : b.Files)
    if (f.Name == name)
      return std::string(f.Bytes.begin(), f.Bytes.end());
  return "(no " + name + ")";
}

} // namespace

TEST(Fleet_E2E, Diff_Lists_What_An_Update_Would_Change_On_A_Converter_With_An_Older_Project) {
  Fleet_Setup s("fleet_diff");
  const std::string address = Address(1);
  // Held by unique_ptr so the simulator can be stopped and restarted on the same state folder
  // below.
  auto sim = std::make_unique<Simulator>(address, s.Root / "sim");
  ASSERT_EQ(s.Cli({"pargen-set", s.Project.string(), "PROFINET_IP4=7", "PROFINET_NAME_STA=old"}).Exit, 0);
  s.Update(address);

  // The converter keeps its banks across a restart.
  sim.reset();
  // reset runs the destructor first, so the old process is terminated and reaped before the new
  // one binds the same address and reads the same state.
  sim = std::make_unique<Simulator>(address, s.Root / "sim");
  ASSERT_EQ(s.Cli({"pargen-set", s.Project.string(), "PROFINET_IP4=5", "PROFINET_NAME_STA=new"}).Exit, 0);

  // Exit 1 means project and device differ: the project now says IP4=5 and name "new", while the
  // device holds 7 and "old".
  Run_Result r = s.Cli({"diff", s.Project.string(), "--device", address});
  EXPECT_EQ(r.Exit, 1) << r.Out << r.Err;
  // Each fragment must appear somewhere in the output; the first spans three lines, so the bank
  // header and both Header_Record differences must be adjacent.
  for (const char* line : {"bank.bin at 0x68000: project 2048 bytes, device 2048 bytes\n"
                           "  Header_Record ip_address: project 192.168.0.5, device 192.168.0.7\n"
                           "  Header_Record station_name: project \"new\", device \"old\"\n",
                           "bank1.bin (second processor) at 0x8020800", "\n9 differences\n"})
    EXPECT_NE(r.Out.find(line), std::string::npos) << line << "\n" << r.Out;

  // The JSON form carries the same difference, adding the field's offset within the bank.
  r = s.Cli({"diff", s.Project.string(), "--device", address, "--json"});
  EXPECT_EQ(r.Exit, 1);
  EXPECT_NE(r.Out.find("\"equal\":false"), std::string::npos) << r.Out;
  EXPECT_NE(
      r.Out.find("{\"bank\":\"bank.bin\",\"part\":\"Header_Record\",\"field\":\"ip_address\",\"offset\":40,"
                 "\"project\":\"192.168.0.5\",\"device\":\"192.168.0.7\"}"),
      std::string::npos)
      << r.Out;

  // The bank files in "bin" are still the older project's: what was sent.
  r = s.Cli({"diff", s.Project.string(), "--device", address, "--banks"});
  // --banks compares against the bank files in bin. They were not recompiled after the second
  // pargen-set, so they still equal what the device holds and the exit is 0.
  EXPECT_EQ(r.Exit, 0) << r.Out << r.Err;
  EXPECT_NE(r.Out.find("the device holds what the project would send"), std::string::npos) << r.Out;

  // After the new project is sent the device matches again; rfind at position 0 checks that the
  // JSON starts with {"equal":true,.
  s.Update(address);
  r = s.Cli({"diff", s.Project.string(), "--device", address, "--json"});
  EXPECT_EQ(r.Exit, 0) << r.Out << r.Err;
  EXPECT_EQ(r.Out.rfind("{\"equal\":true,", 0), 0u) << r.Out;
}

TEST(Fleet_E2E, Diff_Exits_2_When_The_Device_Cannot_Be_Read) {
  Fleet_Setup s("fleet_diff_unread");
  // This simulator runs with --silent on Address(2) and does not answer, and Address(3) has no
  // simulator at all; both must be reported as unanswered. The last two addresses are refused
  // before anything is sent.
  Simulator silent(Address(2), s.Root / "silent", {"--silent"});
  struct Case {
    std::string Device, Reported;
  } cases[] = {
      {Address(2), "no boot loader answers at " + Address(2)},
      {Address(3), "no boot loader answers at " + Address(3)},
      {"192.168.0.5", "only to a simulated converter on 127.0.0.0/8"},
      {"127.0.0", "not a device address"},
  };
  // Every case must exit 2, the code for a device that cannot be read, as distinct from 1 for
  // differences.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Device);
    Run_Result r = s.Cli({"diff", s.Project.string(), "--device", c.Device});
    EXPECT_EQ(r.Exit, 2) << r.Out << r.Err;
    EXPECT_NE(r.Err.find(c.Reported), std::string::npos) << r.Err;
  }
  // With --json the error still comes as a JSON object on stdout, starting with {"error":.
  Run_Result r = s.Cli({"diff", s.Project.string(), "--device", Address(3), "--json"});
  EXPECT_EQ(r.Exit, 2);
  EXPECT_EQ(r.Out.rfind("{\"error\":", 0), 0u) << r.Out;
}

// What a converter holds is read back only by whoever knows its codes.
TEST(Fleet_E2E, A_Converter_Is_Read_Back_Only_Inside_A_Session) {
  Fleet_Setup s("fleet_read_session");
  Simulator sim(Address(4), s.Root / "sim");
  s.Update(Address(4));
  // A socket on an ephemeral port sends a raw Read request without first saying hello.
  Udp_Socket sock("0.0.0.0", 0);
  sock.Send_To(
      {Address(4), boot::Boot_Port},
      boot::Encode(boot::Request{boot::Command::Read, 1, boot::Payload(boot::Read{{}, 0x68000, 16})}));
  // Waits up to two seconds for the simulator's answer, which must be a refusal rather than Done.
  auto d = sock.Receive(std::chrono::milliseconds(2000));
  ASSERT_TRUE(d);
  auto reply = boot::Decode_Reply(d->Bytes);
  ASSERT_TRUE(reply);
  EXPECT_FALSE(reply->Done);
  EXPECT_EQ(reply->Payload, "no hello before the read");

  // A Boot_Client opens a session with a Hello first, and reads inside that session are answered.
  boot::Boot_Client client;
  client.Open(Address(4), boot::Boot_Port, boot::Boot_Port_Sec,
              boot::Hello{boot::Processor::Main, 0x78000, "0x5C, 0x1AC"});
  EXPECT_EQ(client.Read_Kept(boot::Processor::Main, 0x68000, "bank.bin"),
            Read_File(s.Project / "bin" / "bank.bin"));
  // From the middle of a file to its end, and nothing where nothing is kept.
  EXPECT_EQ(client.Read_Kept(boot::Processor::Main, 0x68000 + 2000, "bank.bin"),
            Read_File(s.Project / "bin" / "bank.bin").substr(2000));
  // 0x68000 + 2048 is one past the end of the 2048-byte bank, so nothing is kept there and the
  // read gives nullopt; offset 2000 above returned the last 48 bytes.
  EXPECT_EQ(client.Read_Kept(boot::Processor::Main, 0x68000 + 2048, "bank.bin"), std::nullopt);
}

TEST(Fleet_E2E, Twenty_Converters_Each_Get_Their_Own_Banks_And_Two_Failures_Stop_No_Other) {
  Fleet_Setup s("fleet_twenty");
  // Converter 7 never answers and converter 13 is started with protection codes, so the fleet run
  // must fail for exactly these two.
  const int count = 20, silent = 7, refusing = 13;
  std::vector<std::unique_ptr<Simulator>> sims;
  std::string list = "address,PROFINET_IP1,PROFINET_IP2,PROFINET_IP3,PROFINET_IP4,PROFINET_NAME_STA\n";
  for (int n = 1; n <= count; ++n) {
    std::vector<std::string> extra;
    if (n == silent)
      extra = {"--silent"};
    if (n == refusing)
      extra = {"--protection-codes", "0x11, 0x22"};
    sims.push_back(std::make_unique<Simulator>(Address(n), s.Root / ("sim" + std::to_string(n)), extra));
    list += Address(n) + ",10,1,2," + std::to_string(100 + n) + ",press-" + std::to_string(n) + "\n";
  }
  const std::string template_pargen = Read_File(s.Project / "ParGen.xml");

  // A bad line stops the run before anything is sent.
  Write_File_Atomic(s.Root / "bad.csv", list + Address(21) + ",10,1,2,300,press-21\n");
  Run_Result r = s.Cli({"fleet", s.Project.string(), "--devices", (s.Root / "bad.csv").string()});
  EXPECT_EQ(r.Exit, 1) << r.Out << r.Err;
  EXPECT_NE(
      r.Err.find("bad.csv:22: " + Address(21) + ": Error PROFINET!! IP Address 4 must be between 0 and 255"),
      std::string::npos)
      << r.Err;
  for (const auto& sim : sims)
    EXPECT_FALSE(fs::exists(sim->State / "main")) << sim->State;

  Write_File_Atomic(s.Root / "line.csv", list);
  // Six jobs run at once; the overall exit is 1 because two converters fail, while the other 18
  // still succeed.
  r = s.Cli({"fleet", s.Project.string(), "--devices", (s.Root / "line.csv").string(), "--jobs", "6",
             "--report", (s.Root / "report.json").string()});
  EXPECT_EQ(r.Exit, 1) << r.Out << r.Err;
  EXPECT_NE(r.Out.find("18 of 20 converters commissioned; failed: " + Address(silent) + " (line 8), " +
                       Address(refusing) + " (line 14)"),
            std::string::npos)
      << r.Out;
  EXPECT_NE(r.Out.find(Address(1) + ": compared: the device holds the project's banks\n"), std::string::npos);

  // The JSON report holds a failure entry for each failing converter, with its address, line and
  // message.
  const std::string report = Read_File(s.Root / "report.json");
  EXPECT_NE(report.find("{\"address\":\"" + Address(silent) +
                        "\",\"line\":8,\"outcome\":\"failed\",\"message\":\"no boot loader answers at " +
                        Address(silent)),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("{\"address\":\"" + Address(refusing) +
                        "\",\"line\":14,\"outcome\":\"failed\",\"message\":\"the device at " +
                        Address(refusing) + " refused the session"),
            std::string::npos)
      << report;
  // Counts every "outcome":"ok" in the report; there must be exactly 18.
  size_t ok = 0;
  for (size_t at = report.find("\"outcome\":\"ok\""); at != std::string::npos;
       at = report.find("\"outcome\":\"ok\"", at + 1))
    ++ok;
  EXPECT_EQ(ok, 18u);

  // Each converter holds exactly the template with its own values.
  for (int n = 1; n <= count; ++n) {
    SCOPED_TRACE(Address(n));
    const Simulator& sim = *sims[static_cast<size_t>(n - 1)];
    // Failed converters must hold nothing.
    if (n == silent || n == refusing) {
      EXPECT_FALSE(fs::exists(sim.State / "main"));
      continue;
    }
    const fs::path expected = s.Root / ("expected" + std::to_string(n));
    fs::create_directories(expected);
    // Builds the expected banks independently: the template ParGen.xml with this row's values
    // applied, saved to a folder of its own and compiled for product type 12.
    ParGen_Fields f = Load_ParGen_File(12, s.Project / "ParGen.xml");
    ASSERT_EQ(Set_ParGen_Elements(12, f,
                                  {"PROFINET_IP1=10", "PROFINET_IP2=1", "PROFINET_IP3=2",
                                   "PROFINET_IP4=" + std::to_string(100 + n),
                                   "PROFINET_NAME_STA=press-" + std::to_string(n)}),
              "");
    Save_ParGen_File(12, f, expected / "ParGen.xml");
    const Compiled_Banks banks = Compile_Banks(12, Set_Files(12, expected));
    // The main processor keeps bank.bin at 0x68000 and bank1.bin at 0x7000, and the second
    // processor keeps bank1.bin at 0x8020800.
    EXPECT_EQ(Kept(sim, "main", "0x68000"), Bytes_Of(banks, "bank.bin"));
    EXPECT_EQ(Kept(sim, "main", "0x7000"), Bytes_Of(banks, "bank1.bin"));
    EXPECT_EQ(Kept(sim, "second", "0x8020800"), Bytes_Of(banks, "bank1.bin"));
    std::vector<std::string> kept;
    for (const auto& e : fs::recursive_directory_iterator(sim.State))
      if (e.is_regular_file())
        kept.push_back(e.path().lexically_relative(sim.State).string());
    // Exactly three regular files under the whole state folder, so nothing else was written to the
    // converter.
    EXPECT_EQ(kept.size(), 3u);
  }

  // The template is untouched, and no converter's project is left behind.
  EXPECT_EQ(Read_File(s.Project / "ParGen.xml"), template_pargen);
  // The fleet run leaves no bin folder in the template project, and no temporary folders below
  // TMPDIR.
  EXPECT_FALSE(fs::exists(s.Project / "bin"));
  EXPECT_TRUE(fs::is_empty(s.Root / "tmp"));
}

// A device that answers every read-back with as many bytes as asked, as if it
// kept an endless file: the read-back stops a little past the project's
// bank, and the list of differences is cut and counted, in text and JSON.
TEST(Fleet_E2E, A_Device_Claiming_An_Endless_File_Gives_A_Bounded_Comparison) {
  Fleet_Setup s("fleet_endless");
  // A second project, of product type 8, in its own folder; on each call --product-type goes
  // before the subcommand.
  const fs::path project = s.Root / "Plant8";
  fs::create_directories(project);
  ASSERT_EQ(s.Cli({"--product-type", "8", "pargen-new", project.string()}).Exit, 0);
  const std::string address = Address(30);
  // --endless-read-back makes the simulator answer every read with as many bytes as asked.
  Simulator sim(address, s.Root / "sim", {"--product-type", "8", "--endless-read-back"});
  // Taken before both diffs, so the final check holds the time of both together under 60 seconds.
  const auto started = std::chrono::steady_clock::now();
  Run_Result r = s.Cli({"--product-type", "8", "diff", project.string(), "--device", address});
  EXPECT_EQ(r.Exit, 1) << r.Err;
  const std::vector<std::string> lines = Split_Lines(r.Out);
  // Each bank: its line, at most Max_Listed_Differences, and the count of the rest.
  const Compiled_Banks banks = Compile_Banks(8, Set_Files(8, project));
  // Upper bound on output lines: for each bank file, twice over, its line, Max_Listed_Differences
  // listed differences and a count of the rest, plus one total line.
  EXPECT_LE(lines.size(), banks.Files.size() * 2 * (Max_Listed_Differences + 2) + 1) << r.Out.substr(0, 2000);
  // Each bank named in the output must report the device as holding at least its size plus
  // Read_Back_Margin bytes, which shows where the read stopped.
  for (const Bank_File& b : banks.Files)
    if (r.Out.find(b.Name + " at ") != std::string::npos)
      EXPECT_NE(r.Out.find(": project " + std::to_string(b.Bytes.size()) + " bytes, device at least " +
                           std::to_string(b.Bytes.size() + Read_Back_Margin) + " bytes"),
                std::string::npos)
          << b.Name;
  EXPECT_NE(r.Out.find("more differences in "), std::string::npos) << r.Out.substr(0, 2000);
  EXPECT_NE(r.Out.find(" differences\n"), std::string::npos);

  r = s.Cli({"--product-type", "8", "diff", project.string(), "--device", address, "--json"});
  EXPECT_EQ(r.Exit, 1) << r.Err;
  // The JSON must stay under 2 MiB, mark the device read as not whole and carry a count of
  // unlisted differences.
  EXPECT_LT(r.Out.size(), 2u * 1024 * 1024);
  EXPECT_NE(r.Out.find("\"device_read_whole\":false"), std::string::npos);
  EXPECT_NE(r.Out.find("\"unlisted_differences\":"), std::string::npos);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
}

// What fleet is given is checked before any converter is touched: the list
// is a regular file of sane size, and the report goes where a file can be
// written. A run removes the folders that killed runs left.
TEST(Fleet_E2E, Fleet_Checks_Its_List_And_Report_Before_It_Starts) {
  Fleet_Setup s("fleet_inputs");
  const std::string address = Address(40);
  // A one-row list for Address(40); no simulator runs yet, so each check below must fail before
  // any converter is contacted.
  Write_File_Atomic(s.Root / "line.csv", "address,PROFINET_IP4\n" + address + ",9\n");
  fs::create_directories(s.Root / "reports");
  struct Case {
    const char* Name;
    std::string Report;
    std::string Said;
  } cases[] = {
      {"a folder", (s.Root / "reports").string(), "it is a folder, not a file"},
      {"a missing folder", (s.Root / "none" / "r.json").string(), "there is no folder"},
  };
  // Each unusable report path fails with exit 1 and its reason, and no commissioning line is
  // printed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Run_Result r = s.Cli(
        {"fleet", s.Project.string(), "--devices", (s.Root / "line.csv").string(), "--report", c.Report});
    EXPECT_EQ(r.Exit, 1) << r.Out << r.Err;
    EXPECT_NE(r.Err.find(c.Said), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out.find("commissioning"), std::string::npos) << r.Out;
  }
  // Each bad list file, one of them a byte over Max_Input_File_Size, must be refused within 30
  // seconds with exit 1 and an error naming the file and the reason.
  for (const Bad_Input& b : Make_Bad_Inputs(s.Root / "bad", Max_Input_File_Size + 1)) {
    SCOPED_TRACE(b.Name);
    const Program_Run r = Run_With_Time_Limit({Bin("weldar-cli").string(), "--app-folder", s.App.string(),
                                               "fleet", s.Project.string(), "--devices", b.Path.string()},
                                              std::chrono::seconds(30), s.Root / "run");
    EXPECT_FALSE(r.Timed_Out);
    EXPECT_EQ(r.Exit, 1) << r.Err;
    EXPECT_NE(r.Err.find(b.Path.string()), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find(b.Said), std::string::npos) << r.Err;
  }

  // A folder of a run killed before its end (its process is gone) and one
  // of a run that goes on.
  const pid_t child = ::fork();
  // The child exits at once and is reaped, so its pid names a process that no longer runs.
  if (child == 0)
    ::_exit(0);
  ::waitpid(child, nullptr, 0);
  // Names follow weldar-fleet-<pid>-<suffix>: one with the ended child's pid, holding a converter
  // subfolder, and one with this test's own running pid.
  const fs::path killed = s.Root / "tmp" / ("weldar-fleet-" + std::to_string(child) + "-Xy12ab");
  const fs::path running = s.Root / "tmp" / ("weldar-fleet-" + std::to_string(::getpid()) + "-Xy12ab");
  fs::create_directories(killed / "1_127.0.0.2");
  fs::create_directories(running);
  // A simulator now answers, so the run can succeed and its start-up clean-up can be observed.
  Simulator sim(address, s.Root / "sim");
  const Run_Result r = s.Cli({"fleet", s.Project.string(), "--devices", (s.Root / "line.csv").string()});
  EXPECT_EQ(r.Exit, 0) << r.Out << r.Err;
  // Only the folder of the ended pid is removed; the one of the live process stays.
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_TRUE(fs::exists(running));
}

} // namespace weldar::e2e
