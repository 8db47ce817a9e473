// The J1939 and NMEA 2000 frame windows: what they show, what OK writes,
// how a failing check is shown, and a saved table compiled into its bank.
#include "tables/ui/TFReceiveJ1939.h"
#include "tables/ui/TFReceiveNMEA.h"
#include "tables/ui/TFTransmitJ1939.h"
#include "tables/ui/TFTransmitNMEA.h"

#include "compiler/Bank_Listing.h"
#include "compiler/Compile_Banks.h"
#include "platform/Atomic_File.h"
#include "platform/Read_Input_File.h"
#include "support/Temp_Folder.h"

#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace weldar {

namespace fs = std::filesystem;

namespace {

using Cells = std::vector<std::pair<const char*, const char*>>; // attribute, text

class Frame_Windows_Test : public Temp_Folder_Test {
protected:
  void Open_Project(int type) {
    fs::create_directories(Dir / "Plant");
    State.Product_Type = type;
    State.Activate_Project(Dir / "Plant");
  }
  // NMEA_Transmit breaks out to the return after the switch, so any kind not listed also gets a
  // transmit NMEA window.
  std::unique_ptr<Table_Window> Make(Frame_Table_Kind kind) {
    switch (kind) {
    case Frame_Table_Kind::J1939_Receive: return std::make_unique<TFReceiveJ1939>(State, Dlg);
    case Frame_Table_Kind::J1939_Transmit: return std::make_unique<TFTransmitJ1939>(State, Dlg);
    case Frame_Table_Kind::NMEA_Receive: return std::make_unique<TFReceiveNMEA>(State, Dlg);
    case Frame_Table_Kind::NMEA_Transmit: break;
    }
    return std::make_unique<TFTransmitNMEA>(State, Dlg);
  }
  // Sets the cells of a row through the grid's model, as the editors do.
  static void Fill(Table_Window& w, int row, const Cells& cells) {
    QAbstractItemModel* m = w.Grids[0]->model();
    for (const auto& [attribute, text] : cells) {
      const int column = w.Table.Def.Grids[0].Column_Of(attribute);
      ASSERT_TRUE(m->setData(m->index(row - 1, column), QString(text), Qt::EditRole)) << attribute;
    }
  }
  // Passing Qt::CheckStateRole reads a check box's state. Its text turns into a number, which the
  // tests read with toInt.
  static QString Shown(Table_Window& w, int row, int column, int role = Qt::DisplayRole) {
    return w.Grids[0]->model()->index(row - 1, column).data(role).toString();
  }
  // Rows are 1-based and columns are looked up by attribute, so a check does not depend on column
  // order.
  static std::string Cell(const Table_Def& def, const Table_Content& data, int row, const char* attribute) {
    return data.Grids[0].Rows[row - 1][def.Grids[0].Column_Of(attribute)];
  }

  App_State State;
  Scripted_Dialogs Dlg;
};

} // namespace

TEST_F(Frame_Windows_Test, Receive_J1939_Shows_62_Rows_And_Ok_Writes_What_The_Core_Reads_Back) {
  Open_Project(6);
  TFReceiveJ1939 w(State, Dlg);
  w.Form_Show();
  EXPECT_EQ(w.windowTitle().toStdString(), State.Msg(583));
  EXPECT_EQ(w.Title.L_SW_Desc->text().toStdString(), State.Msg(584));
  EXPECT_EQ(w.Btn_OK->text().toStdString(), State.Msg(585));
  EXPECT_EQ(w.Btn_InsRow->text().toStdString(), State.Msg(588));
  // The receive J1939 window has no copy-row or CSV export button; the pointers stay null.
  EXPECT_EQ(w.Btn_CopyRow, nullptr);
  EXPECT_EQ(w.Btn_Export_CSV, nullptr);
  QAbstractItemModel* m = w.Grids[0]->model();
  EXPECT_EQ(m->rowCount(), 62);
  // The first column numbers the rows, and a fresh table shows empty cells.
  EXPECT_EQ(Shown(w, 62, 0), "62");
  EXPECT_EQ(Shown(w, 1, 2), "");
  const std::pair<int, const char*> titles[] = {{1, "Data Page"},  {2, "PGN"},      {4, "Transport Protocol"},
                                                {8, "On Request"}, {9, "Time(ms)"}, {10, "Mnemonic"}};
  for (const auto& [column, title] : titles)
    EXPECT_EQ(m->headerData(column, Qt::Horizontal).toString(), title) << column;

  // The PGN is given once in hex with "0x" and once with "$". The read-back below shows that the
  // text is saved as typed.
  const Cells engine = {{"DP", "0"},       {"PGN", "0xF004"}, {"SA", "0"},
                        {"TP_Start", "2"}, {"TP_NByte", "6"}, {"Mnemonic", "Engine speed"}};
  const Cells fuel = {{"DP", "0"},       {"PGN", "$FEF2"},   {"SA", "3"},        {"TP", "Y"},
                      {"TP_Start", "0"}, {"TP_NByte", "40"}, {"OnRequest", "Y"}, {"OnReq_Time", "500"}};
  Fill(w, 1, engine);
  Fill(w, 2, fuel);
  // A Data Page takes only "0" or "1".
  EXPECT_FALSE(m->setData(m->index(2, 1), "2", Qt::EditRole));
  w.Btn_OKClick();
  ASSERT_TRUE(Dlg.Messages.empty()) << Dlg.Messages[0].Text;
  EXPECT_EQ(w.result(), QDialog::Accepted);

  const Table_Def def = Frame_Table(Frame_Table_Kind::J1939_Receive, 6);
  const Table_Content back = Load_Table_File(def, State.Files.J1939_Rec_Frames);
  ASSERT_EQ(Used_Rows(def.Grids[0], back.Grids[0]), 2);
  EXPECT_EQ(Cell(def, back, 1, "PGN"), "0xF004");
  // The engine row never set TP, so whatever is saved, it is not "Y".
  EXPECT_NE(Cell(def, back, 1, "TP"), "Y");
  EXPECT_EQ(Cell(def, back, 1, "Mnemonic"), "Engine speed");
  EXPECT_EQ(Cell(def, back, 2, "PGN"), "$FEF2");
  EXPECT_EQ(Cell(def, back, 2, "OnRequest"), "Y");
  EXPECT_EQ(Cell(def, back, 2, "OnReq_Time"), "500");

  // Cancel discards: the next showing reads the file again. Delete asks
  // with the window's own question and the row number.
  Fill(w, 3, engine);
  w.Btn_CancelClick();
  w.Form_Show();
  // After the reread, row 2 is the fuel frame: column 3 is its SA "3", and its TP box is checked.
  // Row 3, filled before Cancel, comes back empty.
  EXPECT_EQ(Shown(w, 2, 3), "3");
  EXPECT_EQ(Shown(w, 2, 4, Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(Shown(w, 3, 2), "");
  // With row 1 selected and a scripted Yes, the delete asks with the row number appended to
  // Msg(605), and the fuel row moves up to row 1.
  w.Select_Cell(0, 1, 2);
  Dlg.Answers = {Msg_Answer::Yes};
  w.Btn_DelRowClick();
  EXPECT_EQ(Dlg.Messages.back().Text, State.Msg(605) + "1");
  EXPECT_EQ(Shown(w, 1, 2), "$FEF2");
}

TEST_F(Frame_Windows_Test, Every_Window_Shows_All_Its_Columns_Under_No_Tab_Bar) {
  // Each frame kind with the product type its project is opened with.
  const std::pair<Frame_Table_Kind, int> windows[] = {{Frame_Table_Kind::J1939_Receive, 6},
                                                      {Frame_Table_Kind::J1939_Transmit, 14},
                                                      {Frame_Table_Kind::NMEA_Receive, 7},
                                                      {Frame_Table_Kind::NMEA_Transmit, 28}};
  for (const auto& [kind, type] : windows) {
    SCOPED_TRACE(Frame_Window_Name(kind));
    Open_Project(type);
    std::unique_ptr<Table_Window> w = Make(kind);
    w->Form_Show();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // As drawn, or wider where the font needs more room for the titles.
    EXPECT_GE(w->width(), Frame_Window_Size(kind).Width);
    EXPECT_FALSE(w->Pages->tabBar()->isVisible());
    // A horizontal scroll maximum of 0 means every column fits in the window's width.
    EXPECT_EQ(w->Grids[0]->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(w->Grids[0]->columnWidth(w->Table.Def.Grids[0].Column_Of("Mnemonic")), 150);
    w->hide();
  }
}

TEST_F(Frame_Windows_Test, Transmit_J1939_Reads_An_Older_File_And_Writes_It_In_The_New_Form) {
  Open_Project(6);
  // Older rows name the transmission in T_Type and carry no byte count.
  Write_File_Atomic(
      State.Files.J1939_Send_Frames,
      "<Receive_J1939>"
      "<row Priority=\"6\" DP=\"0\" PGN=\"65262\" SA=\"0\" T_Type=\"On Timer\" SendTimer=\"1000\" "
      "Mnemonic=\"Temperature\"/>"
      "<row Priority=\"3\" DP=\"1\" PGN=\"61444\" SA=\"5\" T_Type=\"on data change\" "
      "SendTimer=\"\" Mnemonic=\"\"/>"
      "</Receive_J1939>");
  TFTransmitJ1939 w(State, Dlg);
  w.Form_Show();
  ASSERT_TRUE(Dlg.Messages.empty()) << Dlg.Messages[0].Text;
  EXPECT_EQ(w.windowTitle().toStdString(), State.Msg(606));
  // Column 11 holds the older T_Type text. It is read but hidden.
  EXPECT_TRUE(w.Grids[0]->isColumnHidden(11)) << "the older transmission type is never shown";
  EXPECT_EQ(w.Grids[0]->model()->headerData(8, Qt::Horizontal).toString(), "On Timer");
  // The missing byte count shows as 8. Row 1's "On Timer" checks column 8, and row 2's "on data
  // change", in lower case, checks column 7.
  EXPECT_EQ(Shown(w, 1, 5), "8");
  EXPECT_EQ(Shown(w, 1, 8, Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(Shown(w, 1, 7, Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_EQ(Shown(w, 2, 7, Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(Shown(w, 2, 8, Qt::CheckStateRole).toInt(), Qt::Unchecked);

  w.Btn_OKClick();
  ASSERT_TRUE(Dlg.Messages.empty()) << Dlg.Messages[0].Text;
  const Table_Def def = Frame_Table(Frame_Table_Kind::J1939_Transmit, 6);
  const Table_Content back = Load_Table_File(def, State.Files.J1939_Send_Frames);
  EXPECT_EQ(Cell(def, back, 1, "On_Timer"), "Y");
  EXPECT_EQ(Cell(def, back, 1, "TP_NByte"), "8");
  EXPECT_EQ(Cell(def, back, 2, "On_Data_Change"), "Y");
  const std::string saved = Read_Input_File(State.Files.J1939_Send_Frames);
  // The rewrite drops T_Type and keeps the choice in the On_Timer and On_Data_Change columns.
  EXPECT_EQ(saved.find("T_Type"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<!--SW_VERSION = 1.209-->"), std::string::npos) << saved;
}

TEST_F(Frame_Windows_Test, A_Failing_Check_Shows_Its_Message_Selects_The_Cell_And_Writes_Nothing) {
  // Ten of these rows hold 600 bytes. The sum first passes 512 at row 9 (8 × 60 = 480, 9 × 60 =
  // 540), which is why that case selects row 9, column 5.
  const Cells nmea_60 = {{"Priority", "3"}, {"PGN", "127488"}, {"SA", "1"}, {"FP", "Y"}, {"TP_NByte", "60"}};
  const Cells j1939_tp = {{"DP", "0"}, {"PGN", "65226"}, {"SA", "0"}, {"TP", "Y"}, {"TP_Start", "0"}};
  struct Case {
    Frame_Table_Kind Kind;
    int Type;
    std::vector<Cells> Rows;
    // Message text expected in full, with the row and limit numbers appended where the check adds
    // them.
    std::string Text; // message numbers turned into texts below
    int Row, Column;
  };
  const std::vector<Case> cases = {
      // The byte sum names no row: the message and the limit only.
      {Frame_Table_Kind::NMEA_Transmit, 7, std::vector<Cells>(10, nmea_60), State.Msg(243) + "512", 9, 5},
      {Frame_Table_Kind::J1939_Receive, 32, {j1939_tp, j1939_tp, j1939_tp}, State.Msg(604) + "1438", 3, 6},
      {Frame_Table_Kind::J1939_Receive,
       14,
       {{{"DP", "1"}, {"PGN", "61444"}, {"SA", "0"}, {"TP_Start", "2"}, {"TP_NByte", "7"}}},
       State.Msg(598) + "1" + State.Msg(636),
       1,
       6},
      {Frame_Table_Kind::NMEA_Receive,
       28,
       {{{"PGN", "129025"}, {"SA", "1"}, {"FP", "Y"}, {"TP_Start", "200"}, {"TP_NByte", "24"}}},
       State.Msg(212) + "1" + State.Msg(218),
       1,
       6},
      {Frame_Table_Kind::J1939_Transmit,
       6,
       {{{"Priority", "6"}, {"DP", "0"}, {"PGN", "65262"}, {"SA", "0"}, {"TP_NByte", "0"}}},
       State.Msg(622) + "1" + State.Msg(627) + "1438",
       1,
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Frame_Window_Name(c.Kind));
    Open_Project(c.Type);
    // Each case expects exactly one message, so the log is emptied before every window.
    Dlg.Messages.clear();
    std::unique_ptr<Table_Window> w = Make(c.Kind);
    w->Form_Show();
    for (size_t r = 0; r < c.Rows.size(); ++r)
      Fill(*w, static_cast<int>(r) + 1, c.Rows[r]);
    // The receive J1939 rows reach the limit only together: 500 bytes each.
    if (c.Kind == Frame_Table_Kind::J1939_Receive && c.Rows.size() == 3)
      for (int r = 1; r <= 3; ++r)
        Fill(*w, r, {{"TP_NByte", "500"}});
    // Starting at row 1, column 1 makes the later cursor checks show that the failing check moved
    // the selection itself.
    w->Select_Cell(0, 1, 1);
    w->Btn_OKClick();
    ASSERT_EQ(Dlg.Messages.size(), 1u);
    EXPECT_EQ(Dlg.Messages[0].Text, c.Text);
    EXPECT_EQ(Dlg.Messages[0].Icon, Msg_Icon::Error);
    EXPECT_EQ(w->Grids[0]->currentIndex().row(), c.Row - 1);
    EXPECT_EQ(w->Grids[0]->currentIndex().column(), c.Column);
    EXPECT_NE(w->result(), QDialog::Accepted);
    // A failing check leaves the dialog unaccepted and leaves the table file unwritten.
    EXPECT_FALSE(fs::exists(w->Table.Path));
  }
}

TEST_F(Frame_Windows_Test, What_The_J1939_Windows_Save_Compiles_Into_The_Frame_Records) {
  Open_Project(6);
  TFReceiveJ1939 receive(State, Dlg);
  receive.Form_Show();
  Fill(receive, 1,
       {{"DP", "0"},
        {"PGN", "0xFECA"},
        {"SA", "3"},
        {"TP", "Y"},
        {"TP_Start", "0"},
        {"TP_NByte", "20"},
        {"OnRequest", "Y"},
        {"OnReq_Time", "500"}});
  // The receive window saves first, then the transmit window on the same project, so both tables
  // reach the one compile.
  receive.Btn_OKClick();
  TFTransmitJ1939 transmit(State, Dlg);
  transmit.Form_Show();
  Fill(transmit, 1,
       {{"Priority", "6"},
        {"DP", "1"},
        {"PGN", "65280"},
        {"SA", "$21"},
        {"TP_NByte", "8"},
        {"On_Timer", "Y"},
        {"SendTimer", "100"}});
  transmit.Btn_OKClick();
  // One check covers both OK clicks, since messages accumulate.
  ASSERT_TRUE(Dlg.Messages.empty()) << Dlg.Messages[0].Text;

  const Compiled_Banks banks = Compile_Banks(6, State.Files);
  const Bank_File* file = nullptr;
  for (const Bank_File& f : banks.Files)
    for (const Segment& s : f.Segments)
      if (s.Kind == Segment_Kind::Frame_Tables)
        file = &f;
  ASSERT_NE(file, nullptr);
  const std::string listing = List_Bank(file->Name, file->Bytes, Bank_Layout(6, file->Name).value()).Text;
  const size_t received = listing.find("receive frame 0 at");
  const size_t sent = listing.find("transmit frame 0 at");
  ASSERT_NE(received, std::string::npos) << listing.substr(0, 800);
  ASSERT_NE(sent, std::string::npos);
  // The receive frame's text runs up to the transmit frame's heading; 600 characters is taken as
  // enough for the transmit frame.
  const std::string rec = listing.substr(received, sent - received);
  const std::string snd = listing.substr(sent, 600);
  // The identifier: priority << 26, data page << 24, PGN << 8, source address.
  for (const char* field :
       {"frame_key = 16697859", "byte_count = 20", "multi_frame = 1", "request_period = 500", "flags = 128"})
    EXPECT_NE(rec.find(field), std::string::npos) << field << "\n" << rec;
  // Transmit frame: 6 << 26 + 1 << 24 + 65280 << 8 + 0x21 = 402653184 + 16777216 + 16711680 + 33 =
  // 436142113.
  for (const char* field : {"frame_key = 436142113", "send_period = 100", "byte_count = 8", "flags = 17"})
    EXPECT_NE(snd.find(field), std::string::npos) << field << "\n" << snd;
  // One row was filled in each window, so no second frame may be listed.
  EXPECT_EQ(listing.find("receive frame 1 at"), std::string::npos);
  EXPECT_EQ(listing.find("transmit frame 1 at"), std::string::npos);
}

} // namespace weldar
