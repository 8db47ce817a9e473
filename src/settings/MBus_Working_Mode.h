#pragma once
// The PROFINET / M-Bus converter (product type 10): the working mode, the
// automatic count of the PROFINET output bytes and the settings window's
// rules between them. In Single Slave Mode the converter maps one meter
// whose size it cannot know beforehand, so the count needs Normal Mode.
#include "settings/ParGen_File.h"

#include <filesystem>

namespace weldar {

// The PROFINET output bytes the project's M-Bus network ("M_Bus.xml") needs,
// as the settings window counts them: per enabled node 1 for the node state
// and 4 for the identification number, per enabled variable its size (5 for
// a time point in Modbus registers) and 1 for its scale. 1 when the file
// does not exist or the network needs nothing. Throws Weldar_Error when the
// file is not well-formed XML.
long long Calcolate_Byte_Used_in_MBus_Configuration(const std::filesystem::path& m_bus_xml);

// After the user ticked or unticked "Auto Calculation of Bytes Used": in
// Single Slave Mode the box is unticked again and message 859 returned;
// ticked, "Number Byte Out" takes the count. Returns -1 when nothing is to be
// shown.
int Auto_Calc_Click(ParGen_Fields& fields, const std::filesystem::path& m_bus_xml);
// After the user selected "Single Slave Mode": with the automatic count on,
// Normal Mode is selected again and message 858 returned; else -1.
int Single_Slave_Click(ParGen_Fields& fields);
// After loading a product type 10 project: a count that is on shows the
// fresh figure, and forces Normal Mode (message 858) when the file also
// holds Single Slave Mode. -1 when there is nothing to show.
int Apply_Loaded_Working_Mode(int product_type, ParGen_Fields& fields,
                              const std::filesystem::path& m_bus_xml);

} // namespace weldar
