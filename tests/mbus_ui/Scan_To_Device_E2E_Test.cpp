// From the scan window to the converter, in real time over loopback: the
// simulator serves real meters' telegrams, the Scan & Decode window scans
// them over UDP and saves the meters kept, the project is compiled, the
// updater sends the banks to the simulator, and what the simulator keeps is
// compared with the banks.
#include "../update/E2E_Programs.h"

#include "app/App_State.h"
#include "mbus/MBus_Network.h"
#include "mbus/ui/TFScanDecode.h"
#include "platform/Atomic_File.h"
#include "support/Loopback_Address.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace weldar {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::Run_Result;

const fs::path Frames = fs::path(WELDAR_TEST_DATA) / "third_party" / "mbus-frames";

std::vector<std::string> Address_Bytes(const std::string& dotted) {
  std::vector<std::string> parts;
  for (size_t p = 0;;) {
    size_t dot = dotted.find('.', p);
    parts.push_back(dotted.substr(p, dot - p));
    if (dot == std::string::npos)
      return parts;
    p = dot + 1;
  }
}

std::string Kept(const e2e::Simulator& sim, const char* address) {
  fs::path p = sim.State / "main" / (std::string(address) + ".bin");
  return fs::exists(p) ? Read_File(p) : "(missing " + p.string() + ")";
}

TEST(Scan_To_Device_E2E, A_Window_Scan_Saved_Compiled_And_Sent_Is_What_The_Converter_Holds) {
  Temp_Folder temp("scan_to_device");
  const fs::path app = temp / "app";
  const std::string device = Own_Address(61);
  auto cli = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--app-folder", app.string(), "--product-type", "10"});
    return e2e::Run_Program(e2e::Bin("weldar-cli"), args);
  };

  // Three meters whose identification numbers differ in their first digit,
  // so the secondary walk reads each of them after one selection.
  e2e::Simulator sim(device, temp / "sim",
                     {"--product-type", "10", "--meter", "1=" + (Frames / "frame2.hex").string(), "--meter",
                      "2=" + (Frames / "eastron_sdm630.hex").string(), "--meter",
                      "3=" + (Frames / "elv_temp_humid.hex").string()},
                     4);

  // A new M-Bus project whose converter is the simulator.
  Run_Result created = cli({"new-project", "Plant"});
  ASSERT_EQ(created.Exit, 0) << created.Err;
  const fs::path project = created.Out.substr(0, created.Out.find('\n'));
  ASSERT_EQ(cli({"pargen-new", project.string()}).Exit, 0);
  std::vector<std::string> set = {"pargen-set", project.string()};
  const std::vector<std::string> ip = Address_Bytes(device);
  for (size_t k = 0; k < 4; ++k)
    set.push_back("PROFINET_IP" + std::to_string(k + 1) + "=" + ip[k]);
  Run_Result r = cli(set);
  ASSERT_EQ(r.Exit, 0) << r.Err;

  // The window as the main window opens it, with the program's link and clock.
  App_State state;
  state.Product_Type = 10;
  state.Activate_Project(project);
  Scripted_Dialogs dialogs;
  TFScanDecode window(state, dialogs, Make_MBus_Udp_Link(), Real_Clock());
  window.XML_Code_Dev = 11;
  window.FileName_MBus = state.Files.M_Bus;
  window.Form_Show();
  ASSERT_EQ(window.Settings().IP_Address, device);
  window.CB_ScanBy->setCurrentIndex(1);
  window.CB_MBus_Baud->setCurrentText("38400");
  window.E_Opt_Cut_After->setText("2");
  QTest::mouseClick(window.Btn_Start, Qt::LeftButton);
  ASSERT_EQ(window.Current_Style(), TFScanDecode::Style::Scanning)
      << (dialogs.Messages.empty() ? "" : dialogs.Messages[0].Text);
  for (auto end = std::chrono::steady_clock::now() + 90s;
       window.Current_Style() != TFScanDecode::Style::Result && std::chrono::steady_clock::now() < end;)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(window.Current_Style(), TFScanDecode::Style::Result);
  EXPECT_TRUE(dialogs.Messages.empty());

  // Every selection was listed: the empty digits in red, the meters in blue.
  std::vector<std::pair<QString, bool>> lines;
  for (int i = 0; i < window.LB_Progress->count(); ++i)
    lines.emplace_back(window.LB_Progress->item(i)->text(),
                       window.LB_Progress->item(i)->foreground().color() == QColor(Qt::red));
  const std::vector<std::pair<QString, bool>> expected = {
      {"Start Scan By Secondary Address", false},
      {"ID = 0FFFFFFF\t[NOT FOUND]", true},
      {"ID = 12345678", false},
      {"ID = 21346578", false},
      {"ID = 3FFFFFFF\t[NOT FOUND]", true},
      {"ID = 4FFFFFFF\t[NOT FOUND]", true},
      {"ID = 54000834", false},
      {"ID = 54000834\tread cut after 2 telegrams; the meter has more records", false},
      {"ID = 6FFFFFFF\t[NOT FOUND]", true},
      {"ID = 7FFFFFFF\t[NOT FOUND]", true},
      {"ID = 8FFFFFFF\t[NOT FOUND]", true},
      {"ID = 9FFFFFFF\t[NOT FOUND]", true},
      {"Finish Scan By Secondary Address", false},
  };
  EXPECT_EQ(lines, expected);

  // The tree of the meters read; the third is left out of the network.
  ASSERT_EQ(window.TV_Slaves->topLevelItemCount(), 3);
  EXPECT_TRUE(window.TV_Slaves->topLevelItem(0)->text(0).contains("Secondary Address = 12345678"));
  EXPECT_TRUE(window.TV_Slaves->topLevelItem(2)->text(0).contains("Manufacturer = ELV"));
  window.TV_Slaves->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
  // One record of the first meter is left out too.
  ASSERT_EQ(window.TV_Slaves->topLevelItem(0)->childCount(), 3);
  window.TV_Slaves->topLevelItem(0)->child(1)->setCheckState(0, Qt::Unchecked);
  QTest::mouseClick(window.Btn_Save, Qt::LeftButton);
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0].Text, state.Msg(1230));
  const std::vector<TNodo> nodes = Load_MBus_Network(state.Files.M_Bus, 10);
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_TRUE(nodes[0].Enable);
  EXPECT_FALSE(nodes[2].Enable);
  ASSERT_EQ(nodes[0].Var_List.size(), 3u);
  EXPECT_FALSE(nodes[0].Var_List[1].Enable);

  // Compiled as Update Device does, then sent by the updater.
  r = cli({"compile", project.string()});
  ASSERT_EQ(r.Exit, 0) << r.Err;
  const fs::path bin = project / "bin";
  // bank2.bin holds the network from its byte 1: the two meters kept, with
  // the records kept.
  r = cli({"inspect", (bin / "bank2.bin").string()});
  ASSERT_EQ(r.Exit, 0) << r.Err;
  EXPECT_NE(r.Out.find("address = 12345678"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("address = 21346578"), std::string::npos) << r.Out;
  EXPECT_EQ(r.Out.find("address = 54000834"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("node 1 at"), std::string::npos);
  EXPECT_EQ(r.Out.find("node 2 at"), std::string::npos);
  EXPECT_NE(
      r.Out.find("  node 0 at 9\n      9  id_type = 1\n     10  address = 12345678 (0xBC614E)\n     14  "
                 "variables = 2\n"),
      std::string::npos)
      << r.Out;

  r = cli({"update-params", project.string(), "--device", device, "--project", "--run"});
  ASSERT_EQ(r.Exit, 0) << r.Out << r.Err;
  EXPECT_NE(r.Out.find("update complete"), std::string::npos) << r.Out;

  // The simulator keeps each bank where the update wrote it...
  EXPECT_EQ(Kept(sim, "0x50000"), Read_File(bin / "bank.bin"));
  EXPECT_EQ(Kept(sim, "0x68000"), Read_File(bin / "bank1.bin"));
  EXPECT_EQ(Kept(sim, "0x50800"), Read_File(bin / "bank2.bin"));
  // ...and read back, the converter holds what the project would send it,
  // although bank2.bin went over the second network copy of bank.bin.
  for (const char* source : {"", "--banks"}) {
    std::vector<std::string> args = {"diff", project.string(), "--device", device};
    if (*source)
      args.push_back(source);
    r = cli(args);
    EXPECT_EQ(r.Exit, 0) << r.Out << r.Err;
    EXPECT_NE(r.Out.find("the device holds what the project would send"), std::string::npos) << r.Out;
  }
}

} // namespace
} // namespace weldar
