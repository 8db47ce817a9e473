#pragma once
// The maker's identity, the one place that holds it: its name as the
// description files and the updater give it, its web site, the numbers that
// the field organisations assign to a maker and its products (the PROFINET
// vendor and device identifiers, the PROFIBUS identification numbers, the
// IANA private enterprise number) and the contact lines of the GSD and MIB
// files. They are placeholders, all here in one table, for the maker to set;
// every number is non-zero, as the engineering tools refuse a zero identifier.
#include <array>
#include <cstdint>
#include <string_view>

namespace weldar {

struct Maker_Identity {
  // The maker's name: the vendor of the GSD, GSDML and EDS files, the
  // ORGANIZATION of the MIB's module identity, part of the GSDML file name.
  std::string_view Name;
  // The maker's node in the MIB tree, an SMI identifier (lower-case first letter).
  std::string_view Mib_Node;
  // The maker's web site, scheme and host without a path: the product and
  // download pages and the version query of the update check.
  std::string_view Web_Host;
  // PROFINET VendorID of the GSDML DeviceIdentity (assigned by PROFIBUS & PROFINET International).
  uint16_t Profinet_Vendor_ID;
  // IANA private enterprise number: the MIB's node under enterprises.
  uint32_t Enterprise_Number;
  // The vendor block of the GSD file: street, town, province and country,
  // telephone, fax, e-mail.
  std::array<std::string_view, 6> Gsd_Contact;
  // CONTACT-INFO of the MIB's module identity, four lines.
  std::array<std::string_view, 4> Mib_Contact;
};

const Maker_Identity& Maker();

// The web site as a reader sees it: the host without its scheme.
std::string_view Web_Site_Name();

// The PROFINET DeviceID of a product type with a GSDML description (each
// product its own, also where products share a document); 0 for the others.
uint16_t Profinet_Device_ID(int product_type);

// The PROFIBUS Ident_Number of the GSD file: type 23 has its own, every other
// type takes that of type 3 (the GSD writer's own rule).
uint16_t Profibus_Ident_Number(int product_type);

// The builds made for other firms: the firm's name (the updater's title and
// program, the About window's logo), the product type whose firmware images
// and update check the build takes, and the point size of the code in the
// title panels. Every other type is the maker's own.
struct Private_Label {
  int Type;
  std::string_view Firm;
  int Made_From;
  int Title_Point_Size = 24;
};
// The label of a type; nullptr for the maker's own types.
const Private_Label* Private_Label_Of(int product_type);
// The point size of the product code in a window's title panel.
int Title_Point_Size(int product_type);

} // namespace weldar
