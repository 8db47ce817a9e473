/*
 * Holds the M-Bus network editor's decisions that need no widgets. Read_Editor_Limits turns
 * "ParGen.xml" into an Editor_Limits, which Check_Bytes_Used and Save_Editor_Network then take as
 * the byte-limit context. The field checks turn typed text into numbers, where text that is not a
 * number becomes -1, and return the message number of the first failing field. Copy, paste, delete
 * and selection work on the node list the editor holds. Save_Editor_Network and Import_Network are
 * the only functions that write files.
 */
#include "mbus/MBus_Editor.h"

#include "app/Common_Routines.h"
#include "app/Product_Profile.h"
#include "app/Projects.h"
#include "platform/Weldar_Error.h"
#include "platform/Xml_Doc.h"

#include <algorithm>

namespace weldar {

namespace {

// SNMP products have a fixed byte ceiling: going past it is error 936, whatever "ParGen.xml" says.
constexpr int SNMP_Byte_Limit = 1024;
// The ceiling when the PROFINET output size follows the network; going past it is error 809.
constexpr int Auto_Byte_Limit = 1439;
constexpr int Max_Primary_ID = 255;
constexpr int64_t Max_Secondary_ID = 99999999;

// A typed number; -1 when the text is not one.
int64_t Number_Or_Minus_1(const std::string& text) { return Parse_Decimal(text).value_or(-1); }

} // namespace

// An XML error is caught and only reported through `problem`. `loaded` then stays false, so the
// defaults apply and the editor still opens.
Editor_Limits Read_Editor_Limits(int product_type, const std::filesystem::path& pargen,
                                 std::string* problem) {
  Editor_Limits l;
  pugi::xml_document doc;
  bool loaded = false;
  try {
    loaded = Load_Xml_File_If_Exists(doc, pargen);
  } catch (const Weldar_Error& e) {
    if (problem)
      *problem = e.what();
  }
  pugi::xml_node root = loaded ? Xml_Root(doc) : pugi::xml_node();
  // For SNMP a missing file gives Map_Type_021 0 and shows the "SNMP Access" button, unlike the
  // struct default of 1. Map type 1 needs an SNMP_MAP element that Is_Variable_Map accepts.
  if (Is_SNMP_Type(product_type)) {
    l.Num_Byte_Par_Gen = SNMP_Byte_Limit;
    l.Map_Type_021 =
        loaded && root.child("SNMP_MAP") && Is_Variable_Map(Child_Text(root, "SNMP_MAP")) ? 1 : 0;
    l.SNMP_Button = l.Map_Type_021 == 0;
    return l;
  }
  if (loaded) {
    l.Auto_Calc_Byte_Used = Child_Flag(root, "PROFINET_AUTO_CALC_BYTE");
    l.Working_Mode = static_cast<int>(Child_Int(root, "Working_mode", 0));
    // The fallback 1439 matches both the struct default and Auto_Byte_Limit.
    l.Num_Byte_Par_Gen = static_cast<int>(Child_Int(root, "PROFINET_NB_OUT", 1439));
  }
  return l;
}

Byte_Check Check_Bytes_Used(int product_type, const Editor_Limits& l, int used,
                            const Message_Catalog& catalog) {
  Byte_Check c;
  if (Is_SNMP_Type(product_type)) {
    if (used > SNMP_Byte_Limit)
      c.Error = Check_Result::Fail(936, std::to_string(SNMP_Byte_Limit));
    return c;
  }
  // With a non-zero working mode and no auto-calc, nothing is checked at all. With auto-calc on,
  // only the fixed ceiling matters, and Num_Byte_Par_Gen is ignored.
  if (l.Working_Mode != 0 || l.Auto_Calc_Byte_Used) {
    if (l.Auto_Calc_Byte_Used && used > Auto_Byte_Limit)
      c.Error = Check_Result::Fail(809);
    return c;
  }
  // Example: 1500 bytes against a set size of 1439 gives the warning "<text 860> (1439)". The save
  // still goes on.
  if (used > l.Num_Byte_Par_Gen)
    c.Warning = catalog[860] + " (" + std::to_string(l.Num_Byte_Par_Gen) + ")";
  return c;
}

Check_Result Controllo_Dati_New_Var(const Var_Input& in) {
  const int64_t storage = Number_Or_Minus_1(in.Storage_Number);
  // The storage number must fit 32 bits and the tariff 20 bits, the same width as
  // TVariable_MBus::tarif. A text that is not a number becomes -1 and fails here.
  if (storage < 0 || storage > 0xFFFFFFFFLL)
    return Check_Result::Fail(783);
  const int64_t tariff = Number_Or_Minus_1(in.Tariff);
  if (tariff < 0 || tariff > 0xFFFFF)
    return Check_Result::Fail(784);
  if (in.Dimension == Variable_Length_Dimension) {
    // An empty length box counts as 0.
    const int64_t length = in.Length.empty() ? 0 : Number_Or_Minus_1(in.Length);
    // Checked only for the "Variable Length" dimension. For any other dimension, whatever is typed
    // in the length box is never looked at.
    if (length < 0 || length > 191)
      return Check_Result::Fail(785);
  }
  const int64_t position = Number_Or_Minus_1(in.Position);
  if (position < 1 || position > 100)
    return Check_Result::Fail(786);
  return Check_Result::Pass();
}

// Pass `skip` as -1 to compare against every node. A primary and a secondary address with the same
// number collide here.
bool Check_Node_ID(const std::vector<TNodo>& nodes, int64_t address, int skip) {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (static_cast<int>(i) != skip && nodes[i].Effective_Address() == address)
      return true;
  return false;
}

// Unlike Check_Node_ID, a node whose address type differs never counts as a match, and no index is
// skipped.
bool Check_Node_ID2(const std::vector<TNodo>& nodes, int64_t address, int node_id_type) {
  return std::any_of(nodes.begin(), nodes.end(), [&](const TNodo& n) {
    return n.Effective_Address() == address && n.Node_ID_Type == node_id_type;
  });
}

Check_Result Controllo_Dati_New_Nodo(const std::vector<TNodo>& nodes, bool secondary,
                                     const std::string& primary_text, const std::string& secondary_text,
                                     int selected_node) {
  // Only the text for the chosen address type is parsed. Example: primary "300" exceeds 255 and
  // fails with 787 before any duplicate search.
  const int64_t address = Number_Or_Minus_1(secondary ? secondary_text : primary_text);
  if (!secondary && (address < 0 || address > Max_Primary_ID))
    return Check_Result::Fail(787);
  if (secondary && (address < 0 || address > Max_Secondary_ID))
    return Check_Result::Fail(788);
  if (Check_Node_ID(nodes, address, selected_node))
    return Check_Result::Fail(789);
  return Check_Result::Pass();
}

// The range errors are 807 and 808 rather than 787 and 788. A duplicate still gives 789, but only
// within the same address type.
Check_Result Check_New_ID_Node(const std::vector<TNodo>& nodes, bool secondary, const std::string& text) {
  const int64_t address = Number_Or_Minus_1(text);
  if (!secondary && (address < 0 || address > Max_Primary_ID))
    return Check_Result::Fail(807);
  if (secondary && (address < 0 || address > Max_Secondary_ID))
    return Check_Result::Fail(808);
  if (Check_Node_ID2(nodes, address, secondary ? 1 : 0))
    return Check_Result::Fail(789);
  return Check_Result::Pass();
}

// Any field not assigned here keeps the default of a freshly built TVariabile.
TVariabile Copy_Variable(const TVariabile& v) {
  TVariabile c;
  c.Enable = v.Enable;
  c.Description = v.Description;
  c.Type_Of_Data = v.Type_Of_Data;
  c.Function_Field = v.Function_Field;
  c.Dimension = v.Dimension;
  c.Unita = v.Unita;
  c.Scale = v.Scale;
  c.Storage_Number = v.Storage_Number;
  c.Tariff = v.Tariff;
  c.VIFE = v.VIFE;
  c.BCDtoINT = v.BCDtoINT;
  c.SWAP = v.SWAP;
  c.Length = v.Length;
  c.VIF_ASCII = v.VIF_ASCII;
  c.TP_Mod_Regs = v.TP_Mod_Regs;
  c.ForceInteger32 = v.ForceInteger32;
  c.Position = v.Position;
  return c;
}

TNodo Copy_Node(const TNodo& n) {
  TNodo c;
  c.Enable = n.Enable;
  c.Description = n.Description;
  c.Node_ID_Primary = n.Node_ID_Primary;
  c.Node_ID_Secondary = n.Node_ID_Secondary;
  c.Send_SNK = n.Send_SNK;
  c.Reset_App = n.Reset_App;
  // Each variable goes through Copy_Variable, so a pasted node's variables lose the same fields a
  // single copied variable does.
  for (const TVariabile& v : n.Var_List)
    c.Var_List.push_back(Copy_Variable(v));
  c.Node_State = n.Node_State;
  c.Ident_Num = n.Ident_Num;
  c.BCDtoINT_IN = n.BCDtoINT_IN;
  c.Swap_Ident = n.Swap_Ident;
  c.Node_ID_Type = n.Node_ID_Type;
  c.Var_List_Type = n.Var_List_Type;
  c.Cut_After = n.Cut_After;
  return c;
}

TNodo Paste_Node(const TNodo& copied, int node_id_type, int32_t primary, int32_t secondary) {
  TNodo n = Copy_Node(copied);
  // Any type other than 1 becomes 0, the primary address type.
  n.Node_ID_Type = static_cast<uint8_t>(node_id_type == 1 ? 1 : 0);
  n.Node_ID_Primary = primary;
  n.Node_ID_Secondary = secondary;
  return n;
}

std::string Node_Tree_Text(const TNodo& n) {
  return "ID " + std::to_string(n.Effective_Address()) + " - " + n.Description;
}

std::string Var_Tree_Text(const TVariabile& v) { return "VAR - " + v.Description; }

std::string Get_Node_Desc(const TNodo& n) {
  return n.Node_ID_Type == 1 ? "ID Sec : " + std::to_string(n.Node_ID_Secondary) + " - " + n.Description
                             : "ID Pri : " + std::to_string(n.Node_ID_Primary) + " - " + n.Description;
}

// List type 1 shows Position and never Type_Of_Data, Unit, Storage_Number, Tariff, VIFE or
// Conv_Float. Any other list type never shows Position.
std::vector<Var_Field> Var_Tab_Fields(int var_list_type, int product_type, int map_type_021) {
  using F = Var_Field;
  std::vector<F> f;
  const bool byte_map = map_type_021 != 0;
  if (var_list_type == 1) {
    f = {F::Enable, F::Description, F::Dimension, F::Length};
    if (byte_map)
      f.insert(f.end(), {F::Scale, F::BCDtoINT, F::SWAP, F::TP_Mod_Regs, F::ForceInteger32});
    f.insert(f.end(), {F::Post_Operation, F::Position});
    return f;
  }
  f = {F::Enable,         F::Description, F::Type_Of_Data, F::VIF_ASCII,
       F::Function_Field, F::Dimension,   F::Length,       F::Unit};
  // Example: an SNMP product with map type 1 gets no Scale, but gets Conv_Float just before
  // Post_Operation.
  if (!Is_SNMP_Type(product_type))
    f.push_back(F::Scale);
  f.insert(f.end(), {F::Storage_Number, F::Tariff, F::VIFE});
  if (byte_map)
    f.insert(f.end(), {F::BCDtoINT, F::SWAP, F::TP_Mod_Regs, F::ForceInteger32});
  if (Is_SNMP_Type(product_type) && map_type_021 == 1)
    f.push_back(F::Conv_Float);
  f.push_back(F::Post_Operation);
  return f;
}

// Variable() is tested before Node(), and nothing selected asks 790.
int Delete_Question(const Editor_Selection& s) { return s.Variable() ? 792 : s.Node() ? 791 : 790; }

void Delete_Selected(std::vector<TNodo>& nodes, const Editor_Selection& s) {
  // With no node selected, every node is removed. A node index past the end removes nothing.
  if (s.IND_NODO < 0) {
    nodes.clear();
    return;
  }
  if (static_cast<size_t>(s.IND_NODO) >= nodes.size())
    return;
  if (s.IND_VAR < 0) {
    nodes.erase(nodes.begin() + s.IND_NODO);
    return;
  }
  std::vector<TVariabile>& vars = nodes[s.IND_NODO].Var_List;
  if (static_cast<size_t>(s.IND_VAR) < vars.size())
    vars.erase(vars.begin() + s.IND_VAR);
}

Editor_Selection Selection_After_Delete(const std::vector<TNodo>& nodes, const Editor_Selection& s) {
  // The item now at the removed one's place is selected, else the one
  // before it, else its parent.
  if (s.IND_NODO < 0 || nodes.empty())
    return {};
  if (s.IND_VAR < 0) {
    // Example: deleting node 2 of 3 leaves 2 nodes, so min(2, 1) selects node 1, the one before.
    int i = std::min<int>(s.IND_NODO, static_cast<int>(nodes.size()) - 1);
    return {i, -1};
  }
  int i = std::min<int>(s.IND_NODO, static_cast<int>(nodes.size()) - 1);
  const int vars = static_cast<int>(nodes[i].Var_List.size());
  // The node whose last variable was removed becomes the selection itself.
  if (vars == 0)
    return {i, -1};
  return {i, std::min(s.IND_VAR, vars - 1)};
}

void Save_Editor_Network(int product_type, const Editor_Limits& limits, const std::filesystem::path& pargen,
                         const std::filesystem::path& mbus_file, const std::vector<TNodo>& nodes) {
  // The non-throwing exists() treats a path that cannot be checked as absent, so PROFINET_NB_OUT
  // is then left unwritten. "ParGen.xml" is written before the network file.
  std::error_code ec;
  if (!Is_SNMP_Type(product_type) && limits.Auto_Calc_Byte_Used && std::filesystem::exists(pargen, ec))
    Set_ParGen_Element(pargen, "PROFINET_NB_OUT", std::to_string(Calcola_Byte_Usati(nodes)));
  Save_MBus_Network(mbus_file, nodes, product_type);
}

void Import_Network(const std::filesystem::path& picked, const std::filesystem::path& mbus_file,
                    int product_type) {
  // The picked bytes are parsed before anything is written, so if Parse_MBus_Network throws,
  // mbus_file is never touched. The bytes written are the picked ones, unchanged.
  const std::string bytes = Read_File(picked);
  Parse_MBus_Network(bytes, picked, product_type);
  Write_File_Atomic(mbus_file, bytes);
}

} // namespace weldar
