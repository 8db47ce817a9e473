// The update window end to end: ping the simulated converter, Next, Execute;
// the updater stand-in sends the banks and the simulator keeps them.
#include "../update/E2E_Programs.h"

#include "TFEthernet_Update.h"
#include "platform/Atomic_File.h"
#include "support/Loopback_Address.h"
#include "update/ui/TFBootTCP.h"

#include <QTest>
#include <gtest/gtest.h>

namespace weldar {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(Update_Window_E2E, Ping_Next_Execute_Puts_The_Banks_Into_The_Converter) {
  if (Icmp_Echo_Client().Echo("127.0.5.12", 1000ms).Outcome == Echo_Result::Kind::Error)
    GTEST_SKIP() << "no ICMP socket here";
  Temp_Folder dir;
  App_State state;
  state.Product_Type = 12;
  state.Folders = App_Folders::Of(dir / "app");
  Make_App_Folders(state.Folders);
  fs::path project = state.Folders.Projects / "Plant";
  fs::create_directories(project / "bin");
  Write_File_Atomic(project / "bin" / "bank.bin", e2e::Block_Image(5));
  Write_File_Atomic(project / "bin" / "bank1.bin", e2e::Block_Image(6));
  state.Activate_Project(project);
  state.Settings.IP_Address = "127.0.5.12";

  e2e::Simulator sim("127.0.5.12", dir / "sim");
  Scripted_Dialogs dialogs;
  TFBootTCP w(state, dialogs);
  w.Updater_Folder_Override = WELDAR_BIN_DIR;
  w.show();
  w.Form_Show();
  QTest::mouseClick(w.LbButton1, Qt::LeftButton);
  EXPECT_EQ(w.L_Ping_Result->text(), "Device Found!");
  QTest::mouseClick(w.LbButton2, Qt::LeftButton);
  ASSERT_TRUE(w.LbButton4->isVisible());
  w.CB_Firmware->setChecked(false);
  QTest::mouseClick(w.LbButton4, Qt::LeftButton);

  EXPECT_TRUE(dialogs.Messages.empty());
  EXPECT_EQ(w.Update_Result, "Update complete: 3 files sent to 127.0.5.12");
  EXPECT_EQ(Read_File(sim.State / "main" / "0x68000.bin"), Read_File(project / "bin" / "bank.bin"));
  EXPECT_EQ(Read_File(sim.State / "main" / "0x7000.bin"), Read_File(project / "bin" / "bank1.bin"));
  EXPECT_EQ(Read_File(sim.State / "second" / "0x8020800.bin"), Read_File(project / "bin" / "bank1.bin"));
}

// The updater's window over a real transfer: every file to its end, or the
// file that failed and why.
TEST(Update_Window_E2E, The_Updaters_Window_Follows_The_Transfer_To_Its_Result) {
  Temp_Folder temp("updater_window");
  const fs::path dir = temp.Path;
  fs::path project = dir / "Plant";
  fs::create_directories(project / "bin");
  Write_File_Atomic(project / "bin" / "bank.bin", e2e::Block_Image(5));
  Write_File_Atomic(project / "bin" / "bank1.bin", e2e::Block_Image(6));
  e2e::Simulator sim("127.0.5.13", dir / "sim");
  const Update_Params params =
      Build_Update_Params(12, "127.0.5.13", {false, false, true, true}, {dir / "MASTER", project}, 0);

  struct Case {
    const char* Missing; // a bank removed before the transfer
    std::vector<std::string> States;
    std::string Result;
  };
  const Case cases[] = {
      {nullptr,
       {"read back: identical", "read back: identical", "read back: identical"},
       "Update complete: 3 files sent to 127.0.5.13"},
      {"bank1.bin",
       {"read back: identical", "failed", "waiting"},
       "Update failed: " + (project / "bin" / "bank1.bin").string() + ": cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Result);
    if (c.Missing)
      fs::remove(project / "bin" / c.Missing);
    updater::TFEthernet_Update w(params);
    w.show();
    w.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Finished(); }, 30000));
    EXPECT_EQ(w.L_Result->text().toStdString(), c.Result);
    ASSERT_EQ(w.Rows.size(), c.States.size());
    for (size_t i = 0; i < c.States.size(); ++i) {
      EXPECT_EQ(w.Rows[i].State->text().toStdString(), c.States[i]) << i;
      if (c.States[i] == "read back: identical") {
        EXPECT_EQ(w.Rows[i].Bar->value(), 100) << i;
      }
    }
    EXPECT_TRUE(w.Btn_Close->isEnabled());
  }
}

namespace {

// An update window of product type 12 whose updater is the stand-in of this
// build, on a fresh app folder, sending the project's banks to `device`.
struct Update_Window_Setup {
  explicit Update_Window_Setup(const std::string& device) : Device(device) {
    State.Product_Type = 12;
    State.Folders = App_Folders::Of(Dir / "app");
    Make_App_Folders(State.Folders);
    const fs::path project = State.Folders.Projects / "Plant";
    fs::create_directories(project / "bin");
    Write_File_Atomic(project / "bin" / "bank.bin", e2e::Block_Image(5));
    Write_File_Atomic(project / "bin" / "bank1.bin", e2e::Block_Image(6));
    State.Activate_Project(project);
  }
  std::string Update() {
    TFBootTCP w(State, Dialogs);
    w.Updater_Folder_Override = WELDAR_BIN_DIR;
    w.Form_Show();
    const std::string parts = Device + ".";
    for (size_t i = 0, from = 0; i < 4; ++i) {
      const size_t dot = parts.find('.', from);
      w.E_IP[i]->setText(QString::fromStdString(parts.substr(from, dot - from)));
      from = dot + 1;
    }
    w.CB_Firmware->setChecked(false);
    w.LbButton4Click();
    EXPECT_TRUE(Dialogs.Messages.empty());
    return w.Update_Result;
  }
  Temp_Folder Dir{"update_window"};
  std::string Device;
  App_State State;
  Scripted_Dialogs Dialogs;
};

} // namespace

// A converter that refuses the session: the window says which codes this
// side sent and that the device refused them, and names the product the
// device says it is.
TEST(Update_Window_E2E, A_Refused_Session_Names_The_Codes_Sent_And_The_Devices_Product) {
  struct Case {
    std::vector<std::string> Simulator;
    std::string Refusal;
  };
  const Case cases[] = {
      // Another firm's firmware on a converter of this product.
      {{"--protection-codes", "0x11, 0x22"}, "this GZ012 boot loader holds other protection codes"},
      // A converter of another product.
      {{"--product-type", "10"}, "GZ010 boot loader"},
  };
  int net = 31;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Refusal);
    Update_Window_Setup s(Own_Address(net++));
    e2e::Simulator sim(s.Device, s.Dir / "sim", c.Simulator);
    const std::string shown = s.Update();
    EXPECT_EQ(shown.rfind("Update failed: the device at " + s.Device +
                              " refused the session opened with the protection codes '0x5C, 0x1AC': ",
                          0),
              0u)
        << shown;
    EXPECT_NE(shown.find(c.Refusal), std::string::npos) << shown;
    EXPECT_EQ(shown.find("GZ012's"), std::string::npos) << shown;
  }
}

// The updater's words reach the window in the configurator's language.
TEST(Update_Window_E2E, The_Updaters_Result_Is_In_The_Configurators_Language) {
  Update_Window_Setup s(Own_Address(33));
  Write_File_Atomic(s.State.Folders.Language / "Deutsch.lng",
                    "STR2135 = Fertig: %s Dateien an %s gesendet\nSTR2136 = Fehler: %s\n");
  App_Settings settings;
  settings.Language = "Deutsch";
  Save_Settings(s.State.Folders.App, settings);
  {
    e2e::Simulator sim(s.Device, s.Dir / "sim");
    EXPECT_EQ(s.Update(), "Fertig: 3 Dateien an " + s.Device + " gesendet");
  }
  // Nothing answers now.
  EXPECT_EQ(s.Update().rfind("Fehler: no boot loader answers at " + s.Device, 0), 0u);
}

} // namespace weldar
