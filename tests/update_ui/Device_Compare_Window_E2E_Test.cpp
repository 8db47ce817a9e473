// "Compare with device" of the update window against a simulated converter
// that holds an older project: the list shows what the update would change,
// and nothing is written.
#include "../update/E2E_Programs.h"

#include "compiler/Compile_Banks.h"
#include "platform/Atomic_File.h"
#include "platform/Hex_Text.h"
#include "settings/ParGen_Assign.h"
#include "settings/ParGen_File.h"
#include "update/ui/TFBootTCP.h"

#include <QTest>
#include <gtest/gtest.h>

namespace weldar {

namespace fs = std::filesystem;

namespace {

// Writes a product-12 project into `folder`: fresh ParGen values with only PROFINET_IP4 set to
// `ip4`, saved as ParGen.xml and compiled into bank files under bin. Two calls that differ only in
// `ip4` give bank.bin files that differ in the address and so in the block checksum. ASSERT_EQ
// inside this void helper leaves only the helper on failure, and the calling test goes on.
void Write_Project(const fs::path& folder, const std::string& ip4) {
  fs::create_directories(folder);
  ParGen_Fields f = ParGen_New_Values(12);
  ASSERT_EQ(Set_ParGen_Elements(12, f, {"PROFINET_IP4=" + ip4}), "");
  Save_ParGen_File(12, f, folder / "ParGen.xml");
  Write_Banks(Compile_Banks(12, Set_Files(12, folder)), folder / "bin");
}

// The block checksum of a bank file as the comparison shows it.
std::string Checksum(const fs::path& bank) {
  // Reads the whole bank and takes the 32-bit value at Checksum_Offset, formatted by Hex_0x with
  // width 8, so it can be spliced into the expected comparison text below.
  const std::string b = Read_File(bank);
  return Hex_0x(Get_U32(std::span(reinterpret_cast<const uint8_t*>(b.data()), b.size()), Checksum_Offset), 8);
}

} // namespace

TEST(Device_Compare_Window_E2E, Shows_What_The_Update_Would_Change_Before_Anything_Is_Written) {
  Temp_Folder temp("compare_window");
  const fs::path dir = temp.Path;
  App_State state;
  state.Product_Type = 12;
  state.Folders = App_Folders::Of(dir / "app");
  Make_App_Folders(state.Folders);
  const fs::path project = state.Folders.Projects / "Plant";
  Write_Project(project, "5");
  // The converter holds the same project with another address, from before
  // its last restart.
  Write_Project(dir / "older", "7");
  // The simulator state copies the older project's bank.bin to 0x68000, and the project's own
  // bank1.bin to 0x7000 and to 0x8020800 on the second processor. Only bank.bin should therefore
  // report field differences.
  fs::create_directories(dir / "sim" / "main");
  fs::create_directories(dir / "sim" / "second");
  Write_File_Atomic(dir / "sim" / "main" / "0x68000.bin", Read_File(dir / "older" / "bin" / "bank.bin"));
  Write_File_Atomic(dir / "sim" / "main" / "0x7000.bin", Read_File(project / "bin" / "bank1.bin"));
  Write_File_Atomic(dir / "sim" / "second" / "0x8020800.bin", Read_File(project / "bin" / "bank1.bin"));
  state.Activate_Project(project);
  state.Settings.IP_Address = "127.0.5.14";

  // Two simulators on neighbouring loopback addresses. The one started with --silent stands in for
  // a converter that does not answer, used after the first comparison.
  e2e::Simulator sim("127.0.5.14", dir / "sim");
  e2e::Simulator silent("127.0.5.15", dir / "silent", {"--silent"});
  Scripted_Dialogs dialogs;
  TFBootTCP w(state, dialogs);
  w.show();
  // The Compare button stays hidden until Next has succeeded. Setting Esegui_Ping lets Next pass
  // without a connection check.
  w.Form_Show();
  EXPECT_FALSE(w.Btn_Compare->isVisible());
  w.Esegui_Ping = true; // the connection check is the ICMP tests' business
  QTest::mouseClick(w.LbButton2, Qt::LeftButton);
  ASSERT_TRUE(w.Btn_Compare->isVisible());

  QTest::mouseClick(w.Btn_Compare, Qt::LeftButton);
  ASSERT_TRUE(w.Compare_Window->Last);
  EXPECT_TRUE(w.Compare_Window->isVisible());
  // "2 differences" counts the two Header_Record lines under bank.bin. The two matching banks list
  // only their sizes.
  EXPECT_EQ(w.Compare_Window->M_Differences->toPlainText().toStdString(),
            "bank.bin at 0x68000: project 2048 bytes, device 2048 bytes\n"
            "  Header_Record ip_address: project 192.168.0.5, device 192.168.0.7\n"
            "  Header_Record block_checksum: project " +
                Checksum(project / "bin" / "bank.bin") + ", device " +
                Checksum(dir / "older" / "bin" / "bank.bin") +
                "\n"
                "bank1.bin at 0x7000: project 2048 bytes, device 2048 bytes\n"
                "bank1.bin (second processor) at 0x8020800: project 2048 bytes, device 2048 bytes\n"
                "2 differences");
  // Comparing must not write. The device's bank still equals the older one, and the simulator log
  // never records "receiving".
  EXPECT_EQ(Read_File(sim.State / "main" / "0x68000.bin"), Read_File(dir / "older" / "bin" / "bank.bin"));
  EXPECT_EQ(sim.Log().find("receiving"), std::string::npos) << sim.Log();
  w.Compare_Window->close();

  // Retyping the four fields points Compare at the silent simulator without another click on Next.
  for (auto* e : w.E_IP)
    e->clear();
  w.E_IP[0]->setText("127");
  w.E_IP[1]->setText("0");
  w.E_IP[2]->setText("5");
  w.E_IP[3]->setText("15");
  QTest::mouseClick(w.Btn_Compare, Qt::LeftButton);
  EXPECT_FALSE(w.Compare_Window->Last);
  // The failed read is reported in the comparison's summary label with both ports tried, and no
  // dialog is raised.
  EXPECT_EQ(w.Compare_Window->L_Summary->text().toStdString(),
            "The device could not be read: no boot loader answers at 127.0.5.15 (ports 2008 and 2007)");
  EXPECT_TRUE(dialogs.Messages.empty());
}

} // namespace weldar
