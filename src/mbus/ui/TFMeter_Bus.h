#pragma once
// "M-Bus Network": the project's M-Bus network as a tree (nodes and their
// variables) beside a "Nodes" and a "Variables" tab, the bytes it takes,
// copy and paste of nodes and variables, import of a network file, export
// of the address map. The decisions live in mbus/MBus_Editor.h.
#include "app/App_State.h"
#include "mbus/MBus_Editor.h"
#include "platform/Dialogs.h"
#include "platform/ui/Weldar_Dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <optional>

namespace weldar {

class TFNewIDNode;

class TFMeter_Bus : public Weldar_Dialog {
  Q_OBJECT
public:
  TFMeter_Bus(App_State& state, Dialogs& dialogs, TFNewIDNode& new_id, QWidget* parent = nullptr);
  void Set_Lang() override;
  void Form_Show() override;

  // Selects the node (var -1), a variable, or the root (-1, -1), as a click does.
  void Select(int node, int var);
  void Aggiorna_Label();
  void btn_Add_NodeClick();
  void btn_Add_VarClick();
  void btn_Delete_ItemClick();
  void CopyVariable1Click();
  void PasteVariable1Click();
  void CopyNode1Click();
  void PasteNode1Click();
  void LbButton2Click(); // OK
  void LbButton4Click(); // Cancel
  void Btn_ImportNetClick();
  void Btn_Export_MapClick();
  // "SNMP Access": the SNMP access table over the network as edited; its OK
  // copies the settings into Nodi_List (the file is written by this OK).
  void Btn_SNMPClick();
  std::function<bool(std::vector<TNodo>&)> Open_SNMP_Access;
  // The fields shown on the variable tab, top to bottom.
  std::vector<Var_Field> Shown_Var_Fields() const;

  std::vector<TNodo> Nodi_List;
  Editor_Selection Sel;
  Editor_Limits Limits;
  bool Is_Change = false;
  std::optional<TVariabile> Copy_Var;
  std::optional<TNodo> Copy_Node;

  QTreeWidget* TW;
  QTabWidget* Tabs;
  QLabel* L_Bytes_Used;
  QPushButton* Btn_OK;
  QPushButton* Btn_Cancel;
  QPushButton* Btn_ImportNet;
  QPushButton* Btn_Export_Map;
  QPushButton* Btn_SNMP;
  QMenu* Tree_Menu;
  QAction* Copy_Variable1;
  QAction* Paste_Variable;
  QAction* Copy_Node1;
  QAction* Paste_Node;
  QAction* Delete_Items1;
  // Node tab.
  QCheckBox* CB_Enable_Node;
  QLineEdit* E_Node_Desc;
  QComboBox* CB_ID_Type; // "Primary ID Node", "Secondary ID Node"
  QLineEdit* E_ID_Primary;
  QLineEdit* E_ID_Secondary;
  QCheckBox* CB_Node_State;
  QCheckBox* CB_Ident_Num;
  QComboBox* CB_Swap_IN;
  QCheckBox* CB_BCD_IN;
  QCheckBox* CB_SND_NKE;
  QCheckBox* CB_Reset_App;
  QComboBox* CB_Var_List_Type;
  QComboBox* CB_Cut_After;
  QPushButton* btn_Add_Node;
  // Variable tab: one control per field.
  std::map<Var_Field, QWidget*> Var_Controls;
  std::map<Var_Field, QLabel*> Var_Labels;
  QPushButton* btn_Add_Var;

private:
  void Build_Tree();
  void Update_Bytes();
  void Show_Node(const TNodo& n);
  void Show_Var(const TVariabile& v);
  void Lay_Var_Tab();
  TNodo Node_From_Tab(TNodo n) const;
  TVariabile Var_From_Tab(TVariabile v) const;
  QString Text(Var_Field f) const;
  App_State& State;
  Dialogs& Dlg;
  TFNewIDNode& New_ID;
};

} // namespace weldar
