#pragma once
// The base of the SDO and PDO windows: a table window whose grids show the
// cells a row leaves out of use greyed (address cells beyond the object's
// size, "Num Sync" outside sync mode) and give, on the row number, the mode
// byte the row sends to the device.
#include "tables/ui/Table_Window.h"

#include <functional>
#include <string>

namespace weldar {

// The grid's editors, painting the cells `Greyed` names as disabled. Such
// cells take no value (the model refuses them) but keep the one they hold,
// which counts again when the row's size reaches them.
class CANopen_Cell_Delegate : public Table_Cell_Delegate {
  Q_OBJECT
public:
  CANopen_Cell_Delegate(const Table_Grid_Model& model, std::function<bool(int row, int column)> greyed,
                        QObject* parent = nullptr);
  // Row from 1, as in the grid.
  bool Greyed(int row, int column) const { return Is_Greyed(row, column); }

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
  std::function<bool(int, int)> Is_Greyed;
};

class CANopen_Table_Window : public Table_Window {
  Q_OBJECT
public:
  CANopen_Table_Window(App_State& state, Dialogs& dialogs, Table_Window_Def def, QWidget* parent = nullptr);

  // Whether a cell (row from 1) is shown greyed, and the hint of a row.
  bool Cell_Greyed(int grid, int row, int column) const;
  std::string Row_Hint(int grid, int row) const;

protected:
  void Build_Extra_Controls() override;
  void Cell_Edited(int grid, int row, int column) override;
};

} // namespace weldar
