#pragma once
// The base of every window but the main one: created once at start, hidden,
// shown modally. Form_Show reads the window's file (or takes its defaults);
// Set_Lang applies the catalog texts. Tests call Form_Show and the OK
// handler directly, without a modal loop. Every such window fits its texts
// and the screen whenever it is shown (Fit_Texts.h), and Return presses its
// focused button (Return_Key.h).
#include "platform/Geometry.h"

#include <QDialog>
#include <QWidget>

namespace weldar {

// The frame of a fixed-size dialog: a title with the system menu and a close
// button, and neither minimise nor maximise. The flags are spelt out whole
// (CustomizeWindowHint), so no platform adds buttons of its own choice.
constexpr Qt::WindowFlags Fixed_Dialog_Flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                               Qt::MSWindowsFixedSizeDialogHint;

class Weldar_Dialog : public QDialog {
  Q_OBJECT
public:
  explicit Weldar_Dialog(QWidget* parent = nullptr);

  // Applies the catalog texts to the window's controls.
  virtual void Set_Lang() {}
  // Runs when the window is about to be shown.
  virtual void Form_Show() {}
  // Form_Show, then the modal loop; returns QDialog::Accepted on OK.
  int Show_Modal();

  // Builds the controls once, for windows that defer them (below).
  void Ensure_Built();
  bool Is_Built() const { return Built; }

  // Fixed client size, as the windows' pixel geometry asks; the fit may
  // widen it for longer texts or bound it by the screen.
  void Set_Client_Size(int width, int height);

  void setVisible(bool visible) override;

protected:
  // A window that most sessions never open may build its controls here
  // instead of in its constructor: it then costs nothing at start-up. Its
  // Set_Lang does nothing until then; Ensure_Built runs this once, from the
  // first Form_Show or show.
  virtual void Build_Controls() {}
  void showEvent(QShowEvent* event) override;

private:
  bool Built = false;
};

// Places a widget at a fixed position and size and shows or hides it.
void Place(QWidget* w, const Geometry& g);
void Place(QWidget* w, int left, int top, int width, int height);

} // namespace weldar
