#pragma once
// The Modbus TCP master access table ("ModbusTCPM_SetAccess.xml") of the
// Modbus TCP master products: requests to Modbus TCP servers named by IPv4
// address and port.
#include "app/Projects.h"
#include "tables/Project_Tables.h"
#include "tables/Table_Model.h"

#include <string_view>

namespace weldar {

inline constexpr int Modbus_TCP_Master_Rows = 480; // per grid

// Type 11 sizes the areas from MODBUS_TCP_MASTER_NB_OUT (read) and _NB_IN
// (write), 512 when missing; type 19 uses 1024 and shows the SNMP format
// columns when the project's SNMP map value (Read_SNMP_Map_Type) is 0.
Table_Context Modbus_TCP_Master_Context(int product_type, const Project_Files& files);
Table_Def Modbus_TCP_Master_Table(const Table_Context& context);

// Whether the type stores "Format_SNMP" (19).
bool Modbus_TCP_Master_Has_Format(int product_type);

// The window's address check: four decimal parts 0..255 at the first three
// full stops; false for an empty text.
bool Valid_IP_Address(std::string_view text);

} // namespace weldar
