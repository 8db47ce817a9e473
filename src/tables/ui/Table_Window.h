#pragma once
// The base of every mapping table window: a tab per grid, each a QTableView
// over a Table_Grid_Model, the title panel, and the row buttons. Form_Show
// resets the grids and loads the window's file of the open project through
// the table model; OK checks the whole table and writes the file; Cancel
// discards. A simple window is its Table_Window_Def; a window with controls
// of its own overrides the hooks below.
//
// The row numbers stand in the grids' row headers, so they stay in place
// while the cells scroll sideways. Columns are as wide as their texts (the
// title in bold, the cells, a list's items). The window opens at its
// definition's size; the user may resize it, and a size the user chose is
// kept for the next showing.
#include "app/App_State.h"
#include "platform/Dialogs.h"
#include "platform/ui/Title_Panel.h"
#include "platform/ui/Weldar_Dialog.h"
#include "tables/Table_Window_Def.h"
#include "tables/ui/Table_Grid_Model.h"

#include <QPushButton>
#include <QSize>
#include <QTabWidget>
#include <QTableView>

#include <optional>
#include <vector>

namespace weldar {

class Table_Window : public Weldar_Dialog {
  Q_OBJECT
public:
  Table_Window(App_State& state, Dialogs& dialogs, Table_Window_Def def, QWidget* parent = nullptr);

  void Set_Lang() override;
  // Resets the grids and loads the file (a missing one gives the reset
  // table). A file that cannot be read is named with its line in an error
  // box; the window then shows the reset grids read-only and OK writes
  // nothing, so the file stays as it is.
  void Form_Show() override;

  // The buttons' handlers; they act on the grid of the active tab and its
  // current row (row 1 when no cell is current).
  void Btn_OKClick();
  void Btn_CancelClick();
  void Btn_DelRowClick();
  void Btn_InsRowClick();
  void Btn_CopyRowClick();
  void Btn_PasteRowClick();
  void Btn_Export_CSVClick();
  void Btn_Import_CSVClick();
  // A double-click on a column title sizes the column when the option is on.
  void Grid_Dbl_Click_Title(int grid, int column);
  // Enter moves to the next cell when the option is on; true when consumed.
  bool Grid_Enter_Key(int grid);

  // The grid of the active tab, its current row (from 1) and a cell to show.
  int Active_Grid() const;
  int Current_Row() const;
  void Select_Cell(int grid, int row, int column);

  // Sizes a grid's columns to their texts, and its row header to the row
  // labels and the row-number column's title. Runs whenever the grid is
  // reset or its titles change; a cell that gets a longer text widens its
  // column.
  void Fit_Columns(int grid);
  void Fit_Row_Header(int grid);

  const Table_Window_Def Def;
  Project_Table Table;   // the description and file of the open project
  Table_Content Content; // what the grids show
  bool Load_Failed = false;

  Title_Panel Title;
  QTabWidget* Pages = nullptr;
  std::vector<QTableView*> Grids;
  std::vector<Table_Grid_Model*> Models;
  QPushButton* Btn_OK = nullptr;
  QPushButton* Btn_Cancel = nullptr;
  QPushButton* Btn_DelRow = nullptr;
  QPushButton* Btn_InsRow = nullptr;
  QPushButton* Btn_CopyRow = nullptr;    // when the window has it
  QPushButton* Btn_PasteRow = nullptr;   // when the window has it
  QPushButton* Btn_Export_CSV = nullptr; // when the window has it
  QPushButton* Btn_Import_CSV = nullptr; // with Export CSV

protected:
  // Hooks for windows with controls of their own.
  // After the base's controls exist (the grids, the buttons).
  virtual void Build_Extra_Controls() {}
  // After the file was loaded into Content and shown.
  virtual void After_Load() {}
  // After the table's checks passed, before the file is written: false
  // stops OK (the window has shown its own message).
  virtual bool Check_Extra() { return true; }
  // After the file was written, before the window closes.
  virtual void After_Save() {}
  // After the captions were set.
  virtual void Set_Lang_Extra() {}
  // A cell was changed by the user.
  virtual void Cell_Edited(int grid, int row, int column);
  // Places the base's controls in a client area of this size (the window's
  // size, after every resize); a window with extra panels may place them
  // around.
  virtual void Apply_Size(const Table_Window_Size& size);
  // The least width of a column, where the window asks for more than the
  // texts need (0: the texts decide).
  virtual int Column_Min_Width(int grid, int column) const;
  // Whether the window opens wide enough to show every column of its first
  // grid without scrolling.
  virtual bool Shows_All_Columns() const { return false; }
  // The smallest client area the window may be resized to.
  virtual QSize Minimum_Client_Size() const;

  // Column 0 again, after rows changed.
  void Refresh_Row_Labels(int grid);
  // The grids show Table and Content again (after they were replaced).
  void Refresh_Grids();

  App_State& State;
  Dialogs& Dlg;

private:
  void Build_Controls() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // The table for the open project; shows and returns false on a failure.
  bool Take_Table();
  // After a grid's model was reset: its hidden columns and widths.
  void Shape_Grid(int grid);
  // A changed range of cells widens the columns its texts no longer fit.
  void Widen_Columns(int grid, const QModelIndex& top_left, const QModelIndex& bottom_right);
  // The window at the size the user left it, else at its definition's.
  void Size_Window();
  int Width_For_All_Columns() const;

  QSize Default_Size;             // the definition's size at the last showing
  std::optional<QSize> User_Size; // the size the user left the window at
};

} // namespace weldar
