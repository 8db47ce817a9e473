/*
 * Lists what a shown window displays badly, one message per fault. Fit_Problems first compares the
 * window with the screen budget, then, only when the window has no layout, hands it to Check.
 * Check walks the visible child widgets and reports each child outside its parent, each text wider
 * than its widget and each tab caption outside its bar. It also reports sibling pairs that
 * overlap, leaving out plain frames. It descends into the current tab page, a scroll area's
 * content and other widgets that hold placed children. Name builds each message's widget path.
 */
#include "support/Window_Fit_Check.h"

#include "platform/ui/Fit_Texts.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

namespace weldar {

namespace {

// Gives x, y, width and height as "(10, 20, 100 x 30)".
std::string Rect_Text(const QRect& r) {
  return "(" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ", " + std::to_string(r.width()) +
         " x " + std::to_string(r.height()) + ")";
}

// Tried in this order; a widget of none of these kinds gives an empty text.
std::string Text_Of(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w))
    return l->text().toStdString();
  if (auto* b = qobject_cast<const QAbstractButton*>(w))
    return b->text().toStdString();
  if (auto* g = qobject_cast<const QGroupBox*>(w))
    return g->title().toStdString();
  if (auto* c = qobject_cast<const QComboBox*>(w))
    return c->currentText().toStdString();
  return {};
}

// Walks up to the window but leaves the window out, joining outermost first with "/". An unnamed
// widget shows as its class name plus its text, such as QLabel "Speed", so siblings of one class
// can still be told apart. The window itself gives an empty path.
std::string Name(const QWidget* w, const QWidget* window) {
  std::string path;
  for (const QWidget* p = w; p && p != window; p = p->parentWidget()) {
    QString n = p->objectName();
    if (n.isEmpty()) {
      n = p->metaObject()->className();
      if (const std::string text = Text_Of(p); !text.empty())
        n += " \"" + QString::fromStdString(text) + "\"";
    }
    path = n.toStdString() + (path.empty() ? "" : "/" + path);
  }
  return path;
}

// Widgets whose children are placed by the window's code.
bool Holds_Placed_Widgets(const QWidget* w) {
  // A layout places its children itself, so a widget that has one is not descended into.
  if (w->layout())
    return false;
  if (qobject_cast<const QGroupBox*>(w))
    return true;
  // Standard controls draw their own parts and are not walked; any other widget without a layout
  // is.
  return !(qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
           qobject_cast<const QProgressBar*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QStackedWidget*>(w) ||
           qobject_cast<const QTabWidget*>(w));
}

// A plain frame drawn around or between other widgets (a box, a line).
bool Is_Decoration(const QWidget* w) {
  // Compares the exact class, so a QLabel, which derives from QFrame, never counts; a frame with
  // child widgets does not count either.
  return w->metaObject() == &QFrame::staticMetaObject && w->findChildren<QWidget*>().isEmpty();
}

// Separate top-level windows and hidden widgets are left out, so the checks below see only what is
// shown.
std::vector<QWidget*> Shown_Children(const QWidget* w) {
  std::vector<QWidget*> out;
  for (QObject* o : w->children())
    if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow() && c->isVisible())
      out.push_back(c);
  return out;
}

void Check(QWidget* parent, QWidget* window, std::vector<std::string>& out) {
  const std::vector<QWidget*> children = Shown_Children(parent);
  for (QWidget* c : children) {
    const QRect r = c->geometry();
    // right() is x + width - 1: a child at x 90, 10 wide, ends at 99 and fits a parent 100 wide;
    // 11 wide it does not.
    if (r.left() < 0 || r.top() < 0 || r.right() >= parent->width() || r.bottom() >= parent->height())
      out.push_back(Name(c, window) + ": outside its parent (" + std::to_string(r.x()) + ", " +
                    std::to_string(r.y()) + ", " + std::to_string(r.width()) + " x " +
                    std::to_string(r.height()) + " in " + std::to_string(parent->width()) + " x " +
                    std::to_string(parent->height()) + ")");
    if (const int need = Text_Width_Needed(c); need > c->width())
      out.push_back(Name(c, window) + ": text \"" + Text_Of(c) + "\" needs " + std::to_string(need) +
                    " pixels, has " + std::to_string(c->width()));
    if (auto* tabs = qobject_cast<QTabWidget*>(c)) {
      const QTabBar* bar = tabs->tabBar();
      // Nothing is checked while the bar is hidden, and hidden tabs are skipped; a tab rectangle
      // past the bar's width is one hidden behind the scroll arrows.
      for (int i = 0; i < bar->count() && bar->isVisible(); ++i)
        if (bar->isTabVisible(i) && (bar->tabRect(i).right() >= bar->width() || bar->tabRect(i).left() < 0))
          out.push_back(Name(c, window) + ": tab \"" + bar->tabText(i).toStdString() + "\" " +
                        Rect_Text(bar->tabRect(i)) + " not in view in " + std::to_string(bar->width()));
      if (QWidget* page = tabs->currentWidget(); page && Holds_Placed_Widgets(page))
        Check(page, window, out);
    } else if (auto* area = qobject_cast<QScrollArea*>(c); area && area->widget()) {
      Check(area->widget(), window, out);
    } else if (Holds_Placed_Widgets(c)) {
      Check(c, window, out);
    }
  }
  // Each unordered pair of siblings is compared once.
  for (size_t a = 0; a < children.size(); ++a)
    for (size_t b = a + 1; b < children.size(); ++b) {
      if (Is_Decoration(children[a]) || Is_Decoration(children[b]))
        continue;
      // Rectangles that only touch do not intersect: x 0 to 9 and x 10 to 19 pass.
      if (children[a]->geometry().intersects(children[b]->geometry()))
        out.push_back(Name(children[a], window) + " " + Rect_Text(children[a]->geometry()) + " and " +
                      Name(children[b], window) + " " + Rect_Text(children[b]->geometry()) + ": overlap");
    }
}

} // namespace

std::vector<std::string> Fit_Problems(QWidget* window) {
  std::vector<std::string> out;
  const QSize budget = Screen_Budget(window);
  if (window->width() > budget.width() || window->height() > budget.height())
    out.push_back("window " + std::to_string(window->width()) + " x " + std::to_string(window->height()) +
                  " is larger than the screen's " + std::to_string(budget.width()) + " x " +
                  std::to_string(budget.height()));
  // A window with a layout gets the screen check alone.
  if (!window->layout())
    Check(window, window, out);
  return out;
}

} // namespace weldar
