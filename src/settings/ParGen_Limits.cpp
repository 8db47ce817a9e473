#include "settings/ParGen_Limits.h"

#include "app/Product_Family.h"
#include "app/Product_Profile.h"
#include "platform/Ansi_Text.h"
#include "settings/ParGen_Layout.h"

#include <string>

namespace weldar {

namespace {

// The caption of the label (or check box) in the field's row.
int Caption_Of_Field(int t, std::string_view field) {
  for (const Group_Info& g : ParGen_Groups())
    for (const Row_Info& r : g.Rows)
      for (const Control_Info& c : r.Controls)
        if (c.Name == field)
          for (const Control_Info& label : r.Controls)
            if (label.Kind == Control_Kind::Label || label.Kind == Control_Kind::Check)
              return Caption_Message(t, label.Name);
  return -1;
}

bool Stored_For_Type(int t, std::string_view field) {
  for (const ParGen_Element& e : ParGen_Elements(t))
    if (e.Field == field)
      return true;
  return false;
}

} // namespace

int Station_Name_Limit(int t) {
  const Product_Family_Row* row = Find_Family_Row(t);
  return row && row->SNMP_Agent() && row->Family != Product_Family::Profibus_Slave ? 15 : 31;
}

std::vector<Length_Limit> Field_Length_Limits(int t, const ParGen_Fields& f) {
  // Hexadecimal digits take two per byte of the pass phrase.
  const bool hex = Priv_Hex_Shown(t, f) && f.Flag("CB_PROFI_SNMP_Priv_Pass_Hex");
  return {
      {"E_Profinet_Name_Station", Station_Name_Limit(t)},
      {"E_SNMP_PROFINET_Contact", 16},
      {"E_SNMP_PROFINET_Location", 16},
      {"E_PROFI_SNMP_User", 19},
      {"E_PROFI_SNMP_Auth_Pass", 15},
      {"E_PROFI_SNMP_Priv_Pass", SNMP_Without_Map_Type(t) ? (hex ? 30 : 15) : (hex ? 32 : 16)},
      {"E_SNMP_Name_Of_Station", 15},
      {"E_SNMP_Contact", 16},
      {"E_SNMP_Location", 16},
      {"E_SNMP_User", 19},
      {"E_SNMP_Auth_Pass", 15},
      {"E_SNMP_Priv_Pass", 16},
  };
}

Check_Result Check_Field_Lengths(int t, const ParGen_Fields& f) {
  for (const Length_Limit& l : Field_Length_Limits(t, f)) {
    if (!Stored_For_Type(t, l.Field))
      continue;
    const std::string& text = f.Text(l.Field);
    // A UTF-8 text has at least as many bytes as UTF-16 code units: only a
    // long one needs counting.
    if (text.size() <= static_cast<size_t>(l.Max) || Utf8_To_Utf16(text).size() <= static_cast<size_t>(l.Max))
      continue;
    const int caption = Caption_Of_Field(t, l.Field);
    return Check_Result::Fail(caption, " must have at most " + std::to_string(l.Max) + " characters",
                              "Error!! ");
  }
  return Check_Result::Pass();
}

} // namespace weldar
