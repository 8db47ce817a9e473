#pragma once
// A file's text parsed in place, with spare zero bytes after it. Reading a
// table file of a thousand rows is mostly measuring and matching the
// attribute names and values the parser leaves in its text; with the spare
// bytes both are done eight bytes at a time instead of byte by byte, since a
// word that starts at or before a text's terminating NUL never reaches past
// the spare bytes.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace weldar {

// The zero bytes kept after the text: one word past any NUL inside it, and
// one more so that no word read starting in the text leaves the buffer.
inline constexpr size_t Text_Spare = 16;

namespace word_text {

inline constexpr bool Word_Wise = std::endian::native == std::endian::little;

inline uint64_t Load(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The bytes of `w` that are zero, each as its high bit.
inline uint64_t Zero_Bytes(uint64_t w) {
  return (w - 0x0101010101010101ULL) & ~w & 0x8080808080808080ULL;
}

} // namespace word_text

class Padded_Text {
public:
  // Takes the bytes and appends the spare zeros; a buffer read with
  // Text_Spare bytes of room (as Read_Input_File leaves) is not copied.
  explicit Padded_Text(std::string bytes) : Bytes(std::move(bytes)), Size(Bytes.size()) {
    Bytes.append(Text_Spare, '\0');
  }
  Padded_Text(const Padded_Text&) = delete;
  Padded_Text& operator=(const Padded_Text&) = delete;

  // The text without the spare bytes, to be parsed in place.
  char* Data() { return Bytes.data(); }
  size_t Text_Size() const { return Size; }
  std::string_view Text() const { return {Bytes.data(), Size}; }

  // Whether a NUL-terminated text lies in this buffer, where it can be read
  // by words. The parser leaves names and values here; a text it had to
  // convert from another encoding lies elsewhere.
  bool Holds(const char* p) const { return p >= Bytes.data() && p < Bytes.data() + Size; }

  // The length of a NUL-terminated text; by words when it lies here.
  size_t Length_Of(const char* p) const {
    if (!word_text::Word_Wise || !Holds(p))
      return std::strlen(p);
    for (const char* q = p;; q += 8)
      if (const uint64_t zero = word_text::Zero_Bytes(word_text::Load(q)))
        return static_cast<size_t>(q - p) + static_cast<size_t>(std::countr_zero(zero)) / 8;
  }

private:
  std::string Bytes;
  size_t Size;
};

// A name to find among the names the parser left in a Padded_Text, compared
// with its terminating NUL a word at a time.
class Word_Name {
public:
  explicit Word_Name(std::string_view name) : Name(name) {
    // A NUL inside the name would let a match run past the text's end.
    if (!word_text::Word_Wise || name.size() >= sizeof Bytes || name.find('\0') != std::string_view::npos)
      return;
    std::memcpy(Bytes, name.data(), name.size());
    Count = name.size() / 8 + 1;
    const size_t last = name.size() % 8; // the NUL's place in the last word
    Last_Mask = last == 7 ? ~uint64_t{0} : (uint64_t{1} << (8 * (last + 1))) - 1;
  }

  std::string_view View() const { return Name; }

  // Whether the NUL-terminated `text` is exactly the name. A word of the
  // text is read only when the words before it matched the name's bytes,
  // none of which is zero, so it starts at or before the text's NUL.
  bool Is(const char* text, const Padded_Text& in) const {
    if (Count == 0 || !in.Holds(text)) {
      for (char c : Name)
        if (*text++ != c)
          return false;
      return *text == '\0';
    }
    size_t k = 0;
    for (; k + 1 < Count; ++k)
      if (word_text::Load(text + 8 * k) != word_text::Load(Bytes + 8 * k))
        return false;
    return ((word_text::Load(text + 8 * k) ^ word_text::Load(Bytes + 8 * k)) & Last_Mask) == 0;
  }

private:
  std::string_view Name;
  char Bytes[48] = {};
  size_t Count = 0; // words compared; 0 when compared byte by byte
  uint64_t Last_Mask = 0;
};

} // namespace weldar
