/*
 * Counts the PROFINET output bytes of an M-Bus network file and keeps the automatic count and
 * Single Slave Mode from being on together. The click handlers and the load step read both flags
 * from the fields, untick one when both are set and return the message number to show, and
 * whenever the count stays on they write it into E_NB_OUT_PROFINET.
 */
#include "settings/MBus_Working_Mode.h"

#include "app/Product_Family.h"

#include "mbus/MBus_Network.h"
#include "platform/Xml_Doc.h"

#include <cstdint>

namespace weldar {

namespace {

// Attributes are 32-bit integers; a larger number does not convert.
long long Attr_Int(pugi::xml_node n, const char* name, long long fallback) {
  pugi::xml_attribute a = n.attribute(name);
  const auto v = a ? Parse_Decimal(a.value()) : std::nullopt;
  // A missing attribute, a text that is not a decimal number or a value outside 32 bits all give
  // the fallback.
  return v && *v >= INT32_MIN && *v <= INT32_MAX ? *v : fallback;
}

bool Attr_Is(pugi::xml_node n, const char* name, std::string_view text) {
  pugi::xml_attribute a = n.attribute(name);
  return a && std::string_view(a.value()) == text;
}

// Bytes of a variable by its dimension code (and its length, for texts).
long long Dimension_Size(pugi::xml_node var) {
  return Dimension_Bytes(static_cast<int>(Attr_Int(var, "Dim", -1)),
                         static_cast<int>(Attr_Int(var, "Length", 0)));
}

constexpr const char* Auto_Calc = "CB_Auto_Calc_Bytes";
constexpr const char* Single_Slave = "RB_WM_Single_Slave_Mbus";

void Show_Count(ParGen_Fields& f, const std::filesystem::path& m_bus) {
  f.Set("E_NB_OUT_PROFINET", std::to_string(Calcolate_Byte_Used_in_MBus_Configuration(m_bus)));
}

} // namespace

long long Calcolate_Byte_Used_in_MBus_Configuration(const std::filesystem::path& m_bus) {
  pugi::xml_document doc;
  // A missing file counts as 1 byte, as an empty network does.
  if (!Load_Xml_File_If_Exists(doc, m_bus))
    return 1;
  long long total = 0;
  for (pugi::xml_node node : Xml_Root(doc).children()) {
    // A node is skipped only when Enable_Node is exactly 0, so a node without the attribute
    // counts, whereas a variable needs Enable exactly 1.
    if (node.type() != pugi::node_element || Attr_Is(node, "Enable_Node", "0"))
      continue;
    if (Attr_Int(node, "Node_State", 0) == 1)
      total += 1;
    if (Attr_Int(node, "Ident_Num", 0) == 1)
      total += 4;
    const bool by_position = Attr_Int(node, "Var_List_Type", 0) != 0;
    for (pugi::xml_node var : node.children()) {
      if (var.type() != pugi::node_element || !Attr_Is(var, "Enable", "1"))
        continue;
      // A time point (type 20) held in Modbus registers.
      const bool time_point =
          Attr_Is(var, "TP_Mod_Regs", "1") && (by_position || Attr_Int(var, "Type", -1) == 20);
      // Example: a node with Node_State 1 and Ident_Num 1 and one enabled time point with Scale 1
      // adds 1 + 4 + 5 + 1 = 11.
      total += time_point ? 5 : Dimension_Size(var);
      if (Attr_Is(var, "Scale", "1"))
        total += 1;
    }
  }
  return total == 0 ? 1 : total;
}

int Auto_Calc_Click(ParGen_Fields& f, const std::filesystem::path& m_bus) {
  if (!f.Flag(Auto_Calc))
    return -1;
  if (f.Flag(Single_Slave)) {
    f.Set_Flag(Auto_Calc, false);
    return 859;
  }
  Show_Count(f, m_bus);
  return -1;
}

int Single_Slave_Click(ParGen_Fields& f) {
  if (!f.Flag(Single_Slave) || !f.Flag(Auto_Calc))
    return -1;
  f.Set_Flag(Single_Slave, false);
  return 858;
}

int Apply_Loaded_Working_Mode(int type, ParGen_Fields& f, const std::filesystem::path& m_bus) {
  // The wired M-Bus converter without an SNMP agent works out its modes.
  const Product_Family_Row* row = Find_Family_Row(type);
  // Other products, and a count that is off, keep the loaded fields as they are.
  if (!row || row->Family != Product_Family::MBus || row->SNMP_Agent() || !f.Flag(Auto_Calc))
    return -1;
  const int message = Single_Slave_Click(f);
  Show_Count(f, m_bus);
  return message;
}

} // namespace weldar
