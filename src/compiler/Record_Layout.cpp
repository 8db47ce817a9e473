/*
 * Maps each record kind to its field layout, size and name, and holds one record's bytes with
 * access by field. Reset images are built once per kind, on first use, and copied into each new or
 * reset record. Every accessor except Set_Text first checks that the field belongs to this
 * record's kind and ends inside its bytes; Set_Text converts UTF-8 and passes the bytes to
 * Set_Bytes, which does that check.
 */
#include "compiler/Record_Layout.h"

#include "compiler/Device_Records.h"
#include "platform/Ansi_Text.h"

#include <algorithm>
#include <stdexcept>

namespace weldar {

std::span<const Field> Layout_Of(Record_Kind kind) {
  switch (kind) {
  case Record_Kind::Header: return H::Layout;
  case Record_Kind::Param: return P::Layout;
  case Record_Kind::Profibus: return R3::Layout;
  case Record_Kind::Ethernet: return R31::Layout;
  case Record_Kind::MBus_Param: return MBP::Layout;
  case Record_Kind::MBus_Net: return MBN::Layout;
  }
  // Reached only when the kind holds a value that is none of the listed enumerators.
  throw std::logic_error("unknown record kind");
}

uint32_t Size_Of(Record_Kind kind) {
  // The size is the end of the last listed field, so each layout must end with the field that ends
  // last; an empty layout would make back() undefined.
  const Field& last = Layout_Of(kind).back();
  return last.End();
}

std::string_view Record_Name(Record_Kind kind) {
  switch (kind) {
  case Record_Kind::Header: return "Header_Record";
  case Record_Kind::Param: return "Param_Record";
  case Record_Kind::Profibus: return "Profibus_Record";
  case Record_Kind::Ethernet: return "Ethernet_Record";
  case Record_Kind::MBus_Param: return "M-Bus parameter record";
  case Record_Kind::MBus_Net: return "M-Bus network record";
  }
  return "?";
}

namespace {

// A record's bytes after its reset: every byte 0, then each field's reset
// value. Built once per record kind.
std::vector<uint8_t> Build_Reset_Bytes(Record_Kind kind) {
  // Text fields keep these zeros, since the loop below skips them.
  std::vector<uint8_t> data(Size_Of(kind), 0);
  for (const Field& f : Layout_Of(kind)) {
    switch (f.Kind) {
    case Field_Kind::U8:
    case Field_Kind::U16:
    case Field_Kind::U32:
      // Each element of an array field gets the same reset value; for example a U16 field with
      // Count 3 at offset 10 fills bytes 10 through 15.
      for (uint32_t i = 0; i < f.Count; ++i)
        Put_Le(data, f.Offset + i * f.Element_Width(), f.Element_Width(), f.Reset);
      break;
    case Field_Kind::Bytes:
      // A Bytes field takes only the low byte of its reset value, repeated Count times.
      std::fill_n(data.begin() + f.Offset, f.Count, static_cast<uint8_t>(f.Reset));
      break;
    case Field_Kind::IPv4: Put_Be(data, f.Offset, 4, f.Reset); break;
    case Field_Kind::Text: break;
    }
  }
  return data;
}

const std::vector<uint8_t>& Reset_Bytes(Record_Kind kind) {
  // The entries must follow the enum's order, since the lookup below indexes by the kind's numeric
  // value; all six images are built on the first call.
  static const std::array<std::vector<uint8_t>, 6> all = {
      Build_Reset_Bytes(Record_Kind::Header),     Build_Reset_Bytes(Record_Kind::Param),
      Build_Reset_Bytes(Record_Kind::Profibus),   Build_Reset_Bytes(Record_Kind::Ethernet),
      Build_Reset_Bytes(Record_Kind::MBus_Param), Build_Reset_Bytes(Record_Kind::MBus_Net)};
  return all[static_cast<size_t>(kind)];
}

} // namespace

Record::Record(Record_Kind kind) : Which(kind), Data(Reset_Bytes(kind)) {}

void Record::Reset() { Data = Reset_Bytes(Which); }

void Record::Check(const Field& f) const {
  if (f.Record != Which || f.End() > Data.size())
    throw std::logic_error("field " + std::string(f.Name) + " is not a field of " +
                           std::string(Record_Name(Which)));
}

void Record::Set(const Field& f, uint64_t value, uint32_t index) {
  Check(f);
  // The index must be below the field's Count, so a single number field takes only index 0.
  if (!f.Is_Number() || index >= f.Count)
    throw std::logic_error("field " + std::string(f.Name) + " is not a number");
  Put_Le(Data, f.Offset + index * f.Element_Width(), f.Element_Width(), value);
}

uint32_t Record::Get(const Field& f, uint32_t index) const {
  Check(f);
  if (!f.Is_Number() || index >= f.Count)
    throw std::logic_error("field " + std::string(f.Name) + " is not a number");
  // Values wider than 32 bits are cut to their low 32 bits.
  return static_cast<uint32_t>(Get_Le(Data, f.Offset + index * f.Element_Width(), f.Element_Width()));
}

void Record::Set_Bytes(const Field& f, std::span<const uint8_t> bytes) {
  Check(f);
  auto at = Data.begin() + f.Offset;
  // Zeroing first leaves a shorter input padded with zeros; a longer one is cut, so 5 bytes into a
  // 3-byte field keep the first 3.
  std::fill_n(at, f.Width(), 0);
  std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), f.Width()), at);
}

void Record::Set_Text(const Field& f, std::string_view utf8) {
  std::string low = Utf8_Low_Bytes(utf8);
  Set_Bytes(f, std::span(reinterpret_cast<const uint8_t*>(low.data()), low.size()));
}

void Record::Set_IP(const Field& f, const std::array<uint8_t, 4>& ip) {
  Check(f);
  std::copy(ip.begin(), ip.end(), Data.begin() + f.Offset);
}

std::array<uint8_t, 4> Record::Get_IP(const Field& f) const {
  Check(f);
  std::array<uint8_t, 4> ip;
  std::copy_n(Data.begin() + f.Offset, 4, ip.begin());
  return ip;
}

void Record::Copy(const Field& to, const Record& from, const Field& field) {
  Check(to);
  from.Check(field);
  // Only the widths must match, so a field can be copied between records of different kinds.
  if (to.Width() != field.Width())
    throw std::logic_error("fields " + std::string(to.Name) + " and " + std::string(field.Name) +
                           " differ in width");
  std::copy_n(from.Data.begin() + field.Offset, field.Width(), Data.begin() + to.Offset);
}

} // namespace weldar
