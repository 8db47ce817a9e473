#pragma once
// The GSDML file-name window: the user chooses the free middle part of the
// file name; the prefix (device code) and the suffix (today's date) are fixed.
// On OK the complete name is in Name_File_XML.
#include "app/App_State.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ui/Weldar_Dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>

namespace weldar {

class TFProfinetFileName : public Weldar_Dialog {
  Q_OBJECT
public:
  // The date of the suffix is taken from the clock once, at creation.
  TFProfinetFileName(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr,
                     Clock& clock = Real_Clock());

  void Set_Lang() override;
  // Builds the name and closes, or, for a user part that a file name cannot
  // hold, says so and stays open.
  void Btn_OKClick();

  // The name built on OK (a name only, no folder).
  std::string Name_File_XML;

  QLabel* L_SW_Code;
  QLabel* L_SW_Desc;
  QLabel* L_Select_Name;
  QLabel* L_FixPart_1;
  QLabel* L_XML_Fix1;
  QLabel* L_UsedPart;
  QLineEdit* E_XML_User;
  QLabel* L_FixPart_2;
  QLabel* L_XML_Fix2;
  QPushButton* Btn_OK;
  QPushButton* Btn_Cancel;

private:
  App_State& State;
  Dialogs& Dlg;
};

// The main window's PROFINET XML task: the file-name window, then on OK the
// GSDML save step with the name it built. Returns whether a file was written.
bool PROFINET_XML(App_State& state, Dialogs& dialogs, TFProfinetFileName& window);

} // namespace weldar
