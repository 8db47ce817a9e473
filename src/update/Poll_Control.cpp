/*
 * Builds and parses the poll control datagrams. Each one is a one-byte command code followed by
 * its payload, written with Byte_Writer and read with Byte_Reader. Status maps go through two
 * helpers: one packs a vector of disabled flags into bytes, the other unpacks bytes back into
 * flags. A map built by B0_Reply or B1_Request therefore reads back through B0_Reply_Status or
 * B1_Request_Status as the same flags, padded with cleared flags to whole bytes. Every parser
 * starts with After_Code and returns nothing once its reader has failed.
 */
#include "update/Poll_Control.h"

#include "platform/Byte_Cursor.h"

namespace weldar {

namespace {

// The status map of `bytes` bytes: bit j of byte k is poll k * 8 + j + 1.
std::string Status_Bytes(const std::vector<bool>& disabled, size_t bytes) {
  // The loop's i / 8 < bytes bound drops flags that do not fit. Example: poll 10 (i = 9) sets bit
  // 1 of byte 1.
  std::string map(bytes, '\0');
  for (size_t i = 0; i < disabled.size() && i / 8 < bytes; ++i)
    if (disabled[i])
      map[i / 8] = static_cast<char>(static_cast<uint8_t>(map[i / 8]) | (1u << (i % 8)));
  return map;
}

std::vector<bool> Status_Bits(std::span<const uint8_t> bytes) {
  // Every bit of every byte becomes a flag, so the result has eight entries per byte. This
  // includes padding bits beyond the last real poll: 129 bytes give 1032 flags.
  std::vector<bool> disabled(bytes.size() * 8);
  for (size_t i = 0; i < disabled.size(); ++i)
    disabled[i] = (bytes[i / 8] >> (i % 8)) & 1;
  return disabled;
}

// A reader past the command code when the datagram begins with `c`; a failed
// reader otherwise.
Byte_Reader After_Code(std::string_view d, Poll_Command c) {
  // The code byte is consumed whatever it is. A mismatch marks the reader with Fail, which every
  // parser below tests before it returns a result.
  Byte_Reader r(d);
  if (r.U8() != c)
    r.Fail("another command");
  return r;
}

} // namespace

std::string B1_Request(const std::vector<bool>& disabled) {
  // The last status byte stays 0: it lies beyond the 1024 polls of the table.
  std::vector<bool> polls(disabled.begin(), disabled.begin() + std::min<size_t>(disabled.size(), 1024));
  // The map always has Status_Map_Bytes bytes, with unset positions left zero. Every B1 request is
  // therefore 130 bytes long.
  return Byte_Writer().U8(B1_Write_Status).Chars(Status_Bytes(polls, Status_Map_Bytes)).Text();
}

std::string B3_Request(bool enable) {
  return Byte_Writer().U8(B3_Write_Transparent).U8(enable ? 1 : 0).Text();
}

std::string B5_Request(uint8_t slave_id, bool disable) {
  // The slave id and the poll number are single bytes, so these requests can only name values up
  // to 255.
  return Byte_Writer().U8(B5_Slave_Polls).U8(slave_id).U8(disable ? 1 : 0).Text();
}

std::string B6_Request(uint8_t poll, bool disable) {
  return Byte_Writer().U8(B6_One_Poll).U8(poll).U8(disable ? 1 : 0).Text();
}

std::optional<std::vector<bool>> B0_Reply_Status(std::string_view d) {
  Byte_Reader r = After_Code(d, B0_Read_Status);
  if (r.At_End()) // no status byte, or not a B0 reply
    return std::nullopt;
  // Status bytes of any count are accepted, and the number of flags follows the number of bytes.
  return Status_Bits(r.Rest());
}

std::optional<std::vector<uint32_t>> B2_Reply_Errors(std::string_view d) {
  Byte_Reader r = After_Code(d, B2_Read_Errors);
  if (!r.Ok())
    return std::nullopt;
  std::vector<uint32_t> errors;
  errors.reserve(r.Remaining() / 4);
  // Counters are taken four bytes at a time. Example: 10 bytes after the code give two counters,
  // and the last 2 bytes are ignored.
  while (r.Remaining() >= 4)
    errors.push_back(r.U32_Le());
  return errors;
}

std::optional<bool> B4_Reply_Transparent(std::string_view d) {
  Byte_Reader r = After_Code(d, B4_Read_Transparent);
  // The mode byte is read before the check, so a datagram holding only the code fails. Any value
  // other than 1 counts as off.
  const uint8_t mode = r.U8();
  if (!r.Ok())
    return std::nullopt;
  return mode == 1;
}

// Unlike B1_Request, there is no 1024-poll cut here: up to 1032 flags are packed.
std::string B0_Reply(const std::vector<bool>& disabled) {
  return Byte_Writer().U8(B0_Read_Status).Chars(Status_Bytes(disabled, Status_Map_Bytes)).Text();
}

// There is no count prefix; the reader derives the number of counters from the datagram's length.
std::string B2_Reply(const std::vector<uint32_t>& errors) {
  Byte_Writer w;
  w.U8(B2_Read_Errors);
  for (uint32_t v : errors)
    w.U32_Le(v);
  return std::move(w).Text();
}

std::string B4_Reply(bool transparent) {
  return Byte_Writer().U8(B4_Read_Transparent).U8(transparent ? 1 : 0).Text();
}

std::optional<std::vector<bool>> B1_Request_Status(std::string_view d) {
  Byte_Reader r = After_Code(d, B1_Write_Status);
  // A request shorter than 129 bytes after the code fails the reader. Bytes beyond the map are not
  // checked.
  std::span<const uint8_t> map = r.Bytes(Status_Map_Bytes);
  if (!r.Ok())
    return std::nullopt;
  return Status_Bits(map);
}

} // namespace weldar
