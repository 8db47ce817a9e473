/*
 * Decides from a product type's family row how its SNMP map value is kept, and reads that value
 * from the project file only when the user chooses it.
 */
#include "app/SNMP_Map.h"

#include "app/Product_Family.h"
#include "platform/Xml_Doc.h"

namespace weldar {

SNMP_Map_Setting SNMP_Map_Setting_Of(int type) {
  const Product_Family_Row* row = Find_Family_Row(type);
  if (!row || !row->SNMP_Agent())
    return SNMP_Map_Setting::None;
  // Checked before the choice feature, so a row that has both features is held at the dynamic map.
  if (row->Has(Feature::SNMP_Map_Always_Dynamic))
    return SNMP_Map_Setting::Always_Dynamic;
  return row->Has(Feature::SNMP_Map_Choice) ? SNMP_Map_Setting::Chosen : SNMP_Map_Setting::None;
}

int Read_SNMP_Map_Type(int type, const std::filesystem::path& pargen) {
  if (SNMP_Map_Setting_Of(type) != SNMP_Map_Setting::Chosen)
    return SNMP_Dynamic_Map;
  pugi::xml_document doc;
  if (!Load_Xml_File_If_Exists(doc, pargen))
    return SNMP_Dynamic_Map;
  return static_cast<int>(Child_Int(Xml_Root(doc), "SNMP_MapType", SNMP_Fixed_Map));
}

} // namespace weldar
