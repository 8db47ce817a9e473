// The M-Bus network editor window offscreen: load, add, the address check,
// copy and paste through the "New Node ID" dialog, the byte check of OK.
#include "mbus/ui/TFMeter_Bus.h"
#include "mbus/ui/TFNewIDNode.h"
#include "platform/Atomic_File.h"
#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

namespace weldar {
namespace {

class Editor_Window : public Temp_Folder_Test {
protected:
  void Open(int type) {
    std::filesystem::create_directories(Dir / "P");
    State.Product_Type = type;
    State.Activate_Project(Dir / "P");
    TNodo n;
    n.Description = "sec";
    n.Node_ID_Type = 1;
    n.Node_ID_Secondary = 5;
    Save_MBus_Network(State.Files.M_Bus, {n}, type);
    New_ID = std::make_unique<TFNewIDNode>(State, Dlg);
    W = std::make_unique<TFMeter_Bus>(State, Dlg, *New_ID);
    W->Form_Show();
  }
  App_State State;
  Scripted_Dialogs Dlg;
  std::unique_ptr<TFNewIDNode> New_ID;
  std::unique_ptr<TFMeter_Bus> W;
};

TEST_F(Editor_Window, A_Primary_5_Beside_A_Secondary_5_Is_Refused_Pasted_It_Is_Accepted) {
  Open(10);
  ASSERT_EQ(W->TW->topLevelItem(0)->childCount(), 1);
  EXPECT_EQ(W->TW->topLevelItem(0)->child(0)->text(0), "ID 5 - sec");
  EXPECT_TRUE(W->Btn_SNMP->isVisibleTo(W.get()));
  W->Select(-1, -1);
  W->E_Node_Desc->setText("new");
  W->CB_ID_Type->setCurrentIndex(0);
  W->E_ID_Primary->setText("5");
  W->btn_Add_NodeClick();
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  EXPECT_EQ(Dlg.Messages[0].Text, State.Msg(789));
  EXPECT_EQ(W->Nodi_List.size(), 1u);

  // Copy the node and paste it as primary 5: the dialog lets it through.
  W->Select(0, -1);
  W->CopyNode1Click();
  New_ID->Preset(&W->Nodi_List, 0, 5, 5);
  New_ID->Btn_OKClick();
  EXPECT_EQ(New_ID->result(), QDialog::Accepted);
  EXPECT_EQ(Dlg.Messages.size(), 1u);
  New_ID->Preset(&W->Nodi_List, 1, 5, 5);
  New_ID->Btn_OKClick();
  EXPECT_EQ(Dlg.Messages.back().Text, State.Msg(789));
}

TEST_F(Editor_Window, Variable_Tab_Follows_The_List_Type_And_OK_Saves) {
  Open(10);
  W->Select(0, -1);
  W->Tabs->setCurrentIndex(1);
  auto* storage = static_cast<QLineEdit*>(W->Var_Controls[Var_Field::Storage_Number]);
  storage->setText("4294967296");
  W->btn_Add_VarClick();
  EXPECT_EQ(Dlg.Messages.back().Text, State.Msg(783));
  storage->setText("4294967295");
  static_cast<QLineEdit*>(W->Var_Controls[Var_Field::Description])->setText("energy");
  W->btn_Add_VarClick();
  ASSERT_EQ(W->Nodi_List[0].Var_List.size(), 1u);
  EXPECT_TRUE(W->Is_Change);
  EXPECT_FALSE(W->Var_Controls[Var_Field::Position]->isVisibleTo(W.get()));
  W->LbButton2Click();
  EXPECT_EQ(W->result(), QDialog::Accepted);
  std::vector<TNodo> saved = Load_MBus_Network(State.Files.M_Bus, 10);
  ASSERT_EQ(saved[0].Var_List.size(), 1u);
  EXPECT_EQ(saved[0].Var_List[0].Storage_Number, 4294967295u);
  EXPECT_EQ(saved[0].Var_List[0].Description, "energy");
}

TEST_F(Editor_Window, Type_21_Refuses_1025_Bytes) {
  Open(21);
  TVariabile big;
  big.Enable = true;
  big.Dimension = 7;
  big.Length = 191;
  W->Nodi_List[0].Var_List.assign(5, big); // 955
  TVariabile rest = big;
  rest.Length = 69; // 1024
  W->Nodi_List[0].Var_List.push_back(rest);
  W->LbButton2Click();
  EXPECT_TRUE(Dlg.Messages.empty());
  W->Nodi_List = Load_MBus_Network(State.Files.M_Bus, 21);
  W->Nodi_List[0].Var_List.assign(5, big);
  rest.Length = 70;
  W->Nodi_List[0].Var_List.push_back(rest);
  W->LbButton2Click();
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  EXPECT_EQ(Dlg.Messages[0].Text, State.Msg(936) + "1024");
}

TEST_F(Editor_Window, Cancel_Asks_Only_After_An_Edit) {
  Open(10);
  W->LbButton4Click();
  EXPECT_TRUE(Dlg.Messages.empty());
  W->Select(0, -1);
  W->btn_Delete_ItemClick(); // asked, answered No
  W->Is_Change = true;
  Dlg.Answers = {Msg_Answer::No};
  W->LbButton4Click();
  EXPECT_EQ(Dlg.Messages.back().Text, State.Msg(798));
}

} // namespace
} // namespace weldar
