/*
 * Looks product types up in one constant table of boot loader protection codes and turns the
 * matching row into lists of code strings. A type absent from the table throws std::out_of_range
 * from every lookup. MBus_Step_Codes appends a row's extra code after its announced codes, and
 * Accepted_Protection_Codes returns exactly that list. Join_Codes and Split_Codes convert between
 * such a list and one comma-separated text.
 */
#include "update/Protection_Codes.h"

#include "app/Common_Routines.h"

#include <array>
#include <stdexcept>

namespace weldar {

namespace {

struct Protection_Set {
  int Type;
  // Rows with fewer initializers leave the trailing slots as empty views, and Protection_Codes
  // skips those.
  std::array<std::string_view, 3> Codes; // announced; unused slots empty
  std::string_view MBus_Extra = {};      // third M-Bus step code
};

// The table is searched linearly by Type. If a type were listed twice, only its first row would
// ever be used.
constexpr Protection_Set Protections[] = {
    {0, {"0x3A", "0x1C4"}},
    {1, {"0x51"}},
    {2, {"0x52"}},
    {3, {"0x63"}},
    {4, {"0x4D", "0x2B7"}},
    {5, {"0x75"}},
    {6, {"0x86", "0x1E6"}},
    {7, {"0x97"}},
    {8, {"0xA8", "0x2C8"}},
    {9, {"0xB9", "0x1D9"}},
    {10, {"0x1A", "0x2AA", "0x3BA"}},
    {11, {"0xCB", "0x2EB"}},
    {12, {"0x5C", "0x1AC"}},
    {13, {"0xDD", "0x2ED"}},
    {14, {"0xE4"}},
    {15, {"0xF5"}},
    {16, {"0x106"}},
    {17, {"0x117", "0x2A7"}},
    {18, {"0x128", "0x2B8"}},
    {19, {"0x139"}},
    {20, {"0x14A"}},
    {21, {"0x15B", "0x2BB"}, "0x3CB"},
    {22, {"0x16C"}},
    {23, {"0x17D"}},
    {24, {"0x18E"}},
    {25, {"0x19F"}},
    {26, {"0x1A0"}},
    {27, {"0x1B1"}},
    {28, {"0x1C2"}},
    {29, {"0x1D3"}},
    {30, {"0x1E4"}},
    {31, {"0x1F5"}},
    {32, {"0x206"}},
    {33, {"0x217"}},
    {34, {"0x228"}},
    {35, {"0x239"}},
    {36, {"0x24A"}},
    {37, {"0x25B"}},
    {1018, {"0x3F2", "0x4E2"}},
    {2004, {"0x3D4", "0x4C4"}},
};

const Protection_Set& Set_Of(int type) {
  for (const auto& s : Protections)
    if (s.Type == type)
      return s;
  // An unknown type is an error rather than an empty list, so callers never build a parameter file
  // without codes.
  throw std::out_of_range("no protection codes for product type " + std::to_string(type));
}

} // namespace

std::vector<std::string> Protection_Codes(int product_type) {
  std::vector<std::string> codes;
  for (auto c : Set_Of(product_type).Codes)
    if (!c.empty())
      codes.emplace_back(c);
  return codes;
}

std::vector<std::string> MBus_Step_Codes(int product_type) {
  std::vector<std::string> codes = Protection_Codes(product_type);
  // This is a second lookup of the same row. Only rows with a third code, such as type 21, grow
  // here: its list becomes "0x15B", "0x2BB", "0x3CB".
  if (auto extra = Set_Of(product_type).MBus_Extra; !extra.empty())
    codes.emplace_back(extra);
  return codes;
}

std::vector<std::string> Accepted_Protection_Codes(int product_type) { return MBus_Step_Codes(product_type); }

std::string Join_Codes(const std::vector<std::string>& codes) {
  std::string text;
  // The separator goes before every code once the text is non-empty. Example: {"0x5C", "0x1AC"}
  // gives "0x5C, 0x1AC".
  for (const auto& c : codes)
    text += (text.empty() ? "" : ", ") + c;
  return text;
}

std::vector<std::string> Split_Codes(std::string_view text) {
  std::vector<std::string> codes;
  // Example: " 0x51 , ,0x52," gives {"0x51", "0x52"}. Blank parts are dropped, and the trailing
  // comma leaves an empty text that ends the loop.
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view part = Trim_Blanks(text.substr(0, comma));
    if (!part.empty())
      codes.emplace_back(part);
    if (comma == std::string_view::npos)
      break;
    text.remove_prefix(comma + 1);
  }
  return codes;
}

} // namespace weldar
