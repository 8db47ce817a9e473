// The M-Bus network editor window offscreen: load, add, the address check,
// copy and paste through the "New Node ID" dialog, the byte check of OK.
#include "mbus/ui/TFMeter_Bus.h"
#include "mbus/ui/TFNewIDNode.h"
#include "platform/Atomic_File.h"
#include "settings/ParGen_File.h"
#include "support/Temp_Folder.h"

#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace weldar {
namespace {

// The fixture gives each test a project whose M-Bus network file holds one node, secondary ID 5
// described "sec", and opens the editor on it. The first test sees that node on screen as "ID 5 -
// sec".
class Editor_Window : public Temp_Folder_Test {
protected:
  // The product type is set before Activate_Project, and the network is saved with that same type
  // before either window exists. New_ID is built before W because W is given a reference to it.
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
  // Declared before W so that W, which holds a reference to this dialog, is destroyed first.
  std::unique_ptr<TFNewIDNode> New_ID;
  std::unique_ptr<TFMeter_Bus> W;
};

// The only node is secondary 5. A new primary 5 typed into the fields is refused with message 789,
// but a copied node preset to 5 in the "New Node ID" dialog is accepted.
TEST_F(Editor_Window, A_Primary_5_Beside_A_Secondary_5_Is_Refused_Pasted_It_Is_Accepted) {
  Open(10);
  ASSERT_EQ(W->TW->topLevelItem(0)->childCount(), 1);
  EXPECT_EQ(W->TW->topLevelItem(0)->child(0)->text(0), "ID 5 - sec");
  EXPECT_TRUE(W->Btn_SNMP->isVisibleTo(W.get()));
  // With nothing selected, Add works from the typed fields. The refusal leaves Nodi_List at its
  // single node.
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
  // Only the second argument differs from the preset at 381. With 0 the OK passes silently, and
  // with 1 message 789 comes back.
  New_ID->Preset(&W->Nodi_List, 0, 5, 5);
  New_ID->Btn_OKClick();
  EXPECT_EQ(New_ID->result(), QDialog::Accepted);
  EXPECT_EQ(Dlg.Messages.size(), 1u);
  New_ID->Preset(&W->Nodi_List, 1, 5, 5);
  New_ID->Btn_OKClick();
  EXPECT_EQ(Dlg.Messages.back().Text, State.Msg(789));
}

// 4294967296 is one past the largest 32-bit unsigned value and is refused with message 783.
// 4294967295 fits and must survive OK, the save and the reload unchanged.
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
  // The Position field stays hidden for the node's default list type.
  EXPECT_FALSE(W->Var_Controls[Var_Field::Position]->isVisibleTo(W.get()));
  W->LbButton2Click();
  EXPECT_EQ(W->result(), QDialog::Accepted);
  std::vector<TNodo> saved = Load_MBus_Network(State.Files.M_Bus, 10);
  ASSERT_EQ(saved[0].Var_List.size(), 1u);
  EXPECT_EQ(saved[0].Var_List[0].Storage_Number, 4294967295u);
  EXPECT_EQ(saved[0].Var_List[0].Description, "energy");
}

// The limit for type 21 is checked against the sum of the variables' Length. Five of 191 make 955,
// and 69 more make exactly 1024, which passes. 70 makes 1025, which shows message 936 followed by
// the limit.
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
  // The first OK wrote the file, so the list is reloaded from it before the oversized list is
  // built.
  W->Nodi_List = Load_MBus_Network(State.Files.M_Bus, 21);
  W->Nodi_List[0].Var_List.assign(5, big);
  rest.Length = 70;
  W->Nodi_List[0].Var_List.push_back(rest);
  W->LbButton2Click();
  ASSERT_EQ(Dlg.Messages.size(), 1u);
  EXPECT_EQ(Dlg.Messages[0].Text, State.Msg(936) + "1024");
}

// With no edit, Cancel closes without a question. After Is_Change is set, it asks message 798 and
// takes the scripted No.
TEST_F(Editor_Window, Cancel_Asks_Only_After_An_Edit) {
  Open(10);
  W->LbButton4Click();
  EXPECT_TRUE(Dlg.Messages.empty());
  W->Select(0, -1);
  // Dlg.Answers is still empty here, so the delete question gets the dialogs' default answer.
  W->btn_Delete_ItemClick(); // asked, answered No
  W->Is_Change = true;
  Dlg.Answers = {Msg_Answer::No};
  W->LbButton4Click();
  EXPECT_EQ(Dlg.Messages.back().Text, State.Msg(798));
}

// Every field the variable tab lists for the node's list type is on the tab
// and takes input, whatever was selected before; the others are not there.
TEST_F(Editor_Window, The_Variables_Tab_Shows_The_Fields_Of_Its_List_Type) {
  struct Case {
    int Type;
    int List_Type;
    bool Select_Variable;
  };
  // The cases mix both product types, both list types, and a selected node or a selected variable.
  const Case cases[] = {{10, 0, false}, {10, 0, true}, {10, 1, true}, {21, 0, true}, {21, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Type) + " list " + std::to_string(c.List_Type) +
                 (c.Select_Variable ? " variable" : " node"));
    Open(c.Type);
    W->Nodi_List[0].Var_List_Type = c.List_Type;
    W->Nodi_List[0].Var_List.push_back(TVariabile{});
    W->show();
    // A round over the other list type first: what it hid must come back.
    W->Nodi_List[0].Var_List_Type = 1 - c.List_Type;
    W->Select(0, 0);
    W->Nodi_List[0].Var_List_Type = c.List_Type;
    W->Select(0, c.Select_Variable ? 0 : -1);
    W->Tabs->setCurrentIndex(1);
    // Shown_Var_Fields is the reference list. Every control in Var_Controls must be visible
    // exactly when it is listed, and so must its label where one exists.
    const std::vector<Var_Field> shown = W->Shown_Var_Fields();
    ASSERT_FALSE(shown.empty());
    for (const auto& [f, control] : W->Var_Controls) {
      const bool listed = std::find(shown.begin(), shown.end(), f) != shown.end();
      // isVisible is only true for a shown window, hence W->show() above.
      EXPECT_EQ(control->isVisible(), listed) << static_cast<int>(f);
      if (W->Var_Labels.count(f)) {
        EXPECT_EQ(W->Var_Labels.at(f)->isVisible(), listed) << static_cast<int>(f);
      }
    }
    EXPECT_TRUE(W->btn_Add_Var->isVisible());
    // The add button reads message 782 when a variable is selected and 781 when only the node is.
    EXPECT_EQ(W->btn_Add_Var->text().toStdString(), State.Msg(c.Select_Variable ? 782 : 781));
    // W goes first because it refers to New_ID. The next Open builds both anew.
    W.reset();
    New_ID.reset();
  }
}

TEST_F(Editor_Window, A_Selected_Variable_Is_Modified_From_The_Tab) {
  Open(10);
  TVariabile v;
  v.Description = "old";
  W->Nodi_List[0].Var_List.push_back(v);
  W->show();
  // Selecting a variable switches to the variables tab by itself and fills the fields from that
  // variable.
  W->Select(0, 0);
  ASSERT_EQ(W->Tabs->currentIndex(), 1);
  auto* description = static_cast<QLineEdit*>(W->Var_Controls[Var_Field::Description]);
  ASSERT_TRUE(description->isVisible());
  EXPECT_EQ(description->text(), "old");
  description->setText("energy");
  QTest::mouseClick(W->btn_Add_Var, Qt::LeftButton);
  ASSERT_EQ(W->Nodi_List[0].Var_List.size(), 1u);
  EXPECT_EQ(W->Nodi_List[0].Var_List[0].Description, "energy");
  // The tree path is node under the top-level item, then its variable. Its label is "VAR - "
  // followed by the description.
  EXPECT_EQ(W->TW->topLevelItem(0)->child(0)->child(0)->text(0), "VAR - energy");
}

TEST_F(Editor_Window, Every_Text_Comes_From_The_Catalog_And_Follows_A_Language_Change) {
  Open(10);
  // The bottom row: the address map and the SNMP access table each have
  // their own caption.
  EXPECT_EQ(W->Btn_Export_Map->text().toStdString(), State.Msg(906));
  // The expectation below also pins the catalog's English wording for message 961.
  EXPECT_EQ(W->Btn_SNMP->text().toStdString(), State.Msg(961));
  EXPECT_EQ(W->Btn_SNMP->text(), "Set SNMP Access");

  struct Text {
    int Message;
    std::function<QString()> Shown;
  };
  // Each text is read through a lambda, so the second loop sees what the controls show after
  // Set_Lang, not a copy taken before.
  auto action = [this](int k) { return [this, k] { return W->Tree_Menu->actions()[k]->text(); }; };
  auto check = [this](Var_Field f) {
    return [this, f] { return static_cast<QCheckBox*>(W->Var_Controls[f])->text(); };
  };
  const Text texts[] = {
      {743, [this] { return W->TW->topLevelItem(0)->text(0); }},
      {906, [this] { return W->Btn_Export_Map->text(); }},
      {961, [this] { return W->Btn_SNMP->text(); }},
      {2111, action(0)},
      {2112, action(1)},
      {2113, action(2)},
      {2114, action(3)},
      {2115, action(4)},
      {2116, [this] { return W->CB_Var_List_Type->itemText(0); }},
      {2117, [this] { return W->CB_Var_List_Type->itemText(1); }},
      {2118, check(Var_Field::Conv_Float)},
      {2119, [this] { return W->Var_Labels[Var_Field::Post_Operation]->text(); }},
  };
  std::string language;
  for (const Text& t : texts) {
    EXPECT_EQ(t.Shown().toStdString(), State.Msg(t.Message)) << t.Message;
    // Each message becomes a catalog line such as "STR906 = Text 906". After loading, every
    // control must show "Text" and its own number.
    language += "STR" + std::to_string(t.Message) + " = Text " + std::to_string(t.Message) + "\n";
  }
  State.Catalog.Load_Language_Bytes(language);
  W->Set_Lang();
  for (const Text& t : texts)
    EXPECT_EQ(t.Shown().toStdString(), "Text " + std::to_string(t.Message));
}

// "ParGen.xml" holds pass phrases: the editor's OK writes it as the settings
// window does, owner-only, and keeps what it does not change.
TEST_F(Editor_Window, OK_Writes_The_Communication_Settings_As_The_Settings_Window_Does) {
  // The file is first written by Save_ParGen_File as the settings window writes it, with auto byte
  // calculation on. Its mode is recorded.
  Open(10);
  ParGen_Fields fields = ParGen_New_Values(10);
  fields.Set("CB_Auto_Calc_Bytes", "1");
  Save_ParGen_File(10, fields, State.Files.ParGen);
  struct stat by_settings {};
  ASSERT_EQ(::stat(State.Files.ParGen.c_str(), &by_settings), 0);
  // A file that came from elsewhere, readable by all, takes the same mode.
  const std::string before = Read_File(State.Files.ParGen);
  // The file is rewritten and opened to 0644, so the editor must set the mode itself rather than
  // keep the one it finds.
  Write_File_Atomic(State.Files.ParGen, before);
  std::filesystem::permissions(State.Files.ParGen, std::filesystem::perms(0644));
  W->Form_Show();
  // Form_Show is run again so the window picks up the CB_Auto_Calc_Bytes value saved above.
  ASSERT_TRUE(W->Limits.Auto_Calc_Byte_Used);
  W->LbButton2Click();
  ASSERT_EQ(W->result(), QDialog::Accepted);
  struct stat by_editor {};
  ASSERT_EQ(::stat(State.Files.ParGen.c_str(), &by_editor), 0);
  EXPECT_EQ(by_editor.st_mode & 0777, by_settings.st_mode & 0777);
  // Both writers must agree, and the mode must be owner read and write only.
  EXPECT_EQ(by_editor.st_mode & 0777, 0600u);
  const std::string after = Read_File(State.Files.ParGen);
  // With auto calculation on, OK stores the byte count that Calcola_Byte_Usati gives for the saved
  // network.
  EXPECT_NE(after.find("<PROFINET_NB_OUT>" +
                       std::to_string(Calcola_Byte_Usati(Load_MBus_Network(State.Files.M_Bus, 10))) +
                       "</PROFINET_NB_OUT>"),
            std::string::npos)
      << after;
  EXPECT_NE(after.find("<!--SW_VERSION = "), std::string::npos) << after;
}

} // namespace
} // namespace weldar
