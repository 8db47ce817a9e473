#pragma once
// The records of the mapping tables in the banks, described once: the
// encoders write through these fields and a bank listing names them.
// Little-endian; texts are 8-bit characters, zero-filled, no terminator; an
// address is one 32-bit number a << 24 | b << 16 | c << 8 | d.
#include "platform/Byte_Cursor.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace weldar {

enum class Table_Field_Kind : uint8_t {
  Number,
  Text,
  Address,
  Reserved,
  Number_MSB_First // a number written most significant byte first (an M-Bus address)
};

struct Table_Field {
  std::string_view Name;
  uint32_t Offset;
  uint32_t Width; // bytes
  Table_Field_Kind Kind = Table_Field_Kind::Number;
};

// Writes a number into field `f` of the record at `record`, in the field's
// byte order, keeping its low bits; a field outside the bytes throws
// std::out_of_range.
inline void Put_Field(std::span<uint8_t> bytes, size_t record, const Table_Field& f, uint64_t value) {
  if (f.Kind == Table_Field_Kind::Number_MSB_First)
    Put_Be(bytes, record + f.Offset, f.Width, value);
  else
    Put_Le(bytes, record + f.Offset, f.Width, value);
}

// Fields follow one another from 0 without gap and end at the record size.
constexpr bool Is_Packed(std::span<const Table_Field> fields, uint32_t size) {
  uint32_t at = 0;
  for (const Table_Field& f : fields) {
    if (f.Offset != at || f.Width == 0 ||
        ((f.Kind == Table_Field_Kind::Number || f.Kind == Table_Field_Kind::Number_MSB_First) && f.Width > 4))
      return false;
    at += f.Width;
  }
  return at == size;
}

// The Modbus master access record.
namespace Access {
inline constexpr uint32_t Size = 32;
inline constexpr Table_Field Position{"position", 0, 2};
inline constexpr Table_Field Bit{"bit", 2, 2};
inline constexpr Table_Field Poll_Time{"poll_time", 4, 4};
inline constexpr Table_Field Slave_ID{"slave_id", 8, 1};
inline constexpr Table_Field Function{"function", 9, 1};
inline constexpr Table_Field Address{"address", 10, 2};
inline constexpr Table_Field NPoint{"npoint", 12, 2};
inline constexpr Table_Field Reserved_14{"reserved_14", 14, 10, Table_Field_Kind::Reserved};
inline constexpr Table_Field Max_Error{"max_error", 24, 4};
inline constexpr Table_Field SNMP_Format{"snmp_format", 28, 1};
inline constexpr Table_Field Reserved_29{"reserved_29", 29, 1, Table_Field_Kind::Reserved};
inline constexpr Table_Field Data_Bytes{"data_bytes", 30, 1};
inline constexpr Table_Field Options{"options", 31, 1}; // 0x1 on change, 0x4 swap bytes, 0x8 swap words
inline constexpr Table_Field Layout[] = {Position,    Bit,        Poll_Time,   Slave_ID,  Function,
                                         Address,     NPoint,     Reserved_14, Max_Error, SNMP_Format,
                                         Reserved_29, Data_Bytes, Options};
static_assert(Is_Packed(Layout, Size));
} // namespace Access

// The Modbus TCP master access record: the access record with the server.
namespace TCP_Access {
inline constexpr uint32_t Size = 32;
inline constexpr Table_Field Port{"port", 14, 2};
inline constexpr Table_Field Server{"server_address", 16, 4, Table_Field_Kind::Address};
inline constexpr Table_Field Reserved_20{"reserved_20", 20, 4, Table_Field_Kind::Reserved};
inline constexpr Table_Field Layout[] = {Access::Position,
                                         Access::Bit,
                                         Access::Poll_Time,
                                         Access::Slave_ID,
                                         Access::Function,
                                         Access::Address,
                                         Access::NPoint,
                                         Port,
                                         Server,
                                         Reserved_20,
                                         Access::Max_Error,
                                         Access::SNMP_Format,
                                         Access::Reserved_29,
                                         Access::Data_Bytes,
                                         Access::Options};
static_assert(Is_Packed(Layout, Size));
} // namespace TCP_Access

// The SNMP object record.
namespace SNMP_Object {
inline constexpr uint32_t Size = 48;
inline constexpr uint32_t Records = 256; // per table: read, then write
inline constexpr Table_Field Position{"position", 0, 2};
inline constexpr Table_Field Bit{"bit", 2, 2};
inline constexpr Table_Field Size_Bits{"size_bits", 4, 2};
inline constexpr Table_Field Conversion{"conversion", 6, 1};
inline constexpr Table_Field Options{"options", 7, 1}; // 0x1 on change, 0x2 on command, 0x4 on timer, 0x8 Int
inline constexpr Table_Field Time{"time", 8, 4};
inline constexpr Table_Field Community{"community_name", 12, 16, Table_Field_Kind::Text};
inline constexpr Table_Field Description{"description", 28, 16, Table_Field_Kind::Text};
inline constexpr Table_Field Trap_Address{"trap_address", 44, 4, Table_Field_Kind::Address};
inline constexpr Table_Field Layout[] = {Position, Bit,       Size_Bits,   Conversion,  Options,
                                         Time,     Community, Description, Trap_Address};
static_assert(Is_Packed(Layout, Size));
} // namespace SNMP_Object

} // namespace weldar
