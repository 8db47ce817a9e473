#pragma once
// "ParGen.xml": the communication parameters of both sides of a converter.
//
// The element table below is the one description of the file: for every
// product type the exact sequence of elements written, each with its form,
// the settings window field that shows it, its default and its new-project
// value, and the fixed values the device expects. The settings window, the
// command line and every other reader of the file (compiler, description
// writers, table windows, update) take names and defaults from here.
//
// The file: root `Par_Gen` with one text-only child per parameter, then a
// "SW_VERSION = x" comment at document level. Readers look elements up by
// name; a missing or unusable element gives its default.
#include "platform/Xml_Doc.h"

#include <array>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace weldar {

// How an element's text maps to its field.
enum class Value_Form {
  Text,  // the field's text exactly; copied back as it stands
  Flag,  // "1" ticked, "0" not; read as ticked only for exactly "1"
  Index, // zero-based position in the field's item list, as a decimal number
  Item,  // the selected item's text; read trimmed and without regard to case
};

// How the reader and writer treat an element beyond its form.
enum class Value_Rule {
  Plain,
  Fixed,        // always written as `Fixed`; the reader ignores the stored text
  Choice,       // one of a group of flags sharing a field: "1" when the field's
                // index equals `Choice`; a "1" read selects it (the last wins)
  DMX_Channels, // the DMX channel count stored as a byte count (see the .cpp)
};

struct ParGen_Element {
  std::string_view Name;
  Value_Form Form = Value_Form::Text;
  std::string_view Field; // the settings window's field
  // In the field's terms: a text, "1"/"0" for flags, the item index as decimal
  // text for index and item elements.
  std::string_view Default;
  std::string_view New_Value; // for a project without the file
  std::span<const std::string_view> Items;
  Value_Rule Rule = Value_Rule::Plain;
  std::string_view Fixed; // the text written for Value_Rule::Fixed
  int Choice = -1;        // the field index this flag stands for (Value_Rule::Choice)
};

// The elements of a product type's file, in the order written: the common
// block, the SNMP agent block (SNMP product types) and the second side.
const std::vector<ParGen_Element>& ParGen_Elements(int product_type);
// The element of that name in the type's file, or nullptr.
const ParGen_Element* Find_ParGen_Element(int product_type, std::string_view name);
// The default text of an element as the reader puts it into its field (for
// index and item elements the index as decimal text); empty when the type's
// file has no such element.
std::string ParGen_Default(int product_type, std::string_view name);
// The same as a view into the element table (empty for an unknown element).
std::string_view ParGen_Default_View(int product_type, std::string_view name);

// The firmware version the file is written for ("SW_VERSION = 1.301").
std::string_view ParGen_Version(int product_type);

// Whether PROFINET_PORT is a tunnelling port the user sets (0, 4, 8, 15, 24,
// 25, 27, 34, 2004); every other type stores the fixed PROFINET port 34964.
bool Has_Tunnel_Port(int product_type);
// The SNMP agent's map type is held at "Dynamic Map (Recommended)" (30, 32,
// 33, 35, 37, 1018).
bool Map_Type_Always_Dynamic(int product_type);

// The window's field values by field name: edits hold their text, check boxes
// and radio buttons "1" or "0", drop-down lists the selected index as decimal
// text. A field that was never set reads as its design value.
class ParGen_Fields {
public:
  const std::string& Text(std::string_view field) const;
  bool Flag(std::string_view field) const { return Text(field) == "1"; }
  // The index of a drop-down list; 0 when the text is not a number.
  int Index(std::string_view field) const;

  void Set(std::string_view field, std::string_view text);
  void Set_Flag(std::string_view field, bool on) { Set(field, on ? "1" : "0"); }
  void Set_Index(std::string_view field, int index) { Set(field, std::to_string(index)); }
  bool Has(std::string_view field) const { return Values.find(field) != Values.end(); }

  const std::map<std::string, std::string, std::less<>>& All() const { return Values; }
  bool operator==(const ParGen_Fields&) const = default;

private:
  std::map<std::string, std::string, std::less<>> Values;
};

// The value a field shows before anything set it (its design value).
const std::string& Field_Design_Value(std::string_view field);
// The item texts of a drop-down field (design texts; some are translated by
// the window); empty for a field that is not a list.
std::span<const std::string_view> Field_Items(std::string_view field);

// The values a new project shows (the file does not exist yet).
ParGen_Fields ParGen_New_Values(int product_type);
// The fields read from a loaded document; each element on its own, a missing
// or unusable one taking its default.
ParGen_Fields Read_ParGen(int product_type, const pugi::xml_document& doc);
// The document as the OK of the settings window writes it.
void Write_ParGen(pugi::xml_document& doc, int product_type, const ParGen_Fields& fields);
std::string ParGen_To_String(int product_type, const ParGen_Fields& fields);

// The window's load: the new-project values when the file does not exist,
// else the file's values. Throws Weldar_Error when the file cannot be read
// or is not well-formed XML.
ParGen_Fields Load_ParGen_File(int product_type, const std::filesystem::path& path);
// Writes the file atomically, readable by its owner only: it holds the SNMPv3
// pass phrases. Throws Weldar_Error when it cannot be written.
void Save_ParGen_File(int product_type, const ParGen_Fields& fields, const std::filesystem::path& path);

// Sets one element of an existing file in place, adding it under the root
// when missing, and keeps every other node as it was (the M-Bus network
// editor's update of PROFINET_NB_OUT). Throws Weldar_Error as above.
void Set_ParGen_Element_In_File(const std::filesystem::path& path, std::string_view element,
                                std::string_view text);

// The twelve byte fields of an address block, address bytes 1 to 4, mask
// bytes 1 to 4 and gateway bytes 1 to 4, from a pattern whose '#' stands for
// "IP1" to "GAT4": "E_#" gives E_IP1 .. E_GAT4, "E_EIP_#" E_EIP_IP1 .. .
std::array<std::string_view, 12> Address_Fields(std::string_view pattern);

// The station name fields accept lower case only: upper-case ASCII letters
// become lower case.
bool Is_Station_Name(std::string_view field);
std::string Lower_Station_Name(std::string_view text);

} // namespace weldar
