// The J1939, NMEA 2000 and CAN frame tables as their windows check them,
// the byte map windows' decisions, and the files read and written.
#include "Table_Test_Util.h"

#include "../compiler/Compiler_Test_Util.h"
#include "lang/Message_Catalog.h"
#include "platform/Weldar_Error.h"
#include "tables/CAN_Frame_Tables.h"
#include "tables/Frame_Tables.h"

#include <gtest/gtest.h>

namespace weldar {

using namespace test;

namespace {

// These baseline rows pass their window's checks. Each case below changes only the attributes it
// tests, so its expected message comes from that change alone. Receive rows spell the request
// attributes OnRequest and OnReq_Time, while transmit rows use On_Request.
const Attrs J1939_Rec = {{"DP", "0"},     {"PGN", "65265"},   {"SA", "0"},
                         {"TP", "N"},     {"TP_Start", ""},   {"TP_NByte", ""},
                         {"Delete", "N"}, {"OnRequest", "N"}, {"OnReq_Time", "1000"},
                         {"Mnemonic", ""}};
const Attrs J1939_Send = {{"Priority", "6"}, {"DP", "0"},         {"PGN", "65265"},        {"SA", "33"},
                          {"TP_NByte", "8"}, {"On_Request", "N"}, {"On_Data_Change", "N"}, {"On_Timer", "N"},
                          {"SendTimer", ""}, {"Mnemonic", ""}};
const Attrs NMEA_Rec = {{"PGN", "127250"}, {"SA", "1"},      {"TP", "N"},     {"FP", "N"},
                        {"TP_Start", ""},  {"TP_NByte", ""}, {"Delete", "N"}, {"Mnemonic", ""}};
const Attrs NMEA_Send = {
    {"Priority", "3"},   {"PGN", "127488"},       {"SA", "1"},       {"FP", "N"},       {"TP_NByte", "8"},
    {"On_Request", "N"}, {"On_Data_Change", "N"}, {"On_Timer", "N"}, {"SendTimer", ""}, {"Mnemonic", ""}};

// Starts from reset content, so rows past those given keep their reset values. Rows are placed by
// index, so rows.size() must not exceed the grid's row count, which is 62 for the frame tables.
Table_Content Content(const Table_Def& def, const std::vector<Attrs>& rows) {
  Table_Content t = Reset_Table(def);
  for (size_t r = 0; r < rows.size(); ++r)
    t.Grids[0].Rows[r] = Grid_Row(def.Grids[0], rows[r]);
  return t;
}

// Row is the 1-based row the failure names. Extra is the value the message is filled with, such as
// the byte limits 1438 and 512. Prefixed is false for checks across the table, whose text carries
// no row prefix.
struct Check_Case {
  const char* Name;
  Frame_Table_Kind Kind;
  std::vector<Attrs> Rows;
  int Message; // -1: passes
  int Row = 0;
  std::string Extra = {};
  bool Prefixed = true;
};

} // namespace

TEST(Frame_Tables, Checks_In_Window_Order) {
  using K = Frame_Table_Kind;
  // Start 2 plus 6 bytes ends at byte 8 and passes; with 7 bytes it reaches 9 and fails with 636.
  const Attrs single_2_6 = With(J1939_Rec, {{"TP_Start", "2"}, {"TP_NByte", "6"}});
  // Against a limit of 512, eight rows of 60 make 480 and the ninth brings 540, so the sum fails
  // naming row 9.
  std::vector<Attrs> sixty_nmea(10, With(NMEA_Send, {{"TP_NByte", "60"}}));
  // Rows of 24 bytes pass 1438 at row 60.
  std::vector<Attrs> full_j1939(62, With(J1939_Rec, {{"TP", "Y"}, {"TP_Start", "0"}, {"TP_NByte", "24"}}));
  // Y/N flags are read in either case: the 2 ms row with a lower-case y passes, and the lower-case
  // timer row is held to its SendTimer, failing with 630 at 65536. PGNs may be decimal, 0x or $.
  // J1939 stops at 0xFFFF, while NMEA 2000 accepts 0x1FFFF.
  const Check_Case cases[] = {
      {"valid rows", K::J1939_Receive, {J1939_Rec, single_2_6}, -1},
      {"hexadecimal PGN",
       K::J1939_Receive,
       {With(J1939_Rec, {{"PGN", "0xFEF1"}}), With(J1939_Rec, {{"PGN", "$FFFF"}})},
       -1},
      {"single frame 2 + 7",
       K::J1939_Receive,
       {With(J1939_Rec, {{"TP_Start", "2"}, {"TP_NByte", "7"}})},
       636,
       1},
      {"start without count", K::J1939_Receive, {J1939_Rec, With(J1939_Rec, {{"TP_Start", "2"}})}, 633, 2},
      {"count is no number",
       K::J1939_Receive,
       {With(J1939_Rec, {{"TP_Start", "1"}, {"TP_NByte", "x"}})},
       635,
       1},
      {"negative start", K::NMEA_Receive, {With(NMEA_Rec, {{"TP_Start", "-1"}, {"TP_NByte", "2"}})}, 638, 1},
      {"empty data page", K::J1939_Receive, {With(J1939_Rec, {{"DP", ""}})}, 599, 1},
      {"J1939 PGN over 0xFFFF", K::J1939_Receive, {With(J1939_Rec, {{"PGN", "65536"}})}, 600, 1},
      {"NMEA PGN 0x1FFFF", K::NMEA_Receive, {With(NMEA_Rec, {{"PGN", "0x1FFFF"}})}, -1},
      {"source 256", K::NMEA_Receive, {With(NMEA_Rec, {{"SA", "256"}})}, 214, 1},
      {"fast packet 200 + 24",
       K::NMEA_Receive,
       {With(NMEA_Rec, {{"FP", "Y"}, {"TP_Start", "200"}, {"TP_NByte", "24"}})},
       218,
       1},
      {"transport 200 + 24",
       K::NMEA_Receive,
       {With(NMEA_Rec, {{"TP", "Y"}, {"FP", "Y"}, {"TP_Start", "200"}, {"TP_NByte", "24"}})},
       -1},
      {"transport start 1786",
       K::J1939_Receive,
       {With(J1939_Rec, {{"TP", "Y"}, {"TP_Start", "1786"}, {"TP_NByte", "0"}})},
       602,
       1},
      {"on request 1 ms",
       K::J1939_Receive,
       {With(J1939_Rec, {{"OnRequest", "Y"}, {"OnReq_Time", "1"}})},
       2002,
       1},
      {"on request 2 ms", K::J1939_Receive, {With(J1939_Rec, {{"OnRequest", "y"}, {"OnReq_Time", "2"}})}, -1},
      // The sum is met before a later row's own check.
      {"sum before a later row", K::J1939_Receive,
       [&] {
         auto rows = full_j1939;
         // An OnReq_Time of 0 would fail row 60's own check, as 1 ms fails with 2002. The case
         // still expects 604, because 60 x 24 = 1440 exceeds 1438.
         rows[60] = With(rows[60], {{"OnRequest", "Y"}, {"OnReq_Time", "0"}});
         return rows;
       }(),
       604, 60, "1438", false},
      {"transmit valid",
       K::J1939_Transmit,
       {J1939_Send, With(J1939_Send, {{"On_Timer", "N"}, {"SendTimer", ""}})},
       -1},
      {"priority 8", K::J1939_Transmit, {With(J1939_Send, {{"Priority", "8"}})}, 623, 1},
      {"num byte 0 on J1939", K::J1939_Transmit, {With(J1939_Send, {{"TP_NByte", "0"}})}, 627, 1, "1438"},
      {"num byte 0 on NMEA", K::NMEA_Transmit, {With(NMEA_Send, {{"TP_NByte", "0"}})}, -1},
      {"ten rows of 60", K::NMEA_Transmit, sixty_nmea, 243, 9, "512", false},
      {"timer without period", K::NMEA_Transmit, {With(NMEA_Send, {{"On_Timer", "Y"}})}, 245, 1},
      {"timer in lower case",
       K::J1939_Transmit,
       {With(J1939_Send, {{"On_Timer", "y"}, {"SendTimer", "65536"}})},
       630,
       1},
      // Rows end at the first empty Priority; a saved row with no PGN is checked.
      {"saved row without PGN", K::NMEA_Transmit, {NMEA_Send, With(NMEA_Send, {{"PGN", ""}})}, 239, 2},
  };
  const Message_Catalog catalog;
  for (const Check_Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every kind is built with type 6 here, so the cases differ only in kind and rows.
    const Table_Def def = Frame_Table(c.Kind, 6);
    const Table_Check r = Check_Table(def, Content(def, c.Rows));
    EXPECT_EQ(r.Result.Message, c.Message);
    // Row, Extra and prefix carry meaning only for a failing check.
    if (c.Message < 0)
      continue;
    EXPECT_EQ(r.Row, c.Row);
    EXPECT_EQ(r.Result.Extra, c.Extra);
    EXPECT_EQ(r.With_Prefix(catalog).Prefix.empty(), !c.Prefixed);
  }
}

// Older transmit files named the send mode in one T_Type text. Reading turns that text, matched
// without regard to case, into the On_Timer and On_Data_Change flags. A row lacking TP_NByte gets
// 8.
TEST(Frame_Tables, Files_Round_Trip_And_Older_Transmit_Rows_Are_Read) {
  const Table_Def def = Frame_Table(Frame_Table_Kind::J1939_Transmit, 14);
  const std::string older =
      "<Receive_J1939><row Priority=\"6\" DP=\"0\" PGN=\"65265\" SA=\"1\" T_Type=\"On Timer\" "
      "SendTimer=\"100\"/><row Priority=\"3\" DP=\"1\" PGN=\"1\" SA=\"2\" "
      "T_Type=\"on data change\" On_Timer=\"Y\" TP_NByte=\"4\"/></Receive_J1939>";
  const Table_Content t = Read_Table(def, older, "J1939_Send_Frames.xml");
  const Grid_Def& g = def.Grids[0];
  const Table_Row& a = t.Grids[0].Rows[0];
  EXPECT_EQ(a[g.Column_Of("On_Timer")], "Y");
  EXPECT_EQ(a[g.Column_Of("On_Data_Change")], "N");
  EXPECT_EQ(a[g.Column_Of("TP_NByte")], "8");
  const Table_Row& b = t.Grids[0].Rows[1];
  EXPECT_EQ(b[g.Column_Of("On_Data_Change")], "Y");
  // Row b lists On_Timer="Y" yet reads N, because its T_Type naming data change decides over the
  // flag attribute.
  EXPECT_EQ(b[g.Column_Of("On_Timer")], "N");
  // Written in the current form, without T_Type, and read back the same.
  const std::string xml = Table_To_Xml(def, t);
  EXPECT_EQ(xml.find("T_Type"), std::string::npos);
  EXPECT_NE(xml.find("<!--SW_VERSION = 1.100-->"), std::string::npos);
  // rfind from position 0 matches only at offset 0, so the text must begin with the root and first
  // row, with attributes in the definition's order and the flags in place of T_Type.
  EXPECT_EQ(
      xml.rfind("<Receive_J1939><row Priority=\"6\" DP=\"0\" PGN=\"65265\" SA=\"1\" TP_NByte=\"8\" "
                "On_Request=\"N\" On_Data_Change=\"N\" On_Timer=\"Y\" SendTimer=\"100\" Mnemonic=\"\"/>",
                0),
      0u);
  EXPECT_EQ(Read_Table(def, xml, "again").Grids[0].Rows, t.Grids[0].Rows);
  // A row beyond the 62 of the window is refused with its line.
  std::string many = "<Receive_J1939>";
  for (int r = 0; r < 63; ++r)
    many += "\n" + Row_Xml(J1939_Send);
  try {
    Read_Table(def, many + "</Receive_J1939>", "J1939_Send_Frames.xml");
    // Reached only if the read did not throw.
    ADD_FAILURE() << "read";
  } catch (const Weldar_Error& e) {
    EXPECT_EQ(e.Reason.rfind("line 64: row 63", 0), 0u) << e.Reason;
  }
}

TEST(Frame_Tables, Numbers_As_The_Windows_Read_Them) {
  // Accepted forms are decimal with an optional minus, hexadecimal after 0x, 0X or $, and
  // surrounding blanks. Anything not wholly a number returns -1, including empty text, a bare
  // prefix, a bad hex digit or exponent form.
  const std::pair<const char*, long long> cases[] = {{"12", 12},  {" 0x1F ", 31}, {"$ff", 255}, {"0X10", 16},
                                                     {"-3", -3},  {"0x", -1},     {"$", -1},    {"0xG1", -1},
                                                     {"1e3", -1}, {"", -1},       {"abc", -1}};
  for (auto [text, value] : cases)
    EXPECT_EQ(Frame_Number_Or(text), value) << text;
}

TEST(CAN_Frame_Tables, Frame_Checks) {
  // A 2.0A identifier reaches 0x7FF (0x800 fails with 310), and a 2.0B one reaches 0x1FFFFFFF (one
  // more fails with 311). The type must be a listed text. Dimension 0 fails a receive row with 312
  // but passes on the send row.
  const Attrs rec = {{"Cob_Id", "0x181"},
                     {"Type", "2.0A (11 bits)"},
                     {"Dimension", "2"},
                     {"TimeOut", "1000"},
                     {"Mnemonic", ""}};
  const Attrs send = {{"Cob_Id", "291"},         {"Type", "2.0B (29 bits)"}, {"Dimension", "0"}, {"RTR", "Y"},
                      {"Send_Type", "On Timer"}, {"Timer_Send", "100"},      {"Mnemonic", ""}};
  struct Case {
    bool Receive;
    Attrs Row;
    int Message;
  } cases[] = {
      {true, rec, -1},
      {true, With(rec, {{"Cob_Id", "0x800"}}), 310},
      {true, With(rec, {{"Cob_Id", "0x1FFFFFFF"}, {"Type", "2.0B (29 bits)"}}), -1},
      {true, With(rec, {{"Cob_Id", "0x20000000"}, {"Type", "2.0B (29 bits)"}}), 311},
      {true, With(rec, {{"Type", " "}}), 309},
      {true, With(rec, {{"Type", "2.0C"}}), 309}, // not one the list offers
      {true, With(rec, {{"Dimension", "0"}}), 312},
      {true, With(rec, {{"TimeOut", "10000001"}}), 313},
      {false, send, -1},
      {false, With(send, {{"Dimension", "9"}}), 332},
      {false, With(send, {{"Timer_Send", "x"}}), 333},
      {false, With(send, {{"Cob_Id", "0x800"}, {"Type", "2.0a (11 BITS)"}}), 330},
  };
  // Type texts match without regard to case, so 2.0a (11 BITS) counts as the 11-bit type and that
  // case fails on the identifier range with 330.
  for (const Case& c : cases) {
    const Table_Def def = CAN_Frame_Table(c.Receive, 0);
    const Table_Check r = Check_Table(def, Content(def, {c.Row}));
    EXPECT_EQ(r.Result.Message, c.Message) << Row_Xml(c.Row);
  }
}

// This receive context allows positions 0 to 99. Each frame has a Cob-ID, a Dimension of used
// bytes and eight positions, where -1 means none. Frame 3 has Dimension 0.
TEST(CAN_Frame_Tables, Byte_Map_Window) {
  Byte_Map_Context c;
  c.Receive = true;
  c.Num_Byte_Max = 100;
  c.Frames = {{"0x181", 2, {}}, {"0x182", 8, {}}, {"0x183", 0, {}}};
  for (auto& f : c.Frames)
    f.Pos.fill(-1);
  const Table_Def def = CAN_Byte_Map_Table(c);
  // Shown: the map's row 1 fills frame 1's two bytes; its B3 lies beyond
  // the Dimension; frame 3 has no row.
  Table_Content map = Reset_Table(def);
  map.Grids[0].Rows[0] = Grid_Row(def.Grids[0], {{"B1", "5"}, {"B2", "65535"}, {"B3", "7"}});
  map.Grids[0].Rows[1] = Grid_Row(def.Grids[0], {{"B1", "6"}, {"B8", "99"}});
  // Map row r feeds frame r, bytes past the Dimension are dropped, and 65535 reads as none. Frame
  // 1 (Dimension 2) keeps B1 = 5, turns B2 = 65535 into -1 and ignores B3. Frame 2 keeps B8 = 99.
  std::vector<Byte_Map_Frame> frames = Load_Byte_Map(c, map);
  EXPECT_EQ(frames[0].Pos, (std::array<int, 8>{5, -1, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(frames[1].Pos[7], 99);

  // Bytes are 1-based. Byte 3 lies past Dimension 2, so it is disabled with its label shown.
  const Byte_Panel used = Byte_Map_Panel(frames[0], 1), unset = Byte_Map_Panel(frames[0], 2),
                   beyond = Byte_Map_Panel(frames[0], 3);
  EXPECT_TRUE(used.Enabled && !used.Label_Visible && used.Text == "5");
  EXPECT_TRUE(unset.Enabled && unset.Text == "none");
  EXPECT_TRUE(!beyond.Enabled && beyond.Label_Visible && beyond.Text == "none");

  // Typed positions: none, a number in the area, anything else refused.
  const Message_Catalog catalog;
  // 99 typed for byte 2 lands in Pos[1]. None is matched after trimming and without regard to
  // case.
  EXPECT_TRUE(Set_Byte_Position(c, frames[0], 0, 2, " None ").Ok());
  EXPECT_TRUE(Set_Byte_Position(c, frames[0], 0, 2, "99").Ok());
  EXPECT_EQ(frames[0].Pos[1], 99);
  // 100 is outside 0 to Num_Byte_Max - 1, so it is refused and Pos[1] keeps its earlier 99.
  const Table_Check bad = Set_Byte_Position(c, frames[0], 0, 2, "100");
  EXPECT_EQ(Table_Check_Text(catalog, bad), "Error Byte 2!! Value have to be between 0 to 99 or none");
  EXPECT_EQ(frames[0].Pos[1], 99);

  // Two frames send a byte to position 99: named with both Cob-IDs.
  const Table_Check twice = Check_Byte_Map_Duplicates(frames);
  EXPECT_EQ(Table_Check_Text(catalog, twice),
            "Error!! The Byte 99 is used in COB ID 0x182 in Byte 8 and in COB ID 0x181 in Byte 2");

  // Saved: one row per frame, unused bytes and bytes beyond the Dimension 65535.
  const Table_Content saved = Byte_Map_Content(def, frames);
  EXPECT_EQ(Used_Rows(def.Grids[0], saved.Grids[0]), 3);
  EXPECT_EQ(saved.Grids[0].Rows[0],
            (Table_Row{"", "5", "99", "65535", "65535", "65535", "65535", "65535", "65535"}));
  EXPECT_EQ(saved.Grids[0].Rows[2][1], "65535");
  // OK checks the same: duplicates, and positions outside a smaller area.
  EXPECT_EQ(Check_Table(def, saved).Result.Message, 362);
  Byte_Map_Context smaller = c;
  smaller.Num_Byte_Max = 50;
  // With 50 bytes the area is 0 to 49, so frame 1's byte 2 at 99 fails on row 1.
  const Table_Check outside = Check_Table(CAN_Byte_Map_Table(smaller), saved);
  EXPECT_EQ(Table_Check_Text(catalog, outside), "Error Byte 2!! Value have to be between 0 to 49 or none");
  EXPECT_EQ(outside.Row, 1);
  // The send map may use a position twice.
  Byte_Map_Context send = c;
  send.Receive = false;
  EXPECT_TRUE(Check_Table(CAN_Byte_Map_Table(send), saved).Ok());
}

// Edits use 1-based rows. Starting from B1 = 0, 1, 2: deleting row 2 leaves 0, 2, and inserting at
// row 1 puts a row reading 65535 above them. The insert at 40 adds no used row, so three used rows
// remain.
TEST(CAN_Frame_Tables, Byte_Map_Rows_Follow_Deleted_And_Inserted_Frames) {
  Temp_Project p;
  Byte_Map_Context c;
  const Table_Def def = CAN_Byte_Map_Table(c);
  Table_Content map = Reset_Table(def);
  for (int r = 0; r < 3; ++r)
    map.Grids[0].Rows[r] = Grid_Row(def.Grids[0], {{"B1", std::to_string(r)}});
  const std::filesystem::path path = p.Folder / "CAN_Rec_Info.xml";
  Save_Table_File(def, map, path);
  // Delete frame 2, then insert a frame before the first, and one far below.
  const Row_Edit edits[] = {
      {Row_Edit_Kind::Delete, 2}, {Row_Edit_Kind::Insert, 1}, {Row_Edit_Kind::Insert, 40}};
  Follow_Frame_Row_Edits_In_File(def, path, edits);
  const Table_Content after = Load_Table_File(def, path);
  ASSERT_EQ(Used_Rows(def.Grids[0], after.Grids[0]), 3);
  EXPECT_EQ(after.Grids[0].Rows[0][1], "65535");
  EXPECT_EQ(after.Grids[0].Rows[1][1], "0");
  EXPECT_EQ(after.Grids[0].Rows[2][1], "2");
}

// Type 0's receive map keeps 1439 with or without Par_Gen values. Type 27's send map gets 200, the
// PROFINET_NB_IN value, even though PROFINET_NB_OUT is no number.
TEST(CAN_Frame_Tables, Data_Area_Of_The_Byte_Maps) {
  Temp_Project p;
  EXPECT_EQ(CAN_Num_Byte_Max(0, p.Files(0), true), 1439); // no file
  p.Par_Gen({{"PROFINET_NB_IN", "200"}, {"PROFINET_NB_OUT", "x"}});
  EXPECT_EQ(CAN_Num_Byte_Max(0, p.Files(0), true), 1439);
  EXPECT_EQ(CAN_Num_Byte_Max(27, p.Files(27), false), 200);
  EXPECT_EQ(CAN_Num_Byte_Max(15, p.Files(15), false), 1024); // with the SNMP agent
}

} // namespace weldar
