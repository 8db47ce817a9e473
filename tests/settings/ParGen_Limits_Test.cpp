// What the elements of "ParGen.xml" can hold: texts the file can store,
// numbers their device fields take, values of each element's form.
#include "settings/ParGen_Limits.h"

#include "app/Product_Profile.h"
#include "lang/Message_Catalog.h"
#include "platform/Atomic_File.h"
#include "settings/Controllo_Dati.h"
#include "settings/ParGen_Assign.h"
#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

namespace weldar {

namespace {

// The new-project values with the fields set.
ParGen_Fields With(int type, const std::vector<std::pair<std::string, std::string>>& fields) {
  ParGen_Fields f = ParGen_New_Values(type);
  for (const auto& [field, text] : fields)
    f.Set(field, text);
  return f;
}

} // namespace

// Is_Single_Line_Text must accept the empty text and DEL, and refuse tab, line feed and carriage
// return even though XML allows them in content. The NUL case is built as std::string("a\0b", 3)
// so that all three bytes reach the function and the text is not cut at the NUL.
TEST(ParGen_Limits, Single_Line_Texts_Are_Well_Formed_UTF8_Without_Control_Characters) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"devicename1", true},
      {"Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC",
       true},                     // two- and three-byte characters
      {"\xF0\x9D\x84\x9E", true}, // beyond the 16-bit range
      {"\xEF\xBF\xBD", true},     // U+FFFD, the replacement character
      {"a\x01"
       "b",
       false},
      {"a\tb", false},
      {"a\nb", false},
      {"a\rb", false},
      {std::string("a\0b", 3), false},
      {"\x7F", true}, // DEL is an XML character
      {"\xFF", false},
      {"\xC3", false}, // cut short
      {"a\xC3"
       "b",
       false},                     // continuation byte missing
      {"\x80", false},             // stray continuation byte
      {"\xC0\xAF", false},         // overlong '/'
      {"\xE0\x80\xAF", false},     // overlong '/'
      {"\xED\xA0\x80", false},     // a surrogate
      {"\xF4\x90\x80\x80", false}, // above U+10FFFF
      {"\xEF\xBF\xBE", false},     // U+FFFE is no XML character
      {"\xEF\xBF\xBF", false},     // nor is U+FFFF
  };
  // Quoted_Value puts each byte that cannot be shown as '?' in the failure note, so a failing case
  // can still be read in the test output.
  for (const auto& [text, ok] : cases)
    EXPECT_EQ(Is_Single_Line_Text(text), ok) << Quoted_Value(text);
}

// Walks every element of every product type, so a table entry added later is checked here without
// a new case.
TEST(ParGen_Limits, Every_Text_Element_Is_A_Free_Text_Or_A_Number_With_Its_Field) {
  for (int type : All_Product_Types())
    for (const ParGen_Element& e : ParGen_Elements(type)) {
      SCOPED_TRACE(std::to_string(type) + " " + std::string(e.Name));
      // Flags and item lists never carry a number limit; their values are judged only by
      // Holds_Form.
      if (e.Form != Value_Form::Text) {
        EXPECT_FALSE(Number_Limit(e));
        continue;
      }
      const std::optional<uint64_t> max = Number_Limit(e);
      // EXPECT_NE on two bools requires exactly one of them to be true: a text element is either
      // free text with no limit, or a number with a limit and not free text.
      EXPECT_NE(max.has_value(), Is_Free_Text(e));
      if (!max)
        continue;
      // The defaults and the new-project values fit their fields.
      for (std::string_view text : {e.Default, e.New_Value, e.Fixed}) {
        if (text.empty())
          continue;
        const std::optional<long long> v = Parse_Decimal(text);
        // ASSERT leaves the whole test, so the first default that is not a number ends the walk
        // over all the types.
        ASSERT_TRUE(v) << text;
        // The cast turns a negative value into a huge unsigned one: -1 becomes
        // 18446744073709551615, which no 32-bit limit admits, so a negative default fails here.
        EXPECT_LE(static_cast<uint64_t>(*v), *max) << text;
      }
    }
}

// The cases show what each form takes. A flag takes exactly "0" or "1". An item number takes only
// bare digits within its range, so "3", "-1", "+0" and " 0" are refused. Named items are compared
// trimmed and without regard to case. A free text only needs to be storable. A number element
// accepts "-1" at this stage, because its range belongs to the checks.
TEST(ParGen_Limits, Values_Of_Each_Form) {
  struct Case {
    int Type;
    const char* Element;
    std::string Text;
    bool Holds;
  };
  const Case cases[] = {
      {12, "PROFINET_EN_GAT", "1", true},
      {12, "PROFINET_EN_GAT", "0", true},
      {12, "PROFINET_EN_GAT", "2", false},
      {12, "PROFINET_EN_GAT", "", false},
      {10, "Working_mode", "banana", false},
      {15, "SNMP_VERSION1", "true", false},
      {4, "MODBUS_MASTER_PARITY", "2", true},
      {4, "MODBUS_MASTER_PARITY", "3", false},
      {4, "MODBUS_MASTER_PARITY", "-1", false},
      {4, "MODBUS_MASTER_PARITY", "EVEN", false},
      // The compiler takes "0" itself for RS232.
      {4, "MODBUS_MASTER_SERIAL", "0", true},
      {4, "MODBUS_MASTER_SERIAL", " 0", false},
      {4, "MODBUS_MASTER_SERIAL", "+0", false},
      {22, "DMX_TYPE", "1", true},
      {22, "DMX_TYPE", "2", false},
      // Item texts are read trimmed and without regard to case.
      {15, "SNMP_VER3_SECURITY_LEVEL", "  auth priv ", true},
      {15, "SNMP_VER3_SECURITY_LEVEL", "zz", false},
      {15, "SNMP_VER3_SECURITY_LEVEL", "auth-priv", false},
      {21, "SNMP_MAP", "Variable", true},
      {12, "PROFINET_NAME_STA", "press 1", true},
      {12, "PROFINET_NAME_STA",
       "a\x01"
       "b",
       false},
      {12, "PROFINET_NAME_STA", "\xFF", false},
      // Numbers are the checks' business; the form asks for a storable text.
      {8, "CANopen_Delay", "-1", true},
      {8, "CANopen_Delay", "\x02", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Type) + " " + c.Element + "=" + Quoted_Value(c.Text));
    const ParGen_Element* e = Find_ParGen_Element(c.Type, c.Element);
    // ASSERT stops the test when an element is missing from its type's table, instead of
    // dereferencing null on the next line.
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Holds_Form(*e, c.Text), c.Holds);
  }

  // Form_Takes gives the phrase that script messages reuse as "<element> takes <phrase>, not
  // <quoted text>".
  EXPECT_EQ(Form_Takes(*Find_ParGen_Element(10, "Working_mode")), "0 or 1");
  EXPECT_EQ(Form_Takes(*Find_ParGen_Element(4, "MODBUS_MASTER_PARITY")),
            "an item number from 0 to 2 (0 NONE, 1 ODD, 2 EVEN)");
  EXPECT_EQ(Form_Takes(*Find_ParGen_Element(15, "SNMP_VER3_PRIVACY_MODE")), "one of \"DES\", \"AES\"");
  EXPECT_EQ(Form_Takes(*Find_ParGen_Element(8, "CANopen_Delay")), "a whole number from 0 to 4294967");
  // Each unshowable byte becomes a single '?', so "a\x01b\xFF" reads "a?b?".
  EXPECT_EQ(Quoted_Value("a\x01"
                         "b\xFF"),
            "\"a?b?\"");
  // A 50-character text keeps its first 40 characters, followed by "..." inside the quotes.
  EXPECT_EQ(Quoted_Value(std::string(50, 'x')), "\"" + std::string(40, 'x') + "...\"");
}

// Controllo_Dati reports message 2141 for a number its device field cannot hold. Extra is then the
// largest storable value, and Failing_Element names the ParGen element. Message 2140 marks a text
// the file cannot hold, with an empty Extra. A ticked box lets the window's own range message
// (905, 181) come first.
TEST(ParGen_Limits, Numbers_Must_Fit_Their_Device_Fields_Box_Ticked_Or_Not) {
  struct Case {
    int Type;
    std::vector<std::pair<std::string, std::string>> Fields;
    // Message numbers are compared as they are; -1 is what a passing check returns.
    int Message; // -1: passes
    std::string Extra = {};
    const char* Element = "";
  };
  // Worked limits from these cases. A delay counted a thousand times finer allows 4294967, because
  // 4294967 × 1000 = 4294967000 still fits in 4294967295, the limit the type 2004 fields show,
  // while 4294968 × 1000 does not. An address stored plus one stops one lower: 65534 + 1 = 65535
  // and 4294967294 + 1 = 4294967295. Gateway bytes and other types' fields pass whatever they
  // hold.
  const Case cases[] = {
      // Seconds and milliseconds that the device counts a thousand times finer.
      {8, {{"E_NO_Delay_CANopen", "-1"}}, 2141, "4294967", "CANopen_Delay"},
      {8, {{"E_NO_Delay_CANopen", "4294967"}}, -1},
      {8, {{"E_NO_Delay_CANopen", "4294968"}}, 2141, "4294967", "CANopen_Delay"},
      {8, {{"E_NO_Delay_CANopen", "soon"}}, 2141, "4294967", "CANopen_Delay"},
      {8, {{"E_NO_Delay_CANopen", ""}}, 2141, "4294967", "CANopen_Delay"},
      {8, {{"E_CANopen_Sync_Time", "99999999999"}}, 2141, "4294967", "CANopen_Sync_Time"},
      // While the box is ticked the window's own range speaks first.
      {8, {{"CB_CANopen_En_Sync", "1"}, {"E_CANopen_Sync_Time", "99999999999"}}, 905},
      {8, {{"CB_Net_Ope_CANopen", "1"}, {"E_NO_Delay_CANopen", "-1"}}, 181},
      // Addresses stored plus one.
      {11, {{"E_PROFINET_Diagnostic_Address", "65534"}}, -1},
      {11, {{"E_PROFINET_Diagnostic_Address", "65535"}}, 2141, "65534", "PROFINET_DIAGNOSTIC_ADDRESS"},
      {8, {{"E_CANopen_ID_BAUD_Profinet", "4294967295"}}, 2141, "4294967294", "CANopen_ID_Baud_ProfiNet"},
      // Fields the window of 2004 never shows.
      {2004, {{"E_NB_IN_PROFINET", "4294967295"}}, -1},
      {2004, {{"E_NB_IN_PROFINET", "4294967296"}}, 2141, "4294967295", "MODBUS_MASTER_NB_IN"},
      {2004, {{"E_TO_Modbus_Master", "-5"}}, 2141, "4294967295", "MODBUS_MASTER_TIMEOUT"},
      // Gateway bytes reach the device only while the gateway is ticked.
      {12, {{"E_GAT1", "999"}}, -1},
      {12, {{"E_GAT1", "x"}}, -1},
      {13, {{"E_EIP_GAT2", "-3"}}, -1},
      // A field of another product type is not examined.
      {12, {{"E_NO_Delay_CANopen", "-1"}}, -1},
      // Texts the file cannot hold, whatever the field.
      {12,
       {{"E_Profinet_Name_Station", "a\x01"
                                    "b"}},
       2140,
       "",
       "PROFINET_NAME_STA"},
      {15, {{"E_PROFI_SNMP_User", "\xFF"}}, 2140, "", "SNMP_VER3_USER"},
      {12, {{"E_GAT1", "\x01"}}, 2140, "", "PROFINET_GAT1"},
      {20, {{"E_SNMP_Contact", "line\nbreak"}}, 2140, "", "SNMP_Contact"},
  };
  for (const Case& c : cases) {
    std::string what = std::to_string(c.Type);
    for (const auto& [field, text] : c.Fields)
      what += " " + field + "=" + Quoted_Value(text);
    SCOPED_TRACE(what);
    // With() changes only the listed fields, so any failure comes from them and not from the
    // new-project values.
    const Check_Result r = Controllo_Dati(c.Type, With(c.Type, c.Fields), {});
    EXPECT_EQ(r.Message, c.Message);
    EXPECT_EQ(r.Extra, c.Extra);
    EXPECT_EQ(Failing_Element(c.Type, r), c.Element);
    // Only the storage messages (2140 and 2141) are checked for the window field. Each of those
    // cases has one field, so back() is the field the window must select.
    if (c.Message >= 2140) {
      EXPECT_EQ(r.Field, c.Fields.back().first) << "the window selects the field";
    }
  }

  Message_Catalog catalog;
  // Check_Text renders message 2141 with Extra as the upper bound of the range.
  EXPECT_EQ(
      Check_Text(catalog, Controllo_Dati(8, With(8, {{"E_NO_Delay_CANopen", "-1"}}), {})),
      "Error!! This value cannot be stored in the device: it must be a whole number between 0 and 4294967");
}

// Set_ParGen_Elements returns the first refusal as "<element> takes <form>, not <quoted value>",
// or empty when every assignment is applied. A refused script must leave the fields untouched. An
// empty text is refused for a flag but accepted for the free-text station name. The NUL case needs
// the explicit length 21: 17 name characters, '=', 'a', NUL and 'b'.
TEST(ParGen_Limits, Scripts_Set_Only_Values_Of_The_Elements_Form) {
  struct Case {
    int Type;
    std::string Assignment;
    std::string Wrong; // empty: applied
  };
  const Case cases[] = {
      {10, "Working_mode=1", ""},
      {10, "Working_mode=banana", "Working_mode takes 0 or 1, not \"banana\""},
      {15, "SNMP_VER3_SECURITY_LEVEL=zz",
       "SNMP_VER3_SECURITY_LEVEL takes one of \"NoAuth NoPriv\", \"Auth NoPriv\", \"Auth Priv\", not \"zz\""},
      {15, "SNMP_VER3_SECURITY_LEVEL=auth priv", ""},
      {4, "MODBUS_MASTER_PARITY=EVEN",
       "MODBUS_MASTER_PARITY takes an item number from 0 to 2 (0 NONE, 1 ODD, 2 EVEN), not \"EVEN\""},
      {4, "MODBUS_MASTER_PARITY=2", ""},
      {12, "PROFINET_EN_GAT=", "PROFINET_EN_GAT takes 0 or 1, not \"\""},
      {12,
       "PROFINET_NAME_STA=a\x01"
       "b",
       "PROFINET_NAME_STA takes a single-line text in UTF-8 without control characters, not \"a?b\""},
      {12, "PROFINET_NAME_STA=\xC3\x28", // malformed UTF-8
       "PROFINET_NAME_STA takes a single-line text in UTF-8 without control characters, not \"?(\""},
      {12, std::string("PROFINET_NAME_STA=a\0b", 21),
       "PROFINET_NAME_STA takes a single-line text in UTF-8 without control characters, not \"a?b\""},
      {8, "CANopen_Delay=1\x02", "CANopen_Delay takes a whole number from 0 to 4294967, not \"1?\""},
      {12, "PROFINET_NAME_STA=", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Type) + " " + Quoted_Value(c.Assignment));
    ParGen_Fields f = ParGen_New_Values(c.Type);
    // A copy of the fields taken before the call is the reference for "nothing is applied".
    const ParGen_Fields before = f;
    EXPECT_EQ(Set_ParGen_Elements(c.Type, f, {c.Assignment}), c.Wrong);
    if (!c.Wrong.empty()) {
      EXPECT_EQ(f, before) << "nothing is applied";
    }
  }
}

TEST(ParGen_Limits, A_Stored_Value_Outside_Its_Form_Is_Found_With_Its_Line) {
  struct Case {
    int Type;
    std::string Body; // children of the root, over the new-project file
    std::string Element;
    std::string Text;
    int Line = 0;
  };
  const Case cases[] = {
      {10, "<Working_mode>banana</Working_mode>", "Working_mode", "banana", 1},
      {4, "\n\n<MODBUS_MASTER_PARITY>7</MODBUS_MASTER_PARITY>", "MODBUS_MASTER_PARITY", "7", 3},
      {12, "<PROFINET_EN_GAT>true</PROFINET_EN_GAT>", "PROFINET_EN_GAT", "true", 1},
      {15, "<SNMP_VER3_SECURITY_LEVEL>auth-priv</SNMP_VER3_SECURITY_LEVEL>", "SNMP_VER3_SECURITY_LEVEL",
       "auth-priv", 1},
      {12,
       "\n<PROFINET_NAME_STA>a\x01"
       "b</PROFINET_NAME_STA>",
       "PROFINET_NAME_STA",
       "a\x01"
       "b",
       2},
      // Fixed elements are read as their fixed values, whatever they hold.
      {12, "<PROFINET_PORT>502</PROFINET_PORT>", "", ""},
      {3, "<PROFIBUS_SLAVE_BAUDRATE>2</PROFIBUS_SLAVE_BAUDRATE>", "", ""},
      {30, "<SNMP_MapType>0</SNMP_MapType>", "", ""},
      // Numbers are the checks' business.
      {8, "<CANopen_Delay>-1</CANopen_Delay>", "", ""},
      // An element of another product type is not read at all.
      {12, "<Working_mode>banana</Working_mode>", "", ""},
  };
  Temp_Folder dir;
  const std::filesystem::path file = dir / "ParGen.xml";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Type) + " " + Quoted_Value(c.Body));
    // The stored element comes first, so that the reader takes it.
    std::string xml = ParGen_To_String(c.Type, ParGen_New_Values(c.Type));
    xml.insert(xml.find('>') + 1, c.Body);
    Write_File_Atomic(file, xml);
    const std::optional<Stored_Fault> fault = Find_Stored_Fault(c.Type, file);
    // Presence must match exactly; a fault where none is expected also fails, and ASSERT then
    // stops the loop.
    ASSERT_EQ(fault.has_value(), !c.Element.empty());
    if (!fault)
      continue;
    EXPECT_EQ(fault->Element, c.Element);
    EXPECT_EQ(fault->Text, c.Text);
    EXPECT_EQ(fault->Line, c.Line);
  }

  // A missing element takes its default; a missing file is a new project.
  Write_File_Atomic(file, "<Par_Gen><PROFINET_IP1>10</PROFINET_IP1></Par_Gen>");
  // A file holding only PROFINET_IP1 has no fault, because every other element takes its default.
  EXPECT_FALSE(Find_Stored_Fault(10, file));
  EXPECT_FALSE(Find_Stored_Fault(10, dir / "none.xml"));
}

// Check_ParGen_File on a type 8 project. A form fault in the stored file uses the file message,
// which names the element and value. A number its field cannot hold gets message 2141. A stored
// file that passes both still goes through the window's range checks, as the device ID of 0 shows.
TEST(ParGen_Limits, The_Compile_Checks_The_Stored_File_Then_The_Window_Values) {
  Temp_Folder dir;
  const Project_Files files = Set_Files(8, dir.Path);
  Message_Catalog catalog;
  // Builds each file from the new-project values with one element overwritten, so only that
  // element can fail. Ok() maps to an empty string.
  auto check = [&](const std::string& element, const std::string& text) {
    pugi::xml_document doc;
    Write_ParGen(doc, 8, ParGen_New_Values(8));
    Xml_Root(doc).child(element.c_str()).text().set(text.c_str());
    Save_Xml_File(doc, files.ParGen);
    const Check_Result r = Check_ParGen_File(8, files);
    return r.Ok() ? std::string() : Check_Text(catalog, r);
  };
  EXPECT_EQ(check("CANopen_Delay", "5"), "");
  EXPECT_EQ(
      check("CANopen_Delay", "-1"),
      "Error!! This value cannot be stored in the device: it must be a whole number between 0 and 4294967");
  EXPECT_EQ(
      check("CANopen_BAUDRATE", "12"),
      "Error!! The file \"ParGen.xml\" holds a value that its element cannot take: CANopen_BAUDRATE=\"12\"");
  EXPECT_EQ(check("CANopen_Sync_Enable", "yes"), "Error!! The file \"ParGen.xml\" holds a value that its "
                                                 "element cannot take: CANopen_Sync_Enable=\"yes\"");
  EXPECT_EQ(check("CANopen_IDDev", "0"), "Error CANopen!! Device ID must be between 1 and 127");
  // Without ParGen.xml the project counts as new and the check passes.
  std::filesystem::remove(files.ParGen);
  EXPECT_TRUE(Check_ParGen_File(8, files).Ok());
}

} // namespace weldar
