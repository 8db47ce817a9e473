// weldar-cli compile and inspect, run as a user runs them.
#include "Compiler_Test_Util.h"

#include "platform/Read_Input_File.h"
#include "support/Bad_Inputs.h"

#include <gtest/gtest.h>

namespace weldar {

using namespace test;
namespace fs = std::filesystem;

namespace {

// Each call writes the program's output to cli.out and cli.err in the scratch folder, so a run's
// captured text replaces the previous run's. The scratch folder is kept apart from the project so
// that these files never land in the folder being compiled.
Cli_Run Run_Cli(const Temp_Project& scratch, const std::string& args) {
  return Run_Weldar_Cli(scratch.Folder, args);
}

} // namespace

// compile prints one line per bank file: its full path, a tab, then its size in bytes. Product
// type 17 writes four files.
TEST(Compiler_Cli, Compile_Writes_The_Banks_And_Prints_Each_With_Its_Size) {
  Temp_Project project, scratch;
  // Only the station name is given, so every other setting keeps its default.
  project.Par_Gen({{"PROFINET_NAME_STA", "cli-test"}});
  const std::string folder = project.Folder.string();

  // The path is single-quoted because Run_Weldar_Cli hands `args` to the shell, which would
  // otherwise split a folder path at any space.
  Cli_Run r = Run_Cli(scratch, "--product-type 17 compile '" + folder + "'");
  EXPECT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(r.Out, folder + "/bin/bank.bin\t26624\n" + folder + "/bin/bank1.bin\t2048\n" + folder +
                       "/bin/bank1_K64.bin\t2048\n" + folder + "/bin/bank2_K64.bin\t24576\n");
  // The CLI's bank.bin must equal the first file of an in-process Compile(17). The string takes
  // exactly 26624 bytes, the size printed for bank.bin, so this relies on Files[0] being bank.bin.
  const std::string bank = Read_File(project.Folder / "bin" / "bank.bin");
  EXPECT_EQ(bank,
            std::string(reinterpret_cast<const char*>(project.Compile(17).Files[0].Bytes.data()), 26624));

  // The listing names the station text by a field name that differs per file: station_name_440
  // here and station_name_80 in bank1_K64.bin. The word "holds" is looked for because a damaged
  // bank is reported with "a checksum does not hold".
  r = Run_Cli(scratch, "--product-type 17 inspect '" + folder + "/bin/bank.bin'");
  EXPECT_EQ(r.Exit, 0) << r.Err;
  EXPECT_NE(r.Out.find("station_name_440 = \"cli-test\""), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("holds"), std::string::npos);

  // With no --product-type given, --kind param tells inspect how to read the file.
  r = Run_Cli(scratch, "inspect --kind param '" + folder + "/bin/bank1_K64.bin'");
  EXPECT_EQ(r.Exit, 0) << r.Err;
  EXPECT_NE(r.Out.find("station_name_80 = \"cli-test\""), std::string::npos) << r.Out;
}

// The exit code separates the failures. 2 means a project file cannot be parsed, and the message
// names that file. 1 covers a missing folder, a bank name whose kind cannot be told, an unknown
// --kind and a missing file.
TEST(Compiler_Cli, Failures_Exit_With_Their_Codes) {
  Temp_Project project, scratch;
  const std::string folder = project.Folder.string();
  // A first good compile leaves a bank.bin to compare against, which proves that the failed
  // compile below writes nothing.
  ASSERT_EQ(Run_Cli(scratch, "compile '" + folder + "'").Exit, 0);
  const std::string old = Read_File(project.Folder / "bin" / "bank.bin");

  // The XML is cut off inside an element, so it is not well-formed.
  project.Write("ParGen.xml", "<Par_Gen><PROFINET_IP1>");
  Cli_Run r = Run_Cli(scratch, "compile '" + folder + "'");
  EXPECT_EQ(r.Exit, 2);
  EXPECT_NE(r.Err.find(folder + "/ParGen.xml"), std::string::npos) << r.Err;
  EXPECT_EQ(Read_File(project.Folder / "bin" / "bank.bin"), old);

  EXPECT_EQ(Run_Cli(scratch, "compile '" + folder + "/none'").Exit, 1);
  // No bank7.bin was ever written, yet the error still points the user at --kind.
  r = Run_Cli(scratch, "inspect '" + folder + "/bin/bank7.bin'");
  EXPECT_EQ(r.Exit, 1);
  EXPECT_NE(r.Err.find("--kind"), std::string::npos) << r.Err;
  EXPECT_EQ(Run_Cli(scratch, "inspect --kind nothing '" + folder + "/bin/bank.bin'").Exit, 1);
  // A path that names no bank file is the user's mistake.
  EXPECT_EQ(Run_Cli(scratch, "inspect '" + folder + "/bank.bin'").Exit, 1) << "no such file";
}

// A value the settings checks refuse gives exit 1, exactly one message on stderr, nothing on
// stdout, and an unchanged bank1.bin.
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
  // Par_Gen rewrites ParGen.xml whole, so each case holds only its own element and nothing carries
  // over from the case before.
  for (const Case& c : cases) {
    project.Par_Gen(c.Par_Gen);
    Cli_Run r = Run_Cli(scratch, "compile '" + folder + "'");
    EXPECT_EQ(r.Exit, 1);
    EXPECT_EQ(r.Err, c.Err);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(Read_File(project.Folder / "bin" / "bank1.bin"), old);
  }
}

// A damaged bank is still listed with its size on stdout, but stderr says what is wrong and the
// exit code is 1.
TEST(Compiler_Cli, Inspect_Fails_On_A_Bank_The_Device_Would_Refuse_With_The_Same_Listing) {
  Temp_Project project, scratch;
  const std::string folder = project.Folder.string();
  ASSERT_EQ(Run_Cli(scratch, "compile '" + folder + "'").Exit, 0);
  // The three cases are the compiled bank1.bin as is, the same bytes with the low bit of byte 100
  // flipped, and its first 1000 bytes.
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
    // Every case writes to the same path; create_directories does nothing once the folder exists.
    const fs::path dir = scratch.Folder / "inspect";
    fs::create_directories(dir);
    // The name is kept as bank1.bin so inspect can tell the kind from it. Stderr carries only that
    // file name before the message, not the full path.
    Write_File_Atomic(dir / c.Name, c.Bytes);
    Cli_Run r = Run_Cli(scratch, "inspect '" + (dir / c.Name).string() + "'");
    EXPECT_EQ(r.Exit, c.Exit) << c.Err;
    EXPECT_EQ(r.Err, c.Err);
    // On success and failure alike the listing starts with the size, for example "bank1.bin: 1000
    // bytes" for the cut copy.
    EXPECT_NE(r.Out.find("bank1.bin: " + std::to_string(c.Bytes.size()) + " bytes"), std::string::npos)
        << r.Out;
  }
}

// inspect reads its file as the project files are read: a FIFO, a device,
// a folder or a file far too large is refused at once, exit 1.
TEST(Compiler_Cli, Inspect_Reads_Only_Regular_Files_Of_Sane_Size) {
  Temp_Project scratch;
  // Each bad input is made under scratch/in; the oversized one is one byte past
  // Max_Input_File_Size.
  for (const Bad_Input& b : Make_Bad_Inputs(scratch.Folder / "in", Max_Input_File_Size + 1)) {
    SCOPED_TRACE(b.Name);
    // The program is started from an argument vector rather than through the shell. The 30-second
    // limit turns a read that blocks, such as one on a FIFO, into a timeout instead of a hung
    // test.
    const Program_Run r =
        Run_With_Time_Limit({std::string(WELDAR_BIN_DIR) + "/weldar-cli", "--app-folder",
                             scratch.Folder.string(), "inspect", "--kind", "param", b.Path.string()},
                            std::chrono::seconds(30), scratch.Folder / "run");
    // No timeout means the input was refused without waiting on it.
    EXPECT_FALSE(r.Timed_Out);
    EXPECT_EQ(r.Exit, 1) << r.Err;
    EXPECT_EQ(r.Out, "");
    // Errors take the form "<path>: cannot be read: <reason>", where b.Said is the reason expected
    // for that kind of input.
    EXPECT_NE(r.Err.find(b.Path.string() + ": cannot be read: " + b.Said), std::string::npos) << r.Err;
  }
}

// A table image cut short or with a byte its encoder never writes is not a
// bank the compiler made: listed as it is, and exit 1 with what is wrong.
TEST(Compiler_Cli, Inspect_Fails_On_A_Table_Image_No_Compile_Writes) {
  Temp_Project scratch;
  const fs::path golden = fs::path(WELDAR_TEST_DATA) / "tables" / "type8_canopen" / "golden" / "bank2.bin";
  // The golden bank2.bin of the type 8 CANopen fixture serves as a known good table image.
  const std::string bank = Read_File(golden);
  const fs::path dir = scratch.Folder / "x";
  fs::create_directories(dir);
  struct Case {
    const char* Name;
    std::string Bytes;
    int Exit;
    const char* Err; // a part of it
  } cases[] = {
      {"as compiled", bank, 0, ""},
      {"cut within a record", bank.substr(0, 100), 1, "the file is cut short"},
      {"cut after whole records", bank.substr(0, 96), 1, "the file is cut short"},
      {"a byte set in an unused record", std::string(bank).replace(bank.size() - 40, 1, 1, '\x01'), 1,
       "in use after an unused record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case replaces the same bank2.bin, so the listing always names bank2.bin.
    Write_File_Atomic(dir / "bank2.bin", c.Bytes);
    // --product-type 8 makes inspect read bank2.bin as that product's table.
    const Cli_Run r = Run_Cli(scratch, "--product-type 8 inspect '" + (dir / "bank2.bin").string() + "'");
    EXPECT_EQ(r.Exit, c.Exit) << r.Err;
    // This is a substring check. For the good case c.Err is "", which find always matches, so that
    // case rests on the exit code.
    EXPECT_NE(r.Err.find(c.Err), std::string::npos) << r.Err;
    // The size line is printed even when inspect fails, as in the bank1.bin test.
    EXPECT_NE(r.Out.find("bank2.bin: " + std::to_string(c.Bytes.size()) + " bytes"), std::string::npos);
  }
}

} // namespace weldar
