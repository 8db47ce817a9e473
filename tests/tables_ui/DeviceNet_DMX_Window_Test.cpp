/*
 * Drives the DeviceNet network, DeviceNet offsets and DMX default-value windows the way a user
 * would, then checks what reaches the dialogs and the saved files. Each test opens a fresh project
 * in a temporary folder through the fixture. It fills cells through the grid models and presses
 * OK. A failing check must show one message, select the offending cell and leave the file
 * unwritten. A passing save is loaded back through the core table definitions, and for DMX it is
 * compiled into a bank, so the windows and the core agree on the format.
 */
#include "tables/ui/TFDMXDefVal.h"
#include "tables/ui/TFDNet.h"
#include "tables/ui/TFDefOffset.h"

#include "compiler/Bank_Listing.h"
#include "compiler/Compile_Banks.h"
#include "platform/Atomic_File.h"
#include "platform/Read_Input_File.h"
#include "support/Temp_Folder.h"
#include "tables/DMX_Default_Table.h"
#include "tables/DeviceNet_Tables.h"

#include <QTest>
#include <gtest/gtest.h>

namespace weldar {

namespace fs = std::filesystem;

namespace {

class Device_Window_Test : public Temp_Folder_Test {
protected:
  // The plant folder must exist before Activate_Project. The product type is set first, so it
  // decides which tables and files the project gets.
  void Open_Project(int type) {
    fs::create_directories(Dir / "Plant");
    State.Product_Type = type;
    State.Activate_Project(Dir / "Plant");
  }
  void Write_Par_Gen(const std::string& elements) {
    Write_File_Atomic(State.Files.ParGen, "<ParGen>" + elements + "</ParGen>");
  }
  // The network file as the network window writes it: ID, bytes in, bytes out.
  void Write_Network(const std::vector<std::array<const char*, 3>>& slaves) {
    const Table_Def net = DeviceNet_Network_Table(1);
    Table_Content data = Reset_Table(net);
    for (size_t r = 0; r < slaves.size(); ++r) {
      Table_Row& row = data.Grids[0].Rows[r];
      row[1] = slaves[r][0], row[2] = slaves[r][1], row[3] = slaves[r][2];
      row[6] = std::string("Slave") + slaves[r][0];
    }
    Save_Table_File(net, data, State.Files.DNETM_Net);
  }
  // Rows are 1-based here, as the windows number them, and model indexes are 0-based. The return
  // value is whether the model accepted the text, so a rejected value gives false.
  static bool Edit(Table_Window& w, int grid, int row, int column, const QString& text) {
    QAbstractItemModel* m = w.Grids[grid]->model();
    return m->setData(m->index(row - 1, column), text, Qt::EditRole);
  }
  static QString Shown(Table_Window& w, int grid, int row, int column) {
    return w.Grids[grid]->model()->index(row - 1, column).data().toString();
  }
  static int Rows(Table_Window& w, int grid) { return w.Grids[grid]->model()->rowCount(); }

  App_State State;
  Scripted_Dialogs Dlg;
};

} // namespace

TEST_F(Device_Window_Test, Network_Window_Checks_Ids_And_Writes_What_The_Core_Reads) {
  Open_Project(1);
  TFDNet w(State, Dlg);
  w.Form_Show();
  // Texts come from the project's message table, so the test compares against State.Msg rather
  // than fixed strings.
  EXPECT_EQ(w.windowTitle().toStdString(), State.Msg(546));
  EXPECT_EQ(Rows(w, 0), DeviceNet_Max_Slaves);
  EXPECT_EQ(w.Grids[0]->model()->headerData(3, Qt::Horizontal).toString().toStdString(), State.Msg(555));
  EXPECT_EQ(w.Btn_DelRow->text().toStdString(), State.Msg(550));
  const QString rows[][4] = {{"3", "4", "2", "Drive"}, {"64", "1", "1", ""}};
  // Columns 1 to 3 get ID, bytes in and bytes out. Row 2 uses ID 64, which OK must reject.
  for (int r = 0; r < 2; ++r)
    for (int c : {1, 2, 3})
      ASSERT_TRUE(Edit(w, 0, r + 1, c, rows[r][c - 1]));
  ASSERT_TRUE(Edit(w, 0, 1, 6, rows[0][3]));
  QAbstractItemModel* m = w.Grids[0]->model();
  // Checking column 5 of row 1 is saved as "Y"; the unchecked column 4 is saved as "N" (see
  // expected below).
  ASSERT_TRUE(m->setData(m->index(0, 5), Qt::Checked, Qt::CheckStateRole));

  w.Btn_OKClick();
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  // The message names the grid row of the bad ID, 2 for the "64" row, and the cursor moves to that
  // row's ID cell (row index 1, column 1).
  EXPECT_EQ(Dlg.Messages[0].Text, State.Msg(557) + "2" + State.Msg(558));
  EXPECT_EQ(w.Grids[0]->currentIndex().row(), 1);
  EXPECT_EQ(w.Grids[0]->currentIndex().column(), 1);
  EXPECT_FALSE(fs::exists(State.Files.DNETM_Net));

  ASSERT_TRUE(Edit(w, 0, 2, 1, "63"));
  w.Btn_OKClick();
  // Messages accumulate in Dlg, so still exactly one means the second OK raised nothing.
  ASSERT_EQ(Dlg.Messages.size(), 1u) << Dlg.Messages.back().Text;
  const Table_Content back = Load_Table_File(DeviceNet_Network_Table(1), State.Files.DNETM_Net);
  const Table_Row expected = {"", "3", "4", "2", "N", "Y", "Drive"};
  EXPECT_EQ(back.Grids[0].Rows[0], expected);
  EXPECT_EQ(back.Grids[0].Rows[1][1], "63");
  // Only the two filled rows count as used among the DeviceNet_Max_Slaves rows the file holds.
  EXPECT_EQ(Used_Rows(DeviceNet_Network_Table(1).Grids[0], back.Grids[0]), 2);
}

TEST_F(Device_Window_Test, Offsets_Window_Shows_The_Selected_Slaves_Bytes_And_Finds_A_Byte_Used_Twice) {
  Open_Project(1);
  // 64 input and 32 output bytes make the ranges an offset may take: an output offset of 32 is one
  // past the last byte, 31.
  Write_Par_Gen("<PROFINET_NB_IN>64</PROFINET_NB_IN><PROFINET_NB_OUT>32</PROFINET_NB_OUT>");
  Write_Network({{"3", "2", "2"}, {"5", "0", "3"}});
  TFDefOffset w(State, Dlg);
  w.Form_Show();
  // The message is streamed only on failure, when Messages[0] exists.
  ASSERT_TRUE(Dlg.Messages.empty()) << Dlg.Messages[0].Text;
  ASSERT_EQ(w.ACG_DN_Slaves->rowCount(), 2);
  EXPECT_EQ(w.ACG_DN_Slaves->item(1, 0)->text(), "5");
  EXPECT_EQ(w.ACG_DN_Slaves->horizontalHeaderItem(1)->text().toStdString(), State.Msg(573));
  EXPECT_EQ(w.Pages->tabText(1).toStdString(), State.Msg(571));
  // The first slave in the list (ID 3, 2 in, 2 out) is selected on show, so grid 0 lists its two
  // input bytes.
  EXPECT_EQ(w.Slave_Before_Select, 0);
  EXPECT_EQ(Rows(w, 0), 2);
  EXPECT_EQ(Shown(w, 0, 1, 0), "0"); // bytes are numbered from 0
  EXPECT_EQ(Shown(w, 0, 2, 0), "1");
  EXPECT_EQ(Shown(w, 0, 1, 1), "None");
  EXPECT_FALSE(Edit(w, 1, 1, 1, "32")) << "the output area has 32 bytes";

  // Slave 3's output byte 1 goes to offset 10, and slave 5's output byte 2 goes to the same offset
  // below, which makes the duplicate.
  ASSERT_TRUE(Edit(w, 1, 2, 1, "10"));
  ASSERT_TRUE(Edit(w, 0, 1, 1, "7"));
  // setCurrentCell alone must switch slaves, as a click does: slave 5 has 0 input and 3 output
  // bytes.
  w.ACG_DN_Slaves->setCurrentCell(1, 0); // a click on the second slave
  EXPECT_EQ(w.Slave_Before_Select, 1);
  EXPECT_EQ(Rows(w, 0), 0) << "no input bytes";
  ASSERT_EQ(Rows(w, 1), 3);
  EXPECT_EQ(Shown(w, 1, 3, 0), "2");
  ASSERT_TRUE(Edit(w, 1, 3, 1, "10"));
  // Going back to slave 0 and forth checks that the window holds each slave's edits across a
  // switch.
  w.ACG_DN_SlavesClick(0);
  EXPECT_EQ(Shown(w, 1, 2, 1), "10") << "the first slave's edits were kept";

  // The second use of output byte 10 is named and selected, wherever the window stands.
  w.Btn_OKClick();
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  EXPECT_EQ(Dlg.Messages[0].Text, State.Msg(582) + "\nID 3 Byte 1 - ID 5 Byte 2");
  // The window was moved to the first slave; the duplicate check selects slave 5, the output grid
  // and its byte-2 row (row index 2).
  EXPECT_EQ(w.Slave_Before_Select, 1);
  EXPECT_EQ(w.ACG_DN_Slaves->currentRow(), 1);
  EXPECT_EQ(w.Active_Grid(), 1);
  EXPECT_EQ(w.Grids[1]->currentIndex().row(), 2);
  EXPECT_EQ(w.Grids[1]->currentIndex().column(), 1);
  EXPECT_FALSE(fs::exists(State.Files.DNETM_DefOff));

  ASSERT_TRUE(Edit(w, 1, 3, 1, "11"));
  ASSERT_TRUE(Edit(w, 1, 3, 2, "Speed"));
  w.Btn_OKClick();
  ASSERT_EQ(Dlg.Messages.size(), 1u) << Dlg.Messages.back().Text;
  // The offsets table's shape depends on the network and ParGen files, so the definition is
  // rebuilt from them before loading.
  const Table_Def offsets = DeviceNet_Offsets_Table(Read_DeviceNet_Offsets_Context(1, State.Files));
  const Table_Content back = Load_Table_File(offsets, State.Files.DNETM_DefOff);
  EXPECT_EQ(back.Grids[0].Rows[0][1], "7");
  // The output grid lists slaves one after another: slave 3 takes rows 0-1 and slave 5 rows 2-4,
  // so row 1 is slave 3's byte 1.
  EXPECT_EQ(back.Grids[1].Rows[1][1], "10");
  const Table_Row last = {"", "11", "Speed"};
  EXPECT_EQ(back.Grids[1].Rows[4], last); // second slave, byte 2
}

TEST_F(Device_Window_Test, Unreadable_Files_Are_Named_When_Shown_And_Nothing_Is_Written) {
  Open_Project(1);
  // A truncated network file: the offsets window reads it on its first show.
  Write_File_Atomic(State.Files.DNETM_Net, "<DNET_Net><row ID=\"1\"");
  TFDefOffset offsets(State, Dlg);
  offsets.Form_Show(); // the first show builds the window over the file too
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  EXPECT_NE(Dlg.Messages[0].Text.find("DNETM_Net.xml"), std::string::npos) << Dlg.Messages[0].Text;
  // With no slaves read, OK stays disabled, and calling its handler directly still writes nothing.
  EXPECT_EQ(offsets.ACG_DN_Slaves->rowCount(), 0);
  EXPECT_FALSE(offsets.Btn_OK->isEnabled());
  offsets.Btn_OKClick();
  EXPECT_FALSE(fs::exists(State.Files.DNETM_DefOff));

  Open_Project(22);
  // An unclosed ParGen element; the DMX window reads the input byte count from this file.
  Write_Par_Gen("<PROFINET_NB_IN>10");
  TFDMXDefVal dmx(State, Dlg);
  dmx.Form_Show();
  // Dlg is not cleared between the two windows, so the DMX error is the second message.
  ASSERT_EQ(Dlg.Messages.size(), 2u);
  EXPECT_NE(Dlg.Messages[1].Text.find("ParGen.xml"), std::string::npos) << Dlg.Messages[1].Text;
  dmx.Btn_OKClick();
  EXPECT_FALSE(fs::exists(State.Files.DMX_Default_Values));
}

TEST_F(Device_Window_Test, Dmx_Defaults_Checked_Saved_And_Compiled_Into_The_Bank) {
  Open_Project(22);
  Write_Par_Gen("<PROFINET_NB_IN>100</PROFINET_NB_IN>");
  TFDMXDefVal w(State, Dlg);
  w.Form_Show();
  EXPECT_EQ(w.windowTitle().toStdString(), State.Msg(941));
  EXPECT_EQ(w.Btn_DelRow, nullptr);
  // One row per input byte: 100 rows from PROFINET_NB_IN, numbered from 1, each defaulting to "0".
  ASSERT_EQ(Rows(w, 0), 100);
  EXPECT_EQ(Shown(w, 0, 100, 0), "100");
  EXPECT_EQ(Shown(w, 0, 100, 1), "0");

  // The list editor holds 0 to 255; a typed value reaches the check.
  w.Models[0]->Data()->Rows[6][1] = "256";
  w.Btn_OKClick();
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  EXPECT_EQ(Dlg.Messages[0].Text, State.Msg(948) + "7" + State.Msg(949));
  EXPECT_EQ(w.Grids[0]->currentIndex().row(), 6);
  EXPECT_FALSE(fs::exists(State.Files.DMX_Default_Values));

  ASSERT_TRUE(Edit(w, 0, 7, 1, "200"));
  ASSERT_TRUE(Edit(w, 0, 1, 1, "5"));
  ASSERT_TRUE(Edit(w, 0, 100, 2, "Last"));
  w.Btn_OKClick();
  ASSERT_EQ(Dlg.Messages.size(), 1u) << Dlg.Messages.back().Text;
  const Table_Content back = Load_Table_File(DMX_Default_Table(22, 100), State.Files.DMX_Default_Values);
  // All 100 rows are written, also the ones left at 0.
  EXPECT_EQ(Count_Table_Rows(DMX_Default_Table(22, 100), State.Files.DMX_Default_Values)[0], 100);
  EXPECT_EQ(back.Grids[0].Rows[99][2], "Last");

  const Compiled_Banks banks = Compile_Banks(22, State.Files);
  const Bank_File* bank = nullptr;
  const Segment* dmx = nullptr;
  // The last DMX segment found wins; its bank is kept alongside for the byte and listing checks.
  for (const Bank_File& f : banks.Files)
    for (const Segment& s : f.Segments)
      if (s.Kind == Segment_Kind::DMX)
        bank = &f, dmx = &s;
  ASSERT_NE(dmx, nullptr);
  ASSERT_EQ(dmx->Length, 512u);
  // The segment is 512 bytes whatever the row count. Row 1 (5) lands at byte 0 and row 7 (200) at
  // byte 6; rows never set, and bytes past row 100, stay 0.
  std::vector<uint8_t> expected(512, 0);
  expected[0] = 5, expected[6] = 200;
  EXPECT_EQ(std::vector<uint8_t>(bank->Bytes.begin() + dmx->Offset, bank->Bytes.begin() + dmx->Offset + 512),
            expected);
  // What inspect lists for the device.
  const std::string listing = List_Bank(bank->Name, bank->Bytes, Bank_Layout(22, bank->Name).value()).Text;
  EXPECT_NE(listing.find("default_value = 200"), std::string::npos) << listing.substr(0, 400);
}

} // namespace weldar
