// The update window end to end: ping the simulated converter, Next, Execute;
// the updater stand-in sends the banks and the simulator keeps them.
#include "../update/E2E_Programs.h"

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
  EXPECT_EQ(Read_File(sim.State / "main" / "0x68000.bin"), Read_File(project / "bin" / "bank.bin"));
  EXPECT_EQ(Read_File(sim.State / "main" / "0x7000.bin"), Read_File(project / "bin" / "bank1.bin"));
  EXPECT_EQ(Read_File(sim.State / "second" / "0x8020800.bin"), Read_File(project / "bin" / "bank1.bin"));
}

} // namespace weldar
