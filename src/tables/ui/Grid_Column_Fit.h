#pragma once
// Widths of grid columns and row headers from their texts, measured with the
// fonts the view paints them in: a title in bold (the header of the current
// column is drawn bold), the cells' texts, and for a list column its widest
// item in the list's editor. Texts come from the catalog in any language, so
// nothing here counts characters.
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QHeaderView;
class QTableView;

namespace weldar {

// The width of a header section showing `text` in the header's bold font.
int Header_Text_Width(const QHeaderView* header, const QString& text);

// The width a column needs for its title and for the cells of rows
// [first_row, last_row] (all rows when last_row < 0), each as the view's
// delegate paints it.
int Column_Title_Width(const QTableView* view, int column);
int Column_Cells_Width(const QTableView* view, int column, int first_row = 0, int last_row = -1);

// The width of a cell whose list editor offers `items`: the widest item
// with the list's frame and button (editable when it also takes typed text).
int List_Editor_Width(const QAbstractItemView* view, const QStringList& items, bool editable);

// The width the row header needs for its labels and for `title` (the title
// of the row-number column, shown over the row header) in bold.
int Row_Header_Width(const QTableView* view, const QString& title);

// Shows `title` in the corner over the row header of `view`, in the style of
// the column titles; the corner's text is read back by Row_Header_Title.
void Set_Row_Header_Title(QTableView* view, const QString& title);
QString Row_Header_Title(const QTableView* view);

} // namespace weldar
