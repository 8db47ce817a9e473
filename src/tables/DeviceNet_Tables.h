#pragma once
// The DeviceNet master's two tables: the network ("DNETM_Net.xml", one row
// per polled slave with its byte counts) and the byte offsets
// ("DNETM_DefOff.xml", where each byte of each slave lies in the PROFINET
// data areas). The offsets file names no slave: its k-th group belongs to
// the k-th slave of the network, so its description is built from the
// network file.
//
// The offsets window works on the whole table: its upper grid lists
// DeviceNet_Offsets_Context::Slaves, a selected slave shows the rows
// DeviceNet_Slave_Bytes gives (the byte number is the row's place in them),
// OK runs Check_Table and Save_Table_File, and a failed check's row leads
// back to its slave and byte through Group_Place_Of.
#include "app/Projects.h"
#include "tables/Table_Model.h"

#include <string>
#include <vector>

namespace weldar {

inline constexpr int DeviceNet_Max_Slaves = 64;
// Map entries the device holds per direction.
inline constexpr int DeviceNet_Map_Entries = 1536;
// A map entry numbers a slave's byte in its low 10 bits (ID x 1024 + byte),
// so only a slave's first 1,024 bytes can be placed in a data area.
inline constexpr int DeviceNet_Slave_Byte_Limit = 1024;
// Size of a PROFINET data area when "ParGen.xml" does not give it.
inline constexpr int DeviceNet_Default_Area = 1438;

// The network table: grid "slaves" of 64 rows, used up to the first empty ID.
Table_Def DeviceNet_Network_Table(int product_type);

// A slave of the network as the offsets window lists it.
struct DeviceNet_Slave {
  std::string ID, NB_IN, NB_OUT, Mnemonic; // the network file's cell texts
  int Id = 0;                              // ID as a number (0 when not one)
  int Bytes_In = 0, Bytes_Out = 0;         // the rows of its byte grids
};

// What the offsets table depends on: the slaves of "DNETM_Net.xml" in
// order, and the two area sizes that the Offset lists run to.
struct DeviceNet_Offsets_Context {
  int Product_Type = 0;
  int Area_In = DeviceNet_Default_Area;  // PROFINET_NB_IN
  int Area_Out = DeviceNet_Default_Area; // PROFINET_NB_OUT
  std::vector<DeviceNet_Slave> Slaves;
};

// The slaves of a network table's used rows. A byte count that is not a
// number counts 0; one above 1,024 gives 1,024 rows.
std::vector<DeviceNet_Slave> DeviceNet_Slaves(const Table_Def& network, const Table_Content& data);
// Reads both files as the offsets window does when shown: a missing network
// gives no slaves; area sizes 1438 when missing or not a number (kept from
// 0 to 65,536, the reach of a 16-bit offset). Throws Weldar_Error on a
// malformed file.
DeviceNet_Offsets_Context Read_DeviceNet_Offsets_Context(int product_type, const Project_Files& files);

// The offsets table: grids "in" (section ByteIN) and "out" (ByteOUT), one
// group per slave ("Nodo_DNET") of its byte counts; every row is saved.
// Columns: 0 the byte number (the window shows the row's place in its
// group), 1 "Offset" ("None" or "0" to the area size - 1), 2 "Mnemonic".
Table_Def DeviceNet_Offsets_Table(const DeviceNet_Offsets_Context& context);

// The byte grid rows of a slave (index in the network, from 0) in a grid of
// the offsets table: what the window shows when the slave is selected.
Group_Span DeviceNet_Slave_Bytes(const Table_Def& offsets, int grid, int slave);
// The text "None" of an unplaced byte.
inline constexpr const char* DeviceNet_No_Offset = "None";
// Whether an Offset cell places its byte: a decimal integer of at least 0.
bool DeviceNet_Is_Placed(std::string_view offset);

} // namespace weldar
