#include "descriptions/Length_Check.h"

#include "settings/Controllo_Dati.h"
#include "settings/ParGen_File.h"

namespace weldar {

std::optional<long long> ParGen_Number(pugi::xml_node root, const char* element) {
  pugi::xml_node c = root.child(element);
  if (!c)
    return std::nullopt;
  return Parse_Decimal(c.text().get());
}

Check_Result Check_Taken_Lengths(int product_type, std::span<const Taken_Length> taken) {
  if (taken.empty())
    return Check_Result::Pass();
  ParGen_Fields fields = ParGen_New_Values(product_type);
  for (const Taken_Length& t : taken)
    if (const ParGen_Element* e = Find_ParGen_Element(product_type, t.Element))
      fields.Set(e->Field, std::to_string(t.Value));
  // The new-project values enable no poll status, so no poll count matters.
  return Controllo_Dati(product_type, fields, Poll_Bytes{});
}

} // namespace weldar
