/*
 * Tests the message catalog: its built-in English table, the "STRn = text" line format, and
 * reading language bytes as Windows-1252, UTF-16 LE or UTF-8 by their mark. Load_Language_Bytes
 * lays lines over the current texts, so a later line for a number wins. Load_Language rebuilds
 * from the built-in texts before reading a file and falls back to English when the file is absent.
 * A generated template reads back as the same catalog.
 */
#include "lang/Message_Catalog.h"
#include "platform/Atomic_File.h"
#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace weldar {

namespace fs = std::filesystem;

TEST(Message_Catalog, Holds_The_Built_In_English_Texts) {
  Message_Catalog c;
  // An index past the last message or below zero gives an empty text instead of failing, as the
  // last two checks show.
  ASSERT_EQ(c.Size(), Num_Messages);
  EXPECT_EQ(c[0], "Begin");
  EXPECT_EQ(c[9], "None Configuration Opened ");
  EXPECT_EQ(c[57], " / ");
  EXPECT_EQ(c[972], "Scan && Decode");
  EXPECT_EQ(c[203], "N\xC2\xB0");
  EXPECT_EQ(c[1934],
            "!! Community Name is not correct (allowed characters are \"a\"..\"z\", \"A\"..\"Z\" and "
            "\"0\"..\"9\")");
  EXPECT_EQ(c[2005], "!! [Transmit PDO] Num Sync must be between 0 and 127");
  int reserved = 0;
  for (int n = 0; n < 2100; ++n) // the original table
    reserved += c[n] == " ";
  // 812 of the first 2100 entries hold a single blank.
  EXPECT_EQ(reserved, 812);
  EXPECT_EQ(c[2099], " ");
  EXPECT_EQ(c[Num_Messages], "");
  EXPECT_EQ(c[-1], "");
}

TEST(Message_Catalog, Language_Lines_Follow_The_File_Rules) {
  struct Case {
    const char* Line;
    int Number; // -1: the line is ignored
    const char* Text;
  } cases[] = {
      {"STR15 = Project not valid", 15, "Project not valid"},
      {"   STR15 = padded line  ", 15, "padded line"},
      {"STR12=Information", 1, "Information"}, // the character before "=" is always dropped
      {"STR7 = Step seven /#/ label of step 7", 7, "Step seven"},
      {"STR9 = \xC2\xB6  two blanks", 9, "  two blanks"},
      {"STR57 = \xC2\xB6 / \xC2\xB6", 57, " / "},
      {"STR11 = \xC2\xB6Opened : \xC2\xB6 trailing", 11, "Opened : "},
      {"STR2099 = last", 2099, "last"},
      {"STR0 = first = with equals", 0, "first = with equals"},
      {"STR3000 = out of range", -1, ""},
      {"STR-1 = negative", -1, ""},
      {"STR2400 = just out", -1, ""},
      {"str5 = lower case", -1, ""},
      {"; STR5 = comment line", -1, ""},
      {"STR5 = ", -1, ""}, // empty text keeps the entry
      {"STR5 = /#/ only a comment", -1, ""},
      {"STR5 = \xC2\xB6\xC2\xB6", 5, ""}, // pilcrows around nothing: an empty text
      {"STR5 = \xC2\xB6\xC2\xB6 /#/ emptied on purpose", 5, ""},
      {"STR5 = \xC2\xB6", 5, ""},
      {"STR5 = \xC2\xB6 /#/ x", 5, ""},
      {"STRx5 = bad number", -1, ""},
      {"STR5", -1, ""},
      {"STR=x", -1, ""},
      {"", -1, ""},
  };
  // A line counts only with upper-case STR, an in-range number and "=". Text after "/#/" is
  // dropped and the edges are trimmed. Pilcrows mark where kept blanks begin and end, so "STR5 = "
  // with nothing after it is refused while two pilcrows give an empty text.
  for (const Case& c : cases) {
    auto r = Parse_Language_Line(c.Line);
    if (c.Number < 0) {
      EXPECT_FALSE(r.has_value()) << c.Line;
    } else {
      ASSERT_TRUE(r.has_value()) << c.Line;
      EXPECT_EQ(r->first, c.Number) << c.Line;
      EXPECT_EQ(r->second, c.Text) << c.Line;
    }
  }
}

TEST(Message_Catalog, Files_Are_Read_In_Their_Encoding_And_Later_Lines_Win) {
  Message_Catalog c;
  // Windows-1252 without a mark: 0xB0 is the degree sign, 0xB6 the pilcrow.
  c.Load_Language_Bytes("Deutsch\r\nSTR17 = Neue Konfiguration\r\nSTR203 = N\xB0\r\nSTR17 = Neu\r\n"
                        "STR9 = \xB6Keine \xB6\r\n");
  // STR17 appears twice and the second line, Neu, is kept; STR18 was not in the bytes and keeps
  // its English text.
  EXPECT_EQ(c[17], "Neu");
  EXPECT_EQ(c[203], "N\xC2\xB0");
  EXPECT_EQ(c[9], "Keine ");
  EXPECT_EQ(c[18], "Open Configuration");

  // UTF-16 little endian with its mark.
  std::u16string text = u"STR18 = \u00D6ffnen\r\n";
  // The bytes are built low byte first after the FF FE mark, so the loader must detect the mark
  // and convert the text to UTF-8.
  std::string bytes = "\xFF\xFE";
  for (char16_t u : text) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  c.Load_Language_Bytes(bytes);
  EXPECT_EQ(c[18], "\xC3\x96"
                   "ffnen");

  c.Load_Language_Bytes("\xEF\xBB\xBFSTR19 = \xE2\x82\xAC\n");
  EXPECT_EQ(c[19], "\xE2\x82\xAC");
}

class Language_Folder : public Temp_Folder_Test {};

TEST_F(Language_Folder, A_Missing_Language_Falls_Back_To_English) {
  Message_Catalog c;
  std::string language = "Klingon";
  // Load_Language writes back the language it actually used, so a missing file turns the name into
  // English.
  Load_Language(c, Dir, language);
  EXPECT_EQ(language, "English");
  EXPECT_EQ(c[17], "New Configuration");

  // An English.lng in the folder is read on fallback and overrides the built-in English text.
  Write_File_Atomic(Dir / "English.lng", "STR17 = New Project\n");
  language = "Klingon";
  Load_Language(c, Dir, language);
  EXPECT_EQ(c[17], "New Project");

  Write_File_Atomic(Dir / "Italiano.lng", "STR17 = Nuova Configurazione\n");
  language = "Italiano";
  Load_Language(c, Dir, language);
  EXPECT_EQ(language, "Italiano");
  EXPECT_EQ(c[17], "Nuova Configurazione");
  EXPECT_EQ(c[18], "Open Configuration"); // rebuilt from the built-in texts first
}

TEST_F(Language_Folder, A_Language_Name_Is_A_Name_Not_A_Path) {
  fs::create_directories(Dir / "sub");
  Write_File_Atomic(Dir / "sub" / "x.lng", "STR17 = through a path\n");
  Write_File_Atomic(Dir / "x.lng", "STR17 = beside\n");
  Message_Catalog c;
  // Names with a separator or a parent reference, and the empty name, are refused, so "../x" never
  // reaches the file beside the folder.
  for (std::string name : {"sub/x", "../x", "..", ""}) {
    std::string language = name;
    Load_Language(c, Dir / "sub", language);
    EXPECT_EQ(language, "English") << name;
    EXPECT_EQ(c[17], "New Configuration") << name;
  }
}

TEST_F(Language_Folder, Lists_Writable_Language_Files_Sorted) {
  for (const char* f : {"Zulu.lng", "Deutsch.lng", "Italiano.lng", "notes.txt", "RO.lng"})
    Write_File_Atomic(Dir / f, "");
  fs::create_directories(Dir / "Folder.lng");
  // A read-only file, a folder named like a language file and a file of another extension are all
  // left out.
  fs::permissions(Dir / "RO.lng", fs::perms::owner_read);
  EXPECT_EQ(List_Languages(Dir), (std::vector<std::string>{"Deutsch", "Italiano", "Zulu"}));
}

TEST(Message_Catalog, The_Template_Reads_Back_As_The_Same_Catalog) {
  Message_Catalog c;
  c.Load_Language_Bytes(
      "STR17 = Neu\r\nSTR9 = \xB6Keine \xB6\r\nSTR1100 = \xB6 x \xB6\r\nSTR18 = \xB6\xB6\r\n");
  ASSERT_EQ(c[18], "");
  // The template starts with a UTF-8 mark, gives each text with its English one after "/#/", and
  // wraps edge blanks in pilcrows, so reading it back restores every entry, including one emptied
  // on purpose.
  std::string t = Language_Template(c, "Deutsch");
  EXPECT_EQ(t.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(t.find("STR17 = Neu /#/ New Configuration\r\n"), std::string::npos);
  EXPECT_NE(t.find("STR57 = \xC2\xB6 / \xC2\xB6\r\n"), std::string::npos);
  EXPECT_EQ(t.find("STR1087 ="), std::string::npos); // reserved entries are left out

  Message_Catalog back;
  back.Load_Language_Bytes(t);
  for (int n = 0; n < c.Size(); ++n)
    ASSERT_EQ(back[n], c[n]) << n;
}

TEST(Message_Catalog, Filled_Messages_Keep_Every_Value) {
  Message_Catalog c;
  // 2135 is left untranslated and keeps its built-in text with two placeholders.
  c.Load_Language_Bytes("STR2120 = Geraet %s\nSTR2132 = %s: %s Bytes\nSTR2136 = Fehler\n");
  struct Case {
    int Message;
    std::vector<std::string> Values;
    std::string Filled;
  };
  const Case cases[] = {
      {2120, {"127.0.0.2"}, "Geraet 127.0.0.2"},
      {2135, {"6", "127.0.0.2"}, "Update complete: 6 files sent to 127.0.0.2"},
      // Fewer placeholders than values (a translation that dropped one):
      // the rest follow after a blank.
      {2132, {"bank.bin", "10", "127.0.0.2", "0x0"}, "bank.bin: 10 Bytes 127.0.0.2 0x0"},
      {2136, {"no answer"}, "Fehler no answer"},
      // A value that holds "%s" itself is not filled again.
      {2135, {"%s", "x"}, "Update complete: %s files sent to x"},
  };
  for (const Case& k : cases) {
    std::string filled;
    // Fill_Message takes a braced list, so each count of values needs its own call.
    switch (k.Values.size()) {
    case 1: filled = Fill_Message(c, k.Message, {k.Values[0]}); break;
    case 2: filled = Fill_Message(c, k.Message, {k.Values[0], k.Values[1]}); break;
    default: filled = Fill_Message(c, k.Message, {k.Values[0], k.Values[1], k.Values[2], k.Values[3]}); break;
    }
    EXPECT_EQ(filled, k.Filled) << k.Message;
  }
}

// The English file built beside the programs is the built-in catalog whole.
TEST(Message_Catalog, The_English_File_Beside_The_Programs_Is_The_Built_In_Texts) {
  const fs::path english = fs::path(WELDAR_BIN_DIR) / "LANGUAGE" / "English.lng";
  ASSERT_TRUE(fs::exists(english));
  // Byte-for-byte equality with the template, followed by a read-back, ties the shipped file to
  // the built-in table both ways.
  EXPECT_EQ(Read_File(english), Language_Template(Built_In_Catalog(), "English"));
  Message_Catalog read;
  read.Load_Language_File(english);
  for (int n = 0; n < read.Size(); ++n)
    ASSERT_EQ(read[n], Built_In_Catalog()[n]) << n;
}

} // namespace weldar
