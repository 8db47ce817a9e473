// weldar-cli compile and inspect, run as a user runs them.
#include "Compiler_Test_Util.h"

#include <gtest/gtest.h>

namespace weldar {

using namespace test;
namespace fs = std::filesystem;

namespace {

Cli_Run Run_Cli(const Temp_Project& scratch, const std::string& args) {
  return Run_Weldar_Cli(scratch.Folder, args);
}

} // namespace

TEST(Compiler_Cli, Compile_Writes_The_Banks_And_Prints_Each_With_Its_Size) {
  Temp_Project project, scratch;
  project.Par_Gen({{"PROFINET_NAME_STA", "cli-test"}});
  const std::string folder = project.Folder.string();

  Cli_Run r = Run_Cli(scratch, "--product-type 17 compile '" + folder + "'");
  EXPECT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(r.Out, folder + "/bin/bank.bin\t26624\n" + folder + "/bin/bank1.bin\t2048\n" + folder +
                       "/bin/bank1_K64.bin\t2048\n" + folder + "/bin/bank2_K64.bin\t24576\n");
  const std::string bank = Read_File(project.Folder / "bin" / "bank.bin");
  EXPECT_EQ(bank,
            std::string(reinterpret_cast<const char*>(project.Compile(17).Files[0].Bytes.data()), 26624));

  r = Run_Cli(scratch, "--product-type 17 inspect '" + folder + "/bin/bank.bin'");
  EXPECT_EQ(r.Exit, 0) << r.Err;
  EXPECT_NE(r.Out.find("station_name_440 = \"cli-test\""), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("holds"), std::string::npos);

  r = Run_Cli(scratch, "inspect --kind param '" + folder + "/bin/bank1_K64.bin'");
  EXPECT_EQ(r.Exit, 0) << r.Err;
  EXPECT_NE(r.Out.find("station_name_80 = \"cli-test\""), std::string::npos) << r.Out;
}

TEST(Compiler_Cli, Failures_Exit_With_Their_Codes) {
  Temp_Project project, scratch;
  const std::string folder = project.Folder.string();
  ASSERT_EQ(Run_Cli(scratch, "compile '" + folder + "'").Exit, 0);
  const std::string old = Read_File(project.Folder / "bin" / "bank.bin");

  project.Write("ParGen.xml", "<Par_Gen><PROFINET_IP1>");
  Cli_Run r = Run_Cli(scratch, "compile '" + folder + "'");
  EXPECT_EQ(r.Exit, 2);
  EXPECT_NE(r.Err.find(folder + "/ParGen.xml"), std::string::npos) << r.Err;
  EXPECT_EQ(Read_File(project.Folder / "bin" / "bank.bin"), old);

  EXPECT_EQ(Run_Cli(scratch, "compile '" + folder + "/none'").Exit, 1);
  r = Run_Cli(scratch, "inspect '" + folder + "/bin/bank7.bin'");
  EXPECT_EQ(r.Exit, 1);
  EXPECT_NE(r.Err.find("--kind"), std::string::npos) << r.Err;
  EXPECT_EQ(Run_Cli(scratch, "inspect --kind nothing '" + folder + "/bin/bank.bin'").Exit, 1);
  EXPECT_EQ(Run_Cli(scratch, "inspect '" + folder + "/bank.bin'").Exit, 2) << "no such file";
}

TEST(Compiler_Cli, Compile_Refuses_What_The_Settings_Window_Refuses_And_Writes_Nothing) {
  Temp_Project project, scratch;
  const std::string folder = project.Folder.string();
  ASSERT_EQ(Run_Cli(scratch, "compile '" + folder + "'").Exit, 0);
  const std::string old = Read_File(project.Folder / "bin" / "bank1.bin");
  struct Case {
    Elements Par_Gen;
    const char* Err;
  } cases[] = {
      // A hand-edited byte count would reach the device as 4294967295.
      {{{"MODBUS_TCP_Slave_NB_IN", "-1"}}, "Error PROFINET!! Number Bytes IN must be between 1 and 1439\n"},
      {{{"PROFINET_NAME_STA", std::string(300, 'n')}},
       "Error!! PROFINET Name of Station must have at most 31 characters\n"},
  };
  for (const Case& c : cases) {
    project.Par_Gen(c.Par_Gen);
    Cli_Run r = Run_Cli(scratch, "compile '" + folder + "'");
    EXPECT_EQ(r.Exit, 1);
    EXPECT_EQ(r.Err, c.Err);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(Read_File(project.Folder / "bin" / "bank1.bin"), old);
  }
}

TEST(Compiler_Cli, Inspect_Fails_On_A_Bank_The_Device_Would_Refuse_With_The_Same_Listing) {
  Temp_Project project, scratch;
  const std::string folder = project.Folder.string();
  ASSERT_EQ(Run_Cli(scratch, "compile '" + folder + "'").Exit, 0);
  const std::string bank = Read_File(project.Folder / "bin" / "bank1.bin");
  struct Case {
    const char* Name;
    std::string Bytes;
    int Exit;
    const char* Err;
  } cases[] = {
      {"bank1.bin", bank, 0, ""},
      {"bank1.bin", std::string(bank).replace(100, 1, 1, static_cast<char>(bank[100] ^ 1)), 1,
       "bank1.bin: a checksum does not hold\n"},
      {"bank1.bin", bank.substr(0, 1000), 1, "bank1.bin: the file is cut short\n"},
  };
  for (const Case& c : cases) {
    const fs::path dir = scratch.Folder / "inspect";
    fs::create_directories(dir);
    Write_File_Atomic(dir / c.Name, c.Bytes);
    Cli_Run r = Run_Cli(scratch, "inspect '" + (dir / c.Name).string() + "'");
    EXPECT_EQ(r.Exit, c.Exit) << c.Err;
    EXPECT_EQ(r.Err, c.Err);
    EXPECT_NE(r.Out.find("bank1.bin: " + std::to_string(c.Bytes.size()) + " bytes"), std::string::npos)
        << r.Out;
  }
}

} // namespace weldar
