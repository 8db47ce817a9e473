#include "descriptions/Length_Check.h"

#include "settings/Controllo_Dati.h"
#include "settings/ParGen_File.h"

#include <stdexcept>
#include <string>

namespace weldar {

std::optional<long long> ParGen_Number(const ParGen_Values& values, std::string_view element) {
  // The values hold the elements of the type's file only: a writer asking
  // for another would silently take its default.
  if (!Find_ParGen_Element(values.Product_Type(), element))
    throw std::logic_error("ParGen.xml of product type " + std::to_string(values.Product_Type()) +
                           " has no element " + std::string(element));
  const std::optional<std::string_view> text = values.Stored(element);
  if (!text)
    return std::nullopt;
  return Parse_Decimal(*text);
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
