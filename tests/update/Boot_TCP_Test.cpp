/*
 * Tests the helpers that start a device update. They validate a dotted IPv4 address, probe the
 * device with echo requests, read the map type from ParGen.xml, and prepare the updater program.
 * Check_Connection runs against Scripted_Echo and a Virtual_Clock, so its retries and timeouts are
 * measured in virtual time without waiting. Prepare_Update either writes an update parameter file
 * or builds an argument list, depending on the product type.
 */
#include "update/Boot_TCP.h"

#include "platform/Atomic_File.h"
#include "platform/Weldar_Error.h"
#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <unistd.h>

namespace weldar {

using namespace std::chrono_literals;

TEST(Boot_TCP, Valid_IP) {
  struct Case {
    const char* Text;
    bool Valid;
    std::array<std::string, 4> Bytes;
  } cases[] = {
      {"192.168.0.5", true, {"192", "168", "0", "5"}},
      {" 10 . 0 .0. 255 ", true, {"10", "0", "0", "255"}},
      {"192.168.0", false, {"192", "168", "", ""}},
      {"192.168.0.256", false, {"192", "168", "0", "256"}},
      {"192.168.0.x", false, {"192", "168", "0", "x"}},
      {"1.2.3.4.5", false, {"1", "2", "3", "4.5"}},
      {"", false, {"", "", "", ""}},
      {"...", false, {"", "", "", ""}},
  };
  for (const auto& c : cases) {
    Valid_IP_Result r = Valid_IP(c.Text);
    EXPECT_EQ(r.Valid, c.Valid) << c.Text;
    // Bytes is checked for the valid cases and for the 256 case, where an out-of-range octet is
    // still split off. Other invalid inputs leave Bytes unchecked.
    if (c.Valid || std::string(c.Text).find("256") != std::string::npos) {
      EXPECT_EQ(r.Bytes, c.Bytes) << c.Text;
    }
  }
}

namespace {

// An echo client in virtual time: each attempt takes the given delay and
// gives the scripted outcome (the last one repeats).
class Scripted_Echo : public Echo_Client {
public:
  Scripted_Echo(Virtual_Clock& clock, std::deque<Echo_Result> script)
      : Clock(clock), Script(std::move(script)) {}
  Echo_Result Echo(const std::string& address, std::chrono::milliseconds timeout,
                   const std::function<void()>& while_waiting) override {
    ++Requests;
    // The front outcome is used each time but the last is never popped, so it repeats for all
    // later requests.
    Echo_Result r = Script.front();
    if (Script.size() > 1)
      Script.pop_front();
    // A reply costs 2 ms and an error costs nothing. A silent device costs the whole timeout the
    // caller gave.
    Clock.Advance(r.Outcome == Echo_Result::Kind::Reply   ? 2ms
                  : r.Outcome == Echo_Result::Kind::Error ? 0ms
                                                          : timeout);
    return r;
  }
  Virtual_Clock& Clock;
  std::deque<Echo_Result> Script;
  int Requests = 0;
};

const Echo_Result Reply_Echo{Echo_Result::Kind::Reply, 1024, {}};
const Echo_Result Empty_Reply_Echo{Echo_Result::Kind::Reply, 0, {}};
const Echo_Result No_Reply_Echo{Echo_Result::Kind::No_Reply, 0, {}};
const Echo_Result Error_Echo{Echo_Result::Kind::Error, 0, "not an IPv4 address: x"};

} // namespace

TEST(Boot_TCP, Connection_Check_In_Virtual_Time) {
  struct Case {
    const char* Name;
    std::deque<Echo_Result> Script;
    bool Found;
    int Message;
    int Requests;
    std::chrono::milliseconds Max_Time;
  } cases[] = {
      {"answers", {Reply_Echo}, true, 82, 2, 100ms},
      {"answers only the first request", {Reply_Echo, No_Reply_Echo}, true, 82, 2, 1000ms},
      {"answers late", {No_Reply_Echo, No_Reply_Echo, Reply_Echo}, true, 82, 4, 1500ms},
      {"silent", {No_Reply_Echo}, false, 83, 25, 10400ms},
      {"replies without data", {Empty_Reply_Echo}, false, 83, 25, 10400ms},
      {"cannot send", {Error_Echo}, false, 84, 1, 1ms},
  };
  for (const auto& c : cases) {
    Virtual_Clock clock;
    Scripted_Echo echo(clock, c.Script);
    int looks = 0;
    // Scripted_Echo never calls while_waiting, so looks only counts callbacks Check_Connection
    // makes on its own.
    Connection_Check r = Check_Connection(echo, clock, "127.0.0.2", [&] { ++looks; });
    EXPECT_EQ(r.Esegui_Ping, c.Found) << c.Name;
    EXPECT_EQ(r.Message, c.Message) << c.Name;
    EXPECT_EQ(echo.Requests, c.Requests) << c.Name;
    EXPECT_LE(clock.Elapsed, c.Max_Time) << c.Name;
    if (c.Requests > 2) {
      EXPECT_GT(looks, 0) << c.Name;
    }
  }
}

TEST(Boot_TCP, Map_Type_From_The_Communication_File) {
  Temp_Folder dir;
  auto pargen = dir / "ParGen.xml";
  std::filesystem::remove(pargen);
  // With no file the map type is 1.
  EXPECT_EQ(Get_Map_Type_018(18, pargen), 1);
  Write_File_Atomic(pargen, "<ParGen><SNMP_MapType>0</SNMP_MapType></ParGen>");
  EXPECT_EQ(Get_Map_Type_018(18, pargen), 0);
  // Types 30 and 1018 give 1 even though the file says 0.
  EXPECT_EQ(Get_Map_Type_018(30, pargen), 1);
  EXPECT_EQ(Get_Map_Type_018(1018, pargen), 1);
  Write_File_Atomic(pargen, "<ParGen><SNMP_MapType>x</SNMP_MapType></ParGen>");
  // A non-numeric value reads as 0, but unparsable XML throws.
  EXPECT_EQ(Get_Map_Type_018(16, pargen), 0);
  Write_File_Atomic(pargen, "<ParGen><SNMP_MapType>");
  EXPECT_THROW(Get_Map_Type_018(16, pargen), Weldar_Error);
}

TEST(Boot_TCP, Prepare_Update_Writes_The_File_Or_Builds_The_Argument_List) {
  Temp_Folder dir;
  App_Folders folders = App_Folders::Of(dir / "app");
  std::filesystem::create_directories(folders.App);
  auto project = dir / "PROJECTS" / "P1";

  // Type 12 runs Ethernet_Update with no arguments. The app folder goes in the environment, and
  // the details go in the parameter file.
  Program_Request r = Prepare_Update(12, "127.0.0.2", Update_Choice{}, folders, project, "/opt/bin");
  EXPECT_EQ(r.Program, std::filesystem::path("/opt/bin/Ethernet_Update"));
  EXPECT_TRUE(r.Arguments.empty());
  EXPECT_EQ(r.Environment, (decltype(r.Environment){{"WELDAR_APP_FOLDER", folders.App.string()}}));
  Update_Params p = Read_Update_Params(folders.App / Update_Params_File_Name);
  EXPECT_EQ(p.IP_Address_Dev, "127.0.0.2");
  // The third operation takes bank.bin from the project's bin folder.
  EXPECT_EQ(p.Operations.at(2).File_Name, (project / "bin" / "bank.bin").string());

  // Type 17 without "ParGen.xml": map type 1, the plain image.
  Prepare_Update(17, "127.0.0.2", Update_Choice{}, folders, project, "/opt/bin");
  // The image comes from the Master folder.
  EXPECT_EQ(Read_Update_Params(folders.App / Update_Params_File_Name).Operations.at(0).File_Name,
            (folders.Master / "SimGZ017.sim").string());

  std::filesystem::remove(folders.App / Update_Params_File_Name);
  // The file is removed first, so its absence afterwards shows that type 1 writes none and passes
  // eight arguments instead.
  r = Prepare_Update(1, "127.0.0.2", Update_Choice{}, folders, project, "/opt/bin");
  EXPECT_EQ(r.Program, std::filesystem::path("/opt/bin/TCP_GZ001_Update"));
  EXPECT_EQ(r.Arguments.size(), 8u);
  EXPECT_FALSE(std::filesystem::exists(folders.App / Update_Params_File_Name));

  // A parameter file that cannot be written is an error, not a silent start.
  std::filesystem::create_directories(folders.App / Update_Params_File_Name / "blocker");
  // A directory at the file's path makes the write fail.
  EXPECT_THROW(Prepare_Update(12, "127.0.0.2", Update_Choice{}, folders, project, "/opt/bin"), Weldar_Error);
}

} // namespace weldar
