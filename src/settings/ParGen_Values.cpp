/*
 * Reads the root's child elements of a settings XML file once, at construction, and keeps the text
 * of those that the product type's element table knows. Every typed reader goes through Stored and
 * falls back to either the caller's value or the table's default. A missing file leaves the map
 * empty, so every read then takes its fallback.
 */
#include "settings/ParGen_Values.h"

#include "platform/Weldar_Error.h"

#include "platform/Xml_Doc.h"
#include "settings/ParGen_File.h"
#include <stdexcept>

namespace weldar {

ParGen_Values::ParGen_Values(int product_type, const std::filesystem::path& path) : Type(product_type) {
  pugi::xml_document doc;
  if (!Load_Xml_File_If_Exists(doc, path))
    return;
  Exists = true;
  for (pugi::xml_node n = Xml_Root(doc).first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_element && Find_ParGen_Element(Type, n.name()))
      Elements.try_emplace(n.name(), n.text().get());
}

std::optional<std::string_view> ParGen_Values::Stored(std::string_view name) const {
  auto it = Elements.find(name);
  if (it == Elements.end())
    return std::nullopt;
  return std::string_view(it->second);
}

long long ParGen_Values::Number(std::string_view name, long long fallback) const {
  std::optional<std::string_view> text = Stored(name);
  return text ? Parse_Decimal(*text).value_or(fallback) : fallback;
}

long long ParGen_Values::Number(std::string_view name) const {
  // The table's default must itself parse as a decimal number. If it does not, the error is thrown
  // even when the file holds the element, so a bad table entry shows up on the first read.
  const std::optional<long long> fallback = Parse_Decimal(ParGen_Default_View(Type, name));
  if (!fallback)
    throw std::logic_error("ParGen.xml of product type " + std::to_string(Type) +
                           " has no decimal default for " + std::string(name));
  return Number(name, *fallback);
}

// A missing element compares unequal to "1", so it reads as false, and so do texts such as "01" or
// " 1".
bool ParGen_Values::Flag(std::string_view name) const { return Stored(name) == "1"; }

std::string ParGen_Values::Text(std::string_view name, std::string_view fallback) const {
  return std::string(Stored(name).value_or(fallback));
}

std::string ParGen_Values::Text(std::string_view name) const {
  return Text(name, ParGen_Default_View(Type, name));
}

} // namespace weldar
