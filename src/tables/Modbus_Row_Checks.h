#pragma once
// The request checks the two Modbus master tables share: slave, type,
// address, number of points, times, position in the data area, start bit,
// last byte and SNMP format, each with its own message.
#include "tables/Table_Model.h"

namespace weldar {

struct Modbus_Row_Rules {
  bool Write = false;        // write rows: only "Coil Status" is of bit type
  int Area = 1024;           // bytes of the data area the rows address
  bool Check_Format = false; // the SNMP format column is shown and must be chosen
  long long Slave_Min = 1, Slave_Max = 247;
  long long Poll_Min = 1;
  int Bit_NPoint_Max = 2000, Register_NPoint_Max = 125;
  // Messages, in the order the checks run.
  int Slave, Type, Address, NPoint, Poll_Time, Max_Error, Position, Start_Bit, Last_Byte, Format;
};

// The first failing check of a row, or Pass.
Table_Check Check_Modbus_Row(const Grid_Def& grid, int grid_index, int row, const Table_Row& cells,
                             const Modbus_Row_Rules& rules);

// Bit type: "Coil Status", or on read rows also "Input Status" (trimmed,
// without regard to case).
bool Is_Bit_Row(const Table_Row& cells, int type_column, bool write);

} // namespace weldar
