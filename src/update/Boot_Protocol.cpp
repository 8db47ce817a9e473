#include "update/Boot_Protocol.h"

#include "app/Common_Routines.h"

#include <array>
#include <charconv>

namespace weldar::boot {

namespace {

constexpr std::string_view kMagic = "WB";
constexpr uint8_t kReply_Bit = 0x80;

class Writer {
public:
  Writer& U8(uint8_t v) {
    Out += static_cast<char>(v);
    return *this;
  }
  Writer& U16(uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
  Writer& U32(uint32_t v) { return U16(v & 0xFFFF).U16(static_cast<uint16_t>(v >> 16)); }
  Writer& Bytes(std::string_view b) {
    Out += b;
    return *this;
  }
  std::string Out;
};

// Reads in order; the first read past the end marks the cursor failed and
// every later read gives 0.
class Reader {
public:
  explicit Reader(std::string_view in) : In(in) {}
  uint8_t U8() {
    if (At >= In.size()) {
      Failed = true;
      return 0;
    }
    return static_cast<uint8_t>(In[At++]);
  }
  uint16_t U16() {
    uint16_t lo = U8();
    return static_cast<uint16_t>(lo | U8() << 8);
  }
  uint32_t U32() {
    uint32_t lo = U16();
    return lo | static_cast<uint32_t>(U16()) << 16;
  }
  std::string Bytes(size_t n) {
    if (In.size() - At < n) {
      Failed = true;
      return {};
    }
    std::string b(In.substr(At, n));
    At += n;
    return b;
  }
  std::string Rest() { return Bytes(In.size() - At); }
  bool Ok() const { return !Failed; }

private:
  std::string_view In;
  size_t At = 0;
  bool Failed = false;
};

bool Known_Command(uint8_t c) { return c >= 1 && c <= 7; }

template <class T>
std::optional<T> Ok_Or_None(const Reader& r, T value) {
  return r.Ok() ? std::optional<T>(std::move(value)) : std::nullopt;
}

std::optional<Processor> Cpu(uint8_t v) {
  if (v > 1)
    return std::nullopt;
  return static_cast<Processor>(v);
}

} // namespace

std::string Encode(const Request& r) {
  return Writer().Bytes(kMagic).U8(static_cast<uint8_t>(r.Cmd)).U16(r.Sequence).Bytes(r.Payload).Out;
}

std::string Encode(const Reply& r) {
  return Writer()
      .Bytes(kMagic)
      .U8(static_cast<uint8_t>(r.Cmd) | kReply_Bit)
      .U16(r.Sequence)
      .U8(r.Done ? 0 : 1)
      .Bytes(r.Payload)
      .Out;
}

std::optional<Request> Decode_Request(std::string_view d) {
  if (!d.starts_with(kMagic))
    return std::nullopt;
  Reader r(d.substr(2));
  uint8_t cmd = r.U8();
  uint16_t seq = r.U16();
  if (!r.Ok() || !Known_Command(cmd))
    return std::nullopt;
  return Request{static_cast<Command>(cmd), seq, r.Rest()};
}

std::optional<Reply> Decode_Reply(std::string_view d) {
  if (!d.starts_with(kMagic))
    return std::nullopt;
  Reader r(d.substr(2));
  uint8_t cmd = r.U8();
  uint16_t seq = r.U16();
  uint8_t status = r.U8();
  if (!r.Ok() || !(cmd & kReply_Bit) || !Known_Command(cmd & ~kReply_Bit))
    return std::nullopt;
  return Reply{static_cast<Command>(cmd & ~kReply_Bit), seq, status == 0, r.Rest()};
}

std::string Payload(const Hello& h) {
  return Writer().U8(static_cast<uint8_t>(h.Cpu)).U32(h.Protection_Address).Bytes(h.Codes).Out;
}

std::string Payload(const Begin& b) {
  std::string_view name = std::string_view(b.Name).substr(0, 255);
  return Writer()
      .U8(static_cast<uint8_t>(b.Cpu))
      .U8(b.Bank_Type)
      .U8(b.Memory_Type)
      .U8(b.Erase)
      .U32(b.Start)
      .U32(b.Size)
      .U8(static_cast<uint8_t>(name.size()))
      .Bytes(name)
      .Bytes(b.Codes)
      .Out;
}

std::string Payload(const Data& d) { return Writer().U32(d.Offset).Bytes(d.Bytes).Out; }
std::string Payload_End(uint32_t crc) { return Writer().U32(crc).Out; }
std::string Payload(const Read& r) {
  return Writer().U8(static_cast<uint8_t>(r.Cpu)).U32(r.Address).U16(r.Length).Out;
}
std::string Payload(const Write& w) {
  return Writer().U8(static_cast<uint8_t>(w.Cpu)).U32(w.Address).Bytes(w.Bytes).Out;
}
std::string Payload_Run(Processor cpu) { return Writer().U8(static_cast<uint8_t>(cpu)).Out; }

std::optional<Hello> Parse_Hello(std::string_view p) {
  Reader r(p);
  auto cpu = Cpu(r.U8());
  Hello h;
  h.Protection_Address = r.U32();
  h.Codes = r.Rest();
  if (!cpu)
    return std::nullopt;
  h.Cpu = *cpu;
  return Ok_Or_None(r, h);
}

std::optional<Begin> Parse_Begin(std::string_view p) {
  Reader r(p);
  auto cpu = Cpu(r.U8());
  Begin b;
  b.Bank_Type = r.U8();
  b.Memory_Type = r.U8();
  b.Erase = r.U8();
  b.Start = r.U32();
  b.Size = r.U32();
  b.Name = r.Bytes(r.U8());
  b.Codes = r.Rest();
  if (!cpu)
    return std::nullopt;
  b.Cpu = *cpu;
  return Ok_Or_None(r, b);
}

std::optional<Data> Parse_Data(std::string_view p) {
  Reader r(p);
  Data d;
  d.Offset = r.U32();
  d.Bytes = r.Rest();
  if (d.Bytes.size() > Max_Chunk)
    return std::nullopt;
  return Ok_Or_None(r, d);
}

std::optional<uint32_t> Parse_End(std::string_view p) {
  Reader r(p);
  uint32_t crc = r.U32();
  return Ok_Or_None(r, crc);
}

std::optional<Read> Parse_Read(std::string_view p) {
  Reader r(p);
  auto cpu = Cpu(r.U8());
  Read rd;
  rd.Address = r.U32();
  rd.Length = r.U16();
  if (!cpu || rd.Length > Max_Chunk)
    return std::nullopt;
  rd.Cpu = *cpu;
  return Ok_Or_None(r, rd);
}

std::optional<Write> Parse_Write(std::string_view p) {
  Reader r(p);
  auto cpu = Cpu(r.U8());
  Write w;
  w.Address = r.U32();
  w.Bytes = r.Rest();
  if (!cpu)
    return std::nullopt;
  w.Cpu = *cpu;
  return Ok_Or_None(r, w);
}

std::optional<Processor> Parse_Run(std::string_view p) {
  Reader r(p);
  auto cpu = Cpu(r.U8());
  return r.Ok() ? cpu : std::nullopt;
}

uint32_t Crc32(std::string_view bytes) {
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
  uint32_t crc = 0xFFFFFFFFu;
  for (char ch : bytes)
    crc = table[(crc ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::optional<uint32_t> Parse_Number(std::string_view text) {
  text = Trim_Blanks(text);
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  uint32_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return v;
}

std::optional<std::string> Parse_Byte_List(std::string_view text) {
  std::string bytes;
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
