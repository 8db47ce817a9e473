/*
 * Runs the software options window: a tab of language slots paged six at a time, connection
 * checkboxes, and tabs shown only for some product types. Form_Show rereads the language list and
 * copies the settings into the controls, and the paging and enabling decisions come from the
 * presenter functions. Choosing a language reloads the texts at once, but Btn_OK_Click alone
 * writes the language and checkbox values into the settings; Cancel leaves those fields unchanged.
 * Change_Language, Show_Advance_Functions, Check_Version and Download_Url are optional hooks, each
 * tested before it is called.
 */
#include "lang/ui/TFSoftOptions.h"

#include "app/Maker_Identity.h"
#include "app/Product_Profile.h"

#include <QEvent>
#include <QPixmap>

namespace weldar {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

} // namespace

TFSoftOptions::TFSoftOptions(App_State& state, Dialogs& dialogs, QWidget* parent)
    : Weldar_Dialog(parent), State(state), Dlg(dialogs) {
  const int type = State.Product_Type;
  Set_Client_Size(509, 373);
  Title = Make_Title_Panel(this, 509, QString::fromUtf8(Profile_Of(type).Sw_Code.data()),
                           Title_Point_Size(type), false);

  PC_Options = new QTabWidget(this);
  PC_Options->setGeometry(8, 78, 493, 246);

  // Language page: six slots, three per column.
  TS_Language = new QWidget;
  L_Sel_Lang = new QLabel(TS_Language);
  L_Sel_Lang->setGeometry(12, 8, 460, 18);
  for (int k = 0; k < Language_Slots; ++k) {
    // Three rows of slots between the selected language and the page buttons.
    const int left = k < 3 ? 16 : 246, top = 30 + 54 * (k % 3);
    // Slots 0 to 2 fill the left column and 3 to 5 the right; for example, slot 4 sits at left
    // 246, top 30 + 54 * 1 = 84.
    I_L[k] = new QLabel(TS_Language);
    I_L[k]->setGeometry(left, top, 48, 48);
    I_L[k]->setScaledContents(true);
    L_L[k] = new QLabel(TS_Language);
    L_L[k]->setGeometry(left + 56, top + 14, 160, 20);
    // Both the flag and the name react to a click through this window's event filter, which maps
    // either one back to slot k.
    for (QLabel* l : {I_L[k], L_L[k]}) {
      l->setCursor(Qt::PointingHandCursor);
      l->installEventFilter(this);
    }
  }
  L_Page_Lang = new QLabel(TS_Language);
  L_Page_Lang->setGeometry(190, 196, 100, 18);
  L_Page_Lang->setAlignment(Qt::AlignCenter);
  Btn_Prev = new QPushButton(TS_Language);
  Btn_Prev->setGeometry(12, 190, 90, 26);
  Btn_Next = new QPushButton(TS_Language);
  Btn_Next->setGeometry(380, 190, 90, 26);
  // The bounds checks keep the page within 1 to Pages; Next recomputes Pages from SL_Languages,
  // which Form_Show rereads.
  connect(Btn_Prev, &QPushButton::clicked, this, [this] {
    if (Show_Page - 1 > 0)
      Show_Language_Page(Show_Page - 1);
  });
  connect(Btn_Next, &QPushButton::clicked, this, [this] {
    if (Show_Page + 1 <= Language_Page(SL_Languages, Show_Page).Pages)
      Show_Language_Page(Show_Page + 1);
  });

  // Connection options.
  TS_Con_Options = new QWidget;
  CB_En_Con = new QCheckBox(TS_Con_Options);
  CB_En_Con->setGeometry(16, 16, 440, 22);
  CB_Update = new QCheckBox(TS_Con_Options);
  CB_Update->setGeometry(16, 46, 440, 22);
  Btn_Check_Update = new QPushButton(TS_Con_Options);
  Btn_Check_Update->setGeometry(16, 84, 200, 30);
  LL_Check_Update = new QLabel(TS_Con_Options);
  LL_Check_Update->setGeometry(16, 126, 440, 20);
  // The link that Btn_Check_Update_Click sets holds the download URL as its href, and that URL is
  // opened through Dlg.
  connect(LL_Check_Update, &QLabel::linkActivated, this,
          [this](const QString& link) { Dlg.Open_Url(link.toStdString()); });
  connect(Btn_Check_Update, &QPushButton::clicked, this, &TFSoftOptions::Btn_Check_Update_Click);

  // Advanced functions (types 4 and 25).
  TS_AdvanceFunctions = new QWidget;
  Btn_Advance_Functions = new QPushButton(TS_AdvanceFunctions);
  Btn_Advance_Functions->setGeometry(16, 16, 240, 30);
  connect(Btn_Advance_Functions, &QPushButton::clicked, this, [this] {
    if (Show_Advance_Functions)
      Show_Advance_Functions();
  });

  // Table editing (types 15 and 34); these keep their design texts.
  TS_Soft_Settings = new QWidget;
  CB_Soft_Set_Jump_Table =
      new QCheckBox("Jump into next field in the tables by pressing the Enter Key", TS_Soft_Settings);
  CB_Soft_Set_Jump_Table->setGeometry(16, 16, 460, 22);
  CB_DoubleClick_Auto_Size =
      new QCheckBox("Enable Auto Size of Table Columns by Double Click", TS_Soft_Settings);
  CB_DoubleClick_Auto_Size->setGeometry(16, 46, 460, 22);

  PC_Options->addTab(TS_Language, QString());
  PC_Options->addTab(TS_Con_Options, QString());
  PC_Options->addTab(TS_AdvanceFunctions, QString());
  PC_Options->addTab(TS_Soft_Settings, "Software Settings");
  // Tab indexes follow the addTab order above: 1 connection, 2 advanced functions, 3 software
  // settings; the language tab stays visible for every type.
  PC_Options->setTabVisible(1, Has_Connection_Options_Tab(type));
  PC_Options->setTabVisible(2, Has_Advanced_Functions_Tab(type));
  PC_Options->setTabVisible(3, Has_Software_Settings_Tab(type));

  for (QCheckBox* cb : {CB_En_Con, CB_Update, CB_Soft_Set_Jump_Table, CB_DoubleClick_Auto_Size})
    connect(cb, &QCheckBox::clicked, this, &TFSoftOptions::Apply_Enabling_Rule);

  Btn_OK = new QPushButton(this);
  Btn_OK->setGeometry(320, 335, 85, 30);
  Btn_Cancel = new QPushButton(this);
  Btn_Cancel->setGeometry(415, 335, 85, 30);
  for (QPushButton* b : {Btn_OK, Btn_Cancel, Btn_Prev, Btn_Next, Btn_Check_Update, Btn_Advance_Functions})
    b->setAutoDefault(false);
  connect(Btn_OK, &QPushButton::clicked, this, &TFSoftOptions::Btn_OK_Click);
  connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  Set_Lang();
}

void TFSoftOptions::Set_Lang() {
  setWindowTitle(Q(State.Msg(51)));
  Title.L_SW_Desc->setText(Q(State.Msg(52)));
  PC_Options->setTabText(0, Q(State.Msg(53)));
  PC_Options->setTabText(1, Q(State.Msg(54)));
  PC_Options->setTabText(2, Q(State.Msg(855)));
  L_Sel_Lang->setText(Q(State.Msg(55)));
  // The page counter shows a placeholder 1 of 1 until Set_Page_Label writes the real numbers.
  L_Page_Lang->setText(Q(State.Msg(56) + "1" + State.Msg(57) + "1"));
  Btn_Prev->setText(Q(State.Msg(58)));
  Btn_Next->setText(Q(State.Msg(59)));
  CB_En_Con->setText(Q(State.Msg(60)));
  CB_Update->setText(Q(State.Msg(61)));
  Btn_Check_Update->setText(Q(State.Msg(62)));
  Btn_OK->setText(Q(State.Msg(63)));
  Btn_Cancel->setText(Q(State.Msg(64)));
  Btn_Advance_Functions->setText(Q(State.Msg(856)));
}

void TFSoftOptions::Form_Show() {
  // The list is reread on each Form_Show, so language files added or made writable since the last
  // showing appear.
  SL_Languages = List_Languages(State.Folders.Language);
  LL_Check_Update->hide();
  PC_Options->setCurrentIndex(0);
  CB_En_Con->setChecked(State.Settings.Enable_Internet);
  CB_Update->setChecked(State.Settings.Enable_Update);
  CB_Soft_Set_Jump_Table->setChecked(State.Settings.Enable_Jump_Field_Tables);
  CB_DoubleClick_Auto_Size->setChecked(State.Settings.Double_Click_Auto_Size);
  Language_In_Use = State.Settings.Language;
  // Enabling is derived only after both connection boxes hold the saved ticks; CB_Update keeps its
  // tick even while disabled.
  Apply_Enabling_Rule();
  Show_Language_Page(1);
}

void TFSoftOptions::Set_Page_Label() {
  L_Sel_Lang->setText(Q(State.Msg(55) + Language_In_Use));
  // With 8 languages on page 2, the presenter gives Page 2 and Pages 2, so the label reads message
  // 56, "2", message 57, "2".
  const Language_Page_View v = Language_Page(SL_Languages, Show_Page);
  L_Page_Lang->setText(Q(State.Msg(56) + std::to_string(v.Page) + State.Msg(57) + std::to_string(v.Pages)));
}

void TFSoftOptions::Show_Language_Page(int page) {
  Show_Page = page;
  const Language_Page_View v = Language_Page(SL_Languages, page);
  Set_Page_Label();
  Btn_Prev->setVisible(v.Prev_Visible);
  Btn_Next->setVisible(v.Next_Visible);
  for (int k = 0; k < Language_Slots; ++k) {
    const std::string& name = v.Slots[static_cast<size_t>(k)];
    L_L[k]->setVisible(!name.empty());
    L_L[k]->setText(Q(name));
    // A slot's flag is name.bmp in the language folder, falling back to DefaultFlag.bmp; when
    // neither loads, the icon is hidden but the name stays.
    QPixmap flag;
    if (!name.empty() && !flag.load(Q((State.Folders.Language / (name + ".bmp")).string())))
      flag.load(Q((State.Folders.Language / "DefaultFlag.bmp").string()));
    I_L[k]->setPixmap(flag);
    I_L[k]->setVisible(!name.empty() && !flag.isNull());
  }
}

bool TFSoftOptions::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease)
    for (int k = 0; k < Language_Slots; ++k)
      if (watched == I_L[k] || watched == L_L[k]) {
        Choose_Language(k);
        return true;
      }
  return Weldar_Dialog::eventFilter(watched, event);
}

void TFSoftOptions::Choose_Language(int slot) {
  // The slot is resolved against the page now shown, so an empty slot past the end of the list
  // does nothing.
  const std::string chosen = Language_Page(SL_Languages, Show_Page).Slots[static_cast<size_t>(slot)];
  if (chosen.empty())
    return;
  if (!Dlg.Ask_Yes_No(
          Language_Question(State.Msg(67), Language_In_Use, State.Msg(68), chosen, State.Msg(69))))
    return;
  Language_In_Use = chosen;
  // The texts change at once; the setting itself changes only on OK.
  const std::string saved = State.Settings.Language;
  // Load_Language reads the setting, so the setting is switched only for the load and restored
  // right after; any text left in Language_Problem is shown once and cleared.
  State.Settings.Language = chosen;
  State.Load_Language();
  State.Settings.Language = saved;
  if (!State.Language_Problem.empty()) {
    Dlg.Error(State.Language_Problem);
    State.Language_Problem.clear();
  }
  // A supplied Change_Language hook refreshes the texts; without it only this window's texts are
  // redone. Set_Page_Label follows because Set_Lang resets the page counter and drops the language
  // name from the selected-language line.
  if (Change_Language)
    Change_Language();
  else
    Set_Lang();
  Set_Page_Label();
}

void TFSoftOptions::Apply_Enabling_Rule() {
  const Connection_Enabling e = Enabling_Rule(CB_En_Con->isChecked(), CB_Update->isChecked());
  CB_Update->setEnabled(e.CB_Update_Enabled);
  Btn_Check_Update->setEnabled(e.Btn_Check_Update_Enabled);
}

void TFSoftOptions::Btn_Check_Update_Click() {
  // When Check_Version returns true, message 65 becomes a link to the URL from the Download_Url
  // hook, or else to the product's download page; when it returns false or is missing, message 66
  // appears as plain text.
  if (Check_Version && Check_Version()) {
    LL_Check_Update->setText(
        QString("<a href=\"%1\">%2</a>")
            .arg(Q(Download_Url ? Download_Url() : Download_Page_Url(State.Product_Type)),
                 Q(State.Msg(65)).toHtmlEscaped()));
  } else {
    // Escaping stops characters such as < or & in a translation from being read as markup by the
    // rich-text label.
    LL_Check_Update->setText(Q(State.Msg(66)).toHtmlEscaped());
  }
  LL_Check_Update->show();
}

void TFSoftOptions::Btn_OK_Click() {
  // The controls of every tab are saved, whether or not that tab is visible for the product type.
  State.Settings.Language = Language_In_Use;
  State.Settings.Enable_Internet = CB_En_Con->isChecked();
  State.Settings.Enable_Update = CB_Update->isChecked(); // even while disabled
  State.Settings.Enable_Jump_Field_Tables = CB_Soft_Set_Jump_Table->isChecked();
  State.Settings.Double_Click_Auto_Size = CB_DoubleClick_Auto_Size->isChecked();
  accept();
}

} // namespace weldar
