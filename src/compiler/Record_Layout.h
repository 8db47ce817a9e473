#pragma once
// Device records described as data. Each record is a packed list of fields
// (name, offset, kind, count, reset value); resetting a record, encoding into
// it and listing a bank file all read the same description. Multi-byte values
// are little-endian; texts are 8-bit characters in zero-filled fields without
// terminator; an IPv4 address is four bytes in written order. The bytes are
// written through the platform's typed calls at offsets (Put_Le, Get_Le).
#include "platform/Byte_Cursor.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace weldar {

// The records the compiler fills. A field belongs to one of them, so a field
// of one record used on another is caught at once.
enum class Record_Kind : uint8_t { Header, Param, Profibus, Ethernet, MBus_Param, MBus_Net };

enum class Field_Kind : uint8_t {
  U8,
  U16,
  U32,   // Count elements of that width
  Bytes, // Count bytes, each reset to Reset; listed in hexadecimal
  Text,  // Count bytes of 8-bit characters
  IPv4   // four bytes; Reset holds a.b.c.d as a << 24 | b << 16 | c << 8 | d
};

struct Field {
  Record_Kind Record;
  std::string_view Name;
  uint32_t Offset;
  Field_Kind Kind;
  uint32_t Count; // elements of U8/U16/U32; bytes of Bytes/Text; 1 for IPv4
  uint32_t Reset;

  constexpr bool Is_Number() const {
    return Kind == Field_Kind::U8 || Kind == Field_Kind::U16 || Kind == Field_Kind::U32;
  }
  constexpr uint32_t Element_Width() const {
    switch (Kind) {
    case Field_Kind::U8:
    case Field_Kind::Bytes:
    case Field_Kind::Text: return 1;
    case Field_Kind::U16: return 2;
    case Field_Kind::U32:
    case Field_Kind::IPv4: return 4;
    }
    return 0;
  }
  constexpr uint32_t Width() const { return Element_Width() * Count; }
  constexpr uint32_t End() const { return Offset + Width(); }
};

// Field constructors of one record: Field_Maker<Record_Kind::Header>::U32(...).
template <Record_Kind K>
struct Field_Maker {
  static constexpr Field U8(std::string_view name, uint32_t offset, uint32_t reset = 0) {
    return {K, name, offset, Field_Kind::U8, 1, reset};
  }
  static constexpr Field U16(std::string_view name, uint32_t offset, uint32_t reset = 0) {
    return {K, name, offset, Field_Kind::U16, 1, reset};
  }
  static constexpr Field U32(std::string_view name, uint32_t offset, uint32_t reset = 0) {
    return {K, name, offset, Field_Kind::U32, 1, reset};
  }
  static constexpr Field Words(std::string_view name, uint32_t offset, uint32_t count) {
    return {K, name, offset, Field_Kind::U32, count, 0};
  }
  static constexpr Field Bytes(std::string_view name, uint32_t offset, uint32_t count, uint32_t reset = 0) {
    return {K, name, offset, Field_Kind::Bytes, count, reset};
  }
  static constexpr Field Text(std::string_view name, uint32_t offset, uint32_t count) {
    return {K, name, offset, Field_Kind::Text, count, 0};
  }
  static constexpr Field IPv4(std::string_view name, uint32_t offset, uint32_t reset = 0) {
    return {K, name, offset, Field_Kind::IPv4, 1, reset};
  }
};

constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return a << 24 | b << 16 | c << 8 | d;
}

// A layout is packed when its fields follow one another from offset 0 without
// gap or overlap, all belong to the record, and they end exactly at its size;
// every reset value must fit its field.
constexpr bool Is_Packed(std::span<const Field> fields, Record_Kind record, uint32_t size) {
  uint32_t at = 0;
  for (const Field& f : fields) {
    if (f.Record != record || f.Offset != at || f.Count == 0)
      return false;
    if (f.Is_Number() && f.Element_Width() < 4 && f.Reset >> (8 * f.Element_Width()) != 0)
      return false;
    if ((f.Kind == Field_Kind::Bytes && f.Reset > 0xFF) || (f.Kind == Field_Kind::IPv4 && f.Count != 1))
      return false;
    at = f.End();
  }
  return at == size;
}

// The description of a record kind.
std::span<const Field> Layout_Of(Record_Kind kind);
uint32_t Size_Of(Record_Kind kind);
std::string_view Record_Name(Record_Kind kind);

// A record's bytes, written through its fields. Numbers keep their low bits;
// texts are cut to their field.
class Record {
public:
  explicit Record(Record_Kind kind);

  Record_Kind Kind() const { return Which; }
  // Every byte 0, then each field's reset value.
  void Reset();

  void Set(const Field& f, uint64_t value, uint32_t index = 0);
  uint32_t Get(const Field& f, uint32_t index = 0) const;
  void Or(const Field& f, uint32_t bits) { Set(f, Get(f) | bits); }
  void Clear_Bits(const Field& f, uint32_t bits) { Set(f, Get(f) & ~bits); }
  // One byte per UTF-16 code unit of the text (its low byte), then zeros.
  void Set_Text(const Field& f, std::string_view utf8);
  // Raw bytes, then zeros.
  void Set_Bytes(const Field& f, std::span<const uint8_t> bytes);
  void Set_IP(const Field& f, const std::array<uint8_t, 4>& ip);
  std::array<uint8_t, 4> Get_IP(const Field& f) const;
  // Copies a field of another record (same width) byte for byte.
  void Copy(const Field& to, const Record& from, const Field& field);

  std::span<const uint8_t> Bytes() const { return Data; }
  std::span<uint8_t> Bytes() { return Data; }

private:
  void Check(const Field& f) const;

  Record_Kind Which;
  std::vector<uint8_t> Data;
};

} // namespace weldar
