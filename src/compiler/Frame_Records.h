#pragma once
// The frame records of the J1939 / NMEA 2000 tables and of the CAN frame
// table, described once: the encoders write through these fields and the
// bank listing names them.
#include "compiler/Table_Records.h"

#include <array>
#include <cstdint>

namespace weldar {

// J1939 and NMEA 2000 frame record: 512 receive records, then 512 transmit
// records. The key packs the 29-bit identifier: priority << 26, data page
// << 24, PGN << 8, source address (SAE J1939-21).
namespace Frame_Record {
inline constexpr uint32_t Size = 32;
inline constexpr uint32_t Records = 512; // per direction
inline constexpr Table_Field Key{"frame_key", 0, 4};
inline constexpr Table_Field Send_Period{"send_period", 4, 4};
inline constexpr Table_Field Data_Timeout{"data_timeout", 8, 4};
inline constexpr Table_Field Data_Position{"data_position", 12, 2};
inline constexpr Table_Field First_Byte{"first_byte", 14, 2};
inline constexpr Table_Field Byte_Count{"byte_count", 16, 2};
inline constexpr Table_Field Reserved_18{"reserved_18", 18, 2, Table_Field_Kind::Reserved};
inline constexpr Table_Field Request_Period{"request_period", 20, 4};
inline constexpr Table_Field Reserved_24{"reserved_24", 24, 4, Table_Field_Kind::Reserved};
inline constexpr Table_Field Multi_Frame{"multi_frame", 28, 2};
inline constexpr Table_Field Flags{"flags", 30, 1};
inline constexpr Table_Field Reserved_31{"reserved_31", 31, 1, Table_Field_Kind::Reserved};
inline constexpr Table_Field Layout[] = {Key,         Send_Period, Data_Timeout, Data_Position,
                                         First_Byte,  Byte_Count,  Reserved_18,  Request_Period,
                                         Reserved_24, Multi_Frame, Flags,        Reserved_31};
static_assert(Is_Packed(Layout, Size));

// Flags of a receive record.
inline constexpr uint8_t Receive_Transport = 0x02, Receive_Fast_Packet = 0x04, Receive_On_Request = 0x80;
// Flags of a transmit record.
inline constexpr uint8_t Transmit = 0x01, Transmit_Transport = 0x02, Transmit_Fast_Packet = 0x04,
                         On_Timer = 0x10, On_Data_Change = 0x20, On_Request = 0x40;

// A record before the encoding step: key, period and time-out all ones,
// the rest zero; transmit records carry their transmit flag.
constexpr std::array<uint8_t, Size> Reset_Record(bool transmit) {
  std::array<uint8_t, Size> r{};
  for (uint32_t k = 0; k < 12; ++k)
    r[k] = 0xFF;
  r[Flags.Offset] = transmit ? Transmit : 0;
  return r;
}
} // namespace Frame_Record

// CAN frame record: receive frames first, then send frames; 1,024 records.
namespace CAN_Frame_Record {
inline constexpr uint32_t Size = 32;
inline constexpr uint32_t Records = 1024;
inline constexpr Table_Field Identifier{"can_id", 0, 4}; // bit 31: a 29-bit identifier
inline constexpr Table_Field Send_Period{"send_period", 4, 4};
inline constexpr Table_Field Receive_Timeout{"receive_timeout", 8, 4};
inline constexpr Table_Field Reserved_12{"reserved_12", 12, 1, Table_Field_Kind::Reserved};
inline constexpr Table_Field Flags{"flags", 13, 1};
inline constexpr Table_Field Dimension{"dimension", 14, 1};
inline constexpr Table_Field Reserved_15{"reserved_15", 15, 1, Table_Field_Kind::Reserved};
// Where data bytes 1 to 8 lie in the data area; 0xFFFF when not used.
inline constexpr Table_Field Position[8] = {
    {"position_1", 16, 2}, {"position_2", 18, 2}, {"position_3", 20, 2}, {"position_4", 22, 2},
    {"position_5", 24, 2}, {"position_6", 26, 2}, {"position_7", 28, 2}, {"position_8", 30, 2}};
inline constexpr Table_Field Layout[] = {Identifier,  Send_Period, Receive_Timeout, Reserved_12, Flags,
                                         Dimension,   Reserved_15, Position[0],     Position[1], Position[2],
                                         Position[3], Position[4], Position[5],     Position[6], Position[7]};
static_assert(Is_Packed(Layout, Size));

inline constexpr uint32_t Extended_Id = 0x80000000;
inline constexpr uint8_t Send_Frame = 0x01, Remote_Frame = 0x10;
inline constexpr uint16_t Unused_Position = 0xFFFF;
} // namespace CAN_Frame_Record

} // namespace weldar
