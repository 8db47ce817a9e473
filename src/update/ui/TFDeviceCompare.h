#pragma once
// "Compare with device": what the converter holds against the bank files the
// update window is about to send, field by field, before anything is
// written. The list is the one `weldar-cli diff --banks` prints.
#include "app/App_State.h"
#include "platform/ui/Weldar_Dialog.h"
#include "update/Device_Compare.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>
#include <optional>
#include <string>

namespace weldar {

class TFDeviceCompare : public Weldar_Dialog {
  Q_OBJECT
public:
  explicit TFDeviceCompare(App_State& state, QWidget* parent = nullptr);
  void Set_Lang() override;

  // Reads the converter at `address` back and compares it with the bank
  // files of the project's "bin" folder; the window paints meanwhile. Then
  // shows the list (window-modal, without waiting for it to close).
  void Compare(const std::string& address);

  // What the last comparison found; nothing when the device could not be read.
  std::optional<Device_Comparison> Last;

  QLabel* L_Summary;
  QPlainTextEdit* M_Differences;
  QPushButton* Btn_Close;

private:
  App_State& State;
};

} // namespace weldar
