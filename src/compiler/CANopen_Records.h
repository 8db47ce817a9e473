#pragma once
// The CANopen records in the banks: the 32-byte object record of the six SDO
// and PDO tables, seen as an SDO row or as a PDO row, and the 4-byte node
// guarding record. Little-endian.
#include "compiler/Table_Records.h"

#include <cstddef>
#include <string_view>

namespace weldar {

namespace CANopen_Object {
inline constexpr uint32_t Size = 32;

// An SDO server or client row.
namespace SDO {
inline constexpr Table_Field Reserved_0{"reserved_0", 0, 4, Table_Field_Kind::Reserved};
inline constexpr Table_Field Index{"index", 4, 2};
inline constexpr Table_Field Sub_Index{"sub_index", 6, 1};
inline constexpr Table_Field Device_ID{"device_id", 7, 1}; // client rows
inline constexpr Table_Field Poll_Time{"poll_time", 8, 4}; // client rows
inline constexpr Table_Field Reserved_12{"reserved_12", 12, 8, Table_Field_Kind::Reserved};
inline constexpr Table_Field Address_B1{"address_b1", 20, 2};
inline constexpr Table_Field Address_B2{"address_b2", 22, 2};
inline constexpr Table_Field Address_B3{"address_b3", 24, 2};
inline constexpr Table_Field Address_B4{"address_b4", 26, 2};
inline constexpr Table_Field NByte{"nbyte", 28, 1};
inline constexpr Table_Field Mode{"mode", 29, 1}; // 0x1 write, 0x2 on change
inline constexpr Table_Field Reserved_30{"reserved_30", 30, 2, Table_Field_Kind::Reserved};
inline constexpr Table_Field Layout[] = {Reserved_0,  Index,      Sub_Index,  Device_ID,  Poll_Time,
                                         Reserved_12, Address_B1, Address_B2, Address_B3, Address_B4,
                                         NByte,       Mode,       Reserved_30};
static_assert(Is_Packed(Layout, Size));
inline constexpr const Table_Field* Addresses[] = {&Address_B1, &Address_B2, &Address_B3, &Address_B4};
} // namespace SDO

// A receive or transmit PDO row: the addresses of data bytes 1 to 8.
namespace PDO {
inline constexpr Table_Field COB_ID{"cob_id", 0, 4};
inline constexpr Table_Field Reserved_4{"reserved_4", 4, 4, Table_Field_Kind::Reserved};
inline constexpr Table_Field Time{"time", 8, 4}; // time-out, send time, or the sync count in sync mode
inline constexpr Table_Field Address_B1{"address_b1", 12, 2};
inline constexpr Table_Field Address_B2{"address_b2", 14, 2};
inline constexpr Table_Field Address_B3{"address_b3", 16, 2};
inline constexpr Table_Field Address_B4{"address_b4", 18, 2};
inline constexpr Table_Field Address_B5{"address_b5", 20, 2};
inline constexpr Table_Field Address_B6{"address_b6", 22, 2};
inline constexpr Table_Field Address_B7{"address_b7", 24, 2};
inline constexpr Table_Field Address_B8{"address_b8", 26, 2};
inline constexpr Table_Field Dimension{"dimension", 28, 1};
inline constexpr Table_Field Mode{"mode", 29, 1}; // 0x1 transmit, 0x2 on change, 0x4 add ID, 0x8 sync
inline constexpr Table_Field Reserved_30{"reserved_30", 30, 2, Table_Field_Kind::Reserved};
inline constexpr Table_Field Layout[] = {COB_ID,     Reserved_4, Time,       Address_B1, Address_B2,
                                         Address_B3, Address_B4, Address_B5, Address_B6, Address_B7,
                                         Address_B8, Dimension,  Mode,       Reserved_30};
static_assert(Is_Packed(Layout, Size));
inline constexpr const Table_Field* Addresses[] = {&Address_B1, &Address_B2, &Address_B3, &Address_B4,
                                                   &Address_B5, &Address_B6, &Address_B7, &Address_B8};
} // namespace PDO

// The six tables of the CANopen tables image, in image order.
struct Table_Span {
  std::string_view Name; // as a bank listing names its records
  uint32_t First;        // first record in the image
  uint32_t Records;
  bool Is_PDO;
};
inline constexpr Table_Span Tables[] = {
    {"sdo server read", 0, 512, false},    {"sdo server write", 512, 512, false},
    {"sdo client read", 1024, 256, false}, {"sdo client write", 1280, 256, false},
    {"receive pdo", 1536, 128, true},      {"transmit pdo", 1664, 128, true}};
inline constexpr uint32_t Records = 1792;

constexpr bool Tables_Follow_One_Another() {
  uint32_t at = 0;
  for (const Table_Span& t : Tables) {
    if (t.First != at)
      return false;
    at += t.Records;
  }
  return at == Records;
}
static_assert(Tables_Follow_One_Another());

// The table of a record of the image.
constexpr const Table_Span& Table_Of(size_t record) {
  for (const Table_Span& t : Tables)
    if (record < size_t{t.First} + t.Records)
      return t;
  return Tables[std::size(Tables) - 1];
}
} // namespace CANopen_Object

namespace Node_Guard_Record {
inline constexpr uint32_t Size = 4;
inline constexpr uint32_t Records = 128;
inline constexpr Table_Field Guard_Time{"guard_time", 0, 2};
inline constexpr Table_Field Node_ID{"node_id", 2, 1};
inline constexpr Table_Field Life_Time_Factor{"life_time_factor", 3, 1};
inline constexpr Table_Field Layout[] = {Guard_Time, Node_ID, Life_Time_Factor};
static_assert(Is_Packed(Layout, Size));
} // namespace Node_Guard_Record

} // namespace weldar
