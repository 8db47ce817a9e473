#pragma once
// What the M-Bus network editor decides by itself, apart from its widgets:
// the byte limits read from the communication settings, the checks of the
// node and variable fields and of a new node's address, copy and paste of
// nodes and variables, the tree captions, the fields the variable tab shows,
// the save on OK and the import of a network file.
#include "lang/Message_Catalog.h"
#include "mbus/MBus_Network.h"
#include "platform/Check_Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace weldar {

// The byte-limit context, from "ParGen.xml".
struct Editor_Limits {
  bool Auto_Calc_Byte_Used = false; // the PROFINET output size follows the network
  int Working_Mode = 0;             // the M-Bus working mode (0 normal)
  int Num_Byte_Par_Gen = 1439;      // the PROFINET output size set
  int Map_Type_021 = 1;             // 1: the byte-map options apply
  bool SNMP_Button = true;          // "SNMP Access" is shown
};
// A missing file or element takes the defaults; a file that is not XML too
// (the editor still opens), which `problem` then names when given.
Editor_Limits Read_Editor_Limits(int product_type, const std::filesystem::path& pargen,
                                 std::string* problem = nullptr);

// The byte check of OK: an error stops the save, a warning is shown and the
// save goes on.
struct Byte_Check {
  Check_Result Error;
  std::string Warning; // the full text, empty when none
};
Byte_Check Check_Bytes_Used(int product_type, const Editor_Limits& limits, int used,
                            const Message_Catalog& catalog);

// The variable tab as typed (numbers as text) and its check: storage number,
// tariff, length (only for "Variable Length"), position, in that order.
struct Var_Input {
  std::string Storage_Number, Tariff, Length, Position;
  int Dimension = 0;
};
Check_Result Controllo_Dati_New_Var(const Var_Input& in);

// The node tab's address check: the chosen address in range (787, 788),
// then free among the nodes (789) by Check_Node_ID; `selected_node` is
// skipped (a node being modified keeps its address), -1 when none.
Check_Result Controllo_Dati_New_Nodo(const std::vector<TNodo>& nodes, bool secondary,
                                     const std::string& primary_text, const std::string& secondary_text,
                                     int selected_node);
// Whether any node but `skip` has the effective address, whatever its type.
bool Check_Node_ID(const std::vector<TNodo>& nodes, int64_t address, int skip);
// Whether any node has the effective address with the same address type.
bool Check_Node_ID2(const std::vector<TNodo>& nodes, int64_t address, int node_id_type);
// The "New Node ID" dialog's OK: range (807, 808), then Check_Node_ID2 (789).
Check_Result Check_New_ID_Node(const std::vector<TNodo>& nodes, bool secondary, const std::string& text);

// Copy and paste. A copied variable keeps its fields but the post
// operation, the float flag and the SNMP settings; a copied node its fields
// from Enable to Cut_After and copies of its variables, no SNMP settings.
TVariabile Copy_Variable(const TVariabile& v);
TNodo Copy_Node(const TNodo& n);
TNodo Paste_Node(const TNodo& copied, int node_id_type, int32_t primary, int32_t secondary);

// Captions: "ID 7 - Meter" and "VAR - Energy"; for the SNMP table
// "ID Sec : 7 - Meter" or "ID Pri : 7 - Meter".
std::string Node_Tree_Text(const TNodo& n);
std::string Var_Tree_Text(const TVariabile& v);
std::string Get_Node_Desc(const TNodo& n);

// The fields of the variable tab, top to bottom.
enum class Var_Field {
  Enable,
  Description,
  Type_Of_Data,
  VIF_ASCII,
  Function_Field,
  Dimension,
  Length,
  Unit,
  Scale,
  Storage_Number,
  Tariff,
  VIFE,
  BCDtoINT,
  SWAP,
  TP_Mod_Regs,
  ForceInteger32,
  Conv_Float,
  Post_Operation,
  Position
};
// Sposta_Oggetti_Var: the fields shown for the node's list type (0 by
// type, 1 by position), in order.
std::vector<Var_Field> Var_Tab_Fields(int var_list_type, int product_type, int map_type_021);

// The selection in the tree: a node i (var -1), a variable j of node i, or
// nothing (-1, -1).
struct Editor_Selection {
  int IND_NODO = -1;
  int IND_VAR = -1;
  bool Node() const { return IND_NODO >= 0 && IND_VAR < 0; }
  bool Variable() const { return IND_NODO >= 0 && IND_VAR >= 0; }
};
// "Delete Items": the question asked (790 all nodes, 791 the node, 792 the
// variable) and the removal after Yes.
int Delete_Question(const Editor_Selection& s);
void Delete_Selected(std::vector<TNodo>& nodes, const Editor_Selection& s);
// The selection after a removal, as after a click on the same place.
Editor_Selection Selection_After_Delete(const std::vector<TNodo>& nodes, const Editor_Selection& s);

// OK: the byte check passed; "ParGen.xml" takes the bytes used as its
// PROFINET output size when the size follows the network, then the network
// is saved. Both files are read before either is written, so a broken
// "ParGen.xml" (Weldar_Error naming it) leaves both as they were.
void Save_Editor_Network(int product_type, const Editor_Limits& limits, const std::filesystem::path& pargen,
                         const std::filesystem::path& mbus_file, const std::vector<TNodo>& nodes);

// "Import Network": the picked file replaces the project's network
// (atomically). It is read first: a file that is not a network file throws
// Weldar_Error naming it and the project's file stays.
void Import_Network(const std::filesystem::path& picked, const std::filesystem::path& mbus_file,
                    int product_type);

} // namespace weldar
