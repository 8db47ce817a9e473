// weldar-cli's description commands: the same files as the buttons, the exit
// codes of the command line.
#include "Description_Test_Support.h"

#include "platform/Ansi_Text.h"

#include <gmock/gmock.h>

namespace weldar {
namespace {

using ::testing::HasSubstr;

// Runs the built weldar-cli with its application folder under the test's folder. Run_Command
// returns what the tool printed and sets status to its exit code.
class Description_Cli : public Temp_Folder_Test {
protected:
  std::string Cli(const std::string& args, int& status) {
    return Run_Command(Quoted(std::filesystem::path(WELDAR_BIN_DIR) / "weldar-cli") + " --app-folder " +
                           Quoted(Dir / "app") + " " + args,
                       status);
  }
};

TEST_F(Description_Cli, Writes_What_The_Buttons_Write) {
  // One command, the product type it is run for, the fixture project it reads, and the golden file
  // that both names the output and holds the expected content.
  struct Case {
    const char* Command;
    int Type;
    const char* Project;
    const char* Golden;
  };
  const Case cases[] = {
      {"gsdml", 12, "gsdml/type12", "gsdml_type12_in100_out20.xml"},
      {"gsd", 3, "gsd", "gsd_type3_in100_out0.gsd"},
      {"mib", 17, "mib/read_entries", "mib_type17_read_entries.mib"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Command);
    std::filesystem::path out = Dir / c.Golden;
    int status = 0;
    std::string said = Cli("--product-type " + std::to_string(c.Type) + " " + c.Command + " " +
                               Quoted(Fixture(c.Project)) + " --out " + Quoted(out),
                           status);
    ASSERT_EQ(status, 0) << said;
    // The tool must print the path it wrote.
    EXPECT_THAT(said, HasSubstr(out.string()));
    Expect_Golden(c.Golden, out);
  }

  // The EDS carries the time of writing; everything else is the golden file.
  int status = 0;
  // The line counts must match before the loop indexes both files by the same k. Golden lines
  // holding Time= or Date= are skipped because they change with each run.
  std::filesystem::path eds = Dir / "a.eds";
  std::string said = Cli("--product-type 8 eds " + Quoted(Fixture("eds")) + " --out " + Quoted(eds), status);
  ASSERT_EQ(status, 0) << said;
  auto written = Split_Lines(Read_File(eds));
  auto golden = Split_Lines(Read_File(Fixture("golden") / "eds_type8_pdo_sdo.eds"));
  ASSERT_EQ(written.size(), golden.size());
  for (size_t k = 0; k < golden.size(); ++k) {
    if (golden[k].find("Time=") == std::string::npos && golden[k].find("Date=") == std::string::npos) {
      EXPECT_EQ(written[k], golden[k]) << "line " << k + 1;
    }
  }
}

// When --out names an existing folder, the tool builds the file name itself from the prefix, _ and
// the user part, and a date suffix. The regex accepts any eight-digit date starting with 20.
TEST_F(Description_Cli, Names_A_Gsdml_File_In_A_Folder_By_The_Convention) {
  std::filesystem::create_directories(Dir / "out");
  int status = 0;
  std::string said =
      Cli("gsdml " + Quoted(Fixture("gsdml/type12")) + " --out " + Quoted(Dir / "out") + " --user-part line1",
          status);
  ASSERT_EQ(status, 0) << said;
  auto it = std::filesystem::directory_iterator(Dir / "out");
  // Only the first entry of the folder is checked, so the folder must hold just the written file.
  ASSERT_NE(it, std::filesystem::directory_iterator());
  EXPECT_THAT(it->path().filename().string(),
              ::testing::MatchesRegex("GSDML-V2\\.31-Norvane-GZ012_line1-20[0-9]{6}\\.xml"));
}

TEST_F(Description_Cli, Refuses_A_User_Part_That_Would_Reach_Outside_The_Folder) {
  std::filesystem::create_directories(Dir / "out/a/b");
  // The literal is split after \x01 because a hex escape takes every hex digit that follows it,
  // and "a\x01b" would read \x01b as one escape.
  for (const char* user : {"x/../../escape", "../escape", "..\\escape", "a:b",
                           "a\x01"
                           "b"}) {
    SCOPED_TRACE(user);
    int status = 0;
    // The user part is wrapped in single quotes so the shell passes backslashes, colons and
    // control bytes through unchanged.
    const std::string said = Cli("gsdml " + Quoted(Fixture("gsdml/type12")) + " --out " +
                                     Quoted(Dir / "out/a/b") + " --user-part '" + user + "'",
                                 status);
    EXPECT_EQ(status, 1) << said;
    EXPECT_THAT(said, HasSubstr("--user-part: a file name part cannot hold"));
  }
  // No GSDML file was written anywhere under the test's folder.
  for (const auto& e : std::filesystem::recursive_directory_iterator(Dir))
    EXPECT_FALSE(e.path().filename().string().starts_with("GSDML") ||
                 e.path().filename().string().find("escape") != std::string::npos)
        << e.path();
}

// Exit 1 covers a missing --out, a missing project folder, missing communication parameters, a
// type without GSDML and out-of-range lengths. Exit 2 covers a malformed ParGen.xml and an output
// folder that does not exist.
TEST_F(Description_Cli, Exits_1_On_User_Errors_And_2_On_Unexpected_Failures) {
  std::filesystem::create_directories(Dir / "empty");
  Write_File(Dir / "bad" / "ParGen.xml", "<Par_Gen><PROFIBUS_SLAVE_NB_IN>");
  // Hand-edited lengths that the settings window refuses.
  Write_ParGen(Dir / "long", "<MODBUS_TCP_Slave_NB_IN>70000</MODBUS_TCP_Slave_NB_IN>"
                             "<PROFIBUS_SLAVE_NB_OUT>245</PROFIBUS_SLAVE_NB_OUT>");
  struct Case {
    std::string Args;
    int Status;
    const char* Says;
  };
  const Case cases[] = {
      {"--product-type 3 gsd " + Quoted(Dir / "empty") + " --out " + Quoted(Dir / "x.gsd"), 1,
       "Error! Please set the Set Communication Parameter before to create the GSD file"},
      {"--product-type 36 gsdml " + Quoted(Dir / "empty") + " --out " + Quoted(Dir / "x.xml"), 1,
       "no GSDML description"},
      {"mib " + Quoted(Dir / "missing") + " --out " + Quoted(Dir / "x.mib"), 1, "no project folder"},
      {"--product-type 3 gsd " + Quoted(Dir / "bad") + " --out " + Quoted(Dir / "x.gsd"), 2,
       "is not well-formed XML"},
      {"eds " + Quoted(Dir / "empty") + " --out " + Quoted(Dir / "gone" / "x.eds"), 2, "x.eds"},
      {"gsd " + Quoted(Dir / "empty"), 1, "--out"},
      {"--product-type 12 gsdml " + Quoted(Dir / "long") + " --out " + Quoted(Dir / "x.xml"), 1,
       "Error PROFINET!! Number Bytes IN must be between 1 and 1439"},
      {"--product-type 3 gsd " + Quoted(Dir / "long") + " --out " + Quoted(Dir / "x.gsd"), 1,
       "Error PROFIBUS Slave!! Number Byte OUT must be between 0 and 244"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args);
    int status = 0;
    std::string said = Cli(c.Args, status);
    EXPECT_EQ(status, c.Status) << said;
    EXPECT_THAT(said, HasSubstr(c.Says));
  }
  // None of the refused commands may leave a file behind.
  EXPECT_FALSE(std::filesystem::exists(Dir / "x.gsd"));
  EXPECT_FALSE(std::filesystem::exists(Dir / "x.xml"));
}

} // namespace
} // namespace weldar
