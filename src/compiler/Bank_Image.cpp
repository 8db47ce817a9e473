/*
 * Lays records into fixed 2,048-byte blocks that end in a four-byte byte sum, and keeps a list of
 * what each image holds where. A header record is split: its first 712 bytes stay at 0 and the
 * rest moves to 1912. Header_Record_Bytes and Header_Image_Offset undo or map that split.
 * Bank_Image grows its byte vector through Append, Put_At or Raw and records a Segment for each
 * part. Put_At and Note re-sort the list by offset; Append keeps it ordered by writing at the
 * current end, since Put_At also grows the vector.
 */
#include "compiler/Bank_Image.h"

#include "compiler/Device_Records.h"

#include <algorithm>
#include <numeric>

namespace weldar {

// The record's tail ends where the block checksum begins.
static_assert(Header_Tail_At + (H::Size - Header_Front) == Checksum_Offset);

uint32_t Block_Checksum(std::span<const uint8_t> block) {
  // At most the first 2044 bytes are summed, and a shorter span sums only what it has: bytes 1, 2,
  // 3 give 6. The largest possible sum, 2044 × 255 = 521,220, fits easily in 32 bits.
  size_t n = std::min(block.size(), Checksum_Offset);
  return std::accumulate(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n), uint32_t{0},
                         [](uint32_t sum, uint8_t b) { return sum + b; });
}

size_t Header_Image_Offset(size_t record_offset) {
  // Bytes below 712 keep their offset; the rest shift by 1200. Byte 100 stays at 100, byte 712
  // goes to 1912, and by the static_assert the record's last byte, 843, goes to 2043.
  return record_offset < Header_Front ? record_offset : record_offset - Header_Front + Header_Tail_At;
}

std::vector<uint8_t> Header_Image(const Record& header) {
  std::span<const uint8_t> r = header.Bytes();
  std::vector<uint8_t> image(Block_Size, 0);
  // The record must hold at least Header_Front bytes; the tail copy then runs from 712 to the
  // record's end.
  std::copy_n(r.begin(), Header_Front, image.begin());
  std::copy(r.begin() + Header_Front, r.end(), image.begin() + Header_Tail_At);
  // The checksum is taken after both copies, so the zero gap between 712 and 1911 is part of the
  // sum.
  Put_U32(image, Checksum_Offset, Block_Checksum(image));
  return image;
}

std::vector<uint8_t> Header_Record_Bytes(std::span<const uint8_t> image) {
  std::vector<uint8_t> r(H::Size, 0);
  std::copy_n(image.begin(), Header_Front, r.begin());
  // This is the inverse of Header_Image, and the image must reach at least to 2044.
  std::copy_n(image.begin() + Header_Tail_At, H::Size - Header_Front, r.begin() + Header_Front);
  return r;
}

std::vector<uint8_t> Param_Image(const Record& record) {
  std::span<const uint8_t> r = record.Bytes();
  std::vector<uint8_t> image(Block_Size, 0);
  // A record longer than 2044 bytes is cut there; for a 2,048-byte record, the block checksum
  // takes the place of its last four bytes.
  std::copy_n(r.begin(), std::min(r.size(), Checksum_Offset), image.begin());
  Put_U32(image, Checksum_Offset, Block_Checksum(image));
  return image;
}

std::string_view Segment_Name(Segment_Kind kind) {
  switch (kind) {
  case Segment_Kind::Header_Image: return "header image";
  case Segment_Kind::Param_Image: return "parameter image";
  case Segment_Kind::SNMP_Trap_Image: return "SNMP_Trap_Image";
  case Segment_Kind::Modbus_Access: return "Modbus access records";
  case Segment_Kind::Modbus_TCP_Access: return "Modbus TCP access image";
  case Segment_Kind::CANopen_Tables: return "CANopen tables image";
  case Segment_Kind::Node_Guard: return "node guarding image";
  case Segment_Kind::Frame_Tables: return "frame tables image";
  case Segment_Kind::CAN_Frames: return "CAN frame records";
  case Segment_Kind::DeviceNet: return "DeviceNet image";
  case Segment_Kind::DMX: return "DMX image";
  case Segment_Kind::MBus_Mark: return "M-Bus mark";
  case Segment_Kind::MBus_Network: return "M-Bus network";
  case Segment_Kind::MBus_SNMP: return "M-Bus SNMP records";
  }
  // This is reached only for a value outside the enumerators.
  return "?";
}

size_t Bank_Image::Append(Segment_Kind kind, std::span<const uint8_t> bytes, Record_Kind record) {
  // The old length is where the new bytes begin.
  Parts.push_back({kind, record, Data.size(), bytes.size()});
  Data.insert(Data.end(), bytes.begin(), bytes.end());
  // The returned length is also the offset of the next append.
  return Data.size();
}

void Bank_Image::Put_At(size_t offset, Segment_Kind kind, std::span<const uint8_t> bytes,
                        Record_Kind record) {
  // Any gap between the old end and the offset is filled with zeros.
  if (Data.size() < offset + bytes.size())
    Data.resize(offset + bytes.size(), 0);
  std::copy(bytes.begin(), bytes.end(), Data.begin() + static_cast<std::ptrdiff_t>(offset));
  // A part whose first byte is overwritten no longer describes the bytes,
  // even when it runs on past them (an M-Bus network longer than the block
  // written over its start).
  std::erase_if(Parts, [&](const Segment& s) {
    // The max with 1 lets a zero-length write still drop a part that starts exactly at the offset.
    // For a write of 2048 bytes at 100, parts starting at 100 to 2147 go. A part starting at 50
    // stays, even though it overlaps the write.
    return s.Offset >= offset && s.Offset < offset + std::max<size_t>(bytes.size(), 1);
  });
  Parts.push_back({kind, record, offset, bytes.size()});
  // The new part joins the end of the list, so sorting by offset restores the order the listing
  // walks in.
  std::sort(Parts.begin(), Parts.end(),
            [](const Segment& a, const Segment& b) { return a.Offset < b.Offset; });
}

// Records a part for bytes already laid through Raw() without touching them. No earlier part is
// removed, and the record kind is always Header.
void Bank_Image::Note(Segment_Kind kind, size_t offset, size_t length) {
  Parts.push_back({kind, Record_Kind::Header, offset, length});
  std::sort(Parts.begin(), Parts.end(),
            [](const Segment& a, const Segment& b) { return a.Offset < b.Offset; });
}

} // namespace weldar
