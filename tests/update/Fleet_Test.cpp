/*
 * Unit tests of the fleet list reader, the two report writers and the clean-up of leftover fleet
 * folders. The fixture gives each test a fresh folder holding a new product-type-12 ParGen.xml.
 * Read_Fleet_List checks column names and values against that template, and the folder is removed
 * afterwards. The report and folder tests need no fixture.
 */
#include "update/Fleet.h"

#include "settings/ParGen_File.h"

#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace weldar {

namespace fs = std::filesystem;

namespace {

struct Fleet_List_Fixture : ::testing::Test {
  // Named by pid so that test processes running at the same time do not share the template folder.
  fs::path Template = fs::temp_directory_path() / ("weldar_fleet_list_" + std::to_string(::getpid()));
  Message_Catalog Catalog;
  void SetUp() override {
    // Removing first clears whatever an aborted earlier run under the same pid left behind.
    fs::remove_all(Template);
    fs::create_directories(Template);
    Save_ParGen_File(12, ParGen_New_Values(12), Template / "ParGen.xml");
  }
  void TearDown() override { fs::remove_all(Template); }
  Fleet_List Read(const std::string& csv) { return Read_Fleet_List(12, csv, Template, Catalog); }
};

} // namespace

TEST_F(Fleet_List_Fixture, Rows_Become_Converters_With_Their_Values) {
  // Quoted cells, CR LF, blank lines, a trailing separator and leading zeros.
  const Fleet_List l = Read("address,PROFINET_IP4,\"PROFINET_NAME_STA\"\r\n"
                            "127.0.0.002,11,press1\r\n"
                            "\r\n"
                            "127.0.9.3,12,\"press2\",\r\n");
  ASSERT_TRUE(l.Problems.empty()) << l.Problems[0].Text;
  ASSERT_EQ(l.Devices.size(), 2u);
  EXPECT_EQ(l.Devices[0].Address, "127.0.0.2");
  EXPECT_EQ(l.Devices[0].Line, 2);
  EXPECT_EQ(l.Devices[1].Line, 4);
  EXPECT_EQ(l.Devices[1].Values, (std::vector<std::pair<std::string, std::string>>{
                                     {"PROFINET_IP4", "12"}, {"PROFINET_NAME_STA", "press2"}}));
  // A list saved with semicolons reads the same.
  const Fleet_List s = Read("address;PROFINET_IP4\n127.0.0.2;11\n");
  // A header split by semicolons makes ; the separator for the whole list.
  ASSERT_TRUE(s.Problems.empty());
  EXPECT_EQ(s.Devices[0].Values[0].second, "11");
}

TEST_F(Fleet_List_Fixture, Bad_Lines_Are_Reported_With_Their_Line_Before_Anything_Is_Sent) {
  struct Case {
    const char* Name;
    std::string Csv;
    std::vector<Fleet_Problem> Expected;
  } cases[] = {
      {"unknown element",
       "address,PROFINET_FOO\n127.0.0.2,1\n",
       {{1, "ParGen.xml of product type 12 has no element PROFINET_FOO"}}},
      {"no address column", "PROFINET_IP4\n11\n", {{1, "no column \"address\""}}},
      {"a column twice", "address,PROFINET_IP4,PROFINET_IP4\n", {{1, "column PROFINET_IP4 appears twice"}}},
      {"an empty list", "", {{1, "the list has no header row"}}},
      {"a header alone", "address\n", {{1, "the list names no converter"}}},
      {"a value the window refuses",
       "address,PROFINET_IP4\n127.0.0.2,256\n",
       {{2, "127.0.0.2: Error PROFINET!! IP Address 4 must be between 0 and 255"}}},
      {"a duplicate address",
       "address,PROFINET_IP4\n127.0.0.2,1\n127.0.0.002,2\n",
       {{3, "address 127.0.0.2 is already on line 2"}}},
      {"an address beyond loopback",
       "address\n192.168.0.5\n",
       {{2, "address 192.168.0.5: this build talks only to simulated converters on 127.0.0.0/8"}}},
      {"not an address", "address\n127.0.0\n", {{2, "not a device address: 127.0.0"}}},
      {"too few values", "address,PROFINET_IP4\n127.0.0.2\n", {{2, "1 values for 2 columns"}}},
      {"a fixed element",
       "address,PROFINET_PORT\n127.0.0.2,1\n",
       {{2, "127.0.0.2: PROFINET_PORT of product type 12 is always \"34964\""}}},
      {"an unclosed quote",
       "address,PROFINET_NAME_STA\n127.0.0.2,\"press\n",
       {{2, "a quoted value is not closed"}}},
      {"good and bad lines",
       "address,PROFINET_IP4\n127.0.0.2,1\n127.0.0.3,x\n127.0.0.4,3\n",
       {{3, "127.0.0.3: Error PROFINET!! IP Address 4 must be between 0 and 255"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Read(c.Csv).Problems, c.Expected);
  }
}

TEST(Fleet_Report, Csv_And_Json_Hold_Outcome_Message_And_Time_Per_Converter) {
  // One success, and one failure whose message holds double quotes and a comma, to exercise
  // quoting in both formats.
  const std::vector<Fleet_Result> r{{"127.0.0.2", 2, true, "", 0.5},
                                    {"127.0.0.3", 3, false, "refused: codes \"0x1\", \"0x2\"", 1.25}};
  // CSV rows end in CRLF, a quoted cell doubles its inner quotes, and seconds get three decimals,
  // so 0.5 becomes 0.500.
  EXPECT_EQ(Fleet_Report_Csv(r), "address,outcome,message,seconds\r\n"
                                 "127.0.0.2,ok,,0.500\r\n"
                                 "127.0.0.3,failed,\"refused: codes \"\"0x1\"\", \"\"0x2\"\"\",1.250\r\n");
  // JSON escapes the quotes with backslashes and ends with a newline after the closing brace.
  EXPECT_EQ(Fleet_Report_Json(r), "{\"devices\":[{\"address\":\"127.0.0.2\",\"line\":2,\"outcome\":\"ok\","
                                  "\"message\":\"\",\"seconds\":0.500},"
                                  "{\"address\":\"127.0.0.3\",\"line\":3,\"outcome\":\"failed\",\"message\":"
                                  "\"refused: codes \\\"0x1\\\", "
                                  "\\\"0x2\\\"\",\"seconds\":1.250}]}\n");
}

// The temporary folders of runs killed before their end are removed by the
// next run: those of processes that no longer run, and those without a pid
// untouched for an hour. Nothing else in the folder is touched.
TEST(Fleet_Folders, The_Folders_Of_Killed_Runs_Are_Removed) {
  // A pid between prefix and suffix is parsed; without one the name still counts as a fleet
  // folder, with Pid 0.
  EXPECT_EQ(Parse_Fleet_Folder_Name("weldar-fleet-123-aB3xYz").Pid, 123);
  EXPECT_TRUE(Parse_Fleet_Folder_Name("weldar-fleet-aB3xYz").Is_Fleet_Folder);
  EXPECT_EQ(Parse_Fleet_Folder_Name("weldar-fleet-aB3xYz").Pid, 0);
  // Rejected: no suffix, a three-character suffix, an empty or non-numeric pid field, a wrong
  // prefix and a ten-digit pid.
  for (const char* other :
       {"weldar-fleet-", "weldar-fleet-12-abc", "weldar-fleet--abcdef", "weldar-fleetx-abcdef",
        "weldar-fleet-12x-abcdef", "weldar-fleet-1234567890-abcdef"})
    EXPECT_FALSE(Parse_Fleet_Folder_Name(other).Is_Fleet_Folder) << other;

  // A pid that ran and ended.
  const pid_t child = ::fork();
  if (child == 0)
    ::_exit(0);
  ::waitpid(child, nullptr, 0);
  // The test's parent is alive while the test runs, so its pid stands for a live foreign run.
  const std::string dead = std::to_string(child), alive = std::to_string(::getppid());

  Temp_Folder temp("fleet_folders");
  const fs::path t = temp.Path;
  struct Case {
    std::string Name;
    bool Old;  // untouched for two hours
    bool Kept; // after the clean-up
  } cases[] = {
      {"weldar-fleet-" + dead + "-abc123", false, false},
      {"weldar-fleet-" + alive + "-abc123", true, true},
      {"weldar-fleet-" + std::to_string(::getpid()) + "-abc123", true, true},
      {"weldar-fleet-old123", true, false},
      {"weldar-fleet-new123", false, true},
      {"weldar-fleetwork", true, true},
  };
  for (const Case& c : cases) {
    // Each folder gets a converter subfolder and a file inside it, like a real run's.
    fs::create_directories(t / c.Name / "1_127.0.0.2");
    std::ofstream(t / c.Name / "1_127.0.0.2" / "ParGen.xml") << "<Par_Gen/>";
    // The time is set after the contents are made, because adding them would otherwise refresh the
    // folder's time.
    if (c.Old)
      fs::last_write_time(t / c.Name, fs::file_time_type::clock::now() - std::chrono::hours(2));
  }
  // A link under a stale name is not followed into what it points at.
  fs::create_directories(t / "elsewhere");
  // A symlink whose name carries the dead pid; clean-up may remove the link but must leave its
  // target in place.
  fs::create_directory_symlink(t / "elsewhere", t / ("weldar-fleet-" + dead + "-link12"));

  // Expected result: the dead pid's folder and the old pid-less one go. Live pids, the recent
  // pid-less folder and the non-matching name stay, whatever their age.
  Remove_Stale_Fleet_Folders(t);
  for (const Case& c : cases)
    EXPECT_EQ(fs::exists(t / c.Name), c.Kept) << c.Name;
  EXPECT_TRUE(fs::exists(t / "elsewhere"));
}

} // namespace weldar
