/*
 * Implements the grid model and its delegate. The model holds no cells of its own: it reads and
 * writes the Grid_Content rows it is pointed at, numbering rows from 1 as Grid_Content does while
 * Qt counts from 0. Every edit passes setData, which applies the field's rules, zeroes the row's
 * Source_Lines entry and emits Cell_Edited for the window. Changes made outside the model must be
 * reported with Content_Changed. The delegate picks the editor from the field kind and returns its
 * text through setData, so the same rules hold for typed input.
 */
#include "tables/ui/Table_Grid_Model.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace weldar {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
// A static empty string lets Cell return a reference for rows or columns outside the content.
const std::string Empty_Cell;

} // namespace

Table_Grid_Model::Table_Grid_Model(const Message_Catalog& catalog, QObject* parent)
    : QAbstractTableModel(parent), Catalog(catalog) {}

// Only pointers are kept; the caller owns both and must call Set_Grid again, or pass nulls, before
// replacing them.
void Table_Grid_Model::Set_Grid(const Grid_Def* grid, Grid_Content* data) {
  beginResetModel();
  Def = grid;
  Content = data;
  // Labels of the previous grid no longer fit, so the window sets new ones after the reset.
  Row_Labels.clear();
  endResetModel();
}

void Table_Grid_Model::Content_Changed() {
  // One range covers every cell, since row commands can move any row. An empty grid emits nothing,
  // because index(-1, -1) would be invalid.
  if (rowCount() > 0 && columnCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  // The hints of the rows follow their cells.
  if (Hint && rowCount() > 0)
    emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

void Table_Grid_Model::Set_Row_Labels(std::vector<std::string> labels) {
  Row_Labels = std::move(labels);
  Row_Labels_Changed();
}

void Table_Grid_Model::Row_Labels_Changed() {
  if (rowCount() == 0)
    return;
  emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
  emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

void Table_Grid_Model::Set_Cell_Locked(std::function<bool(int row, int column)> locked) {
  Locked = std::move(locked);
}

void Table_Grid_Model::Set_Row_Hint(std::function<std::string(int row)> hint) { Hint = std::move(hint); }

void Table_Grid_Model::Set_Read_Only(bool read_only) {
  if (Read_Only == read_only)
    return;
  beginResetModel();
  Read_Only = read_only;
  endResetModel();
}

const Field_Def* Table_Grid_Model::Field_At(int column) const {
  if (!Def || column < 0 || column >= Def->Column_Count())
    return nullptr;
  return &Def->Fields[static_cast<size_t>(column)];
}

const std::string& Table_Grid_Model::Cell(int row, int column) const {
  // Row 1 reads Rows[0]. Rows past the content, or columns missing from a short row, read as
  // empty.
  if (!Content || row < 1 || row > static_cast<int>(Content->Rows.size()))
    return Empty_Cell;
  const Table_Row& cells = Content->Rows[static_cast<size_t>(row - 1)];
  return column >= 0 && column < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(column)]
                                                                : Empty_Cell;
}

int Table_Grid_Model::rowCount(const QModelIndex& parent) const {
  // Shows the lesser of the defined and stored rows; for example, Def->Rows 30 with 32 stored rows
  // shows 30.
  return parent.isValid() || !Def || !Content ? 0
                                              : std::min(Def->Rows, static_cast<int>(Content->Rows.size()));
}

int Table_Grid_Model::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !Def ? 0 : Def->Column_Count();
}

QString Table_Grid_Model::Row_Label(int row) const {
  // Once labels are set, a row past their end shows blank rather than a number.
  if (!Row_Labels.empty())
    return row < static_cast<int>(Row_Labels.size()) ? Q(Row_Labels[static_cast<size_t>(row)]) : QString();
  return QString::number(row + 1);
}

QVariant Table_Grid_Model::data(const QModelIndex& index, int role) const {
  const Field_Def* f = index.isValid() ? Field_At(index.column()) : nullptr;
  if (!f)
    return {};
  const int row = index.row() + 1;
  // The stored text of a Fixed column is never shown or edited; it displays only its label.
  if (f->Editor == Editor_Kind::Fixed)
    return role == Qt::DisplayRole ? QVariant(Row_Label(index.row())) : QVariant();
  const std::string& cell = Cell(row, index.column());
  if (f->Editor == Editor_Kind::Check_Box) {
    // A cell shows ticked when Cell_Is matches its text to "Y"; any other text, including empty,
    // shows unticked.
    if (role == Qt::CheckStateRole)
      return Cell_Is(cell, "Y") ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::EditRole)
      return Q(cell);
    return {};
  }
  if (role == Qt::DisplayRole || role == Qt::EditRole)
    return Q(cell);
  return {};
}

bool Table_Grid_Model::setData(const QModelIndex& index, const QVariant& value, int role) {
  const Field_Def* f = index.isValid() ? Field_At(index.column()) : nullptr;
  // A row past rowCount is refused before Content->Rows is indexed. Locks take rows from 1, hence
  // row + 1.
  if (!f || Read_Only || f->Editor == Editor_Kind::Fixed || index.row() >= rowCount() ||
      Cell_Locked(index.row() + 1, index.column()))
    return false;
  std::string text;
  if (f->Editor == Editor_Kind::Check_Box) {
    if (role == Qt::CheckStateRole)
      text = value.value<Qt::CheckState>() == Qt::Checked ? "Y" : "N";
    else if (role == Qt::EditRole && (value.toString() == "Y" || value.toString() == "N"))
      text = value.toString().toStdString();
    else
      return false;
  } else {
    if (role != Qt::EditRole)
      return false;
    text = value.toString().toStdString();
    // Empty text always passes so a list cell can be cleared; a free-text list takes any text.
    if (f->Editor == Editor_Kind::List && !f->Free_Text && !text.empty() && !Is_List_Item(*f, text))
      return false; // a list offers only its items
    if (f->Max_Length > 0) {
      // Cut at a whole character (the cell text is UTF-8).
      const QString q = QString::fromStdString(text);
      // The limit counts QString units, the same unit the editors' setMaxLength uses; for example,
      // Max_Length 4 cuts "abcdef" to "abcd".
      if (q.size() > f->Max_Length)
        text = q.left(f->Max_Length).toStdString();
    }
  }
  Table_Row& cells = Content->Rows[static_cast<size_t>(index.row())];
  // A short stored row is first widened to every field, so the column index is in range.
  if (cells.size() < Def->Fields.size())
    cells.resize(Def->Fields.size());
  // Unchanged text returns true without signals, leaving Source_Lines and Cell_Edited untouched.
  if (cells[static_cast<size_t>(index.column())] == text)
    return true;
  cells[static_cast<size_t>(index.column())] = std::move(text);
  if (index.row() < static_cast<int>(Content->Source_Lines.size()))
    Content->Source_Lines[static_cast<size_t>(index.row())] = 0;
  emit dataChanged(index, index);
  // Reports the row from 1, as Cell and the window's handlers expect.
  emit Cell_Edited(index.row() + 1, index.column());
  return true;
}

QVariant Table_Grid_Model::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    if (section < 0 || section >= rowCount())
      return {};
    if (role == Qt::DisplayRole)
      return Row_Label(section);
    if (role == Qt::ToolTipRole && Hint) {
      // The hint also takes the row from 1; an empty hint gives no tooltip.
      const std::string hint = Hint(section + 1);
      return hint.empty() ? QVariant() : QVariant(Q(hint));
    }
    return {};
  }
  if (role != Qt::DisplayRole)
    return {};
  const Field_Def* f = Field_At(section);
  // A title number below 0 leaves the column without a heading.
  return f && f->Title >= 0 ? Q(Catalog[f->Title]) : QVariant();
}

Qt::ItemFlags Table_Grid_Model::flags(const QModelIndex& index) const {
  const Field_Def* f = index.isValid() ? Field_At(index.column()) : nullptr;
  if (!f)
    return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Read-only and locked cells stay enabled and selectable, so the current cell can still move
  // onto them.
  if (Read_Only || f->Editor == Editor_Kind::Fixed || Cell_Locked(index.row() + 1, index.column()))
    return flags;
  // Check-box cells are checkable but not editable, so no editor opens; ticks arrive through
  // CheckStateRole.
  return flags | (f->Editor == Editor_Kind::Check_Box ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

Table_Cell_Delegate::Table_Cell_Delegate(const Table_Grid_Model& model, QObject* parent)
    : QStyledItemDelegate(parent), Model(model) {}

QWidget* Table_Cell_Delegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const {
  const Grid_Def* grid = Model.Grid();
  if (!grid || index.column() < 0 || index.column() >= grid->Column_Count())
    return nullptr;
  const Field_Def& f = grid->Fields[static_cast<size_t>(index.column())];
  switch (f.Editor) {
  case Editor_Kind::Fixed:
  // Fixed columns have no editor, and check boxes toggle in place.
  case Editor_Kind::Check_Box: return nullptr;
  case Editor_Kind::List: {
    auto* box = new QComboBox(parent);
    box->setEditable(f.Free_Text);
    const std::vector<std::string> list = List_Items(f);
    QStringList items;
    items.reserve(static_cast<qsizetype>(list.size()) + 1);
    // The leading empty item lets a closed list go back to empty, which setData accepts.
    if (!f.Free_Text)
      items << QString(); // an empty cell stays possible
    for (const std::string& item : list)
      items << Q(item);
    box->addItems(items);
    if (f.Free_Text && f.Max_Length > 0)
      box->lineEdit()->setMaxLength(f.Max_Length);
    return box;
  }
  case Editor_Kind::Text: {
    auto* line = new QLineEdit(parent);
    line->setFrame(false);
    if (f.Max_Length > 0)
      line->setMaxLength(f.Max_Length);
    return line;
  }
  }
  return nullptr;
}

void Table_Cell_Delegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const QString text = index.data(Qt::EditRole).toString();
  if (auto* box = qobject_cast<QComboBox*>(editor)) {
    if (box->isEditable())
      box->setEditText(text);
    else
      box->setCurrentIndex(std::max(0, box->findText(text)));
    return;
  }
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    line->setText(text);
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void Table_Cell_Delegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                       const QModelIndex& index) const {
  if (auto* box = qobject_cast<QComboBox*>(editor)) {
    // currentText is the typed text for an editable box and the chosen item otherwise; setData
    // still refuses an item outside a closed list.
    model->setData(index, box->currentText(), Qt::EditRole);
    return;
  }
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    model->setData(index, line->text(), Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

} // namespace weldar
