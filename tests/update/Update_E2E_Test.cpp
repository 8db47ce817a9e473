// The device update end to end: weldar-cli writes the updater's parameter
// file, the updater stand-in sends the files to the converter simulator,
// which keeps what it accepted.
#include "E2E_Programs.h"

#include "platform/Atomic_File.h"
#include "platform/Udp_Socket.h"
#include "support/Loopback_Address.h"
#include "update/Boot_Protocol.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace weldar::e2e {

namespace fs = std::filesystem;

namespace {

// The loopback addresses of this test process: devices, windows and an
// address where nothing answers, each on a net of its own.
std::string Addr(int n) { return Own_Address(50 + n); }

// An app folder with firmware images and a project with two bank files.
struct Update_Setup {
  // Temp is declared first, so its folder exists before Root, App and Project are built from
  // Temp.Path; members initialize in declaration order, not in initializer-list order.
  Temp_Folder Temp;
  fs::path Root, App, Project;
  // Project lies inside App's PROJECTS folder, so the one --app-folder that Cli passes lets
  // weldar-cli and the updater find both the MASTER images and the project.
  explicit Update_Setup(const std::string& name)
      : Temp(name), Root(Temp.Path), App(Root / "app"), Project(Root / "app" / "PROJECTS" / "Plant") {
    fs::create_directories(App / "MASTER");
    fs::create_directories(Project / "bin");
    // Each image is 3000 'F' bytes followed by its own name, so the four images differ and a kept
    // copy can be matched to exactly one of them.
    for (const char* image : {"SimGZ012.sim", "SimGZ012_K64.sim", "SimGZ012_STM32.sim", "simGZ001.sim"})
      Write_File_Atomic(App / "MASTER" / image, std::string(3000, 'F') + image);
    // The two banks are built from different Block_Image arguments; the tests below compare what
    // the simulator kept against these files byte for byte.
    Write_File_Atomic(Project / "bin" / "bank.bin", Block_Image(1));
    Write_File_Atomic(Project / "bin" / "bank1.bin", Block_Image(2));
  }

  // args is taken by value, so putting --app-folder at the front changes only this copy; the
  // option lands before the subcommand, as in every call here.
  Run_Result Cli(std::vector<std::string> args) {
    args.insert(args.begin(), {"--app-folder", App.string()});
    return Run_Program(Bin("weldar-cli"), args);
  }
  // The updater, asked to leave its result in words in Result.
  Run_Result Updater() {
    // The updater gets no arguments: it finds Ethernet_Update.xml through the app folder in its
    // environment and writes its summary to Result.
    return Run_Program(Bin("Ethernet_Update"), {},
                       {{"WELDAR_APP_FOLDER", App.string()}, {"WELDAR_UPDATE_RESULT", Result.string()}});
  }
  // A missing result file yields a placeholder, so the equality and prefix checks fail with a
  // readable value.
  std::string Result_Words() const { return fs::exists(Result) ? Read_File(Result) : "(no result)"; }
  // Declared after Root, so its default initializer sees Root already set; moving it above Root
  // would read Root before it is initialized.
  const fs::path Result = Root / "result.txt";
  // Only the first occurrence of from is replaced, and the parameter file is then rewritten
  // atomically.
  void Edit_Params(const std::string& from, const std::string& to) {
    std::string xml = Read_File(App / "Ethernet_Update.xml");
    size_t at = xml.find(from);
    // A fatal assertion in this helper returns only from Edit_Params; the calling test goes on,
    // runs the updater on unchanged parameters and then also fails on its expected message.
    ASSERT_NE(at, std::string::npos) << from;
    xml.replace(at, from.size(), to);
    Write_File_Atomic(App / "Ethernet_Update.xml", xml);
  }
};

// Reads the file the simulator stored for one processor and start address, under
// State/cpu/address.bin.
std::string Kept(const Simulator& sim, const char* cpu, const char* address) {
  fs::path p = sim.State / cpu / (std::string(address) + ".bin");
  // The placeholder names the path that was looked for and never equals a real file's contents, so
  // a missing file fails the comparison with that path in the message.
  return fs::exists(p) ? Read_File(p) : std::string("(missing ") + p.string() + ")";
}

// Ticks all four boxes: send and read back both the firmware and the project.
const std::vector<std::string> All_Boxes{"--firmware", "--read-firmware", "--project", "--read-project"};

} // namespace

TEST(Update_E2E, The_Simulator_Holds_The_Banks_Byte_For_Byte) {
  Update_Setup s("update_all");
  Simulator sim(Addr(1), s.Root / "sim");
  std::vector<std::string> args{"update-params", s.Project.string(), "--device", Addr(1)};
  args.insert(args.end(), All_Boxes.begin(), All_Boxes.end());
  Run_Result params = s.Cli(args);
  ASSERT_EQ(params.Exit, 0) << params.Err;
  // The first line of update-params' output is the path of the parameter file it wrote into the
  // app folder.
  EXPECT_EQ(params.Out.substr(0, params.Out.find('\n')), (s.App / "Ethernet_Update.xml").string());

  Run_Result r = s.Updater();
  ASSERT_EQ(r.Exit, 0) << r.Out << r.Err;
  EXPECT_NE(r.Out.find("update complete"), std::string::npos) << r.Out;
  // Six files matches the type 12 list with all boxes: two images and two banks for the main
  // processor, then the STM32 image and bank1.bin again for the second one.
  EXPECT_EQ(s.Result_Words(), "Update complete: 6 files sent to " + Addr(1) + "\n");
  // Kept files are named by start address without leading zeros: the step start 0x07000 is stored
  // as 0x7000, and 0x08020800 as 0x8020800.
  EXPECT_EQ(Kept(sim, "main", "0x68000"), Read_File(s.Project / "bin" / "bank.bin"));
  EXPECT_EQ(Kept(sim, "main", "0x7000"), Read_File(s.Project / "bin" / "bank1.bin"));
  EXPECT_EQ(Kept(sim, "second", "0x8020800"), Read_File(s.Project / "bin" / "bank1.bin"));
  EXPECT_EQ(Kept(sim, "second", "0x8040000"), Read_File(s.App / "MASTER" / "SimGZ012_STM32.sim"));
  // Only the simulator's log shows that the second processor's application was started after its
  // last file.
  EXPECT_NE(sim.Log().find("application of the second processor started"), std::string::npos) << sim.Log();
}

TEST(Update_E2E, Refused_Transfers_Are_Reported_By_The_Updater) {
  // Each case spoils a freshly written parameter file or project and names the text the updater
  // must report.
  struct Case {
    const char* Name;
    std::function<void(Update_Setup&)> Spoil;
    const char* Reported;
  } cases[] = {
      {"wrong protection code of a step",
       [](Update_Setup& s) {
         // Raises the first step's code by one, so it is no longer among GZ012's codes.
         s.Edit_Params("<Ope_Protection_Enabled>0x1AC<", "<Ope_Protection_Enabled>0x1AD<");
       },
       "protection code 0x1AD is not known to GZ012"},
      {"wrong protection codes of the device",
       [](Update_Setup& s) { s.Edit_Params("<Protection>0x5C<", "<Protection>0x5D<"); },
       "refused the session"},
      {"corrupted bank",
       [](Update_Setup& s) {
         // Flips bit 4 of byte 100 of bank1.bin after the parameters were written, so the file is
         // still found but its block checksum fails.
         std::string b = Read_File(s.Project / "bin" / "bank1.bin");
         b[100] ^= 0x10;
         Write_File_Atomic(s.Project / "bin" / "bank1.bin", b);
       },
       "block checksum of bank1.bin does not hold"},
      {"missing bank", [](Update_Setup& s) { fs::remove(s.Project / "bin" / "bank.bin"); },
       "bank.bin: cannot be read"},
      {"no device there", [](Update_Setup& s) { s.Edit_Params(Addr(2), Addr(99)); },
       "no boot loader answers"},
      {"a port out of range", [](Update_Setup& s) { s.Edit_Params("<Ope_Port>2008<", "<Ope_Port>70000<"); },
       "port '70000' is not a UDP port"},
      {"a device beyond loopback", [](Update_Setup& s) { s.Edit_Params(Addr(2), "192.168.2.205"); },
       "only to a simulated converter"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new setup and simulator for each case keep one case's spoiled file from reaching the next.
    Update_Setup s("update_refused");
    Simulator sim(Addr(2), s.Root / "sim");
    // Only the project box is ticked, so the steps sent are the bank steps that the cases break.
    ASSERT_EQ(s.Cli({"update-params", s.Project.string(), "--device", Addr(2), "--project"}).Exit, 0);
    c.Spoil(s);
    Run_Result r = s.Updater();
    // Every refusal ends the updater with exit code 1.
    EXPECT_EQ(r.Exit, 1) << r.Out << r.Err;
    EXPECT_NE(r.Err.find(c.Reported), std::string::npos) << r.Err;
    // rfind from position 0 can match only at the start, so this checks that the result file
    // begins with the failure prefix.
    EXPECT_EQ(s.Result_Words().rfind("Update failed: ", 0), 0u) << s.Result_Words();
    EXPECT_NE(s.Result_Words().find(c.Reported), std::string::npos) << s.Result_Words();
  }
}

// A device's refusal is its own text: it must not reach the terminal as
// cursor movements or line rewrites that forge a line of the updater.
TEST(Update_E2E, A_Refusal_Text_Is_Printed_With_Its_Control_Characters_Escaped) {
  Update_Setup s("update_forged");
  // No simulator runs on Addr(7); the thread below answers as the boot loader instead.
  ASSERT_EQ(s.Cli({"update-params", s.Project.string(), "--device", Addr(7), "--project"}).Exit, 0);
  Udp_Socket device(Addr(7), boot::Boot_Port);
  std::atomic<bool> done{false};
  // The 20 ms receive timeout lets the loop notice done; every request that decodes is answered
  // with a refusal that carries its own command and sequence number and a text full of control
  // characters.
  std::thread boot_loader([&] {
    while (!done)
      if (auto d = device.Receive(std::chrono::milliseconds(20)))
        if (auto request = boot::Decode_Request(d->Bytes))
          device.Send_To(d->From,
                         boot::Encode(boot::Reply{request->Cmd, request->Sequence, false,
                                                  "no\r\x1B[2K\x1B[1AEthernet_Update: update complete\n\a"}));
  });
  Run_Result r = s.Updater();
  // done is set only after the updater has exited, and the thread is joined before device and done
  // leave scope, since the lambda captures both by reference.
  done = true;
  boot_loader.join();
  EXPECT_EQ(r.Exit, 1) << r.Out << r.Err;
  // The refusal reaches stderr with CR, ESC, newline and BEL written as escape texts, after the
  // default codes the session was opened with.
  EXPECT_NE(r.Err.find("refused the session opened with the protection codes '0x5C, 0x1AC': "
                       "no\\r\\x1B[2K\\x1B[1AEthernet_Update: update complete\\n\\x07"),
            std::string::npos)
      << r.Err;
  // Every byte of both outputs must be a newline, or at least 0x20 and not DEL; through the
  // unsigned cast, bytes from 0x80 up also pass.
  for (const std::string& out : {r.Out, r.Err})
    for (char c : out)
      EXPECT_TRUE(c == '\n' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)) << static_cast<int>(c);
}

// Two programs on one address and port would share its datagrams: the second
// is refused with a clear error; the simulator on its address and a poll
// endpoint on all interfaces still share port 5000.
TEST(Update_E2E, A_Second_Program_On_An_Address_And_Port_In_Use_Is_Refused) {
  Temp_Folder temp("in_use");
  const fs::path root = temp.Path;
  // This first simulator holds Addr(8) for the rest of the test.
  Simulator sim(Addr(8), root / "sim", {"--no-boot"}, 1);
  Run_Result twice =
      Run_Program(Bin("weldar-sim"), {"--address", Addr(8), "--state", (root / "sim2").string()});
  // Exit code 2 marks the bind failure, and the message carries the system's own error text.
  EXPECT_EQ(twice.Exit, 2);
  EXPECT_NE(twice.Err.find("weldar-sim: cannot bind UDP " + Addr(8) + ":"), std::string::npos) << twice.Err;
  EXPECT_NE(twice.Err.find("Address already in use"), std::string::npos) << twice.Err;

  // The poll endpoint on all interfaces beside the simulator's address.
  Run_Result beside =
      Run_Program(Bin("weldar-cli"), {"--app-folder", root.string(), "poll", "read-status", "--device",
                                      Addr(8), "--count", "1", "--timeout", "2000"});
  EXPECT_EQ(beside.Exit, 0) << beside.Err;
  EXPECT_EQ(beside.Out, "1\tEnable\n");

  // The test itself holds Addr(9):5000, so the CLI asked to bind there must fail.
  Udp_Socket window(Addr(9), 5000);
  Run_Result second = Run_Program(Bin("weldar-cli"), {"--app-folder", root.string(), "poll", "read-status",
                                                      "--device", Addr(8), "--bind", Addr(9)});
  // Same exit code 2 and the same message shape as weldar-sim's bind failure.
  EXPECT_EQ(second.Exit, 2);
  EXPECT_NE(second.Err.find("weldar-cli: cannot bind UDP " + Addr(9) + ":5000: Address already in use"),
            std::string::npos)
      << second.Err;
}

TEST(Update_E2E, Update_Params_Runs_The_Updater_Of_The_Product_Type) {
  Update_Setup s("update_run");
  {
    // Each simulator lives in its own block, so it releases Addr(3) before the next one binds it;
    // two at once would be refused, as the previous test shows.
    Simulator sim(Addr(3), s.Root / "sim12");
    // --run starts the updater after writing the parameters, so the bank is on the simulator by
    // the time the command returns.
    Run_Result r = s.Cli({"update-params", s.Project.string(), "--device", Addr(3), "--project", "--run"});
    EXPECT_EQ(r.Exit, 0) << r.Out << r.Err;
    EXPECT_EQ(Kept(sim, "main", "0x68000"), Read_File(s.Project / "bin" / "bank.bin"));
  }
  {
    // Type 1 has its own updater with everything on its command line; its
    // bank is compiled for it (a project without files: the reset records).
    Simulator sim(Addr(3), s.Root / "sim1", {"--product-type", "1"});
    // Compiling for type 1 gives a 16384-byte bank even for this project without files.
    ASSERT_EQ(s.Cli({"--product-type", "1", "compile", s.Project.string()}).Exit, 0);
    EXPECT_EQ(Read_File(s.Project / "bin" / "bank.bin").size(), 16384u);
    Run_Result r = s.Cli({"--product-type", "1", "update-params", s.Project.string(), "--device", Addr(3),
                          "--firmware", "--project", "--read-project", "--run"});
    EXPECT_EQ(r.Exit, 0) << r.Out << r.Err;
    // The type 1 updater gets everything on its command line: the address, port 2007, FW, NO for
    // the unticked read-firmware box, PW and PR, then the quoted file paths.
    EXPECT_NE(r.Out.find("command line: " + Addr(3) + " 2007 FW NO PW PR \""), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("TCP_GZ001_Update"), std::string::npos) << r.Out;
    EXPECT_EQ(Kept(sim, "main", "0x68000"), Read_File(s.Project / "bin" / "bank.bin"));
    // The type 1 image goes to 0x8000 and its bank to 0x68000 on the main processor.
    EXPECT_EQ(Kept(sim, "main", "0x8000"), Read_File(s.App / "MASTER" / "simGZ001.sim"));

    // Its header image lies behind the DeviceNet tables; the converter checks
    // it there.
    std::string bank = Read_File(s.Project / "bin" / "bank.bin");
    // The header image starts at byte 14336 of the 16384-byte bank; flipping bit 0 of its byte 40
    // must be caught by the converter's checksum.
    bank[14336 + 40] ^= 0x01;
    Write_File_Atomic(s.Project / "bin" / "bank.bin", bank);
    r = s.Cli({"--product-type", "1", "update-params", s.Project.string(), "--device", Addr(3), "--project",
               "--run"});
    EXPECT_EQ(r.Exit, 1);
    EXPECT_NE(r.Err.find("block checksum of bank.bin does not hold"), std::string::npos) << r.Err;
  }
  // The updater's failure is the command's failure.
  Run_Result r = s.Cli({"update-params", s.Project.string(), "--device", Addr(98), "--project", "--run"});
  EXPECT_EQ(r.Exit, 1);
  EXPECT_NE(r.Err.find("the updater failed"), std::string::npos) << r.Err;
  // A malformed address fails update-params itself, without --run; so does a project folder that
  // does not exist.
  EXPECT_EQ(s.Cli({"update-params", s.Project.string(), "--device", "127.0.5", "--project"}).Exit, 1);
  EXPECT_EQ(s.Cli({"update-params", (s.Root / "none").string(), "--device", Addr(3)}).Exit, 1);
}

TEST(Update_E2E, A_New_Project_Compiled_And_Sent) {
  Update_Setup s("update_project");
  // The test is skipped when the help text lacks any of the three commands it needs.
  Run_Result help = s.Cli({"--help"});
  for (const char* command : {"pargen-new", "pargen-set", "compile"})
    if (help.Out.find(command) == std::string::npos)
      GTEST_SKIP() << "weldar-cli has no " << command << " command yet";

  Run_Result created = s.Cli({"new-project", "Line4"});
  ASSERT_EQ(created.Exit, 0) << created.Err;
  // new-project prints the project path on its first line.
  fs::path project = created.Out.substr(0, created.Out.find('\n'));
  for (std::vector<std::string> step :
       {std::vector<std::string>{"pargen-new", project.string()},
        {"pargen-set", project.string(), "PROFINET_IP4=7"},
        {"compile", project.string()},
        {"update-params", project.string(), "--device", Addr(4), "--project", "--read-project"}}) {
    Run_Result r = s.Cli(step);
    // Each step stops the test on failure and names the step that failed.
    ASSERT_EQ(r.Exit, 0) << step[0] << ": " << r.Out << r.Err;
  }
  // The simulator starts only after the parameters exist; --show-header makes it log the header
  // image's fields.
  Simulator sim(Addr(4), s.Root / "sim", {"--show-header"});
  Run_Result r = s.Updater();
  ASSERT_EQ(r.Exit, 0) << r.Out << r.Err;
  // A compiled new project's bank is 2048 bytes, unlike the type 1 bank above.
  EXPECT_EQ(Read_File(project / "bin" / "bank.bin").size(), 2048u);
  EXPECT_EQ(Kept(sim, "main", "0x68000"), Read_File(project / "bin" / "bank.bin"));
  EXPECT_EQ(Kept(sim, "main", "0x7000"), Read_File(project / "bin" / "bank1.bin"));
  EXPECT_EQ(Kept(sim, "second", "0x8020800"), Read_File(project / "bin" / "bank1.bin"));
  // The converter read the header image field by field.
  EXPECT_NE(sim.Log().find("ip_address = 192.168.0.7"), std::string::npos) << sim.Log();
}

TEST(Update_E2E, Poll_Control_Of_The_Simulated_Converter) {
  Temp_Folder temp("poll");
  const fs::path root = temp.Path;
  // The simulator has 20 polls, and --failing-poll names one that fails; below, only the first row
  // of read-errors is checked.
  Simulator sim(Addr(5), root / "sim", {"--no-boot", "--polls", "20", "--failing-poll", "2"}, 1);
  // The lambda appends the device, bind address and timeout, then puts the app folder and "poll"
  // in front, so each step lists only the poll subcommand and its own options.
  auto cli = [&](std::vector<std::string> args) {
    for (const std::string& a :
         std::vector<std::string>{"--device", Addr(5), "--bind", Addr(6), "--timeout", "2000"})
      args.push_back(a);
    args.insert(args.begin(), {"--app-folder", root.string(), "poll"});
    return Run_Program(Bin("weldar-cli"), args);
  };
  struct Step {
    std::vector<std::string> Args;
    int Exit;
    std::string Out;
  } steps[] = {
      {{"write-status", "--disable", "3,10"}, 0, ""},
      {{"slave", "3", "disable"}, 0, ""},
      {{"poll", "17", "enable"}, 0, ""},
      {{"read-status", "--count", "18"},
       0,
       "1\tEnable\n2\tEnable\n3\tDisable\n4\tEnable\n5\tEnable\n6\tEnable\n7\tEnable\n8\tEnable\n9\tEnable\n"
       "10\tDisable\n11\tEnable\n12\tEnable\n13\tEnable\n14\tEnable\n15\tEnable\n16\tEnable\n17\tEnable\n"
       "18\tDisable\n"},
      {{"write-transparent", "enable"}, 0, ""},
      {{"read-transparent"}, 0, "Transparent Mode Enable\n"},
      {{"slave", "248", "disable"}, 1, ""},
      {{"poll", "256", "disable"}, 1, ""},
      {{"write-status", "--disable", "1025"}, 1, ""},
  };
  // Slave 248, poll 256 and status 1025 are out of range: exit code 1 and nothing on stdout.
  for (const auto& step : steps) {
    Run_Result r = cli(step.Args);
    EXPECT_EQ(r.Exit, step.Exit) << step.Args[0] << " " << r.Err;
    EXPECT_EQ(r.Out, step.Out) << step.Args[0];
  }
  Run_Result errors = cli({"read-errors", "--count", "3"});
  EXPECT_EQ(errors.Exit, 0) << errors.Err;
  // Poll 1 shows 0 errors.
  EXPECT_EQ(errors.Out.substr(0, 4), "1\t0\n") << errors.Out;

  // A Modbus master project names the rows: as many as its table has polls.
  const fs::path project = root / "Master";
  fs::create_directories(project);
  // Two read rows and one write row make a table of three polls, so read-status shows three rows,
  // each named by its row's fields.
  Write_File_Atomic(
      project / "ModbusM_SetAccess.xml",
      "<T><Modbus_Read><row Slave_ID=\"1\" Type=\"3\" Address=\"100\" NPoint=\"2\" Mnemonic=\"T1\"/>"
      "<row Slave_ID=\"2\" Type=\"3\" Address=\"7\" NPoint=\"1\" Mnemonic=\"T2\"/></Modbus_Read>"
      "<Modbus_Write><row Slave_ID=\"4\" Type=\"5\" Address=\"9\" NPoint=\"1\" Mnemonic=\"V\"/>"
      "</Modbus_Write></T>");
  // --product-type 4 goes before poll as a global option, while the project is passed to
  // read-status.
  Run_Result described =
      Run_Program(Bin("weldar-cli"),
                  {"--app-folder", root.string(), "--product-type", "4", "poll", "read-status", "--device",
                   Addr(5), "--bind", Addr(6), "--timeout", "2000", "--project", project.string()});
  EXPECT_EQ(described.Exit, 0) << described.Err;
  EXPECT_EQ(described.Out,
            "1\tEnable\tRead; Slave ID = 1; Type = 3; Address = 100; NPoint = 2; Mnemonic = T1; \n"
            "2\tEnable\tRead; Slave ID = 2; Type = 3; Address = 7; NPoint = 1; Mnemonic = T2; \n"
            "3\tDisable\tWrite; Slave ID = 4; Type = 5; Address = 9; NPoint = 1; Mnemonic = V; \n");
  // A 100 ms timeout on an address where nothing answers gives exit code 1 and a no-reply message
  // naming that address.
  Run_Result silent =
      Run_Program(Bin("weldar-cli"), {"--app-folder", root.string(), "poll", "read-status", "--device",
                                      Addr(97), "--bind", Addr(6), "--timeout", "100"});
  EXPECT_EQ(silent.Exit, 1);
  EXPECT_NE(silent.Err.find("no reply from " + Addr(97)), std::string::npos);
}

} // namespace weldar::e2e
