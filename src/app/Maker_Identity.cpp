/*
 * Keeps one constant maker identity and small tables keyed by product type, answering lookups from
 * them by linear scan. Each lookup has a fallback for unlisted types: DeviceID 0, the type-3
 * PROFIBUS number, no private label and the default title size of 24.
 */
#include "app/Maker_Identity.h"

#include "app/Product_Family.h"
#include "app/Product_Profile.h"

#include <utility>

namespace weldar {

namespace {

// Placeholders. The enterprise number 32473 is the one IANA reserves for
// examples in documentation (RFC 5612); the web host is under the top-level
// name reserved for examples (RFC 2606).
constexpr Maker_Identity The_Maker{
    "Norvane",
    "norvane",
    "https://www.norvane.example",
    0x0ABC,
    32473,
    {"Example Street 1", "00000 Example Town", "Example Province - Example Country", "Tel.: +00 000 0000000",
     "Fax: +00 000 0000001", "E-mail: info@example.com"},
    {"Norvane", "Example Street 1, 00000 Example Town", "Tel.: +00 000 0000000", "E-mail: info@example.com"},
};

// Product type, PROFINET DeviceID. The types with a GSDML description.
constexpr std::pair<int, uint16_t> Device_IDs[] = {
    {0, 0x0100},  {1, 0x0101},  {2, 0x0102},  {3, 0x0103},  {4, 0x0104},  {5, 0x0105},
    {6, 0x0106},  {7, 0x0107},  {8, 0x0108},  {9, 0x0109},  {10, 0x010A}, {11, 0x010B},
    {12, 0x010C}, {13, 0x010D}, {14, 0x010E}, {20, 0x0114}, {22, 0x0116}, {24, 0x0118},
    {25, 0x0119}, {26, 0x011A}, {27, 0x011B}, {28, 0x011C}, {29, 0x011D}, {31, 0x011F},
};

// Only these two PROFIBUS numbers exist, and Profibus_Ident_Number chooses between them.
constexpr uint16_t Profibus_Ident_Type_3 = 0x0B03;
constexpr uint16_t Profibus_Ident_Type_23 = 0x0B23;

} // namespace

const Maker_Identity& Maker() { return The_Maker; }

std::string_view Web_Site_Name() {
  std::string_view host = The_Maker.Web_Host;
  size_t scheme = host.find("://");
  return scheme == std::string_view::npos ? host : host.substr(scheme + 3);
}

// Types absent from Device_IDs, such as 15 to 19, 21 or 23, return 0.
uint16_t Profinet_Device_ID(int product_type) {
  for (const auto& [type, id] : Device_IDs)
    if (type == product_type)
      return id;
  return 0;
}

uint16_t Profibus_Ident_Number(int product_type) {
  // Both tests must hold for the type-23 number; any other type, known or not, gets the type-3
  // number.
  const bool profibus_snmp =
      Is_SNMP_Type(product_type) && Family_Of(product_type) == Product_Family::Profibus_Slave;
  return profibus_snmp ? Profibus_Ident_Type_23 : Profibus_Ident_Type_3;
}

namespace {
// Each label names the type it is built from in Made_From; the first keeps the default point size
// of 24, the second sets 18.
constexpr Private_Label Private_Labels[] = {
    {1018, "Brelmont", 18},
    {2004, "Quintel", 4, 18},
};
} // namespace

const Private_Label* Private_Label_Of(int product_type) {
  for (const Private_Label& l : Private_Labels)
    if (l.Type == product_type)
      return &l;
  return nullptr;
}

int Title_Point_Size(int product_type) {
  const Private_Label* l = Private_Label_Of(product_type);
  // A value-initialized Private_Label supplies the default, so 1018 gives 24, 2004 gives 18 and
  // every unlisted type 24.
  return l ? l->Title_Point_Size : Private_Label{}.Title_Point_Size;
}

} // namespace weldar
