#pragma once
// One grid of a table window as a Qt model: a thin view of a Grid_Def and
// its Grid_Content, without an item per cell, so a grid of 1,024 rows costs
// no more than the texts it holds. Check-box cells are "Y" / "N" behind a
// check state; list cells take only their items; text cells are cut at
// their length. Column 0 (the row numbers or labels) is also the vertical
// header, so a view can keep it in place while the cells scroll. The
// delegate gives each column the editor of its field.
#include "lang/Message_Catalog.h"
#include "tables/Table_Model.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <functional>
#include <string>
#include <vector>

namespace weldar {

class Table_Grid_Model : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit Table_Grid_Model(const Message_Catalog& catalog, QObject* parent = nullptr);

  // Shows another grid (or the same after it was replaced): a model reset.
  void Set_Grid(const Grid_Def* grid, Grid_Content* data);
  const Grid_Def* Grid() const { return Def; }
  Grid_Content* Data() const { return Content; }
  // After the content changed outside the model (row commands, import).
  void Content_Changed();
  // Texts of column 0 (one per row); the row numbers when empty.
  void Set_Row_Labels(std::vector<std::string> labels);
  // No cell can be edited (a file that could not be read is shown).
  void Set_Read_Only(bool read_only);
  // Cells (row from 1) that take no value for now, whatever sets them: an
  // editor, a check box, a paste. They keep what they hold.
  void Set_Cell_Locked(std::function<bool(int row, int column)> locked);
  bool Cell_Locked(int row, int column) const { return Locked && Locked(row, column); }
  // The hint of a row's header (row from 1); none when empty.
  void Set_Row_Hint(std::function<std::string(int row)> hint);

  // The cell text as stored (row from 1, as in the grid).
  const std::string& Cell(int row, int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
  // A cell was changed through the model (by an editor, a click, a test).
  void Cell_Edited(int row, int column);

private:
  const Field_Def* Field_At(int column) const;
  QString Row_Label(int row) const; // row from 0
  void Row_Labels_Changed();
  const Message_Catalog& Catalog;
  const Grid_Def* Def = nullptr;
  Grid_Content* Content = nullptr;
  std::vector<std::string> Row_Labels;
  bool Read_Only = false;
  std::function<bool(int, int)> Locked;
  std::function<std::string(int)> Hint;
};

// Editors by field: a line edit held to the field's length, a list of the
// items (editable when the field takes typed text), nothing for check boxes
// (they are ticked in place).
class Table_Cell_Delegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit Table_Cell_Delegate(const Table_Grid_Model& model, QObject* parent = nullptr);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
  const Table_Grid_Model& Model;
};

} // namespace weldar
