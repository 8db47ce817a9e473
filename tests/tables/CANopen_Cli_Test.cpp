// The CANopen tables on the command line as a user reaches them: listed,
// checked with the windows' messages, and read by the EDS writer and the
// compiler from the same files.
#include "Table_Test_Util.h"

#include "../compiler/Compiler_Test_Util.h"

#include <gtest/gtest.h>

namespace weldar {

using namespace test;
namespace fs = std::filesystem;

namespace {

Cli_Run Run_Cli(const Temp_Project& scratch, const std::string& args) {
  return Run_Weldar_Cli(scratch.Folder, "--app-folder '" + scratch.Folder.string() + "' " + args);
}

} // namespace

TEST(CANopen_Cli, List_Check_EDS_And_Compile_From_The_Same_Files) {
  Temp_Project scratch, project;
  const fs::path fixture = fs::path(WELDAR_TEST_DATA) / "tables" / "type8_canopen";
  for (const auto& e : fs::directory_iterator(fixture))
    if (e.is_regular_file())
      fs::copy_file(e.path(), project.Folder / e.path().filename());
  const std::string folder = "'" + project.Folder.string() + "'";

  Cli_Run r = Run_Cli(scratch, "--product-type 24 table list " + folder);
  ASSERT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(r.Out, "sdo-server\tSDO_Server_CANopen.xml\tread 500 rows\twrite 500 rows\n"
                   "sdo-client\tSDO_Client_CANopen.xml\tread 256 rows\twrite 256 rows\n"
                   "pdo\tPDO_CANopen.xml\treceive 30 rows\ttransmit 30 rows\n");
  EXPECT_EQ(Run_Cli(scratch, "--product-type 8 check " + folder).Exit, 0);

  // The EDS describes every PDO row of the full table.
  const fs::path eds = scratch.Folder / "out.eds";
  r = Run_Cli(scratch, "--product-type 8 eds " + folder + " --out '" + eds.string() + "'");
  ASSERT_EQ(r.Exit, 0) << r.Err;
  const std::string text = Read_File(eds);
  EXPECT_NE(text.find("NrOfRXPDO=30\r\nNrOfTXPDO=30\r\n"), std::string::npos);
  EXPECT_NE(text.find("[1A1Dsub6]"), std::string::npos);

  // A failing row: the window's message, from `table check` and `check` alike.
  project.Write("NodeGuard.xml",
                Table_Xml("Node_Guarding", "1.512", {})
                    .replace(15, 0, Row_Xml({{"NodeID", "3"}, {"GuardTime", "0"}, {"LifeTimeFactor", "1"}})));
  for (const std::string cmd : {"table check ", "check "}) {
    r = Run_Cli(scratch, "--product-type 33 " + cmd + folder);
    EXPECT_EQ(r.Exit, 1) << cmd;
    EXPECT_EQ(r.Err, "NodeGuard.xml: Error row 1!! Guard Time must be between 1 and 65535 ms\n") << cmd;
  }
  // Type 24 has no node guarding: the file is neither checked nor compiled.
  EXPECT_EQ(Run_Cli(scratch, "--product-type 24 check " + folder).Exit, 0);

  // An SDO object the EDS cannot hold stops the window, the EDS and nothing else.
  project.Write(
      "SDO_Server_CANopen.xml",
      Table_Xml(
          "EtherNetIP_to_SDO_CANopen", "1.512",
          {{"SDO_Read", {{{"Index", "0x2000"}, {"SubIndex", "255"}, {"NByte", "1"}, {"Address_B1", "0"}}}},
           {"SDO_Write", {}}}));
  r = Run_Cli(scratch, "--product-type 24 table check " + folder + " sdo-server");
  EXPECT_EQ(r.Exit, 1);
  EXPECT_EQ(r.Err,
            "SDO_Server_CANopen.xml: Error row 1!! [SDO in Read] SubIndex must be between 0x00 and 0xFF "
            "(SubIndex 255 is reserved)\n");
  EXPECT_NE(Run_Cli(scratch, "--product-type 24 eds " + folder + " --out '" + eds.string() + "'").Exit, 0);
  r = Run_Cli(scratch, "--product-type 24 compile " + folder);
  ASSERT_EQ(r.Exit, 0) << r.Err;
  r = Run_Cli(scratch, "--product-type 24 inspect '" + (project.Folder / "bin" / "bank2.bin").string() + "'");
  EXPECT_EQ(r.Exit, 0) << r.Err;
  EXPECT_NE(
      r.Out.find(
          "  sdo server read 0 at 0\n      4  index = 8192 (0x2000)\n      6  sub_index = 255 (0xFF)\n"),
      std::string::npos)
      << r.Out;
}

} // namespace weldar
