#include "platform/ui/Fit_Texts.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace weldar {

namespace {

// Where a widget was put by its window's code, and where the last fit put it.
constexpr char Design_Key[] = "weldar_fit_design";
constexpr char Set_Key[] = "weldar_fit_set";
constexpr char Fitted_Key[] = "weldar_fit_kept";
constexpr char Scroll_Name[] = "Fit_Scroll_Area";
constexpr char Content_Name[] = "Fit_Scroll_Content";

// The reference screen, and what a window's frame takes of a screen: the
// borders and the title bar.
constexpr int Reference_Width = 1366, Reference_Height = 768;
constexpr int Frame_Width = 16, Frame_Height = 34;

constexpr int Max_Margin = 16; // the most of a design's right margin that a grown container keeps
constexpr int Max_Gap = 6;     // the most of a design's gap that a pushed widget keeps
constexpr int Edge = 16;       // how near the edges a band or a right-anchored widget stands
constexpr int Footer_Gap = 6;  // between a scrolled content and the buttons under it

int Right(const QRect& r) { return r.x() + r.width(); }
int Bottom(const QRect& r) { return r.y() + r.height(); }

bool Rows_Meet(const QRect& a, const QRect& b) { return a.y() < Bottom(b) && b.y() < Bottom(a); }

// Widgets that show their own content, or lay out their own children.
bool Is_Container(const QWidget* w) {
  if (w->layout())
    return false;
  if (qobject_cast<const QTabWidget*>(w) || qobject_cast<const QGroupBox*>(w))
    return true;
  return !(qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
           qobject_cast<const QProgressBar*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QStackedWidget*>(w) ||
           qobject_cast<const QSplitter*>(w));
}

int Button_Width(const QAbstractButton* b) {
  const QFontMetrics fm = b->fontMetrics();
  int content = b->text().isEmpty() ? 0 : fm.size(Qt::TextShowMnemonic, b->text()).width();
  if (!b->icon().isNull())
    content += b->iconSize().width() + (content > 0 ? 4 : 0);
  if (content == 0)
    return 0;
  if (qobject_cast<const QToolButton*>(b))
    return content +
           2; // the small glyph buttons: the glyph must fit within the frame, not the style's padding
  QStyleOptionButton opt;
  opt.initFrom(b);
  opt.text = b->text();
  opt.icon = b->icon();
  opt.iconSize = b->iconSize();
  if (auto* p = qobject_cast<const QPushButton*>(b)) {
    if (p->autoDefault())
      opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (p->isFlat())
      opt.features |= QStyleOptionButton::Flat;
  }
  // The style's margins, measured on a content wide enough that no minimum
  // width of the style comes into it.
  constexpr int Wide = 1000;
  const QSize s = b->style()->sizeFromContents(QStyle::CT_PushButton, &opt, QSize(Wide, fm.height()), b);
  return content + s.width() - Wide;
}

int Combo_Width(const QComboBox* c) {
  if (c->isEditable() || c->count() == 0)
    return 0;
  const QFontMetrics fm = c->fontMetrics();
  int text = 0;
  for (int k = 0; k < c->count(); ++k)
    text = std::max(text, fm.horizontalAdvance(c->itemText(k)));
  if (text == 0)
    return 0;
  QStyleOptionComboBox opt;
  opt.initFrom(c);
  opt.editable = false;
  opt.frame = c->hasFrame();
  opt.currentText = c->currentText();
  const QSize content(text, std::max(fm.height(), 14) + 2);
  return c->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, content, c).width();
}

int Label_Width(const QLabel* l) {
  if (l->wordWrap() || l->text().isEmpty() || !l->pixmap().isNull() || l->movie())
    return 0;
  return l->sizeHint().width();
}

} // namespace

QSize Screen_Budget(const QWidget* window) {
  QSize budget(Reference_Width - Frame_Width, Reference_Height - Frame_Height);
  // A virtual screen (tests, no display) has no size of its own to keep to.
  const QString platform = QGuiApplication::platformName();
  if (platform != "offscreen" && platform != "minimal")
    if (const QScreen* s = window ? window->screen() : QGuiApplication::primaryScreen())
      budget = budget.boundedTo(s->availableGeometry().size() - QSize(Frame_Width, Frame_Height));
  return budget;
}

int Text_Width_Needed(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w))
    return Label_Width(l);
  if (auto* c = qobject_cast<const QCheckBox*>(w))
    return c->text().isEmpty() ? 0 : c->sizeHint().width();
  if (auto* r = qobject_cast<const QRadioButton*>(w))
    return r->text().isEmpty() ? 0 : r->sizeHint().width();
  if (auto* b = qobject_cast<const QAbstractButton*>(w))
    return Button_Width(b);
  if (auto* c = qobject_cast<const QComboBox*>(w))
    return Combo_Width(c);
  if (auto* g = qobject_cast<const QGroupBox*>(w))
    return g->title().isEmpty() ? 0 : g->minimumSizeHint().width();
  if (auto* t = qobject_cast<const QTabBar*>(w))
    return t->count() == 0 ? 0 : t->sizeHint().width();
  if (auto* t = qobject_cast<const QTabWidget*>(w))
    return Text_Width_Needed(t->tabBar());
  return 0;
}

namespace {

// A widget in the fit: where the window put it and where the fit puts it.
struct Node {
  QWidget* W = nullptr;
  QRect Design, Rect;
  bool Shown = false;     // shown when its window is
  bool Managed = true;    // its geometry is ours to set (a tab page is placed by its tab control)
  bool Container = false; // its children take part
  bool Moved = false;     // grew or moved in this fit
  std::vector<Node> Children;
};

QRect Design_Of(const QWidget* w, const QRect& now) {
  const QVariant set = w->property(Set_Key);
  if (set.isValid() && set.toRect() == now) {
    const QVariant design = w->property(Design_Key);
    if (design.isValid())
      return design.toRect();
  }
  return now;
}

// The widgets a container holds; the content of the window's own scroll area
// counts as the window's.
std::vector<QWidget*> Child_Widgets(const QWidget* w) {
  std::vector<QWidget*> out;
  for (QObject* o : w->children()) {
    auto* c = qobject_cast<QWidget*>(o);
    if (!c || c->isWindow())
      continue;
    if (c->objectName() == Scroll_Name) {
      if (auto* area = qobject_cast<QScrollArea*>(c); area && area->widget())
        for (QWidget* inner : Child_Widgets(area->widget()))
          out.push_back(inner);
      continue;
    }
    out.push_back(c);
  }
  return out;
}

// How much narrower a tab page is than its tab control.
int Page_Extra(const QTabWidget* tabs) {
  if (const QWidget* page = tabs->currentWidget()) {
    const int extra = tabs->width() - page->width();
    if (extra >= 0 && extra <= 40 && page->width() > 0)
      return extra;
  }
  return 4;
}

Node Build(QWidget* w, const QRect& now, bool parent_shown) {
  Node n;
  n.W = w;
  n.Design = Design_Of(w, now);
  n.Rect = n.Design;
  n.Shown = parent_shown && !w->isHidden();
  if (auto* tabs = qobject_cast<QTabWidget*>(w); tabs && !w->layout()) {
    n.Container = true;
    const int page_width = n.Design.width() - Page_Extra(tabs);
    for (int i = 0; i < tabs->count(); ++i) {
      QWidget* page = tabs->widget(i);
      Node p;
      p.W = page;
      p.Managed = false;
      p.Shown = n.Shown && tabs->isTabVisible(i);
      p.Design = p.Rect = QRect(0, 0, page_width, page->height());
      p.Container = Is_Container(page);
      if (p.Container)
        for (QWidget* c : Child_Widgets(page))
          p.Children.push_back(Build(c, c->geometry(), p.Shown));
      n.Children.push_back(std::move(p));
    }
  } else if (Is_Container(w)) {
    n.Container = true;
    for (QWidget* c : Child_Widgets(w))
      n.Children.push_back(Build(c, c->geometry(), n.Shown));
  }
  return n;
}

void Grow_To(Node& n, int width) {
  if (width > n.Rect.width()) {
    n.Rect.setWidth(width);
    n.Moved = true;
  }
}

// Widgets drawn in the same place and width of one parent (the labels of a
// form's rows, a column of step buttons) keep one width.
void Equalise_Columns(std::vector<Node>& children) {
  std::map<std::tuple<int, int, QString>, int> widest;
  auto key = [](const Node& n) {
    return std::make_tuple(n.Design.x(), n.Design.width(), QString(n.W->metaObject()->className()));
  };
  for (const Node& n : children)
    if (n.Shown && n.Managed) {
      int& w = widest[key(n)];
      w = std::max(w, n.Rect.width());
    }
  for (Node& n : children)
    if (n.Shown && n.Managed)
      Grow_To(n, widest[key(n)]);
}

void Move_To(Node& n, int left) {
  if (n.Rect.x() < left) {
    n.Rect.moveLeft(left);
    n.Moved = true;
  }
}

// A widget that grew pushes what stood to its right on its row, keeping
// their gap (up to Max_Gap); those push on in turn. What is drawn inside a
// pushed widget (the labels in a frame) moves with it.
void Push_Right(std::vector<Node>& children) {
  std::vector<Node*> shown;
  for (Node& n : children)
    if (n.Shown && n.Managed)
      shown.push_back(&n);
  for (size_t pass = 0, changed = 1; changed && pass <= shown.size(); ++pass) {
    changed = 0;
    for (Node* a : shown)
      for (Node* b : shown) {
        if (a == b)
          continue;
        const int shift = a->Rect.x() - a->Design.x();
        if (shift > 0 && a->Design.contains(b->Design) && b->Rect.x() < b->Design.x() + shift) {
          Move_To(*b, b->Design.x() + shift);
          changed = 1;
        }
        if (b->Design.x() < Right(a->Design) || !Rows_Meet(a->Rect, b->Rect))
          continue;
        const int gap = std::clamp(b->Design.x() - Right(a->Design), 0, Max_Gap);
        if (b->Rect.x() < Right(a->Rect) + gap) {
          Move_To(*b, Right(a->Rect) + gap);
          changed = 1;
        }
      }
  }
}

// A widget across its container: from edge to edge, or with equal margins
// of at most Edge (a title panel, a tab control, a row of group boxes).
bool Is_Band(const Node& c, int width) {
  const int left = c.Design.x(), right_margin = width - Right(c.Design);
  return (left <= 0 && right_margin <= 0) || (left >= 0 && left <= Edge && right_margin == left);
}

void Fit_Node(Node& n);

// Fits what a container holds; returns the width the container needs for it,
// keeping the design's right margin (up to Max_Margin).
int Fit_Inside(Node& n) {
  for (Node& c : n.Children)
    Fit_Node(c);
  Equalise_Columns(n.Children);
  Push_Right(n.Children);
  const int width = n.Design.width();
  int need = 0, design_right = 0, right = 0;
  bool any = false;
  for (const Node& c : n.Children) {
    if (!c.Shown || !c.Managed)
      continue;
    if (Is_Band(c, width)) {
      // A band keeps its margins; it says nothing of the others'.
      need = std::max(need, Right(c.Rect) + width - Right(c.Design));
      continue;
    }
    any = true;
    design_right = std::max(design_right, Right(c.Design));
    right = std::max(right, Right(c.Rect));
  }
  if (any)
    need = std::max(need, right + std::clamp(width - design_right, 0, Max_Margin));
  return need;
}

void Fit_Node(Node& n) {
  if (!n.Container) {
    Grow_To(n, Text_Width_Needed(n.W));
    return;
  }
  if (auto* tabs = qobject_cast<QTabWidget*>(n.W)) {
    const int extra = Page_Extra(tabs);
    int need = tabs->tabBar()->isHidden() ? 0 : Text_Width_Needed(tabs->tabBar());
    for (Node& p : n.Children)
      if (p.Container)
        need = std::max(need, Fit_Inside(p) + extra);
    Grow_To(n, need);
    return;
  }
  int need = Fit_Inside(n);
  if (qobject_cast<QGroupBox*>(n.W))
    need = std::max(need, Text_Width_Needed(n.W));
  Grow_To(n, need);
}

bool Is_Right_Anchored(const Node& c, int width) {
  const int right_margin = width - Right(c.Design);
  return c.Shown && !c.Moved && c.Design.x() >= width / 2 && right_margin >= 0 && right_margin <= Edge;
}

// Once a container's width is known: its full-width bands stretch with it
// and what stood at its right edge stays there.
void Stretch(Node& n) {
  const int grow = n.Rect.width() - n.Design.width();
  if (grow > 0)
    for (Node& c : n.Children) {
      if (!c.Managed)
        continue;
      if (Is_Band(c, n.Design.width()))
        Grow_To(c, n.Rect.width() - c.Rect.x() - (n.Design.width() - Right(c.Design)));
      else if (Is_Right_Anchored(c, n.Design.width()))
        c.Rect.translate(grow, 0);
    }
  if (auto* tabs = qobject_cast<QTabWidget*>(n.W)) {
    const int page_width = n.Rect.width() - Page_Extra(tabs);
    for (Node& p : n.Children) {
      p.Rect.setWidth(std::max(p.Rect.width(), page_width));
      Stretch(p);
    }
    return;
  }
  for (Node& c : n.Children)
    Stretch(c);
}

void Remember(QWidget* w, const QRect& design, const QRect& set) {
  if (w->property(Design_Key).toRect() != design || !w->property(Design_Key).isValid())
    w->setProperty(Design_Key, design);
  if (w->property(Set_Key).toRect() != set || !w->property(Set_Key).isValid())
    w->setProperty(Set_Key, set);
}

void Apply(const Node& n, QObject* watcher) {
  for (const Node& c : n.Children) {
    if (c.Managed) {
      if (c.W->geometry() != c.Rect)
        c.W->setGeometry(c.Rect);
      Remember(c.W, c.Design, c.Rect);
    }
    if (c.Container) {
      if (watcher)
        c.W->installEventFilter(watcher);
      Apply(c, watcher);
    }
  }
}

bool Is_Push_Button(const Node& n) { return qobject_cast<QPushButton*>(n.W) != nullptr; }

// A window larger than the budget scrolls what it holds inside itself; the
// buttons under everything else (OK, Cancel) stay below the scrolled part.
void Fit_Screen(QWidget* window, Node& root, const QSize& budget) {
  auto* area = window->findChild<QScrollArea*>(Scroll_Name, Qt::FindDirectChildrenOnly);
  const int w = root.Rect.width(), h = root.Rect.height();
  if (!area && w <= budget.width() && h <= budget.height())
    return;

  // The footer: once the content moved into the scroll area, the buttons
  // left outside it; before, the shown push buttons below all else.
  std::vector<Node*> footer;
  int body_bottom = 0;
  for (Node& c : root.Children)
    if (c.Shown && (area ? c.W->parentWidget() != window : !Is_Push_Button(c)))
      body_bottom = std::max(body_bottom, Bottom(c.Rect));
  for (Node& c : root.Children)
    if (c.Shown && (area ? c.W->parentWidget() == window : Is_Push_Button(c) && c.Rect.y() >= body_bottom))
      footer.push_back(&c);
  int content_height = h;
  if (!footer.empty()) {
    int footer_top = h;
    for (const Node* f : footer)
      footer_top = std::min(footer_top, f->Rect.y());
    content_height = std::max(body_bottom, footer_top - Footer_Gap);
  }

  const int shown_height = std::min(h, budget.height());
  const int shift = h - shown_height;
  const int bar = shift > 0 ? window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window) : 0;
  const int shown_width = std::min(w + bar, budget.width());
  // A footer wider than the window's room moves left into it.
  int past_right = 0;
  for (Node* f : footer) {
    f->Rect.translate(0, -shift);
    past_right = std::max(past_right, Right(f->Rect) - shown_width);
  }
  if (past_right > 0)
    for (Node* f : footer)
      f->Rect.translate(-past_right - Footer_Gap, 0);

  if (!area) {
    area = new QScrollArea(window);
    area->setObjectName(Scroll_Name);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(false);
    auto* content = new QWidget;
    content->setObjectName(Content_Name);
    for (QWidget* c : Child_Widgets(window)) {
      if (std::any_of(footer.begin(), footer.end(), [c](const Node* f) { return f->W == c; }))
        continue;
      const bool hidden = c->isHidden();
      c->setParent(content);
      c->setVisible(!hidden);
    }
    area->setWidget(content);
    area->show();
    area->lower();
  }
  const QRect area_rect(0, 0, shown_width, content_height - shift);
  if (area->geometry() != area_rect)
    area->setGeometry(area_rect);
  if (area->widget()->size() != QSize(w, content_height))
    area->widget()->resize(w, content_height);
  root.Rect.setSize(QSize(shown_width, shown_height));
}

void Resize_Window(QWidget* window, const QSize& size) {
  if (window->size() == size)
    return;
  if (window->minimumSize() == window->maximumSize())
    window->setFixedSize(size);
  else
    window->resize(size);
}

// Fits its window when it is shown, and again, once the events of the moment
// are handled, after a text or the set of shown widgets changed.
class Window_Fitter : public QObject {
public:
  explicit Window_Fitter(QWidget* window) : QObject(window), Window(window) {
    setObjectName("Window_Fitter");
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == Window && event->type() == QEvent::Show) {
      const QRect before = Window->geometry();
      Fit_Window(Window);
      Keep_Centre(before);
    } else if ((event->type() == QEvent::LayoutRequest ||
                (watched == Window && event->type() == QEvent::Resize)) &&
               Window->isVisible() && !Pending) {
      Pending = true;
      QTimer::singleShot(0, this, [this] {
        Pending = false;
        if (Window && Window->isVisible())
          Fit_Window(Window);
      });
    }
    return false;
  }

private:
  // A window that grew at its showing keeps the centre it was given.
  void Keep_Centre(const QRect& before) {
    const QSize now = Window->size();
    if (now == before.size() || !Window->isWindow())
      return;
    QPoint at =
        before.topLeft() - QPoint((now.width() - before.width()) / 2, (now.height() - before.height()) / 2);
    if (const QScreen* s = Window->screen()) {
      const QRect room = s->availableGeometry();
      at.setX(
          std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - now.width() - Frame_Width)));
      at.setY(
          std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - now.height() - Frame_Height)));
    }
    Window->move(at);
  }

  QPointer<QWidget> Window;
  bool Pending = false;
};

} // namespace

void Fit_Window(QWidget* window) {
  if (!window || window->layout())
    return;
  // The window itself counts as shown: its children are fitted for the
  // moment it is.
  Node root;
  root.W = window;
  root.Design = root.Rect = Design_Of(window, QRect(QPoint(0, 0), window->size()));
  root.Shown = true;
  root.Managed = false;
  root.Container = true;
  for (QWidget* c : Child_Widgets(window))
    root.Children.push_back(Build(c, c->geometry(), true));
  const int need = Fit_Inside(root);
  root.Rect.setWidth(std::max(root.Design.width(), need));
  Stretch(root);
  Fit_Screen(window, root, Screen_Budget(window));
  auto* watcher = window->findChild<QObject*>("Window_Fitter", Qt::FindDirectChildrenOnly);
  Apply(root, watcher);
  if (auto* area = window->findChild<QScrollArea*>(Scroll_Name, Qt::FindDirectChildrenOnly); area && watcher)
    area->widget()->installEventFilter(watcher);
  Resize_Window(window, root.Rect.size());
  Remember(window, root.Design, QRect(QPoint(0, 0), window->size()));
}

void Keep_Window_Fitted(QWidget* window) {
  if (!window || window->property(Fitted_Key).toBool())
    return;
  window->setProperty(Fitted_Key, true);
  new Window_Fitter(window);
}

} // namespace weldar
