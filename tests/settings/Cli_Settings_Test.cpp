// weldar-cli pargen-new, pargen-set and check, run as a user runs them.
#include "platform/Atomic_File.h"
#include "settings/ParGen_File.h"
#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>

namespace weldar {

namespace {

struct Run_Result {
  int Exit = -1;
  std::string Out, Err;
};

class Cli : public ::testing::Test {
protected:
  Run_Result Run(const std::string& args, const std::string& input = {}) {
    const auto out = Dir / "out.txt", err = Dir / "err.txt", in = Dir / "in.txt";
    Write_File_Atomic(in, input);
    const std::string cmd = std::string(WELDAR_BIN_DIR) + "/weldar-cli --app-folder '" +
                            (Dir / "app").string() + "' " + args + " <'" + in.string() + "' >'" +
                            out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read_File(out), Read_File(err)};
  }
  std::string Project() { return "'" + Dir.Path.string() + "/p'"; }
  std::filesystem::path ParGen() { return Dir / "p/ParGen.xml"; }
  std::string Element(const char* name) {
    pugi::xml_document doc;
    Load_Xml_File(doc, ParGen());
    return Child_Text(Xml_Root(doc), name, "<missing>");
  }
  void SetUp() override { std::filesystem::create_directories(Dir / "p"); }

  Temp_Folder Dir;
};

} // namespace

TEST_F(Cli, Pargen_New_Writes_The_New_Project_File_Once) {
  Run_Result r = Run("pargen-new " + Project());
  ASSERT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(r.Out, ParGen().string() + "\n");
  EXPECT_EQ(Read_File(ParGen()),
            Read_File(std::filesystem::path(WELDAR_TEST_DATA) / "settings/pargen_new_12.xml"));
  struct stat st {};
  ASSERT_EQ(::stat(ParGen().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  Write_File_Atomic(ParGen(), "mine");
  EXPECT_EQ(Run("pargen-new " + Project()).Exit, 1);
  EXPECT_EQ(Read_File(ParGen()), "mine");
  EXPECT_EQ(Run("--product-type 17 pargen-new --force " + Project()).Exit, 0);
  EXPECT_EQ(Read_File(ParGen()),
            Read_File(std::filesystem::path(WELDAR_TEST_DATA) / "settings/pargen_new_17.xml"));

  EXPECT_EQ(Run("pargen-new '" + (Dir / "nowhere").string() + "'").Exit, 1);
}

TEST_F(Cli, Check_Prints_The_First_Failure_As_The_Window_Shows_It) {
  // Without the file: the new-project values pass.
  Run_Result ok = Run("check " + Project());
  EXPECT_EQ(ok.Exit, 0) << ok.Err;
  EXPECT_EQ(ok.Err, "");

  ParGen_Fields f = ParGen_New_Values(24);
  f.Set("E_NB_IN_PROFINET", "10");
  f.Set_Flag("CB_CANopen_ID_BAUD_Profinet", true);
  f.Set("E_CANopen_ID_BAUD_Profinet", "9");
  Save_ParGen_File(24, f, ParGen());
  Run_Result bad = Run("--product-type 24 check " + Project());
  EXPECT_EQ(bad.Exit, 1);
  EXPECT_EQ(bad.Err, "Error CANopen!! Address of ID Device and Baudrate must be between 0 and 8\n");

  Write_File_Atomic(ParGen(), "<Par_Gen>");
  Run_Result broken = Run("check " + Project());
  EXPECT_EQ(broken.Exit, 2);
  EXPECT_NE(broken.Err.find("ParGen.xml"), std::string::npos);
}

TEST_F(Cli, Check_Counts_The_Polls_Of_The_Table_Files) {
  Write_File_Atomic(
      Dir / "p/CAN_Rec_Frames.xml",
      "<PROFINET_to_Receive_CAN><Receive_Frames><row/><row/><row/><row/><row/><row/><row/><row/><row/>"
      "</Receive_Frames></PROFINET_to_Receive_CAN>");
  ParGen_Fields f = ParGen_New_Values(0);
  f.Set_Flag("CB_PROFINET_En_Modbus_Poll", true);
  f.Set("E_PROFINET_ModPolls_Address", "1438");
  Save_ParGen_File(0, f, ParGen());
  Run_Result r = Run("--product-type 0 check " + Project());
  EXPECT_EQ(r.Exit, 1);
  EXPECT_EQ(r.Err, "Error PROFINET!! CAN Polls Address must be between 0 and 1437\n");
}

TEST_F(Cli, Pargen_Set_Edits_Checks_And_Writes_Through_The_Same_Writer) {
  Run_Result r = Run("pargen-set " + Project() + " PROFINET_NAME_STA=Press1 PROFINET_IP1=127 PROFINET_IP4=2");
  ASSERT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(Element("PROFINET_NAME_STA"), "press1");
  EXPECT_EQ(Element("PROFINET_IP1"), "127");
  EXPECT_EQ(Element("PROFINET_IP4"), "2");
  EXPECT_EQ(Element("Modbus_TCP_Slave_READ_INPUT_REG"), "1");
  const std::string written = Read_File(ParGen());

  struct Refused {
    const char* Args;
    const char* Err;
  };
  const Refused refused[] = {
      {"Modbus_TCP_Slave_Port=34964",
       "Error Modbus TCP Slave!! Port must be between 0 and 65535, and different from 10000 and 34964\n"},
      {"PROFINET_IP2=300", "Error PROFINET!! IP Address 2 must be between 0 and 255\n"},
      {"CANopen_IDDev=3", "ParGen.xml of product type 12 has no element CANopen_IDDev\n"},
      {"PROFINET_PORT=502", "PROFINET_PORT of product type 12 is always \"34964\"\n"},
      {"PROFINET_IP1", "not ELEMENT=VALUE: PROFINET_IP1\n"},
  };
  for (const Refused& c : refused) {
    Run_Result bad = Run("pargen-set " + Project() + " " + c.Args);
    EXPECT_EQ(bad.Exit, 1) << c.Args;
    EXPECT_EQ(bad.Err, c.Err);
    EXPECT_EQ(Read_File(ParGen()), written);
  }
}

TEST_F(Cli, Pargen_Set_Takes_Pass_Phrases_From_Standard_Input) {
  Run_Result r = Run("--product-type 15 pargen-set --stdin " + Project() + " SNMP_VERSION2=1",
                     "SNMP_VER3_SECURITY_LEVEL=Auth Priv\r\nSNMP_VER3_AUTHORITY=authphrase\n"
                     "SNMP_VER3_PRIVACY=privphrase\n");
  ASSERT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(Element("SNMP_VER3_AUTHORITY"), "authphrase");
  EXPECT_EQ(Element("SNMP_VER3_PRIVACY"), "privphrase");
  EXPECT_EQ(Element("SNMP_VER3_SECURITY_LEVEL"), "Auth Priv");
  // One version flag selects that version alone.
  EXPECT_EQ(Element("SNMP_VERSION2"), "1");
  EXPECT_EQ(Element("SNMP_VERSION3"), "0");

  // Version 3 with a short authentication pass phrase is refused.
  Run_Result bad = Run("--product-type 15 pargen-set --stdin " + Project(),
                       "SNMP_VERSION3=1\nSNMP_VER3_AUTHORITY=short\n");
  EXPECT_EQ(bad.Exit, 1);
  EXPECT_EQ(bad.Err, "Authority must have at least 8 characters\n");
  EXPECT_EQ(bad.Out.find("short"), std::string::npos);
}

} // namespace weldar
