#include "tables/ui/Table_Window.h"

#include "app/Product_Profile.h"
#include "platform/Read_Input_File.h"
#include "platform/Weldar_Error.h"
#include "tables/Grid_Routines.h"
#include "tables/ui/Grid_Column_Fit.h"

#include <QEvent>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include <algorithm>

namespace weldar {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr int Title_Height = 70;
constexpr int Button_Row_Height = 44; // the buttons' strip under the tabs
constexpr int Button_Width = 110;     // at least: a longer caption widens its button
constexpr int Button_Height = 30;
constexpr int Button_Gap = 6;
constexpr int Min_Grid_Height = 120;
// A cell's text widens its column up to here; a longer one scrolls in its editor.
constexpr int Max_Cell_Text_Width = 480;

int Button_Width_For(const QPushButton* b) { return std::max(Button_Width, b->sizeHint().width()); }

} // namespace

Table_Window::Table_Window(App_State& state, Dialogs& dialogs, Table_Window_Def def, QWidget* parent)
    : Weldar_Dialog(parent), Def(std::move(def)), State(state), Dlg(dialogs) {
  // A table holds more than any window shows: the user may resize it.
  Qt::WindowFlags flags = Fixed_Dialog_Flags | Qt::WindowMaximizeButtonHint;
  flags.setFlag(Qt::MSWindowsFixedSizeDialogHint, false);
  setWindowFlags(flags);
  // Resized at its frame: a size grip would lie over Cancel in the corner.
  setSizeGripEnabled(false);
  // Only the caption at start: the grids are built when the window is first
  // shown, so that every table window together costs little at start-up.
  Set_Lang();
}

void Table_Window::Build_Controls() {
  const int type = State.Product_Type;
  Title = Make_Title_Panel(this, 1020, QString::fromUtf8(Profile_Of(type).Sw_Code.data()), 24, false);
  Pages = new QTabWidget(this);

  // The grids' shape does not depend on the project; their limits do and are
  // taken again by every Form_Show, which also names a project file that
  // cannot be read (the shape is then taken without the project's files).
  try {
    Table = Def.Table(type, State.Files);
  } catch (const Weldar_Error&) {
    Table = Def.Table(type, Project_Files{});
  }
  Content = Reset_Table(Table.Def);
  for (size_t g = 0; g < Table.Def.Grids.size(); ++g) {
    auto* view = new QTableView;
    auto* model = new Table_Grid_Model(State.Catalog, view);
    view->setModel(model);
    view->setItemDelegate(new Table_Cell_Delegate(*model, view));
    // The row numbers (column 0) as the row header: they stay in place
    // while the cells scroll sideways. The last column takes the width left.
    view->verticalHeader()->setDefaultSectionSize(20);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    view->installEventFilter(this);
    const int grid = static_cast<int>(g);
    connect(view->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this, grid](int column) { Grid_Dbl_Click_Title(grid, column); });
    connect(model, &Table_Grid_Model::Cell_Edited, this,
            [this, grid](int row, int column) { Cell_Edited(grid, row, column); });
    Pages->addTab(view, QString());
    Grids.push_back(view);
    Models.push_back(model);
  }

  auto button = [this](int message, void (Table_Window::*handler)()) -> QPushButton* {
    if (message < 0)
      return nullptr;
    auto* b = new QPushButton(this);
    // Enter belongs to the grid: it never presses a button of the window.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, handler);
    return b;
  };
  const Table_Window_Buttons& m = Def.Buttons;
  Btn_OK = button(m.OK, &Table_Window::Btn_OKClick);
  Btn_Cancel = button(m.Cancel, &Table_Window::Btn_CancelClick);
  Btn_DelRow = button(m.Del_Row, &Table_Window::Btn_DelRowClick);
  Btn_InsRow = button(m.Ins_Row, &Table_Window::Btn_InsRowClick);
  Btn_CopyRow = button(m.Copy_Row, &Table_Window::Btn_CopyRowClick);
  Btn_PasteRow = button(m.Paste_Row, &Table_Window::Btn_PasteRowClick);
  if (m.Export_Csv) {
    Btn_Export_CSV = button(0, &Table_Window::Btn_Export_CSVClick);
    Btn_Import_CSV = button(0, &Table_Window::Btn_Import_CSVClick);
  }
  if (Btn_OK)
    Btn_OK->setDefault(false), Btn_OK->setAutoDefault(false);

  Refresh_Grids();
  Build_Extra_Controls();
  // The grids' shape follows the model each view shows (a window may have
  // put one of its own before the grid's), after the view took each change.
  for (size_t g = 0; g < Grids.size(); ++g) {
    const int grid = static_cast<int>(g);
    QAbstractItemModel* shown = Grids[g]->model();
    connect(shown, &QAbstractItemModel::modelReset, this, [this, grid] { Shape_Grid(grid); });
    connect(shown, &QAbstractItemModel::headerDataChanged, this, [this, grid](Qt::Orientation o, int, int) {
      if (o == Qt::Horizontal)
        Fit_Columns(grid);
      Fit_Row_Header(grid);
    });
    connect(shown, &QAbstractItemModel::dataChanged, this,
            [this, grid](const QModelIndex& top_left, const QModelIndex& bottom_right) {
              Widen_Columns(grid, top_left, bottom_right);
            });
    Shape_Grid(grid);
  }
  Set_Lang();
  Size_Window();
}

int Table_Window::Column_Min_Width(int, int) const { return 0; }

QSize Table_Window::Minimum_Client_Size() const {
  // Every button in its strip, and a few rows of the grid.
  int width = 16;
  for (QPushButton* b : {Btn_DelRow, Btn_InsRow, Btn_CopyRow, Btn_PasteRow, Btn_Export_CSV, Btn_Import_CSV,
                         Btn_Cancel, Btn_OK})
    if (b)
      width += Button_Width_For(b) + Button_Gap;
  return {width + 24, Title_Height + 4 + Min_Grid_Height + Button_Row_Height};
}

void Table_Window::Size_Window() {
  Table_Window_Size size = Def.Size ? Def.Size(State.Product_Type, State.Files) : Table_Window_Size{};
  if (Shows_All_Columns())
    size.Width = std::max(size.Width, Width_For_All_Columns());
  Default_Size = QSize(size.Width, size.Height);
  const QSize least = Minimum_Client_Size();
  setMinimumSize(least);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  resize(User_Size.value_or(Default_Size).expandedTo(least));
  Apply_Size({width(), height()});
}

int Table_Window::Width_For_All_Columns() const {
  if (Grids.empty())
    return 0;
  const QTableView* view = Grids[0];
  int columns = 0;
  for (int c = 0; c < view->model()->columnCount(); ++c)
    if (!view->isColumnHidden(c))
      columns += view->columnWidth(c);
  // The grid's row header, frame and scroll bar, the tab page's frame
  // (measured on a page of any size) and the window's margins.
  QStyleOptionTabWidgetFrame pane;
  pane.initFrom(Pages);
  pane.rect = QRect(0, 0, 1000, 500);
  pane.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, Pages);
  pane.shape = QTabBar::RoundedNorth;
  const int page = style()->subElementRect(QStyle::SE_TabWidgetTabContents, &pane, Pages).width();
  const int chrome =
      (pane.rect.width() - page) + 2 * view->frameWidth() +
      style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view) +
      std::max(view->verticalHeader()->minimumWidth(), view->verticalHeader()->sizeHint().width());
  return 16 + chrome + columns + 2;
}

void Table_Window::Apply_Size(const Table_Window_Size& size) {
  Title.Panel->setGeometry(0, 0, size.Width, Title_Height);
  Title.L_SW_Desc->setGeometry(12, 46, size.Width - 24, 18);
  Pages->setGeometry(8, Title_Height + 4, size.Width - 16,
                     size.Height - Title_Height - 4 - Button_Row_Height);
  const int top = size.Height - Button_Row_Height + (Button_Row_Height - Button_Height) / 2;
  // Row commands from the left, OK and Cancel at the right.
  int left = 8;
  for (QPushButton* b : {Btn_DelRow, Btn_InsRow, Btn_CopyRow, Btn_PasteRow, Btn_Export_CSV, Btn_Import_CSV})
    if (b) {
      const int width = Button_Width_For(b);
      b->setGeometry(left, top, width, Button_Height);
      left += width + Button_Gap;
    }
  int right = size.Width - 8;
  for (QPushButton* b : {Btn_Cancel, Btn_OK})
    if (b) {
      const int width = Button_Width_For(b);
      right -= width;
      b->setGeometry(right, top, width, Button_Height);
      right -= Button_Gap;
    }
}

void Table_Window::resizeEvent(QResizeEvent* event) {
  Weldar_Dialog::resizeEvent(event);
  if (Is_Built())
    Apply_Size({width(), height()});
}

void Table_Window::hideEvent(QHideEvent* event) {
  Weldar_Dialog::hideEvent(event);
  // The window object lives as long as the program: a size the user chose
  // is where the next showing starts.
  if (Is_Built() && !event->spontaneous())
    User_Size = size() != Default_Size ? std::optional<QSize>(size()) : std::nullopt;
}

void Table_Window::Shape_Grid(int g) {
  const Grid_Def* grid = Models[g]->Grid();
  if (!grid)
    return;
  // Column 0 shows as the row header; hidden fields stay hidden.
  for (const Field_Def& f : grid->Fields)
    Grids[g]->setColumnHidden(f.Column, f.Hidden || f.Editor == Editor_Kind::Fixed);
  Fit_Columns(g);
  Fit_Row_Header(g);
}

void Table_Window::Fit_Columns(int g) {
  const Grid_Def* grid = Models[g]->Grid();
  if (!grid)
    return;
  QTableView* view = Grids[g];
  for (const Field_Def& f : grid->Fields) {
    if (view->isColumnHidden(f.Column))
      continue;
    int width = std::max({Column_Min_Width(g, f.Column), Column_Title_Width(view, f.Column),
                          std::min(Column_Cells_Width(view, f.Column), Max_Cell_Text_Width)});
    if (f.Editor == Editor_Kind::List) {
      QStringList items;
      for (const std::string& item : List_Items(f))
        items << QString::fromStdString(item);
      width = std::max(width, List_Editor_Width(view, items, f.Free_Text));
    }
    view->setColumnWidth(f.Column, width);
  }
}

void Table_Window::Fit_Row_Header(int g) {
  QTableView* view = Grids[g];
  const QString title = view->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
  Set_Row_Header_Title(view, title);
  view->verticalHeader()->setMinimumWidth(Row_Header_Width(view, title));
}

void Table_Window::Widen_Columns(int g, const QModelIndex& top_left, const QModelIndex& bottom_right) {
  QTableView* view = Grids[g];
  for (int c = std::max(1, top_left.column()); c <= bottom_right.column(); ++c) {
    if (view->isColumnHidden(c))
      continue;
    const int width =
        std::min(Column_Cells_Width(view, c, top_left.row(), bottom_right.row()), Max_Cell_Text_Width);
    if (width > view->columnWidth(c))
      view->setColumnWidth(c, width);
  }
}

void Table_Window::Set_Lang() {
  if (Def.Caption >= 0)
    setWindowTitle(Q(State.Msg(Def.Caption)));
  if (!Is_Built())
    return;
  if (Def.Description >= 0)
    Title.L_SW_Desc->setText(Q(State.Msg(Def.Description)));
  for (size_t g = 0; g < Grids.size() && g < Table.Def.Grids.size(); ++g) {
    const int tab = Table.Def.Grids[g].Tab_Title;
    Pages->setTabText(static_cast<int>(g), tab >= 0 ? Q(State.Msg(tab)) : QString());
    Models[g]->headerDataChanged(Qt::Horizontal, 0, std::max(0, Models[g]->columnCount() - 1));
  }
  const Table_Window_Buttons& m = Def.Buttons;
  const std::pair<QPushButton*, int> captions[] = {
      {Btn_OK, m.OK},          {Btn_Cancel, m.Cancel},    {Btn_DelRow, m.Del_Row},
      {Btn_InsRow, m.Ins_Row}, {Btn_CopyRow, m.Copy_Row}, {Btn_PasteRow, m.Paste_Row}};
  for (size_t k = 0; k < std::size(captions); ++k)
    if (QPushButton* b = captions[k].first) {
      b->setText(Q(State.Msg(captions[k].second)));
      if (m.Hints[k] >= 0)
        b->setToolTip(Q(State.Msg(m.Hints[k])));
    }
  if (Btn_Export_CSV)
    Btn_Export_CSV->setText("Export CSV");
  if (Btn_Import_CSV)
    Btn_Import_CSV->setText("Import CSV");
  Set_Lang_Extra();
}

bool Table_Window::Take_Table() {
  try {
    Table = Def.Table(State.Product_Type, State.Files);
    return true;
  } catch (const Weldar_Error& e) {
    Dlg.Error(e.what()); // "ParGen.xml" that cannot be read
    return false;
  }
}

void Table_Window::Form_Show() {
  Ensure_Built();
  for (Table_Grid_Model* m : Models) // they point into Table and Content, which are replaced now
    m->Set_Grid(nullptr, nullptr);
  Load_Failed = !Take_Table();
  Content = Reset_Table(Table.Def);
  if (!Load_Failed) {
    try {
      Content = Load_Table_File(Table.Def, Table.Path);
    } catch (const Weldar_Error& e) {
      Dlg.Error(e.what()); // names the file and the line
      Load_Failed = true;
    }
  }
  Refresh_Grids();
  int first = 0;
  while (first + 1 < Pages->count() && !Pages->isTabVisible(first))
    ++first;
  Pages->setCurrentIndex(first);
  for (QTableView* view : Grids)
    view->setCurrentIndex(view->model()->index(0, 1));
  After_Load();
  Size_Window();
  // Typing starts in the first cell, not on the tab bar (which would take
  // the first key as a tab choice).
  if (first < static_cast<int>(Grids.size()))
    Grids[first]->setFocus(Qt::OtherFocusReason);
}

void Table_Window::Refresh_Grids() {
  for (size_t g = 0; g < Models.size() && g < Table.Def.Grids.size(); ++g) {
    const Grid_Def& grid = Table.Def.Grids[g];
    Models[g]->Set_Grid(&grid, &Content.Grids[g]); // the reset shapes the grid's columns
    Models[g]->Set_Read_Only(Load_Failed);
    Pages->setTabVisible(static_cast<int>(g), !grid.Hidden);
    Refresh_Row_Labels(static_cast<int>(g));
  }
  // A single grid without a caption has no tab to choose.
  int shown = 0;
  bool captioned = true;
  for (const Grid_Def& grid : Table.Def.Grids)
    if (!grid.Hidden) {
      ++shown;
      captioned = captioned && grid.Tab_Title >= 0;
    }
  if (shown == 1 && !captioned)
    Pages->tabBar()->hide();
  if (Btn_OK)
    Btn_OK->setEnabled(!Load_Failed);
}

void Table_Window::Refresh_Row_Labels(int g) {
  if (Def.Row_Labels)
    Models[g]->Set_Row_Labels(Def.Row_Labels(Table.Def.Grids[g], Content.Grids[g]));
}

void Table_Window::Cell_Edited(int grid, int, int column) {
  if (column == 1 && Def.Row_Labels)
    Refresh_Row_Labels(grid);
}

int Table_Window::Active_Grid() const { return Pages ? std::max(0, Pages->currentIndex()) : 0; }

int Table_Window::Current_Row() const {
  const QModelIndex current = Grids.at(Active_Grid())->currentIndex();
  return current.isValid() ? current.row() + 1 : 1;
}

void Table_Window::Select_Cell(int grid, int row, int column) {
  if (grid < 0 || grid >= static_cast<int>(Grids.size()))
    return;
  Pages->setCurrentIndex(grid);
  QTableView* view = Grids[grid];
  // Column 0 is the row header: a check of a whole row shows its first cell.
  const QModelIndex index = view->model()->index(std::max(0, row - 1), std::max(1, column));
  view->setCurrentIndex(index);
  view->scrollTo(index);
  view->setFocus();
}

void Table_Window::Btn_OKClick() {
  if (Load_Failed)
    return; // the file on disk is not what the grids show: never write over it
  // An open cell editor has committed already: the click took its focus.
  const Table_Check check = Check_Table(Table.Def, Content);
  if (!check.Ok()) {
    Dlg.Error(Table_Check_Text(State.Catalog, check));
    Select_Cell(check.Grid, check.Row, check.Column);
    return;
  }
  if (!Check_Extra())
    return;
  try {
    Save_Table_File(Table.Def, Content, Table.Path);
  } catch (const Weldar_Error& e) {
    Dlg.Error(e.what());
    return;
  }
  After_Save();
  accept();
}

void Table_Window::Btn_CancelClick() { reject(); }

void Table_Window::Btn_DelRowClick() {
  const int g = Active_Grid(), row = Current_Row();
  const Grid_Def& grid = Table.Def.Grids[g];
  if (Load_Failed || !Dlg.Ask_Yes_No(Delete_Row_Question(State.Catalog, grid, row)))
    return;
  Delete_Grid_Row(grid, Content.Grids[g], row);
  Models[g]->Content_Changed();
  Refresh_Row_Labels(g);
}

void Table_Window::Btn_InsRowClick() {
  const int g = Active_Grid();
  if (Load_Failed)
    return;
  Insert_Grid_Row(Table.Def.Grids[g], Content.Grids[g], Current_Row());
  Models[g]->Content_Changed();
  Refresh_Row_Labels(g);
}

void Table_Window::Btn_CopyRowClick() {
  const int g = Active_Grid();
  Copy_Grid_Row(Table.Def.Grids[g], Content.Grids[g], Current_Row(), State.Row_Clipboard);
  State.Row_Clipboard_Shape = Grid_Shape(Table.Def.Grids[g]);
}

void Table_Window::Btn_PasteRowClick() {
  const int g = Active_Grid();
  if (Load_Failed)
    return;
  const Grid_Def& grid = Table.Def.Grids[g];
  // The clipboard is program-wide: a row copied from a grid of this shape,
  // in this window or another, pastes; a row of another grid does not.
  const bool copied = !State.Row_Clipboard.empty() && State.Row_Clipboard_Shape == Grid_Shape(grid);
  if (Paste_Grid_Row(grid, Content.Grids[g], Current_Row(), State.Row_Clipboard, copied, Dlg,
                     State.Catalog) == Paste_Outcome::Pasted) {
    Models[g]->Content_Changed();
    Refresh_Row_Labels(g);
  }
}

void Table_Window::Btn_Export_CSVClick() {
  const int g = Active_Grid();
  const auto path = Dlg.Save_File_Name(Csv_Dialog_Options(State.Project_Folder));
  if (!path)
    return;
  std::error_code ec;
  if (std::filesystem::exists(*path, ec) &&
      Dlg.Message(State.Msg(1103), Msg_Icon::Confirmation, Msg_Buttons::Yes_No_Cancel) != Msg_Answer::Yes)
    return;
  std::vector<Csv_Lost_Cell> lost;
  try {
    lost = Export_Grid_Csv(Table.Def.Grids[g], Content.Grids[g], State.Catalog, *path);
  } catch (const Weldar_Error& e) {
    Dlg.Error(e.what());
    return;
  }
  if (lost.empty())
    return;
  // The file is written, but never with a silent loss: the cells that lost
  // characters are named (the first ones, then how many more).
  constexpr size_t Shown = 20;
  std::string text = State.Msg(2180);
  for (size_t k = 0; k < lost.size() && k < Shown; ++k) {
    const Csv_Lost_Cell& c = lost[k];
    const std::string& title = State.Catalog[Table.Def.Grids[g].Fields.at(c.Column).Title];
    text +=
        "\n" + (c.Row == 0 ? State.Msg(2182) : State.Msg(2181) + " " + std::to_string(c.Row)) + ", " + title;
  }
  if (lost.size() > Shown)
    text += "\n" + std::to_string(lost.size() - Shown) + " " + State.Msg(2183);
  Dlg.Message(text, Msg_Icon::Warning, Msg_Buttons::Ok);
}

void Table_Window::Btn_Import_CSVClick() {
  const int g = Active_Grid();
  if (Load_Failed)
    return;
  const auto path = Dlg.Open_File_Name(Csv_Dialog_Options(State.Project_Folder));
  if (!path)
    return;
  Csv_Import import;
  try {
    import = Import_Grid_Csv(Table.Def, g, Content, Read_Input_File(*path), State.Catalog);
  } catch (const Weldar_Error& e) {
    Dlg.Error(e.what());
    return;
  }
  if (!import.Ok()) {
    // Every failing line at once, and the grid as it was.
    std::string text = path->filename().string() + ":";
    for (const Csv_Line_Problem& p : import.Problems)
      text += "\n" + (p.Line > 0 ? "line " + std::to_string(p.Line) + ": " : std::string()) + p.Text;
    Dlg.Error(text);
    return;
  }
  Content.Grids[g] = std::move(import.Data);
  Models[g]->Content_Changed();
  Refresh_Row_Labels(g);
}

void Table_Window::Grid_Dbl_Click_Title(int grid, int column) {
  if (Auto_Size_On_Double_Click(State.Settings.Double_Click_Auto_Size, 0))
    Grids.at(grid)->resizeColumnToContents(column);
}

bool Table_Window::Grid_Enter_Key(int g) {
  if (!State.Settings.Enable_Jump_Field_Tables)
    return false;
  QTableView* view = Grids.at(g);
  const QModelIndex current = view->currentIndex();
  if (current.isValid()) {
    const Grid_Cell next = Next_Cell_On_Enter(Table.Def.Grids[g], {current.row() + 1, current.column()});
    view->setCurrentIndex(view->model()->index(next.Row - 1, next.Column));
  }
  return true; // with the option on, Enter is consumed in every case
}

bool Table_Window::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
      for (size_t g = 0; g < Grids.size(); ++g)
        if (watched == Grids[g])
          return Grid_Enter_Key(static_cast<int>(g));
  }
  return Weldar_Dialog::eventFilter(watched, event);
}

} // namespace weldar
