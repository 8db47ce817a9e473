/*
 * Drives the CAN frame windows and their byte map windows through their Qt models and button
 * handlers. Scripted_Dialogs collects the messages the windows raise and supplies the answers to
 * their questions. Each test activates a project "Plant" and saves frames through TFCAN_Rec_Frames
 * or TFCAN_Send_Frame. It then opens TF_Rec_Info or TF_Sen_Info, which list those saved frames and
 * map each frame byte to a data-area position, so frames must be saved before a map window is
 * shown. The saved files are read back with Load_Table_File or compiled with Compile_Banks and
 * listed, so they are checked as the core reads them.
 */
#include "tables/ui/TFCAN_Rec_Frames.h"
#include "tables/ui/TFCAN_Send_Frame.h"
#include "tables/ui/TF_Rec_Info.h"
#include "tables/ui/TF_Sen_Info.h"

#include "compiler/Bank_Listing.h"
#include "compiler/Compile_Banks.h"
#include "platform/Atomic_File.h"
#include "platform/Read_Input_File.h"
#include "support/Temp_Folder.h"

#include <QTest>
#include <gtest/gtest.h>

namespace weldar {

namespace fs = std::filesystem;

namespace {

using Cells = std::vector<QString>;

// A project "Plant" of a CAN product, active in the state.
class CAN_Window_Test : public Temp_Folder_Test {
protected:
  void Open_Project(int type) {
    // The folder must exist before Activate_Project, which fills State.Files with the paths the
    // windows write and the tests read back.
    fs::create_directories(Dir / "Plant");
    State.Product_Type = type;
    State.Activate_Project(Dir / "Plant");
  }
  // Sets the cells of a frame row from column 1, as the editors do; a check
  // box cell takes "Y" or "N".
  static void Fill(Table_Window& w, int row, const Cells& cells) {
    QAbstractItemModel* m = w.Grids[0]->model();
    for (size_t c = 0; c < cells.size(); ++c) {
      // The test counts rows from 1 while model rows start at 0. Column 0 holds the row number, so
      // cell c goes to column c + 1.
      const QModelIndex i = m->index(row - 1, static_cast<int>(c) + 1);
      // A check box column takes only a check state, so "Y" and "N" become Qt::Checked and
      // Qt::Unchecked, and every other cell takes the text as an edit. A refused setData fails at
      // that row and column.
      const bool ok = m->flags(i) & Qt::ItemIsUserCheckable
                          ? m->setData(i, cells[c] == "Y" ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole)
                          : m->setData(i, cells[c], Qt::EditRole);
      ASSERT_TRUE(ok) << "row " << row << " column " << c + 1;
    }
  }
  static QString Shown(Table_Window& w, int row, int column) {
    // The row is 1-based and the column 0-based, so column 0 gives the row number shown in the
    // grid.
    return w.Grids[0]->model()->index(row - 1, column).data().toString();
  }
  // The byte map window's frame i: its panels' edits and whether each is enabled.
  static std::vector<std::string> Panel_Texts(CAN_Byte_Map_Window& w) {
    // A disabled panel's text gets a leading "-". For example, "none" means the byte is in use but
    // unset, and "-none" means the frame does not use that byte.
    std::vector<std::string> out;
    for (const auto& p : w.Panels)
      out.push_back((p.Panel->isEnabled() ? "" : "-") + p.Edit->text().toStdString());
    return out;
  }
  // Types into panel k, counted from 1, and marks the edit modified as a keystroke would. It
  // returns Edit_Exit's verdict: true when the position is taken, false when it is refused.
  static bool Type_In(CAN_Byte_Map_Window& w, int k, const QString& text) {
    w.Panels[k - 1].Edit->setText(text);
    w.Panels[k - 1].Edit->setModified(true);
    return w.Edit_Exit(k);
  }
  // Saves frames through the receive window: Cob-ID, type, Dimension per row.
  void Save_Receive_Frames(const std::vector<Cells>& rows) {
    TFCAN_Rec_Frames w(State, Dlg);
    w.Form_Show();
    for (size_t r = 0; r < rows.size(); ++r)
      Fill(w, static_cast<int>(r) + 1, rows[r]);
    w.Btn_OKClick();
    // Any message after OK fails the helper, so the rows given must pass the receive window's
    // check.
    ASSERT_TRUE(Dlg.Messages.empty()) << Dlg.Messages[0].Text;
  }
  Table_Content Saved(const Table_Def& def, const fs::path& path) { return Load_Table_File(def, path); }
  // The receive byte map's definition is built for the product type in State. It is used to read
  // CAN_Rec_Info back the way the core does.
  Table_Def Receive_Map() {
    Byte_Map_Context c;
    c.Product_Type = State.Product_Type;
    return CAN_Byte_Map_Table(c);
  }

  App_State State;
  Scripted_Dialogs Dlg;
};

} // namespace

TEST_F(CAN_Window_Test, Frame_Windows_Show_Their_Grids_And_Ok_Writes_What_The_Core_Reads_Back) {
  Open_Project(0);
  TFCAN_Rec_Frames rec(State, Dlg);
  EXPECT_EQ(rec.windowTitle(), "Receive CAN Frames");
  rec.Form_Show();
  QAbstractItemModel* m = rec.Grids[0]->model();
  // Product type 0 gives 500 rows and 6 columns: the row number, then Cob-ID, type, Dimension,
  // TimeOut and a name. The receive window has no copy button.
  EXPECT_EQ(m->rowCount(), 500);
  EXPECT_EQ(m->columnCount(), 6);
  EXPECT_EQ(Shown(rec, 500, 0), "500");
  EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Cob-ID");
  EXPECT_EQ(m->headerData(4, Qt::Horizontal).toString(), "TimeOut");
  EXPECT_EQ(rec.Btn_DelRow->text(), "Delete Row");
  EXPECT_EQ(rec.Btn_CopyRow, nullptr);

  Fill(rec, 1, {"0x181", "2.0A (11 bits)", "2", "1000", "Boiler"});
  // The Cob-ID is typed with the "$" hexadecimal prefix, and the saved row keeps the text exactly
  // as typed.
  Fill(rec, 2, {"$1FFFFFFF", "2.0B (29 bits)", "8", "0", ""});
  rec.Btn_OKClick();
  ASSERT_TRUE(Dlg.Messages.empty()) << Dlg.Messages[0].Text;
  EXPECT_EQ(rec.result(), QDialog::Accepted);
  const Table_Def rec_def = CAN_Frame_Table(true, 0);
  const Table_Content back = Saved(rec_def, State.Files.CAN_Rec_Frames);
  // Used_Rows counts only the filled rows, leaving out the 498 empty ones. A saved row starts with
  // an empty cell for the row-number column.
  ASSERT_EQ(Used_Rows(rec_def.Grids[0], back.Grids[0]), 2);
  EXPECT_EQ(back.Grids[0].Rows[0], (Table_Row{"", "0x181", "2.0A (11 bits)", "2", "1000", "Boiler"}));
  EXPECT_EQ(back.Grids[0].Rows[1][1], "$1FFFFFFF");
  EXPECT_NE(Read_Input_File(State.Files.CAN_Rec_Frames).find("SW_VERSION = 1.115"), std::string::npos);

  // The send grid: RTR is a check box, titled; a file without RTR reads it unticked.
  TFCAN_Send_Frame send(State, Dlg);
  EXPECT_EQ(send.windowTitle(), "Send CAN Frames");
  send.Form_Show();
  EXPECT_EQ(send.Grids[0]->model()->columnCount(), 8);
  EXPECT_EQ(send.Grids[0]->model()->headerData(4, Qt::Horizontal).toString(), "RTR");
  EXPECT_EQ(send.Grids[0]->model()->headerData(5, Qt::Horizontal).toString(), "Send Frame Type");
  Fill(send, 1, {"0x123", "2.0B (29 bits)", "0", "Y", "On Timer", "100", "Pump"});
  send.Btn_OKClick();
  ASSERT_TRUE(Dlg.Messages.empty()) << Dlg.Messages[0].Text;
  // The RTR check box is saved as RTR="Y". Erasing that attribute, 8 characters counting its
  // leading space, gives a file without RTR, and Form_Show must then show the box unticked.
  std::string xml = Read_Input_File(State.Files.CAN_Send_Frames);
  EXPECT_NE(xml.find("RTR=\"Y\""), std::string::npos) << xml;
  const size_t rtr = xml.find(" RTR=\"Y\"");
  xml.erase(rtr, 8);
  Write_File_Atomic(State.Files.CAN_Send_Frames, xml);
  send.Form_Show();
  EXPECT_EQ(send.Grids[0]->model()->index(0, 4).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  // Column 7 is the last cell filled, so the reload also keeps the cells that follow the removed
  // attribute.
  EXPECT_EQ(Shown(send, 1, 7), "Pump");
}

TEST_F(CAN_Window_Test, A_Failing_Frame_Check_Names_The_Row_Selects_The_Cell_And_Writes_Nothing) {
  Open_Project(0);
  // Message is the State.Msg number expected after the row prefix, or -1 when OK must pass and
  // write the file. Column is the 0-based grid column the check selects.
  struct Case {
    bool Receive;
    Cells Row;
    int Message; // -1: accepted
    int Column;
  };
  // 0x7FF is the largest 2.0A (11 bits) Cob-ID and 0x1FFFFFFF the largest 2.0B (29 bits) one; one
  // more is refused. A receive row refuses Dimension 0 and TimeOut 10000001 but takes 10000000. A
  // send row takes Dimension 0 but refuses 9 and a timer of -1.
  const Case cases[] = {
      {true, {"0x800", "2.0A (11 bits)", "1", "0"}, 310, 1},
      {true, {"0x7FF", "2.0A (11 bits)", "1", "0"}, -1, 0},
      {true, {"0x1FFFFFFF", "2.0B (29 bits)", "8", "10000000"}, -1, 0},
      {true, {"0x20000000", "2.0B (29 bits)", "8", "0"}, 311, 1},
      {true, {"12ab", "2.0A (11 bits)", "1", "0"}, 310, 1},
      {true, {"5", "2.0A (11 bits)", "0", "0"}, 312, 3},
      {true, {"5", "2.0A (11 bits)", "1", "10000001"}, 313, 4},
      {false, {"5", "2.0A (11 bits)", "0", "N", "On Data Change", "0"}, -1, 0},
      {false, {"5", "2.0A (11 bits)", "9", "N", "On Data Change", "0"}, 332, 3},
      {false, {"5", "2.0A (11 bits)", "2", "N", "On Timer", "-1"}, 333, 6},
  };
  for (const Case& c : cases) {
    std::error_code ec;
    // Removing both files first means each case starts with no file, so the exists checks see only
    // what this case wrote. The error_code keeps remove from throwing when a file is absent.
    fs::remove(State.Files.CAN_Rec_Frames, ec);
    fs::remove(State.Files.CAN_Send_Frames, ec);
    Dlg.Messages.clear();
    std::unique_ptr<Table_Window> w;
    if (c.Receive)
      w = std::make_unique<TFCAN_Rec_Frames>(State, Dlg);
    else
      w = std::make_unique<TFCAN_Send_Frame>(State, Dlg);
    w->Form_Show();
    // A valid first row, the case in the second.
    Fill(*w, 1,
         c.Receive ? Cells{"1", "2.0A (11 bits)", "1", "0"}
                   : Cells{"1", "2.0A (11 bits)", "1", "N", "On Timer", "5"});
    Fill(*w, 2, c.Row);
    // The cursor is put on row 1 before OK, so a selection on row index 1 afterwards can only come
    // from the check.
    w->Select_Cell(0, 1, 1);
    w->Btn_OKClick();
    const fs::path& file = c.Receive ? State.Files.CAN_Rec_Frames : State.Files.CAN_Send_Frames;
    const std::string what = c.Row[0].toStdString() + " dim " + c.Row[2].toStdString();
    if (c.Message < 0) {
      EXPECT_TRUE(Dlg.Messages.empty()) << what << ": " << Dlg.Messages[0].Text;
      EXPECT_TRUE(fs::exists(file)) << what;
      continue;
    }
    ASSERT_EQ(Dlg.Messages.size(), 1u) << what;
    // The text is the window's row prefix, the failing row number 2, then the specific message.
    // Exactly one message appears, so the check stops at its first failure.
    EXPECT_EQ(Dlg.Messages[0].Text, State.Msg(c.Receive ? 308 : 328) + "2" + State.Msg(c.Message)) << what;
    EXPECT_EQ(Dlg.Messages[0].Icon, Msg_Icon::Error);
    EXPECT_EQ(w->Grids[0]->currentIndex().row(), 1) << what;
    EXPECT_EQ(w->Grids[0]->currentIndex().column(), c.Column) << what;
    EXPECT_FALSE(fs::exists(file)) << what;
    EXPECT_NE(w->result(), QDialog::Accepted) << what;
  }
}

TEST_F(CAN_Window_Test, Receive_Byte_Map_Takes_Positions_Refuses_Bad_Ones_And_A_Position_Claimed_Twice) {
  // Positions therefore run from 0 to 1438.
  Open_Project(0); // no "ParGen.xml": a data area of 1439 bytes
  Save_Receive_Frames({{"0x181", "2.0A (11 bits)", "2", "0"}, {"0x200", "2.0A (11 bits)", "8", "0"}});
  TF_Rec_Info w(State, Dlg);
  EXPECT_EQ(w.windowTitle(), "Receive CAN Frames Info");
  w.Form_Show();
  // The list holds one item per saved frame, labelled with its Cob-ID.
  ASSERT_EQ(w.ListBox1->count(), 2);
  EXPECT_EQ(w.ListBox1->item(1)->text(), "0x200");
  EXPECT_EQ(w.Context.Num_Byte_Max, 1439);
  EXPECT_EQ(w.Panels[0].Caption->text(), "Byte 1 of frame CAN go to byte");
  // The first frame is shown: two bytes in use, the rest "Not in use".
  EXPECT_EQ(Panel_Texts(w),
            (std::vector<std::string>{"none", "none", "-none", "-none", "-none", "-none", "-none", "-none"}));
  EXPECT_FALSE(w.Panels[1].Not_In_Use->isVisibleTo(&w));
  EXPECT_TRUE(w.Panels[2].Not_In_Use->isVisibleTo(&w));

  // Surrounding spaces are trimmed, and 1438, the last byte of the area, is accepted.
  EXPECT_TRUE(Type_In(w, 1, " 1438 "));
  EXPECT_TRUE(Type_In(w, 2, "5"));
  EXPECT_TRUE(Dlg.Messages.empty());
  // Refused at once, with the bound: the frame keeps its position.
  for (const QString bad : {"1439", "-1", "5x", "0x10"}) {
    Dlg.Messages.clear();
    EXPECT_FALSE(Type_In(w, 2, bad));
    ASSERT_EQ(Dlg.Messages.size(), 1u);
    EXPECT_EQ(Dlg.Messages[0].Text, State.Msg(354) + "1438" + State.Msg(361));
    EXPECT_EQ(w.Frames[0].Pos[1], 5);
  }
  // While the edit holds a refused text, a click on the list keeps the frame.
  Dlg.Messages.clear();
  // Select_Frame first tests the edit, which still holds a refused text. The switch is therefore
  // cancelled, and the refusal is raised once more.
  w.Select_Frame(1);
  EXPECT_EQ(w.Selected, 0);
  EXPECT_EQ(w.ListBox1->currentRow(), 0);
  EXPECT_EQ(Dlg.Messages.size(), 1u); // the same refusal, once
  // "NONE" in capitals also clears the position. A cleared position is kept as -1 in Frames and
  // saved as 65535.
  EXPECT_TRUE(Type_In(w, 2, "NONE"));
  EXPECT_EQ(w.Frames[0].Pos[1], -1);
  EXPECT_TRUE(Type_In(w, 2, "5"));

  Dlg.Messages.clear();
  w.Select_Frame(1);
  // Frame 0x200 has Dimension 8, so its eighth panel is enabled and unset.
  EXPECT_EQ(Panel_Texts(w)[7], "none");
  // Position 5 is now claimed by frame 0x181 byte 2 and by frame 0x200 byte 3. Edit_Exit accepts
  // it, and only OK finds the clash.
  EXPECT_TRUE(Type_In(w, 3, "5"));
  w.Select_Frame(0);
  w.Btn_OKClick();
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  // The message names the position, then the frame and byte of the second claim, then those of the
  // first. The window switches to the frame of the second claim and writes no file.
  EXPECT_EQ(Dlg.Messages[0].Text, State.Msg(362) + "5" + State.Msg(363) + "0x200" + State.Msg(364) + "3" +
                                      State.Msg(365) + "0x181" + State.Msg(366) + "2");
  EXPECT_EQ(w.Selected, 1); // the second claim is shown
  EXPECT_FALSE(fs::exists(State.Files.CAN_Rec_Info));

  // Typed and not yet left, the edit is taken by OK.
  w.Panels[2].Edit->setText("6");
  w.Panels[2].Edit->setModified(true);
  Dlg.Messages.clear();
  // Btn_OKClick takes the modified edit before checking, so 6 replaces 5 without Edit_Exit being
  // called.
  w.Btn_OKClick();
  ASSERT_TRUE(Dlg.Messages.empty()) << Dlg.Messages[0].Text;
  EXPECT_EQ(w.result(), QDialog::Accepted);
  const Table_Content map = Saved(Receive_Map(), State.Files.CAN_Rec_Info);
  // Map rows follow the frames in order. Row 1 is frame 0x181, with 1438, 5 and 65535 for each
  // unused byte. Row 2 holds 6 at byte 3, and row 3 stays empty because only two frames exist.
  EXPECT_EQ(map.Grids[0].Rows[0],
            (Table_Row{"", "1438", "5", "65535", "65535", "65535", "65535", "65535", "65535"}));
  EXPECT_EQ(map.Grids[0].Rows[1][3], "6");
  EXPECT_EQ(map.Grids[0].Rows[2][1], "");

  // Shown again, the positions come back.
  w.Form_Show();
  // Form_Show reloads the saved map, and each frame shows its own positions again.
  EXPECT_EQ(Panel_Texts(w)[0], "1438");
  w.Select_Frame(1);
  EXPECT_EQ(Panel_Texts(w)[2], "6");
}

TEST_F(CAN_Window_Test, Send_Byte_Map_Allows_A_Shared_Position_And_Takes_Its_Area_From_ParGen) {
  Open_Project(0);
  // NB_IN of 16 gives the send map an area of 16 bytes, so positions run from 0 to 15.
  Write_File_Atomic(State.Files.ParGen, "<ParGen><PROFINET_NB_IN>16</PROFINET_NB_IN></ParGen>");
  {
    TFCAN_Send_Frame f(State, Dlg);
    f.Form_Show();
    Fill(f, 1, {"0x10", "2.0A (11 bits)", "1", "N", "On Timer", "10"});
    Fill(f, 2, {"0x11", "2.0A (11 bits)", "0", "N", "On Timer", "10"});
    Fill(f, 3, {"0x12", "2.0A (11 bits)", "2", "N", "On Timer", "10"});
    f.Btn_OKClick();
    ASSERT_TRUE(Dlg.Messages.empty()) << Dlg.Messages[0].Text;
  }
  TF_Sen_Info w(State, Dlg);
  EXPECT_EQ(w.windowTitle(), "Send CAN Frames Info");
  w.Form_Show();
  EXPECT_EQ(w.Context.Num_Byte_Max, 16);
  EXPECT_EQ(w.Panels[0].Caption->text(), "Byte 1 of frame CAN is the byte");
  // 16 is refused, and the message names the bound 15.
  EXPECT_FALSE(Type_In(w, 1, "16"));
  EXPECT_EQ(Dlg.Messages.back().Text, State.Msg(383) + "15" + State.Msg(391));
  EXPECT_TRUE(Type_In(w, 1, "15"));
  w.Select_Frame(1); // Dimension 0: nothing to map
  EXPECT_EQ(Panel_Texts(w)[0], "-none");
  w.Select_Frame(2);
  // Frame 0x12's byte 2 takes 15, which frame 0x10's byte 1 already holds. OK passes, so the send
  // map allows a shared position where the receive map refuses one.
  EXPECT_TRUE(Type_In(w, 2, "15"));
  Dlg.Messages.clear();
  w.Btn_OKClick();
  ASSERT_TRUE(Dlg.Messages.empty()) << Dlg.Messages[0].Text;
  const std::string xml = Read_Input_File(State.Files.CAN_Send_Info);
  EXPECT_NE(xml.find("<Send_Frames_Info>"), std::string::npos) << xml;
  // This is frame 0x12's row: byte 1 was left unset and saved as 65535, and byte 2 holds the
  // shared 15.
  EXPECT_NE(xml.find("B1=\"65535\" B2=\"15\""), std::string::npos) << xml;
}

TEST_F(CAN_Window_Test, A_Byte_Map_That_Cannot_Be_Read_Is_Named_And_Never_Written_Over) {
  Open_Project(0);
  Save_Receive_Frames({{"0x181", "2.0A (11 bits)", "2", "0"}});
  // The row element is never closed, so the file cannot be parsed.
  const std::string bad = "<Receive_Frames_Info>\n<row B1=\"1\"\n</Receive_Frames_Info>";
  Write_File_Atomic(State.Files.CAN_Rec_Info, bad);
  TF_Rec_Info w(State, Dlg);
  w.Form_Show();
  // One message names the file. OK and the panels are disabled, and even a direct Btn_OKClick
  // leaves the bytes untouched.
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  EXPECT_NE(Dlg.Messages[0].Text.find("CAN_Rec_Info.xml"), std::string::npos) << Dlg.Messages[0].Text;
  EXPECT_FALSE(w.Btn_OK->isEnabled());
  EXPECT_FALSE(w.Panels[0].Panel->isEnabled());
  w.Btn_OKClick();
  EXPECT_EQ(Read_Input_File(State.Files.CAN_Rec_Info), bad);
}

TEST_F(CAN_Window_Test, Byte_Map_Rows_Follow_Their_Frames_When_Frames_Are_Deleted_Or_Inserted) {
  Open_Project(27);
  // Three frames of Dimension 1 whose byte 1 is mapped to 10, 20 and 30, in order.
  Save_Receive_Frames({{"0x1", "2.0A (11 bits)", "1", "0"},
                       {"0x2", "2.0A (11 bits)", "1", "0"},
                       {"0x3", "2.0A (11 bits)", "1", "0"}});
  {
    TF_Rec_Info map(State, Dlg);
    map.Form_Show();
    for (int i = 0; i < 3; ++i) {
      map.Select_Frame(i);
      ASSERT_TRUE(Type_In(map, 1, QString::number(10 * (i + 1))));
    }
    map.Btn_OKClick();
    ASSERT_TRUE(Dlg.Messages.empty()) << Dlg.Messages[0].Text;
  }
  const std::string before = Read_Input_File(State.Files.CAN_Rec_Info);
  // Collects the byte 1 position of each used map row in file order, so the order shows which
  // frame each row followed.
  auto positions = [&] {
    std::vector<std::string> out;
    const Table_Content map = Saved(Receive_Map(), State.Files.CAN_Rec_Info);
    for (const Table_Row& r : map.Grids[0].Rows)
      if (!r[1].empty())
        out.push_back(r[1]);
    return out;
  };

  TFCAN_Rec_Frames frames(State, Dlg);
  // Cancel after a delete moves nothing.
  frames.Form_Show();
  frames.Select_Cell(0, 1, 1);
  // Dlg.Answers scripts the delete confirmation. Yes removes row 1 in the window only, and Cancel
  // must leave the map file as saved.
  Dlg.Answers = {Msg_Answer::Yes};
  frames.Btn_DelRowClick();
  frames.Btn_CancelClick();
  EXPECT_EQ(Read_Input_File(State.Files.CAN_Rec_Info), before);
  // A delete declined moves nothing either.
  frames.Form_Show();
  frames.Select_Cell(0, 2, 1);
  Dlg.Answers = {Msg_Answer::No};
  frames.Btn_DelRowClick();
  // Answering No leaves no pending edit. Row_Edits holds the deletes and inserts that OK carries
  // over to the map.
  EXPECT_TRUE(frames.Row_Edits.empty());

  // Delete frame 1 (through the button, as the user does), then insert one before the new frame 2.
  Dlg.Messages.clear();
  frames.Select_Cell(0, 1, 1);
  Dlg.Answers = {Msg_Answer::Yes};
  // The click runs the handler through the button's signal. The single message is the confirmation
  // question, and frame 0x2 then moves up to row 1.
  frames.Btn_DelRow->click();
  EXPECT_EQ(Dlg.Messages.size(), 1u);
  EXPECT_EQ(Shown(frames, 1, 1), "0x2");
  frames.Select_Cell(0, 2, 1);
  // Inserting at row 2 puts the new frame 0x9 between 0x2 and 0x3.
  frames.Btn_InsRow->click();
  Fill(frames, 2, {"0x9", "2.0A (11 bits)", "1", "0"});
  Dlg.Messages.clear();
  frames.Btn_OKClick();
  ASSERT_TRUE(Dlg.Messages.empty()) << Dlg.Messages[0].Text;
  // The map rows moved with their frames: 0x2 keeps 20, the new 0x9 gets 65535 and 0x3 keeps 30.
  // The 10 left with the deleted frame.
  EXPECT_EQ(positions(), (std::vector<std::string>{"20", "65535", "30"}));

  // The byte map window shows each frame with its own positions.
  TF_Rec_Info map(State, Dlg);
  map.Form_Show();
  ASSERT_EQ(map.ListBox1->count(), 3);
  const std::pair<QString, std::string> expected[] = {{"0x2", "20"}, {"0x9", "none"}, {"0x3", "30"}};
  for (int i = 0; i < 3; ++i) {
    map.Select_Frame(i);
    EXPECT_EQ(map.ListBox1->item(i)->text(), expected[i].first);
    EXPECT_EQ(Panel_Texts(map)[0], expected[i].second) << i;
  }
}

TEST_F(CAN_Window_Test, What_The_Windows_Save_Compiles_Into_The_Frame_Records) {
  Open_Project(0);
  Save_Receive_Frames({{"0x181", "2.0A (11 bits)", "2", "1000"}});
  {
    TF_Rec_Info map(State, Dlg);
    map.Form_Show();
    // The receive frame's two bytes go to positions 0 and 1. The send frame is 2.0B with RTR
    // ticked, and its single byte goes to 7.
    ASSERT_TRUE(Type_In(map, 1, "0"));
    ASSERT_TRUE(Type_In(map, 2, "1"));
    map.Btn_OKClick();
    TFCAN_Send_Frame send(State, Dlg);
    send.Form_Show();
    Fill(send, 1, {"0x123", "2.0B (29 bits)", "1", "Y", "On Timer", "100"});
    send.Btn_OKClick();
    TF_Sen_Info send_map(State, Dlg);
    send_map.Form_Show();
    ASSERT_TRUE(Type_In(send_map, 1, "7"));
    send_map.Btn_OKClick();
    ASSERT_TRUE(Dlg.Messages.empty()) << Dlg.Messages[0].Text;
  }
  // Finds the bank file holding a CAN_Frames segment. Its listing is split at record 1, so record
  // 0 is the receive frame and record 1 the send frame.
  const Compiled_Banks banks = Compile_Banks(0, State.Files);
  const Bank_File* table = nullptr;
  for (const Bank_File& f : banks.Files)
    for (const Segment& s : f.Segments)
      if (s.Kind == Segment_Kind::CAN_Frames)
        table = &f;
  ASSERT_NE(table, nullptr);
  const std::string listing = List_Bank(table->Name, table->Bytes, Bank_Layout(0, table->Name).value()).Text;
  const size_t second = listing.find("record 1 at");
  ASSERT_NE(second, std::string::npos) << listing.substr(0, 1200);
  const std::string first = listing.substr(0, second), send = listing.substr(second);
  // 0x181 is 385. A trailing "\n" makes a value match whole, so "position_1 = 0" cannot match a
  // longer number that starts with 0.
  for (const char* field : {"can_id = 385", "receive_timeout = 1000", "dimension = 2", "position_1 = 0\n",
                            "position_2 = 1\n", "position_3 = 65535"})
    EXPECT_NE(first.find(field), std::string::npos) << field << "\n" << first;
  // 2147483939 is 0x80000123, the Cob-ID 0x123 with bit 31 set.
  for (const char* field :
       {"can_id = 2147483939", "send_period = 100", "flags = 17", "position_1 = 7\n", "position_2 = 65535"})
    EXPECT_NE(send.find(field), std::string::npos) << field << "\n" << send;
  // There is no record 2: one receive frame and one send frame give exactly two records.
  EXPECT_EQ(listing.find("record 2 at"), std::string::npos);
}

} // namespace weldar
