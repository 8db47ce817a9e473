/*
 * Exercises the software options window inside a real main window. Start writes language files
 * into a temporary app folder, starts the app state for a product type and creates the main
 * window. It then registers an options window parented to it, wires its language change back to
 * the main window and shows it. The tests cover paging of the language list, the shipped English
 * file, a confirmed language change, the coupling of the internet and update boxes, and which tabs
 * each product type shows.
 */
#include "app/ui/TFWeldareFirmWare.h"
#include "lang/ui/TFSoftOptions.h"
#include "platform/Atomic_File.h"
#include "support/Temp_Folder.h"

#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

namespace weldar {

namespace fs = std::filesystem;

class Options_Window : public Temp_Folder_Test {
protected:
  void Start(int type, std::vector<std::string> languages, const fs::path& shipped = {}) {
    fs::create_directories(Dir / "LANGUAGE");
    // Each file translates STR17 and STR51 to its own name, so later checks can tell which file's
    // texts are showing.
    for (const std::string& l : languages)
      Write_File_Atomic(Dir / "LANGUAGE" / (l + ".lng"),
                        "STR17 = " + l + " new\nSTR51 = " + l + " options\n");
    State = std::make_unique<App_State>();
    Start_App_State(*State, type, Dir, shipped);
    Main = std::make_unique<TFWeldareFirmWare>(*State, Dlg);
    // Options is a raw pointer parented to Main, so resetting Main in TearDown or between cases
    // deletes it too.
    Options = new TFSoftOptions(*State, Dlg, Main.get());
    Main->Register_Window("TFSoftOptions", Options);
    Options->Change_Language = [this] { Main->Change_Language(); };
    Options->Form_Show();
  }
  void TearDown() override { Main.reset(); }
  std::vector<QString> Visible_Slots() const {
    // isVisibleTo(Options) judges visibility within the window, so the result does not depend on
    // it being shown on screen.
    std::vector<QString> v;
    for (QLabel* l : Options->L_L)
      if (l->isVisibleTo(Options))
        v.push_back(l->text());
    return v;
  }

  Scripted_Dialogs Dlg;
  std::unique_ptr<App_State> State;
  std::unique_ptr<TFWeldareFirmWare> Main;
  TFSoftOptions* Options = nullptr;
};

TEST_F(Options_Window, No_Language_Files_Show_An_Empty_First_Page) {
  Start(12, {});
  // With no languages the count is 0 yet the label still shows page 1, Next stays visible, and a
  // click on it moves Show_Page to 1.
  EXPECT_EQ(Options->L_Page_Lang->text(), "Page 1 / 0");
  EXPECT_TRUE(Visible_Slots().empty());
  EXPECT_FALSE(Options->Btn_Prev->isVisibleTo(Options));
  EXPECT_TRUE(Options->Btn_Next->isVisibleTo(Options));
  QTest::mouseClick(Options->Btn_Next, Qt::LeftButton);
  EXPECT_EQ(Options->Show_Page, 1);
}

// A fresh app folder of a program that comes with its English file offers
// that language at once.
TEST_F(Options_Window, A_Fresh_App_Folder_Offers_The_English_That_Comes_With_The_Program) {
  Start(12, {}, fs::path(WELDAR_BIN_DIR) / "LANGUAGE");
  EXPECT_EQ(Options->L_Page_Lang->text(), "Page 1 / 1");
  EXPECT_EQ(Visible_Slots(), (std::vector<QString>{"English"}));
  EXPECT_EQ(State->Settings.Language, "English");
}

TEST_F(Options_Window, Seven_Languages_Take_Two_Pages_And_Read_Only_Files_Are_Left_Out) {
  Start(12, {"A", "B", "C", "D", "E", "F", "G", "Locked"});
  // The lock comes after Start, so Form_Show runs again to rebuild the list without it; six slots
  // fill one page.
  fs::permissions(Dir / "LANGUAGE" / "Locked.lng", fs::perms::owner_read);
  Options->Form_Show();
  EXPECT_EQ(Visible_Slots(), (std::vector<QString>{"A", "B", "C", "D", "E", "F"}));
  EXPECT_EQ(Options->L_Page_Lang->text(), "Page 1 / 2");
  QTest::mouseClick(Options->Btn_Next, Qt::LeftButton);
  EXPECT_EQ(Visible_Slots(), (std::vector<QString>{"G"}));
  EXPECT_EQ(Options->L_Page_Lang->text(), "Page 2 / 2");
  EXPECT_FALSE(Options->Btn_Next->isVisibleTo(Options));
  EXPECT_TRUE(Options->Btn_Prev->isVisibleTo(Options));
}

TEST_F(Options_Window, Choosing_A_Language_Changes_The_Texts_At_Once_But_The_Setting_Only_On_OK) {
  Start(12, {"Deutsch"});
  // The scripted Yes answers the confirmation that clicking a language slot raises.
  Dlg.Answers = {Msg_Answer::Yes};
  QTest::mouseClick(Options->L_L[0], Qt::LeftButton);
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  EXPECT_EQ(Dlg.Messages[0].Text, "Do you want to change the Language from English to Deutsch?");
  EXPECT_EQ(Main->Button_Of(Button::Btn_New)->text(), "Deutsch new");
  EXPECT_EQ(Options->windowTitle(), "Deutsch options");
  EXPECT_EQ(Options->L_Sel_Lang->text(), "Selected Language : Deutsch");
  EXPECT_EQ(State->Settings.Language, "English"); // Cancel would keep it
  Options->Btn_OK_Click();
  EXPECT_EQ(State->Settings.Language, "Deutsch");
}

TEST_F(Options_Window, The_Update_Box_Follows_The_Internet_Box) {
  Start(12, {});
  EXPECT_FALSE(Options->CB_Update->isEnabled());
  EXPECT_FALSE(Options->Btn_Check_Update->isEnabled());
  Options->CB_En_Con->click();
  EXPECT_TRUE(Options->CB_Update->isEnabled());
  EXPECT_FALSE(Options->Btn_Check_Update->isEnabled());
  Options->CB_Update->click();
  EXPECT_TRUE(Options->Btn_Check_Update->isEnabled());
  Options->CB_En_Con->click(); // disabled, but the tick stays
  EXPECT_FALSE(Options->CB_Update->isEnabled());
  EXPECT_TRUE(Options->CB_Update->isChecked());
  Options->Btn_OK_Click();
  EXPECT_FALSE(State->Settings.Enable_Internet);
  EXPECT_TRUE(State->Settings.Enable_Update);
  // The update timer stays off although Enable_Update was saved, since internet access was turned
  // off.
  EXPECT_FALSE(Update_Timer_Enabled(State->Settings));

  Options->Check_Version = [] { return false; };
  Options->Btn_Check_Update_Click();
  EXPECT_EQ(Options->LL_Check_Update->text(), "No Update Available");
  Options->Check_Version = [] { return true; };
  Options->Btn_Check_Update_Click();
  EXPECT_TRUE(Options->LL_Check_Update->text().contains("#GZ012"));
}

TEST_F(Options_Window, Tabs_By_Product_Type) {
  struct Case {
    int Type;
    bool Connection, Advanced, Software;
  } cases[] = {
      {12, true, false, false}, {4, true, true, false}, {34, true, false, true}, {1018, false, false, false}};
  for (const Case& c : cases) {
    Start(c.Type, {});
    EXPECT_TRUE(Options->PC_Options->isTabVisible(0));
    EXPECT_EQ(Options->PC_Options->isTabVisible(1), c.Connection) << c.Type;
    EXPECT_EQ(Options->PC_Options->isTabVisible(2), c.Advanced) << c.Type;
    EXPECT_EQ(Options->PC_Options->isTabVisible(3), c.Software) << c.Type;
    // Main is reset each round so that the next Start builds a fresh main window and options
    // window.
    Main.reset();
  }
}

} // namespace weldar
