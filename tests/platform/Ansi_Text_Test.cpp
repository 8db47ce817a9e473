/*
 * Tests the text helpers: conversion between UTF-8 and Windows-1252, whether a text fits that code
 * page, where UTF-8 first goes wrong, reading text files by byte order mark, splitting lines, and
 * upper-case hexadecimal. Most tests are tables of input and expected output.
 */
#include "platform/Ansi_Text.h"
#include "platform/Hex_Text.h"

#include <gtest/gtest.h>

namespace weldar {

TEST(Ansi_Text, Converts_Between_Utf8_And_Windows_1252) {
  struct Case {
    std::string Utf8, Ansi;
  } cases[] = {
      {"abc", "abc"},
      {"N\xC2\xB0", "N\xB0"},       // degree sign, Latin-1 range
      {"\xE2\x82\xAC 5", "\x80 5"}, // euro sign, the 0x80-0x9F block
      {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94"},
      {"\xE4\xB8\xAD", "?"}, // outside the code page
      {"\xFF", "?"},         // malformed UTF-8
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8_To_Ansi(c.Utf8), c.Ansi) << c.Utf8;
    // "?" stands for any character the code page lacks, so those cases cannot convert back and are
    // not checked in reverse.
    if (c.Ansi != "?") {
      EXPECT_EQ(Ansi_To_Utf8(c.Ansi), c.Utf8);
    }
  }
}

TEST(Ansi_Text, Tells_Whether_The_Code_Page_Holds_A_Text) {
  for (const char* kept : {"", "abc",
                           "K\xC3\xBC"
                           "che",
                           "\xE2\x82\xAC", "\xC2\x81"})
    EXPECT_TRUE(Ansi_Can_Hold(kept)) << kept;
  for (const char* lost : {"\xCE\xA9", "\xE4\xB8\xAD", "a\xFF", "\xF0\x9F\x98\x80"})
    EXPECT_FALSE(Ansi_Can_Hold(lost)) << lost;
}

TEST(Ansi_Text, Finds_The_First_Byte_That_Is_Not_Utf8) {
  struct Case {
    std::string Bytes;
    size_t At;
  } cases[] = {
      {"", std::string::npos},
      {"plain", std::string::npos},
      {"\xC2\xB0 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF", std::string::npos},
      {"ab\xFF", 2},
      {"a\xC2", 1},               // cut short
      {"a\xC2x", 1},              // no continuation
      {"\xC0\x80", 0},            // overlong NUL
      {"x\xE0\x80\x80", 1},       // overlong
      {"\xED\xA0\x80", 0},        // a surrogate
      {"\xF4\x90\x80\x80", 0},    // above U+10FFFF
      {"ok\xE2\x82\xACz\x80", 6}, // a lone continuation byte
  };
  // The reported index is the first byte of the bad sequence. In "ok", the three-byte euro sign
  // and "z", the lone 0x80 sits at 6.
  for (const Case& c : cases)
    EXPECT_EQ(Invalid_Utf8_At(c.Bytes), c.At) << c.Bytes;
}

TEST(Ansi_Text, Decodes_Text_Files_By_Byte_Order_Mark) {
  EXPECT_EQ(Decode_Text_File("\xEF\xBB\xBF\xC2\xB6x"), "\xC2\xB6x");
  // The explicit length keeps the UTF-16 zero bytes. FF FE marks little-endian, so B6 00 is
  // U+00B6.
  EXPECT_EQ(Decode_Text_File(std::string("\xFF\xFE\xB6\x00x\x00", 6)), "\xC2\xB6x");
  EXPECT_EQ(Decode_Text_File(std::string("\xFE\xFF\x00\xB6\x00x", 6)), "\xC2\xB6x");
  EXPECT_EQ(Decode_Text_File("\xB6x"), "\xC2\xB6x"); // no mark: Windows-1252
}

TEST(Ansi_Text, Splits_Lines_On_Every_Line_End) {
  // CRLF, LF and CR each end a line, and a final line end adds no empty line. Two LFs in a row
  // keep an empty one.
  EXPECT_EQ(Split_Lines("a\r\nb\nc\rd\r\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(Split_Lines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
}

TEST(Ansi_Text, Low_Bytes_Take_Each_Utf16_Unit) {
  // Each character yields the low byte of its UTF-16 unit. U+00B0 gives B0 and U+20AC gives AC.
  EXPECT_EQ(Utf8_Low_Bytes("A\xC2\xB0\xE2\x82\xAC"), std::string("A\xB0\xAC"));
}

TEST(Hex_Text, Upper_Case_Hexadecimal_With_At_Least_Width) {
  EXPECT_EQ(Hex_Upper(0x1a, 4), "001A");
  // The width is a minimum. A value needing more digits is not cut.
  EXPECT_EQ(Hex_Upper(0x12345, 4), "12345");
  EXPECT_EQ(Hex_Upper(0, 1), "0");
  EXPECT_EQ(Hex_Upper(10, 1), "A");
  EXPECT_EQ(Hex_0x(0x68000), "0x68000");
  EXPECT_EQ(Hex_0x(0xB6, 8), "0x000000B6");
}

} // namespace weldar
