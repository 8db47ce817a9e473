/*
 * Table-driven checks of the shared parsing helpers: data type names to codes, dotted IPv4 text to
 * four bytes, identifier and SNMPv3 option texts, semicolon CSV lines with quoting, and number
 * cells in decimal or hex with an optional magnitude limit.
 */
#include "app/Common_Routines.h"

#include <gtest/gtest.h>

namespace weldar {

// Names match regardless of letter case, but a near miss such as "Int 4 byte" without the final s
// gives 0, the same code as Byte.
TEST(Common_Routines, Data_Type_Codes) {
  EXPECT_EQ(Data_Type_Code("Byte"), 0);
  EXPECT_EQ(Data_Type_Code("iNT 4 bYTES"), 3);
  EXPECT_EQ(Data_Type_Code("Int 4 byte"), 0);
  EXPECT_EQ(Data_Type_Code("Octet String"), 5);
  EXPECT_EQ(Data_Type_Code("Float to Int 8 bytes"), 9);
}

// Parse_IP_Address returns true on error, and each Bytes entry records what is left in ip
// afterwards. On these inputs every 9 is overwritten even when parsing fails.
TEST(Common_Routines, Parse_IP_Address) {
  struct Case {
    const char* Text;
    std::array<uint8_t, 4> Bytes;
    bool Error;
  } cases[] = {
      {"192.168.001.010", {192, 168, 1, 10}, false},
      {"256.1.1.1", {0, 1, 1, 1}, true},
      {"1.2.3", {1, 2, 0, 3}, true},
      {"1.2.3.4.5", {1, 2, 3, 0}, true},
      {"a.b.c.d", {0, 0, 0, 0}, true},
      {"127.0.0.2", {127, 0, 0, 2}, false},
  };
  for (const Case& c : cases) {
    std::array<uint8_t, 4> ip{9, 9, 9, 9};
    EXPECT_EQ(Parse_IP_Address(c.Text, ip), c.Error) << c.Text;
    EXPECT_EQ(ip, c.Bytes) << c.Text;
  }
  std::array<uint8_t, 4> ip{9, 9, 9, 9};
  // An empty text is an error that leaves ip untouched.
  EXPECT_TRUE(Parse_IP_Address("", ip));
  EXPECT_EQ(ip, (std::array<uint8_t, 4>{9, 9, 9, 9}));
}

TEST(Common_Routines, Identifiers_And_Option_Texts) {
  // The same name can pass with the second argument 1 and fail with 0, and "temp12" fails where
  // "Temp1" passes, so the second argument changes the rule applied.
  EXPECT_TRUE(Check_Identifier("Temp1", 1));
  EXPECT_FALSE(Check_Identifier("temp12", 1));
  EXPECT_FALSE(Check_Identifier("Temp1", 0));
  EXPECT_TRUE(Check_Identifier("temp_1", 1));
  EXPECT_TRUE(Check_Identifier("temp_1", 0));
  EXPECT_FALSE(Check_Identifier("", 1));
  EXPECT_EQ(SNMPv3_Level(" auth priv "), 2);
  EXPECT_EQ(SNMPv3_Level("Auth NoPriv"), 1);
  EXPECT_EQ(SNMPv3_Level("NoAuth NoPriv"), 0);
  EXPECT_TRUE(Is_SHA("sha "));
  EXPECT_FALSE(Is_AES("DES"));
  EXPECT_TRUE(Is_Variable_Map("Variable"));
  // Every cell, including the last and any empty one, is followed by a semicolon.
  EXPECT_EQ(Csv_Line({"N", "Name", ""}), "N;Name;;");
}

// A cell that holds the separator, a quote or a line break is quoted, so that
// the import reads it back as one cell; the others stay as they are.
TEST(Common_Routines, Csv_Line_Quotes_Cells_That_Would_Break_The_Line) {
  // A comma needs no quoting. A semicolon, a quote, CRLF or a lone LF makes the cell quoted, and
  // inner quotes are doubled.
  struct Case {
    std::vector<std::string> Cells;
    const char* Line;
  } cases[] = {
      {{"a b", "x,y"}, "a b;x,y;"},
      {{"a;b", "c"}, "\"a;b\";c;"},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\";"},
      {{"two\r\nlines", "lf\nonly"}, "\"two\r\nlines\";\"lf\nonly\";"},
      {{"\"", ""}, "\"\"\"\";;"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Csv_Line(c.Cells), c.Line);
}

// The one reading of a number cell that the tables, the compile and the
// description writers share.
TEST(Common_Routines, Parse_Cell_Number) {
  // Accepted forms are an optional sign, hex as $ or 0x in either case, and surrounding spaces.
  // Inner spaces, trailing letters, a bare prefix, and values beyond the long long range all give
  // nullopt.
  struct Case {
    const char* Text;
    std::optional<long long> Value;
  } cases[] = {
      {"12", 12},
      {" 12 ", 12},
      {"-7", -7},
      {"+7", 7},
      {"$1F", 31},
      {"0x1f", 31},
      {"0XFF", 255},
      {"-$10", -16},
      {"", std::nullopt},
      {"x", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"1 2", std::nullopt},
      {"12a", std::nullopt},
      {"$FFFFFFFFFFFFFFFFFFFF", std::nullopt},
      {"9223372036854775807", 9223372036854775807LL},
      {"9223372036854775808", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Parse_Cell_Number(c.Text), c.Value) << c.Text;
  // A limit: the magnitude up to it, one more when negative.
  EXPECT_EQ(Parse_Cell_Number("0x7FFFFFFF", 0x7FFFFFFF), 0x7FFFFFFF);
  EXPECT_EQ(Parse_Cell_Number("0x80000000", 0x7FFFFFFF), std::nullopt);
  EXPECT_EQ(Parse_Cell_Number("-2147483648", 0x7FFFFFFF), -2147483648LL);
}

} // namespace weldar
