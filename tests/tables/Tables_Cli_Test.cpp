// weldar-cli table and check commands as a user runs them, and a table file
// through compile and inspect.
#include "Table_Test_Util.h"

#include "../compiler/Compiler_Test_Util.h"

#include "platform/Read_Input_File.h"
#include "support/Bad_Inputs.h"

#include <gtest/gtest.h>

namespace weldar {

using namespace test;
namespace fs = std::filesystem;

namespace {

// Runs weldar-cli from the scratch folder and points --app-folder at scratch as well, so the
// program's own settings land there and never in the project folder. The single quotes keep a path
// with spaces as one argument.
Cli_Run Run_Cli(const Temp_Project& scratch, const std::string& args) {
  return Run_Weldar_Cli(scratch.Folder, "--app-folder '" + scratch.Folder.string() + "' " + args);
}

} // namespace

// Product type 4 selects the modbus-master table, stored as ModbusM_SetAccess.xml. The table has
// two read rows, the second with Slave_ID 7, and one write row. The compile step at the end relies
// on that Slave_ID.
TEST(Tables_Cli, Check_Export_Import_Compile_And_Inspect) {
  Temp_Project project, scratch;
  const std::string folder = "'" + project.Folder.string() + "'";
  const std::string xml = Table_Xml("EtherNetIP_to_Modbus", "1.817",
                                    {{"Modbus_Read", {Master_Read, With(Master_Read, {{"Slave_ID", "7"}})}},
                                     {"Modbus_Write", {Master_Write}}});
  project.Write("ModbusM_SetAccess.xml", xml);

  Cli_Run r = Run_Cli(scratch, "--product-type 4 table list " + folder);
  EXPECT_EQ(r.Exit, 0) << r.Err;
  // list prints one tab-separated line per table: its name, its file, then the used row count of
  // each grid.
  EXPECT_EQ(r.Out, "modbus-master\tModbusM_SetAccess.xml\tread 2 rows\twrite 1 rows\n");
  r = Run_Cli(scratch, "--product-type 4 table show " + folder + " modbus-master --grid write");
  EXPECT_EQ(r.Exit, 0) << r.Err;
  // rfind at position 0 is a prefix test. The write grid's first line must begin with its row
  // number and cells, whatever follows them.
  EXPECT_EQ(r.Out.rfind("write 1: Enable=\"Y\" Slave_ID=\"2\"", 0), 0u) << r.Out;
  EXPECT_EQ(Run_Cli(scratch, "--product-type 4 table check " + folder).Exit, 0);
  EXPECT_EQ(Run_Cli(scratch, "--product-type 4 check " + folder).Exit, 0);

  // Export both grids, clear the file, import them back: the same file.
  const std::string read_csv = "'" + (scratch.Folder / "read.csv").string() + "'";
  const std::string write_csv = "'" + (scratch.Folder / "write.csv").string() + "'";
  ASSERT_EQ(
      Run_Cli(scratch, "--product-type 4 table export-csv " + folder + " modbus-master " + read_csv).Exit, 0);
  ASSERT_EQ(Run_Cli(scratch, "--product-type 4 table export-csv " + folder + " modbus-master " + write_csv +
                                 " --grid write")
                .Exit,
            0);
  // A second export to read.csv fails without --force because the file now exists. read.csv keeps
  // its first content for the import below.
  EXPECT_EQ(
      Run_Cli(scratch, "--product-type 4 table export-csv " + folder + " modbus-master " + read_csv).Exit, 1)
      << "an existing file needs --force";
  // With the project file removed, the two imports must rebuild it from the CSV files alone. The
  // read grid is imported first and the write grid then joins the same file. The result must equal
  // the original XML byte for byte.
  fs::remove(project.Folder / "ModbusM_SetAccess.xml");
  r = Run_Cli(scratch, "--product-type 4 table import-csv " + folder + " modbus-master " + read_csv);
  ASSERT_EQ(r.Exit, 0) << r.Err;
  r = Run_Cli(scratch, "--product-type 4 table import-csv " + folder + " modbus-master " + write_csv +
                           " --grid write");
  ASSERT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(Read_File(project.Folder / "ModbusM_SetAccess.xml"), xml);

  // A failing row: check names it as the window does, in both commands.
  project.Write("ModbusM_SetAccess.xml",
                Table_Xml("EtherNetIP_to_Modbus", "1.817",
                          {{"Modbus_Read", {With(Master_Read, {{"NPoint", "126"}})}}}));
  // The table-only check and the full project check give the same stderr text, prefixed with the
  // file name. NPoint 126 is one past the bound 125 named in the message, and row 1 is the table's
  // only row.
  for (const std::string cmd : {"table check ", "check "}) {
    r = Run_Cli(scratch, "--product-type 4 " + cmd + folder);
    EXPECT_EQ(r.Exit, 1) << cmd;
    EXPECT_EQ(r.Err, "ModbusM_SetAccess.xml: Error row 1!! [Modbus Read] NPoint must be between 1 and 125\n")
        << cmd;
  }

  // A malformed file: exit 1 naming the file and line.
  project.Write(
      "ModbusM_SetAccess.xml",
      "<EtherNetIP_to_Modbus>\n<Modbus_Read>\n<row Enable=\"Y\"/>\n</Modbus_Read></EtherNetIP_to_Modbus>");
  r = Run_Cli(scratch, "--product-type 4 table show " + folder + " modbus-master");
  EXPECT_EQ(r.Exit, 1);
  EXPECT_NE(r.Err.find("ModbusM_SetAccess.xml: line 3: row 1 of Modbus_Read lacks the attribute"),
            std::string::npos)
      << r.Err;

  // Compile, then list the records of the bank.
  project.Write("ModbusM_SetAccess.xml", xml);
  // The valid table is written back first, so the bank holds both read rows and the write row.
  // inspect then reads bin/bank.bin, which compile writes inside the project folder.
  ASSERT_EQ(Run_Cli(scratch, "--product-type 4 compile " + folder).Exit, 0);
  r = Run_Cli(scratch, "--product-type 4 inspect '" + (project.Folder / "bin" / "bank.bin").string() + "'");
  EXPECT_EQ(r.Exit, 0) << r.Err;
  EXPECT_NE(r.Out.find("  record 1 at 2080\n"), std::string::npos) << r.Out;
  // slave_id = 7 comes only from the second read row's Slave_ID, so finding it shows that the With
  // override reached the compiled bank.
  EXPECT_NE(r.Out.find("slave_id = 7"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("function = 5"), std::string::npos) << r.Out;
}

// Product type 11 selects modbus-tcp-master. The CSV uses ";" and CR LF, with a title line and
// three data rows. The first row is valid, the second has a three-part IP address and the third
// has Slave ID 256.
TEST(Tables_Cli, Import_Lists_Every_Failing_Line_And_Writes_Nothing) {
  Temp_Project project, scratch;
  const std::string folder = "'" + project.Folder.string() + "'";
  const fs::path csv = scratch.Folder / "in.csv";
  Write_File_Atomic(csv,
                    "Slave IP Address;Port;Slave ID;Type;Address;NPoint;Poll Time;Max Error;Position;Start "
                    "Bit;Swap;Swap Word;Mnemonic;\r\n"
                    "1.2.3.4;502;1;Holding Register;0;1;10;0;0;;N;N;;\r\n"
                    "1.2.3;502;1;Holding Register;0;1;10;0;0;;N;N;;\r\n"
                    "1.2.3.4;502;256;Holding Register;0;1;10;0;0;;N;N;;\r\n");
  const Cli_Run r = Run_Cli(scratch, "--product-type 11 table import-csv " + folder + " modbus-tcp-master '" +
                                         csv.string() + "'");
  EXPECT_EQ(r.Exit, 1);
  EXPECT_EQ(r.Err, csv.string() +
                       ":3: Error row 2!! [Modbus Read] Slave IP Address must be a valid TCP IP Address "
                       "(Ex. 192.168.1.125)\n" +
                       csv.string() + ":4: Error row 3!! [Modbus Read] Slave ID must be between 0 and 255\n");
  EXPECT_FALSE(fs::exists(project.Folder / "ModbusTCPM_SetAccess.xml"));
  EXPECT_EQ(Run_Cli(scratch, "--product-type 11 table show " + folder + " snmp-trap").Exit, 1);
}

// The file given to import is read as the project files are: a regular file
// of sane size, or a clear refusal (exit 1) instead of a wait for ever or an
// endless read.
TEST(Tables_Cli, Import_Reads_Only_Regular_Files_Of_Sane_Size) {
  Temp_Project project, scratch;
  // Make_Bad_Inputs builds one path per kind of bad input under scratch/in, one of them a byte
  // over Max_Input_File_Size. The command line is built directly so that Run_With_Time_Limit can
  // end a run that blocks.
  for (const Bad_Input& b : Make_Bad_Inputs(scratch.Folder / "in", Max_Input_File_Size + 1)) {
    SCOPED_TRACE(b.Name);
    const Program_Run r =
        Run_With_Time_Limit({std::string(WELDAR_BIN_DIR) + "/weldar-cli", "--app-folder",
                             scratch.Folder.string(), "--product-type", "4", "table", "import-csv",
                             project.Folder.string(), "modbus-master", b.Path.string()},
                            std::chrono::seconds(30), scratch.Folder / "run");
    // A timeout would mean the program waited on its input. The error must carry the path and the
    // reason that the Bad_Input gives in Said.
    EXPECT_FALSE(r.Timed_Out);
    EXPECT_EQ(r.Exit, 1) << r.Err;
    EXPECT_NE(r.Err.find(b.Path.string() + ": cannot be read: " + b.Said), std::string::npos) << r.Err;
  }
  EXPECT_FALSE(fs::exists(project.Folder / "ModbusM_SetAccess.xml"));
}

// The export names the cells it cannot hold in Windows-1252 and quotes the
// cells that hold its separator or a line break, which the import reads back;
// a file without its title line is refused at line 1.
TEST(Tables_Cli, Export_Names_Lost_Cells_And_Import_Reads_Quoted_Cells_Back) {
  Temp_Project project, scratch;
  const std::string folder = "'" + project.Folder.string() + "'";
  // The first read row's Mnemonic holds characters outside Windows-1252. The second holds the
  // separator, a CR LF break written as XML character references, and quote marks.
  project.Write("ModbusM_SetAccess.xml",
                Table_Xml("EtherNetIP_to_Modbus", "1.817",
                          {{"Modbus_Read",
                            {With(Master_Read, {{"Mnemonic", "\xCE\xA9\xE4\xB8\xAD"}}),
                             With(Master_Read, {{"Mnemonic", "a;b&#13;&#10;c &quot;d&quot;"}})}},
                           {"Modbus_Write", {Master_Write}}}));
  const fs::path csv = scratch.Folder / "read.csv";
  Cli_Run r = Run_Cli(scratch, "--product-type 4 table export-csv " + folder + " modbus-master '" +
                                   csv.string() + "'");
  EXPECT_EQ(r.Exit, 0) << r.Err;
  // Export still exits 0, but it names row 1 on stderr as the only cell that lost characters, and
  // those characters were written as "?".
  EXPECT_EQ(r.Err,
            csv.string() +
                ": row 1, column Mnemonic: characters that Windows-1252 cannot hold were written as \"?\"\n");
  const std::string text = Read_File(csv);
  // The second Mnemonic is quoted because it holds ";" and a line break, and each inner quote mark
  // is doubled.
  EXPECT_NE(text.find(";\"a;b\r\nc \"\"d\"\"\";\r\n"), std::string::npos) << text;

  r = Run_Cli(scratch,
              "--product-type 4 table import-csv " + folder + " modbus-master '" + csv.string() + "'");
  ASSERT_EQ(r.Exit, 0) << r.Err;
  r = Run_Cli(scratch, "--product-type 4 table show " + folder + " modbus-master");
  // After the import the replaced characters stay "?". The quoted cell comes back whole, with its
  // line break and its single quote marks.
  EXPECT_NE(r.Out.find("Mnemonic=\"??\""), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("Mnemonic=\"a;b\r\nc \"d\"\""), std::string::npos) << r.Out;

  const std::string before = Read_File(project.Folder / "ModbusM_SetAccess.xml");
  Write_File_Atomic(csv, text.substr(text.find("\r\n") + 2));
  r = Run_Cli(scratch,
              "--product-type 4 table import-csv " + folder + " modbus-master '" + csv.string() + "'");
  EXPECT_EQ(r.Exit, 1);
  EXPECT_EQ(r.Err.rfind(csv.string() + ":1: the title line does not name the grid's columns", 0), 0u)
      << r.Err;
  EXPECT_EQ(Read_File(project.Folder / "ModbusM_SetAccess.xml"), before);
}

} // namespace weldar
