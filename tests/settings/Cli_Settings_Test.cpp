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

// Exit keeps -1 when the shell call did not end with a normal exit, so a command killed by a
// signal can never pass a test that expects 0, 1 or 2. Out and Err hold what that one run wrote.
struct Run_Result {
  int Exit = -1;
  std::string Out, Err;
};

// Each test gets a fresh Temp_Folder. SetUp creates Dir/p, the project folder that Project() and
// ParGen() point at. Every command is given Dir/app as its app folder, but only the
// malformed-settings test creates that folder.
class Cli : public ::testing::Test {
protected:
  // Standard input always comes from in.txt, rewritten on every call. With no input the command
  // reads an empty file rather than the test runner's own standard input.
  Run_Result Run(const std::string& args, const std::string& input = {}) {
    const auto in = Dir / "in.txt";
    Write_File_Atomic(in, input);
    return Run_From(args, in);
  }
  // With standard input read from a file (or a device).
  Run_Result Run_From(const std::string& args, const std::filesystem::path& in) {
    // The shell redirections truncate out.txt and err.txt on every run, so Read_File sees only
    // this command's output.
    const auto out = Dir / "out.txt", err = Dir / "err.txt";
    // The whole line goes through the shell. The fixed paths are wrapped in single quotes so
    // blanks in the temporary folder survive. The args are spliced in as they stand, so callers
    // quote what needs it, as Project() does. WELDAR_BIN_DIR has to be defined when the tests are
    // built.
    const std::string cmd = std::string(WELDAR_BIN_DIR) + "/weldar-cli --app-folder '" +
                            (Dir / "app").string() + "' " + args + " <'" + in.string() + "' >'" +
                            out.string() + "' 2>'" + err.string() + "'";
    // std::system returns a wait status. WEXITSTATUS is only meaningful when WIFEXITED holds,
    // which is why the other case maps to -1.
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read_File(out), Read_File(err)};
  }
  // Returns Dir/p already in single quotes, ready to splice into a command line.
  std::string Project() { return "'" + Dir.Path.string() + "/p'"; }
  std::filesystem::path ParGen() { return Dir / "p/ParGen.xml"; }
  // Reads the file as it is on disk after the last run. An absent element yields "<missing>", so a
  // missing element fails the comparison visibly instead of matching an empty expected text.
  std::string Element(const char* name) {
    pugi::xml_document doc;
    Load_Xml_File(doc, ParGen());
    return Child_Text(Xml_Root(doc), name, "<missing>");
  }
  void SetUp() override { std::filesystem::create_directories(Dir / "p"); }

  Temp_Folder Dir;
};

} // namespace

// Without --product-type the written file equals the type 12 reference. A second pargen-new must
// not overwrite an existing file, --force must, and a project folder that does not exist must
// fail.
TEST_F(Cli, Pargen_New_Writes_The_New_Project_File_Once) {
  Run_Result r = Run("pargen-new " + Project());
  ASSERT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(r.Out, ParGen().string() + "\n");
  EXPECT_EQ(Read_File(ParGen()),
            Read_File(std::filesystem::path(WELDAR_TEST_DATA) / "settings/pargen_new_12.xml"));
  // Masking with 0777 keeps only the permission bits. 0600 means read and write for the owner
  // alone.
  struct stat st {};
  ASSERT_EQ(::stat(ParGen().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The file's content here is not valid ParGen XML. This proves pargen-new refuses on the file's
  // existence and not on what it holds, and leaves it byte for byte.
  Write_File_Atomic(ParGen(), "mine");
  EXPECT_EQ(Run("pargen-new " + Project()).Exit, 1);
  EXPECT_EQ(Read_File(ParGen()), "mine");
  // --product-type is a global option placed before the subcommand, while --force belongs to
  // pargen-new and follows it.
  EXPECT_EQ(Run("--product-type 17 pargen-new --force " + Project()).Exit, 0);
  EXPECT_EQ(Read_File(ParGen()),
            Read_File(std::filesystem::path(WELDAR_TEST_DATA) / "settings/pargen_new_17.xml"));

  // Dir/nowhere is never created, so there is no folder to write into and the exit code is 1.
  EXPECT_EQ(Run("pargen-new '" + (Dir / "nowhere").string() + "'").Exit, 1);
}

// Exit codes: 0 when the values pass, 1 when a check fails, with the window's message on standard
// error, and 2 when ParGen.xml cannot be parsed, with the file named in the message.
TEST_F(Cli, Check_Prints_The_First_Failure_As_The_Window_Shows_It) {
  // Without the file: the new-project values pass.
  Run_Result ok = Run("check " + Project());
  EXPECT_EQ(ok.Exit, 0) << ok.Err;
  EXPECT_EQ(ok.Err, "");

  // With 10 input bytes the highest accepted ID/baud address is 8, so 9 fails and the message
  // carries the bound 8.
  ParGen_Fields f = ParGen_New_Values(24);
  f.Set("E_NB_IN_PROFINET", "10");
  f.Set_Flag("CB_CANopen_ID_BAUD_Profinet", true);
  f.Set("E_CANopen_ID_BAUD_Profinet", "9");
  Save_ParGen_File(24, f, ParGen());
  Run_Result bad = Run("--product-type 24 check " + Project());
  EXPECT_EQ(bad.Exit, 1);
  EXPECT_EQ(bad.Err, "Error CANopen!! Address of ID Device and Baudrate must be between 0 and 8\n");

  // An unclosed root element is a parse failure, not a failed check, hence exit 2 rather than 1.
  Write_File_Atomic(ParGen(), "<Par_Gen>");
  Run_Result broken = Run("check " + Project());
  EXPECT_EQ(broken.Exit, 2);
  EXPECT_NE(broken.Err.find("ParGen.xml"), std::string::npos);
}

// No poll count appears on the command line. The nine rows are read by check from
// CAN_Rec_Frames.xml in the project folder, and they lower the highest poll address it accepts to
// 1437, so 1438 is refused.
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

// Arguments name the file's elements, not the window's fields. The station name is written
// lowercased, Press1 becoming press1. Elements not named keep their new-project values, such as
// Modbus_TCP_Slave_READ_INPUT_REG.
TEST_F(Cli, Pargen_Set_Edits_Checks_And_Writes_Through_The_Same_Writer) {
  Run_Result r = Run("pargen-set " + Project() + " PROFINET_NAME_STA=Press1 PROFINET_IP1=127 PROFINET_IP4=2");
  ASSERT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(Element("PROFINET_NAME_STA"), "press1");
  EXPECT_EQ(Element("PROFINET_IP1"), "127");
  EXPECT_EQ(Element("PROFINET_IP4"), "2");
  EXPECT_EQ(Element("Modbus_TCP_Slave_READ_INPUT_REG"), "1");
  // This snapshot lets every refused run below prove it left the file byte for byte as the
  // accepted run wrote it.
  const std::string written = Read_File(ParGen());

  struct Refused {
    const char* Args;
    const char* Err;
  };
  // The cases are: a reserved port; an IP byte out of range; an element type 12's file lacks; an
  // element whose value is fixed for the type; an argument without '='; and a station name of 32
  // characters.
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
  // Every case runs against the same file, so a refused run that wrote anything would change it.
  for (const Refused& c : refused) {
    Run_Result bad = Run("pargen-set " + Project() + " " + c.Args);
    EXPECT_EQ(bad.Exit, 1) << c.Args;
    EXPECT_EQ(bad.Err, c.Err);
    EXPECT_EQ(Read_File(ParGen()), written);
  }
}

// With --stdin, each input line is one more ELEMENT=VALUE assignment alongside those on the
// command line. The first line ends in CR LF, yet the stored level is "Auth Priv" with no trailing
// CR. Its blank needs no shell quoting because it never passes through the shell.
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
  // The assignments come from standard input only: version 3 is selected there, and the
  // 5-character pass phrase is refused.
  EXPECT_EQ(bad.Exit, 1);
  EXPECT_EQ(bad.Err, "Authority must have at least 8 characters\n");
  // The refused pass phrase must not be echoed to standard output. Err is already compared whole
  // above.
  EXPECT_EQ(bad.Out.find("short"), std::string::npos);
}

// Each case is run twice, once through pargen-set and once through check on a hand-written file.
// Both paths must give the same exit code and message. 10 << 20 is 10485760 characters, still
// under the 16777216-byte limit on standard input.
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
    // The file is removed first so its existence after pargen-set shows whether this run wrote it.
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

// Each case starts from no file and must leave none. The cases cover: a value outside an
// enumeration; text where 0 or 1 is required; an item number past the list; and numbers beyond
// what the device field can store. They also cover text that is not single-line UTF-8 without
// control characters, shown with '?' in the message.
TEST_F(Cli, Pargen_Set_Refuses_What_An_Element_Cannot_Hold) {
  const std::string no_text = " takes a single-line text in UTF-8 without control characters, not ";
  const std::string no_room =
      "Error!! This value cannot be stored in the device: it must be a whole number between 0 and ";
  // Args are spliced into the shell line unquoted, so the control-character cases wrap their
  // assignment in single quotes. The literal is split after \x01 so that the hex escape does not
  // swallow the following b.
  struct Case {
    int Type;
    std::string Args;
    std::string Err;
  } cases[] = {
      {15, "SNMP_VER3_SECURITY_LEVEL=zz",
       "SNMP_VER3_SECURITY_LEVEL takes one of \"NoAuth NoPriv\", \"Auth NoPriv\", \"Auth Priv\", not "
       "\"zz\"\n"},
      {10, "Working_mode=banana", "Working_mode takes 0 or 1, not \"banana\"\n"},
      {4, "MODBUS_MASTER_BAUDRATE=11",
       "MODBUS_MASTER_BAUDRATE takes an item number from 0 to 10 (0 1200, 1 2400, 2 4800, 3 9600, 4 19200, "
       "5 38400, 6 57600, 7 115200, 8 230400, 9 500000, 10 625000), not \"11\"\n"},
      // Ranges the window checks only while a box is ticked still end at the
      // device field's width.
      {8, "CANopen_Delay=-1", "CANopen_Delay: " + no_room + "4294967\n"},
      {8, "CANopen_Sync_Time=99999999999", "CANopen_Sync_Time: " + no_room + "4294967\n"},
      {8, "CANopen_Network_Start=1 CANopen_Delay=-1",
       "Error CANopen!! Delay must be between 0 and 255 seconds\n"},
      {2004, "MODBUS_MASTER_TIMEOUT=4294967296", "MODBUS_MASTER_TIMEOUT: " + no_room + "4294967295\n"},
      {12,
       "'PROFINET_NAME_STA=a\x01"
       "b'",
       "PROFINET_NAME_STA" + no_text + "\"a?b\"\n"},
      {12, "'PROFINET_NAME_STA=\xFF'", "PROFINET_NAME_STA" + no_text + "\"?\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Type) + " " + c.Args);
    // Removed so that the existence check below is about this run alone.
    std::filesystem::remove(ParGen());
    Run_Result bad =
        Run("--product-type " + std::to_string(c.Type) + " pargen-set " + Project() + " " + c.Args);
    EXPECT_EQ(bad.Exit, 1);
    EXPECT_EQ(bad.Err, c.Err);
    EXPECT_FALSE(std::filesystem::exists(ParGen())) << "a refused value is not written";
  }
}

// Each case writes the new-project document with one element replaced by text the device cannot
// hold. Both check and compile must exit 1, and compile must not create p/bin.
TEST_F(Cli, Check_And_Compile_Refuse_A_Hand_Edited_Value_That_Would_Not_Survive) {
  struct Case {
    int Type;
    const char* Element;
    std::string Text;
    std::string Check_Err; // after the file's path
    std::string Compile_Err;
  } cases[] = {
      {8, "CANopen_Delay", "-1",
       "CANopen_Delay: Error!! This value cannot be stored in the device: it must be a whole number between "
       "0 and "
       "4294967\n",
       "Error!! This value cannot be stored in the device: it must be a whole number between 0 and "
       "4294967\n"},
      {10, "Working_mode", "banana", " line 1: Working_mode holds \"banana\"; it takes 0 or 1\n",
       "Error!! The file \"ParGen.xml\" holds a value that its element cannot take: "
       "Working_mode=\"banana\"\n"},
      {4, "MODBUS_MASTER_PARITY", "7",
       " line 1: MODBUS_MASTER_PARITY holds \"7\"; it takes an item number from 0 to 2 (0 NONE, 1 ODD, 2 "
       "EVEN)\n",
       "Error!! The file \"ParGen.xml\" holds a value that its element cannot take: "
       "MODBUS_MASTER_PARITY=\"7\"\n"},
      {12, "PROFINET_NAME_STA",
       "a\x01"
       "b",
       " line 1: PROFINET_NAME_STA holds \"a?b\"; it takes a single-line text in UTF-8 without control "
       "characters\n",
       "Error!! The file \"ParGen.xml\" holds a value that its element cannot take: "
       "PROFINET_NAME_STA=\"a?b\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Type) + " " + c.Element);
    // Removing p/bin first makes the final existence check depend only on this case's compile.
    std::filesystem::remove_all(Dir / "p/bin");
    const std::string type = "--product-type " + std::to_string(c.Type) + " ";
    pugi::xml_document doc;
    Write_ParGen(doc, c.Type, ParGen_New_Values(c.Type));
    Xml_Root(doc).child(c.Element).text().set(c.Text.c_str());
    Save_Xml_File(doc, ParGen());

    Run_Result check = Run(type + "check " + Project());
    EXPECT_EQ(check.Exit, 1);
    // A Check_Err beginning with a blank follows the file's path, so the path is prefixed. The
    // CANopen_Delay message has no path before it and is compared as it stands.
    EXPECT_EQ(check.Err, (c.Check_Err.front() == ' ' ? ParGen().string() : std::string()) + c.Check_Err);
    Run_Result compile = Run(type + "compile " + Project());
    EXPECT_EQ(compile.Exit, 1);
    EXPECT_EQ(compile.Err, c.Compile_Err);
    EXPECT_FALSE(std::filesystem::exists(Dir / "p/bin")) << "no bank is written";
  }

  // Old files without some elements still read their defaults.
  Write_File_Atomic(ParGen(),
                    "<Par_Gen><PROFINET_IP4>7</PROFINET_IP4><CANopen_IDDev>3</CANopen_IDDev></Par_Gen>");
  Run_Result old = Run("--product-type 8 check " + Project());
  EXPECT_EQ(old.Exit, 0) << old.Err;
  EXPECT_EQ(Run("--product-type 8 compile " + Project()).Exit, 0);
}

TEST_F(Cli, Pargen_Set_Reads_A_Bounded_Standard_Input_Of_Assignment_Lines) {
  // /dev/zero never ends. The command must stop at the byte limit, refuse, and write no file.
  Run_Result endless = Run_From("pargen-set --stdin " + Project(), "/dev/zero");
  EXPECT_EQ(endless.Exit, 1);
  EXPECT_EQ(endless.Err,
            "standard input is longer than 16777216 bytes: pargen-set --stdin reads ELEMENT=VALUE lines\n");
  EXPECT_FALSE(std::filesystem::exists(ParGen()));

  struct Case {
    std::string Input;
    std::string Err; // empty: accepted
  } cases[] = {
      {"PROFINET_IP4=7\nnonsense\n", "standard input line 2 is not ELEMENT=VALUE\n"},
      {"\n\r\n=7\n", "standard input line 3 is not ELEMENT=VALUE\n"},
      {std::string("PROFINET_IP4=7\0\n", 16), "standard input line 1 is not ELEMENT=VALUE\n"},
      {"PROFINET_IP4=7\r\n" + std::string(16 * 1024 * 1024 - 16, '\n'), ""},
      {"PROFINET_IP4=7\r\n" + std::string(16 * 1024 * 1024 - 15, '\n'),
       "standard input is longer than 16777216 bytes: pargen-set --stdin reads ELEMENT=VALUE lines\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Input.substr(0, 20));
    std::filesystem::remove(ParGen());
    Run_Result r = Run("pargen-set --stdin " + Project(), c.Input);
    EXPECT_EQ(r.Exit, c.Err.empty() ? 0 : 1);
    EXPECT_EQ(r.Err, c.Err);
    EXPECT_EQ(std::filesystem::exists(ParGen()), c.Err.empty());
    if (c.Err.empty()) {
      EXPECT_EQ(Element("PROFINET_IP4"), "7");
    }
  }
}

// Type 10 with Auto Calculation of Bytes and Single Slave both ticked. check prints the window's
// message but still exits 0. pargen-set prints the same message, exits 0 and writes Working_mode
// 0, after which check has nothing to print.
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

// A malformed settings file in the app folder does not stop the messages command. It prints
// "1\tStep 1", exits 0, and reports the file once, naming default settings.
TEST_F(Cli, A_Malformed_Settings_File_Is_Reported_Once) {
  std::filesystem::create_directories(Dir / "app");
  Write_File_Atomic(Dir / "app/Weldar.xml", "<Weldar><Language>");
  Run_Result r = Run("messages 1");
  EXPECT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(r.Out, "1\tStep 1\n");
  const std::string said = "The settings file could not be read";
  ASSERT_NE(r.Err.find(said), std::string::npos) << r.Err;
  // Searching again from just past the first hit proves the report appears only once.
  EXPECT_EQ(r.Err.find(said, r.Err.find(said) + 1), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("default settings"), std::string::npos) << r.Err;
}

} // namespace weldar
