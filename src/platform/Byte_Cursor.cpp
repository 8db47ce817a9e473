/*
 * Gives Byte_Reader its failure path, and gives the offset-based big-endian store and the offset
 * reads their checks. Each offset call first bounds the field, which throws std::out_of_range
 * through Field_Outside, and then stores the bytes or reads them through a Byte_Reader over
 * exactly that field.
 */
#include "platform/Byte_Cursor.h"

#include <stdexcept>

namespace weldar {

void Byte_Reader::Fail(std::string_view why) {
  // A reader that already failed keeps its first reason and offset, which matters because Pos was
  // moved to Size then.
  if (!Ok())
    return;
  // An empty reason is replaced, since an empty Why would make Ok() true again.
  Why = why.empty() ? "failed" : why;
  Where = Pos;
  // Nothing is read after the first error.
  Pos = Size;
}

void Byte_Reader::Fail_Read() { Fail("read past the end"); }

void Field_Outside(size_t size, size_t offset, unsigned width) {
  throw std::out_of_range("a field of " + std::to_string(width) + " bytes at " + std::to_string(offset) +
                          " lies outside " + std::to_string(size) + " bytes");
}

namespace {

void Check_Field(size_t size, size_t offset, unsigned width) {
  // The subtraction is only reached once offset <= size, so it cannot wrap: size 4, offset 3,
  // width 2 gives 2 > 1 and throws.
  if (width > 8 || offset > size || width > size - offset)
    Field_Outside(size, offset, width);
}

} // namespace

void Put_Be(std::span<uint8_t> bytes, size_t offset, unsigned width, uint64_t value) {
  Check_Field(bytes.size(), offset, width);
  for (unsigned i = 0; i < width; ++i)
    bytes[offset + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

uint64_t Get_Le(std::span<const uint8_t> bytes, size_t offset, unsigned width) {
  Check_Field(bytes.size(), offset, width);
  // The field was checked, so this reader cannot fail and reads all width bytes.
  return Byte_Reader(bytes.subspan(offset, width)).Le(width);
}

uint64_t Get_Be(std::span<const uint8_t> bytes, size_t offset, unsigned width) {
  Check_Field(bytes.size(), offset, width);
  return Byte_Reader(bytes.subspan(offset, width)).Be(width);
}

} // namespace weldar
