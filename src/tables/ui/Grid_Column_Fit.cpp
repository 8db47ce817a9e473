#include "tables/ui/Grid_Column_Fit.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTableView>

#include <algorithm>

namespace weldar {

namespace {

// Room for the line the grid draws between two columns.
int Grid_Line(const QAbstractItemView* view) {
  const auto* table = qobject_cast<const QTableView*>(view);
  return table && table->showGrid() ? 1 : 0;
}

QFont Bold(QFont font) {
  font.setBold(true);
  return font;
}

// The option a view gives its delegate (the view's own initialiser is not
// public): its font, palette and elide mode.
QStyleOptionViewItem View_Item_Option(const QAbstractItemView* view) {
  QStyleOptionViewItem option;
  option.initFrom(view);
  option.state &= ~QStyle::State_MouseOver;
  option.font = view->font();
  option.fontMetrics = view->fontMetrics();
  const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
  option.decorationSize = QSize(icon, icon);
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  option.textElideMode = view->textElideMode();
  return option;
}

// The corner over the row header, painted as a column title with its text.
class Corner_Title_Painter : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* corner = qobject_cast<QAbstractButton*>(watched);
    if (!corner || event->type() != QEvent::Paint)
      return false;
    QStyleOptionHeader option;
    option.initFrom(corner);
    QStyle::State state = QStyle::State_None;
    if (corner->isEnabled())
      state |= QStyle::State_Enabled;
    if (corner->isActiveWindow())
      state |= QStyle::State_Active;
    if (corner->isDown())
      state |= QStyle::State_Sunken;
    option.state = state;
    option.rect = corner->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.orientation = Qt::Horizontal;
    option.text = corner->text();
    option.textAlignment = Qt::AlignCenter;
    QPainter painter(corner);
    corner->style()->drawControl(QStyle::CE_Header, &option, &painter, corner);
    return true;
  }
};

QAbstractButton* Corner_Of(const QTableView* view) {
  // The table's corner button is its only button child.
  return view->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

int Header_Text_Width(const QHeaderView* header, const QString& text) {
  QStyleOptionHeader option;
  option.initFrom(header);
  option.orientation = header->orientation();
  option.text = text;
  option.textAlignment = header->defaultAlignment();
  option.position = QStyleOptionHeader::Middle;
  const QFontMetrics bold(Bold(header->font()));
  option.fontMetrics = bold;
  const QSize styled = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
  // The style's label rectangle leaves its margin on both sides, whatever
  // size it asked for; and a line between two sections.
  const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, &option, header);
  return std::max(styled.width(), bold.horizontalAdvance(text) + 2 * margin) + 2;
}

int Column_Title_Width(const QTableView* view, int column) {
  const QHeaderView* header = view->horizontalHeader();
  const QString title = view->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  return std::max(Header_Text_Width(header, title), header->sectionSizeHint(column));
}

int Column_Cells_Width(const QTableView* view, int column, int first_row, int last_row) {
  const QAbstractItemModel* model = view->model();
  if (!model || column < 0 || column >= model->columnCount())
    return 0;
  const int rows = model->rowCount();
  if (last_row < 0 || last_row >= rows)
    last_row = rows - 1;
  // The widest text decides; a check box is the same in every row.
  const QFontMetrics metrics = view->fontMetrics();
  int widest_row = -1, widest = 0;
  for (int r = std::max(0, first_row); r <= last_row; ++r) {
    const QModelIndex index = model->index(r, column);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty()) {
      if (widest_row < 0 && index.data(Qt::CheckStateRole).isValid())
        widest_row = r;
      continue;
    }
    if (const int width = metrics.horizontalAdvance(text); width > widest) {
      widest = width;
      widest_row = r;
    }
  }
  if (widest_row < 0)
    return 0;
  const QModelIndex index = model->index(widest_row, column);
  QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index);
  const int cell = delegate ? delegate->sizeHint(View_Item_Option(view), index).width() : widest;
  return cell + Grid_Line(view);
}

int List_Editor_Width(const QAbstractItemView* view, const QStringList& items, bool editable) {
  // The list editor itself says how wide it wants to be for its items.
  QComboBox list;
  list.setFont(view->font());
  list.setEditable(editable);
  list.addItems(items);
  return list.sizeHint().width() + Grid_Line(view);
}

int Row_Header_Width(const QTableView* view, const QString& title) {
  const QHeaderView* rows = view->verticalHeader();
  const QAbstractItemModel* model = view->model();
  // The widest label in bold, then its section as the style draws it.
  const QFontMetrics bold(Bold(rows->font()));
  QString widest;
  int widest_width = -1;
  for (int r = 0; model && r < model->rowCount(); ++r) {
    const QString label = model->headerData(r, Qt::Vertical, Qt::DisplayRole).toString();
    if (const int w = bold.horizontalAdvance(label); w > widest_width) {
      widest_width = w;
      widest = label;
    }
  }
  return std::max(Header_Text_Width(rows, widest), Header_Text_Width(view->horizontalHeader(), title));
}

void Set_Row_Header_Title(QTableView* view, const QString& title) {
  QAbstractButton* corner = Corner_Of(view);
  if (!corner)
    return;
  if (!corner->findChild<Corner_Title_Painter*>())
    corner->installEventFilter(new Corner_Title_Painter(corner));
  corner->setText(title);
  corner->update();
}

QString Row_Header_Title(const QTableView* view) {
  const QAbstractButton* corner = Corner_Of(view);
  return corner ? corner->text() : QString();
}

} // namespace weldar
