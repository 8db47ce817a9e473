#pragma once
// "Open Configuration": lists the project folders and picks one.
#include "app/App_State.h"
#include "platform/Dialogs.h"
#include "platform/ui/Title_Panel.h"
#include "platform/ui/Weldar_Dialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace weldar {

class TFOpenConf : public Weldar_Dialog {
  Q_OBJECT
public:
  TFOpenConf(App_State& state, Dialogs& dialogs, QWidget* parent = nullptr);
  void Set_Lang() override;
  void Form_Show() override;

  // Fills the list with the project folders, in the order the file system
  // gives them.
  void Load_Existing_Configuration();
  // Index of the name in the list, without regard to case, or -1.
  int Search_Open_Conf(const std::string& name) const;

  // The selected project name, kept between showings.
  std::string Name_Conf;
  std::vector<std::string> Names;

  Title_Panel Title;
  QLabel* Label1;
  QListWidget* ListBox1;
  QPushButton* Btn_OK;
  QPushButton* Btn_Cancel;

protected:
  void resizeEvent(QResizeEvent* e) override;

private:
  App_State& State;
  Dialogs& Dlg;
};

} // namespace weldar
