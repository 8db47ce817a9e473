/*
 * Builds a fixed-size dialog that asks for a project name; OK, or Enter in the edit, passes the
 * name to Create_Project under the projects folder. On success the name goes to Created_Name and
 * the settings, and the folder is activated before the dialog closes. On failure the catalog
 * message is shown and the dialog stays open. Form_Show empties the edit at each showing.
 */
#include "app/ui/TFNew_Project.h"

#include "app/Product_Profile.h"

namespace weldar {

TFNew_Project::TFNew_Project(App_State& state, Dialogs& dialogs, QWidget* parent)
    : Weldar_Dialog(parent), State(state), Dlg(dialogs) {
  Set_Client_Size(331, 162);
  Title =
      Make_Title_Panel(this, 331, QString::fromUtf8(Profile_Of(State.Product_Type).Sw_Code.data()), 32, true);
  Label1 = new QLabel(this);
  Label1->setGeometry(17, 78, 297, 16);
  E_New_Proj = new QLineEdit(this);
  E_New_Proj->setGeometry(17, 96, 297, 24);
  Btn_OK = new QPushButton(this);
  Btn_OK->setGeometry(145, 128, 80, 28);
  Btn_Cancel = new QPushButton(this);
  Btn_Cancel->setGeometry(234, 128, 80, 28);
  // Neither button becomes the default, so Enter in the edit runs Btn_OK_Click once through
  // returnPressed and does not also press a button.
  Btn_OK->setAutoDefault(false);
  Btn_Cancel->setAutoDefault(false);
  connect(Btn_OK, &QPushButton::clicked, this, &TFNew_Project::Btn_OK_Click);
  connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Enter in the edit acts as OK.
  connect(E_New_Proj, &QLineEdit::returnPressed, this, &TFNew_Project::Btn_OK_Click);
  Set_Lang();
}

void TFNew_Project::Set_Lang() {
  setWindowTitle(QString::fromStdString(State.Msg(38)));
  Title.L_SW_Desc->setText(QString::fromStdString(State.Msg(39)));
  Label1->setText(QString::fromStdString(State.Msg(40)));
  Btn_OK->setText(QString::fromStdString(State.Msg(41)));
  Btn_Cancel->setText(QString::fromStdString(State.Msg(42)));
}

void TFNew_Project::Form_Show() {
  E_New_Proj->clear();
  E_New_Proj->setFocus();
}

void TFNew_Project::Btn_OK_Click() {
  const std::string name = E_New_Proj->text().toStdString(); // as typed, not trimmed
  Check_Result r = Create_Project(State.Folders.Projects, name);
  if (!r.Ok()) {
    Dlg.Error(State.Msg(r.Message));
    return;
  }
  Created_Name = name;
  State.Settings.Project_Name = name;
  State.Activate_Project(State.Folders.Projects / name);
  accept();
}

} // namespace weldar
