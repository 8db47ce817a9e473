#pragma once
// The DMX products' channel defaults ("DMX_Default_Values.xml"): one row
// per DMX channel, every row saved, with the level the converter sends on
// that channel until the PROFINET side gives one.
#include "app/Projects.h"
#include "tables/Table_Model.h"

namespace weldar {

// Channels in a DMX universe, and bytes of the defaults in the banks.
inline constexpr int DMX_Universe_Channels = 512;

// The window's channel count: PROFINET_NB_IN of "ParGen.xml", 512 when the
// element is missing or not a number or there is no file; kept from 0 to
// 65,535 so a hand-edited size cannot make a grid without end. Throws
// Weldar_Error when "ParGen.xml" is malformed.
int DMX_Channel_Count(const Project_Files& files);

// The table of `channels` rows (grid "channels"; column 0 the channel
// number, 1 "Default_Value" "0" to "255", 2 "Mnemonic"). Rows of the file
// beyond the channels are skipped.
Table_Def DMX_Default_Table(int product_type, int channels);

} // namespace weldar
