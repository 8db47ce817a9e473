// The update window end to end: ping the simulated converter, Next, Execute;
// the updater stand-in sends the banks and the simulator keeps them.
#include "../update/E2E_Programs.h"

#include "TFEthernet_Update.h"
#include "platform/Atomic_File.h"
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

} // namespace weldar
