#include "descriptions/ui/TFProfinetFileName.h"

#include "app/Product_Profile.h"
#include "descriptions/Description_Tasks.h"
#include "descriptions/Gsdml_File_Name.h"
#include "descriptions/Text_Format.h"
#include "platform/ui/Title_Panel.h"

#include <QFont>

namespace weldar {

TFProfinetFileName::TFProfinetFileName(App_State& state, Dialogs& dialogs, QWidget* parent, Clock& clock)
    : Weldar_Dialog(parent), State(state) {
  const File_Name_Window_Layout layout = Compute_File_Name_Window_Layout(state.Product_Type);
  Set_Client_Size(layout.Client_Width, layout.Client_Height);

  const std::string_view code = Profile_Of(state.Product_Type).Sw_Code;
  const Title_Panel title =
      Make_Title_Panel(this, layout.Client_Width,
                       QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size())), 32, true);
  L_SW_Code = title.L_SW_Code;
  L_SW_Desc = title.L_SW_Desc;
  L_Select_Name = new QLabel(this);
  Place(L_Select_Name, 16, 76, layout.Client_Width - 32, 18);

  L_FixPart_1 = new QLabel(this);
  Place(L_FixPart_1, 16, 104, 150, 18);
  // The fixed parts in a smaller font, so the longest prefix fits before the user part.
  QFont fixed_font = font();
  fixed_font.setPixelSize(11);
  L_XML_Fix1 = new QLabel(QString::fromStdString(Gsdml_Name_Prefix(state.Product_Type)), this);
  L_XML_Fix1->setFont(fixed_font);
  Place(L_XML_Fix1, 16, 126, layout.User_Left - 18, 22);

  L_UsedPart = new QLabel(this);
  Place(L_UsedPart, layout.User_Left, 104, 150, 18);
  E_XML_User = new QLineEdit(this);
  Place(E_XML_User, layout.User_Left, 124, layout.Suffix_Left - layout.User_Left - 8, 24);

  L_FixPart_2 = new QLabel(this);
  Place(L_FixPart_2, layout.Suffix_Left, 104, 80, 18);
  L_XML_Fix2 = new QLabel(QString::fromStdString(Gsdml_Name_Suffix(Local_Time(clock.Wall_Now()))), this);
  L_XML_Fix2->setFont(fixed_font);
  Place(L_XML_Fix2, layout.Suffix_Left, 126, layout.Client_Width - layout.Suffix_Left - 4, 22);

  Btn_OK = new QPushButton(this);
  Place(Btn_OK, layout.Client_Width - 216, 162, 96, 30);
  Btn_Cancel = new QPushButton(this);
  Place(Btn_Cancel, layout.Client_Width - 112, 162, 96, 30);
  Btn_OK->setDefault(true);

  connect(Btn_OK, &QPushButton::clicked, this, [this] { Btn_OKClick(); });
  connect(Btn_Cancel, &QPushButton::clicked, this, [this] { reject(); });
  Set_Lang();
}

void TFProfinetFileName::Set_Lang() {
  auto msg = [this](int n) { return QString::fromStdString(State.Msg(n)); };
  setWindowTitle(msg(188));
  L_SW_Desc->setText(msg(189));
  L_Select_Name->setText(msg(190));
  L_FixPart_1->setText(msg(191));
  L_UsedPart->setText(msg(192));
  L_FixPart_2->setText(msg(193));
  Btn_OK->setText(msg(194));
  Btn_Cancel->setText(msg(195));
}

void TFProfinetFileName::Btn_OKClick() {
  Name_File_XML = Build_Gsdml_File_Name(L_XML_Fix1->text().toStdString(), E_XML_User->text().toStdString(),
                                        L_XML_Fix2->text().toStdString());
  accept();
}

bool PROFINET_XML(App_State& state, Dialogs& dialogs, TFProfinetFileName& window) {
  if (window.Show_Modal() != QDialog::Accepted)
    return false;
  return Write_GSDML(state, dialogs, window.Name_File_XML);
}

} // namespace weldar
