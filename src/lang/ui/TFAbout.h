#pragma once
// "About...": which product this program configures, its version, the code
// of its manual and the app folder in use. Its texts do not come from the catalog.
#include "app/App_State.h"
#include "platform/Dialogs.h"
#include "platform/ui/Weldar_Dialog.h"

#include <QLabel>
#include <QPushButton>

namespace weldar {

class TFAbout : public Weldar_Dialog {
  Q_OBJECT
public:
  TFAbout(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr);
  void Form_Show() override;
  void Open_Product_Page();

  QLabel* Image2;
  QLabel* I_Brelmont;
  QLabel* I_Quintel;
  QLabel *Label1, *Label2, *Label3, *Label6, *Label8, *Label9, *Label10, *Label12, *Label4;
  QLabel* Label_App_Folder; // the app folder in use
  QPushButton* LbButton1;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  App_State& State;
  Dialogs& Dlg;
};

} // namespace weldar
