/*
 * Encodes and decodes the boot protocol's datagrams and payloads, computes the file CRC, and
 * parses the numbers and byte lists of parameter files. Encode and Decode_* frame the header; each
 * Payload builds a command body with Byte_Writer, and the matching Parse_* reads it back with
 * Byte_Reader. Each parser reads every field first and returns nothing when a field is out of
 * range or the reader is not Ok. Requests and replies share the command byte; a reply sets its top
 * bit.
 */
#include "update/Boot_Protocol.h"

#include "app/Common_Routines.h"
#include "platform/Byte_Cursor.h"

#include <array>
#include <charconv>

namespace weldar::boot {

namespace {

constexpr std::string_view Magic_Bytes = "WB";
constexpr uint8_t Reply_Bit = 0x80;

// Accepts exactly the values of Command, 1 to 7.
bool Known_Command(uint8_t c) { return c >= 1 && c <= 7; }

template <class T>
std::optional<T> Ok_Or_None(const Byte_Reader& r, T value) {
  return r.Ok() ? std::optional<T>(std::move(value)) : std::nullopt;
}

std::optional<Processor> Cpu(uint8_t v) {
  // Only 0 and 1 name a processor; any other byte makes the payload invalid.
  if (v > 1)
    return std::nullopt;
  return static_cast<Processor>(v);
}

} // namespace

std::string Encode(const Request& r) {
  return Byte_Writer()
      .Chars(Magic_Bytes)
      .U8(static_cast<uint8_t>(r.Cmd))
      .U16_Le(r.Sequence)
      .Chars(r.Payload)
      .Text();
}

// Status is 0 for done and 1 for refused; Decode_Reply treats any nonzero status as refused.
std::string Encode(const Reply& r) {
  return Byte_Writer()
      .Chars(Magic_Bytes)
      .U8(static_cast<uint8_t>(r.Cmd) | Reply_Bit)
      .U16_Le(r.Sequence)
      .U8(r.Done ? 0 : 1)
      .Chars(r.Payload)
      .Text();
}

std::optional<Request> Decode_Request(std::string_view d) {
  Byte_Reader r(d);
  // Datagrams without the magic prefix are dropped before any other field is looked at.
  if (r.Chars(Magic_Bytes.size()) != Magic_Bytes)
    return std::nullopt;
  uint8_t cmd = r.U8();
  uint16_t seq = r.U16_Le();
  if (!r.Ok() || !Known_Command(cmd))
    return std::nullopt;
  return Request{static_cast<Command>(cmd), seq, std::string(r.Rest_Chars())};
}

std::optional<Reply> Decode_Reply(std::string_view d) {
  Byte_Reader r(d);
  if (r.Chars(Magic_Bytes.size()) != Magic_Bytes)
    return std::nullopt;
  uint8_t cmd = r.U8();
  uint16_t seq = r.U16_Le();
  uint8_t status = r.U8();
  // A datagram without the reply bit is refused, so a request never reads as a reply; 0x85 decodes
  // as a Read reply.
  if (!r.Ok() || !(cmd & Reply_Bit) || !Known_Command(cmd & ~Reply_Bit))
    return std::nullopt;
  return Reply{static_cast<Command>(cmd & ~Reply_Bit), seq, status == 0, std::string(r.Rest_Chars())};
}

std::string Payload(const Hello& h) {
  return Byte_Writer().U8(static_cast<uint8_t>(h.Cpu)).U32_Le(h.Protection_Address).Chars(h.Codes).Text();
}

std::string Payload(const Begin& b) {
  // The name is cut to 255 bytes so its length fits the one-byte length field.
  std::string_view name = std::string_view(b.Name).substr(0, 255);
  return Byte_Writer()
      .U8(static_cast<uint8_t>(b.Cpu))
      .U8(b.Bank_Type)
      .U8(b.Memory_Type)
      .U8(b.Erase)
      .U32_Le(b.Start)
      .U32_Le(b.Size)
      .U8(static_cast<uint8_t>(name.size()))
      .Chars(name)
      .Chars(b.Codes)
      .Text();
}

std::string Payload(const Data& d) { return Byte_Writer().U32_Le(d.Offset).Chars(d.Bytes).Text(); }
std::string Payload_End(uint32_t crc) { return Byte_Writer().U32_Le(crc).Text(); }
std::string Payload(const Read& r) {
  return Byte_Writer().U8(static_cast<uint8_t>(r.Cpu)).U32_Le(r.Address).U16_Le(r.Length).Text();
}
std::string Payload(const Write& w) {
  return Byte_Writer().U8(static_cast<uint8_t>(w.Cpu)).U32_Le(w.Address).Chars(w.Bytes).Text();
}
std::string Payload_Run(Processor cpu) { return Byte_Writer().U8(static_cast<uint8_t>(cpu)).Text(); }

std::optional<Hello> Parse_Hello(std::string_view p) {
  Byte_Reader r(p);
  auto cpu = Cpu(r.U8());
  Hello h;
  h.Protection_Address = r.U32_Le();
  h.Codes = std::string(r.Rest_Chars());
  // The processor is checked only after all reads; the reader's state is checked last by
  // Ok_Or_None.
  if (!cpu)
    return std::nullopt;
  h.Cpu = *cpu;
  return Ok_Or_None(r, h);
}

std::optional<Begin> Parse_Begin(std::string_view p) {
  Byte_Reader r(p);
  auto cpu = Cpu(r.U8());
  Begin b;
  b.Bank_Type = r.U8();
  b.Memory_Type = r.U8();
  b.Erase = r.U8();
  b.Start = r.U32_Le();
  b.Size = r.U32_Le();
  // The length byte is read first, and then that many bytes of name.
  b.Name = r.Chars(r.U8());
  b.Codes = std::string(r.Rest_Chars());
  if (!cpu)
    return std::nullopt;
  b.Cpu = *cpu;
  return Ok_Or_None(r, b);
}

std::optional<Data> Parse_Data(std::string_view p) {
  Byte_Reader r(p);
  Data d;
  d.Offset = r.U32_Le();
  d.Bytes = std::string(r.Rest_Chars());
  // A chunk above Max_Chunk is refused, matching the limit Send_Step_Events keeps.
  if (d.Bytes.size() > Max_Chunk)
    return std::nullopt;
  return Ok_Or_None(r, d);
}

std::optional<uint32_t> Parse_End(std::string_view p) {
  Byte_Reader r(p);
  uint32_t crc = r.U32_Le();
  return Ok_Or_None(r, crc);
}

std::optional<Read> Parse_Read(std::string_view p) {
  Byte_Reader r(p);
  auto cpu = Cpu(r.U8());
  Read rd;
  rd.Address = r.U32_Le();
  rd.Length = r.U16_Le();
  // Lengths above Max_Chunk are refused, so a read-back reply never needs more than one chunk.
  if (!cpu || rd.Length > Max_Chunk)
    return std::nullopt;
  rd.Cpu = *cpu;
  return Ok_Or_None(r, rd);
}

std::optional<Write> Parse_Write(std::string_view p) {
  Byte_Reader r(p);
  auto cpu = Cpu(r.U8());
  Write w;
  w.Address = r.U32_Le();
  w.Bytes = std::string(r.Rest_Chars());
  if (!cpu)
    return std::nullopt;
  w.Cpu = *cpu;
  return Ok_Or_None(r, w);
}

std::optional<Processor> Parse_Run(std::string_view p) {
  Byte_Reader r(p);
  auto cpu = Cpu(r.U8());
  return r.Ok() ? cpu : std::nullopt;
}

uint32_t Crc32(std::string_view bytes) {
  // The table is built once, on the first call (a function-local static). Each entry shifts one
  // byte value through eight reflected steps of the polynomial.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k)
        c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  // The register starts at all ones and is inverted at the end, as CRC-32 requires; an empty input
  // gives 0.
  uint32_t crc = 0xFFFFFFFFu;
  for (char ch : bytes)
    crc = table[(crc ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::optional<uint32_t> Parse_Number(std::string_view text) {
  text = Trim_Blanks(text);
  int base = 10;
  // The size test leaves "0x" alone as decimal, where it then fails at 'x'; from_chars takes no
  // prefix, so it is removed first.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  uint32_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
  // Empty text, overflow such as "4294967296" and trailing text such as "12ab" all give nothing.
  // Example: "0x78100" gives 491776.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return v;
}

std::optional<std::string> Parse_Byte_List(std::string_view text) {
  std::string bytes;
  // Example: "0x00, 0x01" gives two bytes; a trailing comma ends the list, while "1,,2" or "0x100"
  // gives nothing.
  while (!Trim_Blanks(text).empty()) {
    size_t comma = text.find(',');
    auto v = Parse_Number(text.substr(0, comma));
    if (!v || *v > 0xFF)
      return std::nullopt;
    bytes += static_cast<char>(*v);
    if (comma == std::string_view::npos)
      break;
    text.remove_prefix(comma + 1);
  }
  return bytes;
}

} // namespace weldar::boot
