/*
 * Builds a white strip 70 pixels high across the top of a window, with the code label near its top
 * left sized to its text and an empty bold description label under it, which the caller fills
 * later.
 */
#include "platform/ui/Title_Panel.h"

#include <QPalette>

namespace weldar {

Title_Panel Make_Title_Panel(QWidget* parent, int width, const QString& code, int code_font, bool pixels) {
  Title_Panel t;
  t.Panel = new QWidget(parent);
  t.Panel->setGeometry(0, 0, width, 70);
  t.Panel->setAutoFillBackground(true);
  QPalette pal = t.Panel->palette();
  pal.setColor(QPalette::Window, Qt::white);
  t.Panel->setPalette(pal);

  t.L_SW_Code = new QLabel(code, t.Panel);
  QFont f = t.L_SW_Code->font();
  if (pixels)
    f.setPixelSize(code_font);
  else
    f.setPointSize(code_font);
  t.L_SW_Code->setFont(f);
  t.L_SW_Code->setStyleSheet("color: grey;");
  t.L_SW_Code->move(12, 4);
  t.L_SW_Code->adjustSize();

  t.L_SW_Desc = new QLabel(t.Panel);
  QFont b = t.L_SW_Desc->font();
  b.setBold(true);
  t.L_SW_Desc->setFont(b);
  // Indented 12 on both sides: a width of 600 gives a label 576 wide.
  t.L_SW_Desc->setGeometry(12, 46, width - 24, 18);
  return t;
}

} // namespace weldar
