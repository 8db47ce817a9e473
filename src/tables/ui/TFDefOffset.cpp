/*
 * Edits DeviceNet default offsets one slave at a time. An upper table lists the slaves, and two
 * lower grids show only the selected slave's byte rows. The full table stays in Content. Selecting
 * a slave copies that slave's span of each grid into Slave_Grid and Slave_Data and points the grid
 * models at those copies. Cell_Edited writes each edited row back into Content. OK checks the
 * whole Content; on a fault it maps the failing row to its slave and byte, selects them, and
 * otherwise saves.
 */
#include "tables/ui/TFDefOffset.h"

#include "platform/Weldar_Error.h"
#include "tables/ui/Grid_Column_Fit.h"

#include <QHeaderView>
#include <QSignalBlocker>

#include <algorithm>

namespace weldar {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr int Upper_Top = 74;          // under the title panel
constexpr int Upper_Grid_Height = 170; // the slaves
// Lower_Top is 74 + 20 + 170 + 48 = 312. This places the lower grids under the slave table and
// leaves room for two labels, at 270 and 288.
constexpr int Lower_Top = Upper_Top + 20 + Upper_Grid_Height + 48;

} // namespace

TFDefOffset::TFDefOffset(App_State& state, Dialogs& dialogs, QWidget* parent)
    : Table_Window(state, dialogs, Def_Offset_Window(), parent) {}

void TFDefOffset::Build_Extra_Controls() {
  L_Select_Slave = new QLabel(this);
  L_Select_Position = new QLabel(this);
  L_None_Hint = new QLabel(this);
  ACG_DN_Slaves = new QTableWidget(0, 4, this);
  ACG_DN_Slaves->verticalHeader()->hide();
  ACG_DN_Slaves->verticalHeader()->setDefaultSectionSize(20);
  ACG_DN_Slaves->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ACG_DN_Slaves->setSelectionBehavior(QAbstractItemView::SelectRows);
  ACG_DN_Slaves->setSelectionMode(QAbstractItemView::SingleSelection);
  // currentCellChanged also fires when the column changes within the same row. The row != previous
  // test ignores those changes.
  connect(ACG_DN_Slaves, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
    if (row >= 0 && row != previous)
      ACG_DN_SlavesClick(row);
  });
  // OK finds a failing byte in the slave's rows the tabs show.
  disconnect(Btn_OK, &QPushButton::clicked, this, nullptr);
  // The base class's OK handler was disconnected above, so only this window's Btn_OKClick runs.
  connect(Btn_OK, &QPushButton::clicked, this, [this] { Btn_OKClick(); });
}

QSize TFDefOffset::Minimum_Client_Size() const {
  const QSize least = Table_Window::Minimum_Client_Size();
  // The height is at least 312 + 100 + 44 = 456: at least 100 pixels for the lower grids and 44
  // for the button strip.
  return {least.width(), std::max(least.height(), Lower_Top + 100 + 44)};
}

void TFDefOffset::Fit_Slave_Columns() {
  for (int c = 0; c < ACG_DN_Slaves->columnCount(); ++c)
    ACG_DN_Slaves->setColumnWidth(
        c, std::max(Column_Title_Width(ACG_DN_Slaves, c), Column_Cells_Width(ACG_DN_Slaves, c)));
}

void TFDefOffset::Apply_Size(const Table_Window_Size& size) {
  Table_Window::Apply_Size(size);
  Pages->setGeometry(8, Lower_Top, size.Width - 16, size.Height - Lower_Top - 44);
  // Without the slave controls, only the pages are placed.
  if (!ACG_DN_Slaves)
    return;
  L_Select_Slave->setGeometry(8, Upper_Top, size.Width - 16, 18);
  ACG_DN_Slaves->setGeometry(8, Upper_Top + 20, size.Width - 16, Upper_Grid_Height);
  L_Select_Position->setGeometry(8, Upper_Top + 20 + Upper_Grid_Height + 6, size.Width - 16, 18);
  L_None_Hint->setGeometry(8, Upper_Top + 20 + Upper_Grid_Height + 24, size.Width - 16, 18);
}

void TFDefOffset::Set_Lang_Extra() {
  if (!ACG_DN_Slaves)
    return;
  L_Select_Slave->setText(Q(State.Msg(566)));
  L_Select_Position->setText(Q(State.Msg(567)));
  // The hint quotes DeviceNet_No_Offset between two catalog messages.
  L_None_Hint->setText(Q(State.Msg(568) + " \"" + DeviceNet_No_Offset + "\" " + State.Msg(569)));
  QStringList titles;
  for (int m = 572; m <= 575; ++m)
    titles << Q(State.Msg(m));
  ACG_DN_Slaves->setHorizontalHeaderLabels(titles);
  Fit_Slave_Columns();
}

void TFDefOffset::After_Load() {
  List_Slaves_DN.clear();
  // When the table failed to load, no slaves are read, so the list stays empty.
  if (!Load_Failed) {
    try {
      List_Slaves_DN = Read_DeviceNet_Offsets_Context(State.Product_Type, State.Files).Slaves;
    } catch (const Weldar_Error&) {
      // Read a moment ago for the table: a file changed since shows no slaves.
    }
  }
  // The table's groups are the slaves; a list read apart may not match them.
  if (List_Slaves_DN.size() != Table.Def.Grids[0].Group_Rows.size())
    List_Slaves_DN.clear();
  {
    // Signals are blocked while filling, so no click handler runs on a half-filled table.
    QSignalBlocker quiet(ACG_DN_Slaves);
    ACG_DN_Slaves->clearContents();
    ACG_DN_Slaves->setRowCount(static_cast<int>(List_Slaves_DN.size()));
    for (int r = 0; r < ACG_DN_Slaves->rowCount(); ++r) {
      const DeviceNet_Slave& s = List_Slaves_DN[static_cast<size_t>(r)];
      const std::string cells[] = {s.ID, s.NB_IN, s.NB_OUT, s.Mnemonic};
      for (int c = 0; c < 4; ++c)
        ACG_DN_Slaves->setItem(r, c, new QTableWidgetItem(Q(cells[c])));
    }
  }
  Fit_Slave_Columns();
  // Slave_Before_Select is cleared here, before selecting the first slave, or -1 when there are
  // none.
  Slave_Before_Select = -1;
  ACG_DN_SlavesClick(List_Slaves_DN.empty() ? -1 : 0);
}

void TFDefOffset::ACG_DN_SlavesClick(int slave) {
  // An index past the list is ignored. A value of -1 is allowed and gives each grid a default
  // Group_Span.
  if (slave >= static_cast<int>(List_Slaves_DN.size()))
    return;
  // The edits of the slave shown before are in the table already: every
  // cell is stored as it changes.
  Slave_Before_Select = slave;
  {
    QSignalBlocker quiet(ACG_DN_Slaves);
    if (slave >= 0)
      ACG_DN_Slaves->setCurrentCell(slave, 0);
  }
  for (int g = 0; g < 2; ++g) {
    const Grid_Def& whole = Table.Def.Grids[static_cast<size_t>(g)];
    Slave_Span[g] = slave >= 0 ? DeviceNet_Slave_Bytes(Table.Def, g, slave) : Group_Span{};
    // The copy keeps the grid's columns but drops its groups, and its row count is the slave's
    // span. For example, with First 16 and Count 8, Content rows 16 to 23 become Slave_Data rows 0
    // to 7.
    Slave_Grid[g] = whole;
    Slave_Grid[g].Group_Rows.clear();
    Slave_Grid[g].Rows = Slave_Span[g].Count;
    Slave_Data[g] = {};
    const Grid_Content& all = Content.Grids[static_cast<size_t>(g)];
    for (int r = 0; r < Slave_Span[g].Count; ++r) {
      const size_t k = static_cast<size_t>(Slave_Span[g].First + r);
      Slave_Data[g].Rows.push_back(all.Rows.at(k));
      Slave_Data[g].Source_Lines.push_back(all.Source_Lines.at(k));
    }
    // The models now show the member copies, not Content, so edits reach Content only through
    // Cell_Edited.
    Models[static_cast<size_t>(g)]->Set_Grid(&Slave_Grid[g], &Slave_Data[g]);
    Models[static_cast<size_t>(g)]->Set_Row_Labels(Slave_Byte_Labels(Slave_Grid[g], Slave_Data[g]));
    Grids[static_cast<size_t>(g)]->setCurrentIndex(Models[static_cast<size_t>(g)]->index(0, 1));
  }
}

void TFDefOffset::Cell_Edited(int grid, int row, int) {
  // The row is 1-based within the slave's span. For example, with First 16, row 3 is written to
  // Content row 18.
  if (grid < 0 || grid > 1 || row < 1 || row > Slave_Span[grid].Count)
    return;
  Content.Grids[static_cast<size_t>(grid)].Rows.at(static_cast<size_t>(Slave_Span[grid].First + row - 1)) =
      Slave_Data[grid].Rows[static_cast<size_t>(row - 1)];
}

void TFDefOffset::Btn_OKClick() {
  if (Load_Failed)
    return; // the file on disk is not what the grids show: never write over it
  const Table_Check check = Check_Table(Table.Def, Content);
  if (!check.Ok()) {
    Dlg.Error(Table_Check_Text(State.Catalog, check));
    if (check.Grid >= 0 && check.Grid < 2 && check.Row >= 1) {
      // Group_Place_Of turns a whole-grid row, counted from 0, into the slave (Group) and the row
      // within that slave (Index). Those are then selected and scrolled to.
      const Group_Place p = Group_Place_Of(Table.Def.Grids[static_cast<size_t>(check.Grid)], check.Row - 1);
      if (p.Group >= 0) {
        ACG_DN_SlavesClick(p.Group);
        Pages->setCurrentIndex(check.Grid);
        QTableView* view = Grids[static_cast<size_t>(check.Grid)];
        // A negative check.Column is clamped to the first column.
        const QModelIndex at = view->model()->index(p.Index, std::max(0, check.Column));
        view->setCurrentIndex(at);
        view->scrollTo(at);
        view->setFocus();
      }
    }
    return;
  }
  try {
    // The whole Content is saved, covering every slave and not just the one shown.
    Save_Table_File(Table.Def, Content, Table.Path);
  } catch (const Weldar_Error& e) {
    Dlg.Error(e.what());
    return;
  }
  accept();
}

} // namespace weldar
