// A window keeps its pixel geometry while its texts fit, and makes room for
// a text that does not: the widget grows, its column with it, what stands
// on its row moves along, and the window grows; a shorter text gives the
// room back. A window taller than the screen scrolls its content and keeps
// OK and Cancel in view.
#include "platform/ui/Fit_Texts.h"

#include "platform/ui/Weldar_Dialog.h"
#include "support/Window_Fit_Check.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace weldar {

namespace {

// Far wider than the 60-pixel labels, so it forces the fitting to grow them.
const QString Long_Caption = "A caption far longer than the room its label was drawn with";

// Three rounds of events, so that work queued while handling earlier ones also runs before the
// checks.
void Settle() {
  for (int k = 0; k < 3; ++k)
    QApplication::processEvents();
}

// One line per problem, so comparing with "" prints every problem when a check fails.
std::string Faults(QWidget* w) {
  std::string all;
  for (const std::string& f : Fit_Problems(w))
    all += f + "\n";
  return all;
}

// A form of two rows, a label and its field each, and a button at the right
// edge under them.
struct Form {
  // Labels span 16 to 76, fields 80 to 180 with a gap of 4, and OK ends at 252, 8 pixels inside
  // the 260-pixel window.
  Form() {
    D.Set_Client_Size(260, 100);
    for (int row = 0; row < 2; ++row) {
      Label[row] = new QLabel("Name", &D);
      Label[row]->setGeometry(16, 10 + 30 * row, 60, 20);
      Field[row] = new QLineEdit(&D);
      Field[row]->setGeometry(80, 10 + 30 * row, 100, 20);
    }
    Ok = new QPushButton("OK", &D);
    Ok->setGeometry(172, 66, 80, 26);
  }
  Weldar_Dialog D;
  QLabel* Label[2];
  QLineEdit* Field[2];
  QPushButton* Ok;
};

} // namespace

TEST(Fit_Texts, A_Window_Whose_Texts_Fit_Keeps_Its_Geometry) {
  Form f;
  f.D.show();
  Settle();
  EXPECT_EQ(f.D.size(), QSize(260, 100));
  EXPECT_EQ(f.Label[0]->geometry(), QRect(16, 10, 60, 20));
  EXPECT_EQ(f.Field[1]->geometry(), QRect(80, 40, 100, 20));
  EXPECT_EQ(f.Ok->geometry(), QRect(172, 66, 80, 26));
  EXPECT_EQ(Faults(&f.D), "");
}

TEST(Fit_Texts, A_Long_Label_Widens_Its_Column_And_Moves_The_Fields_And_Gives_The_Room_Back) {
  Form f;
  f.D.show();
  f.Label[1]->setText(Long_Caption);
  Settle();
  const int need = Text_Width_Needed(f.Label[1]);
  ASSERT_GT(need, 60);
  EXPECT_EQ(f.Label[1]->geometry(), QRect(16, 40, need, 20));
  EXPECT_EQ(f.Label[0]->width(), need) << "the labels of one column keep one width";
  for (QLineEdit* field : f.Field)
    EXPECT_EQ(field->x(), 16 + need + 4) << "the design's gap stays";
  // The window holds the fields with the design's right margin; the button
  // at its right edge stays there.
  EXPECT_EQ(f.D.width(), f.Field[0]->x() + 100 + 8);
  // width - 88 keeps OK's 80 pixels and its 8-pixel right margin.
  EXPECT_EQ(f.Ok->geometry(), QRect(f.D.width() - 88, 66, 80, 26));
  EXPECT_EQ(Faults(&f.D), "");

  // A second fit finds nothing to do.
  const QRect field = f.Field[0]->geometry();
  // Fitting again over a fitted window changes nothing.
  Fit_Window(&f.D);
  EXPECT_EQ(f.Field[0]->geometry(), field);

  // Back to the short caption, every widget and the window return to the designed geometry.
  f.Label[1]->setText("Name");
  Settle();
  EXPECT_EQ(f.D.size(), QSize(260, 100));
  EXPECT_EQ(f.Label[0]->geometry(), QRect(16, 10, 60, 20));
  EXPECT_EQ(f.Label[1]->geometry(), QRect(16, 40, 60, 20));
  EXPECT_EQ(f.Field[1]->geometry(), QRect(80, 40, 100, 20));
  EXPECT_EQ(f.Ok->geometry(), QRect(172, 66, 80, 26));
}

TEST(Fit_Texts, What_The_Grown_Widget_Does_Not_Reach_Stays) {
  Weldar_Dialog d;
  d.Set_Client_Size(500, 60);
  auto* label = new QLabel("Name", &d);
  label->setGeometry(16, 10, 60, 20);
  auto* far = new QPushButton("Far", &d);
  far->setGeometry(400, 8, 80, 26);
  auto* below = new QLineEdit(&d);
  below->setGeometry(80, 34, 100, 20);
  label->setText("A caption longer than sixty pixels");
  d.show();
  Settle();
  EXPECT_GT(label->width(), 60);
  // The grown label still ends left of the button at 400, so that button and the window keep their
  // place.
  EXPECT_LT(label->x() + label->width(), 400);
  EXPECT_EQ(far->geometry(), QRect(400, 8, 80, 26));
  EXPECT_EQ(below->geometry(), QRect(80, 34, 100, 20)) << "another row";
  EXPECT_EQ(d.size(), QSize(500, 60));
}

// Each widget is followed by a field 4 pixels to its right (8 + 120 + 4 = 132), which must keep
// that gap after the widget grows.
TEST(Fit_Texts, Every_Kind_Of_Text_Gets_Its_Room) {
  struct Case {
    const char* Kind;
    std::function<QWidget*(QWidget*)> Make;
  };
  const Case cases[] = {
      {"push button", [](QWidget* p) { return new QPushButton(Long_Caption, p); }},
      {"check box", [](QWidget* p) { return new QCheckBox(Long_Caption, p); }},
      {"drop-down list",
       [](QWidget* p) {
         auto* c = new QComboBox(p);
         c->addItems({"0", Long_Caption});
         return c;
       }},
      {"group title", [](QWidget* p) { return new QGroupBox(Long_Caption, p); }},
      {"tab captions",
       [](QWidget* p) {
         auto* t = new QTabWidget(p);
         for (int k = 0; k < 3; ++k)
           t->addTab(new QWidget, Long_Caption);
         return t;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Kind);
    Weldar_Dialog d;
    d.Set_Client_Size(200, 120);
    QWidget* w = c.Make(&d);
    w->setGeometry(8, 8, 120, 100);
    auto* neighbour = new QLineEdit(&d);
    neighbour->setGeometry(132, 8, 60, 20);
    d.show();
    Settle();
    EXPECT_GE(w->width(), Text_Width_Needed(w));
    EXPECT_GT(w->width(), 120);
    EXPECT_EQ(neighbour->x(), w->x() + w->width() + 4);
    EXPECT_EQ(Faults(&d), "");
  }
}

// Band and boxes span the 312-pixel window with margins of 8 either side, and the corner button
// sits 16 pixels in from the box's right edge.
TEST(Fit_Texts, A_Group_Box_And_A_Title_Band_Grow_With_What_They_Hold) {
  Weldar_Dialog d;
  d.Set_Client_Size(312, 160);
  auto* band = new QWidget(&d);
  band->setGeometry(0, 0, 312, 40);
  auto* box = new QGroupBox(" Box ", &d);
  box->setGeometry(8, 46, 296, 80);
  auto* check = new QCheckBox("Short", box);
  check->setGeometry(16, 22, 258, 21);
  auto* corner = new QToolButton(box);
  corner->setText("-");
  corner->setGeometry(280, 10, 12, 12);
  auto* other = new QGroupBox(" Other ", &d);
  other->setGeometry(8, 130, 296, 26);
  check->setText(Long_Caption + " " + Long_Caption);
  d.show();
  Settle();
  EXPECT_GE(check->width(), Text_Width_Needed(check));
  EXPECT_GT(box->width(), 296);
  // The corner button moves with the box's right edge, keeping its 16 pixels.
  EXPECT_EQ(corner->x(), box->width() - 16) << "the corner button stays in the corner";
  EXPECT_EQ(d.width(), box->width() + 16);
  EXPECT_EQ(band->width(), d.width()) << "a full-width band";
  EXPECT_EQ(other->width(), box->width()) << "boxes with the window's margins stretch with it";
  EXPECT_EQ(Faults(&d), "");
}

// Client height is 8 + box + 54: the buttons start 13 below the box, are 28 high and end 13 above
// the bottom.
TEST(Fit_Texts, A_Window_Taller_Than_The_Screen_Scrolls_And_Keeps_Its_Buttons_In_View) {
  Weldar_Dialog d;
  auto* box = new QGroupBox(" Rows ", &d);
  auto* last = new QLineEdit(box);
  auto* ok = new QPushButton("OK", &d);
  auto* cancel = new QPushButton("Cancel", &d);
  auto lay_out = [&](int box_height) {
    box->setGeometry(8, 8, 296, box_height);
    last->setGeometry(16, box_height - 36, 200, 21);
    ok->setGeometry(68, 8 + box_height + 13, 112, 28);
    cancel->setGeometry(192, 8 + box_height + 13, 112, 28);
    d.Set_Client_Size(312, 8 + box_height + 54);
  };
  // 1100 pixels of box make the window taller than the screen allows.
  lay_out(1100);
  d.show();
  Settle();
  const QSize budget = Screen_Budget(&d);
  EXPECT_EQ(d.height(), budget.height());
  EXPECT_LE(d.width(), budget.width());
  for (QPushButton* b : {ok, cancel}) {
    EXPECT_EQ(b->parentWidget(), &d) << "outside the scrolled part";
    // The buttons keep the design's 13 pixels above the bottom of the shortened window.
    EXPECT_EQ(b->y() + b->height(), d.height() - 13);
  }
  auto* area = d.findChild<QScrollArea*>();
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(area->isAncestorOf(box));
  EXPECT_LE(area->y() + area->height(), ok->y());
  EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
  // The scroll bar is put beside the content, so the content keeps its full 312 pixels.
  EXPECT_GE(area->viewport()->width(), 312) << "the scroll bar takes no room from the content";
  EXPECT_EQ(Faults(&d), "");
  // The last row scrolls into view.
  area->ensureWidgetVisible(last);
  EXPECT_TRUE(
      area->viewport()->rect().contains(QRect(last->mapTo(area->viewport(), QPoint(0, 0)), last->size())));

  // Shorter content: the whole window again, nothing to scroll.
  lay_out(300);
  Settle();
  // 8 + 300 + 54 = 362 fits the screen, and OK is back at 8 + 300 + 13 = 321.
  EXPECT_EQ(d.size(), QSize(312, 362));
  EXPECT_EQ(ok->geometry(), QRect(68, 321, 112, 28));
  EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(Faults(&d), "");
}

} // namespace weldar
