// The frame tables and CAN frames compiled into the banks: the records,
// the header and parameter counts, and the refusals.
#include "Table_Test_Util.h"

#include "../compiler/Compiler_Test_Util.h"
#include "compiler/Device_Records.h"
#include "compiler/Frame_Records.h"
#include "platform/Weldar_Error.h"

#include <gtest/gtest.h>

namespace weldar {

using namespace test;
namespace fs = std::filesystem;

namespace {

// Returns an empty vector when the range runs past the end, so a short segment makes the
// comparison fail instead of reading out of bounds.
std::vector<uint8_t> Bytes_At(const std::vector<uint8_t>& t, size_t at, size_t n) {
  if (t.size() < at + n)
    return {};
  return {t.begin() + static_cast<std::ptrdiff_t>(at), t.begin() + static_cast<std::ptrdiff_t>(at + n)};
}

// Each row starts on a new line, so row k is on line k + 1; the error texts checked below rely on
// this.
std::string Frames_Xml(const std::string& root, const std::vector<Attrs>& rows) {
  std::string xml = "<" + root + ">";
  for (const Attrs& r : rows)
    xml += "\n" + Row_Xml(r);
  return xml + "</" + root + ">";
}

// PGN 65265 is 0xFEF1, the same PGN that Send gives in hex, so both forms must parse to one value.
const Attrs Rec = {{"DP", "0"},     {"PGN", "65265"},   {"SA", "0"},
                   {"TP", "N"},     {"TP_Start", ""},   {"TP_NByte", ""},
                   {"Delete", "N"}, {"OnRequest", "N"}, {"OnReq_Time", "1000"}};
const Attrs Send = {{"Priority", "6"}, {"DP", "0"},         {"PGN", "0xFEF1"},       {"SA", "33"},
                    {"TP_NByte", "8"}, {"On_Request", "N"}, {"On_Data_Change", "N"}, {"On_Timer", "N"},
                    {"SendTimer", ""}};
// The transmit records start at byte 16384, after 512 receive records of 32 bytes each.
constexpr size_t Transmit_At = 512 * 32;

} // namespace

TEST(Frame_Encoding, J1939_Keys_Positions_And_Counts) {
  struct Case {
    const char* Name;
    Attrs Row;
    bool Peer;
    // The key is SA, then the low and middle PGN bytes (F1 FE), then DP; under peer to peer the SA
    // byte is written as 0.
    std::vector<uint8_t> Key;
  } keys[] = {{"DP 0, SA 0", Rec, false, {0x00, 0xF1, 0xFE, 0x00}},
              {"DP 1, SA 3", With(Rec, {{"DP", "1"}, {"SA", "3"}}), false, {0x03, 0xF1, 0xFE, 0x01}},
              {"peer to peer", With(Rec, {{"DP", "1"}, {"SA", "3"}}), true, {0x00, 0xF1, 0xFE, 0x01}}};
  for (const Case& c : keys) {
    SCOPED_TRACE(c.Name);
    Temp_Project p;
    p.Par_Gen({{"J1939_PEER_TO_PEER", c.Peer ? "1" : "0"}});
    p.Write("J1939_Rec_Frames.xml", Frames_Xml("Receive_J1939", {c.Row}));
    EXPECT_EQ(Bytes_At(Segment_Bytes(p.Compile(6), Segment_Kind::Frame_Tables), 0, 4), c.Key);
  }

  // Rows of 8 bytes (single frame), 20 (transport protocol) and 4 (start 2,
  // count 4): positions 0, 8, 28, total 32; one transmit row of 0x21.
  Temp_Project p;
  // Timeout 3 is stored as 3000 (B8 0B) at bytes 8–9 of each receive record.
  p.Par_Gen({{"J1939_TIMEOUT", "3"}});
  p.Write("J1939_Rec_Frames.xml",
          Frames_Xml("Receive_J1939",
                     {With(Rec, {{"Delete", "Y"}, {"OnRequest", "y"}, {"OnReq_Time", "250"}}),
                      With(Rec, {{"TP", "Y"}, {"TP_Start", "1"}, {"TP_NByte", "20"}, {"OnReq_Time", "x"}}),
                      With(Rec, {{"TP_Start", "2"}, {"TP_NByte", "4"}})}));
  p.Write(
      "J1939_Send_Frames.xml",
      Frames_Xml("Receive_J1939", {With(Send, {{"On_Timer", "Y"}, {"SendTimer", "100"}, {"On_Request", "Y"}}),
                                   With(Send, {{"TP_NByte", "20"}, {"On_Data_Change", "Y"}})}));
  const Compiled_Banks banks = p.Compile(6);
  const std::vector<uint8_t> t = Segment_Bytes(banks, Segment_Kind::Frame_Tables);
  // The segment is 32768 bytes: 512 receive and 512 transmit records of 32 bytes each.
  ASSERT_EQ(t.size(), 32768u);
  // Record 0: a single frame of 8 bytes at position 0, OnReq_Time 250 (0xFA) at byte 20, and flag
  // byte 0x80 at byte 30.
  EXPECT_EQ(Bytes_At(t, 0, 32),
            (std::vector<uint8_t>{0x00, 0xF1, 0xFE, 0x00, 0,    0, 0, 0, 0xB8, 0x0B, 0, 0, 0, 0, 0,    0,
                                  8,    0,    0,    0,    0xFA, 0, 0, 0, 0,    0,    0, 0, 0, 0, 0x80, 0}));
  // Record 1 is placed at byte 8, straight after record 0, and keeps TP_Start 1 and TP_NByte 20.
  EXPECT_EQ(Get_Le(t, 32 + 12, 2), 8u);
  EXPECT_EQ(Get_Le(t, 32 + 14, 2), 1u);
  EXPECT_EQ(Get_Le(t, 32 + 16, 2), 20u);
  EXPECT_EQ(Get_Le(t, 32 + 28, 2), 1u);
  EXPECT_EQ(t[32 + 30], 0);           // no flag for a J1939 transport row
  EXPECT_EQ(Get_U32(t, 32 + 20), 0u); // a period that is not a number
  // Record 2 starts at 8 + 20 = 28 with 4 bytes, so the receive rows take 32 input bytes in total.
  EXPECT_EQ(Get_Le(t, 64 + 12, 2), 28u);
  EXPECT_EQ(Get_Le(t, 64 + 14, 2), 2u);
  EXPECT_EQ(Get_Le(t, 64 + 16, 2), 4u);
  constexpr auto unused = Frame_Record::Reset_Record(false);
  // An unused receive slot holds the reset record.
  EXPECT_EQ(Bytes_At(t, 96, 32), std::vector<uint8_t>(unused.begin(), unused.end()));
  // Transmit: priority 6, DP 0, PGN 0xFEF1, SA 0x21 -> 21 F1 FE 18.
  EXPECT_EQ(
      Bytes_At(t, Transmit_At, 32),
      (std::vector<uint8_t>{0x21, 0xF1, 0xFE, 0x18, 100, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0,    0,
                            8,    0,    0,    0,    0,   0, 0, 0, 0,    0,    0,    0,    0, 0, 0x51, 0}));
  // The second send row starts at byte 8; with 20 bytes it needs more than one CAN frame, and
  // since it has no timer its period is 0.
  EXPECT_EQ(Get_Le(t, Transmit_At + 32 + 12, 2), 8u);
  EXPECT_EQ(Get_Le(t, Transmit_At + 32 + 28, 2), 1u); // more than one CAN frame
  EXPECT_EQ(t[Transmit_At + 32 + 30], 0x21);
  EXPECT_EQ(Get_U32(t, Transmit_At + 32 + 4), 0u);
  // The header and parameter blocks must agree: 32 input bytes, 8 + 20 = 28 output bytes, 3
  // receive frames and 2 transmit frames.
  for (Record_Kind k : {Record_Kind::Header, Record_Kind::Param}) {
    const std::vector<uint8_t> b = Block_Of(banks, k);
    const auto& in = k == Record_Kind::Header ? H::Input_Bytes : P::Input_Bytes;
    const auto& out = k == Record_Kind::Header ? H::Output_Bytes : P::Output_Bytes;
    const auto& rc = k == Record_Kind::Header ? H::Frame_Receive_Count : P::Frame_Receive_Count;
    const auto& tc = k == Record_Kind::Header ? H::Frame_Transmit_Count : P::Frame_Transmit_Count;
    EXPECT_EQ(Value(b, in), 32u);
    EXPECT_EQ(Value(b, out), 28u);
    EXPECT_EQ(Value(b, rc), 3u);
    EXPECT_EQ(Value(b, tc), 2u);
  }
}

TEST(Frame_Encoding, Empty_Tables_Count_One_Byte_Except_On_The_SNMP_Agent) {
  Temp_Project p;
  for (int type : {6, 7, 32}) {
    const std::vector<uint8_t> h = Block_Of(p.Compile(type), Record_Kind::Header);
    // With no frame rows, types 6 and 7 still count 1 input byte and 1 output byte; type 32 counts
    // 0.
    const uint32_t least = type == 32 ? 0 : 1;
    EXPECT_EQ(Value(h, H::Input_Bytes), least) << type;
    EXPECT_EQ(Value(h, H::Output_Bytes), least) << type;
    EXPECT_EQ(Value(h, H::Frame_Receive_Count), 0u) << type;
  }
}

TEST(Frame_Encoding, NMEA_Fast_Packet_And_Transport_Flags) {
  const Attrs send = {
      {"Priority", "2"},   {"PGN", "130816"},       {"SA", "5"},       {"FP", "Y"},      {"TP_NByte", "200"},
      {"On_Request", "N"}, {"On_Data_Change", "N"}, {"On_Timer", "N"}, {"SendTimer", ""}};
  const Attrs rec = {{"PGN", "0x1F801"}, {"SA", "9"},        {"TP", "N"},    {"FP", "Y"},
                     {"TP_Start", "3"},  {"TP_NByte", "10"}, {"Delete", "Y"}};
  Temp_Project p;
  p.Par_Gen({{"NMEA2000_TIMEOUT", "2"}, {"NMEA2000_PEER_TO_PEER", "1"}});
  p.Write("NMEA_Rec_Frames.xml",
          Frames_Xml("Receive_NMEA_2000", {rec, With(rec, {{"TP", "Y"}, {"FP", "N"}, {"SA", "x"}})}));
  p.Write("NMEA_Send_Frames.xml",
          Frames_Xml("Receive_NMEA_2000",
                     {send, With(send, {{"TP_NByte", "240"}}), With(send, {{"FP", "N"}, {"TP_NByte", "9"}}),
                      With(send, {{"FP", "N"}, {"TP_NByte", "8"}})}));
  const Compiled_Banks banks = p.Compile(7);
  const std::vector<uint8_t> t = Segment_Bytes(banks, Segment_Kind::Frame_Tables);
  // Receive: PGN << 8, no source under peer to peer (so its text is not read).
  EXPECT_EQ(Get_U32(t, 0), 0x1F80100u);
  EXPECT_EQ(Get_U32(t, 8), 2000u);
  // Receive flags: fast packet gives 0x04 and transport gives 0x02.
  EXPECT_EQ(t[30], 0x04);
  EXPECT_EQ(t[32 + 30], 0x02);
  // The four send rows: fast packet with 200 bytes, fast packet with 240, transport with 9 and
  // transport with 8; only 8 bytes fit in one frame, so only that row has multi 0.
  const uint8_t flags[] = {0x05, 0x07, 0x03, 0x01};
  const uint16_t multi[] = {1, 1, 1, 0};
  for (size_t r = 0; r < 4; ++r) {
    EXPECT_EQ(t[Transmit_At + 32 * r + 30], flags[r]) << r;
    EXPECT_EQ(Get_Le(t, Transmit_At + 32 * r + 28, 2), multi[r]) << r;
  }
  // The transmit key is priority << 26, plus PGN << 8, plus SA.
  EXPECT_EQ(Get_U32(t, Transmit_At), (2u << 26) + (130816u << 8) + 5);
  const std::vector<uint8_t> h = Block_Of(banks, Record_Kind::Header);
  // 10 + 10 = 20 input bytes, and 200 + 240 + 9 + 8 = 457 output bytes.
  EXPECT_EQ(Value(h, H::Input_Bytes), 20u);
  EXPECT_EQ(Value(h, H::Output_Bytes), 457u);
}

TEST(Frame_Encoding, CAN_Frames_With_Their_Byte_Maps) {
  Temp_Project p;
  p.Write("CAN_Rec_Frames.xml",
          "<PROFINET_to_Receive_CAN><Receive_Frames>"
          "<row Cob_Id=\"385\" Type=\"2.0A (11 bits)\" Dimension=\"2\" TimeOut=\"1000\" Mnemonic=\"\"/>"
          "<row Cob_Id=\"0x18FF0001\" Type=\"2.0B (29 bits)\" Dimension=\"8\" TimeOut=\"0\" Mnemonic=\"\"/>"
          "</Receive_Frames></PROFINET_to_Receive_CAN>");
  p.Write("CAN_Rec_Info.xml",
          "<Receive_Frames_Info><row B1=\"0\" B2=\"1\" B3=\"7\" B4=\"65535\" B5=\"65535\" "
          "B6=\"65535\" B7=\"65535\" B8=\"65535\"/></Receive_Frames_Info>");
  p.Write("CAN_Send_Frames.xml",
          "<PROFINET_to_Send_CAN><Send_Frames>"
          "<row Cob_Id=\"0x123\" Type=\"2.0B (29 bits)\" Dimension=\"3\" RTR=\"y\" Send_Type=\"On Timer\" "
          "Timer_Send=\"100\" Mnemonic=\"\"/></Send_Frames></PROFINET_to_Send_CAN>");
  p.Write("CAN_Send_Info.xml", "<Send_Frames_Info><row B1=\"4\" B2=\"70000\" B3=\"6\" B4=\"9\"/>"
                               "<row B1=\"1\"/></Send_Frames_Info>");
  const Compiled_Banks banks = p.Compile(0);
  const std::vector<uint8_t> t = Segment_Bytes(banks, Segment_Kind::CAN_Frames);
  // Two receive frames and one send frame give 3 records of 32 bytes.
  ASSERT_EQ(t.size(), 3u * 32);
  // The receive frame 0x181, 2.0A, two bytes at 0 and 1 (byte 3 lies beyond its Dimension).
  EXPECT_EQ(Bytes_At(t, 0, 32),
            (std::vector<uint8_t>{0x81, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00,
                                  0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF,
                                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  // A frame without a byte map row has no byte placed.
  EXPECT_EQ(Get_U32(t, 32), 0x98FF0001u);
  EXPECT_EQ(Bytes_At(t, 48, 16), std::vector<uint8_t>(16, 0xFF));
  // The send frame is record 2, with the send map's first row.
  EXPECT_EQ(Bytes_At(t, 64, 4), (std::vector<uint8_t>{0x23, 0x01, 0x00, 0x80}));
  EXPECT_EQ(Get_U32(t, 64 + 4), 100u);
  EXPECT_EQ(t[64 + 13], 0x11);
  EXPECT_EQ(Get_Le(t, 64 + 16, 2), 4u);
  // B2 = 70000 keeps only its low 16 bits, and B4 = 9 lies beyond Dimension 3, so it is 0xFFFF.
  EXPECT_EQ(Get_Le(t, 64 + 18, 2), 70000u & 0xFFFF);
  EXPECT_EQ(Get_Le(t, 64 + 20, 2), 6u);
  EXPECT_EQ(Get_Le(t, 64 + 22, 2), 0xFFFFu);
  // The header and parameter blocks both count 3 CAN frames, receive and send together.
  EXPECT_EQ(Value(Block_Of(banks, Record_Kind::Header), H::CAN_Frame_Count), 3u);
  EXPECT_EQ(Value(Block_Of(banks, Record_Kind::Param), P::CAN_Frame_Count), 3u);

  // On data change the period is 0.
  p.Write("CAN_Send_Frames.xml",
          "<PROFINET_to_Send_CAN><Send_Frames><row Cob_Id=\"1\" Type=\"2.0A (11 bits)\" Dimension=\"0\" "
          "RTR=\"N\" Send_Type=\"on data change\" Timer_Send=\"100\"/></Send_Frames></PROFINET_to_Send_CAN>");
  const std::vector<uint8_t> t2 = Segment_Bytes(p.Compile(0), Segment_Kind::CAN_Frames);
  EXPECT_EQ(Get_U32(t2, 64 + 4), 0u);
  // RTR "N" and the lower-case "on data change" bring byte 13 from 0x11 down to 0x01.
  EXPECT_EQ(t2[64 + 13], 0x01);
}

TEST(Frame_Encoding, A_Number_That_Does_Not_Convert_Or_A_Malformed_File_Writes_No_Bank) {
  struct Case {
    int Type;
    const char* File;
    std::string Text;
    std::string Reason; // a part of it
  } cases[] = {
      {6, "J1939_Send_Frames.xml", Frames_Xml("Receive_J1939", {Send, With(Send, {{"PGN", "65x"}})}),
       "line 3: row 2 of Receive_J1939: the attribute PGN holds \"65x\", which is not a number"},
      {6, "J1939_Send_Frames.xml", Frames_Xml("Receive_J1939", {With(Send, {{"SA", ""}})}),
       "line 2: row 1 of Receive_J1939: the attribute SA holds \"\""},
      {7, "NMEA_Rec_Frames.xml",
       Frames_Xml("Receive_NMEA_2000", {{{"PGN", "1"}, {"SA", "2"}, {"TP", "Y"}, {"TP_NByte", "ten"}}}),
       "line 2: row 1 of Receive_NMEA_2000: the attribute TP_NByte"},
      {0, "CAN_Rec_Info.xml", "<Receive_Frames_Info>\n<row B1=\"x\"/></Receive_Frames_Info>",
       "line 2: row 1 of Receive_Frames_Info: the attribute B1"},
      {0, "CAN_Send_Frames.xml",
       "<PROFINET_to_Send_CAN><Send_Frames>\n<row Cob_Id=\"1\" Type=\"2.0A (11 bits)\"/>",
       "not well-formed XML"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    Temp_Project p;
    // Type 0 gets a valid receive frames file, so the failure can come only from the case's file.
    if (c.Type == 0)
      p.Write("CAN_Rec_Frames.xml",
              "<PROFINET_to_Receive_CAN><Receive_Frames><row Cob_Id=\"1\" Type=\"2.0A (11 "
              "bits)\" Dimension=\"1\" TimeOut=\"0\"/></Receive_Frames></PROFINET_to_Receive_CAN>");
    p.Write(c.File, c.Text);
    try {
      Update_Device_Compile(c.Type, p.Files(c.Type));
      ADD_FAILURE() << "compiled";
    } catch (const Weldar_Error& e) {
      // The error names the file that failed, not the project.
      EXPECT_EQ(e.Path, p.Folder / c.File);
      EXPECT_NE(e.Reason.find(c.Reason), std::string::npos) << e.Reason;
    }
    // After a failure no bank file is written, and the source file is left exactly as it was.
    EXPECT_TRUE(fs::is_empty(p.Folder / "bin"));
    EXPECT_EQ(Read_File(p.Folder / c.File), c.Text);
  }
}

} // namespace weldar
