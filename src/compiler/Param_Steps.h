#pragma once
// The parameter step of each product type: reads "ParGen.xml" into the
// device records (`Header_Record`, `Param_Record`, or the records of their
// own for types 3 and 31) after they were reset. A missing file leaves the
// records with the fixed values and their reset values; a missing element or
// a text that is not a decimal integer gives the element's default; numbers
// keep the low bits that fit their field; texts are cut to their field.
#include "compiler/Compile_Job.h"

namespace weldar {

// The parameter step of each family, called by the family's compile driver
// (Compile_Banks.cpp). The M-Bus products read the file in their M-Bus
// encoder; a type without bank files (36) has no compile step.
void Param_Step_CAN(Compile_Job& job);
void Param_Step_DeviceNet_Master(Compile_Job& job);
void Param_Step_DeviceNet_Slave(Compile_Job& job);
void Param_Step_Profibus_Slave(Compile_Job& job);
void Param_Step_Modbus_Master(Compile_Job& job);
void Param_Step_Modbus_Slave(Compile_Job& job);
void Param_Step_J1939_NMEA(Compile_Job& job); // J1939 and NMEA 2000
void Param_Step_CANopen(Compile_Job& job);
void Param_Step_Serial(Compile_Job& job);
void Param_Step_Modbus_TCP_Master(Compile_Job& job);
void Param_Step_EtherNetIP(Compile_Job& job);
void Param_Step_PROFINET_SNMP(Compile_Job& job);
void Param_Step_DMX(Compile_Job& job);
void Param_Step_Ethernet(Compile_Job& job);

// The step of the Modbus TCP slaves (12, 17).
void Save_Par_Modbus_TCP_Slave(Compile_Job& job);

} // namespace weldar
