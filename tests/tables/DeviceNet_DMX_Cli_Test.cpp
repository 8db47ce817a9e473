// The DeviceNet and DMX tables through weldar-cli: listed, checked as the
// windows check them, and a broken file that stops the compile and leaves
// the banks of the last compile in place.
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

TEST(DeviceNet_DMX_Cli, Check_Then_A_Broken_File_Stops_The_Compile) {
  Temp_Project project, scratch;
  const std::string folder = "'" + project.Folder.string() + "'";
  project.Write("DNETM_Net.xml", "<DNET_Net><row ID=\"3\" NB_IN=\"1\" NB_OUT=\"2\"/>"
                                 "<row ID=\"4\" NB_IN=\"0\" NB_OUT=\"1\"/></DNET_Net>");
  project.Write("DNETM_DefOff.xml",
                "<Define_Offset><Nodo_DNET><ByteIN><row Offset=\"5\" Mnemonic=\"\"/></ByteIN>"
                "<ByteOUT><row Offset=\"9\" Mnemonic=\"\"/><row Offset=\"None\" Mnemonic=\"\"/>"
                "</ByteOUT></Nodo_DNET><Nodo_DNET><ByteIN/><ByteOUT><row Offset=\"9\" "
                "Mnemonic=\"\"/></ByteOUT></Nodo_DNET></Define_Offset>");

  Cli_Run r = Run_Cli(scratch, "--product-type 1 table list " + folder);
  EXPECT_EQ(r.Out, "devicenet-network\tDNETM_Net.xml\tslaves 2 rows\n"
                   "devicenet-offsets\tDNETM_DefOff.xml\tin 1 rows\tout 3 rows\n");
  r = Run_Cli(scratch, "--product-type 1 check " + folder);
  EXPECT_EQ(r.Exit, 1);
  EXPECT_EQ(r.Err, "DNETM_DefOff.xml: Error in ByteOUT! The same byte of EtherNet/IP is used in two bytes "
                   "DeviceNet\nID 3 Byte 0 - ID 4 Byte 0\n");

  // Compiled once, then a hand-edited network: the compile stops, the banks stay.
  project.Write("DNETM_DefOff.xml", "<Define_Offset/>");
  ASSERT_EQ(Run_Cli(scratch, "--product-type 1 compile " + folder).Exit, 0);
  const std::string before = Read_File(project.Folder / "bin" / "bank.bin");
  project.Write("DNETM_Net.xml", "<DNET_Net>\n<row ID=\"3\" NB_IN=\"1\" NB_OUT=\"2\"/>\n"
                                 "<row ID=\"4\" NB_IN=\"one\" NB_OUT=\"1\"/></DNET_Net>");
  r = Run_Cli(scratch, "--product-type 1 compile " + folder);
  EXPECT_EQ(r.Exit, 2);
  EXPECT_NE(
      r.Err.find("DNETM_Net.xml: line 3: row 2: the attribute NB_IN holds \"one\", which is not a number"),
      std::string::npos)
      << r.Err;
  EXPECT_TRUE(Read_File(project.Folder / "bin" / "bank.bin") == before);

  // The DMX window's check: the row and the bound.
  project.Write("DMX_Default_Values.xml", "<DMX_Default_Values><Row Default_Value=\"0\"/><Row "
                                          "Default_Value=\"300\"/></DMX_Default_Values>");
  r = Run_Cli(scratch, "--product-type 22 table check " + folder);
  EXPECT_EQ(r.Exit, 1);
  EXPECT_NE(r.Err.find("Error row 2!! Default Value must be between 0 and 255"), std::string::npos) << r.Err;
}

} // namespace weldar
