// The record descriptions against the device's reset values, and the two
// block forms with their checksum.
#include "compiler/Bank_Image.h"
#include "compiler/Device_Records.h"
#include "compiler/Record_Layout.h"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>

namespace weldar {

namespace {

// Expected reset bytes: all zero but the listed values.
struct Reset_Value {
  // Byte offset of the value inside the record, its width in bytes, and the number written there
  // through Put_Le.
  uint32_t Offset;
  unsigned Width;
  uint32_t Value;
};

// Starts from a vector of size zero bytes and writes each listed value through Put_Le in list
// order, so an entry that overlaps an earlier one wins over it.
std::vector<uint8_t> Expected_Reset(uint32_t size, std::initializer_list<Reset_Value> values) {
  std::vector<uint8_t> b(size, 0);
  for (const Reset_Value& v : values)
    Put_Le(b, v.Offset, v.Width, v.Value);
  return b;
}

// Copies the record's bytes into a vector so that EXPECT_EQ compares the whole content with the
// expected vector.
std::vector<uint8_t> Bytes_Of(const Record& r) { return {r.Bytes().begin(), r.Bytes().end()}; }

} // namespace

// The Header record is 844 bytes; Param, Profibus and Ethernet are each 2048 bytes with their own
// defaults.
TEST(Records, Reset_Values_Are_The_Devices_Defaults) {
  EXPECT_EQ(Bytes_Of(Record(Record_Kind::Header)), Expected_Reset(844, {{0, 4, 125000},
                                                                        {12, 4, 9600},
                                                                        {16, 2, 8},
                                                                        {52, 2, 10000},
                                                                        {54, 2, 10001},
                                                                        {56, 2, 10001},
                                                                        {60, 4, 9600},
                                                                        {64, 2, 8},
                                                                        {131, 1, 255}}));

  std::vector<uint8_t> param = Expected_Reset(
      2048, {{0, 4, 250000}, {4, 4, 250000}, {12, 4, 9600}, {52, 2, 10000}, {54, 2, 10001}, {56, 2, 10001}});
  // Overlays the twelve bytes 40 to 51 from the array, indexed by k - 40, so k = 40 takes the
  // array's first byte.
  for (size_t k : {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51})
    param[k] = std::array<uint8_t, 12>{192, 168, 2, 205, 255, 255, 255, 0, 255, 255, 255, 255}[k - 40];
  // Bytes 436 to 443 each default to 8.
  for (size_t k = 436; k <= 443; ++k)
    param[k] = 8;
  EXPECT_EQ(Bytes_Of(Record(Record_Kind::Param)), param);

  EXPECT_EQ(Bytes_Of(Record(Record_Kind::Profibus)), Expected_Reset(2048, {{0, 4, 125000},
                                                                           {4, 4, 125000},
                                                                           {8, 4, 9600},
                                                                           {52, 2, 10000},
                                                                           {54, 2, 10001},
                                                                           {56, 2, 10001},
                                                                           {59, 1, 0xC0},
                                                                           {60, 4, 9600},
                                                                           {64, 4, 2},
                                                                           {80, 4, 32}}));

  // Unlike Param, Ethernet has nothing at offset 4, and offset 52 holds 5000 instead of 10000.
  std::vector<uint8_t> ethernet = Expected_Reset(
      2048, {{0, 4, 250000}, {12, 4, 9600}, {52, 2, 5000}, {54, 2, 10001}, {56, 2, 10001}, {60, 4, 9600}});
  const uint8_t ethernet_ip[] = {192, 168, 2, 205, 255, 255, 255, 0, 255, 255, 255, 255};
  std::copy(std::begin(ethernet_ip), std::end(ethernet_ip), ethernet.begin() + 40);
  EXPECT_EQ(Bytes_Of(Record(Record_Kind::Ethernet)), ethernet);
}

TEST(Records, Values_Keep_Their_Low_Bits_And_Texts_Are_Cut_To_Their_Field) {
  Record h(Record_Kind::Header);
  // A u16 field keeps the low 16 bits: 70000 & 0xFFFF is 4464.
  h.Set(H::Service_Port, 70000); // u16
  EXPECT_EQ(h.Get(H::Service_Port), 70000u & 0xFFFF);
  // A one-byte field keeps only the low byte of 0x1FF.
  h.Set(H::Profile_Byte, 0x1FF);
  EXPECT_EQ(h.Get(H::Profile_Byte), 0xFFu);
  // All 64 bits set: the four-byte field keeps 0xFFFFFFFF, and the check on the next line shows
  // nothing spills into Output_Bytes.
  h.Set(H::Input_Bytes, static_cast<uint64_t>(-1));
  EXPECT_EQ(h.Get(H::Input_Bytes), 0xFFFFFFFFu);
  EXPECT_EQ(h.Get(H::Output_Bytes), 0u) << "the next field is untouched";

  // Station_Name_16 spans bytes 440 to 455, so only the first 16 characters of the 26-character
  // text land there, with no terminator written past the field.
  h.Set_Text(H::Station_Name_16, "a-name-longer-than-sixteen");
  EXPECT_EQ(std::string(h.Bytes().begin() + 440, h.Bytes().begin() + 456), "a-name-longer-th");
  EXPECT_EQ(h.Bytes()[456], 0) << "the contact after it stays empty";
  // One byte per character: the low byte of its code.
  h.Set_Text(H::SNMP_Contact, "\xC3\xA9t\xC4\x80");
  // The expected string is built with an explicit length of 4 so that its zero bytes are compared
  // too, instead of ending the literal at the first zero.
  EXPECT_EQ(std::string(h.Bytes().begin() + 456, h.Bytes().begin() + 460), std::string("\xE9t\x00\x00", 4));
}

TEST(Records, A_Field_Of_Another_Record_Is_Refused) {
  Record h(Record_Kind::Header);
  // Set refuses a field from another record kind, and also a text field, because Set only takes
  // numbers.
  EXPECT_THROW(h.Set(P::Fieldbus_Baud, 1), std::logic_error);
  EXPECT_THROW(h.Set(H::Station_Name, 1), std::logic_error) << "a text is not a number";
}

// Header bytes 0 to 711 keep their place. The tail 712 to 843 (132 bytes) moves to 1912 to 2043,
// the bytes between stay zero, and 2044 to 2047 hold the checksum.
TEST(Block_Image, Header_Image_Moves_The_Record_Tail_To_The_End_And_Sums_Its_844_Bytes) {
  Record h(Record_Kind::Header);
  h.Set_Text(H::Station_Name, "devicename1");
  h.Bytes()[712] = 0x11; // first reserved byte
  h.Bytes()[843] = 0x22; // last byte of the record's own checksum field
  const std::vector<uint8_t> image = Header_Image(h);
  ASSERT_EQ(image.size(), Block_Size);
  EXPECT_EQ(image[1912], 0x11);
  EXPECT_EQ(image[2043], 0x22);
  EXPECT_TRUE(std::all_of(image.begin() + 712, image.begin() + 1912, [](uint8_t c) { return c == 0; }));

  // Moving bytes and padding with zeros leaves the byte sum unchanged, so the block's checksum
  // equals the sum of the 844 record bytes. The 0u start makes the sum unsigned.
  const uint32_t record_sum = std::accumulate(h.Bytes().begin(), h.Bytes().end(), 0u);
  EXPECT_EQ(Block_Checksum(image), record_sum);
  EXPECT_EQ(Get_U32(image, 2044), record_sum);
  // Header_Record_Bytes undoes the move, and the result must equal the record byte for byte.
  const std::vector<uint8_t> back = Header_Record_Bytes(image);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), h.Bytes().begin()));
}

TEST(Block_Image, Checksum_Is_A_32_Bit_Sum_Of_Bytes_0_To_2043) {
  std::vector<uint8_t> block(Block_Size, 0xFF);
  // 2044 × 255 = 521220, which is above 0xFFFF, so a 16-bit sum would fail this check.
  EXPECT_EQ(Block_Checksum(block), 2044u * 255u) << "over 0xFFFF, all four bytes count";

  Record p(Record_Kind::Param);
  // The record's own checksum field is overwritten in the image, so this value must not survive.
  p.Set(P::Checksum, 0xDEADBEEF); // replaced by the image's checksum
  const std::vector<uint8_t> image = Param_Image(p);
  EXPECT_EQ(Get_U32(image, 2044), Block_Checksum(image));
  EXPECT_EQ(Get_U32(image, 2044), std::accumulate(image.begin(), image.begin() + 2044, 0u));

  // A record shorter than the block: zeros up to the checksum.
  const std::vector<uint8_t> mbus = Param_Image(Record(Record_Kind::MBus_Param));
  // Every byte from 348 up to the checksum must be zero, and the checksum still covers the padded
  // block.
  EXPECT_TRUE(std::all_of(mbus.begin() + 348, mbus.begin() + 2044, [](uint8_t c) { return c == 0; }));
  EXPECT_EQ(Get_U32(mbus, 2044), Block_Checksum(mbus));
}

} // namespace weldar
