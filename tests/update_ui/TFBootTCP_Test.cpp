/*
 * Exercises the update window with its outside world scripted. Scripted_Echo answers connection
 * checks and advances a Virtual_Clock instead of waiting. Recording_Launcher records each updater
 * request and plays a child that ends after a few polls. Scripted_Dialogs collects every message.
 * The fixture wires these into the window before any test shows it and writes the firmware images
 * and banks an update sends. Tests then type addresses, click Check, Next and Execute, and check
 * the stored address, the parameter file, the launch request and the result line with its colour
 * and layout.
 */
#include "update/ui/TFBootTCP.h"

#include "platform/Atomic_File.h"
#include "platform/ui/Ip_Fields.h"
#include "update/Update_Files.h"
#include "support/Temp_Folder.h"
#include "update/Update_Params.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

namespace weldar {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class Scripted_Echo : public Echo_Client {
public:
  explicit Scripted_Echo(Virtual_Clock& c) : Clock(c) {}
  // Records the address asked for and returns the scripted Answer. A No_Reply advances the clock
  // by the whole timeout, as a real wait would, and any other answer by 1 ms, so the window's
  // timing logic runs without real delay.
  Echo_Result Echo(const std::string& address, std::chrono::milliseconds timeout,
                   const std::function<void()>&) override {
    Addresses.push_back(address);
    Clock.Advance(Answer.Outcome == Echo_Result::Kind::No_Reply ? timeout : 1ms);
    return Answer;
  }
  Virtual_Clock& Clock;
  Echo_Result Answer{Echo_Result::Kind::Reply, 1024, {}};
  std::vector<std::string> Addresses;
};

// A program that runs for a few looks; `During` runs while it runs. It
// ends with `Exit` and, when `Words` are given, leaves them where the
// window asked for its result, as the updater does.
class Recording_Launcher : public Program_Launcher {
public:
  // A Refuse returns no child, which the window reports as "Update not started". When Words are
  // set, they are written, with a trailing newline, to the path passed in the
  // Update_Result_Variable environment entry. With empty Words no file is written, so the window
  // must fall back on the exit code.
  std::unique_ptr<Child_Process> Start(const Program_Request& r) override {
    Started.push_back(r);
    if (Refuse)
      return nullptr;
    for (const auto& [name, value] : r.Environment)
      if (name == Update_Result_Variable && !Words.empty())
        Write_File_Atomic(value, Words + "\n");
    struct Child : Child_Process {
      Recording_Launcher& L;
      int Looks = 0;
      explicit Child(Recording_Launcher& l) : L(l) {}
      // Each poll counts one look: looks 1 to 5 give no code and look 6 onward gives L.Exit. At
      // the third look During runs once; it is cleared before the call, so a During that clicks
      // Execute again cannot run itself a second time.
      std::optional<int> Exit_Code() override {
        if (++Looks == 3 && L.During) {
          auto during = std::exchange(L.During, nullptr); // once, even if it starts another
          during();
        }
        return Looks > 5 ? std::optional<int>(L.Exit) : std::nullopt;
      }
    };
    return std::make_unique<Child>(*this);
  }
  std::vector<Program_Request> Started;
  std::function<void()> During;
  int Exit = 0;
  std::string Words;
  bool Refuse = false;
};

} // namespace

class Boot_Window : public Temp_Folder_Test {
protected:
  // Product 12 with project Plant. The echo client, clock and launcher are injected before any
  // Form_Show, so no test reaches the network or a real program. The folder override makes the
  // expected updater path /opt/weldar/Ethernet_Update.
  void SetUp() override {
    State.Product_Type = 12;
    State.Folders = App_Folders::Of(Dir);
    Make_App_Folders(State.Folders);
    State.Activate_Project(State.Folders.Projects / "Plant");
    W = std::make_unique<TFBootTCP>(State, Dlg);
    W->Echo = &Echo;
    W->Wait_Clock = &Clock;
    W->Launcher = &Launcher;
    W->Updater_Folder_Override = "/opt/weldar";
    Make_Files_To_Send();
  }
  // The firmware images and the banks that the four boxes send.
  void Make_Files_To_Send() {
    // Placeholder contents are enough, because the launcher never reads them and the window is
    // only required to find these files.
    fs::create_directories(State.Project_Folder / "bin");
    for (const char* image : {"SimGZ012.sim", "SimGZ012_K64.sim", "SimGZ012_STM32.sim"})
      Write_File_Atomic(State.Folders.Master / image, "image");
    for (const char* bank : {"bank.bin", "bank1.bin"})
      Write_File_Atomic(State.Project_Folder / "bin" / bank, "bank");
  }
  // Types an address as a user does: each key into the field that has the
  // focus.
  void Type_Keys(const std::string& keys) {
    // Each key goes to whichever field has the focus at that moment, so the window's own moving of
    // focus on a full stop decides where later digits land.
    for (char c : keys)
      QTest::keyClick(QApplication::focusWidget(), c);
  }
  void TearDown() override { W.reset(); }
  // Sets the fields directly, without the keyboard handling that moves focus.
  void Type_Address(const char* a, const char* b, const char* c, const char* d) {
    const char* parts[] = {a, b, c, d};
    for (size_t i = 0; i < 4; ++i)
      W->E_IP[i]->setText(parts[i]);
  }

  App_State State;
  Scripted_Dialogs Dlg;
  Virtual_Clock Clock;
  Scripted_Echo Echo{Clock};
  Recording_Launcher Launcher;
  std::unique_ptr<TFBootTCP> W;
};

TEST_F(Boot_Window, Showing_Takes_The_Last_Address_When_It_Is_Valid) {
  State.Settings.IP_Address = "127.0.5.7";
  // Form_Show loads Settings.IP_Address into the fields. It starts with Check shown and Execute
  // hidden.
  W->Form_Show();
  EXPECT_EQ(W->Dotted_Address(), "127.0.5.7");
  EXPECT_EQ(W->L_Insert_IP->text(), "Insert the IP Address of GZ012");
  EXPECT_TRUE(W->LbButton1->isVisibleTo(W.get()));
  EXPECT_FALSE(W->LbButton4->isVisibleTo(W.get()));

  // An address without four parts is ignored, so the fields keep the earlier 127.0.5.7.
  State.Settings.IP_Address = "10.0.0"; // three parts: the fields keep what they hold
  W->Form_Show();
  EXPECT_EQ(W->Dotted_Address(), "127.0.5.7");
}

TEST_F(Boot_Window, A_Full_Stop_Moves_To_The_Next_Byte) {
  W->show();
  QApplication::setActiveWindow(W.get());
  W->E_IP[0]->setFocus();
  // Each of the first three full stops moves focus to the next field. In the last field there is
  // no next one, so the full stop is kept as text.
  for (char c : std::string("127.0.5.7."))
    QTest::keyClick(QApplication::focusWidget(), c);
  EXPECT_EQ(W->E_IP[2]->text(), "5");
  EXPECT_EQ(W->E_IP[3]->text(), "7."); // the last byte takes what is typed
}

TEST_F(Boot_Window, An_Address_Typed_Over_Another_Replaces_Every_Byte) {
  State.Settings.IP_Address = "127.0.0.2";
  W->Form_Show();
  W->show();
  QApplication::setActiveWindow(W.get());
  // From the first field with its text selected, as a click and a
  // double-click leave it.
  Select_Field(W->E_IP[0]);
  Type_Keys("127.0.0.3");
  EXPECT_EQ(W->Dotted_Address(), "127.0.0.3");
  Select_Field(W->E_IP[0]);
  // The trailing full stop leaves the fourth field focused with its old "3" selected, ready to be
  // typed over. Until then it keeps its value.
  Type_Keys("10.1.22.");
  EXPECT_EQ(W->Dotted_Address(), "10.1.22.3");
  EXPECT_EQ(W->E_IP[3]->selectedText(), "3");
}

TEST_F(Boot_Window, Next_Needs_A_Device_That_Answered) {
  W->Form_Show();
  W->show();
  QApplication::setActiveWindow(W.get());
  Type_Address("127", "0", "5", "7");
  W->LbButton2->setFocus();
  // Next without a successful check is refused. Focus returns to the first field with its text
  // selected, so the address can be typed again at once.
  QTest::mouseClick(W->LbButton2, Qt::LeftButton);
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  EXPECT_EQ(Dlg.Messages[0].Text, "Device not found in network");
  EXPECT_EQ(Dlg.Messages[0].Icon, Msg_Icon::Error);
  // The address is ready to be typed again.
  EXPECT_TRUE(W->E_IP[0]->hasFocus());
  EXPECT_EQ(W->E_IP[0]->selectedText(), "127");

  Echo.Answer = {Echo_Result::Kind::No_Reply, 0, {}};
  // The echo receives the dotted address from the four fields.
  QTest::mouseClick(W->LbButton1, Qt::LeftButton);
  EXPECT_EQ(W->L_Ping_Result->text(), "Device Not Found!");
  EXPECT_EQ(Echo.Addresses.back(), "127.0.5.7");

  Echo.Answer = {Echo_Result::Kind::Error, 0, "not an IPv4 address"};
  QTest::mouseClick(W->LbButton1, Qt::LeftButton);
  EXPECT_EQ(W->L_Ping_Result->text(), "Error!!! Check the Ip Address");
  // An error from the echo shows the address error and leaves the check unpassed.
  EXPECT_FALSE(W->Esegui_Ping);

  Echo.Answer = {Echo_Result::Kind::Reply, 1024, {}};
  QTest::mouseClick(W->LbButton1, Qt::LeftButton);
  EXPECT_EQ(W->L_Ping_Result->text(), "Device Found!");
  EXPECT_TRUE(W->Esegui_Ping);
  // After a reply, Next raises no new message, swaps Next for Execute and stores the address in
  // the settings.
  QTest::mouseClick(W->LbButton2, Qt::LeftButton);
  EXPECT_EQ(Dlg.Messages.size(), 1u);
  EXPECT_TRUE(W->LbButton4->isVisibleTo(W.get()));
  EXPECT_FALSE(W->LbButton2->isVisibleTo(W.get()));
  EXPECT_EQ(State.Settings.IP_Address, "127.0.5.7");

  // Esegui_Ping is cleared and Check shown again, so an earlier success does not carry over to a
  // new showing.
  W->Form_Show(); // each showing starts again with a check
  EXPECT_FALSE(W->Esegui_Ping);
  EXPECT_TRUE(W->LbButton1->isVisibleTo(W.get()));
}

TEST_F(Boot_Window, Execute_Writes_The_File_And_Waits_Busy_Without_Taking_Input) {
  W->show();
  W->Form_Show();
  Type_Address("127", "0", "5", "7");
  W->CB_Read_Firm->setChecked(false);
  bool busy_seen = false;
  // During runs at the third poll, while the updater is still running. The busy indicator must be
  // visible then, and the click on Execute and the Escape must neither start a second update nor
  // close the window.
  Launcher.During = [&] {
    busy_seen = W->Busy->isVisible();
    QTest::mouseClick(W->LbButton4, Qt::LeftButton); // a click while the updater runs
    QTest::keyClick(W.get(), Qt::Key_Escape);
  };
  W->LbButton4Click();
  ASSERT_EQ(Launcher.Started.size(), 1u);
  EXPECT_TRUE(busy_seen);
  EXPECT_FALSE(W->Busy->isVisible());
  EXPECT_TRUE(W->isVisible());
  const Program_Request& r = Launcher.Started[0];
  EXPECT_EQ(r.Program, fs::path("/opt/weldar/Ethernet_Update"));
  EXPECT_FALSE(r.Hidden);
  // The parameter file records the typed address. Read_Back is off for operation 0 because Read
  // firmware was unchecked, and operation 2 carries the project's bank.bin path.
  Update_Params p = Read_Update_Params(State.Folders.App / Update_Params_File_Name);
  EXPECT_EQ(p.IP_Address_Dev, "127.0.5.7");
  EXPECT_FALSE(p.Operations.at(0).Read_Back);
  EXPECT_EQ(p.Operations.at(2).File_Name, (State.Project_Folder / "bin" / "bank.bin").string());
  // Events still queued from During are handled here, and they must not start a second update
  // either.
  QApplication::processEvents();
  EXPECT_EQ(Launcher.Started.size(), 1u);
}

TEST_F(Boot_Window, A_File_To_Send_That_Is_Missing_Is_Named_And_Nothing_Starts) {
  struct Case {
    bool Firmware, Project;
    fs::path Missing;
  };
  // With both boxes checked, the missing firmware image is named rather than the missing bank.
  // With neither checked nothing is needed, so the launch goes ahead.
  const Case cases[] = {
      {true, true, State.Folders.Master / "SimGZ012_K64.sim"},
      {false, true, State.Project_Folder / "bin" / "bank1.bin"},
      {true, false, State.Folders.Master / "SimGZ012_K64.sim"},
      {false, false, {}}, // nothing to send, nothing missing
  };
  fs::remove(State.Folders.Master / "SimGZ012_K64.sim");
  fs::remove(State.Project_Folder / "bin" / "bank1.bin");
  W->Form_Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Missing.string());
    Dlg.Messages.clear();
    Launcher.Started.clear();
    // The parameter file is deleted before each case, so its absence afterwards shows a refused
    // case wrote nothing.
    fs::remove(State.Folders.App / Update_Params_File_Name);
    W->CB_Firmware->setChecked(c.Firmware);
    W->CB_Conf->setChecked(c.Project);
    W->LbButton4Click();
    if (c.Missing.empty()) {
      EXPECT_TRUE(Dlg.Messages.empty());
      EXPECT_EQ(Launcher.Started.size(), 1u);
      continue;
    }
    ASSERT_EQ(Dlg.Messages.size(), 1u);
    EXPECT_EQ(Dlg.Messages[0].Icon, Msg_Icon::Error);
    // The message must begin with the missing path followed by ": ", checked as a prefix with
    // rfind at 0.
    EXPECT_EQ(Dlg.Messages[0].Text.rfind(c.Missing.string() + ": ", 0), 0u) << Dlg.Messages[0].Text;
    EXPECT_TRUE(Launcher.Started.empty());
    EXPECT_FALSE(fs::exists(State.Folders.App / Update_Params_File_Name));
  }
}

TEST_F(Boot_Window, The_Updaters_Result_Is_Shown_When_It_Has_Ended) {
  struct Case {
    int Exit;
    std::string Words;
    bool Refuse;
    std::string Shown;
    const char* Colour;
  };
  // The updater's words win over its exit code. Without words, exit 0 reads "Update complete" and
  // any other code is quoted. A refused start names the program. Only exit 0 is green.
  const Case cases[] = {
      {0, "Update complete: 6 files sent to 127.0.5.7", false, "Update complete: 6 files sent to 127.0.5.7",
       "green"},
      {1, "Update failed: no boot loader answers at 127.0.5.7", false,
       "Update failed: no boot loader answers at 127.0.5.7", "red"},
      // An updater that leaves no words: its exit code speaks.
      {0, "", false, "Update complete", "green"},
      {3, "", false, "Update failed: the updater ended with code 3", "red"},
      {0, "", true, "Update not started: /opt/weldar/Ethernet_Update cannot be started", "red"},
  };
  W->show();
  W->Form_Show();
  const int one_line_height = W->height();
  // 233 is the window's height with a one-line result. Longer results are measured against it
  // below.
  EXPECT_EQ(one_line_height, 233);
  Type_Address("127", "0", "5", "7");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Shown);
    Launcher.Exit = c.Exit;
    Launcher.Words = c.Words;
    Launcher.Refuse = c.Refuse;
    W->LbButton4Click();
    EXPECT_EQ(W->Update_Result, c.Shown);
    EXPECT_EQ(W->L_Update_Result->toolTip().toStdString(), c.Shown);
    EXPECT_TRUE(W->L_Update_Result->styleSheet().contains(c.Colour));
  }
  // A long reason is shown whole, wrapped; the window grows to hold it and
  // keeps its buttons below it.
  const std::string reasons[] = {
      "Update failed: no boot loader answers at 127.0.0.2 (ports 2008 and 2007)",
      "Update failed: the device at 127.0.0.2 refused the session opened with the protection codes '0x5C, "
      "0x1AC': this GZ010 boot loader holds other protection codes",
      "Update failed: /home/engineer/.local/share/weldar/PROJECTS/Pumping station north/bin/bank1.bin: "
      "cannot "
      "be read",
      "Update failed: " + std::string(200, 'x') + "/MASTER/SimGZ012.sim: cannot be read",
  };
  Launcher.Refuse = false;
  Launcher.Exit = 1;
  for (const std::string& reason : reasons) {
    SCOPED_TRACE(reason);
    Launcher.Words = reason;
    W->LbButton4Click();
    EXPECT_EQ(W->Update_Result, reason);
    QString shown = W->L_Update_Result->text();
    // The label text carries zero-width spaces so long paths and runs of x can wrap. Removing them
    // must give back the reason unchanged.
    shown.remove(QChar(0x200B)); // the break opportunities added for the wrap
    EXPECT_EQ(shown.toStdString(), reason);
    // Measures the label's text wrapped at the label's width. The wrapped text must fit that width
    // and height, the label must end above Execute, and Execute must stay inside the grown window.
    const QRect needed = W->L_Update_Result->fontMetrics().boundingRect(
        QRect(0, 0, W->L_Update_Result->width(), 10000), Qt::TextWordWrap, W->L_Update_Result->text());
    EXPECT_LE(needed.width(), W->L_Update_Result->width());
    EXPECT_GE(W->L_Update_Result->height(), needed.height());
    EXPECT_LE(W->L_Update_Result->geometry().bottom(), W->LbButton4->y());
    EXPECT_LE(W->LbButton4->geometry().bottom(), W->height());
    EXPECT_GT(W->height(), one_line_height);
  }
  // A new showing starts without the old result, at the window's own size.
  W->Form_Show();
  EXPECT_EQ(W->Update_Result, "");
  EXPECT_EQ(W->height(), one_line_height);
  EXPECT_EQ(W->LbButton2->y(), 197);
}

// Every text the window and its comparison show comes from the catalog, so
// a language change reaches them too.
TEST_F(Boot_Window, Its_Texts_Follow_The_Language) {
  // The catalog is loaded with STRn = Tn lines. The three texts that take a value carry %s, so
  // each expectation shows where the value was put, e.g. exit code 3 gives "T2109 3".
  std::string language;
  for (int n : {2100, 2101, 2108})
    language += "STR" + std::to_string(n) + " = T" + std::to_string(n) + "\n";
  for (int n : {2106, 2109, 2110}) // with the value they name
    language += "STR" + std::to_string(n) + " = T" + std::to_string(n) + " %s\n";
  State.Catalog.Load_Language_Bytes(language);
  W->Set_Lang();
  EXPECT_EQ(W->Btn_Compare->text(), "T2100");
  EXPECT_EQ(W->Compare_Window->windowTitle(), "T2100");
  EXPECT_EQ(W->Compare_Window->Btn_Close->text(), "T2101");

  W->Form_Show();
  Type_Address("127", "0", "5", "7");
  struct Case {
    int Exit;
    bool Refuse;
    std::string Shown;
  };
  // Launcher.Words is empty throughout, so each result comes from the catalog text chosen by the
  // exit code or by the refusal.
  const Case cases[] = {
      {0, false, "T2108"},
      {3, false, "T2109 3"},
      {0, true, "T2106 /opt/weldar/Ethernet_Update"},
  };
  for (const Case& c : cases) {
    Launcher.Exit = c.Exit;
    Launcher.Refuse = c.Refuse;
    W->LbButton4Click();
    EXPECT_EQ(W->Update_Result, c.Shown);
  }
  // With bank1.bin gone, the missing-file message must come from STR2110, with the path in place
  // of %s.
  fs::remove(State.Project_Folder / "bin" / "bank1.bin");
  W->LbButton4Click();
  ASSERT_FALSE(Dlg.Messages.empty());
  EXPECT_EQ(Dlg.Messages.back().Text, "T2110 " + (State.Project_Folder / "bin" / "bank1.bin").string());
}

TEST_F(Boot_Window, A_Parameter_File_That_Cannot_Be_Written_Starts_Nothing) {
  // A non-empty directory where the parameter file belongs makes writing it fail. The window must
  // then show one error and start nothing.
  fs::create_directories(State.Folders.App / Update_Params_File_Name / "x");
  W->Form_Show();
  W->LbButton4Click();
  EXPECT_TRUE(Launcher.Started.empty());
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  EXPECT_EQ(Dlg.Messages[0].Icon, Msg_Icon::Error);
}

} // namespace weldar
