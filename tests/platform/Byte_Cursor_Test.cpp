/*
 * Checks Byte_Reader reading unsigned values of each width in little and big byte order, and that
 * a read past the end fails the reader for good, moves it to the end and returns 0 or nothing.
 * Only the first error and its offset are kept, whether it came from a read or from Fail.
 * Byte_Writer's chained appends are compared byte for byte and read back with Byte_Reader. The
 * offset helpers Put_Le, Put_Be, Get_Le, Get_Be and Get_U32 are checked to keep a value's low
 * bytes and to throw std::out_of_range for any span that leaves the record.
 */
#include "platform/Byte_Cursor.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace weldar {

namespace {

// Nine bytes 01 to 09, so even an eight-byte read leaves one byte over.
const std::string Sample("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9);

} // namespace

TEST(Byte_Reader, Reads_Each_Width_In_Both_Byte_Orders) {
  struct Case {
    const char* Name;
    std::function<uint64_t(Byte_Reader&)> Read;
    uint64_t Value;
    // Bytes left after the single read from the start, e.g. 9 - 4 = 5 for U32_Le.
    size_t Left;
  } cases[] = {
      {"U8", [](Byte_Reader& r) { return r.U8(); }, 0x01, 8},
      {"U16_Le", [](Byte_Reader& r) { return r.U16_Le(); }, 0x0201, 7},
      {"U16_Be", [](Byte_Reader& r) { return r.U16_Be(); }, 0x0102, 7},
      {"U32_Le", [](Byte_Reader& r) { return r.U32_Le(); }, 0x04030201, 5},
      {"U32_Be", [](Byte_Reader& r) { return r.U32_Be(); }, 0x01020304, 5},
      {"U64_Le", [](Byte_Reader& r) { return r.U64_Le(); }, 0x0807060504030201, 1},
      {"Le 3", [](Byte_Reader& r) { return r.Le(3); }, 0x030201, 6},
      {"Be 3", [](Byte_Reader& r) { return r.Be(3); }, 0x010203, 6},
      {"Be 8", [](Byte_Reader& r) { return r.Be(8); }, 0x0102030405060708, 1},
  };
  for (const Case& c : cases) {
    Byte_Reader r(Sample);
    EXPECT_EQ(c.Read(r), c.Value) << c.Name;
    EXPECT_EQ(r.Remaining(), c.Left) << c.Name;
    EXPECT_TRUE(r.Ok()) << c.Name;
  }
  // Bytes with the top bit set stay unsigned.
  const std::string top("\xFF\xFE\xFF\xFF\xFF", 5);
  Byte_Reader high(top);
  EXPECT_EQ(high.U8(), 0xFFu);
  // The next four bytes FE FF FF FF give 0xFFFFFFFE; a signed char widened on the way would give
  // other bits.
  EXPECT_EQ(high.U32_Le(), 0xFFFFFFFEu);
}

// A read past the end gives 0 or no bytes, moves nothing past the end and
// fails the reader; every later read fails too, even one that would fit.
TEST(Byte_Reader, A_Read_Past_The_End_Fails_And_Stays_Failed) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::function<void(Byte_Reader&)> Reads;
    // Offset where the failing read began: "U32 after two" fails at 2 after U16_Le took two bytes,
    // and the length byte 5 fails at 1 with only two bytes left.
    size_t Error_At;
  } cases[] = {
      {"U8 of nothing", "", [](Byte_Reader& r) { r.U8(); }, 0},
      {"U16 of one byte", "\x01", [](Byte_Reader& r) { EXPECT_EQ(r.U16_Le(), 0); }, 0},
      {"U32 after two", "\x01\x02\x03\x04\x05",
       [](Byte_Reader& r) {
         r.U16_Le();
         EXPECT_EQ(r.U32_Be(), 0u);
       },
       2},
      {"bytes longer than the rest", "abc",
       [](Byte_Reader& r) {
         r.U8();
         EXPECT_TRUE(r.Bytes(3).empty());
       },
       1},
      {"a length byte beyond the rest",
       "\x05"
       "ab",
       [](Byte_Reader& r) { EXPECT_EQ(r.Chars(r.U8()), ""); }, 1},
      {"skip past the end", "abc", [](Byte_Reader& r) { r.Skip(4); }, 0},
      {"huge length", "abc", [](Byte_Reader& r) { r.Bytes(SIZE_MAX); }, 0},
  };
  for (const Case& c : cases) {
    Byte_Reader r(c.Bytes);
    c.Reads(r);
    EXPECT_FALSE(r.Ok()) << c.Name;
    EXPECT_EQ(r.Error(), "read past the end") << c.Name;
    EXPECT_EQ(r.Error_At(), c.Error_At) << c.Name;
    // The reader ends at the end even where bytes were left, e.g. three bytes of "abc" after
    // Skip(4).
    EXPECT_EQ(r.Remaining(), 0u) << c.Name;
    EXPECT_TRUE(r.At_End()) << c.Name;
    // A later read gives 0 and leaves the recorded error and offset as they were.
    EXPECT_EQ(r.U8(), 0) << c.Name;
    EXPECT_TRUE(r.Rest().empty()) << c.Name;
    EXPECT_EQ(r.Error(), "read past the end") << c.Name;
    EXPECT_EQ(r.Error_At(), c.Error_At) << c.Name;
  }
}

TEST(Byte_Reader, Keeps_The_First_Error) {
  Byte_Reader r(Sample);
  EXPECT_EQ(r.Chars(2), std::string_view("\x01\x02", 2));
  r.Fail("unknown command");
  EXPECT_EQ(r.U8(), 0);
  // Ignored: the reason stays "unknown command" and the offset stays 2, where the first failure
  // was set.
  r.Fail("another reason");
  EXPECT_EQ(r.Error(), "unknown command");
  EXPECT_EQ(r.Error_At(), 2u);

  Byte_Reader exact(Sample);
  exact.Skip(8);
  // Skip(8) of nine bytes leaves the last byte 09 for Rest_Chars.
  EXPECT_EQ(exact.Rest_Chars(), "\x09");
  EXPECT_TRUE(exact.At_End());
  EXPECT_TRUE(exact.Ok()) << "reading to the very end is no error";
  // Rest at the very end gives nothing and does not fail the reader.
  EXPECT_TRUE(exact.Rest().empty());
  EXPECT_TRUE(exact.Ok()) << "nothing read at the end is no error";
}

TEST(Byte_Writer, Appends_Each_Width_In_Both_Byte_Orders) {
  // 1 + 2 + 2 + 4 + 4 + 3 + 2 + 2 = 20 bytes; Le(3, 0xAABBCCDD) keeps only the low three bytes DD
  // CC BB.
  std::string out = Byte_Writer()
                        .U8(0xAB)
                        .U16_Le(0x0102)
                        .U16_Be(0x0102)
                        .U32_Le(0x01020304)
                        .U32_Be(0x01020304)
                        .Le(3, 0xAABBCCDD)
                        .Chars("ok")
                        .Fill(2, 0xFF)
                        .Text();
  EXPECT_EQ(out, std::string("\xAB\x02\x01\x01\x02\x04\x03\x02\x01\x01\x02\x03\x04\xDD\xCC\xBB"
                             "ok\xFF\xFF",
                             20));
  // What the writer puts, the reader gets back.
  Byte_Reader r(out);
  EXPECT_EQ(r.U8(), 0xAB);
  EXPECT_EQ(r.U16_Le(), 0x0102);
  EXPECT_EQ(r.U16_Be(), 0x0102);
  EXPECT_EQ(r.U32_Le(), 0x01020304u);
  EXPECT_EQ(r.U32_Be(), 0x01020304u);
  // The dropped top byte stays lost: three bytes read back 0xBBCCDD, not 0xAABBCCDD.
  EXPECT_EQ(r.Le(3), 0xBBCCDDu);
}

TEST(Byte_Cursor, Typed_Access_At_Offsets_Stays_Inside_The_Record) {
  std::vector<uint8_t> record(8, 0);
  // Two bytes of 0x12345 at offset 1 give 45 23; the leading 1 is dropped.
  Put_Le(record, 1, 2, 0x12345);
  Put_Be(record, 4, 4, 0xC0A80001);
  EXPECT_EQ(record, (std::vector<uint8_t>{0, 0x45, 0x23, 0, 0xC0, 0xA8, 0x00, 0x01}));
  EXPECT_EQ(Get_Le(record, 1, 2), 0x2345u);
  EXPECT_EQ(Get_Be(record, 4, 4), 0xC0A80001u);
  // Get_U32 reads little-endian: C0 A8 00 01 at offset 4 gives 0x0100A8C0.
  EXPECT_EQ(Get_U32(record, 4), 0x0100A8C0u);
  // Each width keeps the value's low bytes.
  std::vector<uint8_t> widths(8, 0);
  Put_Le(widths, 0, 4, 0x1122334455);
  Put_Le(widths, 4, 3, 0xAABBCCDD);
  Put_Le(widths, 7, 1, 0x1FF);
  EXPECT_EQ(widths, (std::vector<uint8_t>{0x55, 0x44, 0x33, 0x22, 0xDD, 0xCC, 0xBB, 0xFF}));
  struct Case {
    size_t Offset;
    unsigned Width;
  } outside[] = {{7, 2}, {8, 1}, {9, 0}, {SIZE_MAX, 2}, {0, 9}};
  for (const Case& c : outside) {
    EXPECT_THROW(Put_Le(record, c.Offset, c.Width, 0), std::out_of_range) << c.Offset << "+" << c.Width;
    EXPECT_THROW(Get_Le(record, c.Offset, c.Width), std::out_of_range) << c.Offset << "+" << c.Width;
  }
}

} // namespace weldar
