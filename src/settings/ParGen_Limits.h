#pragma once
// What the elements of "ParGen.xml" can hold, in one place that the window
// (it stops typing at a text's limit), the checks of its OK, `weldar-cli
// check`, `pargen-set` and the compile read, so that they refuse the same
// values: no device field receives more than the window lets a user type, a
// number never wraps into its field, and the file never holds a text that an
// XML reader would refuse.
#include "platform/Check_Result.h"
#include "settings/ParGen_File.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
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

// Catalog messages of the checks below.
inline constexpr int Msg_Text_Not_Storable = 2140;    // a control character or malformed UTF-8
inline constexpr int Msg_Number_Not_Storable = 2141;  // + the largest number the field takes
inline constexpr int Msg_Stored_Value_Refused = 2142; // + `ELEMENT="text"` of the file

// A text of a single-line field as the file and the device can take it:
// well-formed UTF-8 of characters that XML 1.0 allows, without control
// characters (a tab or line break has no place in these fields, and a line
// break would not survive the XML reader's line-end handling).
bool Is_Single_Line_Text(std::string_view utf8);

// The largest number that a numeric text element's device field takes, as
// the compiler stores it (plus one for the addresses that 0 switches off, in
// thousandths for the times the device counts finer); every such field is
// unsigned, so the smallest is 0. Nothing for a free text (names, SNMP
// texts), whatever its form.
std::optional<uint64_t> Number_Limit(const ParGen_Element& element);
// A text element that holds free text rather than a number.
bool Is_Free_Text(const ParGen_Element& element);

// Whether a text is a value of the element's form as the file stores it:
// "0" or "1" for a flag, a number of the item list (in plain digits) for an
// index, one of the
// item texts (trimmed, without regard to case) for an item, a single-line
// text for a text. Numbers are checked against their fields by Controllo_Dati
// (Check_Number_Limits), after the window's own ranges.
bool Holds_Form(const ParGen_Element& element, std::string_view text);
// What the element takes, in words for the command line ("0 or 1", "an item
// number from 0 to 2 (0 NONE, 1 ODD, 2 EVEN)", ...).
std::string Form_Takes(const ParGen_Element& element);

// A text as a message shows it: at most 40 characters, control characters
// and malformed bytes as '?', quoted.
std::string Quoted_Value(std::string_view text);

// Every text field of the product type's file must be a single-line text
// (Msg_Text_Not_Storable), then every numeric one a whole number its device
// field can hold, whether or not the window's range applies while a box is
// unticked (Msg_Number_Not_Storable + the bound). Gateway bytes whose box is
// unticked reach no field (the device gets 255.255.255.255) and are not
// examined. The failing field is named in the result.
Check_Result Check_Stored_Texts(int product_type, const ParGen_Fields& fields);
Check_Result Check_Number_Limits(int product_type, const ParGen_Fields& fields);
// The element behind a failure of the two checks above, for the command line
// that names elements; empty for any other result.
std::string Failing_Element(int product_type, const Check_Result& result);

// An element of a stored "ParGen.xml" whose text is not a value of its form.
struct Stored_Fault {
  std::string Element;
  std::string Text;
  int Line = 0; // of the element's start tag, from 1
};
// The first element of the product type's file (in the element table's
// order; the first of a name, as the readers take it) whose stored text is
// not a value of its form (Holds_Form). Fixed elements are ignored, as their
// readers ignore them; a missing element takes its default and passes.
// Nothing when every element holds or the file does not exist. Throws
// Weldar_Error as Load_ParGen_File does.
std::optional<Stored_Fault> Find_Stored_Fault(int product_type, const std::filesystem::path& path);
// The fault as the windows show it (Msg_Stored_Value_Refused).
Check_Result Stored_Fault_Check(const Stored_Fault& fault);

} // namespace weldar
