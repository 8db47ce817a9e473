/*
 * Builds a dialog's controls lazily: the first show, setVisible(true) or Show_Modal runs
 * Build_Controls once, before Qt lays out and shows the window.
 */
#include "platform/ui/Weldar_Dialog.h"

#include "platform/ui/Fit_Texts.h"
#include "platform/ui/Return_Key.h"

namespace weldar {

Weldar_Dialog::Weldar_Dialog(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Fixed_Dialog_Flags);
  Keep_Window_Fitted(this);
  Return_Presses_Buttons();
}

void Weldar_Dialog::Ensure_Built() {
  if (Built)
    return;
  // Set before building, so a show or Ensure_Built reached from inside Build_Controls returns at
  // once instead of building twice.
  Built = true;
  Build_Controls();
}

void Weldar_Dialog::setVisible(bool visible) {
  // The controls exist before the window fits itself to their texts.
  if (visible)
    Ensure_Built();
  QDialog::setVisible(visible);
}

void Weldar_Dialog::showEvent(QShowEvent* event) {
  Ensure_Built();
  QDialog::showEvent(event);
}

int Weldar_Dialog::Show_Modal() {
  Ensure_Built();
  Form_Show();
  return exec();
}

void Weldar_Dialog::Set_Client_Size(int width, int height) { setFixedSize(width, height); }

void Place(QWidget* w, const Geometry& g) {
  // Without a positive width and height the widget keeps its size and only moves.
  if (g.Width > 0 && g.Height > 0)
    w->setGeometry(g.Left, g.Top, g.Width, g.Height);
  else
    w->move(g.Left, g.Top);
  w->setVisible(g.Visible);
}

void Place(QWidget* w, int left, int top, int width, int height) { w->setGeometry(left, top, width, height); }

} // namespace weldar
