// The scan window over the worker in virtual time: the worker's thread runs
// a whole scan against a simulated bus in moments, and its reports reach
// the window through its event loop.
#include "Scripted_Analyzer_Link.h"

#include "../mbus/MBus_Test_Util.h"
#include "mbus/MBus_Network.h"
#include "mbus/ui/TFScanDecode.h"
#include "platform/Atomic_File.h"
#include "support/Temp_Folder.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace weldar {
namespace {

using namespace std::chrono_literals;

// The fixture's ParGen.xml sets only the first, second and fourth address bytes. The bus holds one
// meter at primary 5, answering one data telegram of two records.
class Scan_Window : public Temp_Folder_Test {
protected:
  void SetUp() override {
    std::filesystem::create_directories(Dir / "P");
    Write_File_Atomic(Dir / "P" / "ParGen.xml", "<ParGen><PROFINET_IP1>127</PROFINET_IP1><PROFINET_IP2>0"
                                                "</PROFINET_IP2><PROFINET_IP4>9</PROFINET_IP4></ParGen>");
    State.Product_Type = 10;
    State.Activate_Project(Dir / "P");
    Sim_Meter m;
    m.Primary = 5;
    m.Telegrams.push_back(test::Data_Answer("01 13 05 21 13 07", 5));
    Analyzer.Bus.Meters = {m};
    // The scripted link answers inside Send, and the virtual clock lets the scan's waits pass
    // without real time.
    W = std::make_unique<TFScanDecode>(State, Dlg, std::make_unique<test::Analyzer_Link>(Analyzer), Clk);
    W->XML_Code_Dev = 11;
    W->FileName_MBus = State.Files.M_Bus;
    W->Form_Show();
  }
  // The event loop is pumped for up to 20 real seconds until the window reaches its result layout.
  // The worker's reports only reach the window through that loop.
  void Run_Scan() {
    W->StartScan();
    for (auto end = std::chrono::steady_clock::now() + 20s;
         W->Current_Style() != TFScanDecode::Style::Result && std::chrono::steady_clock::now() < end;)
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(W->Current_Style(), TFScanDecode::Style::Result);
  }

  App_State State;
  Scripted_Dialogs Dlg;
  Virtual_Clock Clk;
  MBus_Analyzer_Sim Analyzer;
  std::unique_ptr<TFScanDecode> W;
};

TEST_F(Scan_Window, A_Primary_Scan_Lists_Every_Address_In_Its_Colour_Then_Shows_The_Meter) {
  // The address comes from the settings; a missing element keeps its edit.
  EXPECT_EQ(W->Settings().IP_Address, "127.0.2.9");
  Run_Scan();
  // A primary scan lists one line per address, 0 to 250, which makes 251 lines, and the progress
  // bar ends at the same count.
  ASSERT_EQ(W->LB_Progress->count(), 251);
  for (int a = 0; a <= 250; ++a) {
    QListWidgetItem* item = W->LB_Progress->item(a);
    const bool meter = a == 5;
    EXPECT_EQ(item->text(), QString("ID = %1\t%2").arg(a).arg(meter ? "" : "[NOT FOUND]"));
    EXPECT_EQ(item->foreground().color(), meter ? QColor(Qt::blue) : QColor(Qt::red)) << a;
  }
  EXPECT_EQ(W->PB_Scan->value(), 251);
  ASSERT_EQ(W->TV_Slaves->topLevelItemCount(), 1);
  QTreeWidgetItem* meter = W->TV_Slaves->topLevelItem(0);
  EXPECT_TRUE(meter->text(0).startsWith("Primary Address = 5 - Secondary Address = 12345678"));
  ASSERT_EQ(meter->childCount(), 2);
  EXPECT_EQ(meter->child(0)->childCount(), 12);
  // The list title ends with the number of meters found.
  EXPECT_TRUE(W->P_List->title().endsWith(" 1"));
}

// An existing one-node network is saved first. Answering No to message 1237 replaces it, Yes
// appends to it, and Cancel makes Select_SaveXML return false with the file untouched.
TEST_F(Scan_Window, Save_Keeps_What_Is_Checked_And_Asks_Append_Or_Replace) {
  TNodo old;
  old.Description = "old";
  Save_MBus_Network(State.Files.M_Bus, {old}, 10);
  Run_Scan();
  // The unchecked record is still saved, but with Enable false.
  W->TV_Slaves->topLevelItem(0)->child(1)->setCheckState(0, Qt::Unchecked);
  Dlg.Answers = {Msg_Answer::No};
  ASSERT_TRUE(W->Select_SaveXML());
  EXPECT_EQ(Dlg.Messages[0].Text, State.Msg(1237));
  EXPECT_EQ(Dlg.Messages[0].Buttons, Msg_Buttons::Yes_No_Cancel);
  EXPECT_EQ(Dlg.Messages.back().Text, State.Msg(1230));
  std::vector<TNodo> nodes = Load_MBus_Network(State.Files.M_Bus, 10);
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].Node_ID_Primary, 5);
  ASSERT_EQ(nodes[0].Var_List.size(), 2u);
  EXPECT_TRUE(nodes[0].Var_List[0].Enable);
  EXPECT_FALSE(nodes[0].Var_List[1].Enable);
  EXPECT_EQ(nodes[0].Var_List[1].Function_Field, 1); // minimum

  Dlg.Answers = {Msg_Answer::Yes};
  ASSERT_TRUE(W->Select_SaveXML());
  EXPECT_EQ(Load_MBus_Network(State.Files.M_Bus, 10).size(), 2u);
  Dlg.Answers = {Msg_Answer::Cancel};
  EXPECT_FALSE(W->Select_SaveXML());
  EXPECT_EQ(Load_MBus_Network(State.Files.M_Bus, 10).size(), 2u);
}

// A link that never answers stands for a converter with no analyzer. The window must report
// message 1229 and fall back to the idle layout.
TEST_F(Scan_Window, An_Analyzer_That_Does_Not_Answer_Shows_1229_And_The_Idle_Layout) {
  // Nothing on the converter's side answers: no analyzer.
  struct Silent : MBus_Link {
    void Open(const std::string&, Answer_Handler) override {}
    void Send(std::string_view) override {}
    void Close() override {}
  };
  W = std::make_unique<TFScanDecode>(State, Dlg, std::make_unique<Silent>(), Clk);
  W->Form_Show();
  W->StartScan();
  // The loop waits for the first message rather than for a layout change.
  for (auto end = std::chrono::steady_clock::now() + 10s;
       Dlg.Messages.empty() && std::chrono::steady_clock::now() < end;)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_FALSE(Dlg.Messages.empty());
  EXPECT_EQ(Dlg.Messages[0].Text, State.Msg(1229));
  EXPECT_EQ(W->Current_Style(), TFScanDecode::Style::Idle);
}

} // namespace
} // namespace weldar
