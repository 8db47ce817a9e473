#pragma once
// The windows keep the pixel geometry they were drawn with wherever their
// texts fit; where a text does not (a longer translation, another font), the
// window makes room for it instead of cutting it:
// - a label, button, check box, radio button, drop-down list, group title or
//   row of tab captions too narrow for its text grows to the right, and the
//   widgets of its column (same place and width in the same parent) grow
//   with it;
// - what it would run into on its row moves right by as much;
// - group boxes, tab pages and the window grow to hold what they show;
//   full-width bands (title panels, tab controls) stretch with them and the
//   buttons at a right edge stay at it.
// A window larger than the screen then scrolls its content inside itself,
// and keeps its bottom row of buttons (OK, Cancel) in view.
#include <QSize>
#include <QWidget>

namespace weldar {

// The largest client area a window takes: a 1366 x 768 screen less the
// window frame and, on a real display, the part of the screen the desktop
// keeps for itself (panels, task bar).
QSize Screen_Budget(const QWidget* window);

// The width `w` needs to show its text whole in its font: the text plus the
// style's margins, indicator or arrow; for a tab bar, all its visible tabs.
// 0 for a widget without a text of its own (fields, grids, pictures,
// word-wrapped labels, containers).
int Text_Width_Needed(const QWidget* w);

// Fits a window as above. Geometry that the window's own code set since the
// last fit is its design; geometry the last fit set goes back to the design
// first, so that a shorter text gives its room back and a second fit
// changes nothing. Windows laid out by a QLayout are left to it.
void Fit_Window(QWidget* window);

// Makes `window` fit itself when it is shown and, while it is shown, after
// every change of a text or of the widgets shown (a language change, a page
// or a row shown). Calling it again does nothing more.
void Keep_Window_Fitted(QWidget* window);

} // namespace weldar
