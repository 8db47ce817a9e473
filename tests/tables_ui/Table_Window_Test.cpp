/*
 * Tests the table windows that share Table_Window: the Modbus master access window with its read
 * and write grids, the SNMP trap window and the Modbus TCP master window. Form_Show builds the
 * grids from the project's files and fills them. OK runs the row checks before it writes, and a
 * failure names the row and selects the cell. A malformed file disables editing and OK. The tests
 * also cover copied rows pasting only into grids of the same shape, CSV export and import, Enter
 * moving between cells, and the saved file compiling into a bank. Each test activates a project
 * folder "Plant" of the given product type.
 */
#include "tables/ui/TFModbus_TCP_Master_Set_Access.h"
#include "tables/ui/TFSNMP_Trap_Access.h"
#include "tables/ui/TFSetAccess.h"

#include "compiler/Bank_Listing.h"
#include "compiler/Compile_Banks.h"
#include "platform/Atomic_File.h"
#include "platform/Read_Input_File.h"
#include "support/Temp_Folder.h"
#include "tables/Modbus_Master_Table.h"

#include <QTest>
#include <gtest/gtest.h>

namespace weldar {

namespace fs = std::filesystem;

namespace {

// A project "Plant" of the product type, active in the state.
class Table_Window_Fixture : public Temp_Folder_Test {
protected:
  void Open_Project(int type) {
    fs::create_directories(Dir / "Plant");
    State.Product_Type = type;
    State.Activate_Project(Dir / "Plant");
  }
  // Sets a cell through the grid's model, as an editor does.
  static bool Edit(Table_Window& w, int grid, int row, int column, const QString& text) {
    QAbstractItemModel* m = w.Grids[grid]->model();
    // Row is counted from 1, as the windows number rows. The result is false when the model
    // refuses the text.
    return m->setData(m->index(row - 1, column), text, Qt::EditRole);
  }
  static QString Shown(Table_Window& w, int grid, int row, int column, int role = Qt::DisplayRole) {
    return w.Grids[grid]->model()->index(row - 1, column).data(role).toString();
  }
  static void Fill_Read_Row(Table_Window& w, int row, const std::string& slave) {
    // These are the values for read-grid columns 1 to 13: Enable, slave, type, address, points,
    // then the rest, with Mnemonic last. Column 2 is the slave and column 13 the mnemonic.
    const QString cells[] = {"Y",
                             QString::fromStdString(slave),
                             "Holding Register",
                             "100",
                             "2",
                             "1000",
                             "3",
                             "0",
                             "0",
                             "N",
                             "N",
                             "",
                             "Boiler"};
    // Column 12 is the SNMP format column, which is hidden for type 4, so it is left unset.
    for (int c = 1; c <= 13; ++c) {
      if (c != 12) {
        ASSERT_TRUE(Edit(w, 0, row, c, cells[c - 1])) << c;
      }
    }
  }

  App_State State;
  Scripted_Dialogs Dlg;
};

using Set_Access_Window_Test = Table_Window_Fixture;
using Table_Windows_Test = Table_Window_Fixture;

} // namespace

TEST_F(Set_Access_Window_Test, Ok_Writes_What_Was_Edited_And_The_Core_Reads_It_Back) {
  Open_Project(4);
  TFSetAccess w(State, Dlg);
  w.Form_Show();
  ASSERT_EQ(w.Grids.size(), 2u);
  // Every row exists from the start, numbered in column 0, and used rows are those with data.
  EXPECT_EQ(w.Grids[0]->model()->rowCount(), 512);
  EXPECT_EQ(Shown(w, 0, 512, 0), "512");
  EXPECT_EQ(Shown(w, 0, 1, 1, Qt::CheckStateRole).toInt(), Qt::Checked); // Enable ticked after the reset
  EXPECT_TRUE(w.Grids[0]->isColumnHidden(12)) << "no SNMP format for type 4";
  EXPECT_EQ(w.width(), 1020);
  EXPECT_EQ(w.Grids[0]->model()->headerData(2, Qt::Horizontal).toString(), "Slave ID");

  Fill_Read_Row(w, 1, "7");
  Fill_Read_Row(w, 2, "8");
  // A list takes only its items; a check box is ticked through its state.
  EXPECT_FALSE(Edit(w, 0, 2, 3, "Holding Registers"));
  QAbstractItemModel* m = w.Grids[0]->model();
  // Model row 1, column 10 is row 2's Swap box, and it is ticked through CheckStateRole, which is
  // why the file reads Swap "Y".
  EXPECT_TRUE(m->setData(m->index(1, 10), Qt::Checked, Qt::CheckStateRole));

  w.Btn_OKClick();
  EXPECT_TRUE(Dlg.Messages.empty()) << Dlg.Messages[0].Text;
  EXPECT_EQ(w.result(), QDialog::Accepted);

  const Table_Def def = Modbus_Master_Table(Modbus_Master_Context(4, State.Files));
  const Table_Content back = Load_Table_File(def, State.Files.ModbusM_SetAccess);
  // Only the two filled read rows are saved, and the write grid has none.
  ASSERT_EQ(Used_Rows(def.Grids[0], back.Grids[0]), 2);
  EXPECT_EQ(back.Grids[0].Rows[0][2], "7");
  EXPECT_EQ(back.Grids[0].Rows[1][def.Grids[0].Column_Of("Swap")], "Y");
  EXPECT_EQ(back.Grids[0].Rows[1][def.Grids[0].Column_Of("Mnemonic")], "Boiler");
  EXPECT_EQ(Used_Rows(def.Grids[1], back.Grids[1]), 0);

  // Shown again: the file is read back into the grids.
  w.Form_Show();
  EXPECT_EQ(Shown(w, 0, 2, 2), "8");
  // Row 3 was never filled and shows empty after the reload.
  EXPECT_EQ(Shown(w, 0, 3, 2), "");
}

TEST_F(Set_Access_Window_Test, A_Failing_Check_Names_The_Row_Selects_The_Cell_And_Writes_Nothing) {
  Open_Project(4);
  TFSetAccess w(State, Dlg);
  w.Form_Show();
  Fill_Read_Row(w, 1, "7");
  Fill_Read_Row(w, 2, "7");
  ASSERT_TRUE(Edit(w, 0, 2, 5, "126")); // a register row holds at most 125 points
  w.Btn_OKClick();
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  // The message is built from text 276, the row number, text 280 and the limit 125.
  EXPECT_EQ(Dlg.Messages[0].Text, State.Msg(276) + "2" + State.Msg(280) + "125");
  EXPECT_EQ(Dlg.Messages[0].Icon, Msg_Icon::Error);
  EXPECT_EQ(w.Active_Grid(), 0);
  // Model row 1 is the second row, and column 5 holds the point count that failed.
  EXPECT_EQ(w.Grids[0]->currentIndex().row(), 1);
  EXPECT_EQ(w.Grids[0]->currentIndex().column(), 5);
  // No file is created when a check fails.
  EXPECT_FALSE(fs::exists(State.Files.ModbusM_SetAccess));
  EXPECT_NE(w.result(), QDialog::Accepted);
}

TEST_F(Set_Access_Window_Test, A_Malformed_File_Is_Named_With_Its_Line_And_Never_Written_Over) {
  Open_Project(4);
  // The row element is never closed, so the file cannot be parsed.
  const std::string bad =
      "<EtherNetIP_to_Modbus>\n<Modbus_Read>\n<row Enable=\"Y\" Slave_ID=\"1\"\n</Modbus_Read>";
  Write_File_Atomic(State.Files.ModbusM_SetAccess, bad);
  TFSetAccess w(State, Dlg);
  w.Form_Show();
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  EXPECT_NE(Dlg.Messages[0].Text.find("ModbusM_SetAccess.xml"), std::string::npos) << Dlg.Messages[0].Text;
  EXPECT_NE(Dlg.Messages[0].Text.find("line"), std::string::npos) << Dlg.Messages[0].Text;
  EXPECT_TRUE(w.Load_Failed);
  // Once Load_Failed is set, cells refuse edits and the OK and insert calls leave the file byte
  // for byte as it was.
  EXPECT_FALSE(Edit(w, 0, 1, 2, "5"));
  EXPECT_FALSE(w.Btn_OK->isEnabled());
  w.Btn_OKClick();
  w.Btn_InsRowClick();
  EXPECT_EQ(Read_Input_File(State.Files.ModbusM_SetAccess), bad);
}

TEST_F(Set_Access_Window_Test, A_Malformed_Parameter_File_Is_Named_And_The_Window_Still_Opens) {
  // The first showing builds the grids; their limits come from "ParGen.xml".
  Open_Project(4);
  // A truncated parameter file breaks building the grids, but the window still opens with OK
  // disabled.
  Write_File_Atomic(State.Files.ParGen, "<Par_Gen><MODBUS_MASTER_NB_IN>");
  TFSetAccess w(State, Dlg);
  w.Form_Show();
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  EXPECT_NE(Dlg.Messages[0].Text.find("ParGen.xml"), std::string::npos) << Dlg.Messages[0].Text;
  EXPECT_TRUE(w.Load_Failed);
  EXPECT_FALSE(w.Btn_OK->isEnabled());
  EXPECT_FALSE(fs::exists(State.Files.ModbusM_SetAccess));
}

TEST_F(Table_Windows_Test, A_Copied_Row_Pastes_Into_A_Grid_Of_Its_Shape_In_Any_Window) {
  Open_Project(18);
  TFSetAccess a(State, Dlg), b(State, Dlg);
  TFSNMP_Trap_Access snmp(State, Dlg);
  a.Form_Show();
  b.Form_Show();
  snmp.Form_Show();
  Fill_Read_Row(a, 3, "9");
  // Any cell of row 3 selects the row, and Copy takes the whole row.
  a.Select_Cell(0, 3, 2);
  a.Btn_CopyRowClick();

  // The other window's read grid takes it, into an empty row without asking.
  b.Select_Cell(0, 1, 1);
  // An empty target row takes the paste without any question.
  b.Btn_PasteRowClick();
  EXPECT_TRUE(Dlg.Messages.empty());
  EXPECT_EQ(Shown(b, 0, 1, 2), "9");
  EXPECT_EQ(Shown(b, 0, 1, 13), "Boiler");
  // Over a used row it asks first (1100); No keeps the row.
  ASSERT_TRUE(Edit(b, 0, 2, 2, "4"));
  b.Select_Cell(0, 2, 1);
  Dlg.Answers = {Msg_Answer::No};
  b.Btn_PasteRowClick();
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  EXPECT_EQ(Dlg.Messages[0].Text, State.Msg(1100));
  EXPECT_EQ(Shown(b, 0, 2, 2), "4");

  // The write grid and another table refuse it (1102) and change nothing.
  Dlg.Messages.clear();
  // The write grid has a different shape from the copied read row, so it refuses the paste with
  // text 1102, as the SNMP grid does.
  b.Select_Cell(1, 1, 1);
  b.Btn_PasteRowClick();
  snmp.Select_Cell(0, 1, 1);
  snmp.Btn_PasteRowClick();
  ASSERT_EQ(Dlg.Messages.size(), 2u);
  EXPECT_EQ(Dlg.Messages[0].Text, State.Msg(1102));
  EXPECT_EQ(Dlg.Messages[1].Text, State.Msg(1102));
  EXPECT_EQ(Shown(b, 1, 1, 2), "");
  EXPECT_EQ(Shown(snmp, 0, 1, 2), "");

  // It survives a new showing of the window it came from.
  a.Form_Show();
  a.Select_Cell(0, 5, 1);
  // The copied row is still held after Form_Show reloads the source window.
  a.Btn_PasteRowClick();
  EXPECT_EQ(Shown(a, 0, 5, 2), "9");
}

TEST_F(Set_Access_Window_Test, Csv_Export_Then_Import_Gives_The_Same_File) {
  Open_Project(4);
  TFSetAccess w(State, Dlg);
  w.Form_Show();
  for (int r = 1; r <= 3; ++r)
    Fill_Read_Row(w, r, std::to_string(r));
  // Row 2 is disabled, so the round trip must also keep an unticked Enable.
  ASSERT_TRUE(Edit(w, 0, 2, 1, "N"));
  w.Btn_OKClick();
  ASSERT_TRUE(Dlg.Messages.empty());
  const std::string saved = Read_Input_File(State.Files.ModbusM_SetAccess);

  const fs::path csv = Dir / "read.csv";
  Dlg.Files = {csv};
  w.Form_Show();
  w.Btn_Export_CSVClick();
  ASSERT_TRUE(fs::exists(csv));
  // The file dialog starts in the project folder.
  EXPECT_EQ(Dlg.File_Requests.back().Start_Folder, State.Project_Folder);
  // An existing file is replaced only on Yes (1103).
  Dlg.Files = {csv};
  // Cancel on the replace question leaves the earlier export unchanged.
  Dlg.Answers = {Msg_Answer::Cancel};
  ASSERT_TRUE(Edit(w, 0, 1, 13, "changed"));
  w.Btn_Export_CSVClick();
  EXPECT_EQ(Dlg.Messages.back().Text, State.Msg(1103));
  EXPECT_EQ(Read_Input_File(csv).find("changed"), std::string::npos);

  // Into a cleared grid, the import brings every row back and OK writes the same file.
  for (int r = 0; r < 3; ++r) {
    // Deleting row 1 three times, each confirmed with Yes, moves the later rows up until the grid
    // is empty.
    w.Select_Cell(0, 1, 1);
    Dlg.Answers = {Msg_Answer::Yes};
    w.Btn_DelRowClick();
  }
  EXPECT_EQ(Shown(w, 0, 1, 2), "");
  Dlg.Messages.clear();
  Dlg.Files = {csv};
  w.Btn_Import_CSVClick();
  EXPECT_TRUE(Dlg.Messages.empty()) << Dlg.Messages[0].Text;
  w.Btn_OKClick();
  EXPECT_EQ(Read_Input_File(State.Files.ModbusM_SetAccess), saved);
}

// The export keeps Windows-1252 but says which cells lost characters.
TEST_F(Set_Access_Window_Test, Csv_Export_Names_The_Cells_That_Lost_Characters) {
  Open_Project(4);
  TFSetAccess w(State, Dlg);
  w.Form_Show();
  Fill_Read_Row(w, 1, "7");
  Fill_Read_Row(w, 2, "8");
  // These two characters cannot be held in Windows-1252, and each is written as "?".
  ASSERT_TRUE(Edit(w, 0, 2, 13, QString::fromUtf8("\xCE\xA9\xE4\xB8\xAD")));
  Dlg.Files = {Dir / "lost.csv"};
  w.Btn_Export_CSVClick();
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  EXPECT_EQ(Dlg.Messages[0].Icon, Msg_Icon::Warning);
  // The warning is built from text 2180, then text 2181 with the row number and the column's title
  // text 264.
  EXPECT_EQ(Dlg.Messages[0].Text, State.Msg(2180) + "\n" + State.Msg(2181) + " 2, " + State.Msg(264));
  EXPECT_NE(Read_Input_File(Dir / "lost.csv").find(";??;\r\n"), std::string::npos);

  // Nothing lost, nothing said.
  ASSERT_TRUE(Edit(w, 0, 2, 13, "ok"));
  Dlg.Messages.clear();
  Dlg.Files = {Dir / "kept.csv"};
  w.Btn_Export_CSVClick();
  EXPECT_TRUE(Dlg.Messages.empty()) << Dlg.Messages[0].Text;
}

TEST_F(Set_Access_Window_Test, A_Failing_Import_Lists_Every_Bad_Line_And_Changes_Nothing) {
  Open_Project(4);
  TFSetAccess w(State, Dlg);
  w.Form_Show();
  Fill_Read_Row(w, 1, "7");
  const fs::path csv = Dir / "bad.csv";
  Dlg.Files = {csv};
  w.Btn_Export_CSVClick();
  std::string text = Read_Input_File(csv);
  // The first line is the header, so good is the exported data line of row 1.
  const std::string good = text.substr(text.find("\r\n") + 2);
  std::string bad_slave = good, short_line = "Y;1;\r\n";
  // Slave 300 is refused with text 277.
  bad_slave.replace(bad_slave.find(";7;"), 3, ";300;");
  Write_File_Atomic(csv, text + bad_slave + good + short_line);

  ASSERT_TRUE(Edit(w, 0, 1, 2, "8"));
  Dlg.Files = {csv};
  w.Btn_Import_CSVClick();
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  const std::string& shown = Dlg.Messages[0].Text;
  EXPECT_NE(shown.find("line 3: " + State.Msg(276) + "2" + State.Msg(277)), std::string::npos) << shown;
  EXPECT_NE(shown.find("line 5: "), std::string::npos) << shown;
  EXPECT_EQ(shown.find("line 2"), std::string::npos) << shown;
  // After a failed import the grid keeps its own edit and takes no imported row.
  EXPECT_EQ(Shown(w, 0, 1, 2), "8");
  EXPECT_EQ(Shown(w, 0, 2, 2), "");
}

TEST_F(Set_Access_Window_Test, Enter_Jumps_To_The_Next_Visible_Cell_When_The_Option_Is_On) {
  Open_Project(4);
  TFSetAccess w(State, Dlg);
  w.Form_Show();
  QTableView* grid = w.Grids[0];
  w.Select_Cell(0, 1, 11);
  QTest::keyClick(grid, Qt::Key_Return);
  // When the option is off, Enter opens or commits an editor and stays in the same cell.
  EXPECT_EQ(grid->currentIndex().column(), 11) << "option off: Enter edits as usual";

  State.Settings.Enable_Jump_Field_Tables = true;
  w.Select_Cell(0, 1, 11);
  QTest::keyClick(grid, Qt::Key_Return); // the hidden format column 12 is skipped
  EXPECT_EQ(grid->currentIndex().column(), 13);
  // From the last column, Enter moves to column 1 of the next row, and from row 512 back to the
  // first row.
  QTest::keyClick(grid, Qt::Key_Enter);
  EXPECT_EQ(grid->currentIndex().row(), 1);
  EXPECT_EQ(grid->currentIndex().column(), 1);
  w.Select_Cell(0, 512, 13);
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_EQ(grid->currentIndex().row(), 0);
}

TEST_F(Table_Windows_Test, Snmp_Window_Numbers_Enabled_Rows_And_Type_21_Has_No_Write_Tab) {
  Open_Project(21);
  TFSNMP_Trap_Access w(State, Dlg);
  w.Form_Show();
  EXPECT_EQ(w.windowTitle().toStdString(), State.Msg(1000));
  EXPECT_EQ(w.width(), 1256);
  EXPECT_FALSE(w.Pages->isTabVisible(1));
  EXPECT_EQ(w.Btn_Export_CSV, nullptr);
  EXPECT_EQ(Shown(w, 0, 3, 0), "3");
  QAbstractItemModel* m = w.Grids[0]->model();
  // Unchecking row 2's Enable clears its number, and the rows after it are numbered again among
  // enabled rows only.
  ASSERT_TRUE(m->setData(m->index(1, 1), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_EQ(Shown(w, 0, 2, 0), "");
  EXPECT_EQ(Shown(w, 0, 3, 0), "2");
  // Texts are held to their length: 15 characters of a community name.
  ASSERT_TRUE(Edit(w, 0, 1, 2, "abcdefghijklmnopq"));
  EXPECT_EQ(Shown(w, 0, 1, 2), "abcdefghijklmno");
}

TEST_F(Table_Windows_Test, Modbus_Tcp_Window_Has_480_Rows_Its_Own_Texts_And_No_Copy) {
  Open_Project(11);
  TFModbus_TCP_Master_Set_Access w(State, Dlg);
  w.Form_Show();
  EXPECT_EQ(w.Grids[0]->model()->rowCount(), 480);
  EXPECT_EQ(w.Btn_CopyRow, nullptr);
  EXPECT_EQ(w.Btn_PasteRow, nullptr);
  EXPECT_EQ(w.Btn_OK->text().toStdString(), State.Msg(656));
  EXPECT_EQ(w.Pages->tabText(1).toStdString(), State.Msg(661));
  EXPECT_EQ(w.width(), 1010);
  ASSERT_TRUE(Edit(w, 0, 1, 1, "10.0.0.256"));
  w.Btn_OKClick();
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  // The bad address gives text 687, the row number and text 688.
  EXPECT_EQ(Dlg.Messages[0].Text, State.Msg(687) + "1" + State.Msg(688));
  EXPECT_EQ(w.Grids[0]->currentIndex().column(), 1);
  // Insert clears the new row whole; Delete asks with the row number.
  w.Select_Cell(0, 1, 2);
  // Insert moves row 1 down to row 2 and leaves a new empty row 1. Deleting that row after Yes
  // brings the old row back to row 1.
  w.Btn_InsRowClick();
  EXPECT_EQ(Shown(w, 0, 2, 1), "10.0.0.256");
  Dlg.Answers = {Msg_Answer::Yes};
  w.Btn_DelRowClick();
  EXPECT_EQ(Dlg.Messages.back().Text, State.Msg(710) + "1");
  EXPECT_EQ(Shown(w, 0, 1, 1), "10.0.0.256");
}

TEST_F(Set_Access_Window_Test, What_The_Window_Saves_Compiles_Into_The_Bank) {
  Open_Project(4);
  TFSetAccess w(State, Dlg);
  w.Form_Show();
  Fill_Read_Row(w, 1, "17");
  // This sets the write grid's row 1 to slave 5 and then fills the rest of that row.
  ASSERT_TRUE(Edit(w, 1, 1, 2, "5"));
  const std::pair<int, QString> write_cells[] = {{3, "Coil Status"}, {4, "40"}, {5, "1"}, {6, "0"},
                                                 {8, "0"},           {9, "9"},  {10, "2"}};
  for (const auto& [column, text] : write_cells)
    ASSERT_TRUE(Edit(w, 1, 1, column, text)) << column;
  w.Btn_OKClick();
  ASSERT_TRUE(Dlg.Messages.empty()) << Dlg.Messages[0].Text;

  const Compiled_Banks banks = Compile_Banks(4, State.Files);
  const Bank_File* table = nullptr;
  // The loop keeps the last bank file that has a Modbus access segment.
  for (const Bank_File& f : banks.Files)
    for (const Segment& s : f.Segments)
      if (s.Kind == Segment_Kind::Modbus_Access)
        table = &f;
  ASSERT_NE(table, nullptr);
  const std::string listing = List_Bank(table->Name, table->Bytes, Bank_Layout(4, table->Name).value()).Text;
  // Records are numbered from 0 in the listing. The read row is record 0 and the write row is
  // record 1, so the write-side checks search from here.
  const size_t second = listing.find("record 1 at");
  ASSERT_NE(second, std::string::npos) << listing.substr(0, 600);
  EXPECT_NE(listing.find("slave_id = 17"), std::string::npos);
  EXPECT_NE(listing.find("function = 3"), std::string::npos); // Holding Register
  EXPECT_NE(listing.find("slave_id = 5", second), std::string::npos);
  EXPECT_NE(listing.find("function = 5", second), std::string::npos); // one coil written
  EXPECT_NE(listing.find("position = 9", second), std::string::npos);
  // Only the two used rows are compiled, so there is no record 2.
  EXPECT_EQ(listing.find("record 2 at"), std::string::npos);
}

} // namespace weldar
