#pragma once
// The SNMP map value of a project, "SNMP_MapType" of "ParGen.xml": with the
// dynamic map (1) the agent serves the objects of the SNMP object table; with
// the fixed map (0) a firmware of its own maps the data and the Modbus polls
// carry an SNMP format. Every reader of the value (the main window's SNMP
// buttons, the table windows, the update) takes it from here.
#include <filesystem>

namespace weldar {

inline constexpr int SNMP_Fixed_Map = 0;
inline constexpr int SNMP_Dynamic_Map = 1;

// How a product type keeps the value.
enum class SNMP_Map_Setting {
  None,           // no SNMP agent, or an agent without a map to choose
  Always_Dynamic, // held at the dynamic map whatever the file holds
  Chosen,         // the user chooses it in the communication window
};
SNMP_Map_Setting SNMP_Map_Setting_Of(int product_type);

// The SNMP map value of a project of the product type. Where the user chooses
// the map: "SNMP_MapType" of `pargen` as a decimal number, 0 when the element
// is missing or not a number (the window shows the fixed map then), 1 when
// there is no file (a new project starts with the dynamic map). Every other
// type: 1, and the file is not read. Throws Weldar_Error naming the file when
// it is read and cannot be, or is not well-formed XML.
int Read_SNMP_Map_Type(int product_type, const std::filesystem::path& pargen);

} // namespace weldar
