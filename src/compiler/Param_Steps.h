#pragma once
// The parameter step of each product type: reads "ParGen.xml" into the
// device records (`Header_Record`, `Param_Record`, or the records of their
// own for types 3 and 31) after they were reset. A missing file leaves the
// records with the fixed values and their reset values; a missing element or
// a text that is not a decimal integer gives the element's default; numbers
// keep the low bits that fit their field; texts are cut to their field.
#include "compiler/Compile_Job.h"

#include <cstdint>
#include <string>
#include <vector>

namespace weldar {

class ParGen_Values;

// The SNMP agent's elements of "ParGen.xml" as the converter takes them, for
// every product whose Ethernet side is an SNMP agent (the M-Bus agent too).
// The SNMPv3 user and pass phrases are read only when version 3 is on, each
// pass phrase only at the security level that uses it.
struct SNMP_Agent_Settings {
  // 0x1, 0x2, 0x4: versions 1, 2, 3; 0x10 authentication, 0x20 privacy;
  // 0x40 MD5 or 0x80 SHA; 0x100 DES or 0x200 AES.
  uint32_t Options = 0;
  std::string User, Auth_Pass, Contact, Location;
  std::vector<uint8_t> Priv_Pass; // the characters, or the bytes written in hexadecimal
};
SNMP_Agent_Settings Read_SNMP_Agent(const ParGen_Values& values);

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
