#pragma once
// Bank images: byte arrays that the compile steps fill from offset 0 upwards,
// each step appending at the current length. Images grow with their content
// (product type 19 puts 57,344 bytes into image 0). Each image also keeps the
// list of what was put where, so a bank file can be listed field by field.
#include "app/Product_Family.h"
#include "compiler/Record_Layout.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace weldar {

// The two fixed block forms carrying records: `Block_Size` (2,048) bytes
// with the `Block_Checksum` of bytes 0 to 2043 in the last four.
inline constexpr size_t Checksum_Offset = 2044;

// Sum of bytes 0 to 2043, each 0 to 255, in a 32-bit accumulator.
uint32_t Block_Checksum(std::span<const uint8_t> block);

// The header image: record bytes 0-711 at 0, zeros, bytes 712-839 at 1912,
// the record's checksum field at 2040, the block checksum at 2044.
inline constexpr size_t Header_Front = 712;    // record bytes that stay in place
inline constexpr size_t Header_Tail_At = 1912; // where the rest of the record goes
std::vector<uint8_t> Header_Image(const Record& header);
// The record's bytes back from a header image.
std::vector<uint8_t> Header_Record_Bytes(std::span<const uint8_t> image);
// Where header record byte n lies in the header image.
size_t Header_Image_Offset(size_t record_offset);

// The parameter image form: the record's bytes, zeros up to 2043, the block
// checksum at 2044 (a 2,048-byte record's own last four bytes are its
// checksum field).
std::vector<uint8_t> Param_Image(const Record& record);

// The images (`Image_Index`) are named beside the product families, whose
// rows say which image goes into which bank file.

// What a part of an image holds.
enum class Segment_Kind : uint8_t {
  Header_Image,
  Param_Image, // a record in the parameter image form (Segment::Record says which)
  SNMP_Trap_Image,
  Modbus_Access,
  Modbus_TCP_Access,
  CANopen_Tables,
  Node_Guard,
  Frame_Tables,
  CAN_Frames,
  DeviceNet,
  DMX,
  MBus_Mark, // the 0xC0 byte in front of an M-Bus network
  MBus_Network,
  MBus_SNMP
};
std::string_view Segment_Name(Segment_Kind kind);

struct Segment {
  Segment_Kind Kind;
  Record_Kind Record; // for Header_Image and Param_Image
  size_t Offset;
  size_t Length;
};

class Bank_Image {
public:
  size_t Length() const { return Data.size(); }
  std::span<const uint8_t> Bytes() const { return Data; }
  const std::vector<Segment>& Segments() const { return Parts; }

  // Appends at the current length; returns the new length.
  size_t Append(Segment_Kind kind, std::span<const uint8_t> bytes, Record_Kind record = Record_Kind::Header);
  // Writes at an offset, growing the image with zeros as needed; parts whose
  // first byte the new bytes overwrite are forgotten.
  void Put_At(size_t offset, Segment_Kind kind, std::span<const uint8_t> bytes,
              Record_Kind record = Record_Kind::Header);
  // Direct access for encoders that lay out their own bytes.
  std::vector<uint8_t>& Raw() { return Data; }
  void Note(Segment_Kind kind, size_t offset, size_t length);

private:
  std::vector<uint8_t> Data;
  std::vector<Segment> Parts;
};

} // namespace weldar
