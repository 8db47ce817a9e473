/*
 * Tests a poll-control panel that builds request datagrams, applies device replies to a 1024-row
 * grid, and fills that grid from project files. A reply is applied only when it comes from
 * E_IP_Address on port 5000 and answers the request recorded in Last_CMD. The fixture sets
 * E_IP_Address, and From_Device sends from that peer. The final test drives the converter-side
 * encoders and decoders of Poll_Control directly.
 */
#include "update/Advance_Functions.h"

#include "platform/Atomic_File.h"
#include "support/Temp_Folder.h"
#include "update/Poll_Control.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace weldar {

namespace {

// Truncates each int to a char so datagrams can be written as hex lists; {0xB1, 0x00} gives a
// two-byte string.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b)
    s += static_cast<char>(v);
  return s;
}

struct Advance_Functions_Test : ::testing::Test {
  Message_Catalog Catalog;
  Advance_Functions F{Catalog};
  Udp_Datagram From_Device(std::string bytes) { return {std::move(bytes), {"127.0.0.2", 5000}}; }
  void SetUp() override { F.E_IP_Address = "127.0.0.2"; }
};

} // namespace

TEST_F(Advance_Functions_Test, B1_Sets_The_Bit_Of_Every_Disabled_Poll) {
  // Polls are packed eight per byte after the command byte, starting at bit 0. Poll 10 is
  // therefore bit 1 of the second status byte, which gives 0x02 at index 2.
  F.Rows[9].Write_Status = "Disable"; // poll 10
  std::string d = F.Btn_Write_Status();
  // 130 bytes is the command byte, 128 bytes for the 1024 polls, and one trailing byte.
  ASSERT_EQ(d.size(), 130u);
  std::string expected = Bytes({0xB1, 0x00, 0x02}) + std::string(127, '\0');
  EXPECT_EQ(d, expected);
  // A B1 write leaves Last_CMD at -1, the same value under which an incoming B0 reply is refused.
  EXPECT_EQ(F.Last_CMD, -1);

  // Poll 1024 is the last bit of byte 128; byte 129 always stays 0.
  F.Rows[1023].Write_Status = "Disable";
  // Poll 1024 lands at index 1 + 1023 / 8 = 128, bit 1023 % 8 = 7, which gives 0x80.
  d = F.Btn_Write_Status();
  EXPECT_EQ(static_cast<uint8_t>(d[128]), 0x80);
  EXPECT_EQ(d[129], 0);
}

TEST_F(Advance_Functions_Test, B0_Reply_Marks_Each_Poll) {
  F.Btn_Read_Status();
  // Btn_Read_Status records 0, so a B0 reply is now accepted.
  EXPECT_EQ(F.Last_CMD, 0);
  // 0x01 sets bit 0, disabling poll 1, and 0x80 sets bit 7 of the next byte, disabling poll 16.
  // Polls 17 and up lie beyond the two reply bytes and stay "".
  ASSERT_TRUE(F.IdUDPS1UDPRead(From_Device(Bytes({0xB0, 0x01, 0x80}))));
  EXPECT_EQ(F.Rows[0].Read_Status, "Disable");
  for (int poll = 2; poll <= 15; ++poll)
    EXPECT_EQ(F.Rows[static_cast<size_t>(poll - 1)].Read_Status, "Enable") << poll;
  EXPECT_EQ(F.Rows[15].Read_Status, "Disable");
  EXPECT_EQ(F.Rows[16].Read_Status, "");

  // A reply of more polls than the grid holds fills the grid.
  ASSERT_TRUE(F.IdUDPS1UDPRead(From_Device(Bytes({0xB0}) + std::string(200, '\xFF'))));
  EXPECT_EQ(F.Rows[1023].Read_Status, "Disable");

  // Copying takes the read column into the write column, so row 0 follows the reply.
  F.Btn_Copy();
  EXPECT_EQ(F.Rows[0].Write_Status, "Disable");
}

TEST_F(Advance_Functions_Test, B2_Reply_Shows_Unsigned_Counters) {
  F.Btn_Read_Errors();
  ASSERT_TRUE(
      F.IdUDPS1UDPRead(From_Device(Bytes({0xB2, 0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x07}))));
  EXPECT_EQ(F.Rows[0].Read_Errors, "1");
  EXPECT_EQ(F.Rows[1].Read_Errors, "4294967295");
  EXPECT_EQ(F.Rows[2].Read_Errors, ""); // a partial counter is ignored
}

TEST_F(Advance_Functions_Test, Replies_Are_Judged_Against_The_Last_Request) {
  struct Case {
    const char* Name;
    std::function<void()> Request;
    std::string Reply;
    bool Applied;
  } cases[] = {
      {"B0 after B2", [&] { F.Btn_Read_Errors(); }, Bytes({0xB0, 0x01}), false},
      {"B0 without request", [&] { F.Last_CMD = -1; }, Bytes({0xB0, 0x01}), false},
      {"B0 too short", [&] { F.Btn_Read_Status(); }, Bytes({0xB0}), false},
      {"B4 after B4", [&] { F.Btn_Read_Transparent(); }, Bytes({0xB4, 0x01}), true},
      {"B4 after B5",
       [&] {
         std::string d;
         F.Btn_B5_Write("3", false, d);
       },
       Bytes({0xB4, 0x01}), false},
      {"empty datagram", [&] { F.Btn_Read_Status(); }, "", false},
  };
  for (const auto& c : cases) {
    // Request sets up Last_CMD for the case, and the return value says whether the reply was
    // applied.
    c.Request();
    EXPECT_EQ(F.IdUDPS1UDPRead(From_Device(c.Reply)), c.Applied) << c.Name;
  }
  // Only port 5000 of the device's address is the device.
  F.Btn_Read_Status();
  // Each stranger differs from the device only in address or only in port.
  for (const Udp_Peer& stranger : {Udp_Peer{"127.0.0.9", 5000}, Udp_Peer{"127.0.0.2", 5001},
                                   Udp_Peer{"127.0.0.2", 10000}, Udp_Peer{"127.0.0.2", 0}})
    EXPECT_FALSE(F.IdUDPS1UDPRead({Bytes({0xB0, 0x01}), stranger}))
        << stranger.Address << ":" << stranger.Port;
  // The refused B0 replies left the row untouched.
  EXPECT_EQ(F.Rows[0].Read_Status, "");
}

TEST_F(Advance_Functions_Test, Transparent_Mode_Label) {
  F.Btn_Read_Transparent();
  // Until a B4 reply arrives the label shows "--"; 0x01 reads as enable and 0x02 as disable.
  EXPECT_EQ(F.Transparent_Status, "--");
  F.IdUDPS1UDPRead(From_Device(Bytes({0xB4, 0x01})));
  EXPECT_EQ(F.Transparent_Status, "Transparent Mode Enable");
  F.IdUDPS1UDPRead(From_Device(Bytes({0xB4, 0x02})));
  EXPECT_EQ(F.Transparent_Status, "Transparent Mode Disable");
  EXPECT_EQ(F.Btn_Write_Transparent(true), Bytes({0xB3, 0x01}));
}

// A B5 number must lie in 1..247, otherwise message 853. A B6 number must lie in 0..255, otherwise
// message 854. A refused number leaves the datagram empty and Last_CMD unchanged.
TEST_F(Advance_Functions_Test, B5_And_B6_Check_Their_Numbers) {
  struct Case {
    bool B5;
    const char* Text;
    int Message; // -1: sent
  } cases[] = {
      {true, "0", 853}, {true, "248", 853}, {true, "1", -1},    {true, "247", -1},   {true, "x", 853},
      {true, "", 853},  {false, "0", -1},   {false, "255", -1}, {false, "256", 854}, {false, "-1", 854},
  };
  for (const auto& c : cases) {
    std::string d;
    // Cleared before each case so a refused case cannot pass on the 5 or 6 left by the case before
    // it.
    F.Last_CMD = -1;
    Check_Result r = c.B5 ? F.Btn_B5_Write(c.Text, true, d) : F.Btn_B6_Write(c.Text, true, d);
    EXPECT_EQ(r.Message, c.Message) << c.Text;
    EXPECT_EQ(d.empty(), c.Message != -1) << c.Text;
    EXPECT_EQ(F.Last_CMD, c.Message != -1 ? -1 : c.B5 ? 5 : 6) << c.Text;
  }
  std::string d;
  // Spaces around the number are trimmed, and the flag is sent as a third byte, 0 or 1.
  F.Btn_B5_Write(" 17 ", false, d);
  EXPECT_EQ(d, Bytes({0xB5, 17, 0}));
  F.Btn_B6_Write("200", true, d);
  EXPECT_EQ(d, Bytes({0xB6, 200, 1}));
}

TEST_F(Advance_Functions_Test, Showing_Takes_The_Address_And_The_Descriptions_Of_The_Project) {
  Temp_Folder dir;
  Write_File_Atomic(dir / "ParGen.xml",
                    "<ParGen><PROFINET_IP1>127</PROFINET_IP1><PROFINET_IP4>7</PROFINET_IP4>"
                    "</ParGen>");
  Write_File_Atomic(
      dir / "ModbusM_SetAccess.xml",
      "<EtherNetIP_to_Modbus><Modbus_Read><row Enable=\"Y\" Slave_ID=\"1\" Type=\"3\" Address=\"100\" "
      "NPoint=\"2\" Mnemonic=\"T1\"/></Modbus_Read><Modbus_Write><row Slave_ID=\"4\" Type=\"Coil "
      "Status\" Address=\"7\" NPoint=\"1\" Mnemonic=\"V\"/></Modbus_Write></EtherNetIP_to_Modbus>");
  F.Rows[5].Write_Status = "Disable";
  F.Rows[5].Read_Status = "Disable";
  F.Rows[7].Description = "old";
  // Form_Show returns a list of problems and does not throw.
  auto problems = F.Form_Show(dir / "ParGen.xml", dir / "ModbusM_SetAccess.xml");
  EXPECT_TRUE(problems.empty());
  // Only octets 1 and 4 are in the file, so octets 2 and 3 take 168 and 0.
  EXPECT_EQ(F.E_IP_Address, "127.168.0.7");
  // Read rows come before write rows, and each description lists the row's attributes in a fixed
  // order.
  EXPECT_EQ(F.Rows[0].Description,
            "Read; Slave ID = 1; Type = 3; Address = 100; NPoint = 2; Mnemonic = T1; ");
  EXPECT_EQ(F.Rows[1].Description,
            "Write; Slave ID = 4; Type = Coil Status; Address = 7; NPoint = 1; Mnemonic = V; ");
  // A row with no project entry loses its old description.
  EXPECT_EQ(F.Rows[7].Description, "");
  EXPECT_EQ(F.Rows[5].Write_Status, "Enable");
  EXPECT_EQ(F.Rows[5].Read_Status, "Disable"); // kept from before
  EXPECT_EQ(F.Last_CMD, -1);

  // A broken file is reported and the rest still shown.
  Write_File_Atomic(dir / "ParGen.xml", "<ParGen><PROFINET_IP1>");
  problems = F.Form_Show(dir / "ParGen.xml", dir / "ModbusM_SetAccess.xml");
  EXPECT_EQ(problems.size(), 1u);
  EXPECT_EQ(F.E_IP_Address, "192.168.0.5");
  EXPECT_NE(F.Rows[1].Description, "");
}

TEST(Poll_Control, Converter_Side_Of_The_Datagrams) {
  std::vector<bool> disabled(20);
  disabled[9] = true;
  // The request side decodes a B1 back to per-poll flags, and a bare command byte decodes to
  // nothing.
  EXPECT_EQ(B1_Request_Status(B1_Request(disabled))->at(9), true);
  EXPECT_FALSE(B1_Request_Status(std::string(1, '\xB1')));
  EXPECT_EQ(*B0_Reply_Status(B0_Reply(disabled)), [&] {
    // A B0 reply is decoded to all Status_Map_Bytes * 8 polls, even though only 20 were encoded.
    std::vector<bool> all(Status_Map_Bytes * 8);
    all[9] = true;
    return all;
  }());
  EXPECT_EQ(*B2_Reply_Errors(B2_Reply({1, 0xFFFFFFFF})), (std::vector<uint32_t>{1, 0xFFFFFFFF}));
  EXPECT_EQ(B4_Reply_Transparent(B4_Reply(true)), true);
}

} // namespace weldar
