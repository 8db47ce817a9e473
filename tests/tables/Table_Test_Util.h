/*
 * Builds table rows and table files as ordered lists of attribute name and text. With derives
 * variants from the shared valid rows below. Row_Xml and Table_Xml turn them into text in the
 * single-line form that the tests compare with Table_To_Xml and Read_File. Grid_Row turns the same
 * list into a grid row held in memory, starting from the grid's missing-attribute values.
 */
#pragma once
// Shared by the table tests: rows written as (attribute, text) lists, whole
// table files built from them, and a row of a grid set from such a list.
#include "tables/Table_Model.h"

#include <string>
#include <utility>
#include <vector>

namespace weldar::test {

using Attrs = std::vector<std::pair<std::string, std::string>>;

// Replaces or appends attributes.
inline Attrs With(Attrs base, const Attrs& changes) {
  // Each change overwrites every attribute of that name, keeping its place; a new name goes at the
  // end. For example, With(Master_Read, {{"Type", "Input Register"}}) keeps Type third.
  for (const auto& [name, text] : changes) {
    bool found = false;
    for (auto& [n, t] : base)
      if (n == name)
        t = text, found = true;
    if (!found)
      base.emplace_back(name, text);
  }
  return base;
}

// Texts are inserted without escaping, so they must not contain a double quote, < or &.
inline std::string Row_Xml(const Attrs& attrs) {
  std::string xml = "<row";
  for (const auto& [name, text] : attrs)
    xml += " " + name + "=\"" + text + "\"";
  return xml + "/>";
}

// A table file: root, version comment, then sections with their rows.
inline std::string Table_Xml(const std::string& root, const std::string& version,
                             const std::vector<std::pair<std::string, std::vector<Attrs>>>& sections) {
  std::string xml = "<" + root + ">";
  for (const auto& [section, rows] : sections) {
    // A section without rows is written as a self-closing element, as the saved files are.
    if (rows.empty()) {
      xml += "<" + section + "/>";
      continue;
    }
    xml += "<" + section + ">";
    for (const Attrs& r : rows)
      xml += Row_Xml(r);
    xml += "</" + section + ">";
  }
  // The version comment follows the closing root tag, as in the files written by the windows.
  return xml + "</" + root + "><!--SW_VERSION = " + version + "-->";
}

// A grid row built from the grid's reset row and the attributes.
inline Table_Row Grid_Row(const Grid_Def& grid, const Attrs& attrs) {
  // The row is sized to the field count and indexed by each field's Column. Fields without a
  // Missing value start as empty text.
  Table_Row row(grid.Fields.size());
  for (const Field_Def& f : grid.Fields)
    row[f.Column] = f.Missing.value_or("");
  for (const auto& [name, text] : attrs)
    row[grid.Column_Of(name)] = text;
  return row;
}

// Valid rows of each table's grids.
inline const Attrs Master_Read = {{"Enable", "Y"},   {"Slave_ID", "1"},  {"Type", "Holding Register"},
                                  {"Address", "0"},  {"NPoint", "10"},   {"PollTime", "100"},
                                  {"MaxError", "3"}, {"Position", "0"},  {"Bit", "0"},
                                  {"Swap", "N"},     {"Swap_Word", "N"}, {"Mnemonic", "m"}};
// Unlike the read row, a write row also carries OnChange and Force_F16.
inline const Attrs Master_Write = {
    {"Enable", "Y"},   {"Slave_ID", "2"},  {"Type", "Coil Status"}, {"Address", "10"}, {"NPoint", "1"},
    {"PollTime", "0"}, {"OnChange", "Y"},  {"MaxError", "0"},       {"Position", "5"}, {"Bit", "3"},
    {"Swap", "N"},     {"Swap_Word", "N"}, {"Force_F16", "N"},      {"Mnemonic", "w"}};
// The TCP rows carry IP_Address and Port instead of Enable. The empty Bit text is what gives the
// empty start bit in the encoding test.
inline const Attrs TCP_Read = {{"IP_Address", "192.168.0.10"},
                               {"Port", "502"},
                               {"Slave_ID", "1"},
                               {"Type", "Holding Register"},
                               {"Address", "0"},
                               {"NPoint", "10"},
                               {"PollTime", "100"},
                               {"MaxError", "0"},
                               {"Position", "0"},
                               {"Bit", ""},
                               {"Swap", "N"},
                               {"Swap_Word", "N"},
                               {"Mnemonic", ""}};
inline const Attrs TCP_Write = {{"IP_Address", "127.0.0.2"}, {"Port", "503"},    {"Slave_ID", "0"},
                                {"Type", "Coil Status"},     {"Address", "1"},   {"NPoint", "1"},
                                {"PollTime", "0"},           {"OnChange", "N"},  {"MaxError", "0"},
                                {"Position", "0"},           {"Bit", "0"},       {"Swap", "N"},
                                {"Swap_Word", "N"},          {"Force_F16", "Y"}, {"Mnemonic", ""}};
inline const Attrs SNMP_Read = {{"Enable", "Y"},
                                {"Community_Name", "Public"},
                                {"Type", "Int"},
                                {"On_Change", "N"},
                                {"On_Command", "N"},
                                {"On_Timer", "N"},
                                {"Time", "0"},
                                {"Position", "0"},
                                {"Bit", "0"},
                                {"NumBits", "16"},
                                {"Description", "temp1"},
                                {"IP_Address", "192.168.1.125"},
                                {"Conversion", "None"},
                                {"Mnemonic", ""}};
// The write object has fewer attributes than the read object: it has no triggers, Time or
// IP_Address.
inline const Attrs SNMP_Write = {
    {"Enable", "Y"},  {"Community_Name", "Private"}, {"Type", "String"},     {"Position", "4"}, {"Bit", "0"},
    {"NumBits", "2"}, {"Description", "set1"},       {"Conversion", "None"}, {"Mnemonic", ""}};

} // namespace weldar::test
