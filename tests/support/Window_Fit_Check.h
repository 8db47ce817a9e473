#pragma once
// What a shown window shows badly, for the window tests: a text wider than
// its widget, a widget outside its parent or over a sibling, a tab caption
// behind the tab bar's scroll arrows, a window larger than the screen
// budget. One line per fault, naming the widget by its path of object names.
#include <QWidget>

#include <string>
#include <vector>

namespace weldar {

std::vector<std::string> Fit_Problems(QWidget* window);

} // namespace weldar
