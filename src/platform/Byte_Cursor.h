#pragma once
// Bytes from outside (datagrams, telegrams, bank files) are read through a
// Byte_Reader, and datagrams and records are built through a Byte_Writer or
// the typed calls at offsets below, so that bounds and byte order are decided
// in one place.
//
// A Byte_Reader reads in order. The first read that runs past the end, or
// the first Fail() of its user, is kept as the reader's error; from then on
// the reader is empty: every read gives 0 or no bytes. A decoder can thus
// read a whole layout and ask Ok() once.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace weldar {

class Byte_Reader {
public:
  explicit Byte_Reader(std::span<const uint8_t> bytes) : Data(bytes.data()), Size(bytes.size()) {}
  explicit Byte_Reader(std::string_view bytes)
      : Data(reinterpret_cast<const uint8_t*>(bytes.data())), Size(bytes.size()) {}

  uint8_t U8() {
    if (Pos < Size)
      return Data[Pos++];
    Fail_Read();
    return 0;
  }
  uint16_t U16_Le() { return static_cast<uint16_t>(Le(2)); }
  uint32_t U32_Le() { return static_cast<uint32_t>(Le(4)); }
  uint64_t U64_Le() { return Le(8); }
  uint16_t U16_Be() { return static_cast<uint16_t>(Be(2)); }
  uint32_t U32_Be() { return static_cast<uint32_t>(Be(4)); }
  // An unsigned number of `width` bytes (1 to 8), least or most significant
  // byte first.
  uint64_t Le(unsigned width) {
    const uint8_t* p = Take(width);
    uint64_t v = 0;
    for (unsigned i = p ? width : 0; i-- > 0;)
      v = v << 8 | p[i];
    return v;
  }
  uint64_t Be(unsigned width) {
    const uint8_t* p = Take(width);
    uint64_t v = 0;
    for (unsigned i = 0; p && i < width; ++i)
      v = v << 8 | p[i];
    return v;
  }

  // The next n bytes; none when fewer are left (and the reader fails).
  std::span<const uint8_t> Bytes(size_t n) {
    const uint8_t* p = Take(n);
    return p ? std::span<const uint8_t>(p, n) : std::span<const uint8_t>();
  }
  // The same as characters.
  std::string_view Chars(size_t n) {
    std::span<const uint8_t> b = Bytes(n);
    return {reinterpret_cast<const char*>(b.data()), b.size()};
  }
  // Everything left (nothing after a failure).
  std::span<const uint8_t> Rest() { return Bytes(Remaining()); }
  std::string_view Rest_Chars() { return Chars(Remaining()); }
  void Skip(size_t n) { Take(n); }

  size_t Remaining() const { return Size - Pos; }
  bool At_End() const { return Pos == Size; }
  size_t Position() const { return Pos; }

  // Marks the reader failed with `why` (a text that outlives the reader),
  // unless it failed before: the first error is kept.
  void Fail(std::string_view why);
  bool Ok() const { return Why.empty(); }
  // The first error ("" while none) and the offset where it happened.
  std::string_view Error() const { return Why; }
  size_t Error_At() const { return Where; }

private:
  const uint8_t* Take(size_t n) {
    if (n <= Size - Pos) {
      const uint8_t* p = Data + Pos;
      Pos += n;
      return p;
    }
    Fail_Read();
    return nullptr;
  }
  void Fail_Read();

  const uint8_t* Data;
  size_t Size;
  size_t Pos = 0;
  std::string_view Why;
  size_t Where = 0;
};

// Appends typed values to a byte string (a datagram or a file's bytes).
class Byte_Writer {
public:
  Byte_Writer& U8(uint8_t v) {
    Out += static_cast<char>(v);
    return *this;
  }
  Byte_Writer& U16_Le(uint16_t v) { return Le(2, v); }
  Byte_Writer& U32_Le(uint32_t v) { return Le(4, v); }
  Byte_Writer& U16_Be(uint16_t v) { return Be(2, v); }
  Byte_Writer& U32_Be(uint32_t v) { return Be(4, v); }
  // The low `width` bytes (1 to 8) of v.
  Byte_Writer& Le(unsigned width, uint64_t v) {
    for (unsigned i = 0; i < width; ++i)
      U8(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  Byte_Writer& Be(unsigned width, uint64_t v) {
    for (unsigned i = width; i-- > 0;)
      U8(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  Byte_Writer& Chars(std::string_view b) {
    Out += b;
    return *this;
  }
  Byte_Writer& Bytes(std::span<const uint8_t> b) {
    Out.append(reinterpret_cast<const char*>(b.data()), b.size());
    return *this;
  }
  // n bytes of the value `fill`.
  Byte_Writer& Fill(size_t n, uint8_t fill = 0) {
    Out.append(n, static_cast<char>(fill));
    return *this;
  }

  size_t Size() const { return Out.size(); }
  const std::string& Text() const& { return Out; }
  std::string Text() && { return std::move(Out); }

private:
  std::string Out;
};

// Typed access at an offset of a record whose size the caller knows; a value
// keeps its low bits. A field outside the bytes is a fault of the caller and
// throws std::out_of_range.
[[noreturn]] void Field_Outside(size_t size, size_t offset, unsigned width);
// Inlined everywhere: the encoders store a few fields per row of thousands,
// and with the width known at the call the store is one instruction.
[[gnu::always_inline]] inline void Put_Le(std::span<uint8_t> bytes, size_t offset, unsigned width, uint64_t value) {
  if (width > 8 || offset > bytes.size() || width > bytes.size() - offset) [[unlikely]]
    Field_Outside(bytes.size(), offset, width);
  uint8_t* at = bytes.data() + offset;
  // The record fields are 16 and 32 bits wide: one store each on a
  // little-endian machine.
  if constexpr (std::endian::native == std::endian::little) {
    if (width == 2) {
      const auto v = static_cast<uint16_t>(value);
      std::memcpy(at, &v, 2);
      return;
    }
    if (width == 4) {
      const auto v = static_cast<uint32_t>(value);
      std::memcpy(at, &v, 4);
      return;
    }
  }
  for (unsigned i = 0; i < width; ++i)
    at[i] = static_cast<uint8_t>(value >> (8 * i));
}
void Put_Be(std::span<uint8_t> bytes, size_t offset, unsigned width, uint64_t value);
uint64_t Get_Le(std::span<const uint8_t> bytes, size_t offset, unsigned width);
uint64_t Get_Be(std::span<const uint8_t> bytes, size_t offset, unsigned width);
inline void Put_U16(std::span<uint8_t> b, size_t offset, uint64_t v) { Put_Le(b, offset, 2, v); }
inline void Put_U32(std::span<uint8_t> b, size_t offset, uint64_t v) { Put_Le(b, offset, 4, v); }
inline uint16_t Get_U16(std::span<const uint8_t> b, size_t offset) {
  return static_cast<uint16_t>(Get_Le(b, offset, 2));
}
inline uint32_t Get_U32(std::span<const uint8_t> b, size_t offset) {
  return static_cast<uint32_t>(Get_Le(b, offset, 4));
}

// A byte string as bytes.
inline std::span<const uint8_t> Byte_Span(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

} // namespace weldar
