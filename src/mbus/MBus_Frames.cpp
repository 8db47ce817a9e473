/*
 * Builds the byte strings that a scan sends (short and long M-Bus frames and the analyzer's
 * set-line text command), checks a meter's data answer, converts between bytes and hexadecimal
 * text, and cuts a byte stream into telegrams. The frame builders share Short_Frame and
 * Long_Frame, which add the length fields, the 8-bit checksum and the stop byte. Hex_Text_Reader
 * keeps a half-read pair of digits between pieces, and Parse_Hex_Bytes is one piece with a
 * completeness check. Telegram_Splitter holds one pending telegram, gives it to its handler the
 * moment it is whole, and needs End to flush what is left.
 */
#include "mbus/MBus_Frames.h"

#include "platform/Byte_Cursor.h"

#include <algorithm>

namespace weldar {

std::string Set_Line_Command(uint32_t baud, int parity) {
  // Parity 1 maps to byte 2 and 2 to byte 1; anything else maps to 0. Example: 2400 baud, even
  // parity gives the prefix, then 00 00 09 60, then ',' and 02.
  return Byte_Writer()
      .Chars(Set_Line_Prefix)
      .U32_Be(baud)
      .U8(',')
      .U8(parity == 1   ? 2
          : parity == 2 ? 1
                        : 0)
      .Text();
}

std::optional<Line_Setting> Parse_Set_Line_Command(std::string_view d) {
  // Every field is read first, and the result is judged once at the end by the reader's Ok and
  // At_End. Trailing bytes after the parity byte therefore reject the datagram.
  Byte_Reader r(d);
  const bool prefix = r.Chars(Set_Line_Prefix.size()) == Set_Line_Prefix;
  Line_Setting line;
  line.Baud = r.U32_Be();
  const bool comma = r.U8() == ',';
  line.Parity_Byte = r.U8();
  if (!prefix || !comma || !r.Ok() || !r.At_End())
    return std::nullopt;
  return line;
}

uint8_t Frame_Checksum(std::span<const uint8_t> bytes) {
  uint8_t sum = 0;
  // The sum wraps modulo 256. Example: 7B + FE = 179, kept as 79.
  for (uint8_t b : bytes)
    sum = static_cast<uint8_t>(sum + b);
  return sum;
}

namespace {

std::string Short_Frame(uint8_t c, uint8_t a) {
  // The checksum covers C and A only. Example: SND_NKE to address 5 is 10 40 05 45 16.
  return {'\x10', static_cast<char>(c), static_cast<char>(a), static_cast<char>(static_cast<uint8_t>(c + a)),
          '\x16'};
}

// 68 L L 68 + body + checksum of the body + 16.
std::string Long_Frame(std::initializer_list<uint8_t> body) {
  // Both length bytes are the body size cast to one byte, so the body is expected to hold at most
  // 255 bytes.
  std::string s{'\x68', static_cast<char>(body.size()), static_cast<char>(body.size()), '\x68'};
  uint8_t sum = 0;
  for (uint8_t b : body) {
    s += static_cast<char>(b);
    sum = static_cast<uint8_t>(sum + b);
  }
  s += static_cast<char>(sum);
  s += '\x16';
  return s;
}

// Any value outside 0..9, the -1 wildcard included, becomes F, which the meter treats as matching
// any digit.
uint8_t Digit_Nibble(int d) { return d < 0 || d > 9 ? 0xF : static_cast<uint8_t>(d); }

} // namespace

std::string Snd_Nke_Frame(uint8_t address) { return Short_Frame(0x40, address); }

std::string Req_Ud2_Frame(uint8_t c_field, uint8_t address) { return Short_Frame(c_field, address); }

std::string App_Reset_Frame(uint8_t c_field, uint8_t address) { return Long_Frame({c_field, address, 0x50}); }

std::string Select_Frame(uint8_t c_field, const std::array<int, 8>& g) {
  auto pair = [&](int hi, int lo) {
    // Example: digits 1 2 3 4 5 6 7 8 give the bytes 78 56 34 12 in the frame.
    return static_cast<uint8_t>(Digit_Nibble(g[hi]) << 4 | Digit_Nibble(g[lo]));
  };
  // The identification number goes least significant byte first.
  return Long_Frame({c_field, Selected_Address, 0x52, pair(6, 7), pair(4, 5), pair(2, 3), pair(0, 1), 0xFF,
                     0xFF, 0xFF, 0xFF});
}

std::string_view Data_Answer_Problem(std::span<const uint8_t> f) {
  // The checks run in this order, and only the first fault found is reported.
  if (f.size() <= 21)
    return "too short for a data answer";
  if (f[0] != 0x68 || f[3] != 0x68)
    return "not a long frame (68 L L 68)";
  if (f[1] != f[2])
    return "the two length fields differ";
  if (f.back() != 0x16)
    return "no stop byte 16";
  // The sum covers the bytes from the C field up to the byte before the checksum.
  if (Frame_Checksum(f.subspan(4, f.size() - 6)) != f[f.size() - 2])
    return "bad checksum";
  return {};
}

namespace {

// What each character is to hexadecimal text: a digit's value, blank (the
// whitespace of the C locale) or neither.
constexpr uint8_t Blank = 16, Not_Hex = 17;
// The values 16 and 17 lie outside the digit values 0..15, so a single lookup tells a digit from a
// blank or a rejected character.
constexpr std::array<uint8_t, 256> Hex_Class = [] {
  std::array<uint8_t, 256> t{};
  t.fill(Not_Hex);
  for (int c = '0'; c <= '9'; ++c)
    t[c] = static_cast<uint8_t>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c)
    t[c] = t[c - 'a' + 'A'] = static_cast<uint8_t>(c - 'a' + 10);
  for (char c : {' ', '\t', '\n', '\v', '\f', '\r'})
    t[static_cast<unsigned char>(c)] = Blank;
  return t;
}();

} // namespace

bool Hex_Text_Reader::Feed(std::string_view text, std::vector<uint8_t>& out) {
  // Every two characters make at most one byte: the bytes are written in
  // place and the rest of the room given back at the end.
  const size_t before = out.size();
  out.resize(before + text.size() / 2 + 1);
  uint8_t* o = out.data() + before;
  // High_Nibble is -1 when no digit is waiting; otherwise it holds the first digit of a pair,
  // which may have come in an earlier piece.
  int high = High_Nibble;
  bool ok = true;
  for (char c : text) {
    const uint8_t v = Hex_Class[static_cast<unsigned char>(c)];
    if (v < 16) {
      if (high < 0) {
        high = v;
      } else {
        *o++ = static_cast<uint8_t>(high << 4 | v);
        high = -1;
      }
    } else if (v == Not_Hex) {
      ok = false;
      break;
    }
  }
  // The state is saved even after a bad character, so Complete reflects the digits read before it.
  High_Nibble = high;
  out.resize(static_cast<size_t>(o - out.data()));
  return ok;
}

std::optional<std::vector<uint8_t>> Parse_Hex_Bytes(std::string_view text) {
  std::vector<uint8_t> out;
  out.reserve(text.size() / 2);
  Hex_Text_Reader reader;
  // An odd number of digits leaves a nibble waiting, so Complete fails and the whole text is
  // rejected.
  if (!reader.Feed(text, out) || !reader.Complete())
    return std::nullopt;
  return out;
}

std::string Hex_Text(std::span<const uint8_t> bytes) {
  static constexpr char D[] = "0123456789ABCDEF";
  std::string s;
  s.reserve(2 * bytes.size());
  for (uint8_t b : bytes) {
    s += D[b >> 4];
    s += D[b & 15];
  }
  return s;
}

void Telegram_Splitter::Feed(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    // Once the rest is unframed, only up to Unframed_Kept bytes are stored and the remaining input
    // is dropped.
    if (Unframed) {
      // The rest is kept by its first bytes only.
      const size_t n = std::min(bytes.size(), Unframed_Kept - std::min(Pending.size(), Unframed_Kept));
      Pending.insert(Pending.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
      return;
    }
    // At this point Feed_Byte has already checked the header, since a broken one would have set
    // Unframed. The remaining L + 6 minus the pending byte count are copied in bulk.
    if (Pending.size() >= 4 && Pending[0] == 0x68) {
      // The header of a long frame holds: the rest of the frame comes at once.
      const size_t n = std::min(bytes.size(), Pending[1] + 6u - Pending.size());
      Pending.insert(Pending.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
      bytes = bytes.subspan(n);
      if (Pending.size() == Pending[1] + 6u)
        Hand_Over();
      continue;
    }
    Feed_Byte(bytes.front());
    bytes = bytes.subspan(1);
  }
}

void Telegram_Splitter::Feed_Byte(uint8_t b) {
  if (Unframed) {
    if (Pending.size() < Unframed_Kept)
      Pending.push_back(b);
    return;
  }
  Pending.push_back(b);
  const size_t n = Pending.size();
  // The first byte fixes the telegram kind: E5 is complete at once, 10 after five bytes, 68 after
  // L + 6 bytes, and any other first byte makes the rest unframed.
  switch (Pending[0]) {
  case Single_Ack: Hand_Over(); return;
  case 0x10:
    if (n == 5)
      Hand_Over();
    return;
  case 0x68:
    if (n < 4)
      return;
    if (Pending[3] != 0x68 || Pending[1] != Pending[2])
      Unframed = true;
    else if (n == Pending[1] + 6u)
      Hand_Over();
    return;
  default: Unframed = true;
  }
}

void Telegram_Splitter::Hand_Over() {
  // The handler receives a view into Pending, which is cleared right after the call, so it must
  // copy anything it keeps.
  On_Telegram(Pending);
  Pending.clear();
}

void Telegram_Splitter::End() {
  if (!Pending.empty())
    Hand_Over();
  // Resetting the flag lets the same splitter start a new stream.
  Unframed = false;
}

std::vector<std::vector<uint8_t>> Split_Telegrams(std::span<const uint8_t> bytes) {
  std::vector<std::vector<uint8_t>> out;
  Telegram_Splitter splitter([&](std::span<const uint8_t> t) { out.emplace_back(t.begin(), t.end()); });
  splitter.Feed(bytes);
  splitter.End();
  return out;
}

} // namespace weldar
