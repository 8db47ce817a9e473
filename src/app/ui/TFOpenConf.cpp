/*
 * Builds a resizable dialog listing the project folders; Form_Show reloads them at each showing
 * and preselects the active project, else the first. Rows and Names share indices, so a row change
 * copies its name into Name_Conf, which the caller reads after OK or a double-click.
 */
#include "app/ui/TFOpenConf.h"

#include "app/Maker_Identity.h"
#include "app/Product_Profile.h"

#include <QResizeEvent>

namespace weldar {

TFOpenConf::TFOpenConf(App_State& state, Dialogs& dialogs, QWidget* parent)
    : Weldar_Dialog(parent), State(state), Dlg(dialogs) {
  // This window can be resized; the list follows on all sides.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(377, 351);
  setMinimumSize(300, 250);
  Title = Make_Title_Panel(this, 377, QString::fromUtf8(Profile_Of(State.Product_Type).Sw_Code.data()),
                           Title_Point_Size(State.Product_Type), false);
  Label1 = new QLabel(this);
  ListBox1 = new QListWidget(this);
  Btn_OK = new QPushButton(this);
  Btn_Cancel = new QPushButton(this);
  // Rows outside Names, such as -1 when the list empties, leave Name_Conf unchanged.
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0 && row < static_cast<int>(Names.size()))
      Name_Conf = Names[static_cast<size_t>(row)];
  });
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
  connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  Set_Lang();
}

void TFOpenConf::resizeEvent(QResizeEvent* e) {
  const int w = e->size().width(), h = e->size().height();
  Title.Panel->setFixedWidth(w);
  Label1->setGeometry(12, 78, w - 24, 16);
  // At the first size, 377 by 351, the list gets 353 by 207, OK sits at x 197 and Cancel at x 285,
  // both at y 313.
  ListBox1->setGeometry(12, 96, w - 24, h - 96 - 48);
  Btn_OK->setGeometry(w - 12 - 80 - 8 - 80, h - 38, 80, 28);
  Btn_Cancel->setGeometry(w - 12 - 80, h - 38, 80, 28);
  Weldar_Dialog::resizeEvent(e);
}

void TFOpenConf::Set_Lang() {
  setWindowTitle(QString::fromStdString(State.Msg(46)));
  Title.L_SW_Desc->setText(QString::fromStdString(State.Msg(47)));
  Label1->setText(QString::fromStdString(State.Msg(48)));
  Btn_OK->setText(QString::fromStdString(State.Msg(49)));
  Btn_Cancel->setText(QString::fromStdString(State.Msg(50)));
}

void TFOpenConf::Load_Existing_Configuration() {
  Names = List_Projects(State.Folders.Projects);
  // Blocking signals keeps the rebuild from overwriting Name_Conf through the row handler.
  ListBox1->blockSignals(true);
  ListBox1->clear();
  for (const std::string& n : Names)
    ListBox1->addItem(QString::fromStdString(n));
  ListBox1->blockSignals(false);
}

int TFOpenConf::Search_Open_Conf(const std::string& name) const {
  return weldar::Search_Open_Conf(Names, name);
}

void TFOpenConf::Form_Show() {
  Load_Existing_Configuration();
  const std::string active =
      State.Project_Active() ? State.Project_Folder.filename().string() : std::string();
  int row = active.empty() ? -1 : Search_Open_Conf(active);
  // Example: an active folder found at row 3 selects row 3; no active project, or one not found,
  // selects row 0; an empty list selects nothing and Name_Conf keeps its earlier value.
  if (row < 0 && !Names.empty())
    row = 0;
  if (row >= 0) {
    ListBox1->setCurrentRow(row);
    // Set directly because setCurrentRow does not signal when the row is already current.
    Name_Conf = Names[static_cast<size_t>(row)];
  }
}

} // namespace weldar
