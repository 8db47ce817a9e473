/*
 * Checks Controllo_Dati, which validates the window's fields of a product type and returns a
 * Check_Result holding one message number (-1 on pass) and an optional extra text such as a bound.
 * Most tests start from ParGen_New_Values, overlay field texts, and pass the poll status byte
 * counts that Read_Poll_Bytes reads from the project's table files. Check_Text turns a result into
 * the window's sentence through a Message_Catalog. The last test ties the layout's typing limits
 * from Move_GroupBoxs to the same Field_Length_Limits that the length checks use.
 */
#include "settings/Controllo_Dati.h"

#include "app/Product_Profile.h"
#include "platform/Atomic_File.h"
#include "platform/Weldar_Error.h"
#include "settings/ParGen_Layout.h"
#include "settings/ParGen_Limits.h"
#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

namespace weldar {

namespace {

// Fields name window fields (E_ for edits, CB_ for boxes) and are set in order over the
// new-project values. Extra is the text put into the message, such as a bound. Polls defaults to
// an empty Poll_Bytes.
struct Case {
  int Type;
  std::vector<std::pair<const char*, const char*>> Fields; // over the new-project values
  int Message;                                             // -1: passes
  std::string Extra = {};
  Poll_Bytes Polls = {};
};

// The trace text lists the type and every overlaid field so that a failing case can be identified.
// Message and Extra are compared separately, so a right number with a wrong bound still fails.
void Check_Cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    ParGen_Fields f = ParGen_New_Values(c.Type);
    std::string what = std::to_string(c.Type);
    for (const auto& [field, text] : c.Fields) {
      f.Set(field, text);
      what += std::string(" ") + field + "=" + text;
    }
    SCOPED_TRACE(what);
    Check_Result r = Controllo_Dati(c.Type, f, c.Polls);
    EXPECT_EQ(r.Message, c.Message);
    EXPECT_EQ(r.Extra, c.Extra);
  }
}

} // namespace

// With no poll bytes, every product type's new-project values must pass.
TEST(Controllo_Dati, The_Untouched_Window_Of_Every_Product_Type_Passes) {
  for (int type : All_Product_Types()) {
    SCOPED_TRACE(type);
    EXPECT_TRUE(Controllo_Dati(type, ParGen_New_Values(type), {}).Ok());
  }
}

TEST(Controllo_Dati, Product_Type_12) {
  // For example, E_IP4 of 256 gives 155 while 255 passes, and gateway bytes such as 999 only fail
  // once CB_EN_GAT is ticked. The Modbus TCP slave port refuses 10000, 34964 and 65536 with extra
  // "34964", but accepts 0 and 65535. E_NB_IN_PROFINET must be 1 to 1439, with "abc" refused like
  // 0. The last two cases show that a single message is returned for the first failure in check
  // order.
  Check_Cases({
      {12, {{"E_IP4", "256"}}, 155},
      {12, {{"E_IP4", "255"}}, -1},
      {12, {{"E_IP1", "-1"}}, 152},
      {12, {{"E_SM3", "1.5"}}, 158},
      {12, {{"E_SM4", ""}}, 159},
      // Gateway bytes count only while the gateway is ticked.
      {12, {{"E_GAT1", "999"}}, -1},
      {12, {{"CB_EN_GAT", "1"}, {"E_GAT1", "999"}}, 160},
      {12, {{"CB_EN_GAT", "1"}, {"E_GAT4", "x"}}, 163},
      {12, {{"E_PORT", "34963"}}, 165},
      {12, {{"E_Port_Modbus_TCP_Slave", "34964"}}, 653, "34964"},
      {12, {{"E_Port_Modbus_TCP_Slave", "10000"}}, 653, "34964"},
      {12, {{"E_Port_Modbus_TCP_Slave", "65536"}}, 653, "34964"},
      {12, {{"E_Port_Modbus_TCP_Slave", "0"}}, -1},
      {12, {{"E_Port_Modbus_TCP_Slave", "65535"}}, -1},
      {12, {{"E_NB_IN_PROFINET", "0"}}, 166},
      {12, {{"E_NB_IN_PROFINET", "1440"}}, 166},
      {12, {{"E_NB_IN_PROFINET", "abc"}}, 166},
      {12, {{"E_NB_IN_PROFINET", "1439"}, {"E_NB_OUT_PROFINET", "1"}}, -1},
      {12, {{"E_NB_OUT_PROFINET", "1440"}}, 167},
      {12, {{"E_SM2_Modbus_TCP_Slave", "300"}}, 736},
      {12, {{"E_GAT1_Modbus_TCP_Slave", "300"}}, -1},
      {12, {{"CB_En_GAT_Modbus_TCP_Slave", "1"}, {"E_GAT1_Modbus_TCP_Slave", "300"}}, 739},
      // One message per OK: the first failing field in check order.
      {12, {{"E_NB_IN_PROFINET", "0"}, {"E_IP1", "256"}}, 152},
      {12, {{"E_NB_IN_PROFINET", "0"}, {"E_Port_Modbus_TCP_Slave", "10000"}}, 653, "34964"},
  });
}

TEST(Controllo_Dati, SNMPv3_Pass_Phrases) {
  // Baseline: security level 2, an 8-character authentication phrase, privacy mode 1 and Hex
  // ticked. with() appends more pairs after it, and because Check_Cases applies pairs in order, a
  // repeated field takes the later text.
  const std::vector<std::pair<const char*, const char*>> auth_priv_aes_hex = {
      {"CB_PROFI_SNMP_Secure_Lev", "2"},
      {"E_PROFI_SNMP_Auth_Pass", "authpass"},
      {"CB_PROFI_SNMP_Priv_Mode", "1"},
      {"CB_PROFI_SNMP_Priv_Pass_Hex", "1"}};
  auto with = [&](std::vector<std::pair<const char*, const char*>> more) {
    auto v = auth_priv_aes_hex;
    v.insert(v.end(), more.begin(), more.end());
    return v;
  };
  // With Hex, 7 digits give 1801 and a non-hex G gives 1802. Blanks around the digits are allowed,
  // but they count toward the length: 28 digits plus two blanks make 30 and pass, while 32 digits
  // plus two blanks make 34 and give 988 with " must have at most 30 characters". An empty phrase
  // passes.
  Check_Cases({
      {15, with({{"E_PROFI_SNMP_Priv_Pass", "0123456"}}), 1801},
      {15, with({{"E_PROFI_SNMP_Priv_Pass", "0123456G"}}), 1802},
      {15, with({{"E_PROFI_SNMP_Priv_Pass", " 0123456789abcdefABCDEF012345 "}}), -1},
      // Longer than the window lets a user type (30 with Hex for type 15).
      {15, with({{"E_PROFI_SNMP_Priv_Pass", " 0123456789abcdefABCDEF0123456789 "}}), 988,
       " must have at most 30 characters"},
      {15, with({{"E_PROFI_SNMP_Priv_Pass", ""}}), -1},
      // Version 2: no pass phrase check at all.
      {15, with({{"E_PROFI_SNMP_Priv_Pass", "0123456"}, {"CB_PROFI_SNMP_Version", "1"}}), -1},
      {15, with({{"E_PROFI_SNMP_Auth_Pass", ""}, {"CB_PROFI_SNMP_Version", "1"}}), -1},
      // Hex unticked, or hidden with DES: at most 16 characters.
      {15, with({{"CB_PROFI_SNMP_Priv_Pass_Hex", "0"}, {"E_PROFI_SNMP_Priv_Pass", "12345678901234567"}}),
       1803},
      {15, with({{"CB_PROFI_SNMP_Priv_Mode", "0"}, {"E_PROFI_SNMP_Priv_Pass", "12345678901234567"}}), 1803},
      {17,
       with({{"CB_SNMP_PROFINET_Map_Type", "1"},
             {"CB_PROFI_SNMP_Priv_Mode", "0"},
             {"E_PROFI_SNMP_Priv_Pass", "1234567890123456"}}),
       -1},
      {15, with({{"CB_PROFI_SNMP_Priv_Mode", "0"}, {"E_PROFI_SNMP_Priv_Pass", " 1234567890123456 "}}), 988,
       " must have at most 15 characters"},
      {15, with({{"CB_PROFI_SNMP_Priv_Mode", "0"}, {"E_PROFI_SNMP_Priv_Pass", "0123456"}}), -1},
      // Authentication: at least 8 characters without the blanks around them.
      {15, with({{"E_PROFI_SNMP_Auth_Pass", "  1234567  "}}), 1836},
      {15, {{"CB_PROFI_SNMP_Secure_Lev", "1"}, {"E_PROFI_SNMP_Auth_Pass", "1234567"}}, 1836},
      {15, {{"CB_PROFI_SNMP_Secure_Lev", "1"}, {"E_PROFI_SNMP_Auth_Pass", "12345678"}}, -1},
      {15, {{"CB_PROFI_SNMP_Secure_Lev", "0"}, {"E_PROFI_SNMP_Auth_Pass", "x"}}, -1},
      // Types 16 to 19 show the version 3 rows (and the Hex box) only with the
      // dynamic map.
      {17, with({{"CB_SNMP_PROFINET_Map_Type", "0"}, {"E_PROFI_SNMP_Priv_Pass", "0123456789abcdef01"}}),
       1803},
      {17, with({{"CB_SNMP_PROFINET_Map_Type", "1"}, {"E_PROFI_SNMP_Priv_Pass", "0123456789abcdef01"}}), -1},
      // Product type 20: no Hex option and no minimum for the authentication.
      {20, {{"CB_SNMP_Secure_Lev", "2"}, {"E_SNMP_Priv_Pass", "12345678901234567"}}, 1803},
      {20,
       {{"CB_SNMP_Secure_Lev", "2"}, {"E_SNMP_Priv_Pass", "1234567890123456"}, {"E_SNMP_Auth_Pass", "1"}},
       -1},
      // SNMP products name their first interface SNMP.
      {17, {{"E_IP2", "256"}}, 866},
      {17, {{"CB_EN_GAT", "1"}, {"E_GAT3", "256"}}, 875},
  });
}

TEST(Controllo_Dati, Ports_Of_The_First_Interface) {
  // One field under different rules: types 0, 4, 8 and 2004 give 164 for reserved or out-of-range
  // ports, type 15 gives 877 for 10000, and type 2 gives 165. Types 34, 16, 1018 and 20 accept
  // what they are given here, even "abc" for 1018.
  Check_Cases({
      {0, {{"E_PORT", "0"}}, 164},
      {0, {{"E_PORT", "34962"}}, 164},
      {4, {{"E_PORT", "5000"}}, 164},
      {2004, {{"E_PORT", "10001"}}, 164},
      {8, {{"E_PORT", "65536"}}, 164},
      {24, {{"E_PORT", "65535"}}, -1},
      {15, {{"E_PORT", "10000"}}, 877},
      {34, {{"E_PORT", "1"}}, -1},
      {16, {{"E_PORT", "0"}}, -1},
      {1018, {{"E_PORT", "abc"}}, -1},
      {2, {{"E_PORT", "2000"}}, 165},
      {20, {{"E_PORT", "34964"}}, -1},
  });
}

TEST(Controllo_Dati, Second_Sides) {
  // The extra text is the highest accepted address, derived from the byte count. Type 0 with 20
  // output bytes and 3 CAN poll bytes accepts up to 17, so 18 fails. Type 4 with 10 input bytes
  // and 2 Modbus poll bytes accepts up to 8. A triggered SDO needs 10 bytes in and 5 out, so type
  // 33 with 12 input bytes allows address 2, and type 8 with 9 output bytes allows 4. Unticked
  // J1939 or node fields still fail at 256 with 2141 and "255".
  Check_Cases({
      // CAN: the CAN polls' status bytes follow their address.
      {0,
       {{"E_NB_OUT_PROFINET", "20"},
        {"CB_PROFINET_En_Modbus_Poll", "1"},
        {"E_PROFINET_ModPolls_Address", "18"}},
       1839,
       "17",
       {0, 3}},
      {0,
       {{"E_NB_OUT_PROFINET", "20"},
        {"CB_PROFINET_En_Modbus_Poll", "1"},
        {"E_PROFINET_ModPolls_Address", "17"}},
       -1,
       "",
       {0, 3}},
      {27,
       {{"E_NB_OUT_PROFINET", "20"},
        {"CB_PROFINET_En_Modbus_Poll", "1"},
        {"E_PROFINET_ModPolls_Address", "99"}},
       -1},
      {0,
       {{"E_NB_OUT_PROFINET", "20"},
        {"CB_PROFINET_En_Diagnostic", "1"},
        {"E_PROFINET_Diagnostic_Address", "13"}},
       712,
       "12"},
      {1, {{"E_ID_DNET_Master", "64"}}, 168},
      {2, {{"E_NB_OUT_DNET_Slave", "456"}}, 171},
      {3, {{"E_ID_DEV_PROFI_Slave", "0"}}, 172},
      {23, {{"E_B_IN_PROFI_Slave", "245"}}, 173},
      // Modbus master.
      {4, {{"CB_Serial_Modbus_Master", "0"}, {"CB_Baud_Modbus_Master", "9"}}, 967},
      {18, {{"CB_Serial_Modbus_Master", "1"}, {"CB_Baud_Modbus_Master", "10"}}, -1},
      {30, {{"E_TO_Modbus_Master", "100001"}}, 175},
      {1018, {{"E_CD_Modbus_Master", "10001"}}, 176},
      {4,
       {{"E_NB_OUT_PROFINET", "20"},
        {"CB_PROFINET_En_Diagnostic", "1"},
        {"E_PROFINET_Diagnostic_Address", "20"}},
       712,
       "19"},
      {4,
       {{"E_NB_IN_PROFINET", "10"},
        {"CB_PROFINET_En_Modbus_Poll", "1"},
        {"E_PROFINET_ModPolls_Address", "9"}},
       958,
       "8",
       {2, 0}},
      {25,
       {{"E_NB_IN_PROFINET", "10"},
        {"CB_PROFINET_En_Modbus_Poll", "1"},
        {"E_PROFINET_ModPolls_Address", "9"}},
       958,
       "8",
       {2, 0}},
      {4, {{"CB_Stop_Modbus_Master", "1"}, {"CB_Par_Modbus_Master", "2"}}, 960},
      {18, {{"CB_Stop_Modbus_Master", "1"}, {"CB_Par_Modbus_Master", "2"}}, -1},
      // Modbus slave.
      {5, {{"CB_Stop_Modbus_Slave", "1"}, {"CB_Par_Modbus_Slave", "1"}}, 1830},
      {26, {{"E_ID_Modbus_Slave", "248"}}, 177},
      {37, {{"E_ID_Modbus_Slave", "0"}}, 177},
      // J1939 and NMEA 2000.
      {6, {{"E_TO_J1939", "100001"}}, 178},
      {14, {{"E_J1939_DeviceID", "256"}}, 998},
      // Unticked, the window's range does not apply, but the device's byte
      // field still cannot take 256.
      {32, {{"E_J1939_En_Not_Std_Cancel_Data", "255"}}, -1},
      {32, {{"E_J1939_En_Not_Std_Cancel_Data", "256"}}, 2141, "255"},
      {32, {{"CB_J1939_En_Not_Std_Cancel_Data", "1"}, {"E_J1939_En_Not_Std_Cancel_Data", "256"}}, 999},
      {28, {{"E_TO_NMEA2000", "-5"}}, 179},
      // CANopen: the triggered SDO needs 10 bytes in and 5 out.
      {8, {{"CB_CANopen_En_TSDO", "1"}, {"E_NB_IN_PROFINET", "9"}, {"E_CANopen_TSDO_Add_In", "0"}}, 993},
      {8, {{"CB_CANopen_En_TSDO", "1"}, {"E_NB_IN_PROFINET", "9"}, {"E_CANopen_TSDO_Add_In", "x"}}, 993},
      {33,
       {{"CB_CANopen_En_TSDO", "1"}, {"E_NB_IN_PROFINET", "12"}, {"E_CANopen_TSDO_Add_In", "3"}},
       994,
       "2"},
      {24, {{"CB_CANopen_En_TSDO", "1"}, {"E_NB_OUT_PROFINET", "4"}}, 995},
      {8,
       {{"CB_CANopen_En_TSDO", "1"}, {"E_NB_OUT_PROFINET", "9"}, {"E_CANopen_TSDO_Add_Out", "5"}},
       996,
       "4"},
      {8, {{"CB_PROFINET_En_Diagnostic", "1"}, {"E_PROFINET_Node_Not_Present", "256"}}, 1859},
      {8, {{"E_PROFINET_Node_Not_Present", "255"}}, -1},
      {8, {{"E_PROFINET_Node_Not_Present", "256"}}, 2141, "255"},
      {8, {{"CB_PROFINET_CANopen_CMD", "1"}, {"E_PROFINET_CANopen_CMD", "1426"}}, 976, "1425"},
      {8, {{"CB_PROFINET_En_Status_Byte", "1"}, {"E_PROFINET_En_Status_Byte", "1438"}}, 1854, "1437"},
      {8, {{"CB_PROFINET_En_TimeOut_Sync", "1"}, {"E_PROFINET_TimeOut_Sync", "0"}}, 1856},
      {24, {{"CB_PROFINET_En_TimeOut_Sync", "1"}, {"E_PROFINET_TimeOut_Sync", "0"}}, -1},
      {8, {{"E_ID_CANopen", "128"}}, 180},
      {8, {{"CB_Net_Ope_CANopen", "1"}, {"E_NO_Delay_CANopen", "256"}}, 181},
      {33, {{"E_SDO_TO_CANopen", "100001"}}, 182},
      {24, {{"CB_CANopen_En_Sync", "1"}, {"E_CANopen_Sync_Time", "0"}}, 905},
      {8, {{"E_CANopen_HeartBeatTime", "9"}}, 1832},
      {24,
       {{"CB_CANopen_ID_BAUD_Profinet", "1"},
        {"E_NB_IN_PROFINET", "10"},
        {"E_CANopen_ID_BAUD_Profinet", "9"}},
       1848,
       "8"},
      {33, {{"CB_CANopen_ID_BAUD_Profinet", "1"}, {"E_CANopen_ID_BAUD_Profinet", "9999"}}, -1},
      // Serial, M-Bus, Modbus TCP master, EtherNet/IP, DMX, Ethernet.
      {9, {{"E_NB_IN_PROFINET", "501"}}, 183},
      {36, {{"CB_DataBits_Ser", "1"}, {"CB_Par_Ser", "0"}}, 1834},
      {36, {{"CB_DataBits_Ser", "1"}, {"CB_Par_Ser", "2"}}, -1},
      {10, {{"E_NB_OUT_PROFINET", "0"}}, 167},
      {21, {{"E_NB_OUT_PROFINET", "0"}}, -1},
      {21, {{"E_CD_Mbus", "864001"}}, 185},
      {10, {{"E_NSE_MBus", "256"}}, 186},
      {11, {{"E_TO_Modbus_TCP_Master", "100001"}}, 651},
      {19, {{"E_CD_Modbus_TCP_Master", "10001"}}, 652},
      {11, {{"E_IP3_Modbus_TCP_Master", "256"}}, 721},
      {19, {{"CB_En_GAT_Modbus_TCP_Master", "1"}, {"E_GAT4_Modbus_TCP_Master", "256"}}, 730},
      {17, {{"E_Port_Modbus_TCP_Slave", "10000"}}, 653, "34964"},
      {17, {{"E_NB_IN_PROFINET", "0"}}, -1},
      {13, {{"E_NB_IN_PROFINET", "497"}}, 885},
      {35, {{"E_NB_IN_PROFINET", "497"}}, -1},
      {13, {{"E_EIP_SM1", "256"}}, 891},
      {35, {{"E_EIP_Byte_IN", "501"}}, 1842},
      {35, {{"E_EIP_Byte_OUT", "497"}}, 1843},
      {16, {{"E_ID_Modbus_Slave", "0"}}, 177},
      {20, {{"E_NB_OUT_PROFINET", "1024"}}, 923},
      {20, {{"E_SNMP_IP4", "256"}}, 927},
      {20, {{"CB_SNMP_En_Gat", "1"}, {"E_SNMP_GAT1", "256"}}, 932},
      {22, {{"E_DMX_Num_Channel", "0"}}, 939},
      {29, {{"E_DMX_Num_Channel", "513"}}, 939},
      {31, {{"E_Ethernet_IP1", "256"}}, 1811},
      {31, {{"CB_Ethernet_En_GAT", "1"}, {"E_Ethernet_GAT4", "256"}}, 1822},
      {31, {{"E_Ethernet_TCP_Port", "36962"}}, 1823},
      {31, {{"E_Ethernet_UDP_Port", "5000"}}, 1824},
      {31, {{"E_Ethernet_UDP_Port", "0"}}, -1},
      // 2004 edits only its first side.
      {2004, {{"E_NB_IN_PROFINET", "0"}}, -1},
  });
}

TEST(Controllo_Dati, Messages_Read_As_The_Window_Shows_Them) {
  // Check_Text puts the extra text into the catalog's sentence for the message number. Message 166
  // carries its bound 1439 in its own text and needs no extra text.
  Message_Catalog catalog;
  EXPECT_EQ(Check_Text(catalog, Check_Result::Fail(653, "34964")),
            "Error Modbus TCP Slave!! Port must be between 0 and 65535, and different from 10000 and 34964");
  EXPECT_EQ(Check_Text(catalog, Check_Result::Fail(1848, "8")),
            "Error CANopen!! Address of ID Device and Baudrate must be between 0 and 8");
  EXPECT_EQ(Check_Text(catalog, Check_Result::Fail(166)),
            "Error PROFINET!! Number Bytes IN must be between 1 and 1439");
}

TEST(Controllo_Dati, Hexadecimal_Privacy_Pass_Phrase) {
  // The empty string is accepted. A blank inside, an "0x" prefix, a minus sign and a two-byte
  // UTF-8 character are all refused.
  for (const char* ok : {"", "0123456789", "abcdefABCDEF"})
    EXPECT_TRUE(check_Hex_Privacy_Pass(ok)) << ok;
  for (const char* bad : {"g", "12 34", "0x12", "\xc3\xa9", "-1"})
    EXPECT_FALSE(check_Hex_Privacy_Pass(bad)) << bad;
}

TEST(Controllo_Dati, Poll_Status_Bytes_Come_From_The_Table_Files) {
  // All Set_Files calls share one folder, so a table file written through one type's paths is read
  // by any other type using the same file.
  Temp_Folder dir;
  const Project_Files files0 = Set_Files(0, dir.Path);
  const Project_Files files4 = Set_Files(4, dir.Path);
  const Project_Files files25 = Set_Files(25, dir.Path);
  // With no table files, both counts are 0.
  EXPECT_EQ(Read_Poll_Bytes(0, files0).Num_CAN_Polls, 0);
  EXPECT_EQ(Read_Poll_Bytes(4, files4).Num_Modbus_Polls, 0);

  // rows(n) returns n identical row elements for a table body.
  auto rows = [](int n) {
    std::string s;
    for (int k = 0; k < n; ++k)
      s += "<row Slave_ID=\"1\"/>";
    return s;
  };
  // Eight read rows and one write row give 2 Modbus polls. The comment after the root element does
  // not stop the file being read.
  Write_File_Atomic(files4.ModbusM_SetAccess,
                    "<EtherNetIP_to_Modbus><Modbus_Read>" + rows(8) + "</Modbus_Read><Modbus_Write>" +
                        rows(1) + "</Modbus_Write></EtherNetIP_to_Modbus><!--SW_VERSION = 1.817-->");
  EXPECT_EQ(Read_Poll_Bytes(4, files4).Num_Modbus_Polls, 2);
  EXPECT_EQ(Read_Poll_Bytes(25, files25).Num_Modbus_Polls, 2);
  // Types 25 and 2004 read the same file written through type 4's paths and also count 2, while
  // type 18 counts 0 from the same file.
  EXPECT_EQ(Read_Poll_Bytes(2004, Set_Files(2004, dir.Path)).Num_Modbus_Polls, 2);
  EXPECT_EQ(Read_Poll_Bytes(18, Set_Files(18, dir.Path)).Num_Modbus_Polls, 0);

  // One of the two CAN frame files is enough.
  Write_File_Atomic(files0.CAN_Send_Frames, "<PROFINET_to_Send_CAN><Send_Frames>" + rows(8) +
                                                "</Send_Frames></PROFINET_to_Send_CAN>");
  EXPECT_EQ(Read_Poll_Bytes(0, files0).Num_CAN_Polls, 1);
  Write_File_Atomic(files0.CAN_Rec_Frames, "<PROFINET_to_Receive_CAN><Receive_Frames>" + rows(1) +
                                               "</Receive_Frames></PROFINET_to_Receive_CAN>");
  EXPECT_EQ(Read_Poll_Bytes(0, files0).Num_CAN_Polls, 2);
  EXPECT_EQ(Read_Poll_Bytes(27, Set_Files(27, dir.Path)).Num_CAN_Polls, 0);

  // A truncated table file throws Weldar_Error instead of counting as zero polls.
  Write_File_Atomic(files0.CAN_Rec_Frames, "<PROFINET_to_Receive_CAN><Receive_Frames>");
  EXPECT_THROW(Read_Poll_Bytes(0, files0), Weldar_Error);
}

} // namespace weldar

namespace weldar {

TEST(Controllo_Dati, Texts_Longer_Than_The_Window_Allows_Are_Refused) {
  const std::string a31(31, 'a'), a32(32, 'a');
  // Each "\xC3\xA4" is two bytes, so this string is 62 bytes but 31 characters, which fits the
  // 31-character limit.
  const std::string umlauts31 = [] {
    std::string s;
    for (int k = 0; k < 31; ++k)
      s += "\xC3\xA4"; // counted as the window counts: one character each
    return s;
  }();
  // Setup pairs are applied before Fields, giving the fields under test a version 3 context with
  // authentication and privacy.
  const std::vector<std::pair<const char*, const char*>> v3_auth_priv = {
      {"CB_PROFI_SNMP_Version", "2"},
      {"CB_PROFI_SNMP_Secure_Lev", "2"},
      {"E_PROFI_SNMP_Auth_Pass", "12345678"}};
  // Adding the dynamic map, privacy mode 1 and Hex raises type 17's privacy limit to 32
  // characters, against 15 for type 15 in the plain version 3 context.
  auto aes_hex = v3_auth_priv;
  aes_hex.insert(aes_hex.end(), {{"CB_SNMP_PROFINET_Map_Type", "1"},
                                 {"CB_PROFI_SNMP_Priv_Mode", "1"},
                                 {"CB_PROFI_SNMP_Priv_Pass_Hex", "1"}});
  // Fields hold std::string values so very long texts, such as 10 << 20 characters, can be set. An
  // empty Error means the case passes.
  struct Length_Case {
    int Type;
    std::vector<std::pair<const char*, std::string>> Fields; // over the new-project values
    std::vector<std::pair<const char*, const char*>> Setup = {};
    std::string Error; // empty: passes
  } cases[] = {
      {12, {{"E_Profinet_Name_Station", a31}}, {}, ""},
      {12, {{"E_Profinet_Name_Station", umlauts31}}, {}, ""},
      {12,
       {{"E_Profinet_Name_Station", a32}},
       {},
       "Error!! PROFINET Name of Station must have at most 31 characters"},
      {12,
       {{"E_Profinet_Name_Station", std::string(10 << 20, 'a')}},
       {},
       "Error!! PROFINET Name of Station must have at most 31 characters"},
      {23, {{"E_Profinet_Name_Station", a31}}, {}, ""},
      {15, {{"E_Profinet_Name_Station", std::string(15, 'a')}}, {}, ""},
      {15,
       {{"E_Profinet_Name_Station", std::string(16, 'a')}},
       {},
       "Error!! SNMP Name of Station must have at most 15 characters"},
      {17, {{"E_PROFI_SNMP_User", std::string(19, 'u')}}, {}, ""},
      {17, {{"E_PROFI_SNMP_User", std::string(26, 'u')}}, {}, "Error!! User must have at most 19 characters"},
      {17,
       {{"E_PROFI_SNMP_Auth_Pass", std::string(16, 'p')}},
       v3_auth_priv,
       "Error!! Authority must have at most 15 characters"},
      {17,
       {{"E_SNMP_PROFINET_Contact", std::string(17, 'c')}},
       {},
       "Error!! Contact must have at most 16 characters"},
      {17, {{"E_PROFI_SNMP_Priv_Pass", std::string(16, 'p')}}, v3_auth_priv, ""},
      {15,
       {{"E_PROFI_SNMP_Priv_Pass", std::string(16, 'p')}},
       v3_auth_priv,
       "Error!! Privacy must have at most 15 characters"},
      // AES with "Hex": two digits per byte.
      {17, {{"E_PROFI_SNMP_Priv_Pass", std::string(32, 'a')}}, aes_hex, ""},
      {17,
       {{"E_PROFI_SNMP_Priv_Pass", std::string(34, 'a')}},
       aes_hex,
       "Error!! Privacy must have at most 32 characters"},
      {20,
       {{"E_SNMP_Name_Of_Station", std::string(16, 's')}},
       {},
       "Error!! SNMP Name of Station must have at most 15 characters"},
      {20, {{"E_SNMP_User", std::string(20, 'u')}}, {}, "Error!! User must have at most 19 characters"},
      // A field the type's file does not hold is never written.
      {12, {{"E_SNMP_User", std::string(100, 'u')}}, {}, ""},
      // The range checks come first.
      {12,
       {{"E_Profinet_Name_Station", a32}, {"E_IP1", "256"}},
       {},
       "Error PROFINET!! IP Address 1 must be between 0 and 255"},
  };
  Message_Catalog catalog;
  for (const Length_Case& c : cases) {
    ParGen_Fields f = ParGen_New_Values(c.Type);
    std::string what = std::to_string(c.Type);
    for (const auto& [field, text] : c.Setup)
      f.Set(field, text);
    for (const auto& [field, text] : c.Fields) {
      f.Set(field, text);
      what += std::string(" ") + field + " of " + std::to_string(text.size());
    }
    SCOPED_TRACE(what);
    const Check_Result r = Controllo_Dati(c.Type, f, {});
    // Comparing the rendered sentence checks both the message number and the limit it names. A
    // pass is mapped to an empty string so it matches an empty Error.
    EXPECT_EQ(r.Ok() ? std::string() : Check_Text(catalog, r), c.Error);
  }
}

// For each type, the layout's Max_Length must hold every field that Field_Length_Limits names,
// with the same maximum. at() throws on a missing field, and the size comparison rules out extra
// entries.
TEST(Controllo_Dati, The_Window_Stops_Typing_At_The_Limits_The_Checks_Apply) {
  for (int type : All_Product_Types()) {
    const ParGen_Fields f = ParGen_New_Values(type);
    const ParGen_Layout L = Move_GroupBoxs(type, f, {});
    for (const Length_Limit& l : Field_Length_Limits(type, f))
      EXPECT_EQ(L.Max_Length.at(std::string(l.Field)), l.Max) << type << " " << l.Field;
    EXPECT_EQ(L.Max_Length.size(), Field_Length_Limits(type, f).size()) << type;
  }
}

} // namespace weldar
