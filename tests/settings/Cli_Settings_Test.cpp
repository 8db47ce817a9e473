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
      // The window stops typing at 31 characters; so do the checks.
      {"PROFINET_NAME_STA=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
       "Error!! PROFINET Name of Station must have at most 31 characters\n"},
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

TEST_F(Cli, Check_And_Pargen_Set_Apply_The_Length_Limits_Of_The_Window) {
  struct Case {
    int Type;
    std::string Element, Text;
    std::string Err; // empty: accepted
  } cases[] = {
      {12, "PROFINET_NAME_STA", std::string(31, 'n'), ""},
      {12, "PROFINET_NAME_STA", std::string(300, 'n'),
       "Error!! PROFINET Name of Station must have at most 31 characters\n"},
      {12, "PROFINET_NAME_STA", std::string(10 << 20, 'n'),
       "Error!! PROFINET Name of Station must have at most 31 characters\n"},
      {15, "PROFINET_NAME_STA", std::string(16, 'n'),
       "Error!! SNMP Name of Station must have at most 15 characters\n"},
      {17, "SNMP_VER3_USER", std::string(19, 'u'), ""},
      {17, "SNMP_VER3_USER", std::string(26, 'u'), "Error!! User must have at most 19 characters\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Type) + " " + c.Element + " of " + std::to_string(c.Text.size()));
    const std::string type = "--product-type " + std::to_string(c.Type) + " ";
    std::filesystem::remove(ParGen());
    // Long values go through standard input: the command line has its limits.
    Run_Result set = Run(type + "pargen-set --stdin " + Project(), c.Element + "=" + c.Text + "\n");
    EXPECT_EQ(set.Exit, c.Err.empty() ? 0 : 1);
    EXPECT_EQ(set.Err, c.Err);
    EXPECT_EQ(std::filesystem::exists(ParGen()), c.Err.empty()) << "a refused value is not written";

    // The same value written by hand: check refuses it as well.
    ParGen_Fields f = ParGen_New_Values(c.Type);
    pugi::xml_document doc;
    Write_ParGen(doc, c.Type, f);
    Xml_Root(doc).child(c.Element.c_str()).text().set(c.Text.c_str());
    Save_Xml_File(doc, ParGen());
    Run_Result check = Run(type + "check " + Project());
    EXPECT_EQ(check.Exit, c.Err.empty() ? 0 : 1);
    EXPECT_EQ(check.Err, c.Err);
  }
}

TEST_F(Cli, A_Type_10_Project_Put_Back_Into_Normal_Mode_Says_So_As_The_Window_Does) {
  ParGen_Fields f = ParGen_New_Values(10);
  f.Set_Flag("CB_Auto_Calc_Bytes", true);
  f.Set_Flag("RB_WM_Single_Slave_Mbus", true);
  Save_ParGen_File(10, f, ParGen());
  const std::string message =
      "Error!! The Single Slave Mode can be enable only if The Auto Calculation of Bytes Used is disable\n";
  Run_Result check = Run("--product-type 10 check " + Project());
  EXPECT_EQ(check.Exit, 0) << check.Err;
  EXPECT_EQ(check.Err, message);

  Run_Result set = Run("--product-type 10 pargen-set " + Project() + " Meter_NS_Error_Code=3");
  EXPECT_EQ(set.Exit, 0) << set.Err;
  EXPECT_EQ(set.Err, message);
  EXPECT_EQ(Element("Working_mode"), "0");
  // Once in Normal Mode there is nothing more to say.
  EXPECT_EQ(Run("--product-type 10 check " + Project()).Err, "");
}

TEST_F(Cli, A_Malformed_Settings_File_Is_Reported_Once) {
  std::filesystem::create_directories(Dir / "app");
  Write_File_Atomic(Dir / "app/Weldar.xml", "<Weldar><Language>");
  Run_Result r = Run("messages 1");
  EXPECT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(r.Out, "1\tStep 1\n");
  const std::string said = "The settings file could not be read";
  ASSERT_NE(r.Err.find(said), std::string::npos) << r.Err;
  EXPECT_EQ(r.Err.find(said, r.Err.find(said) + 1), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("default settings"), std::string::npos) << r.Err;
}

} // namespace weldar
