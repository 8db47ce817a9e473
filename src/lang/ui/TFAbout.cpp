/*
 * Builds the About window from fixed-position labels and refreshes its product facts each time
 * Form_Show runs. The constructor lays out three stacked logo labels, the captions and OK once.
 * Form_Show fills in the description, software code, version, manual code and shortened app folder
 * for the current product type, and swaps in a private-label logo where the type has one. A click
 * on the default logo or the web-site label reaches Open_Product_Page through eventFilter.
 */
#include "lang/ui/TFAbout.h"

#include "app/Maker_Identity.h"
#include "app/Product_Profile.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

namespace weldar {

namespace {

// The makers' logos: a plain mark in the maker's colour with its initial.
QPixmap Logo(QColor colour, const QString& initial) {
  // Draws an 81-pixel square: a rounded rectangle inset by 2 pixels on a transparent ground, with
  // the initial centred in 44-pixel bold white.
  QPixmap p(81, 81);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setBrush(colour);
  g.setPen(Qt::NoPen);
  g.drawRoundedRect(2, 2, 77, 77, 12, 12);
  g.setPen(Qt::white);
  QFont f = g.font();
  f.setPixelSize(44);
  f.setBold(true);
  g.setFont(f);
  g.drawText(QRect(0, 0, 81, 81), Qt::AlignCenter, initial);
  return p;
}

QLabel* Text_Label(QWidget* parent, const QString& text, int left, int top, int width, bool bold = false) {
  // The rows of the version block lie 16 pixels apart.
  auto* l = new QLabel(text, parent);
  l->setGeometry(left, top, width, 16);
  if (bold) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  return l;
}

} // namespace

TFAbout::TFAbout(App_State& state, Dialogs& dialogs, QWidget* parent)
    : Weldar_Dialog(parent), State(state), Dlg(dialogs) {
  setWindowTitle("About...");
  Image2 = new QLabel(this);
  Image2->setGeometry(12, 12, 81, 81);
  Image2->setCursor(Qt::PointingHandCursor);
  Image2->installEventFilter(this);
  // All three logo labels share one 81-pixel square at the top left; Form_Show leaves exactly one
  // of them visible.
  I_Brelmont = new QLabel(this);
  I_Brelmont->setGeometry(12, 12, 81, 81);
  I_Quintel = new QLabel(this);
  I_Quintel->setGeometry(12, 12, 81, 81);

  Label1 = Text_Label(this, "Software Weldar ", 108, 6, 290, true);
  Label2 = Text_Label(this, "", 108, 24, 290);
  Label6 = Text_Label(this, "Software Code : ", 108, 42, 110);
  Label9 = Text_Label(this, "", 222, 42, 170);
  Label3 = Text_Label(this, "Version :", 108, 58, 110);
  Label10 = Text_Label(this, "", 222, 58, 170);
  Label8 = Text_Label(this, "Document Code :", 108, 74, 110);
  Label12 = Text_Label(this, "", 222, 74, 170);
  // Where the settings and projects are kept: beside a portable copy, in the
  // user's data folder for an installed one. Long paths are shortened in the
  // middle; the whole path is the tooltip.
  Label_App_Folder = Text_Label(this, "", 12, 96, 300);
  Label4 = Text_Label(
      this, QString::fromUtf8(Web_Site_Name().data(), static_cast<qsizetype>(Web_Site_Name().size())), 12,
      118, 200);
  QFont u = Label4->font();
  u.setUnderline(true);
  Label4->setFont(u);
  Label4->setStyleSheet("color: #0000EE;");
  Label4->setCursor(Qt::PointingHandCursor);
  Label4->installEventFilter(this);
  LbButton1 = new QPushButton("OK", this);
  LbButton1->setGeometry(318, 112, 76, 28);
  connect(LbButton1, &QPushButton::clicked, this, &QDialog::accept);
  Set_Client_Size(406, 148);
}

void TFAbout::Form_Show() {
  const int type = State.Product_Type;
  // The logos are drawn on first show, not at program start.
  if (Image2->pixmap().isNull()) {
    Image2->setPixmap(Logo(QColor(0, 84, 147), "N"));
    I_Brelmont->setPixmap(Logo(QColor(140, 30, 30), "B"));
    I_Quintel->setPixmap(Logo(QColor(30, 110, 50), "Q"));
  }
  // Starts from the default look each time, since an earlier show may have hidden Image2 and
  // Label4 or shown a private-label logo.
  I_Brelmont->hide();
  I_Quintel->hide();
  Image2->show();
  Label4->show();
  const Product_Profile& p = Profile_Of(type);
  Label2->setText(QString::fromUtf8(p.Description.data(), static_cast<int>(p.Description.size())));
  Label9->setText(QString::fromUtf8(p.Sw_Code.data(), static_cast<int>(p.Sw_Code.size())));
  Label10->setText(QString::fromUtf8(p.Version.data(), static_cast<int>(p.Version.size())));
  Label12->setText(QString::fromStdString(Manual_Code(type)));
  const QString folder = QString::fromStdString(State.Folders.App.string());
  const QString caption = "App Folder : ";
  const QFontMetrics metrics(Label_App_Folder->font());
  // The room for the path is the label width minus the caption's advance; with the 300-pixel label
  // and a caption 70 pixels wide, 230 pixels remain, and ElideMiddle puts an ellipsis in place of
  // the middle of a longer path.
  Label_App_Folder->setText(
      caption + metrics.elidedText(folder, Qt::ElideMiddle,
                                   Label_App_Folder->width() - metrics.horizontalAdvance(caption)));
  Label_App_Folder->setToolTip(folder);
  // A private-label type shows its firm's logo in place of the default one, and drops the web-site
  // link and the manual code.
  if (const Private_Label* label = Private_Label_Of(type)) {
    (label->Firm == "Brelmont" ? I_Brelmont : I_Quintel)->show();
    Image2->hide();
    Label4->hide();
    Label12->clear();
  }
  Set_Client_Size(406, 148);
}

void TFAbout::Open_Product_Page() {
  const std::string url = Product_Page_Url(State.Product_Type);
  // An empty URL leaves the click without effect.
  if (!url.empty())
    Dlg.Open_Url(url);
}

bool TFAbout::eventFilter(QObject* watched, QEvent* event) {
  // Returning true consumes the release, so the watched labels do not handle it themselves; every
  // other event goes to the base filter.
  if (event->type() == QEvent::MouseButtonRelease && (watched == Image2 || watched == Label4)) {
    Open_Product_Page();
    return true;
  }
  return Weldar_Dialog::eventFilter(watched, event);
}

} // namespace weldar
