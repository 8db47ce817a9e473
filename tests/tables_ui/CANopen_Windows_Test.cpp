// The CANopen table windows: what they write is what the core reads back
// and compiles, a failing check points at its cell, the cells a row leaves
// out of use are greyed, and the restart window ticks every node at once.
#include "tables/ui/TFNodeGuard.h"
#include "tables/ui/TFReStart_Devices.h"
#include "tables/ui/TFSet_PDO_Access.h"
#include "tables/ui/TFSet_SDO_Client_Access.h"
#include "tables/ui/TFSet_SDO_Server_Access.h"

#include "compiler/Bank_Listing.h"
#include "compiler/Compile_Banks.h"
#include "platform/Atomic_File.h"
#include "platform/Read_Input_File.h"
#include "support/Temp_Folder.h"
#include "tables/CANopen_Node_Tables.h"
#include "tables/CANopen_Tables.h"
#include "tables/CANopen_Windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace weldar {

namespace fs = std::filesystem;

namespace {

using Cells = std::vector<std::pair<std::string, std::string>>; // attribute, text

// Each row is a list of attribute and text pairs, set by Fill in their order. The attribute picks
// the column, so a row may set only some of its cells.
const Cells Server_Row = {{"Index", "0x2000"}, {"SubIndex", "1"},   {"NByte", "2"},
                          {"Address_B1", "5"}, {"Address_B2", "6"}, {"Mnemonic", "Speed"}};
const Cells Client_Read_Row = {{"Device_ID", "5"}, {"Index", "0x1000"},  {"SubIndex", "0"},
                               {"NByte", "1"},     {"Poll_Time", "100"}, {"Address_B1", "3"}};
// "$6200" uses the "$" hexadecimal prefix and compiles to index 0x6200.
const Cells Client_Write_Row = {{"Device_ID", "6"},  {"Index", "$6200"}, {"SubIndex", "1"},
                                {"NByte", "1"},      {"Poll_Time", "0"}, {"On_Change", "Y"},
                                {"Address_B1", "4"}, {"Mnemonic", "Out"}};
const Cells Receive_Row = {
    {"COB-ID", "0x181"}, {"Dimension", "2"}, {"Address_B1", "0"}, {"Address_B2", "1"}, {"TimeOut", "0"}};
// ADD_ID and EnableSync are both ticked, which the compile test expects as mode 13.
const Cells Transmit_Row = {{"COB-ID", "0x201"}, {"ADD_ID", "Y"},     {"Dimension", "1"}, {"Address_B1", "2"},
                            {"Send_Time", "50"}, {"EnableSync", "Y"}, {"NumSync", "3"}};
// Replaces the text of the first pair, which is Device_ID in both client rows.
Cells With_Device(Cells cells, std::string id) {
  cells[0].second = std::move(id);
  return cells;
}
const Cells Guard_Row = {
    {"NodeID", "5"}, {"GuardTime", "100"}, {"LifeTimeFactor", "3"}, {"Mnemonic", "Drive"}};

using Make_Window = std::function<std::unique_ptr<Table_Window>(App_State&, Dialogs&)>;
// Turns a window type into a factory, so one case table can build every window with the same State
// and Dialogs.
template <class W>
Make_Window Make() {
  return [](App_State& s, Dialogs& d) { return std::make_unique<W>(s, d); };
}

// A CANopen project "Plant", active in the state; its data areas are 10
// bytes in and 20 out unless a test says otherwise.
class CANopen_Window_Test : public Temp_Folder_Test {
protected:
  void Open_Project(int type = 8, bool areas = true) {
    fs::create_directories(Dir / "Plant");
    State.Product_Type = type;
    State.Activate_Project(Dir / "Plant");
    // With areas false no ParGen file is written, and the tests that do so check no address
    // bounds.
    if (areas)
      Write_File_Atomic(
          State.Files.ParGen,
          "<ParGen><PROFINET_NB_IN>10</PROFINET_NB_IN><PROFINET_NB_OUT>20</PROFINET_NB_OUT></ParGen>");
  }
  static QModelIndex At(Table_Window& w, int grid, int row, int column) {
    // Rows are counted from 1 and columns from 0, with column 0 holding the row number.
    return w.Grids[grid]->model()->index(row - 1, column);
  }
  // Sets cells through the grid's model, as the editors and check boxes do.
  static void Fill(Table_Window& w, int grid, int row, const Cells& cells) {
    const Grid_Def& def = w.Table.Def.Grids[grid];
    QAbstractItemModel* m = w.Grids[grid]->model();
    for (const auto& [attribute, text] : cells) {
      // Column_Of turns the attribute into its grid column. That field's Editor then decides
      // whether a check state or a text is set.
      const int column = def.Column_Of(attribute);
      const bool box = def.Fields[column].Editor == Editor_Kind::Check_Box;
      ASSERT_TRUE(box ? m->setData(At(w, grid, row, column), text == "Y" ? Qt::Checked : Qt::Unchecked,
                                   Qt::CheckStateRole)
                      : m->setData(At(w, grid, row, column), QString::fromStdString(text), Qt::EditRole))
          << attribute;
    }
  }
  static QString Shown(Table_Window& w, int grid, int row, int column) {
    return At(w, grid, row, column).data(Qt::DisplayRole).toString();
  }

  App_State State;
  Scripted_Dialogs Dlg;
};

} // namespace

TEST_F(CANopen_Window_Test, Ok_Writes_What_Was_Edited_And_The_Core_Reads_It_Back) {
  struct Case {
    const char* Name;
    Make_Window Window;
    std::string Caption;
    int Rows;
    int Width;
    std::vector<Cells> Rows_Per_Grid; // one row filled in each grid
  };
  // Each case gives the window's Def name, its rows per grid and its width. The height is 337 in
  // every case.
  const Case cases[] = {
      {"sdo server",
       Make<TFSet_SDO_Server_Access>(),
       "TFSet_SDO_Server_Access",
       500,
       798,
       {Server_Row, Server_Row}},
      {"sdo client",
       Make<TFSet_SDO_Client_Access>(),
       "TFSet_SDO_Client_Access",
       256,
       798,
       {Client_Read_Row, Client_Write_Row}},
      {"pdo", Make<TFSet_PDO_Access>(), "TFSet_PDO_Access", 30, 1000, {Receive_Row, Transmit_Row}},
      {"node guard", Make<TFNodeGuard>(), "TFNodeGuard", 32, 700, {Guard_Row}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Open_Project();
    std::unique_ptr<Table_Window> w = c.Window(State, Dlg);
    EXPECT_EQ(w->Def.Name, c.Caption);
    w->Form_Show();
    EXPECT_EQ(w->windowTitle().toStdString(), State.Msg(w->Def.Caption));
    EXPECT_EQ(w->width(), c.Width);
    EXPECT_EQ(w->height(), 337);
    ASSERT_EQ(w->Grids.size(), c.Rows_Per_Grid.size());
    for (size_t g = 0; g < w->Grids.size(); ++g) {
      EXPECT_EQ(w->Grids[g]->model()->rowCount(), c.Rows);
      // A grid whose Tab_Title is below 0 has an empty tab text.
      EXPECT_EQ(w->Pages->tabText(static_cast<int>(g)).toStdString(),
                w->Table.Def.Grids[g].Tab_Title >= 0 ? State.Msg(w->Table.Def.Grids[g].Tab_Title) : "");
      // Both rows end up filled, so the reload finds two used rows and compares row 2's cells.
      Fill(*w, static_cast<int>(g), 2, c.Rows_Per_Grid[g]); // the used rows start at row 1
      Fill(*w, static_cast<int>(g), 1, c.Rows_Per_Grid[g]);
    }
    // No copy, paste or CSV in these windows; OK and the row commands have their own texts.
    EXPECT_EQ(w->Btn_CopyRow, nullptr);
    EXPECT_EQ(w->Btn_Export_CSV, nullptr);
    EXPECT_EQ(w->Btn_InsRow->text().toStdString(), State.Msg(w->Def.Buttons.Ins_Row));

    w->Btn_OKClick();
    ASSERT_TRUE(Dlg.Messages.empty()) << Dlg.Messages[0].Text;
    EXPECT_EQ(w->result(), QDialog::Accepted);

    // Def.Table gives the definition and path the core uses for product type 8. The file is then
    // read back apart from the window.
    const Project_Table t = w->Def.Table(8, State.Files);
    const Table_Content back = Load_Table_File(t.Def, t.Path);
    for (size_t g = 0; g < t.Def.Grids.size(); ++g) {
      const Grid_Def& grid = t.Def.Grids[g];
      ASSERT_EQ(Used_Rows(grid, back.Grids[g]), 2);
      for (const auto& [attribute, text] : c.Rows_Per_Grid[g])
        EXPECT_EQ(back.Grids[g].Rows[1][grid.Column_Of(attribute)], text) << attribute;
    }
    EXPECT_NE(Read_Input_File(t.Path).find("<!--SW_VERSION = 1.512-->"), std::string::npos);

    // Cancel after an edit leaves the file; the next showing reads it again.
    const std::string saved = Read_Input_File(t.Path);
    // An edit to row 1's Mnemonic followed by Cancel must leave the file. Form_Show then reloads,
    // so row 1 shows the saved Mnemonic again and row 3 is still empty.
    const int mnemonic = t.Def.Grids[0].Column_Of("Mnemonic");
    Fill(*w, 0, 1, {{"Mnemonic", "changed"}});
    w->Btn_CancelClick();
    EXPECT_EQ(Read_Input_File(t.Path), saved);
    w->Form_Show();
    EXPECT_EQ(Shown(*w, 0, 1, mnemonic).toStdString(), back.Grids[0].Rows[0][mnemonic]);
    EXPECT_EQ(Shown(*w, 0, 3, 1), "");
  }
}

TEST_F(CANopen_Window_Test, A_Failing_Check_Names_The_Row_Selects_The_Cell_And_Writes_Nothing) {
  // Areas: 10 bytes in, 20 out. The SDO server's read grid is bounded by the
  // in area, the PDO window's transmit grid too, the receive grid by the out area.
  struct Case {
    const char* Name;
    Make_Window Window;
    int Grid;
    Cells Row;
    int Prefix, Message;
    std::string Limit;
    std::string Attribute; // the cell selected
  };
  // Limit follows the message. For an address past the 10-byte in area it is "9", the highest
  // address allowed.
  const Case cases[] = {
      {"server read address past the in area",
       Make<TFSet_SDO_Server_Access>(),
       0,
       {{"Index", "0x2000"}, {"SubIndex", "0"}, {"NByte", "1"}, {"Address_B1", "15"}},
       528,
       533,
       "9",
       "Address_B1"},
      {"server index of the PDO data",
       Make<TFSet_SDO_Server_Access>(),
       1,
       {{"Index", "0x7010"}, {"SubIndex", "0"}, {"NByte", "1"}, {"Address_B1", "0"}},
       528,
       538,
       "",
       "Index"},
      {"client device 0", Make<TFSet_SDO_Client_Access>(), 1, With_Device(Client_Write_Row, "0"), 482, 492,
       "", "Device_ID"},
      {"transmit address past the in area",
       Make<TFSet_PDO_Access>(),
       1,
       {{"COB-ID", "1"}, {"Dimension", "1"}, {"Address_B1", "15"}, {"Send_Time", "0"}},
       427,
       441,
       "9",
       "Address_B1"},
      {"num sync in sync mode",
       Make<TFSet_PDO_Access>(),
       1,
       {{"COB-ID", "1"},
        {"Dimension", "1"},
        {"Address_B1", "0"},
        {"Send_Time", "0"},
        {"EnableSync", "Y"},
        {"NumSync", "500"}},
       427,
       2005,
       "",
       "NumSync"},
      {"guard time 0",
       Make<TFNodeGuard>(),
       0,
       {{"NodeID", "5"}, {"GuardTime", "0"}, {"LifeTimeFactor", "1"}},
       1711,
       1713,
       "",
       "GuardTime"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // No case passes its check, so none leaves a file behind for the next.
    Open_Project();
    Dlg.Messages.clear();
    std::unique_ptr<Table_Window> w = c.Window(State, Dlg);
    w->Form_Show();
    Fill(*w, c.Grid, 1, c.Row);
    w->Btn_OKClick();
    ASSERT_EQ(Dlg.Messages.size(), 1u);
    EXPECT_EQ(Dlg.Messages[0].Text, State.Msg(c.Prefix) + "1" + State.Msg(c.Message) + c.Limit);
    EXPECT_EQ(Dlg.Messages[0].Icon, Msg_Icon::Error);
    // The check switches to the failing grid and selects the failing cell in row 1.
    EXPECT_EQ(w->Active_Grid(), c.Grid);
    EXPECT_EQ(w->Grids[c.Grid]->currentIndex().row(), 0);
    EXPECT_EQ(w->Grids[c.Grid]->currentIndex().column(), w->Table.Def.Grids[c.Grid].Column_Of(c.Attribute));
    EXPECT_FALSE(fs::exists(w->Table.Path));
    EXPECT_NE(w->result(), QDialog::Accepted);
  }
  // The same transmit row passes outside sync mode (Num Sync keeps its 500
  // but is not checked), and 15 fits the receive grid's 20 bytes.
  std::unique_ptr<Table_Window> w = Make<TFSet_PDO_Access>()(State, Dlg);
  w->Form_Show();
  Dlg.Messages.clear();
  // Fill sets the pairs in order, so EnableSync is ticked and then cleared. NumSync keeps 500
  // outside sync mode.
  Fill(*w, 1, 1,
       {{"COB-ID", "1"},
        {"Dimension", "1"},
        {"Address_B1", "0"},
        {"Send_Time", "0"},
        {"EnableSync", "Y"},
        {"NumSync", "500"},
        {"EnableSync", "N"}});
  // Address 15 fits the receive grid's 20-byte out area, though the same address failed in the
  // transmit grid's 10 bytes.
  Fill(*w, 0, 1, {{"COB-ID", "1"}, {"Dimension", "1"}, {"Address_B1", "15"}, {"TimeOut", "0"}});
  w->Btn_OKClick();
  EXPECT_TRUE(Dlg.Messages.empty()) << Dlg.Messages[0].Text;
}

TEST_F(CANopen_Window_Test, Cells_Out_Of_Use_Are_Greyed_And_The_Row_Number_Tells_The_Mode) {
  Open_Project(8, false);
  TFSet_PDO_Access pdo(State, Dlg);
  pdo.Form_Show();
  const Grid_Def& transmit = pdo.Table.Def.Grids[1];
  const int b1 = transmit.Column_Of("Address_B1"), num_sync = transmit.Column_Of("NumSync");
  // Marks the eight address cells of row 1 in the grid, "B" for a cell in use and "-" for a greyed
  // one.
  auto greyed = [&](int grid) {
    std::string marks;
    for (int k = 0; k < 8; ++k)
      marks += pdo.Cell_Greyed(grid, 1, b1 + k) ? '-' : 'B';
    return marks;
  };
  EXPECT_EQ(greyed(1), "B-------") << "an empty row uses its first address";
  Fill(pdo, 1, 1, {{"COB-ID", "0x201"}, {"Dimension", "3"}});
  EXPECT_EQ(greyed(1), "BBB-----");
  Fill(pdo, 1, 1, {{"Dimension", "8"}});
  EXPECT_EQ(greyed(1), "BBBBBBBB");
  // Dimension 12 still shows eight cells, since a row has only eight address columns.
  Fill(pdo, 1, 1, {{"Dimension", "12"}});
  EXPECT_EQ(greyed(1), "BBBBBBBB");
  // NumSync stays greyed until EnableSync is ticked.
  EXPECT_TRUE(pdo.Cell_Greyed(1, 1, num_sync));
  EXPECT_FALSE(pdo.Cell_Greyed(1, 1, transmit.Column_Of("COB-ID")));
  // The delegate paints what the window decides.
  auto* delegate = qobject_cast<CANopen_Cell_Delegate*>(pdo.Grids[1]->itemDelegate());
  ASSERT_NE(delegate, nullptr);
  EXPECT_TRUE(delegate->Greyed(1, num_sync));

  // The mode byte, as the device gets it: on change 3, add ID + 4, sync 9 (sync wins).
  EXPECT_EQ(pdo.Row_Hint(1, 1), "Mode 0x01");
  Fill(pdo, 1, 1, {{"On_Change", "Y"}, {"ADD_ID", "Y"}});
  EXPECT_EQ(pdo.Row_Hint(1, 1), "Mode 0x07");
  Fill(pdo, 1, 1, {{"EnableSync", "Y"}});
  EXPECT_EQ(pdo.Row_Hint(1, 1), "Mode 0x0D");
  // The row number, in the row header, shows it as its hint.
  EXPECT_EQ(pdo.Grids[1]->model()->headerData(0, Qt::Vertical, Qt::ToolTipRole).toString(), "Mode 0x0D");
  EXPECT_FALSE(pdo.Grids[1]->model()->headerData(1, Qt::Vertical, Qt::ToolTipRole).isValid());
  EXPECT_FALSE(pdo.Cell_Greyed(1, 1, num_sync));
  EXPECT_EQ(pdo.Row_Hint(1, 2), "") << "an unused row sends nothing";
  // An empty receive row has no hint, and ADD_ID alone gives 0x04, with no 0x01 added.
  EXPECT_EQ(pdo.Row_Hint(0, 1), "");
  Fill(pdo, 0, 1, {{"COB-ID", "0x181"}, {"ADD_ID", "Y"}});
  EXPECT_EQ(pdo.Row_Hint(0, 1), "Mode 0x04");

  // SDO objects use one, two or four address cells.
  TFSet_SDO_Client_Access client(State, Dlg);
  client.Form_Show();
  const int a1 = client.Table.Def.Grids[1].Column_Of("Address_B1");
  // NByte 1, 2 and 4 use that many address cells, and NByte 3 uses one.
  const std::pair<const char*, std::string> sizes[] = {
      {"1", "B---"}, {"2", "BB--"}, {"3", "B---"}, {"4", "BBBB"}};
  for (const auto& [nbyte, expected] : sizes) {
    Fill(client, 1, 1, {{"Device_ID", "1"}, {"NByte", nbyte}});
    std::string marks;
    for (int k = 0; k < 4; ++k)
      marks += client.Cell_Greyed(1, 1, a1 + k) ? '-' : 'B';
    EXPECT_EQ(marks, expected) << nbyte;
  }
  // The client write row starts at 0x01, and on change makes it 0x03.
  EXPECT_EQ(client.Row_Hint(1, 1), "Mode 0x01");
  Fill(client, 1, 1, {{"On_Change", "Y"}});
  EXPECT_EQ(client.Row_Hint(1, 1), "Mode 0x03");
}

TEST_F(CANopen_Window_Test, Restart_Window_Ticks_Every_Node_And_Always_Writes_127_Rows) {
  Open_Project(33);
  TFReStart_Devices w(State, Dlg);
  // A file with fewer rows fills the first rows; the others keep "N".
  Write_File_Atomic(State.Files.ReStart_CANopen,
                    "<Enable_ReStart_CANopen><row Enable_ReStart=\"Y\" Mnemonic=\"Pump\"/><row/>"
                    "<row Enable_ReStart=\"Y\"/></Enable_ReStart_CANopen>");
  w.Form_Show();
  EXPECT_EQ(w.windowTitle().toStdString(), State.Msg(1600));
  EXPECT_EQ(w.width(), 798);
  // Select All and Clear All take the place of delete and insert.
  EXPECT_EQ(w.Btn_DelRow, nullptr);
  EXPECT_EQ(w.Btn_InsRow, nullptr);
  ASSERT_NE(w.Btn_SelectAll, nullptr);
  EXPECT_EQ(w.Btn_SelectAll->text().toStdString(), State.Msg(1604));
  EXPECT_EQ(w.Btn_ClearAll->text().toStdString(), State.Msg(1605));
  EXPECT_EQ(w.Grids[0]->model()->rowCount(), 127);
  EXPECT_EQ(Shown(w, 0, 127, 0), "127");
  const Grid_Def grid = w.Table.Def.Grids[0]; // a copy: every showing replaces the table
  // Restart_Nodes gives the 1-based row numbers whose Enable_ReStart is ticked.
  EXPECT_EQ(Restart_Nodes(grid, w.Content.Grids[0]), (std::vector<int>{1, 3}));
  EXPECT_EQ(Shown(w, 0, 1, 2), "Pump");

  w.Btn_SelectAll->click();
  EXPECT_EQ(Restart_Nodes(grid, w.Content.Grids[0]).size(), 127u);
  EXPECT_EQ(At(w, 0, 127, 1).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  w.Btn_OKClick();
  ASSERT_TRUE(Dlg.Messages.empty());
  Table_Content back = Load_Table_File(w.Table.Def, State.Files.ReStart_CANopen);
  EXPECT_EQ(Restart_Nodes(grid, back.Grids[0]).size(), 127u);
  EXPECT_NE(Read_Input_File(State.Files.ReStart_CANopen).find("<!--SW_VERSION = 1.001-->"),
            std::string::npos);

  // With no node ticked the file still holds a row for each.
  w.Form_Show();
  // Form_Show reloads the saved file, Clear All unticks every row, and only row 5 is ticked again.
  w.Btn_ClearAll->click();
  Fill(w, 0, 5, {{"Enable_ReStart", "Y"}});
  w.Btn_OKClick();
  const std::string text = Read_Input_File(State.Files.ReStart_CANopen);
  size_t rows = 0;
  // The search counts "<row " with a space, so only rows written with attributes count. 127 shows
  // that every node gets a written row, ticked or not.
  for (size_t at = text.find("<row "); at != std::string::npos; at = text.find("<row ", at + 1))
    ++rows;
  EXPECT_EQ(rows, 127u);
  back = Load_Table_File(w.Table.Def, State.Files.ReStart_CANopen);
  EXPECT_EQ(Restart_Nodes(grid, back.Grids[0]), (std::vector<int>{5}));
  // Clear All changes only the ticks.
  EXPECT_EQ(back.Grids[0].Rows[0][2], "Pump") << "Clear All leaves the names";
}

TEST_F(CANopen_Window_Test, What_The_Windows_Save_Compiles_Into_The_Banks) {
  // Saves a transmit PDO, a client write object, a node guard row and a restart tick on node 10,
  // then compiles them for product type 8.
  Open_Project(8, false);
  TFSet_PDO_Access pdo(State, Dlg);
  pdo.Form_Show();
  Fill(pdo, 1, 1, Transmit_Row);
  pdo.Btn_OKClick();
  TFSet_SDO_Client_Access client(State, Dlg);
  client.Form_Show();
  Fill(client, 1, 1, Client_Write_Row);
  client.Btn_OKClick();
  TFNodeGuard guard(State, Dlg);
  guard.Form_Show();
  Fill(guard, 0, 1, Guard_Row);
  guard.Btn_OKClick();
  TFReStart_Devices restart(State, Dlg);
  restart.Form_Show();
  Fill(restart, 0, 10, {{"Enable_ReStart", "Y"}});
  restart.Btn_OKClick();
  ASSERT_TRUE(Dlg.Messages.empty()) << Dlg.Messages[0].Text;

  const Compiled_Banks banks = Compile_Banks(8, State.Files);
  // Lists the named bank file through its own segments. A missing name fails and returns an empty
  // text, so the later finds fail as well.
  auto listing = [&](const char* name) {
    for (const Bank_File& f : banks.Files)
      if (f.Name == name)
        return List_Bank(f.Name, f.Bytes, f.Segments).Text;
    ADD_FAILURE() << name;
    return std::string();
  };
  const std::string tables = listing("bank2.bin");
  // The searches below start at the record's offset, so the fields found belong to that record.
  const size_t tx = tables.find("  transmit pdo 0 at ");
  ASSERT_NE(tx, std::string::npos) << tables.substr(0, 800);
  // 513 is 0x201, and mode 13 is 9 for sync plus 4 for add ID. time = 3 matches the row's NumSync,
  // not its Send_Time of 50.
  for (const char* field :
       {"cob_id = 513 (0x201)", "time = 3", "dimension = 1", "address_b1 = 2", "mode = 13 (0xD)"})
    EXPECT_NE(tables.find(field, tx), std::string::npos) << field << "\n" << tables.substr(tx, 600);
  const size_t cw = tables.find("  sdo client write 0 at ");
  ASSERT_NE(cw, std::string::npos);
  // "$6200" compiled to 25088, and mode 3 is on change, as Row_Hint shows.
  for (const char* field : {"device_id = 6", "index = 25088 (0x6200)", "mode = 3", "address_b1 = 4"})
    EXPECT_NE(tables.find(field, cw), std::string::npos) << field << "\n" << tables.substr(cw, 600);

  const std::string head = listing("bank1.bin");
  EXPECT_NE(head.find("node_id = 5"), std::string::npos);
  EXPECT_NE(head.find("guard_time = 100"), std::string::npos);
  // Node 10 is bit index 9 when node 1 is bit 0. 9 / 8 gives byte 1 and 9 % 8 gives bit 1, so byte
  // 1 reads 02.
  EXPECT_NE(head.find("canopen_restart_map = 00 02 00 00 "), std::string::npos)
      << "node 10: byte 1, bit 1 (hexadecimal bytes)";
}

} // namespace weldar
