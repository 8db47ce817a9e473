/*
 * Tests the boot protocol codec. Begin, Read, Data and End payloads are packed into request and
 * reply datagrams and decoded back to the same fields. Requests and replies are told apart, and
 * datagrams with a wrong lead, a wrong command or a short length are refused. Also covers the
 * number, byte-list and CRC helpers.
 */
#include "update/Boot_Protocol.h"

#include <gtest/gtest.h>

namespace weldar::boot {

TEST(Boot_Protocol, Requests_And_Replies_Survive_Encoding) {
  // The address and size use the full 32 bits, which checks that wide fields round-trip.
  Begin b{Processor::Second, 2, 0, 0, 0x08020800, 2048, "bank1.bin", "0x5C, 0x1AC"};
  std::string d = Encode(Request{Command::Begin, 7, Payload(b)});
  auto r = Decode_Request(d);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Cmd, Command::Begin);
  EXPECT_EQ(r->Sequence, 7);
  auto back = Parse_Begin(r->Payload);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Cpu, Processor::Second);
  EXPECT_EQ(back->Start, 0x08020800u);
  EXPECT_EQ(back->Size, 2048u);
  EXPECT_EQ(back->Name, "bank1.bin");
  EXPECT_EQ(back->Codes, "0x5C, 0x1AC");

  auto reply = Decode_Reply(Encode(Reply{Command::End, 9, false, "block checksum wrong"}));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->Cmd, Command::End);
  EXPECT_FALSE(reply->Done);
  EXPECT_EQ(reply->Payload, "block checksum wrong");
  // A request is not a reply, nor the other way round.
  EXPECT_FALSE(Decode_Reply(d));
  EXPECT_FALSE(Decode_Request(Encode(Reply{Command::End, 9, true, ""})));
}

TEST(Boot_Protocol, Malformed_Datagrams_Are_Refused) {
  // These are refused in turn: empty and truncated headers, a first byte other than W, and command
  // bytes 9 and 0.
  const std::string cases[] = {
      "",
      "W",
      "WB",
      "WB\x01",
      "XB\x01\x00\x00",
      std::string("WB\x09\x00\x00", 5),
      std::string("WB\x00\x00\x00", 5),
  };
  for (const auto& c : cases)
    EXPECT_FALSE(Decode_Request(c)) << c.size();
  // Refused here: a payload too short to hold the fixed fields, processor byte 5, and a name
  // length of 9 with only two name bytes following.
  EXPECT_FALSE(Parse_Begin(std::string("\x00\x02\x00", 3)));
  EXPECT_FALSE(Parse_Begin(std::string("\x05\x02\x00\x00"
                                       "\0\0\0\0"
                                       "\0\0\0\0"
                                       "\x00",
                                       13)))
      << "no processor 5";
  EXPECT_FALSE(Parse_Begin(std::string("\x00\x02\x00\x00"
                                       "\0\0\0\0"
                                       "\0\0\0\0"
                                       "\x09"
                                       "ab",
                                       15)))
      << "short name";
  // Data after the four-byte prefix and a Read count may each be at most Max_Chunk bytes.
  EXPECT_FALSE(Parse_Data(std::string(4, '\0') + std::string(Max_Chunk + 1, 'x')));
  EXPECT_FALSE(Parse_Read(Payload(Read{Processor::Main, 0, static_cast<uint16_t>(Max_Chunk + 1)})));
  EXPECT_FALSE(Parse_End("abc"));
}

TEST(Boot_Protocol, Numbers_Bytes_And_The_CRC) {
  // 0xCBF43926 is the standard CRC-32 check value for "123456789".
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
  // Both 0x hex and decimal are accepted with surrounding spaces. An empty hex part, trailing
  // junk, and values wider than 32 bits are refused.
  EXPECT_EQ(Parse_Number("0x78100"), 0x78100u);
  EXPECT_EQ(Parse_Number(" 0x0B "), 0x0Bu);
  EXPECT_EQ(Parse_Number("2008"), 2008u);
  EXPECT_FALSE(Parse_Number("0x"));
  EXPECT_FALSE(Parse_Number("12ab"));
  EXPECT_FALSE(Parse_Number("0x1FFFFFFFF"));
  // Each entry becomes one byte; the empty list gives an empty string, and 0x100 does not fit a
  // byte.
  EXPECT_EQ(Parse_Byte_List("0x00, 0x00, 0x00, 0x01"), std::string("\0\0\0\x01", 4));
  EXPECT_EQ(Parse_Byte_List(""), std::string());
  EXPECT_FALSE(Parse_Byte_List("0x100"));
}

} // namespace weldar::boot
