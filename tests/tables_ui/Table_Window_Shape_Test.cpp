// Every table window as a user meets it on screen: the row numbers stay
// while the cells scroll sideways, columns and titles show their whole texts
// in any language, the window resizes and keeps the size it was left at,
// greyed cells take nothing, every tab shows its caption, and typing starts
// in the first cell.
#include "tables/ui/TFCAN_Rec_Frames.h"
#include "tables/ui/TFCAN_Send_Frame.h"
#include "tables/ui/TFDMXDefVal.h"
#include "tables/ui/TFDNet.h"
#include "tables/ui/TFDefOffset.h"
#include "tables/ui/TFModbus_TCP_Master_Set_Access.h"
#include "tables/ui/TFNodeGuard.h"
#include "tables/ui/TFReStart_Devices.h"
#include "tables/ui/TFReceiveJ1939.h"
#include "tables/ui/TFReceiveNMEA.h"
#include "tables/ui/TFSNMP_Trap_Access.h"
#include "tables/ui/TFSNMP_Trap_Access_MBus.h"
#include "tables/ui/TFSetAccess.h"
#include "tables/ui/TFSet_PDO_Access.h"
#include "tables/ui/TFSet_SDO_Client_Access.h"
#include "tables/ui/TFSet_SDO_Server_Access.h"
#include "tables/ui/TFTransmitJ1939.h"
#include "tables/ui/TFTransmitNMEA.h"

#include "platform/Atomic_File.h"
#include "support/Temp_Folder.h"
#include "tables/DeviceNet_Tables.h"
#include "tables/ui/Grid_Column_Fit.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace weldar {

namespace fs = std::filesystem;

namespace {

using Make_Window = std::function<std::unique_ptr<Table_Window>(App_State&, Dialogs&)>;
template <class W>
Make_Window Make() {
  return [](App_State& s, Dialogs& d) { return std::make_unique<W>(s, d); };
}

// The M-Bus objects window edits a network it is given: one meter with two
// variables.
std::vector<TNodo>& MBus_Network() {
  static std::vector<TNodo> nodes = [] {
    TNodo meter;
    meter.Description = "heat";
    meter.Node_ID_Primary = 7;
    meter.Node_State = 1;
    meter.NS_IP_Add = "10.0.0.1";
    for (const char* name : {"Energy", "Volume"}) {
      TVariabile v;
      v.Description = name;
      v.Var_IP_Add = "10.0.0.1";
      meter.Var_List.push_back(v);
    }
    return std::vector<TNodo>{meter};
  }();
  return nodes;
}

struct Window_Case {
  const char* Name;
  int Type;
  Make_Window Window;
  std::string Par_Gen; // "ParGen.xml" of the project; none when empty
};

// Every table window, on a product type that shows its widest columns.
const std::vector<Window_Case>& All_Windows() {
  static const std::vector<Window_Case> cases = {
      {"TFSetAccess", 4, Make<TFSetAccess>(), ""},
      {"TFSetAccess with SNMP formats", 18, Make<TFSetAccess>(),
       "<ParGen><SNMP_MapType>0</SNMP_MapType></ParGen>"},
      {"TFSNMP_Trap_Access", 17, Make<TFSNMP_Trap_Access>(), ""},
      {"TFModbus_TCP_Master_Set_Access", 19, Make<TFModbus_TCP_Master_Set_Access>(),
       "<ParGen><SNMP_MapType>0</SNMP_MapType></ParGen>"},
      {"TFSet_SDO_Server_Access", 8, Make<TFSet_SDO_Server_Access>(), ""},
      {"TFSet_SDO_Client_Access", 8, Make<TFSet_SDO_Client_Access>(), ""},
      {"TFSet_PDO_Access", 8, Make<TFSet_PDO_Access>(), ""},
      {"TFNodeGuard", 8, Make<TFNodeGuard>(), ""},
      {"TFReStart_Devices", 8, Make<TFReStart_Devices>(), ""},
      {"TFReceiveJ1939", 6, Make<TFReceiveJ1939>(), ""},
      {"TFTransmitJ1939", 6, Make<TFTransmitJ1939>(), ""},
      {"TFReceiveNMEA", 7, Make<TFReceiveNMEA>(), ""},
      {"TFTransmitNMEA", 7, Make<TFTransmitNMEA>(), ""},
      {"TFCAN_Rec_Frames", 0, Make<TFCAN_Rec_Frames>(), ""},
      {"TFCAN_Send_Frame", 0, Make<TFCAN_Send_Frame>(), ""},
      {"TFDNet", 1, Make<TFDNet>(), ""},
      {"TFDefOffset", 1, Make<TFDefOffset>(), ""},
      {"TFDMXDefVal", 22, Make<TFDMXDefVal>(), ""},
      {"TFSNMP_Trap_Access_MBus", 21,
       [](App_State& s, Dialogs& d) -> std::unique_ptr<Table_Window> {
         auto w = std::make_unique<TFSNMP_Trap_Access_MBus>(s, d);
         w->Bind_Network(&MBus_Network());
         return w;
       },
       ""},
  };
  return cases;
}

// What a header section needs to show a text whole in bold (the current
// column's title is drawn bold): the text and the style's margin each side.
int Bold_Needs(const QHeaderView* header, const QString& text) {
  QFont bold = header->font();
  bold.setBold(true);
  return QFontMetrics(bold).horizontalAdvance(text) +
         2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
}

// The grids a user can reach: those whose tab is shown.
std::vector<int> Shown_Grids(const Table_Window& w) {
  std::vector<int> grids;
  for (int g = 0; g < static_cast<int>(w.Grids.size()); ++g)
    if (w.Pages->isTabVisible(g))
      grids.push_back(g);
  return grids;
}

class Table_Window_Shape_Test : public Temp_Folder_Test {
protected:
  // A project of its own for each window, with a DeviceNet network of one
  // slave of four bytes each way for the offset window.
  std::unique_ptr<Table_Window> Open(const Window_Case& c) {
    const fs::path project = Dir / (std::string(c.Name) + "_" + std::to_string(++Projects));
    fs::create_directories(project);
    State.Product_Type = c.Type;
    State.Activate_Project(project);
    if (!c.Par_Gen.empty())
      Write_File_Atomic(State.Files.ParGen, c.Par_Gen);
    if (c.Type == 1) {
      const Table_Def net = DeviceNet_Network_Table(1);
      Table_Content data = Reset_Table(net);
      Table_Row& row = data.Grids[0].Rows[0];
      row[1] = "3", row[2] = "4", row[3] = "4";
      Save_Table_File(net, data, State.Files.DNETM_Net);
    }
    std::unique_ptr<Table_Window> w = c.Window(State, Dlg);
    w->Form_Show();
    return w;
  }
  static bool Show(Table_Window& w) {
    w.show();
    return QTest::qWaitForWindowExposed(&w);
  }
  static QModelIndex At(Table_Window& w, int grid, int row, int column) {
    return w.Grids[grid]->model()->index(row - 1, column);
  }
  static bool Edit(Table_Window& w, int grid, int row, const std::string& attribute, const QVariant& value) {
    const Grid_Def& def = w.Table.Def.Grids[grid];
    const int column = def.Column_Of(attribute);
    const bool box = def.Fields[column].Editor == Editor_Kind::Check_Box;
    return w.Grids[grid]->model()->setData(At(w, grid, row, column), value,
                                           box ? Qt::CheckStateRole : Qt::EditRole);
  }
  // Each visible column is as wide as its title in bold, and a list column
  // as wide as the list editor showing its widest item.
  static void Expect_Columns_Fit(Table_Window& w, int g) {
    QTableView* view = w.Grids[g];
    const Grid_Def& grid = *w.Models[g]->Grid();
    for (const Field_Def& f : grid.Fields) {
      if (view->isColumnHidden(f.Column))
        continue;
      const QString title = view->model()->headerData(f.Column, Qt::Horizontal).toString();
      EXPECT_GE(view->columnWidth(f.Column), Bold_Needs(view->horizontalHeader(), title))
          << "grid " << g << " column " << f.Column << " \"" << title.toStdString() << "\"";
      if (f.Editor == Editor_Kind::List) {
        QComboBox list;
        list.setFont(view->font());
        list.setEditable(f.Free_Text);
        for (const std::string& item : List_Items(f))
          list.addItem(QString::fromStdString(item));
        EXPECT_GE(view->columnWidth(f.Column), list.sizeHint().width())
            << "grid " << g << " list column " << f.Column << " \"" << title.toStdString() << "\"";
      }
    }
  }

  App_State State;
  Scripted_Dialogs Dlg;
  int Projects = 0;
};

} // namespace

TEST_F(Table_Window_Shape_Test, Row_Numbers_Stay_In_Place_When_The_Cells_Scroll_Right) {
  for (const Window_Case& c : All_Windows()) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<Table_Window> w = Open(c);
    ASSERT_TRUE(Show(*w));
    for (int g : Shown_Grids(*w)) {
      SCOPED_TRACE(g);
      w->Pages->setCurrentIndex(g);
      QTableView* view = w->Grids[g];
      QAbstractItemModel* m = view->model();
      ASSERT_GT(m->rowCount(), 0);
      // Column 0 is the row header: its title stands in the corner over it.
      EXPECT_TRUE(view->isColumnHidden(0));
      EXPECT_TRUE(view->verticalHeader()->isVisible());
      const QString title = m->headerData(0, Qt::Horizontal).toString();
      EXPECT_EQ(Row_Header_Title(view), title);
      for (int r : {0, m->rowCount() - 1}) {
        const QString label = m->headerData(r, Qt::Vertical).toString();
        EXPECT_EQ(label, m->index(r, 0).data().toString()) << r;
        EXPECT_GE(view->verticalHeader()->width(), Bold_Needs(view->verticalHeader(), label)) << r;
      }
      EXPECT_GE(view->verticalHeader()->width(), Bold_Needs(view->horizontalHeader(), title));

      // Scrolled to the last column, the row header still names each row
      // beside its cells.
      w->resize(w->minimumSize());
      QApplication::processEvents();
      QScrollBar* across = view->horizontalScrollBar();
      across->setValue(across->maximum());
      QApplication::processEvents();
      const QHeaderView* rows = view->verticalHeader();
      EXPECT_TRUE(rows->isVisible());
      EXPECT_LE(rows->geometry().right(), view->viewport()->geometry().left());
      const int y = view->rowViewportPosition(0) + 2;
      EXPECT_EQ(rows->logicalIndexAt(y), view->rowAt(y));
    }
    w->hide();
  }
}

TEST_F(Table_Window_Shape_Test, Columns_Show_Their_Whole_Titles_And_List_Items_In_Any_Language) {
  for (const Window_Case& c : All_Windows()) {
    SCOPED_TRACE(c.Name);
    State.Catalog.Build_Default_Messages();
    std::unique_ptr<Table_Window> w = Open(c);
    ASSERT_TRUE(Show(*w));
    for (int g : Shown_Grids(*w))
      Expect_Columns_Fit(*w, g);
    if (auto* offsets = dynamic_cast<TFDefOffset*>(w.get()))
      for (int c = 0; c < offsets->ACG_DN_Slaves->columnCount(); ++c) {
        const QTableWidget* slaves = offsets->ACG_DN_Slaves;
        EXPECT_GE(slaves->columnWidth(c),
                  Bold_Needs(slaves->horizontalHeader(), slaves->horizontalHeaderItem(c)->text()))
            << "slaves column " << c;
      }

    // A language whose titles are longer and wider: every title of the
    // window's grids, tabs and row headers.
    std::set<int> titles;
    for (const Grid_Def& grid : w->Table.Def.Grids) {
      titles.insert(grid.Tab_Title);
      for (const Field_Def& f : grid.Fields)
        titles.insert(f.Title);
    }
    std::string language = "\xEF\xBB\xBF";
    for (int n : titles)
      if (n >= 0)
        language +=
            "STR" + std::to_string(n) + " = \xC3\x9C\xC3\x9C\xC3\x9C " + State.Msg(n) + " WWWWWWWWWWWW\n";
    State.Catalog.Load_Language_Bytes(language);
    w->Set_Lang();
    QApplication::processEvents();
    for (int g : Shown_Grids(*w)) {
      SCOPED_TRACE("in the test language");
      Expect_Columns_Fit(*w, g);
      const QString row_title = w->Grids[g]->model()->headerData(0, Qt::Horizontal).toString();
      if (w->Models[g]->Grid()->Fields[0].Title >= 0) {
        EXPECT_TRUE(row_title.endsWith("WWWWWWWWWWWW")) << row_title.toStdString();
      }
      EXPECT_GE(w->Grids[g]->verticalHeader()->width(),
                Bold_Needs(w->Grids[g]->horizontalHeader(), row_title));
    }
    w->hide();
  }
  State.Catalog.Build_Default_Messages();
}

TEST_F(Table_Window_Shape_Test, Cells_Widen_Their_Column_To_Show_Their_Text) {
  const Window_Case modbus{"TFSetAccess", 4, Make<TFSetAccess>(), ""};
  std::unique_ptr<Table_Window> w = Open(modbus);
  // What the file holds shows whole when the window opens; what the user
  // types widens its column too.
  Write_File_Atomic(State.Files.ModbusM_SetAccess,
                    "<EtherNetIP_to_Modbus><Modbus_Read><row Enable=\"Y\" Slave_ID=\"1\" Type=\"Holding "
                    "Register\" Address=\"0\" NPoint=\"1\" PollTime=\"100\" MaxError=\"0\" Position=\"0\" "
                    "Bit=\"0\" Swap=\"N\" Swap_Word=\"N\" Mnemonic=\"Temperature of the boiler water\"/>"
                    "</Modbus_Read><Modbus_Write/></EtherNetIP_to_Modbus>");
  w->Form_Show();
  ASSERT_TRUE(Show(*w));
  QTableView* view = w->Grids[0];
  const int mnemonic = w->Table.Def.Grids[0].Column_Of("Mnemonic");
  const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
  auto fits = [&](int column, const QString& text) {
    return view->columnWidth(column) >= view->fontMetrics().horizontalAdvance(text) + 2 * margin;
  };
  EXPECT_TRUE(fits(mnemonic, "Temperature of the boiler water")) << view->columnWidth(mnemonic);
  EXPECT_TRUE(fits(w->Table.Def.Grids[0].Column_Of("Type"), "Holding Register"));

  const QString longer = "Temperature of the boiler water at the outlet of the second stage";
  ASSERT_TRUE(Edit(*w, 0, 2, "Mnemonic", longer));
  EXPECT_TRUE(fits(mnemonic, longer)) << view->columnWidth(mnemonic);
  // The write grid keeps its own widths.
  EXPECT_FALSE(fits(w->Table.Def.Grids[1].Column_Of("Mnemonic"), longer));
}

TEST_F(Table_Window_Shape_Test, Windows_Resize_With_Their_Grids_And_Keep_The_Size_They_Were_Left_At) {
  const Window_Case cases[] = {
      {"TFSetAccess", 4, Make<TFSetAccess>(), ""},
      {"TFReceiveJ1939", 6, Make<TFReceiveJ1939>(), ""},
      {"TFReStart_Devices", 8, Make<TFReStart_Devices>(), ""},
      {"TFDefOffset", 1, Make<TFDefOffset>(), ""},
  };
  for (const Window_Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<Table_Window> w = Open(c);
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
    ASSERT_TRUE(Show(*w));
    const QSize opened = w->size();
    EXPECT_LT(w->minimumWidth(), w->maximumWidth());
    EXPECT_LT(w->minimumHeight(), w->maximumHeight());
    EXPECT_LE(w->minimumWidth(), opened.width());
    const QSize pages = w->Pages->size();
    const QRect ok = w->Btn_OK->geometry();

    // Within what a 1366 x 768 screen leaves every window.
    const QSize larger = opened + QSize(200, 60);
    w->resize(larger);
    QApplication::processEvents();
    EXPECT_EQ(w->size(), larger);
    EXPECT_EQ(w->Pages->size(), pages + QSize(200, 60));
    EXPECT_EQ(w->Btn_OK->geometry(), ok.translated(200, 60));
    EXPECT_GT(w->Grids[0]->viewport()->height(), 0);

    // Closed and shown again, it opens at the size it was left at.
    w->Btn_CancelClick();
    w->Form_Show();
    EXPECT_EQ(w->size(), larger);
    ASSERT_TRUE(Show(*w));
    EXPECT_EQ(w->Pages->size(), pages + QSize(200, 60));
    // Never smaller than its buttons need: the row commands stay left of
    // Cancel and OK, all inside the window.
    w->resize(100, 100);
    QApplication::processEvents();
    // The texts' fit may keep it wider than its minimum; never smaller.
    EXPECT_GE(w->width(), w->minimumWidth());
    EXPECT_GE(w->height(), w->minimumHeight());
    const QRect ok_now = w->Btn_OK->geometry();
    EXPECT_LT(w->Btn_Cancel->geometry().right(), w->width());
    EXPECT_LT(ok_now.right(), w->Btn_Cancel->geometry().left());
    for (const QPushButton* b : {w->Btn_DelRow, w->Btn_InsRow, w->Btn_CopyRow, w->Btn_PasteRow,
                                 w->Btn_Export_CSV, w->Btn_Import_CSV})
      if (b) {
        EXPECT_LT(b->geometry().right(), ok_now.left()) << b->text().toStdString();
      }
    w->hide();
  }
}

TEST_F(Table_Window_Shape_Test, Greyed_Cells_Take_No_Value_And_Keep_The_One_They_Hold) {
  struct Case {
    const char* Name;
    Make_Window Window;
    int Grid;
    std::vector<std::pair<std::string, QVariant>> Row; // set in order
    std::string Greyed;                                // a cell the row leaves out of use
    std::string Size_Cell;                             // and the cell that decides it
    QVariant Reaching, Leaving;                        // sizes that take the cell in and out
  };
  const Case cases[] = {
      {"pdo address beyond the dimension",
       Make<TFSet_PDO_Access>(),
       1,
       {{"COB-ID", "0x201"}, {"Dimension", "1"}},
       "Address_B2",
       "Dimension",
       "2",
       "1"},
      {"num sync outside sync mode",
       Make<TFSet_PDO_Access>(),
       1,
       {{"COB-ID", "0x201"}},
       "NumSync",
       "EnableSync",
       Qt::Checked,
       Qt::Unchecked},
      {"sdo address beyond the size",
       Make<TFSet_SDO_Server_Access>(),
       0,
       {{"Index", "0x2000"}, {"NByte", "2"}},
       "Address_B3",
       "NByte",
       "4",
       "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<Table_Window> w = Open({c.Name, 8, c.Window, ""});
    for (const auto& [attribute, value] : c.Row)
      ASSERT_TRUE(Edit(*w, c.Grid, 1, attribute, value)) << attribute;
    const int column = w->Table.Def.Grids[c.Grid].Column_Of(c.Greyed);
    const QModelIndex cell = At(*w, c.Grid, 1, column);
    auto* canopen = dynamic_cast<CANopen_Table_Window*>(w.get());
    ASSERT_NE(canopen, nullptr);
    ASSERT_TRUE(canopen->Cell_Greyed(c.Grid, 1, column));

    // Neither typing nor a value set on the model (as a paste does) reaches it.
    EXPECT_FALSE(cell.flags().testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(Edit(*w, c.Grid, 1, c.Greyed, "7"));
    ASSERT_TRUE(Show(*w));
    w->Pages->setCurrentIndex(c.Grid);
    QTableView* view = w->Grids[c.Grid];
    view->setCurrentIndex(cell);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_7);
    EXPECT_EQ(QApplication::focusWidget(), view) << "no editor opened";
    EXPECT_EQ(cell.data().toString(), "");

    // In use again it takes a value, which it keeps while the row leaves it out.
    ASSERT_TRUE(Edit(*w, c.Grid, 1, c.Size_Cell, c.Reaching));
    EXPECT_TRUE(cell.flags().testFlag(Qt::ItemIsEditable));
    ASSERT_TRUE(Edit(*w, c.Grid, 1, c.Greyed, "7"));
    ASSERT_TRUE(Edit(*w, c.Grid, 1, c.Size_Cell, c.Leaving));
    EXPECT_FALSE(cell.flags().testFlag(Qt::ItemIsEditable));
    EXPECT_EQ(cell.data().toString(), "7");
    w->hide();
  }
}

TEST_F(Table_Window_Shape_Test, Every_Shown_Tab_Has_Its_Caption) {
  for (const Window_Case& c : All_Windows()) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<Table_Window> w = Open(c);
    ASSERT_TRUE(Show(*w));
    if (w->Pages->tabBar()->isVisible())
      for (int g : Shown_Grids(*w)) {
        const int tab = w->Table.Def.Grids[g].Tab_Title;
        EXPECT_GE(tab, 0) << g;
        EXPECT_FALSE(w->Pages->tabText(g).trimmed().isEmpty()) << g;
        EXPECT_EQ(w->Pages->tabText(g).toStdString(), State.Msg(tab)) << g;
      }
    w->hide();
  }
  // The frame windows' tabs are named as the windows.
  std::unique_ptr<Table_Window> send = Open({"TFCAN_Send_Frame", 0, Make<TFCAN_Send_Frame>(), ""});
  EXPECT_EQ(send->Pages->tabText(0).toStdString(), "Send CAN Frames");
  std::unique_ptr<Table_Window> receive = Open({"TFCAN_Rec_Frames", 0, Make<TFCAN_Rec_Frames>(), ""});
  EXPECT_EQ(receive->Pages->tabText(0).toStdString(), "Receive CAN Frames");
}

TEST_F(Table_Window_Shape_Test, Typing_Starts_In_The_First_Cell_Of_The_First_Grid) {
  struct Case {
    Window_Case Window;
    std::string First_Cell; // typed into row 1, column 1; empty for a check box
  };
  const Case cases[] = {
      {{"TFSet_SDO_Server_Access", 8, Make<TFSet_SDO_Server_Access>(), ""}, "0x2000"},
      {{"TFModbus_TCP_Master_Set_Access", 11, Make<TFModbus_TCP_Master_Set_Access>(), ""}, "10.0.0.9"},
      {{"TFSetAccess", 4, Make<TFSetAccess>(), ""}, ""},
      {{"TFNodeGuard", 8, Make<TFNodeGuard>(), ""}, "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Window.Name);
    std::unique_ptr<Table_Window> w = Open(c.Window);
    for (int showing = 1; showing <= 2; ++showing) {
      SCOPED_TRACE(showing);
      w->show();
      w->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
      EXPECT_EQ(QApplication::focusWidget(), w->Grids[0]);
      EXPECT_EQ(w->Grids[0]->currentIndex(), At(*w, 0, 1, 1));
      const std::string typed = c.First_Cell.empty() ? "1" : c.First_Cell;
      for (char ch : typed)
        QTest::keyClick(QApplication::focusWidget(), ch);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QApplication::processEvents(); // the editor commits after its key
      EXPECT_EQ(w->Pages->currentIndex(), 0);
      if (!c.First_Cell.empty()) {
        EXPECT_EQ(At(*w, 0, 1, 1).data().toString().toStdString(), c.First_Cell);
      }
      // Left on the tab bar, the next showing starts in the first cell again.
      w->Pages->tabBar()->setFocus();
      w->Btn_CancelClick();
      w->Form_Show();
    }
  }
}

} // namespace weldar
