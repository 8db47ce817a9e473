// The DeviceNet network and offsets tables and the DMX defaults as their
// windows read, check and save them.
#include "Table_Test_Util.h"

#include "../compiler/Compiler_Test_Util.h"
#include "platform/Weldar_Error.h"
#include "tables/DMX_Default_Table.h"
#include "tables/DeviceNet_Tables.h"
#include "tables/Project_Tables.h"

#include <gtest/gtest.h>

namespace weldar {

using namespace test;

namespace {

// Builds the attributes of one network row; both reset flags are "N" and the mnemonic is "s" plus
// the ID, so every row has all six fields the window writes.
Attrs Slave(const std::string& id, const std::string& in, const std::string& out) {
  return {{"ID", id},
          {"NB_IN", in},
          {"NB_OUT", out},
          {"Reset_DeviceNet", "N"},
          {"Reset_PROFINET", "N"},
          {"Mnemonic", "s" + id}};
}

// Appends the version trailer after the root so the text has the shape of a saved network file.
std::string Network_Xml(const std::vector<Attrs>& slaves) {
  std::string xml = "<DNET_Net>";
  for (const Attrs& s : slaves)
    xml += Row_Xml(s);
  return xml + "</DNET_Net><!--SW_VERSION = 1.102-->";
}

// One group per slave: (input offsets, output offsets).
using Group = std::pair<std::vector<std::string>, std::vector<std::string>>;
// Writes one Nodo_DNET per group, ByteIN rows before ByteOUT rows; each mnemonic is "i" or "o"
// plus the offset, so a test can tell which file row ended up in which grid row (for example
// "iNone").
std::string Offsets_Xml(const std::vector<Group>& groups) {
  std::string xml = "<Define_Offset>";
  for (const auto& [in, out] : groups) {
    xml += "<Nodo_DNET><ByteIN>";
    for (const std::string& o : in)
      xml += Row_Xml({{"Offset", o}, {"Mnemonic", "i" + o}});
    xml += "</ByteIN><ByteOUT>";
    for (const std::string& o : out)
      xml += Row_Xml({{"Offset", o}, {"Mnemonic", "o" + o}});
    xml += "</ByteOUT></Nodo_DNET>";
  }
  return xml + "</Define_Offset><!--SW_VERSION = 1.102-->";
}

// The offset cells of a slave's bytes in a grid (0 in, 1 out).
std::vector<std::string> Offsets_Of(const Table_Def& def, const Table_Content& data, int grid, int slave) {
  // The span gives the first grid row and the row count of this slave's bytes; column 1 is the
  // offset cell, because column 0 of a row is left empty.
  const Group_Span span = DeviceNet_Slave_Bytes(def, grid, slave);
  std::vector<std::string> v;
  for (int r = span.First; r < span.First + span.Count; ++r)
    v.push_back(data.Grids[grid].Rows[r][1]);
  return v;
}

} // namespace

// Each case puts a valid slave in row 1 and the case row in row 2; Message -1 means the table
// passes, otherwise the check must report row 2 (counted from 1) and the column of the first
// failing field.
TEST(DeviceNet_Tables, Network_Checks_In_Order_With_The_Row_Number) {
  const Table_Def def = DeviceNet_Network_Table(1);
  struct Case {
    Attrs Row;
    int Message;
    int Column;
  } cases[] = {
      {Slave("0", "0", "0"), -1, -1},      {Slave("63", "65535", "65535"), -1, -1},
      {Slave("64", "1", "1"), 558, 1},     {Slave("x", "1", "1"), 558, 1},
      {Slave("-1", "70000", "1"), 558, 1}, {Slave("5", "65536", "1"), 559, 2},
      {Slave("5", "", "1"), 559, 2},       {Slave("5", "1", "-1"), 560, 3},
      {Slave(" 7 ", " 8 ", "9"), -1, -1}, // blanks around a number are allowed
  };
  // "-1" with NB_IN "70000" reports 558 on column 1, so the fields are checked left to right and
  // the first failure wins.
  for (const Case& c : cases) {
    Table_Content data = Reset_Table(def);
    data.Grids[0].Rows[0] = Grid_Row(def.Grids[0], Slave("1", "1", "1"));
    data.Grids[0].Rows[1] = Grid_Row(def.Grids[0], c.Row);
    const Table_Check check = Check_Table(def, data);
    EXPECT_EQ(check.Result.Message, c.Message) << Row_Xml(c.Row);
    if (c.Message < 0)
      continue;
    EXPECT_EQ(check.Row, 2);
    EXPECT_EQ(check.Column, c.Column);
    // The text is "Error in row 2" followed directly by the catalog message, with no separator
    // added.
    EXPECT_EQ(Table_Check_Text(Message_Catalog(), check), "Error in row 2" + Message_Catalog()[c.Message]);
  }
}

TEST(DeviceNet_Tables, Network_File_Reads_Missing_Flags_As_N_And_Holds_64_Slaves) {
  const Table_Def def = DeviceNet_Network_Table(1);
  // The row has no Reset_DeviceNet or Reset_PROFINET attribute, yet both cells read as "N", the
  // same default that a newly inserted row gets.
  const Table_Content data =
      Read_Table(def, "<DNET_Net><row ID=\"3\" NB_IN=\"4\" NB_OUT=\"2\" Mnemonic=\"m\"/></DNET_Net>", "net");
  EXPECT_EQ(data.Grids[0].Rows[0], (Table_Row{"", "3", "4", "2", "N", "N", "m"}));
  EXPECT_EQ(Used_Rows(def.Grids[0], data.Grids[0]), 1);
  EXPECT_EQ(Inserted_Row(def.Grids[0]), (Table_Row{"", "", "", "", "N", "N", ""}));

  std::vector<Attrs> slaves;
  // The IDs wrap with k % 64 so every ID stays in range; the throw then comes only from the 65th
  // row not fitting the 64-row window.
  for (int k = 0; k < 65; ++k)
    slaves.push_back(Slave(std::to_string(k % 64), "1", "1"));
  EXPECT_THROW(Read_Table(def, Network_Xml(slaves), "net"), Weldar_Error); // the window holds 64
}

TEST(DeviceNet_Tables, Offsets_Belong_To_The_Slaves_By_Order) {
  Temp_Project p;
  // Slave 3 has 2 input bytes and 1 output byte, slave 5 has 3 and 0, slave 9 has 0 and 2.
  p.Write("DNETM_Net.xml", Network_Xml({Slave("3", "2", "1"), Slave("5", "3", "0"), Slave("9", "0", "2")}));
  // A fourth group has no slave; the first group has a byte too many.
  p.Write("DNETM_DefOff.xml",
          Offsets_Xml(
              {{{"0", "None", "7"}, {"4"}}, {{"1", "2"}, {}}, {{}, {"5", "6", "8"}}, {{"100"}, {"101"}}}));
  const DeviceNet_Offsets_Context context = Read_DeviceNet_Offsets_Context(1, p.Files(1));
  ASSERT_EQ(context.Slaves.size(), 3u);
  EXPECT_EQ(context.Slaves[1].ID, "5");
  EXPECT_EQ(context.Slaves[1].Bytes_In, 3);
  EXPECT_EQ(context.Area_In, DeviceNet_Default_Area); // no "ParGen.xml"
  const Table_Def def = DeviceNet_Offsets_Table(context);
  const Table_Content data = Load_Table_File(def, p.Files(1).DNETM_DefOff);
  // Slave 3 keeps only its first 2 input offsets, so "7" is dropped; slave 5 gets its 2 offsets
  // padded with "None" up to its 3 bytes.
  EXPECT_EQ(Offsets_Of(def, data, 0, 0), (std::vector<std::string>{"0", "None"}));
  EXPECT_EQ(Offsets_Of(def, data, 0, 1), (std::vector<std::string>{"1", "2", "None"}));
  EXPECT_TRUE(Offsets_Of(def, data, 0, 2).empty()); // N BYTE IN 0: an empty Byte IN grid
  // Slave 9 has 2 output bytes, so "8", the third offset of its group, has no row.
  EXPECT_EQ(Offsets_Of(def, data, 1, 2), (std::vector<std::string>{"5", "6"}));
  // Grid 0, row 1 is slave 3's second input byte; column 2 holds the mnemonic read from the file.
  EXPECT_EQ(data.Grids[0].Rows[1][2], "iNone");

  // Saved again: one group per slave with all its bytes; what had no place is gone.
  Save_Table_File(def, data, p.Folder / "again.xml");
  const std::string saved = Read_File(p.Folder / "again.xml");
  size_t groups = 0;
  for (size_t at = saved.find("<Nodo_DNET>"); at != std::string::npos; at = saved.find("<Nodo_DNET>", at + 1))
    ++groups;
  // Exactly three groups are saved, one per slave, so the fourth group in the file is gone.
  EXPECT_EQ(groups, 3u);
  EXPECT_NE(saved.find("<Nodo_DNET><ByteIN><row Offset=\"0\" Mnemonic=\"i0\"/><row Offset=\"None\" "
                       "Mnemonic=\"iNone\"/></ByteIN>"),
            std::string::npos)
      << saved;
  // Reading the saved file back gives the same rows in both grids.
  const Table_Content again = Load_Table_File(def, p.Folder / "again.xml");
  for (int g = 0; g < 2; ++g)
    EXPECT_EQ(again.Grids[g].Rows, data.Grids[g].Rows);

  // Deleting the first slave hands its offsets to the slave that moves up.
  p.Write("DNETM_Net.xml", Network_Xml({Slave("5", "3", "0"), Slave("9", "0", "2")}));
  const Table_Def shifted = DeviceNet_Offsets_Table(Read_DeviceNet_Offsets_Context(1, p.Files(1)));
  const Table_Content moved = Load_Table_File(shifted, p.Files(1).DNETM_DefOff);
  // Groups are matched to slaves by position, not by ID: slave 5 now takes the first group, and
  // its 3 bytes now fit "0", "None" and "7".
  EXPECT_EQ(Offsets_Of(shifted, moved, 0, 0), (std::vector<std::string>{"0", "None", "7"}));
}

TEST(DeviceNet_Tables, Offset_Lists_Follow_The_Areas_And_Slave_Bytes_Stop_At_1024) {
  Temp_Project p;
  // Only the input area gets a number here; "junk" for the output area falls back to the default
  // area.
  p.Par_Gen({{"PROFINET_NB_IN", "10"}, {"PROFINET_NB_OUT", "junk"}});
  p.Write("DNETM_Net.xml", Network_Xml({Slave("1", "65535", "x")}));
  const DeviceNet_Offsets_Context c = Read_DeviceNet_Offsets_Context(1, p.Files(1));
  EXPECT_EQ(c.Area_In, 10);
  EXPECT_EQ(c.Area_Out, DeviceNet_Default_Area);
  // NB_IN 65535 is cut to the per-slave byte limit, and NB_OUT "x" counts as 0 bytes.
  EXPECT_EQ(c.Slaves[0].Bytes_In, DeviceNet_Slave_Byte_Limit);
  EXPECT_EQ(c.Slaves[0].Bytes_Out, 0);
  const Table_Def def = DeviceNet_Offsets_Table(c);
  const Field_Def& in = def.Grids[0].Fields[1];
  // The input list is "None" followed by places 0 to 9, so 11 items for an area of 10.
  EXPECT_EQ(in.Items.size(), 11u);
  EXPECT_EQ(in.Items.front(), "None");
  EXPECT_EQ(in.Items.back(), "9");
  // The output grid uses the default area, which gives 1439 items.
  EXPECT_EQ(def.Grids[1].Fields[1].Items.size(), 1439u);
  // Row 1023 is the last byte of a slave at the limit, and a reset table fills it with "None".
  EXPECT_EQ(Reset_Table(def).Grids[0].Rows[1023][1], "None");
}

TEST(DeviceNet_Tables, An_Output_Place_Serves_One_Byte_Only) {
  DeviceNet_Offsets_Context c;
  c.Product_Type = 1;
  // Slave 3 has 2 input and 2 output bytes, slave 5 has 3 and 3, so each grid holds 5 rows: rows
  // 1–2 belong to slave 3 and rows 3–5 to slave 5.
  c.Slaves = {{"3", "2", "2", "", 3, 2, 2}, {"5", "3", "3", "", 5, 3, 3}};
  const Table_Def def = DeviceNet_Offsets_Table(c);
  auto with = [&](const std::vector<std::string>& in, const std::vector<std::string>& out) {
    Table_Content data = Reset_Table(def);
    for (size_t r = 0; r < in.size(); ++r)
      data.Grids[0].Rows[r][1] = in[r];
    for (size_t r = 0; r < out.size(); ++r)
      data.Grids[1].Rows[r][1] = out[r];
    return Check_Table(def, data);
  };
  // Input places may repeat, here 10 five times, and so may "None" on outputs; only a real output
  // place must be unique.
  EXPECT_TRUE(with({"10", "10", "10", "10", "10"}, {"1", "2", "None", "None", "3"}).Ok());
  // Place 10 is used by row 1 (ID 3, byte 0) and by row 5 (ID 5, byte 2); the error is reported at
  // the later row.
  const Table_Check twice = with({}, {"10", "None", "None", "4", "10"});
  EXPECT_EQ(twice.Result.Message, 582);
  EXPECT_EQ(twice.Grid, 1);
  EXPECT_EQ(twice.Row, 5); // slave 5, byte 2
  EXPECT_EQ(Table_Check_Text(Message_Catalog(), twice),
            Message_Catalog()[582] + "\nID 3 Byte 0 - ID 5 Byte 2");
  // The reported row is 1-based, so row 5 is index 4, which is in group 1, the second slave.
  EXPECT_EQ(Group_Place_Of(def.Grids[1], twice.Row - 1).Group, 1);
  // " 7" and "7 " clash, so blanks are stripped before places are compared.
  EXPECT_EQ(with({}, {" 7", "None", "None", "7 "}).Result.Message, 582);
}

TEST(DMX_Tables, Channel_Count_From_The_Settings) {
  struct Case {
    const char* Nb_In; // nullptr: no element; "-": no file
    int Channels;
  } cases[] = {{"100", 100}, {nullptr, 512}, {"junk", 512},      {"-", 512},
               {"600", 600}, {"-5", 0},      {"99999999", 65535}};
  for (const Case& c : cases) {
    Temp_Project p;
    // "-" writes no settings file; nullptr writes one that has only DMX_TYPE, so the element is
    // missing.
    if (c.Nb_In && std::string(c.Nb_In) == "-") {
    } else if (c.Nb_In) {
      p.Par_Gen({{"PROFINET_NB_IN", c.Nb_In}});
    } else {
      p.Par_Gen({{"DMX_TYPE", "1"}});
    }
    EXPECT_EQ(DMX_Channel_Count(p.Files(22)), c.Channels) << (c.Nb_In ? c.Nb_In : "missing");
  }
}

TEST(DMX_Tables, Rows_Read_Checked_And_Saved_For_Every_Channel) {
  Temp_Project p;
  std::string xml = "<DMX_Default_Values>";
  // The file holds 600 rows with values k % 256, and row 3 has no Default_Value.
  for (int k = 0; k < 600; ++k)
    xml +=
        k == 3 ? "<Row Mnemonic=\"no value\"/>" : "<Row Default_Value=\"" + std::to_string(k % 256) + "\"/>";
  p.Write("DMX_Default_Values.xml", xml + "</DMX_Default_Values><!--SW_VERSION = 1.002-->");

  // Only 100 channels are asked for, so rows 100 to 599 of the file are not loaded.
  const Table_Def def = DMX_Default_Table(22, 100); // rows beyond the channels are skipped
  Table_Content data = Load_Table_File(def, p.Files(22).DMX_Default_Values);
  ASSERT_EQ(data.Grids[0].Rows.size(), 100u);
  // A missing Default_Value reads as "0", and the mnemonic is kept.
  EXPECT_EQ(data.Grids[0].Rows[3], (Table_Row{"", "0", "no value"}));
  EXPECT_EQ(data.Grids[0].Rows[99][1], "99");
  EXPECT_TRUE(Check_Table(def, data).Ok());

  data.Grids[0].Rows[6][1] = "256";
  const Table_Check c = Check_Table(def, data);
  EXPECT_EQ(c.Result.Message, 949);
  // Row index 6 is reported as row 7, because rows are counted from 1 in the message.
  EXPECT_EQ(c.Row, 7);
  EXPECT_EQ(Table_Check_Text(Message_Catalog(), c), "Error row 7!! Default Value must be between 0 and 255");
  // A negative value, an empty cell, a fraction and letters all fail with the same message 949.
  for (const char* bad : {"-1", "", "1.5", "x"}) {
    data.Grids[0].Rows[6][1] = bad;
    EXPECT_EQ(Check_Table(def, data).Result.Message, 949) << bad;
  }

  data.Grids[0].Rows[6][1] = "7";
  Save_Table_File(def, data, p.Files(22).DMX_Default_Values);
  const std::string saved = Read_File(p.Files(22).DMX_Default_Values);
  // rfind with position 0 only matches at the start, so this checks that the saved text begins
  // with the first row, value 0 and an empty mnemonic.
  EXPECT_EQ(saved.rfind("<DMX_Default_Values><Row Default_Value=\"0\" Mnemonic=\"\"/>", 0), 0u) << saved;
  // The version trailer of the file that was read is written back unchanged.
  EXPECT_NE(saved.find("<!--SW_VERSION = 1.002-->"), std::string::npos);
  size_t rows = 0;
  for (size_t at = saved.find("<Row "); at != std::string::npos; at = saved.find("<Row ", at + 1))
    ++rows;
  // Only the 100 loaded rows are saved, so the 500 rows past the channel count are gone from the
  // file.
  EXPECT_EQ(rows, 100u);
  // A table that was never read from a file is saved with the trailer version "1.000".
  EXPECT_NE(Table_To_Xml(DMX_Default_Table(29, 1), Reset_Table(DMX_Default_Table(29, 1))).find("1.000"),
            std::string::npos);
}

TEST(DeviceNet_DMX_Tables, Registered_For_The_Types_With_Their_Buttons) {
  EXPECT_EQ(Project_Table_Names(1), (std::vector<std::string>{"devicenet-network", "devicenet-offsets"}));
  EXPECT_EQ(Project_Table_Names(22), (std::vector<std::string>{"dmx-defaults"}));
  EXPECT_EQ(Project_Table_Names(29), (std::vector<std::string>{"dmx-defaults"}));
  EXPECT_TRUE(Project_Table_Names(2).empty()); // the DeviceNet slave has no tables

  // `check` finds a failure in the second table of type 1.
  Temp_Project p;
  p.Write("DNETM_Net.xml", Network_Xml({Slave("3", "1", "1"), Slave("4", "1", "1")}));
  p.Write("DNETM_DefOff.xml", Offsets_Xml({{{}, {"9"}}, {{}, {"9"}}}));
  // Both slaves map their one output byte to place 9; the network table passes, so the failure is
  // reported for the offsets file with message 582.
  const auto failure = Check_Project_Tables(1, p.Files(1));
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->File, p.Files(1).DNETM_DefOff);
  EXPECT_EQ(failure->Check.Result.Message, 582);
}

} // namespace weldar
