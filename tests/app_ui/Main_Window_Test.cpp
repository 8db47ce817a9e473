/*
 * Drives the configurator's main window and its New, Open and About windows through simulated
 * clicks and keys, while Scripted_Dialogs records each message box and URL instead of showing it.
 * The Main_Window fixture builds an App_State in the temp folder, then the main window, then the
 * New and Open windows registered under their names. Each test calls Start first, and a test that
 * starts again resets Main before doing so. With_Modal queues the steps to run inside a modal
 * window before the click that opens it. The checks cover texts, geometry and Tab order per
 * product type, project creation and opening, settings saving, SNMP button state, the update
 * notice and the About window.
 */
#include "app/ui/TFNew_Project.h"
#include "app/ui/TFOpenConf.h"
#include "app/ui/TFWeldareFirmWare.h"
#include "lang/ui/TFAbout.h"
#include "platform/Atomic_File.h"
#include "platform/ui/Weldar_Dialog.h"
#include "support/Temp_Folder.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

namespace weldar {

namespace fs = std::filesystem;

// A configurator on a fresh app folder, with scripted dialogs.
class Main_Window : public Temp_Folder_Test {
protected:
  // Builds everything afresh for the given product type, with Dir as the app folder. New and Open
  // are created with Main as their parent, so the raw pointers stay valid only while Main lives.
  void Start(int type = 12) {
    State = std::make_unique<App_State>();
    Start_App_State(*State, type, Dir);
    Main = std::make_unique<TFWeldareFirmWare>(*State, Dlg);
    New = new TFNew_Project(*State, Dlg, Main.get());
    Open = new TFOpenConf(*State, Dlg, Main.get());
    Main->Register_Window("TFNew_Project", New);
    Main->Register_Window("TFOpenConf", Open);
  }
  void TearDown() override { Main.reset(); }
  // Opens a modal window from a button and lets `act` work in it.
  void With_Modal(Button b, std::function<void()> act) {
    // The zero-delay timer runs act once the event loop turns, which is inside the modal window
    // that the click below opens. act must end that window with OK, Return or reject, or the click
    // would not return.
    QTimer::singleShot(0, [act] { act(); });
    // This dispatcher takes the button to press as its argument, so it serves any task button, not
    // only the MIB one.
    Main->Btn_SNMP_MIB_Click(b);
  }

  // Collects every message box the windows raise, with its text and icon, so tests can assert on
  // them without anyone clicking.
  Scripted_Dialogs Dlg;
  std::unique_ptr<App_State> State;
  std::unique_ptr<TFWeldareFirmWare> Main;
  TFNew_Project* New = nullptr;
  TFOpenConf* Open = nullptr;
};

TEST_F(Main_Window, Without_A_Project_Every_Task_Says_Project_Not_Valid) {
  // Type 33 is used because its window is the tallest checked here (660 high) and shows a tenth
  // step.
  Start(33);
  EXPECT_EQ(Main->L_Name_Conf->text(), "None Configuration Opened ");
  EXPECT_EQ(Main->L_Name_Conf_L2->text(), "Use Step1 to open or create new configuration");
  for (Button b :
       {Button::Btn_Prm_Gen, Button::Btn_CreateBin, Button::Btn_SNMP_MIB, Button::Btn_CANopen_EDS}) {
    // Cleared for each button, so every button must raise exactly one message on its own.
    Dlg.Messages.clear();
    QTest::mouseClick(Main->Button_Of(b), Qt::LeftButton);
    // Names the failing button in the assertion output.
    ASSERT_EQ(Dlg.Messages.size(), 1u) << Button_Name(b);
    EXPECT_EQ(Dlg.Messages[0].Text, "Error! Project not Valid");
    EXPECT_EQ(Dlg.Messages[0].Icon, Msg_Icon::Error);
  }
  EXPECT_EQ(Main->size(), QSize(694, 660));
  EXPECT_TRUE(Main->L_Step[9]->isVisibleTo(Main.get()));
  EXPECT_EQ(Main->L_Step[9]->text(), "Step 10");
  EXPECT_EQ(Main->Button_Of(Button::Btn_CANopen_EDS)->geometry(), QRect(258, 464, 170, 36));
}

TEST_F(Main_Window, Type_12_Shows_Its_Identity_And_Steps) {
  // Type 12 is the default product type of Start; this fixes its title, height, labels and button
  // placement.
  Start(12);
  EXPECT_EQ(Main->windowTitle(), "Norvane - Weldar CZ012 - PROFINET / Modbus TCP Slave ");
  EXPECT_EQ(Main->size(), QSize(694, 396));
  EXPECT_EQ(Main->L_SW_Code->text(), "CZ012");
  EXPECT_EQ(Main->L_Norvane->y(), 260);
  EXPECT_TRUE(Main->L_Norvane->isVisibleTo(Main.get()));
  EXPECT_EQ(Main->Button_Of(Button::Btn_CreateBin)->text(), "Update Device");
  EXPECT_EQ(Main->Button_Of(Button::Btn_CreateBin)->geometry(), QRect(80, 244, 170, 36));
  // The PROFIBUS GSD button exists but is hidden for this type.
  EXPECT_FALSE(Main->Button_Of(Button::Btn_PROFIBUS_GSD)->isVisibleTo(Main.get()));
  EXPECT_EQ(Main->Button_Of(Button::Btn_Opz)->toolTip(), "Options");
}

// Tab walks the buttons as the steps run: step 1, then each later step left
// to right, then the header buttons; hidden buttons are passed over.
TEST_F(Main_Window, Tab_Follows_The_Steps) {
  struct Case {
    int Type;
    std::vector<std::string> Order;
  };
  const std::vector<std::string> header{"Btn_Info", "Btn_Opz", "Btn_Close"};
  const Case cases[] = {
      {12, {"Btn_New", "Btn_Open", "Btn_Prm_Gen", "Btn_PROFINET_XML", "Btn_CreateBin"}},
      {4, {"Btn_New", "Btn_Open", "Btn_Prm_Gen", "Btn_ModM_SetAccess", "Btn_PROFINET_XML", "Btn_CreateBin"}},
      {8,
       {"Btn_New", "Btn_Open", "Btn_Prm_Gen", "Btn_SDO_Server_CANopen", "Btn_SDO_Client_CANopen",
        "Btn_PDO_CANopen", "Btn_NodeGuard_CANopen", "Btn_ReStart_Devices_CANopen", "Btn_PROFINET_XML",
        "Btn_CANopen_EDS", "Btn_CreateBin"}},
      {10,
       {"Btn_New", "Btn_Open", "Btn_ScanDecode", "Btn_Prm_Gen", "Btn_MBus", "Btn_PROFINET_XML",
        "Btn_CreateBin"}},
      {2004, {"Btn_Open", "Btn_Prm_Gen", "Btn_CreateBin"}}, // step 1 holds Open alone
  };
  // Each case builds its own window with Start and resets Main at the end, so the next Start
  // creates a new one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Type);
    Start(c.Type);
    Main->show();
    // Focus and Tab handling apply to the active window, so the window is shown and made active
    // before the walk begins.
    QApplication::setActiveWindow(Main.get());
    std::vector<std::string> expected = c.Order;
    expected.insert(expected.end(), header.begin(), header.end());
    // From the first button, Tab by Tab, once round.
    auto* first = Main->findChild<QPushButton*>(QString::fromStdString(expected[0]));
    ASSERT_NE(first, nullptr);
    first->setFocus(Qt::TabFocusReason);
    std::vector<std::string> walked;
    // Records the focused button, then presses Tab, once per expected name. After the last press,
    // focus should have wrapped back to the first button.
    for (size_t k = 0; k < expected.size(); ++k) {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr);
      walked.push_back(focus->objectName().toStdString());
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(QApplication::focusWidget(), first); // and round again
    Main.reset();
  }
}

// The first name is refused and the dialog stays open. The second is accepted and creates
// PROJECTS/Plant/bin. A later name that differs only in case is refused as an existing directory,
// and no folder is made for it.
TEST_F(Main_Window, New_Creates_A_Project_Or_Names_What_Is_Wrong) {
  Start();
  With_Modal(Button::Btn_New, [this] {
    // The slash makes the name invalid.
    QTest::keyClicks(New->E_New_Proj, "a/b");
    QTest::mouseClick(New->Btn_OK, Qt::LeftButton); // stays open with message 43
    New->E_New_Proj->setText("Plant");
    QTest::keyClick(New->E_New_Proj, Qt::Key_Return); // Enter acts as OK
  });
  // Exactly one message: only the invalid name raised one, and the accepted name raised none.
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  EXPECT_EQ(Dlg.Messages[0].Text, "Error! Name project is not valid");
  EXPECT_EQ(Main->L_Name_Conf->text(), "Opened Configuration of the Converter : ");
  EXPECT_EQ(Main->L_Name_Conf_L2->text(), "Plant");
  EXPECT_TRUE(fs::is_directory(Dir / "PROJECTS" / "Plant" / "bin"));
  EXPECT_EQ(State->Settings.Project_Name, "Plant");

  With_Modal(Button::Btn_New, [this] {
    New->E_New_Proj->setText("PLANT");
    QTest::mouseClick(New->Btn_OK, Qt::LeftButton);
    // OK was refused, so the dialog is closed by reject.
    New->reject();
  });
  EXPECT_EQ(Dlg.Messages.back().Text, "Error! Name project is not valid because directory already exists");
  EXPECT_FALSE(fs::exists(Dir / "PROJECTS" / "PLANT"));

  // Now the task buttons work (the window itself arrives with its subsystem).
  Dlg.Messages.clear();
  QTest::mouseClick(Main->Button_Of(Button::Btn_Prm_Gen), Qt::LeftButton);
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  // Some other message is expected, since the task's own window is not registered here.
  EXPECT_NE(Dlg.Messages[0].Text, "Error! Project not Valid");
}

// The active project is remembered as PLANT while the folder on disk is Plant. Open still
// preselects Plant, and its search finds Zeta from the lower-case "zeta".
TEST_F(Main_Window, Open_Preselects_The_Active_Project_Whatever_Its_Case) {
  Start();
  for (const char* p : {"Alpha", "Plant", "Zeta"})
    fs::create_directories(Dir / "PROJECTS" / p);
  // The name is remembered here in a different case from the folder on disk.
  State->Activate_Project(Dir / "PROJECTS" / "PLANT"); // remembered in another case
  With_Modal(Button::Btn_Open, [this] {
    EXPECT_EQ(Open->Name_Conf, "Plant");
    EXPECT_EQ(Open->ListBox1->currentItem()->text(), "Plant");
    const int zeta = Open->Search_Open_Conf("zeta");
    Open->ListBox1->setCurrentRow(zeta);
    QTest::mouseClick(Open->Btn_OK, Qt::LeftButton);
  });
  EXPECT_EQ(State->Project_Folder, Dir / "PROJECTS" / "Zeta");
  EXPECT_EQ(Main->L_Name_Conf_L2->text(), "Zeta");
}

// The remembered project's folder is deleted, and Name_Conf is cleared, so the list is empty when
// OK is pressed. Open must then leave no project active and restore the no-project captions.
TEST_F(Main_Window, Open_With_No_Projects_Leaves_No_Project_Active) {
  Start();
  fs::create_directories(Dir / "PROJECTS" / "Only");
  State->Activate_Project(Dir / "PROJECTS" / "Only");
  fs::remove_all(Dir / "PROJECTS" / "Only");
  Open->Name_Conf.clear();
  With_Modal(Button::Btn_Open, [this] { QTest::mouseClick(Open->Btn_OK, Qt::LeftButton); });
  EXPECT_FALSE(State->Project_Active());
  EXPECT_EQ(Main->L_Name_Conf->text(), "None Configuration Opened ");
  EXPECT_EQ(Main->L_Name_Conf_L2->text(), "Use Step1 to open or create new configuration");
}

// Closing normally writes Weldar.xml. A broken Weldar.xml is kept as it is while the window has
// never been shown. Once shown, a message names Weldar.xml.bad, and the next close moves the
// broken text there and writes a new file.
TEST_F(Main_Window, Closing_Saves_The_Settings_But_Not_Over_An_Unseen_Broken_File) {
  Start();
  State->Settings.IP_Address = "127.0.0.2";
  Main->close();
  EXPECT_NE(Read_File(Dir / "Weldar.xml").find("127.0.0.2"), std::string::npos);

  // A settings file cut off after an opening element, so it cannot be read.
  Write_File_Atomic(Dir / "Weldar.xml", "<Conf_Settings><lastproj>");
  Main.reset();
  // The new start reads the broken file.
  Start();
  Main->close(); // never shown: the user has not seen the message yet
  EXPECT_EQ(Read_File(Dir / "Weldar.xml"), "<Conf_Settings><lastproj>");

  Main->show();
  ASSERT_FALSE(Dlg.Messages.empty());
  EXPECT_NE(Dlg.Messages.back().Text.find("Weldar.xml.bad"), std::string::npos);
  Main->close();
  EXPECT_EQ(Read_File(Dir / "Weldar.xml.bad"), "<Conf_Settings><lastproj>");
  EXPECT_NE(Read_File(Dir / "Weldar.xml").find("<Conf_Settings><lastproj><projectname>"), std::string::npos);
}

TEST_F(Main_Window, SNMP_Buttons_Follow_The_Parameters_Of_Type_18) {
  // The settings name project P, and its ParGen.xml holds an empty Par_Gen element before the type
  // 18 window starts.
  fs::create_directories(Dir / "PROJECTS" / "P");
  App_Settings s;
  s.Project_Name = "P";
  Save_Settings(Dir, s);
  Write_File_Atomic(Dir / "PROJECTS" / "P" / "ParGen.xml", "<Par_Gen/>");
  Start(18);
  Main->show();
  // With that ParGen.xml in place, both SNMP buttons start disabled.
  EXPECT_FALSE(Main->Button_Of(Button::Btn_SNMP_Trap)->isEnabled());
  EXPECT_FALSE(Main->Button_Of(Button::Btn_SNMP_MIB)->isEnabled());
  fs::remove(Dir / "PROJECTS" / "P" / "ParGen.xml");
  // Called directly so the buttons are re-read after ParGen.xml is removed.
  Main->Update_SNMP_Buttons();
  EXPECT_TRUE(Main->Button_Of(Button::Btn_SNMP_MIB)->isEnabled());
  Main->hide();
}

TEST_F(Main_Window, The_Update_Notice_Follows_The_Check) {
  Start();
  bool newer = true;
  // Replaces the version check with the lambda, so the test decides whether a newer version
  // exists.
  Main->Set_Version_Check([&] { return newer; });
  // The timer's slot is called directly instead of waiting for the timer.
  Main->Timer_UpdateTimer();
  EXPECT_TRUE(Main->LL_Update->isVisibleTo(Main.get()));
  EXPECT_TRUE(Main->LL_Update->text().contains("#GZ012"));
  EXPECT_TRUE(Main->LL_Update->text().contains("New Version Available. Click Here for more Details"));
  // 7200000 ms is two hours.
  EXPECT_EQ(Main->Timer_Update->interval(), 7200000);
  newer = false;
  Main->Timer_UpdateTimer();
  EXPECT_FALSE(Main->LL_Update->isVisibleTo(Main.get()));
}

TEST_F(Main_Window, The_Update_Window_Opens_Only_After_The_Banks_Were_Written) {
  // A stand-in of the update window that counts its showings.
  struct Update_Window : Weldar_Dialog {
    int Shown = 0;
    void Form_Show() override {
      ++Shown;
      QTimer::singleShot(0, this, &QDialog::reject);
    }
  };
  Start();
  fs::create_directories(Dir / "PROJECTS" / "P");
  State->Activate_Project(Dir / "PROJECTS" / "P");
  auto* update = new Update_Window;
  // Parenting to Main with the Qt::Dialog flag keeps it a separate dialog window, and Main deletes
  // it.
  update->setParent(Main.get(), Qt::Dialog);
  Main->Register_Window("TFBootTCP", update);
  bool written = false;
  // The Update_Device task reports whether the banks were written. The update window opens only
  // when it returns true.
  Main->Register_Task(Task::Update_Device, [&] { return written; });
  Main->Btn_SNMP_MIB_Click(Button::Btn_CreateBin);
  EXPECT_EQ(update->Shown, 0);
  written = true;
  Main->Btn_SNMP_MIB_Click(Button::Btn_CreateBin);
  EXPECT_EQ(update->Shown, 1);
}

// Builds About for three product types in turn. Only type 12 has a manual code and a product link,
// shown as Label4 and Image2, and only there does Open_Product_Page hand a URL to the dialogs.
TEST(About_Window, Shows_The_Product_Of_Each_Build) {
  struct Case {
    int Type;
    const char *Description, *Code, *Version, *Manual;
    bool Link;
  } cases[] = {
      {12, "PROFINET / Modbus TCP Slave - Converter", "CZ012", "1.301", "MZ012", true},
      {1018, "Modbus Master / SNMP - Converter", "CZ1018", "1.700", "", false},
      {2004, "PROFINET / Modbus Master - Converter", "CZ2004", "1.817", "", false},
  };
  for (const Case& c : cases) {
    App_State state;
    state.Product_Type = c.Type;
    Scripted_Dialogs dlg;
    TFAbout about(state, dlg);
    // Form_Show fills the labels from state.Product_Type.
    about.Form_Show();
    EXPECT_EQ(about.Label2->text(), c.Description);
    EXPECT_EQ(about.Label9->text(), c.Code);
    EXPECT_EQ(about.Label10->text(), c.Version);
    EXPECT_EQ(about.Label12->text(), c.Manual);
    EXPECT_EQ(about.Label4->isVisibleTo(&about), c.Link) << c.Type;
    EXPECT_EQ(about.Image2->isVisibleTo(&about), c.Link) << c.Type;
    EXPECT_EQ(about.size(), QSize(406, 148));
    about.Open_Product_Page();
    EXPECT_EQ(dlg.Urls.size(), c.Link ? 1u : 0u);
  }
}

} // namespace weldar
