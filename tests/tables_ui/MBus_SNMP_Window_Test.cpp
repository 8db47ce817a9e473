/*
 * Tests the window that maps M-Bus meter objects to SNMP. Bound to a node vector through
 * Bind_Network, it shows one row per mapped object of each enabled meter. Its OK checks the rows,
 * then copies them back into those nodes without writing the project file. Driven through the
 * network editor's Open_SNMP_Access hook, only the editor's own OK saves the file. Opened with no
 * network bound, its OK writes the project's M-Bus file itself. The fixture activates a product
 * type 21 project in a temporary folder, and its helpers take 1-based rows.
 */
#include "tables/ui/TFSNMP_Trap_Access_MBus.h"

#include "mbus/ui/TFMeter_Bus.h"
#include "mbus/ui/TFNewIDNode.h"
#include "platform/Read_Input_File.h"
#include "support/Temp_Folder.h"
#include "tables/MBus_SNMP_Table.h"

#include <QTest>
#include <gtest/gtest.h>

namespace weldar {

namespace fs = std::filesystem;

namespace {

// A meter with its state and identification number mapped and two enabled
// variables of three, and a disabled meter.
std::vector<TNodo> Network() {
  TNodo meter;
  meter.Description = "heat"; // descriptions made from it begin in lower case, as the check asks
  meter.Node_ID_Primary = 7;
  meter.Node_State = 1;
  meter.Ident_Num = 1;
  meter.NS_IP_Add = meter.IN_IP_Add = "10.0.0.1";
  // Volume is left disabled and only Flow reports on change, so the grid shows Energy and Flow
  // with codes 0 and 2, their places in Var_List.
  for (const char* name : {"Energy", "Volume", "Flow"}) {
    TVariabile v;
    v.Enable = std::string(name) != "Volume";
    v.Description = name;
    v.Var_IP_Add = "10.0.0.1";
    v.Var_OnChange = std::string(name) == "Flow";
    meter.Var_List.push_back(v);
  }
  // The copy has the same variables, and it differs only in Enable and Description. Comparing
  // nodes[1] with a fresh copy therefore shows that OK leaves a disabled meter untouched.
  TNodo off = meter;
  off.Enable = false;
  off.Description = "Spare";
  return {meter, off};
}

class MBus_SNMP_Window_Test : public Temp_Folder_Test {
protected:
  void SetUp() override {
    Temp_Folder_Test::SetUp();
    fs::create_directories(Dir / "Plant");
    State.Product_Type = 21;
    State.Activate_Project(Dir / "Plant");
  }
  static bool Edit(Table_Window& w, int row, int column, const QVariant& value, int role = Qt::EditRole) {
    QAbstractItemModel* m = w.Grids[0]->model();
    // Rows are counted from 1 as the window's messages number them, while the model counts from 0,
    // so row 4 is model row 3. The result is false when the model refuses the value.
    return m->setData(m->index(row - 1, column), value, role);
  }
  static QString Shown(Table_Window& w, int row, int column) {
    return w.Grids[0]->model()->index(row - 1, column).data().toString();
  }

  App_State State;
  Scripted_Dialogs Dlg;
};

} // namespace

TEST_F(MBus_SNMP_Window_Test, Shows_One_Row_Per_Object_And_Ok_Copies_Into_The_Network_Not_The_File) {
  std::vector<TNodo> nodes = Network();
  TFSNMP_Trap_Access_MBus w(State, Dlg);
  w.Bind_Network(&nodes);
  w.Form_Show();
  EXPECT_EQ(w.windowTitle().toStdString(), State.Msg(1900));
  EXPECT_EQ(w.Btn_DelRow, nullptr);
  EXPECT_EQ(w.Btn_OK->toolTip().toStdString(), State.Msg(1904));
  ASSERT_EQ(w.Grids[0]->model()->rowCount(), 4);
  // The node state and identification number come first with negative codes, then each enabled
  // variable by its index. Volume and the disabled meter get no row.
  const char* codes[] = {"-1", "-2", "0", "2"};
  const char* what[] = {"Node State", "Identification Number", "Energy", "Flow"};
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(Shown(w, r, MBus_SNMP_Col_Variable_Index).toStdString(), codes[r - 1]);
    EXPECT_EQ(Shown(w, r, MBus_SNMP_Col_Variable).toStdString(), what[r - 1]);
  }
  // The default description joins the meter's description and the variable's name, so "heat"
  // followed by "Energy" gives "heatEnergy".
  EXPECT_EQ(Shown(w, 3, MBus_SNMP_Col_Description), "heatEnergy");
  for (int c : {MBus_SNMP_Col_Node_Index, MBus_SNMP_Col_Variable_Index, MBus_SNMP_Col_On_Change})
    EXPECT_TRUE(w.Grids[0]->isColumnHidden(c)) << c;
  EXPECT_EQ(w.Grids[0]
                ->model()
                ->headerData(MBus_SNMP_Col_Community, Qt::Horizontal, Qt::ToolTipRole)
                .toString()
                .toStdString(),
            State.Msg(1924));
  // The cells that name the object stay as they are.
  EXPECT_FALSE(Edit(w, 1, MBus_SNMP_Col_Node, "ID Pri : 9 - Other"));
  EXPECT_FALSE(Edit(w, 1, MBus_SNMP_Col_Type, "Int"));

  // On Timer ticked with no time: the row is named and its time selected.
  ASSERT_TRUE(Edit(w, 4, MBus_SNMP_Col_On_Timer, Qt::Checked, Qt::CheckStateRole));
  w.Btn_OKClick();
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  // The message is built from text 1933, the failing row's number and text 1935.
  EXPECT_EQ(Dlg.Messages[0].Text, State.Msg(1933) + "4" + State.Msg(1935));
  // currentIndex counts from 0, so row 3 here is the fourth row, the one that failed.
  EXPECT_EQ(w.Grids[0]->currentIndex().row(), 3);
  EXPECT_EQ(w.Grids[0]->currentIndex().column(), MBus_SNMP_Col_Time);

  ASSERT_TRUE(Edit(w, 4, MBus_SNMP_Col_Time, "5000"));
  ASSERT_TRUE(Edit(w, 4, MBus_SNMP_Col_Community, "Private"));
  ASSERT_TRUE(Edit(w, 4, MBus_SNMP_Col_Description, "flow1"));
  ASSERT_TRUE(Edit(w, 2, MBus_SNMP_Col_IP_Address, "10.0.0.9"));
  w.Btn_OKClick();
  // There is still only the earlier message, so this OK passed every check.
  ASSERT_EQ(Dlg.Messages.size(), 1u) << Dlg.Messages.back().Text;
  EXPECT_EQ(w.result(), QDialog::Accepted);
  const TVariabile& flow = nodes[0].Var_List[2];
  EXPECT_TRUE(flow.Var_OnTimer);
  EXPECT_EQ(flow.Var_Timer, 5000);
  EXPECT_EQ(flow.Var_CommName, "Private");
  EXPECT_EQ(flow.Var_Desc, "flow1");
  EXPECT_TRUE(flow.Var_OnChange) << "the hidden flag comes back as it was";
  EXPECT_EQ(nodes[0].IN_IP_Add, "10.0.0.9");
  EXPECT_EQ(nodes[0].Var_List[0].Var_Desc, "heatEnergy"); // a left description is copied back
  // Volume had no row, so it comes back equal to a fresh copy, which shows OK changes only shown
  // rows.
  EXPECT_EQ(nodes[0].Var_List[1], Network()[0].Var_List[1]);
  EXPECT_EQ(nodes[1], Network()[1]);
  // The window's OK wrote nothing to the project's M-Bus file, because the network was bound.
  EXPECT_FALSE(fs::exists(State.Files.M_Bus));
}

TEST_F(MBus_SNMP_Window_Test, The_Network_Editors_Snmp_Access_Edits_Its_Nodes_And_Its_Ok_Writes_Them) {
  Save_MBus_Network(State.Files.M_Bus, Network(), 21);
  const std::string before = Read_Input_File(State.Files.M_Bus);
  TFNewIDNode new_id(State, Dlg);
  TFMeter_Bus editor(State, Dlg, new_id);
  TFSNMP_Trap_Access_MBus w(State, Dlg);
  // As the modal window would be used: shown over the editor's nodes, edited, OK.
  editor.Open_SNMP_Access = [&](std::vector<TNodo>& nodes) {
    w.Bind_Network(&nodes);
    w.Form_Show();
    EXPECT_EQ(w.Grids[0]->model()->rowCount(), 4);
    EXPECT_TRUE(Edit(w, 1, MBus_SNMP_Col_Mnemonic, "State"));
    EXPECT_TRUE(Edit(w, 2, MBus_SNMP_Col_Description, "Heat"));
    w.Btn_OKClick();
    EXPECT_EQ(Dlg.Messages.size(), 1u);
    EXPECT_EQ(Dlg.Messages.back().Text, State.Msg(1933) + "2" + State.Msg(1936)) << "begins with a capital";
    EXPECT_TRUE(Edit(w, 2, MBus_SNMP_Col_Description, "heat"));
    w.Btn_OKClick();
    // This unbinds before returning, because the vector belongs to the editor and the window
    // outlives this call.
    w.Bind_Network(nullptr);
    return w.result() == QDialog::Accepted;
  };
  editor.Form_Show();
  ASSERT_TRUE(editor.Btn_SNMP->isVisibleTo(&editor));
  editor.Btn_SNMP->click();
  // The one message is the failed description check raised inside the hook.
  EXPECT_EQ(Dlg.Messages.size(), 1u);
  EXPECT_EQ(editor.Nodi_List[0].NS_Mnemonic, "State");
  EXPECT_EQ(editor.Nodi_List[0].IN_Desc, "heat");
  EXPECT_EQ(Read_Input_File(State.Files.M_Bus), before) << "only the editor's OK writes the file";

  // Loading the file after LbButton2Click shows the hook's edits saved, so that button writes the
  // editor's nodes.
  editor.LbButton2Click();
  const std::vector<TNodo> saved = Load_MBus_Network(State.Files.M_Bus, 21);
  EXPECT_EQ(saved[0].NS_Mnemonic, "State");
  EXPECT_EQ(saved[0].IN_Desc, "heat");
}

TEST_F(MBus_SNMP_Window_Test, Opened_Without_A_Network_It_Edits_The_Projects_File) {
  Save_MBus_Network(State.Files.M_Bus, Network(), 21);
  TFSNMP_Trap_Access_MBus w(State, Dlg);
  w.Form_Show();
  EXPECT_EQ(Shown(w, 4, MBus_SNMP_Col_Variable), "Flow");
  ASSERT_TRUE(Edit(w, 3, MBus_SNMP_Col_Description, "energy"));
  ASSERT_TRUE(Edit(w, 4, MBus_SNMP_Col_Description, "energy"));
  w.Btn_OKClick();
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  // Text 1938 is shown for two rows that share a description.
  EXPECT_EQ(Dlg.Messages[0].Text, State.Msg(1938));
  ASSERT_TRUE(Edit(w, 4, MBus_SNMP_Col_Description, "flow"));
  w.Btn_OKClick();
  ASSERT_EQ(Dlg.Messages.size(), 1u) << Dlg.Messages.back().Text;
  const std::vector<TNodo> saved = Load_MBus_Network(State.Files.M_Bus, 21);
  EXPECT_EQ(saved[0].Var_List[0].Var_Desc, "energy");
  EXPECT_EQ(saved[0].Var_List[2].Var_Desc, "flow");
}

} // namespace weldar
