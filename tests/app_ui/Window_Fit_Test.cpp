// Every window of every product type, drawn with the texts of a language:
// no text is cut by its widget, no widget stands outside its window or over
// another, every tab caption is in view, and every window fits the screen
// with its OK and Cancel in view. The languages: the built-in English, the
// German sample file, and a language in which every text is longer than
// both (the longer of the two, a quarter longer again).
#include "Window_Set.h"

#include "app/Product_Profile.h"
#include "app/ui/TFWeldareFirmWare.h"
#include "lang/Message_Catalog.h"
#include "mbus/ui/TFScanDecode.h"
#include "platform/Atomic_File.h"
#include "platform/Dialogs.h"
#include "platform/ui/Weldar_Dialog.h"
#include "settings/ParGen_File.h"
#include "settings/ui/TFParGen.h"
#include "support/Temp_Folder.h"
#include "support/Window_Fit_Check.h"
#include "update/ui/TFBootTCP.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <span>

namespace weldar {

namespace {

const std::filesystem::path German_File = std::filesystem::path(WELDAR_TEST_DATA) / "lang" / "Deutsch.lng";

// Every entry: the longer of its English and German texts, then a quarter
// of its own letters again, inside any blanks it begins or ends with.
std::string Long_Language() {
  const Message_Catalog english;
  Message_Catalog german;
  german.Load_Language_File(German_File);
  std::string file = "\xEF\xBB\xBF";
  for (int n = 0; n < english.Size(); ++n) {
    const QString e = QString::fromStdString(english[n]), g = QString::fromStdString(german[n]);
    const QString text = g.size() > e.size() ? g : e;
    const QString core = text.trimmed();
    if (core.isEmpty())
      continue; // the reserved entries stay blank
    const qsizetype end = text.indexOf(core) + core.size();
    const QString longer = text.left(end) + " " + core.left(core.size() / 4 + 1) + text.mid(end);
    file += "STR" + std::to_string(n) + " = \xC2\xB6" + longer.toStdString() + "\xC2\xB6\r\n";
  }
  return file;
}

struct Language {
  const char* Name;
  std::function<std::string()> File; // nothing: the built-in texts
  std::vector<int> Types;            // empty: every product type
};

// The German sample differs from English in a few texts only; the long
// language holds them too, for every type.
const Language Languages[] = {
    {"English", nullptr, {}},
    {"Deutsch", [] { return Read_File(German_File); }, {4, 8, 10, 12}},
    {"Long", Long_Language, {}},
};

void PrintTo(const Language& l, std::ostream* os) { *os << l.Name; }

void Settle() {
  // Fits queued by text and visibility changes run now.
  for (int k = 0; k < 3; ++k)
    QApplication::processEvents();
}

// The states of a window that show other widgets than it shows at first.
using State_Step = std::function<void(Weldar_Dialog&)>;

void Choose(TFParGen& w, const char* combo, std::string_view item) {
  if (auto* box = w.Control_As<QComboBox>(combo)) {
    const auto items = Field_Items(combo);
    for (size_t k = 0; k < items.size(); ++k)
      if (items[k] == item)
        box->setCurrentIndex(static_cast<int>(k));
  }
}

std::vector<State_Step> Other_States(const std::string& name) {
  if (name == "TFParGen")
    // The tallest: every SNMPv3 row, the privacy pass phrase in hex.
    return {[](Weldar_Dialog& d) {
      auto& w = static_cast<TFParGen&>(d);
      Choose(w, "CB_SNMP_PROFINET_Map_Type", "Dynamic Map (Recommended)");
      for (const char* side : {"PROFI_SNMP", "SNMP"}) {
        const std::string s(side);
        if (auto* box = w.Control_As<QComboBox>("CB_" + s + "_Version"))
          box->setCurrentIndex(2);
        Choose(w, ("CB_" + s + "_Secure_Lev").c_str(), "Auth Priv");
        Choose(w, ("CB_" + s + "_Priv_Mode").c_str(), "AES");
      }
      w.Move_GroupBoxs();
    }};
  if (name == "TFScanDecode")
    return {[](Weldar_Dialog& d) { static_cast<TFScanDecode&>(d).Form_Style(TFScanDecode::Style::Scanning); },
            [](Weldar_Dialog& d) { static_cast<TFScanDecode&>(d).Form_Style(TFScanDecode::Style::Result); }};
  if (name == "TFBootTCP")
    return {[](Weldar_Dialog& d) {
      auto& w = static_cast<TFBootTCP&>(d);
      w.Esegui_Ping = true;
      w.LbButton2Click(); // the options page
    }};
  return {};
}

// With WELDAR_WINDOW_PICTURES set to a folder, each window checked is also
// drawn there (<language>_<type>_<window>_<n>.png), to look at.
void Picture(QWidget* window, const std::string& name) {
  const QByteArray folder = qgetenv("WELDAR_WINDOW_PICTURES");
  if (folder.isEmpty())
    return;
  for (int n = 0;; ++n) {
    const QString file =
        QString::fromUtf8(folder) + "/" + QString::fromStdString(name) + "_" + QString::number(n) + ".png";
    if (!QFile::exists(file)) {
      window->grab().save(file);
      return;
    }
  }
}

// The faults of a shown window, with every page of its tab controls.
void Collect(QWidget* window, std::set<std::string>& faults, const std::string& name) {
  Settle();
  Picture(window, name);
  for (const std::string& f : Fit_Problems(window))
    faults.insert(f);
  for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
    if (!tabs->isVisible())
      continue;
    const int shown = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->isTabVisible(i) && i != shown) {
        tabs->setCurrentIndex(i);
        Settle();
        Picture(window, name);
        for (const std::string& f : Fit_Problems(window))
          faults.insert(f);
      }
    tabs->setCurrentIndex(shown);
  }
}

class Window_Fit : public Temp_Folder_Test, public ::testing::WithParamInterface<Language> {};

TEST_P(Window_Fit, Every_Window_Of_Every_Type_Shows_Its_Texts_Whole_On_The_Screen) {
  const Language& language = GetParam();
  const std::span<const int> types =
      language.Types.empty() ? All_Product_Types() : std::span<const int>(language.Types);
  for (int type : types) {
    SCOPED_TRACE("product type " + std::to_string(type) + ", " + language.Name);
    const std::filesystem::path app = Dir / std::to_string(type);
    App_State state;
    Start_App_State(state, type, app);
    if (language.File) {
      Write_File_Atomic(state.Folders.Language / (std::string(language.Name) + ".lng"), language.File());
      state.Settings.Language = language.Name;
      state.Load_Language();
      ASSERT_EQ(state.Settings.Language, language.Name);
    }
    std::filesystem::create_directories(state.Folders.Projects / "Plant");
    state.Activate_Project(state.Folders.Projects / "Plant");
    Scripted_Dialogs dialogs;
    auto main = std::make_unique<TFWeldareFirmWare>(state, dialogs);
    Create_Windows(*main, state, dialogs);

    std::map<std::string, std::set<std::string>> faults;
    main->show();
    const std::string prefix = std::string(language.Name) + "_" + std::to_string(type) + "_";
    Collect(main.get(), faults["main window"], prefix + "main");
    std::vector<std::pair<std::string, Weldar_Dialog*>> windows;
    for (const std::string& name : main->Windows_In_Order())
      windows.emplace_back(name, main->Window(name));
    if (auto* boot = dynamic_cast<TFBootTCP*>(main->Window("TFBootTCP")))
      windows.emplace_back("TFDeviceCompare", boot->Compare_Window);
    for (auto& [name, w] : windows) {
      // The advanced functions open their UDP port when shown; their
      // layout does not depend on what that reads.
      w->Ensure_Built();
      if (name != "TFAdvanceFunctions")
        w->Form_Show();
      w->show();
      Collect(w, faults[name], prefix + name);
      for (const State_Step& step : Other_States(name)) {
        step(*w);
        Collect(w, faults[name], prefix + name);
      }
      w->hide();
    }
    main->hide();
    for (const auto& [window, list] : faults)
      for (const std::string& f : list)
        ADD_FAILURE() << window << ": " << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, Window_Fit, ::testing::ValuesIn(Languages),
                         [](const auto& info) { return std::string(info.param.Name); });

using Window_Refit = Temp_Folder_Test;

TEST_F(Window_Refit, A_Language_Change_Refits_The_Shown_Windows_And_Gives_The_Room_Back) {
  App_State state;
  Start_App_State(state, 12, Dir);
  Scripted_Dialogs dialogs;
  auto main = std::make_unique<TFWeldareFirmWare>(state, dialogs);
  Create_Windows(*main, state, dialogs);
  Weldar_Dialog* options = main->Window("TFSoftOptions");
  main->show();
  options->show();
  Settle();
  const QSize main_size = main->size(), options_size = options->size();
  const QRect step = main->L_Step[0]->geometry();

  state.Catalog.Load_Language_Bytes(Long_Language());
  main->Change_Language();
  Settle();
  EXPECT_GT(main->L_Step[0]->width(), step.width()) << "the step captions took more room";
  for (QWidget* w : {static_cast<QWidget*>(main.get()), static_cast<QWidget*>(options)})
    for (const std::string& f : Fit_Problems(w))
      ADD_FAILURE() << w->objectName().toStdString() << ": " << f;

  state.Catalog.Build_Default_Messages();
  main->Change_Language();
  Settle();
  EXPECT_EQ(main->size(), main_size);
  EXPECT_EQ(main->L_Step[0]->geometry(), step);
  EXPECT_EQ(options->size(), options_size);
}

} // namespace

} // namespace weldar
