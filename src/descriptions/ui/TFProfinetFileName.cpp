#include "descriptions/ui/TFProfinetFileName.h"

#include "app/Product_Profile.h"
#include "descriptions/Description_Tasks.h"
#include "descriptions/Gsdml_File_Name.h"
#include "descriptions/Text_Format.h"
#include "platform/ui/Title_Panel.h"

#include <QFont>
#include <QFontInfo>

#include <algorithm>

namespace weldar {

namespace {

// The fixed parts of the name are never drawn smaller than this.
constexpr int Smallest_Fixed_Font_Px = 9;

// The width a label needs for its text in `font`, which it takes.
int Text_Width(QLabel* label, const QFont& font) {
  label->setFont(font);
  return label->sizeHint().width();
}

// Makes the label as wide as its text, keeping its place and height.
void Size_To_Text(QLabel* label) { label->resize(label->sizeHint().width(), label->height()); }

} // namespace

TFProfinetFileName::TFProfinetFileName(App_State& state, Dialogs& dialogs, QWidget* parent, Clock& clock)
    : Weldar_Dialog(parent), State(state), Dlg(dialogs) {
  const File_Name_Window_Layout layout = Compute_File_Name_Window_Layout(state.Product_Type);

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
  L_XML_Fix1 = new QLabel(QString::fromStdString(Gsdml_Name_Prefix(state.Product_Type)), this);
  L_UsedPart = new QLabel(this);
  E_XML_User = new QLineEdit(this);
  E_XML_User->setMaxLength(Max_Gsdml_User_Part);
  L_FixPart_2 = new QLabel(this);
  L_XML_Fix2 = new QLabel(QString::fromStdString(Gsdml_Name_Suffix(Local_Time(clock.Wall_Now()))), this);
  Btn_OK = new QPushButton(this);
  Btn_Cancel = new QPushButton(this);

  // The fixed parts share the largest font, from the window's own down to a
  // readable floor, in which each fits before the next part of the name.
  const int prefix_room = layout.User_Left - 16 - 4;
  const int suffix_room = layout.Client_Width - layout.Suffix_Left - 8;
  QFont fixed_font = font();
  for (int px = QFontInfo(font()).pixelSize(); px >= Smallest_Fixed_Font_Px; --px) {
    fixed_font.setPixelSize(px);
    if (Text_Width(L_XML_Fix1, fixed_font) <= prefix_room &&
        Text_Width(L_XML_Fix2, fixed_font) <= suffix_room)
      break;
  }
  // Where even the floor does not fit, the parts after a long text move
  // right and the window grows, rather than clip the name.
  const int shift = std::max(0, Text_Width(L_XML_Fix1, fixed_font) - prefix_room);
  const int grow = shift + std::max(0, Text_Width(L_XML_Fix2, fixed_font) - suffix_room);
  const int width = layout.Client_Width + grow;
  const int user_left = layout.User_Left + shift;
  const int suffix_left = layout.Suffix_Left + shift;
  Set_Client_Size(width, layout.Client_Height);
  if (grow > 0) {
    title.Panel->resize(width, title.Panel->height());
    L_SW_Desc->resize(width - 24, L_SW_Desc->height());
    L_Select_Name->resize(width - 32, L_Select_Name->height());
  }

  Place(L_XML_Fix1, 16, 126, 0, 22);
  Place(L_UsedPart, user_left, 104, 150, 18);
  Place(E_XML_User, user_left, 124, suffix_left - user_left - 8, 24);
  Place(L_FixPart_2, suffix_left, 104, 80, 18);
  Place(L_XML_Fix2, suffix_left, 126, 0, 22);
  Size_To_Text(L_XML_Fix1);
  Size_To_Text(L_XML_Fix2);

  Place(Btn_OK, width - 216, 162, 96, 30);
  Place(Btn_Cancel, width - 112, 162, 96, 30);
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
  // A language's captions take the width they need.
  for (QLabel* l : {L_FixPart_1, L_UsedPart, L_FixPart_2})
    Size_To_Text(l);
}

void TFProfinetFileName::Btn_OKClick() {
  const std::string user = E_XML_User->text().toStdString();
  if (!Is_Gsdml_User_Part(user)) {
    Dlg.Error(State.Msg(2143));
    E_XML_User->setFocus();
    return;
  }
  Name_File_XML =
      Build_Gsdml_File_Name(L_XML_Fix1->text().toStdString(), user, L_XML_Fix2->text().toStdString());
  accept();
}

bool PROFINET_XML(App_State& state, Dialogs& dialogs, TFProfinetFileName& window) {
  if (window.Show_Modal() != QDialog::Accepted)
    return false;
  return Write_GSDML(state, dialogs, window.Name_File_XML);
}

} // namespace weldar
