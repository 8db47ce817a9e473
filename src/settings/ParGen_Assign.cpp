/*
 * Applies ELEMENT=VALUE assignments to a product type's settings fields, and loads the fields the
 * settings window starts from. The assignments go through an XML copy of the fields, checked one
 * by one, and the fields are reread from that copy only when every assignment passed.
 */
#include "settings/ParGen_Assign.h"

#include "settings/MBus_Working_Mode.h"
#include "settings/ParGen_Limits.h"

namespace weldar {

std::string Set_ParGen_Elements(int type, ParGen_Fields& fields,
                                const std::vector<std::string>& assignments) {
  pugi::xml_document doc;
  Write_ParGen(doc, type, fields);
  pugi::xml_node root = Xml_Root(doc);
  for (const std::string& a : assignments) {
    // Only the first '=' splits, so a value may itself contain '='; a text without one becomes the
    // name in the message whole.
    const size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    if (eq == std::string::npos || name.empty())
      return "not ELEMENT=VALUE: " + name;
    const ParGen_Element* e = Find_ParGen_Element(type, name);
    if (!e)
      return "ParGen.xml of product type " + std::to_string(type) + " has no element " + name;
    const std::string value = a.substr(eq + 1);
    if (e->Rule == Value_Rule::Fixed && value != e->Fixed)
      return name + " of product type " + std::to_string(type) + " is always \"" + std::string(e->Fixed) +
             "\"";
    // The reader would drop a value outside its form for the default, and
    // the file cannot hold a control character.
    if (!Holds_Form(*e, value))
      return name + " takes " + Form_Takes(*e) + ", not " + Quoted_Value(value);
    // One of the SNMP version flags set to "1" selects that version alone.
    if (e->Rule == Value_Rule::Choice && value == "1")
      for (const ParGen_Element& other : ParGen_Elements(type))
        if (other.Rule == Value_Rule::Choice && other.Field == e->Field)
          root.child(std::string(other.Name).c_str()).text().set("0");
    // Runs after the clearing loop, so the chosen Choice element, which that loop also set to 0,
    // ends as 1.
    root.child(name.c_str()).text().set(value.c_str());
  }
  // Reached only when every assignment passed; an error return above leaves `fields` as it was.
  fields = Read_ParGen(type, doc);
  return {};
}

ParGen_Fields Load_Window_Fields(int type, const std::filesystem::path& pargen,
                                 const std::filesystem::path& m_bus, int* message) {
  ParGen_Fields f = Load_ParGen_File(type, pargen);
  const int shown = Apply_Loaded_Working_Mode(type, f, m_bus);
  if (message)
    *message = shown;
  return f;
}

} // namespace weldar
