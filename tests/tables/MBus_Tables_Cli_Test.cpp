// weldar-cli on the M-Bus agent's SNMP access table: list, show, check,
// export and import through "M_Bus.xml".
#include "../compiler/Compiler_Test_Util.h"

#include "mbus/MBus_Network.h"

#include <gtest/gtest.h>

namespace weldar {

using namespace test;
namespace fs = std::filesystem;

namespace {

// Runs the CLI from the scratch folder, with that folder as app folder and product type 21; each
// test passes the project folder in its own arguments.
Cli_Run Run_Cli(const Temp_Project& scratch, const std::string& args) {
  return Run_Weldar_Cli(scratch.Folder,
                        "--app-folder '" + scratch.Folder.string() + "' --product-type 21 " + args);
}

} // namespace

TEST(MBus_Tables_Cli, The_SNMP_Access_Table_From_And_Into_The_Network_File) {
  Temp_Project project, scratch;
  const std::string folder = "'" + project.Folder.string() + "' ";
  // One node with a primary ID and a state object, plus one enabled variable, gives two rows,
  // which "read 2 rows" below expects.
  TNodo n;
  n.Description = "Heat";
  n.Node_ID_Primary = 5;
  n.Node_State = 1;
  n.NS_Desc = "heatstate";
  // Both objects get a trap address, since an empty one fails the check.
  n.NS_IP_Add = "127.0.0.2";
  TVariabile v;
  v.Enable = true;
  v.Description = "Total";
  v.Var_Desc = "energy";
  v.Var_IP_Add = "127.0.0.2";
  n.Var_List = {v};
  Save_MBus_Network(project.Folder / "M_Bus.xml", {n}, 21);

  Cli_Run r = Run_Cli(scratch, "table list " + folder);
  EXPECT_EQ(r.Exit, 0) << r.Err;
  EXPECT_NE(r.Out.find("mbus-snmp\tM_Bus.xml\tread 2 rows\n"), std::string::npos) << r.Out;
  r = Run_Cli(scratch, "table show " + folder + "mbus-snmp");
  // rfind from position 0 returning 0 checks that the output starts with the first row.
  EXPECT_EQ(r.Out.rfind("read 1: Node_Index=\"0\" Variable_Index=\"-1\" Node=\"ID Pri : 5 - Heat\"", 0), 0u)
      << r.Out;
  EXPECT_EQ(Run_Cli(scratch, "check " + folder).Exit, 0);

  // Export, change a cell, import: the network file takes it.
  const std::string csv = (scratch.Folder / "snmp.csv").string();
  ASSERT_EQ(Run_Cli(scratch, "table export-csv " + folder + "mbus-snmp '" + csv + "'").Exit, 0);
  std::string text = Read_File(csv);
  const size_t at = text.find("energy;");
  ASSERT_NE(at, std::string::npos) << text;
  // The 7 characters are "energy;", the variable's description and its separator, which become
  // "energy2;".
  text.replace(at, 7, "energy2;");
  Write_File_Atomic(csv, text);
  r = Run_Cli(scratch, "table import-csv " + folder + "mbus-snmp '" + csv + "'");
  EXPECT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(Load_MBus_Network(project.Folder / "M_Bus.xml", 21)[0].Var_List[0].Var_Desc, "energy2");

  // A description the window refuses: the row and the message.
  text.replace(text.find("energy2;"), 8, "Energy2;");
  Write_File_Atomic(csv, text);
  r = Run_Cli(scratch, "table import-csv " + folder + "mbus-snmp '" + csv + "'");
  EXPECT_EQ(r.Exit, 1);
  EXPECT_NE(r.Err.find("Description is not correct"), std::string::npos) << r.Err;
  EXPECT_EQ(Load_MBus_Network(project.Folder / "M_Bus.xml", 21)[0].Var_List[0].Var_Desc, "energy2");

  // The compile takes the settings: the description in the SNMP object.
  r = Run_Cli(scratch, "compile " + folder);
  ASSERT_EQ(r.Exit, 0) << r.Err;
  // The compiled bank3.bin carries the imported description, read back through inspect.
  r = Run_Cli(scratch, "inspect '" + (project.Folder / "bin" / "bank3.bin").string() + "'");
  EXPECT_NE(r.Out.find("description = \"energy2\""), std::string::npos) << r.Out;
}

// The SNMP objects belong to the network's variables: without "M_Bus.xml"
// there is nothing to attach imported rows to.
TEST(MBus_Tables_Cli, Import_Without_A_Network_Is_Refused) {
  Temp_Project project, scratch;
  const std::string folder = "'" + project.Folder.string() + "' ";
  TNodo n;
  n.Description = "Heat";
  n.Node_ID_Primary = 5;
  n.Node_State = 1;
  n.NS_Desc = "heatstate";
  n.NS_IP_Add = "127.0.0.2";
  // The node has no variables, so the export holds only its state row.
  Save_MBus_Network(project.Folder / "M_Bus.xml", {n}, 21);
  const std::string csv = (scratch.Folder / "snmp.csv").string();
  ASSERT_EQ(Run_Cli(scratch, "table export-csv " + folder + "mbus-snmp '" + csv + "'").Exit, 0);
  // The network is removed after the export, so the import has rows but nothing to attach them to.
  fs::remove(project.Folder / "M_Bus.xml");

  const Cli_Run r = Run_Cli(scratch, "table import-csv " + folder + "mbus-snmp '" + csv + "'");
  EXPECT_EQ(r.Exit, 1) << r.Out;
  EXPECT_EQ(r.Out, "");
  EXPECT_NE(r.Err.find((project.Folder / "M_Bus.xml").string() + " does not exist"), std::string::npos)
      << r.Err;
  EXPECT_NE(r.Err.find("no network to attach them to"), std::string::npos) << r.Err;
  // The refused import does not create the network file.
  EXPECT_FALSE(fs::exists(project.Folder / "M_Bus.xml"));
}

} // namespace weldar
