/*
 * Checks the XML helpers: loading text with Load_Xml_Bytes, finding the root past comments and
 * declaration, reading children as flags, integers and text with defaults, writing without
 * declaration or indentation with the version comment after the root, and naming the file when the
 * text is not well formed. Also checked are Load_Xml_File_If_Exists on absent and malformed files,
 * the strict Parse_Decimal, and the agreement of the quick Read_Decimal overloads with
 * Read_Decimal_Slow.
 */
#include "platform/Weldar_Error.h"
#include "platform/Xml_Doc.h"
#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace weldar {

TEST(Xml_Doc, Reads_Children_With_The_Project_File_Conventions) {
  pugi::xml_document doc;
  // The declaration and the comment before <Any> are skipped by Xml_Root.
  Load_Xml_Bytes(doc,
                 "<?xml version=\"1.0\"?><!-- c --><Any><F1>1</F1><F2>true</F2><F3> 1</F3>"
                 "<N>42</N><Bad>4x</Bad><Empty/></Any>",
                 "t.xml");
  pugi::xml_node root = Xml_Root(doc);
  EXPECT_STREQ(root.name(), "Any");
  EXPECT_TRUE(Child_Flag(root, "F1"));
  EXPECT_FALSE(Child_Flag(root, "F2"));
  // Only the exact text 1 is a set flag; "true" and " 1" read as false.
  EXPECT_FALSE(Child_Flag(root, "F3"));
  EXPECT_FALSE(Child_Flag(root, "Missing"));
  EXPECT_EQ(Child_Int(root, "N", 7), 42);
  // "4x" is not a whole number, so the default 7 is returned as for a missing child.
  EXPECT_EQ(Child_Int(root, "Bad", 7), 7);
  EXPECT_EQ(Child_Int(root, "Missing", 7), 7);
  // An empty child gives empty text; the default is only for a missing one.
  EXPECT_EQ(Child_Text(root, "Empty", "d"), "");
  EXPECT_EQ(Child_Text(root, "Missing", "d"), "d");
}

TEST(Xml_Doc, Writes_No_Declaration_No_Indentation_And_The_Version_Comment_After_The_Root) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("Par_Gen");
  Add_Text_Child(root, "A", "x<&\"y");
  Add_Flag_Child(root, "B", true);
  root.append_child("C");
  Add_Version_Comment(doc, "1.301");
  // < and & are escaped but the quote is not, since it stands in element text; a true flag is
  // written as 1.
  EXPECT_EQ(Xml_To_String(doc),
            "<Par_Gen><A>x&lt;&amp;\"y</A><B>1</B><C/></Par_Gen><!--SW_VERSION = 1.301-->");
}

TEST(Xml_Doc, Malformed_Xml_Is_An_Error_Naming_The_File) {
  for (const char* bad : {"", "<a>", "<a></b>", "just text"}) {
    pugi::xml_document doc;
    try {
      Load_Xml_Bytes(doc, bad, "ParGen.xml");
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const Weldar_Error& e) {
      EXPECT_EQ(e.Path, "ParGen.xml");
      EXPECT_NE(std::string(e.what()).find("not well-formed"), std::string::npos);
    }
  }
}

TEST(Xml_Doc, A_Project_File_That_Is_Not_There_Is_Not_An_Error) {
  Temp_Folder dir;
  pugi::xml_document doc;
  EXPECT_FALSE(Load_Xml_File_If_Exists(doc, ""));
  EXPECT_FALSE(Load_Xml_File_If_Exists(doc, dir / "weldar-no-such-file.xml"));
  // A 300-character name exceeds the length a file name may have, and still counts as absent
  // rather than an error.
  EXPECT_FALSE(Load_Xml_File_If_Exists(doc, dir / std::string(300, 'n'))); // a name too long to exist
  const auto bad = dir / "bad.xml";
  Write_File_Atomic(bad, "<a>");
  // An existing but malformed file is an error, unlike a missing one.
  EXPECT_THROW(Load_Xml_File_If_Exists(doc, bad), Weldar_Error);
  Write_File_Atomic(bad, "<a/>");
  EXPECT_TRUE(Load_Xml_File_If_Exists(doc, bad));
}

TEST(Xml_Doc, Parses_Strict_Decimals) {
  EXPECT_EQ(Parse_Decimal("12"), 12);
  EXPECT_EQ(Parse_Decimal(" -3"), -3);
  EXPECT_EQ(Parse_Decimal("+3"), 3);
  // A leading space is allowed but a trailing one is not; hex, fractions, a lone sign and a value
  // beyond long long fail.
  for (const char* bad : {"", " ", "1 ", "0x10", "1.5", "-", "99999999999999999999"})
    EXPECT_FALSE(Parse_Decimal(bad).has_value()) << bad;
}

// The inline readers of plain digits and the full reader agree on every text,
// on both sides of the 18 digits the inline reading stops at.
TEST(Xml_Doc, The_Fast_Decimal_Readers_Agree_With_The_Full_One) {
  // 999999999999999999 has 18 digits and 1000000000000000000 has 19; the long long limits and one
  // past the maximum test overflow on both sides.
  for (const char* text :
       {"", "0", "7", "-7", " 7", "7 ", "007", "12a", "999999999999999999", "1000000000000000000",
        "9223372036854775807", "9223372036854775808", "-9223372036854775808", "99999999999999999999", "+5"}) {
    long long from_view = -1, from_text = -1, slow = -1;
    const bool a = Read_Decimal(std::string_view(text), from_view);
    const bool b = Read_Decimal(text, from_text);
    const bool c = Read_Decimal_Slow(text, slow);
    EXPECT_EQ(a, c) << text;
    EXPECT_EQ(b, c) << text;
    if (c) {
      EXPECT_EQ(from_view, slow) << text;
      EXPECT_EQ(from_text, slow) << text;
    }
  }
}

} // namespace weldar
