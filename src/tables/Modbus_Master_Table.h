#pragma once
// The Modbus master access table ("ModbusM_SetAccess.xml") of the Modbus
// master products: requests read from slaves into the data area ("read")
// and written from it to slaves ("write").
#include "app/Projects.h"
#include "tables/Project_Tables.h"
#include "tables/Table_Model.h"

namespace weldar {

inline constexpr int Modbus_Master_Rows = 512; // per grid

// The limits as the window reads them: types 4 and 25 size the areas from
// MODBUS_MASTER_NB_OUT (read) and MODBUS_MASTER_NB_IN (write), 512 when
// missing; every other type 1024. The SNMP format columns of 18, 30 and 1018
// follow the project's SNMP map value (Read_SNMP_Map_Type: type 18 chooses
// it, 30 and 1018 hold 1); the other types take 0.
Table_Context Modbus_Master_Context(int product_type, const Project_Files& files);
// The table's description; the grids are "read" and "write".
Table_Def Modbus_Master_Table(const Table_Context& context);

// Whether the type stores the "Format_SNMP" attribute (18, 30, 1018).
bool Modbus_Master_Has_Format(int product_type);

// The rows of both grids (the polls) as bytes of one status bit per poll,
// for the Modbus master products whose PROFINET side maps the poll status
// after the polls address (4, 25, 2004); 0 for the others or without the file. Throws
// Weldar_Error naming the file and line when it cannot be read.
int Read_Number_Modbus_Polls(int product_type, const Project_Files& files);

} // namespace weldar
