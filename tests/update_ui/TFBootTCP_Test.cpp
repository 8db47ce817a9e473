#include "update/ui/TFBootTCP.h"

#include "platform/Atomic_File.h"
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

// A program that runs for a few looks; `During` runs while it runs.
class Recording_Launcher : public Program_Launcher {
public:
  std::unique_ptr<Child_Process> Start(const Program_Request& r) override {
    Started.push_back(r);
    struct Child : Child_Process {
      Recording_Launcher& L;
      int Looks = 0;
      explicit Child(Recording_Launcher& l) : L(l) {}
      std::optional<int> Exit_Code() override {
        if (++Looks == 3 && L.During) {
          auto during = std::exchange(L.During, nullptr); // once, even if it starts another
          during();
        }
        return Looks > 5 ? std::optional<int>(0) : std::nullopt;
      }
    };
    return std::make_unique<Child>(*this);
  }
  std::vector<Program_Request> Started;
  std::function<void()> During;
};

} // namespace

class Boot_Window : public Temp_Folder_Test {
protected:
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
  }
  void TearDown() override { W.reset(); }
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
  W->Form_Show();
  EXPECT_EQ(W->Dotted_Address(), "127.0.5.7");
  EXPECT_EQ(W->L_Insert_IP->text(), "Insert the IP Address of GZ012");
  EXPECT_TRUE(W->LbButton1->isVisibleTo(W.get()));
  EXPECT_FALSE(W->LbButton4->isVisibleTo(W.get()));

  State.Settings.IP_Address = "10.0.0"; // three parts: the fields keep what they hold
  W->Form_Show();
  EXPECT_EQ(W->Dotted_Address(), "127.0.5.7");
}

TEST_F(Boot_Window, A_Full_Stop_Moves_To_The_Next_Byte) {
  W->show();
  QApplication::setActiveWindow(W.get());
  W->E_IP[0]->setFocus();
  for (char c : std::string("127.0.5.7."))
    QTest::keyClick(QApplication::focusWidget(), c);
  EXPECT_EQ(W->E_IP[2]->text(), "5");
  EXPECT_EQ(W->E_IP[3]->text(), "7."); // the last byte takes what is typed
}

TEST_F(Boot_Window, Next_Needs_A_Device_That_Answered) {
  W->Form_Show();
  Type_Address("127", "0", "5", "7");
  QTest::mouseClick(W->LbButton2, Qt::LeftButton);
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  EXPECT_EQ(Dlg.Messages[0].Text, "Device not found in network");
  EXPECT_EQ(Dlg.Messages[0].Icon, Msg_Icon::Error);

  Echo.Answer = {Echo_Result::Kind::No_Reply, 0, {}};
  QTest::mouseClick(W->LbButton1, Qt::LeftButton);
  EXPECT_EQ(W->L_Ping_Result->text(), "Device Not Found!");
  EXPECT_EQ(Echo.Addresses.back(), "127.0.5.7");

  Echo.Answer = {Echo_Result::Kind::Error, 0, "not an IPv4 address"};
  QTest::mouseClick(W->LbButton1, Qt::LeftButton);
  EXPECT_EQ(W->L_Ping_Result->text(), "Error!!! Check the Ip Address");
  EXPECT_FALSE(W->Esegui_Ping);

  Echo.Answer = {Echo_Result::Kind::Reply, 1024, {}};
  QTest::mouseClick(W->LbButton1, Qt::LeftButton);
  EXPECT_EQ(W->L_Ping_Result->text(), "Device Found!");
  EXPECT_TRUE(W->Esegui_Ping);
  QTest::mouseClick(W->LbButton2, Qt::LeftButton);
  EXPECT_EQ(Dlg.Messages.size(), 1u);
  EXPECT_TRUE(W->LbButton4->isVisibleTo(W.get()));
  EXPECT_FALSE(W->LbButton2->isVisibleTo(W.get()));
  EXPECT_EQ(State.Settings.IP_Address, "127.0.5.7");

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
  Update_Params p = Read_Update_Params(State.Folders.App / Update_Params_File_Name);
  EXPECT_EQ(p.IP_Address_Dev, "127.0.5.7");
  EXPECT_FALSE(p.Operations.at(0).Read_Back);
  EXPECT_EQ(p.Operations.at(2).File_Name, (State.Project_Folder / "bin" / "bank.bin").string());
  QApplication::processEvents();
  EXPECT_EQ(Launcher.Started.size(), 1u);
}

TEST_F(Boot_Window, A_Parameter_File_That_Cannot_Be_Written_Starts_Nothing) {
  fs::create_directories(State.Folders.App / Update_Params_File_Name / "x");
  W->Form_Show();
  W->LbButton4Click();
  EXPECT_TRUE(Launcher.Started.empty());
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  EXPECT_EQ(Dlg.Messages[0].Icon, Msg_Icon::Error);
}

} // namespace weldar
