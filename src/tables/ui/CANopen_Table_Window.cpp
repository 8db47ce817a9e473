/*
 * Shows table grids where a cell that CANopen_Cell_Unused reports for its row is greyed and cannot
 * be edited. Each row number carries the hint that CANopen_Row_Mode_Hint gives for that row.
 * Build_Extra_Controls gives each grid's delegate and model the same predicate for greying and
 * locking, plus a hint callback. Both call back into the window, which reads the rows currently
 * held in Content. Cell_Edited repaints the grid afterwards, because one edited cell can change
 * the greying of other cells in its row and the row's hint.
 */
#include "tables/ui/CANopen_Table_Window.h"

#include "tables/CANopen_Windows.h"

#include <QAbstractItemView>
#include <QHeaderView>

namespace weldar {

CANopen_Cell_Delegate::CANopen_Cell_Delegate(const Table_Grid_Model& model,
                                             std::function<bool(int row, int column)> greyed, QObject* parent)
    : Table_Cell_Delegate(model, parent), Is_Greyed(std::move(greyed)) {}

void CANopen_Cell_Delegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  Table_Cell_Delegate::initStyleOption(option, index);
  // The delegate's model rows count from 0 while Is_Greyed counts from 1, hence the + 1.
  if (!index.isValid() || !Is_Greyed(index.row() + 1, index.column()))
    return;
  // The enabled flag is cleared and the disabled colour group is used, so the style paints the
  // cell, text and background as disabled.
  option->state &= ~QStyle::State_Enabled;
  option->palette.setCurrentColorGroup(QPalette::Disabled);
  option->backgroundBrush = option->palette.brush(QPalette::Disabled, QPalette::Window);
}

CANopen_Table_Window::CANopen_Table_Window(App_State& state, Dialogs& dialogs, Table_Window_Def def,
                                           QWidget* parent)
    : Table_Window(state, dialogs, std::move(def), parent) {}

bool CANopen_Table_Window::Cell_Greyed(int grid, int row, int column) const {
  // A grid outside either the definition or the content, or a row outside 1 to the number of rows,
  // is never greyed.
  if (grid < 0 || grid >= static_cast<int>(Table.Def.Grids.size()) ||
      grid >= static_cast<int>(Content.Grids.size()))
    return false;
  const std::vector<Table_Row>& rows = Content.Grids[grid].Rows;
  if (row < 1 || row > static_cast<int>(rows.size()))
    return false;
  return CANopen_Cell_Unused(Table.Def.Grids[grid], rows[row - 1], column);
}

std::string CANopen_Table_Window::Row_Hint(int grid, int row) const {
  if (grid < 0 || grid >= static_cast<int>(Table.Def.Grids.size()) ||
      grid >= static_cast<int>(Content.Grids.size()))
    return {};
  const Grid_Def& def = Table.Def.Grids[grid];
  const Grid_Content& data = Content.Grids[grid];
  // Only a used row reaches the device.
  if (row < 1 || row > Used_Rows(def, data))
    return {};
  return CANopen_Row_Mode_Hint(def, data.Rows[row - 1]);
}

void CANopen_Table_Window::Build_Extra_Controls() {
  for (size_t g = 0; g < Grids.size(); ++g) {
    const int grid = static_cast<int>(g);
    // The grid index is captured by value, so each grid's delegate and model ask about their own
    // grid.
    auto greyed = [this, grid](int row, int column) { return Cell_Greyed(grid, row, column); };
    QAbstractItemDelegate* old = Grids[g]->itemDelegate();
    Grids[g]->setItemDelegate(new CANopen_Cell_Delegate(*Models[g], greyed, Grids[g]));
    // The old delegate is deleted only after the view holds the new one, so the view never points
    // at a deleted delegate.
    delete old;
    Models[g]->Set_Cell_Locked(greyed);
    Models[g]->Set_Row_Hint([this, grid](int row) { return Row_Hint(grid, row); });
  }
}

void CANopen_Table_Window::Cell_Edited(int grid, int row, int column) {
  Table_Window::Cell_Edited(grid, row, column);
  // A size or sync cell changes which cells of its row are in use, and the
  // row's mode.
  Grids.at(grid)->viewport()->update();
  // The row header is repainted too, because the hint shown on the row number can change with the
  // edit.
  Grids.at(grid)->verticalHeader()->viewport()->update();
}

} // namespace weldar
