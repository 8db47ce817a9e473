#pragma once
// The mapping table steps of a compile: per table a reset step, an encoding
// step that reads the table's project file(s) into the records and the
// header and parameter counts, and the serialised image that the compile
// driver appends to a bank image.
//
// The steps read the table files only through the table descriptions of
// src/tables. The Modbus master, SNMP object and Modbus TCP master tables are
// encoded from their files; the other steps still behave as for a missing
// file (reset records, zero counts, the fixed bank address words), which is
// what the device receives for a table the user never filled. A table file
// that is malformed, or a row whose number does not convert, throws
// Weldar_Error naming the file and line, so no bank is written.
#include "compiler/Compile_Job.h"

#include <span>

namespace weldar {

// Modbus master access table ("ModbusM_SetAccess.xml"): the first `count`
// records of 32 bytes; count in H 72 and P 72.
void Reset_Modbus_Access(Compile_Job& job);
void Encode_Modbus_Access(Compile_Job& job);
std::span<const uint8_t> Modbus_Access_Image(const Compile_Job& job);

// SNMP object tables ("SNMP_Trap.xml"): always the whole 24,576-byte
// `SNMP_Trap_Image`; counts in H 416 and 420 and the SNMP bank address words.
inline constexpr size_t SNMP_Trap_Image_Size = 2 * 256 * 48;
void Reset_SNMP_Traps(Compile_Job& job);
void Encode_SNMP_Traps(Compile_Job& job);
std::span<const uint8_t> SNMP_Trap_Image(const Compile_Job& job);

// Modbus TCP master access table ("ModbusTCPM_SetAccess.xml"): always all
// 960 records, 30,720 bytes.
inline constexpr size_t Modbus_TCP_Access_Image_Size = 960 * 32;
void Reset_Modbus_TCP_Access(Compile_Job& job);
void Encode_Modbus_TCP_Access(Compile_Job& job);
std::span<const uint8_t> Modbus_TCP_Access_Image(const Compile_Job& job);

// CANopen SDO and PDO tables (57,344 bytes: all six tables whatever their
// counts), node guarding (512 bytes) and the restart bit map on the types
// that guard nodes; counts in H 172 to 192 and 556, P 172 to 192 and 1740.
// Encoded in CANopen_Table_Steps.cpp, records in CANopen_Records.h.
inline constexpr size_t CANopen_Tables_Image_Size = 1792 * 32;
inline constexpr size_t Node_Guard_Image_Size = 128 * 4;
void Reset_CANopen(Compile_Job& job);
void Encode_CANopen_Tables(Compile_Job& job);
std::span<const uint8_t> CANopen_Tables_Image(const Compile_Job& job);
std::span<const uint8_t> Node_Guard_Image(const Compile_Job& job);

// J1939 and NMEA 2000 frame tables ("J1939_Rec_Frames.xml" and
// "J1939_Send_Frames.xml", or the NMEA pair): 512 receive then 512 transmit
// records, 32,768 bytes; byte totals and counts in H 116, 120, 144, 148 (and
// P on J1939). Records in Frame_Records.h, steps in Frame_Table_Steps.cpp.
inline constexpr size_t Frame_Tables_Image_Size = 1024 * 32;
void Reset_Frame_Tables(Compile_Job& job);
void Encode_Frame_Tables(Compile_Job& job);
std::span<const uint8_t> Frame_Tables_Image(const Compile_Job& job);

// CAN frames and their byte maps ("CAN_Rec_Frames.xml", "CAN_Rec_Info.xml",
// "CAN_Send_Frames.xml", "CAN_Send_Info.xml"): receive frames, then send
// frames, the first `count` records of 32 bytes; count in H 112 and P 112.
void Reset_CAN_Frames(Compile_Job& job);
void Encode_CAN_Frames(Compile_Job& job);
std::span<const uint8_t> CAN_Frame_Image(const Compile_Job& job);

// DeviceNet slaves and byte maps ("DNETM_Net.xml", "DNETM_DefOff.xml"): the
// 14,336-byte DeviceNet image (DeviceNet_DMX_Records.h); counts in H 124,
// 136 and 140. A number out of the window's range, a start or a map beyond
// what the device holds stops the compile (Weldar_Error).
inline constexpr size_t DeviceNet_Image_Size = 14336;
void Reset_DeviceNet(Compile_Job& job);
void Encode_DeviceNet(Compile_Job& job);
std::span<const uint8_t> DeviceNet_Image(const Compile_Job& job);

// DMX channel defaults ("DMX_Default_Values.xml"): 512 bytes, byte i the
// default of channel i + 1 (0 for a channel the file does not give); a value
// that is not a number from 0 to 255 stops the compile.
inline constexpr size_t DMX_Image_Size = 512;
void Reset_DMX(Compile_Job& job);
void Encode_DMX_Defaults(Compile_Job& job);
std::span<const uint8_t> DMX_Image(const Compile_Job& job);

// M-Bus ("M_Bus.xml", read through the M-Bus model; src/compiler/MBus_Records.h):
// the parameter and network records, the network laid out into M-Bus image A
// from `start` (returns the offset after it; the files are read once per
// compile), and the M-Bus SNMP records of product type 21 with the fixed map.
// A network the converter cannot hold (a required attribute missing, more
// nodes, process image bytes or SNMP objects than it counts) throws
// Weldar_Error naming "M_Bus.xml" before any bank is written.
void Reset_MBus(Compile_Job& job);
size_t Encode_MBus_Network(Compile_Job& job, size_t start);
void Encode_MBus_SNMP_Map(Compile_Job& job);
std::span<const uint8_t> MBus_SNMP_Image(const Compile_Job& job);
// Where the SNMP agent of type 21 keeps its object counts, for either map:
// the M-Bus network record's count words and the fixed bank address words.
void Set_MBus_SNMP_Counts(Compile_Job& job, uint32_t read_count, uint32_t write_count);

} // namespace weldar
