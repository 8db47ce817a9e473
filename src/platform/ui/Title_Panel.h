#pragma once
// The title panel at the top of the project and options windows: the
// configurator code in large grey letters and a bold description under it.
#include <QLabel>
#include <QWidget>

namespace weldar {

struct Title_Panel {
  QWidget* Panel = nullptr;
  QLabel* L_SW_Code = nullptr;
  QLabel* L_SW_Desc = nullptr;
};

// `code_font`: in pixels when `pixels` is true, else in points.
Title_Panel Make_Title_Panel(QWidget* parent, int width, const QString& code, int code_font, bool pixels);

} // namespace weldar
