/*
 * Describes six device record kinds as named byte-offset fields plus a Layout array per kind, for
 * building and reading the binary images sent to the device. Each namespace pairs a Size with
 * field constants made by its Field_Maker: an attribute name, an offset, a width and, for many, a
 * preset. Its Layout lists every entry in offset order, and unnamed fillers close the gaps, so the
 * entries run end to end from 0 to Size with no gap or overlap. A static_assert with Is_Packed
 * checks each Layout at compile time. One name can sit at different offsets in different records,
 * so code must use the namespace-qualified constant rather than a literal offset.
 */
#pragma once
// The device's parameter records, field by field. `Header_Record` (H) and
// `Param_Record` (P) serve most product types; `Profibus_Record` (R3) only
// type 3 and `Ethernet_Record` (R31) only type 31; the two M-Bus records
// (MBP, MBN) the M-Bus products 10 and 21. Several fields carry a different
// meaning by product type; the name says the main one, the comment the others.
#include "compiler/Record_Layout.h"

namespace weldar {

// Header_Record: 844 bytes, sent as the 2,048-byte header image.
namespace H {
using F = Field_Maker<Record_Kind::Header>;
// Size counts only the record's own bytes: the last entry, Checksum_Field at 840, ends at exactly
// 840 + 4 = 844.
inline constexpr uint32_t Size = 844;

// Every maker takes the attribute name and then the byte offset. For the U8, U16, U32 and IPv4
// makers a third argument, such as 125000 here, is a preset value; for Text and Bytes it is the
// length in bytes, and for Words it is a count of four-byte words.
inline constexpr Field Fieldbus_Baud = F::U32("fieldbus_baud", 0, 125000);
// Offsets 4 to 11 are filled in Layout by a two-word reserved entry (4 + 2 × 4 = 12), which is why
// Serial_Baud starts at 12.
inline constexpr Field Serial_Baud = F::U32("serial_baud", 12, 9600);
// The first serial port's data bits, parity and stop bits take 2, 2 and 4 bytes (16, 18 and 20,
// ending at 24 where Slave_ID starts). P instead keeps these settings as single bytes from 424
// onward.
inline constexpr Field Serial_Data_Bits = F::U16("serial_data_bits", 16, 8);
inline constexpr Field Serial_Parity = F::U16("serial_parity", 18);
inline constexpr Field Serial_Stop_Bits = F::U32("serial_stop_bits", 20);
inline constexpr Field Slave_ID = F::U32("modbus_slave_id", 24);
inline constexpr Field Device_ID = F::U32("device_id", 28); // DeviceNet slave, J1939 address
inline constexpr Field Master_Timeout = F::U32("master_timeout", 32);
inline constexpr Field Master_Cyclic_Delay = F::U32("master_cyclic_delay", 36);
// The three IPv4 fields of H carry no preset, unlike those of P, R31 and the M-Bus records.
inline constexpr Field IP_Address = F::IPv4("ip_address", 40);
inline constexpr Field Subnet_Mask = F::IPv4("subnet_mask", 44);
inline constexpr Field Gateway = F::IPv4("gateway", 48);
// Service_Port is preset to 10000, and the next two ports share 10001. R31 presets its service
// port to 5000.
inline constexpr Field Service_Port = F::U16("service_port", 52, 10000);
inline constexpr Field Modbus_TCP_Port = F::U16("modbus_tcp_port", 54, 10001);
inline constexpr Field Third_Port = F::U16("third_port", 56, 10001);
// The bits combine, so input registers with polling gives 0x1 | 0x8 = 0x9. Offset 58 means other
// things in other records: R3 holds its single-byte Profibus slave address there, and MBP a
// two-byte device_58.
inline constexpr Field Options_58 = F::U16("options_58", 58); // 0x1 input registers, 0x8 poll, 0x400 clear
// The second serial port repeats the first port's layout 48 bytes later: 12→60, 16→64, 18→66 and
// 20→68, with the same widths and presets.
inline constexpr Field Serial2_Baud = F::U32("serial2_baud", 60, 9600);
inline constexpr Field Serial2_Data_Bits = F::U16("serial2_data_bits", 64, 8);
inline constexpr Field Serial2_Parity = F::U16("serial2_parity", 66);
inline constexpr Field Serial2_Stop_Bits = F::U32("serial2_stop_bits", 68);
inline constexpr Field Master_Access_Count = F::U32("master_access_count", 72);
inline constexpr Field Bank_Address_76 = F::U32("bank_address_76", 76);
// The 16 bytes end at 96, where Profile_Byte begins. R31's station name at the same offset is 24
// bytes long and runs to 104.
inline constexpr Field Text_80 = F::Text("station_name_80", 80, 16); // types 23, 33
// Offsets 96 to 99 are four single-byte fields, and Layout reserves 100 to 103 after them.
inline constexpr Field Profile_Byte = F::U8("profile_byte", 96);
inline constexpr Field Options_97 = F::U8("options_97", 97); // 0x8 swap register bytes
inline constexpr Field Options_98 = F::U8("options_98", 98);
inline constexpr Field Options_99 = F::U8("options_99", 99);
// In Layout, word_106 (two bytes) and word_108 (four bytes) follow this field so the next named
// field lands on 112.
inline constexpr Field Tunnel_Port = F::U16("tunnel_port", 104);
inline constexpr Field CAN_Frame_Count = F::U32("can_frame_count", 112);
// Input_Bytes is at 116 and Output_Bytes at 120, here and in P. R31 swaps them, and R3 and MBN
// keep them at other offsets.
inline constexpr Field Input_Bytes = F::U32("input_bytes", 116);
inline constexpr Field Output_Bytes = F::U32("output_bytes", 120);
// Offsets 124 to 143 hold DeviceNet and Profibus values in H only; P reserves those 20 bytes.
inline constexpr Field DeviceNet_Slave_Count = F::U32("devicenet_slave_count", 124);
// The two one-byte IDs at 128 and 129 are followed in Layout by address_130 and Option_131, which
// bring the next four-byte word back to 132.
inline constexpr Field DeviceNet_Master_ID = F::U8("devicenet_master_id", 128);
inline constexpr Field Profibus_ID = F::U8("profibus_id", 129);
// The preset 255 is the largest value a U8 can hold.
inline constexpr Field Option_131 = F::U8("option_131", 131, 255); // node absent / J1939 cancel value
inline constexpr Field DeviceNet_Input_Map_Count = F::U32("devicenet_input_map_count", 136);
inline constexpr Field DeviceNet_Output_Map_Count = F::U32("devicenet_output_map_count", 140);
// From 144 to 247 H and P match field for field, with two differences. P names offset 200
// Bank_Address_200 where H has the unnamed word_200. H names Bank_Address_212 to 220 where P fills
// 212 to 223 with words_212.
inline constexpr Field Frame_Receive_Count = F::U32("frame_receive_count", 144);
inline constexpr Field Frame_Transmit_Count = F::U32("frame_transmit_count", 148);
inline constexpr Field Frame_Options = F::U32("frame_options", 152); // 0x1 peer to peer
// The CANopen block runs in four-byte steps from 156 to 195, at the same offsets in P.
inline constexpr Field CANopen_ID = F::U32("canopen_id", 156);
inline constexpr Field CANopen_Options = F::U32("canopen_options", 160);
inline constexpr Field CANopen_Delay = F::U32("canopen_delay", 164);
inline constexpr Field CANopen_SDO_Timeout = F::U32("canopen_sdo_timeout", 168);
inline constexpr Field SDO_Server_Read_Count = F::U32("sdo_server_read_count", 172);
inline constexpr Field SDO_Server_Write_Count = F::U32("sdo_server_write_count", 176);
inline constexpr Field SDO_Client_Read_Count = F::U32("sdo_client_read_count", 180);
inline constexpr Field SDO_Client_Write_Count = F::U32("sdo_client_write_count", 184);
inline constexpr Field Receive_PDO_Count = F::U32("receive_pdo_count", 188);
inline constexpr Field Transmit_PDO_Count = F::U32("transmit_pdo_count", 192);
// The bank addresses follow in four-byte steps up to 247. The words_248 entry (13 words, 52 bytes)
// then reaches 300.
inline constexpr Field Bank_Address_196 = F::U32("bank_address_196", 196);
inline constexpr Field Bank_Address_204 = F::U32("bank_address_204", 204);
inline constexpr Field Bank_Address_208 = F::U32("bank_address_208", 208);
inline constexpr Field Bank_Address_212 = F::U32("bank_address_212", 212);
inline constexpr Field Bank_Address_216 = F::U32("bank_address_216", 216);
inline constexpr Field Bank_Address_220 = F::U32("bank_address_220", 220);
inline constexpr Field Bank_Address_224 = F::U32("bank_address_224", 224);
inline constexpr Field Bank_Address_228 = F::U32("bank_address_228", 228);
inline constexpr Field Bank_Address_232 = F::U32("bank_address_232", 232);
inline constexpr Field Bank_Address_236 = F::U32("bank_address_236", 236);
inline constexpr Field Bank_Address_240 = F::U32("bank_address_240", 240);
inline constexpr Field Bank_Address_244 = F::U32("bank_address_244", 244);
// Diagnostic_Address and Status_Byte_Address are two-byte fields at 300 and 302 here, but at 384
// and 386 in P.
inline constexpr Field Diagnostic_Address = F::U16("diagnostic_address", 300);
inline constexpr Field Status_Byte_Address = F::U16("status_byte_address", 302);
// This second address set at 304, 308 and 312 sits at the same offsets as R31's ethernet_*
// addresses.
inline constexpr Field IP_Address_2 = F::IPv4("ip_address_2", 304);
inline constexpr Field Subnet_Mask_2 = F::IPv4("subnet_mask_2", 308);
inline constexpr Field Gateway_2 = F::IPv4("gateway_2", 312);
// Sync_Timeout and Sync_Time are adjacent here (356, 360). P keeps them far apart, at 280 and
// 1708.
inline constexpr Field Sync_Timeout = F::U32("canopen_sync_timeout", 356);
inline constexpr Field Sync_Time = F::U32("canopen_sync_time", 360);
// The SNMP counts, bank addresses and options fill 416 to 435 in four-byte steps. P has the same
// sequence at 1436 to 1455.
inline constexpr Field SNMP_Read_Count = F::U32("snmp_read_count", 416);
inline constexpr Field SNMP_Write_Count = F::U32("snmp_write_count", 420);
inline constexpr Field SNMP_Bank_Address_1 = F::U32("snmp_bank_address_1", 424);
inline constexpr Field SNMP_Bank_Address_2 = F::U32("snmp_bank_address_2", 428);
inline constexpr Field SNMP_Options = F::U32("snmp_options", 432);
inline constexpr Field Command_Address = F::U32("command_address", 436); // polls / CANopen command
// The text fields run back to back from 440 with lengths 16, 16, 16, 20, 16 and 16, so 440 + 100 =
// 540, where Restart_Map begins.
inline constexpr Field Station_Name_16 = F::Text("station_name_440", 440, 16);
inline constexpr Field SNMP_Contact = F::Text("snmp_contact", 456, 16);
inline constexpr Field SNMP_Location = F::Text("snmp_location", 472, 16);
inline constexpr Field SNMPv3_User = F::Text("snmpv3_user", 488, 20);
inline constexpr Field SNMPv3_Auth_Pass = F::Text("snmpv3_auth_pass", 508, 16);
inline constexpr Field SNMPv3_Priv_Pass = F::Text("snmpv3_priv_pass", 524, 16);
// Restart_Map is sixteen raw bytes (540 to 555) rather than text, so it is not limited to
// printable characters.
inline constexpr Field Restart_Map = F::Bytes("canopen_restart_map", 540, 16);
inline constexpr Field Node_Guard_Count = F::U32("node_guard_count", 556);
inline constexpr Field Bank_Address_560 = F::U32("bank_address_560", 560);
// words_564 (4 words) fills 564 to 579 ahead of the two TSDO addresses at 580 and 584.
inline constexpr Field TSDO_Address_Input = F::U32("tsdo_address_input", 580);
inline constexpr Field TSDO_Address_Output = F::U32("tsdo_address_output", 584);
// This two-byte field is paired in Layout with word_670, so Polls_Address lands on 672.
inline constexpr Field Heartbeat_Time = F::U16("canopen_heartbeat_time", 668);
inline constexpr Field Polls_Address = F::U32("polls_address", 672);
inline constexpr Field ID_Baud_Address = F::U32("id_baud_address", 676);
// H thus holds three station-name texts, at 80, 440 and 680, with lengths 16, 16 and 32.
inline constexpr Field Station_Name = F::Text("station_name", 680, 32);
// Reserved_712 is the only filler given its own constant. Its 128 bytes run from 712 up to the
// checksum at 840.
inline constexpr Field Reserved_712 = F::Bytes("reserved", 712, 128);
// The checksum occupies the last four bytes of the 844-byte record, 840 to 843.
inline constexpr Field Checksum_Field = F::U32("checksum_field", 840);

// Filler entries may share the name "reserved" and are told apart only by offset. The order must
// follow the offsets.
inline constexpr Field Layout[] = {
    Fieldbus_Baud,
    F::Words("reserved", 4, 2),
    Serial_Baud,
    Serial_Data_Bits,
    Serial_Parity,
    Serial_Stop_Bits,
    Slave_ID,
    Device_ID,
    Master_Timeout,
    Master_Cyclic_Delay,
    IP_Address,
    Subnet_Mask,
    Gateway,
    Service_Port,
    Modbus_TCP_Port,
    Third_Port,
    Options_58,
    Serial2_Baud,
    Serial2_Data_Bits,
    Serial2_Parity,
    Serial2_Stop_Bits,
    Master_Access_Count,
    Bank_Address_76,
    Text_80,
    Profile_Byte,
    Options_97,
    Options_98,
    Options_99,
    F::Bytes("reserved", 100, 4),
    Tunnel_Port,
    F::U16("word_106", 106),
    F::U32("word_108", 108),
    CAN_Frame_Count,
    Input_Bytes,
    Output_Bytes,
    DeviceNet_Slave_Count,
    DeviceNet_Master_ID,
    Profibus_ID,
    F::U8("address_130", 130),
    Option_131,
    F::U32("word_132", 132),
    DeviceNet_Input_Map_Count,
    DeviceNet_Output_Map_Count,
    Frame_Receive_Count,
    Frame_Transmit_Count,
    Frame_Options,
    CANopen_ID,
    CANopen_Options,
    CANopen_Delay,
    CANopen_SDO_Timeout,
    SDO_Server_Read_Count,
    SDO_Server_Write_Count,
    SDO_Client_Read_Count,
    SDO_Client_Write_Count,
    Receive_PDO_Count,
    Transmit_PDO_Count,
    Bank_Address_196,
    F::U32("word_200", 200),
    Bank_Address_204,
    Bank_Address_208,
    Bank_Address_212,
    Bank_Address_216,
    Bank_Address_220,
    Bank_Address_224,
    Bank_Address_228,
    Bank_Address_232,
    Bank_Address_236,
    Bank_Address_240,
    Bank_Address_244,
    F::Words("words_248", 248, 13),
    Diagnostic_Address,
    Status_Byte_Address,
    IP_Address_2,
    Subnet_Mask_2,
    Gateway_2,
    F::Bytes("reserved", 316, 36),
    F::U32("word_352", 352),
    Sync_Timeout,
    Sync_Time,
    F::Words("words_364", 364, 13),
    SNMP_Read_Count,
    SNMP_Write_Count,
    SNMP_Bank_Address_1,
    SNMP_Bank_Address_2,
    SNMP_Options,
    Command_Address,
    Station_Name_16,
    SNMP_Contact,
    SNMP_Location,
    SNMPv3_User,
    SNMPv3_Auth_Pass,
    SNMPv3_Priv_Pass,
    Restart_Map,
    Node_Guard_Count,
    Bank_Address_560,
    F::Words("words_564", 564, 4),
    TSDO_Address_Input,
    TSDO_Address_Output,
    F::Words("words_588", 588, 6),
    F::Bytes("bytes_612", 612, 4),
    F::U16("word_616", 616),
    F::U16("word_618", 618),
    F::Words("words_620", 620, 12),
    Heartbeat_Time,
    F::U16("word_670", 670),
    Polls_Address,
    ID_Baud_Address,
    Station_Name,
    Reserved_712,
    Checksum_Field,
};
// After changing any field's offset or width, resize the neighbouring filler so the entries still
// run end to end to Size, or this check fails the build.
static_assert(Is_Packed(Layout, Record_Kind::Header, Size));
} // namespace H

// Param_Record: 2,048 bytes, sent as the parameter image with its checksum in
// the last four bytes.
namespace P {
using F = Field_Maker<Record_Kind::Param>;
// Unlike H, the record is as long as its image, so Checksum at 2044 takes the image's last four
// bytes.
inline constexpr uint32_t Size = 2048;

// P has two fieldbus baud fields, both preset to 250000, where H has one preset to 125000 and
// reserves offset 4.
inline constexpr Field Fieldbus_Baud = F::U32("fieldbus_baud", 0, 250000);
inline constexpr Field Fieldbus_Baud_2 = F::U32("fieldbus_baud_2", 4, 250000);
// Serial_Baud stays at 12 as in H, but P has no data bits, parity or stop bits at 16 to 27. Those
// 12 bytes are reserved, and the serial settings live in the A/B/C copies at 400 onward.
inline constexpr Field Serial_Baud = F::U32("serial_baud", 12, 9600);
inline constexpr Field Device_ID = F::U32("device_id", 28);
inline constexpr Field Master_Timeout = F::U32("master_timeout", 32);
inline constexpr Field Master_Cyclic_Delay = F::U32("master_cyclic_delay", 36);
inline constexpr Field IP_Address = F::IPv4("ip_address", 40, Ip(192, 168, 2, 205));
inline constexpr Field Subnet_Mask = F::IPv4("subnet_mask", 44, Ip(255, 255, 255, 0));
inline constexpr Field Gateway = F::IPv4("gateway", 48, Ip(255, 255, 255, 255));
inline constexpr Field Service_Port = F::U16("service_port", 52, 10000);
inline constexpr Field Modbus_TCP_Port = F::U16("modbus_tcp_port", 54, 10001);
inline constexpr Field Third_Port = F::U16("third_port", 56, 10001);
inline constexpr Field Master_Access_Count = F::U32("master_access_count", 72);
inline constexpr Field Bank_Address_76 = F::U32("bank_address_76", 76);
// The attribute text "station_name_80" is the same as that of H's Text_80, although the constant
// names differ.
inline constexpr Field Station_Name_16 = F::Text("station_name_80", 80, 16); // types 17, 33
inline constexpr Field Profile_Byte = F::U8("profile_byte", 96);
// The bits combine, so swap plus holding registers gives 0x8 | 0x40 = 0x48.
inline constexpr Field Options_97 = F::U8("options_97", 97); // 0x8 swap, 0x40 holding registers, 0x80 poll
inline constexpr Field Options_98 = F::U8("options_98", 98);
inline constexpr Field Options_99 = F::U8("options_99", 99);
inline constexpr Field Tunnel_Port = F::U16("tunnel_port", 104);
inline constexpr Field CAN_Frame_Count = F::U32("can_frame_count", 112);
inline constexpr Field Input_Bytes = F::U32("input_bytes", 116);
inline constexpr Field Output_Bytes = F::U32("output_bytes", 120);
inline constexpr Field Frame_Receive_Count = F::U32("frame_receive_count", 144);
inline constexpr Field Frame_Transmit_Count = F::U32("frame_transmit_count", 148);
inline constexpr Field Frame_Options = F::U32("frame_options", 152);
inline constexpr Field CANopen_ID = F::U32("canopen_id", 156);
inline constexpr Field CANopen_Options = F::U32("canopen_options", 160);
inline constexpr Field CANopen_Delay = F::U32("canopen_delay", 164);
inline constexpr Field CANopen_SDO_Timeout = F::U32("canopen_sdo_timeout", 168);
inline constexpr Field SDO_Server_Read_Count = F::U32("sdo_server_read_count", 172);
inline constexpr Field SDO_Server_Write_Count = F::U32("sdo_server_write_count", 176);
inline constexpr Field SDO_Client_Read_Count = F::U32("sdo_client_read_count", 180);
inline constexpr Field SDO_Client_Write_Count = F::U32("sdo_client_write_count", 184);
inline constexpr Field Receive_PDO_Count = F::U32("receive_pdo_count", 188);
inline constexpr Field Transmit_PDO_Count = F::U32("transmit_pdo_count", 192);
inline constexpr Field Bank_Address_196 = F::U32("bank_address_196", 196);
inline constexpr Field Bank_Address_200 = F::U32("bank_address_200", 200);
inline constexpr Field Bank_Address_204 = F::U32("bank_address_204", 204);
inline constexpr Field Bank_Address_208 = F::U32("bank_address_208", 208);
inline constexpr Field Bank_Address_224 = F::U32("bank_address_224", 224);
inline constexpr Field Bank_Address_228 = F::U32("bank_address_228", 228);
inline constexpr Field Bank_Address_232 = F::U32("bank_address_232", 232);
inline constexpr Field Bank_Address_236 = F::U32("bank_address_236", 236);
inline constexpr Field Bank_Address_240 = F::U32("bank_address_240", 240);
inline constexpr Field Bank_Address_244 = F::U32("bank_address_244", 244);
// Sync_Timeout is at 280 here against 356 in H. The 100 reserved bytes after it reach 384.
inline constexpr Field Sync_Timeout = F::U32("canopen_sync_timeout", 280);
inline constexpr Field Diagnostic_Address = F::U16("diagnostic_address", 384);
inline constexpr Field Status_Byte_Address = F::U16("status_byte_address", 386);
inline constexpr Field IP_Address_2 = F::IPv4("ip_address_2", 388);
inline constexpr Field Subnet_Mask_2 = F::IPv4("subnet_mask_2", 392);
inline constexpr Field Gateway_2 = F::IPv4("gateway_2", 396);
// Serial port settings: three copies (a, b, c) of each value.
inline constexpr Field Serial_Baud_A = F::U32("serial_baud_a", 400);
// For the one-byte values the B copy is at A + 3 and the C copy at A + 4: parity is at 424, 427
// and 428. The four-byte bauds use four times that step: 400, 412 and 416.
inline constexpr Field Serial_Baud_B = F::U32("serial_baud_b", 412);
inline constexpr Field Serial_Baud_C = F::U32("serial_baud_c", 416);
inline constexpr Field Parity_A = F::U8("serial_parity_a", 424);
inline constexpr Field Parity_B = F::U8("serial_parity_b", 427);
inline constexpr Field Parity_C = F::U8("serial_parity_c", 428);
inline constexpr Field Stop_Bits_A = F::U8("serial_stop_bits_a", 430);
inline constexpr Field Stop_Bits_B = F::U8("serial_stop_bits_b", 433);
inline constexpr Field Stop_Bits_C = F::U8("serial_stop_bits_c", 434);
// All three data-bits copies are preset to 8, and the serial_437 and serial_441 fillers beside
// them also pass 8 where the other fillers pass nothing.
inline constexpr Field Data_Bits_A = F::U8("serial_data_bits_a", 436, 8);
inline constexpr Field Data_Bits_B = F::U8("serial_data_bits_b", 439, 8);
inline constexpr Field Data_Bits_C = F::U8("serial_data_bits_c", 440, 8);
// The DMX products use part of the same area.
inline constexpr Field DMX_468 = F::U16("dmx_468", 468);
// word_474 stays unnamed between DMX_472 and DMX_Output_Channels. The output and input channel
// counts follow at 476 and 478.
inline constexpr Field DMX_470 = F::U16("dmx_470", 470);
inline constexpr Field DMX_472 = F::U16("dmx_472", 472);
inline constexpr Field DMX_Output_Channels = F::U16("dmx_output_channels", 476);
inline constexpr Field DMX_Input_Channels = F::U16("dmx_input_channels", 478);
// DMX_Bank_Address is the only four-byte DMX field. Two adjacent fillers (8 bytes at 484 and 520
// at 492) then run to 1012.
inline constexpr Field DMX_Bank_Address = F::U32("dmx_bank_address", 480);
// The station name sits at 1012 in P, against 680 in H, 976 in R3, 80 in R31 and 344 in MBN.
inline constexpr Field Station_Name = F::Text("station_name", 1012, 32);
// This 16-byte name at 1396 is separate from Station_Name. Layout reserves 24 bytes after it to
// reach the SNMP counts at 1436.
inline constexpr Field SNMP_Station_Name = F::Text("snmp_station_name", 1396, 16);
inline constexpr Field SNMP_Read_Count = F::U32("snmp_read_count", 1436);
inline constexpr Field SNMP_Write_Count = F::U32("snmp_write_count", 1440);
inline constexpr Field SNMP_Bank_Address_1 = F::U32("snmp_bank_address_1", 1444);
inline constexpr Field SNMP_Bank_Address_2 = F::U32("snmp_bank_address_2", 1448);
inline constexpr Field SNMP_Options = F::U32("snmp_options", 1452);
// The three SNMPv3 texts (20, 16 and 16 bytes) run from 1456 to 1507, in the same order and
// lengths as in H and MBN.
inline constexpr Field SNMPv3_User = F::Text("snmpv3_user", 1456, 20);
inline constexpr Field SNMPv3_Auth_Pass = F::Text("snmpv3_auth_pass", 1476, 16);
inline constexpr Field SNMPv3_Priv_Pass = F::Text("snmpv3_priv_pass", 1492, 16);
inline constexpr Field Options_1520 = F::U32("options_1520", 1520); // Modbus RS232, 0x20 clear data
// From 1696 to 1755 P holds the CANopen and poll addresses that H keeps between 436 and 679, in a
// different order.
inline constexpr Field Command_Address = F::U32("command_address", 1696);
inline constexpr Field Sync_Time = F::U32("canopen_sync_time", 1708);
inline constexpr Field TSDO_Address_Input = F::U32("tsdo_address_input", 1712);
inline constexpr Field TSDO_Address_Output = F::U32("tsdo_address_output", 1716);
inline constexpr Field Restart_Map = F::Bytes("canopen_restart_map", 1724, 16);
inline constexpr Field Node_Guard_Count = F::U32("node_guard_count", 1740);
inline constexpr Field Bank_Address_1744 = F::U32("bank_address_1744", 1744);
inline constexpr Field Polls_Address = F::U32("polls_address", 1748);
inline constexpr Field ID_Baud_Address = F::U32("id_baud_address", 1752);
// A lone byte at 1789 fills the gap after the 33 reserved bytes from 1756, so Heartbeat_Time falls
// on the even offset 1790.
inline constexpr Field Option_1789 = F::U8("option_1789", 1789);
inline constexpr Field Heartbeat_Time = F::U16("canopen_heartbeat_time", 1790);
// SNMP_Contact and SNMP_Location sit far from the other SNMP fields, at 1856 and 1872.
inline constexpr Field SNMP_Contact = F::Text("snmp_contact", 1856, 16);
inline constexpr Field SNMP_Location = F::Text("snmp_location", 1872, 16);
// A reserved four-byte word at 2040 precedes the checksum, and 152 reserved bytes before that
// start at 1888.
inline constexpr Field Checksum = F::U32("checksum", 2044);

// Fillers keep the offsets continuous. Two reserved entries can sit side by side, as at 484 and
// 492.
inline constexpr Field Layout[] = {
    Fieldbus_Baud,
    Fieldbus_Baud_2,
    F::U32("reserved", 8),
    Serial_Baud,
    F::Bytes("reserved", 16, 12),
    Device_ID,
    Master_Timeout,
    Master_Cyclic_Delay,
    IP_Address,
    Subnet_Mask,
    Gateway,
    Service_Port,
    Modbus_TCP_Port,
    Third_Port,
    F::Bytes("reserved", 58, 14),
    Master_Access_Count,
    Bank_Address_76,
    Station_Name_16,
    Profile_Byte,
    Options_97,
    Options_98,
    Options_99,
    F::Bytes("reserved", 100, 4),
    Tunnel_Port,
    F::Bytes("reserved", 106, 6),
    CAN_Frame_Count,
    Input_Bytes,
    Output_Bytes,
    F::Bytes("reserved", 124, 20),
    Frame_Receive_Count,
    Frame_Transmit_Count,
    Frame_Options,
    CANopen_ID,
    CANopen_Options,
    CANopen_Delay,
    CANopen_SDO_Timeout,
    SDO_Server_Read_Count,
    SDO_Server_Write_Count,
    SDO_Client_Read_Count,
    SDO_Client_Write_Count,
    Receive_PDO_Count,
    Transmit_PDO_Count,
    Bank_Address_196,
    Bank_Address_200,
    Bank_Address_204,
    Bank_Address_208,
    F::Words("words_212", 212, 3),
    Bank_Address_224,
    Bank_Address_228,
    Bank_Address_232,
    Bank_Address_236,
    Bank_Address_240,
    Bank_Address_244,
    F::Words("words_248", 248, 8),
    Sync_Timeout,
    F::Bytes("reserved", 284, 100),
    Diagnostic_Address,
    Status_Byte_Address,
    IP_Address_2,
    Subnet_Mask_2,
    Gateway_2,
    Serial_Baud_A,
    F::Bytes("reserved", 404, 8),
    Serial_Baud_B,
    Serial_Baud_C,
    F::Bytes("reserved", 420, 4),
    Parity_A,
    F::Bytes("reserved", 425, 2),
    Parity_B,
    Parity_C,
    F::Bytes("reserved", 429, 1),
    Stop_Bits_A,
    F::Bytes("reserved", 431, 2),
    Stop_Bits_B,
    Stop_Bits_C,
    F::Bytes("reserved", 435, 1),
    Data_Bits_A,
    F::Bytes("serial_437", 437, 2, 8),
    Data_Bits_B,
    Data_Bits_C,
    F::Bytes("serial_441", 441, 3, 8),
    F::Bytes("reserved", 444, 24),
    DMX_468,
    DMX_470,
    DMX_472,
    F::U16("word_474", 474),
    DMX_Output_Channels,
    DMX_Input_Channels,
    DMX_Bank_Address,
    F::Bytes("reserved", 484, 8),
    F::Bytes("reserved", 492, 520),
    Station_Name,
    F::Bytes("reserved", 1044, 352),
    SNMP_Station_Name,
    F::Bytes("reserved", 1412, 24),
    SNMP_Read_Count,
    SNMP_Write_Count,
    SNMP_Bank_Address_1,
    SNMP_Bank_Address_2,
    SNMP_Options,
    SNMPv3_User,
    SNMPv3_Auth_Pass,
    SNMPv3_Priv_Pass,
    F::Bytes("reserved", 1508, 12),
    Options_1520,
    F::Bytes("reserved", 1524, 172),
    Command_Address,
    F::Bytes("reserved", 1700, 8),
    Sync_Time,
    TSDO_Address_Input,
    TSDO_Address_Output,
    F::Bytes("reserved", 1720, 4),
    Restart_Map,
    Node_Guard_Count,
    Bank_Address_1744,
    Polls_Address,
    ID_Baud_Address,
    F::Bytes("reserved", 1756, 33),
    Option_1789,
    Heartbeat_Time,
    F::Bytes("reserved", 1792, 64),
    SNMP_Contact,
    SNMP_Location,
    F::Bytes("reserved", 1888, 152),
    F::U32("reserved", 2040),
    Checksum,
};
// Any change of offset or width in P has to be balanced by the filler next to it for this check to
// pass.
static_assert(Is_Packed(Layout, Record_Kind::Param, Size));
} // namespace P

// Profibus_Record of product type 3 (parameter image form).
namespace R3 {
using F = Field_Maker<Record_Kind::Profibus>;
// R3 names only a handful of fields. Everything else is either a device_* entry named by its
// offset or reserved.
inline constexpr uint32_t Size = 2048;

// As in H, these addresses carry no preset.
inline constexpr Field IP_Address = F::IPv4("ip_address", 40);
inline constexpr Field Subnet_Mask = F::IPv4("subnet_mask", 44);
inline constexpr Field Gateway = F::IPv4("gateway", 48);
// This field is a single byte at 58, followed by device_59 (preset 0xC0). P reserves these
// offsets, and MBP has a two-byte device_58 there.
inline constexpr Field Slave_Address = F::U8("profibus_slave_address", 58);
// The options take the four bytes at 80, where P and H begin a 16-byte station name. The preset 32
// is 0x20, so the 0x40 bit starts clear.
inline constexpr Field Options = F::U32("options", 80, 32); // 0x40 reset data on master stop
// R3 puts the byte counts at 368 and 372, not at 116 and 120 as H and P do.
inline constexpr Field Input_Bytes = F::U32("input_bytes", 368);
inline constexpr Field Output_Bytes = F::U32("output_bytes", 372);
inline constexpr Field Station_Name = F::Text("station_name", 976, 32);
inline constexpr Field Checksum = F::U32("checksum", 2044);

// The device_* entries keep presets but have no named constants, so code can reach them only
// through Layout.
inline constexpr Field Layout[] = {
    F::U32("device_0", 0, 125000),
    F::U32("device_4", 4, 125000),
    F::U32("device_8", 8, 9600),
    F::Bytes("reserved", 12, 28),
    IP_Address,
    Subnet_Mask,
    Gateway,
    F::U16("device_52", 52, 10000),
    F::U16("device_54", 54, 10001),
    F::U16("device_56", 56, 10001),
    Slave_Address,
    F::U8("device_59", 59, 0xC0),
    F::U32("device_60", 60, 9600),
    F::U32("device_64", 64, 2),
    F::Bytes("reserved", 68, 12),
    Options,
    F::Bytes("reserved", 84, 284),
    Input_Bytes,
    Output_Bytes,
    F::Bytes("reserved", 376, 600),
    Station_Name,
    F::Bytes("reserved", 1008, 1036),
    Checksum,
};
// The entries must still run end to end from 0 to 2048.
static_assert(Is_Packed(Layout, Record_Kind::Profibus, Size));
} // namespace R3

// Ethernet_Record of product type 31 (parameter image form).
namespace R31 {
using F = Field_Maker<Record_Kind::Ethernet>;
// R31 shares P's 2048-byte size and its checksum at 2044.
inline constexpr uint32_t Size = 2048;

inline constexpr Field IP_Address = F::IPv4("ip_address", 40, Ip(192, 168, 2, 205));
inline constexpr Field Subnet_Mask = F::IPv4("subnet_mask", 44, Ip(255, 255, 255, 0));
inline constexpr Field Gateway = F::IPv4("gateway", 48, Ip(255, 255, 255, 255));
// The TCP port uses offset 54, where H and P hold Modbus_TCP_Port. In Layout, service_port before
// it is preset to 5000.
inline constexpr Field TCP_Port = F::U16("ethernet_tcp_port", 54, 10001);
// This 24-byte name runs from 80 to 103, over the offsets that P gives to its 16-byte name,
// Profile_Byte, the three option bytes and four reserved bytes.
inline constexpr Field Station_Name = F::Text("station_name", 80, 24);
// The UDP port takes offset 104, the same as Tunnel_Port in H and P.
inline constexpr Field UDP_Port = F::U16("ethernet_udp_port", 104);
// Output and input are swapped relative to H and P: output at 116, input at 120.
inline constexpr Field Output_Bytes = F::U32("output_bytes", 116);
inline constexpr Field Input_Bytes = F::U32("input_bytes", 120);
// These second addresses use 304, 308 and 312, the same offsets as H's IP_Address_2 block.
inline constexpr Field IP_Address_2 = F::IPv4("ethernet_ip_address", 304);
inline constexpr Field Subnet_Mask_2 = F::IPv4("ethernet_subnet_mask", 308);
inline constexpr Field Gateway_2 = F::IPv4("ethernet_gateway", 312);
inline constexpr Field Checksum = F::U32("checksum", 2044);

// After the second addresses a single 1728-byte filler runs from 316 to the checksum (316 + 1728 =
// 2044).
inline constexpr Field Layout[] = {
    F::U32("device_0", 0, 250000),
    F::Bytes("reserved", 4, 8),
    F::U32("device_12", 12, 9600),
    F::Bytes("reserved", 16, 24),
    IP_Address,
    Subnet_Mask,
    Gateway,
    F::U16("service_port", 52, 5000),
    TCP_Port,
    F::U16("device_56", 56, 10001),
    F::Bytes("reserved", 58, 2),
    F::U32("device_60", 60, 9600),
    F::Bytes("reserved", 64, 16),
    Station_Name,
    UDP_Port,
    F::Bytes("reserved", 106, 10),
    Output_Bytes,
    Input_Bytes,
    F::Bytes("reserved", 124, 180),
    IP_Address_2,
    Subnet_Mask_2,
    Gateway_2,
    F::Bytes("reserved", 316, 1728),
    Checksum,
};
static_assert(Is_Packed(Layout, Record_Kind::Ethernet, Size));
} // namespace R31

// The M-Bus parameter record (348 bytes) of product types 10 and 21, sent as
// a 2,048-byte block image at the start of "bank.bin". Offsets 58 and 96 hold
// 224 instead of 192 for type 21 (set by the M-Bus reset step).
namespace MBP {
using F = Field_Maker<Record_Kind::MBus_Param>;
// The 348 bytes hold no checksum field, unlike H, P, R3 and R31.
inline constexpr uint32_t Size = 348;

// Device_58 is two bytes (58 and 59), whereas MBN splits the same offsets into the single bytes
// device_58 and device_59.
inline constexpr Field Device_58 = F::U16("device_58", 58, 192);
// These two have constants outside Layout so other code can address them by name; the other MBP
// fields exist only as Layout entries.
inline constexpr Field Device_96 = F::U8("device_96", 96, 192);

// meter_baud at 12 is preset to 9600, while meter_baud_2 at 60 is preset to 2400 and
// meter_parity_2 to 2. The last named field, snmp_aux_int_size, is at 324.
inline constexpr Field Layout[] = {
    F::U32("device_0", 0, 125000),
    F::Words("reserved", 4, 2),
    F::U32("meter_baud", 12, 9600),
    F::U16("device_16", 16, 8),
    F::U16("meter_parity", 18),
    F::Bytes("reserved", 20, 20),
    F::IPv4("ip_address", 40, Ip(192, 168, 2, 205)),
    F::IPv4("subnet_mask", 44, Ip(255, 255, 255, 0)),
    F::IPv4("gateway", 48, Ip(255, 255, 255, 255)),
    F::U16("device_52", 52, 10000),
    F::U16("port_54", 54, 10001),
    F::U16("port_56", 56, 10001),
    Device_58,
    F::U32("meter_baud_2", 60, 2400),
    F::U16("device_64", 64, 8),
    F::U16("meter_parity_2", 66, 2),
    F::Bytes("reserved", 68, 12),
    F::Text("station_name", 80, 16),
    Device_96,
    F::Bytes("reserved", 97, 19),
    F::U32("input_bytes", 116),
    F::U32("output_bytes", 120),
    F::Bytes("reserved", 124, 200),
    F::U32("snmp_aux_int_size", 324),
    F::Bytes("reserved", 328, 20),
};
static_assert(Is_Packed(Layout, Record_Kind::MBus_Param, Size));
} // namespace MBP

// The M-Bus network record (880 bytes) of product types 10 and 21, sent as a
// 2,048-byte block image in "bank1.bin". Offset 59 holds 224 for type 21.
namespace MBN {
using F = Field_Maker<Record_Kind::MBus_Net>;
// Like MBP, this record has no checksum field. Its 880 bytes end with a three-byte filler after
// SNMP_Map_Flag.
inline constexpr uint32_t Size = 880;

// A one-byte field at 59, preset to 192 like MBP's Device_58 and Device_96.
inline constexpr Field Device_59 = F::U8("device_59", 59, 192);
// The SNMP values start at 760 in four-byte steps up to 775. snmp_options, the SNMPv3 texts, the
// contact and the location follow in Layout up to 863.
inline constexpr Field SNMP_Count = F::U32("snmp_count", 760);
inline constexpr Field SNMP_Word_764 = F::U32("snmp_word_764", 764);
inline constexpr Field SNMP_Bank_Address_1 = F::U32("snmp_bank_address_1", 768);
inline constexpr Field SNMP_Bank_Address_2 = F::U32("snmp_bank_address_2", 772);
// The single map flag at 876 is followed by 3 reserved bytes that close the record at 880.
inline constexpr Field SNMP_Map_Flag = F::U8("snmp_map_flag", 876);

// Unlike the other records, the station name is at 344 and the byte counts at 360 and 364. The
// meter's single-byte settings from 523 sit three bytes apart (523, 526, 529, 532, 535), with two
// reserved bytes between each.
inline constexpr Field Layout[] = {
    F::U32("device_0", 0, 250000),
    F::U32("device_4", 4, 250000),
    F::U32("device_8", 8, 9600),
    F::Bytes("reserved", 12, 28),
    F::IPv4("ip_address", 40, Ip(192, 168, 0, 5)),
    F::IPv4("subnet_mask", 44, Ip(255, 255, 255, 0)),
    F::IPv4("gateway", 48, Ip(255, 255, 255, 255)),
    F::U16("device_52", 52, 10000),
    F::U16("port_54", 54),
    F::U16("port_56", 56),
    F::U8("device_58", 58),
    Device_59,
    F::U32("device_60", 60, 9600),
    F::Bytes("reserved", 64, 8),
    F::IPv4("device_72", 72, Ip(192, 168, 0, 10)),
    F::Bytes("reserved", 76, 268),
    F::Text("station_name", 344, 16),
    F::U32("input_bytes", 360),
    F::U32("output_bytes", 364),
    F::Bytes("reserved", 368, 140),
    F::U32("meter_baud", 508),
    F::Bytes("reserved", 512, 11),
    F::U8("meter_parity", 523),
    F::Bytes("reserved", 524, 2),
    F::U8("device_526", 526, 1),
    F::Bytes("reserved", 527, 2),
    F::U8("device_529", 529, 1),
    F::Bytes("reserved", 530, 2),
    F::U8("device_532", 532, 8),
    F::Bytes("reserved", 533, 2),
    F::U8("device_535", 535, 8),
    F::Bytes("reserved", 536, 34),
    F::U8("device_570", 570, 191),
    F::Bytes("reserved", 571, 19),
    F::U8("device_590", 590, 1),
    F::Bytes("reserved", 591, 5),
    F::U32("device_596", 596, 0x68800),
    F::U32("device_600", 600, 120000),
    F::Bytes("reserved", 604, 156),
    SNMP_Count,
    SNMP_Word_764,
    SNMP_Bank_Address_1,
    SNMP_Bank_Address_2,
    F::U32("snmp_options", 776),
    F::Text("snmpv3_user", 780, 20),
    F::Text("snmpv3_auth_pass", 800, 16),
    F::Text("snmpv3_priv_pass", 816, 16),
    F::Text("snmp_contact", 832, 16),
    F::Text("snmp_location", 848, 16),
    F::Bytes("reserved", 864, 12),
    SNMP_Map_Flag,
    F::Bytes("reserved", 877, 3),
};
// A change to any MBN entry has to keep the layout ending at exactly 880.
static_assert(Is_Packed(Layout, Record_Kind::MBus_Net, Size));
} // namespace MBN

} // namespace weldar
