// What the J1939 and NMEA 2000 frame windows are without Qt: their names,
// texts and buttons, and the file and table each one edits.
#include "tables/Frame_Table_Windows.h"

#include "app/Main_Layout.h"
#include "app/Product_Profile.h"

#include <gtest/gtest.h>

#include <numeric>

namespace weldar {

// Each case ties one frame kind to its window name, catalog texts, main-window button and table
// file, so changing any one of them alone fails here. The transmit kinds keep the receive root
// names: J1939 transmit uses Receive_J1939 and NMEA transmit uses Receive_NMEA_2000.
TEST(Frame_Table_Windows, Each_Window_Has_Its_Texts_Four_Buttons_And_Its_File) {
  struct Case {
    Frame_Table_Kind Kind;
    int Type;
    const char* Name;
    const char* Caption;
    const char* File;
    const char* Root;
    const char* Version;
    Button Btn; // the main window's button that opens it
  };
  const Case cases[] = {
      {Frame_Table_Kind::J1939_Receive, 6, "TFReceiveJ1939", "Receive J1939 Frames", "J1939_Rec_Frames.xml",
       "Receive_J1939", "1.209", Button::Btn_J1939_Rec_Frame},
      {Frame_Table_Kind::J1939_Transmit, 14, "TFTransmitJ1939", "Transmit J1939 Frames",
       "J1939_Send_Frames.xml", "Receive_J1939", "1.100", Button::Btn_J1939_Send_Frame},
      {Frame_Table_Kind::NMEA_Receive, 7, "TFReceiveNMEA", "Receive NMEA 2000 Frames", "NMEA_Rec_Frames.xml",
       "Receive_NMEA_2000", "1.004", Button::Btn_NMEA_Rec_Frame},
      {Frame_Table_Kind::NMEA_Transmit, 28, "TFTransmitNMEA", "Transmit NMEA 2000 Frames",
       "NMEA_Send_Frames.xml", "Receive_NMEA_2000", "1.002", Button::Btn_NMEA_Send_Frame},
  };
  const Message_Catalog catalog;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Table_Window_Def w = Frame_Table_Window(c.Kind);
    EXPECT_EQ(w.Name, c.Name);
    EXPECT_EQ(Frame_Window_Name(c.Kind), w.Name);
    EXPECT_TRUE(Has_Button(c.Type, c.Btn));
    // The button must dispatch Show_Window with exactly this window's name, so a window renamed
    // without its dispatch is caught.
    EXPECT_EQ(Dispatch_Button(c.Type, c.Btn, true), (Dispatch{Task::Show_Window, w.Name}));
    EXPECT_EQ(catalog[w.Caption], c.Caption);
    EXPECT_EQ(catalog[w.Description], c.Caption);
    EXPECT_EQ(catalog[w.Buttons.OK], "OK");
    EXPECT_EQ(catalog[w.Buttons.Cancel], "Cancel");
    EXPECT_EQ(catalog[w.Buttons.Del_Row], "Delete Row");
    EXPECT_EQ(catalog[w.Buttons.Ins_Row], "Insert Row");
    // -1 marks a button the window lacks. With no CSV export, only OK, Cancel, Delete Row and
    // Insert Row remain.
    EXPECT_EQ(w.Buttons.Copy_Row, -1);
    EXPECT_EQ(w.Buttons.Paste_Row, -1);
    EXPECT_FALSE(w.Buttons.Export_Csv);

    const Project_Files files = Set_Files(c.Type, "/projects/Plant");
    const Project_Table table = w.Table(c.Type, files);
    EXPECT_EQ(table.Path, std::filesystem::path("/projects/Plant") / c.File);
    EXPECT_EQ(table.Path, Frame_Table_File(c.Kind, files));
    EXPECT_EQ(table.Def.Root, c.Root);
    EXPECT_EQ(table.Def.Version, c.Version);
    EXPECT_EQ(table.Def.Caption, w.Caption);
    // Every frame window edits one grid of 62 rows.
    ASSERT_EQ(table.Def.Grids.size(), 1u);
    EXPECT_EQ(table.Def.Grids[0].Rows, 62);

    // Every shown column has a width, the older transmission type none; the
    // window is as wide as its columns.
    const Grid_Def& grid = table.Def.Grids[0];
    // Widths are indexed by each field's Column, so the vector needs one entry per field for
    // widths[f.Column] to stay in range.
    const std::vector<int> widths = Frame_Column_Widths(grid);
    ASSERT_EQ(widths.size(), grid.Fields.size());
    for (const Field_Def& f : grid.Fields)
      EXPECT_EQ(widths[f.Column] > 0, !f.Hidden) << f.Attribute;
    // Size is a callable, and asserting that it is set keeps the next line from calling an empty
    // one.
    ASSERT_TRUE(w.Size);
    EXPECT_EQ(w.Size(c.Type, files), Frame_Window_Size(c.Kind));
    // The window must be strictly wider than the summed column widths.
    EXPECT_GT(Frame_Window_Size(c.Kind).Width, std::accumulate(widths.begin(), widths.end(), 0));
  }
}

} // namespace weldar
