#pragma once
// The length limits of the settings window's text fields, in one table that
// the window (it stops typing at the limit) and the checks of its OK read, so
// that the window, `weldar-cli check`, `pargen-set` and the compile refuse
// the same texts: no device field receives more than the window lets a user
// type.
#include "platform/Check_Result.h"
#include "settings/ParGen_File.h"

#include <string_view>
#include <vector>

namespace weldar {

struct Length_Limit {
  std::string_view Field;
  int Max = 0; // characters, as the window counts them (UTF-16 code units)
};

// The station name: 15 characters for the SNMP types (but 23), 31 otherwise.
int Station_Name_Limit(int product_type);

// The limited fields of the window for the product type and the current
// fields (the privacy pass phrase takes two hexadecimal digits per byte when
// its "Hex" box is shown and ticked), in the window's order.
std::vector<Length_Limit> Field_Length_Limits(int product_type, const ParGen_Fields& fields);

// The first field of the product type's file whose text is longer than its
// limit: "Error!! " + the field's caption + " must have at most N characters";
// success when every text fits.
Check_Result Check_Field_Lengths(int product_type, const ParGen_Fields& fields);

} // namespace weldar
