#include "mbus/MBus_Json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <span>
#include <type_traits>

namespace weldar {

char* Json_Out::Grow(size_t n) {
  const size_t capacity = std::max({Capacity * 2, Used + n, size_t{4096}});
  auto data = std::make_unique<char[]>(capacity);
  if (Used > 0)
    std::memcpy(data.get(), Data.get(), Used);
  Data = std::move(data);
  Capacity = capacity;
  return Data.get() + Used;
}

void Json_Out::Append(std::string_view s) {
  char* p = Room(s.size());
  if (!s.empty())
    std::memcpy(p, s.data(), s.size());
  Commit(p + s.size());
}

namespace {

// Characters that a JSON string cannot hold as they are (the quote, the
// backslash and the control characters), and those that could act on a
// terminal that shows the line: DEL, and 0xC2, the first byte of the C1
// controls U+0080 to U+009F in UTF-8 (a meter's text may hold them), which
// Put_String looks at with the byte after it.
constexpr std::array<bool, 256> Needs_Escape = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 0x20; ++c)
    t[c] = true;
  t['"'] = t['\\'] = t[0x7F] = t[0xC2] = true;
  return t;
}();
// The most one character of text takes in a JSON string: \u00XX.
constexpr size_t Escaped_Max = 6;

char* Put(char* p, std::string_view s) {
  if (s.empty()) // an empty view may hold no pointer, which memcpy must not get
    return p;
  std::memcpy(p, s.data(), s.size());
  return p + s.size();
}

char* Put_Escape(char* p, char c) {
  switch (c) {
  case '"': return Put(p, "\\\"");
  case '\\': return Put(p, "\\\\");
  case '\n': return Put(p, "\\n");
  case '\r': return Put(p, "\\r");
  case '\t': return Put(p, "\\t");
  default: {
    static constexpr char D[] = "0123456789abcdef";
    const char u[6] = {'\\', 'u', '0', '0', D[(c >> 4) & 15], D[c & 15]};
    return Put(p, {u, 6});
  }
  }
}

// Whether any of the eight bytes of a word is below 0x20, a quote or a
// backslash: a test of the whole word with the borrows of a subtraction.
constexpr bool Word_Needs_Escape(uint64_t w) {
  constexpr uint64_t Ones = 0x0101010101010101, Highs = 0x8080808080808080;
  auto has_zero = [](uint64_t x) { return (x - Ones) & ~x & Highs; };
  return (((w - Ones * 0x20) & ~w & Highs) | has_zero(w ^ (Ones * '"')) | has_zero(w ^ (Ones * '\\')) |
          has_zero(w ^ (Ones * 0x7F)) | has_zero(w ^ (Ones * 0xC2))) != 0;
}

bool Text_Needs_Escape(std::string_view text) {
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    if (Word_Needs_Escape(w))
      return true;
  }
  for (; i < text.size(); ++i)
    if (Needs_Escape[static_cast<unsigned char>(text[i])])
      return true;
  return false;
}

// The texts come from telegrams and tables and hardly ever need an escape:
// they are copied whole once a look at eight bytes at a time finds none.
char* Put_String(char* p, std::string_view text) {
  *p++ = '"';
  if (!Text_Needs_Escape(text)) {
    p = Put(p, text);
  } else {
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (static_cast<unsigned char>(c) == 0xC2) {
        // A C1 control as \u0080 to \u009f; any other letter after 0xC2 ("°") as it is.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (next >= 0x80 && next <= 0x9F) {
          p = Put_Escape(p, static_cast<char>(next));
          ++i;
        } else {
          *p++ = c;
        }
      } else if (Needs_Escape[static_cast<unsigned char>(c)]) {
        p = Put_Escape(p, c);
      } else {
        *p++ = c;
      }
    }
  }
  *p++ = '"';
  return p;
}
constexpr size_t String_Max(std::string_view text) { return Escaped_Max * text.size() + 2; }

// "$04" or "$80 $01 " as the string "04" or "8001".
char* Put_Plain_Hex(char* p, std::string_view dollar_text) {
  *p++ = '"';
  for (char c : dollar_text) {
    if (c == '$' || c == ' ')
      continue;
    if (Needs_Escape[static_cast<unsigned char>(c)])
      p = Put_Escape(p, c);
    else
      *p++ = c;
  }
  *p++ = '"';
  return p;
}

// Any integer of up to 64 bits, or a double, takes fewer characters.
constexpr size_t Number_Max = 32;

template <typename Int>
char* Put_Int(char* p, Int v) {
  static_assert(std::is_integral_v<Int> && sizeof(Int) <= 8);
  return std::to_chars(p, p + Number_Max, v).ptr;
}

char* Put_Number(char* p, double v) {
  if (std::isfinite(v)) {
    auto [end, ec] = std::to_chars(p, p + Number_Max, v);
    if (ec == std::errc())
      return end;
  }
  return Put(p, "null");
}

// A byte as a string of two upper-case digits.
char* Put_Hex_Byte(char* p, uint8_t b) {
  static constexpr char D[] = "0123456789ABCDEF";
  const char t[4] = {'"', D[b >> 4], D[b & 15], '"'};
  return Put(p, {t, 4});
}

// The keys with the punctuation around them, written in one piece each.
constexpr std::string_view Slave_Keys[] = {"{\"primary_address\":",
                                           ",\"secondary_address\":",
                                           ",\"manufacturer\":",
                                           ",\"manufacturer_code\":",
                                           ",\"version\":",
                                           ",\"medium\":",
                                           ",\"medium_text\":",
                                           ",\"status\":",
                                           ",\"more_follows\":false,\"records\":["};
constexpr std::string_view Record_Keys[] = {",{\"dif\":",       ",\"difes\":",       ",\"vif\":",
                                            ",\"vifes\":",      ",\"vif_ascii\":",   ",\"data\":",
                                            ",\"data_field\":", ",\"function\":",    ",\"storage\":",
                                            ",\"tariff\":",     ",\"subunit\":",     ",\"type\":",
                                            ",\"vife_index\":", ",\"description\":", ",\"value\":",
                                            ",\"value_text\":", ",\"error\":",       "}"};
constexpr size_t Keys_Length(std::span<const std::string_view> keys) {
  size_t n = 0;
  for (std::string_view k : keys)
    n += k.size();
  return n;
}
// Room for the keys and numbers of a meter or of a record, past its texts.
constexpr size_t Slave_Fixed_Max = Keys_Length(Slave_Keys) + 8 * Number_Max;
constexpr size_t Record_Fixed_Max = Keys_Length(Record_Keys) + 8 * Number_Max;

size_t Record_Max(const TVariable_MBus& v) {
  return Record_Fixed_Max + String_Max(v.DIF) + String_Max(v.DIFE) + String_Max(v.VIFE) +
         String_Max(v.VIF_ASCII) + String_Max(v.totdati) + String_Max(v.DataFieldStr) +
         String_Max(v.Desc_Type_Data) + String_Max(v.ValueStr) + String_Max(v.sterror);
}

char* Put_Record(char* p, const TVariable_MBus& v, bool first) {
  p = Put(p, first ? Record_Keys[0].substr(1) : Record_Keys[0]);
  p = Put_Plain_Hex(p, v.DIF);
  p = Put(p, Record_Keys[1]);
  p = Put_Plain_Hex(p, v.DIFE);
  p = Put(p, Record_Keys[2]);
  p = Put_Hex_Byte(p, v.VIF);
  p = Put(p, Record_Keys[3]);
  p = Put_Plain_Hex(p, v.VIFE);
  p = Put(p, Record_Keys[4]);
  p = Put_String(p, v.VIF_ASCII);
  p = Put(p, Record_Keys[5]);
  p = Put_String(p, v.totdati);
  p = Put(p, Record_Keys[6]);
  p = Put_String(p, v.DataFieldStr);
  p = Put(p, Record_Keys[7]);
  p = Put_Int(p, v.function_fild);
  p = Put(p, Record_Keys[8]);
  p = Put_Int(p, v.storage_number);
  p = Put(p, Record_Keys[9]);
  p = Put_Int(p, v.tarif);
  p = Put(p, Record_Keys[10]);
  p = Put_Int(p, v.device);
  p = Put(p, Record_Keys[11]);
  p = Put_Int(p, v.type_data);
  p = Put(p, Record_Keys[12]);
  p = Put_Int(p, v.Type_Data_Vife);
  p = Put(p, Record_Keys[13]);
  p = Put_String(p, v.Desc_Type_Data);
  p = Put(p, Record_Keys[14]);
  p = v.Has_Value ? Put_Number(p, v.Value) : Put(p, "null");
  p = Put(p, Record_Keys[15]);
  p = Put_String(p, v.ValueStr);
  p = Put(p, Record_Keys[16]);
  p = Put_String(p, v.sterror);
  return Put(p, Record_Keys[17]);
}

} // namespace

void Append_Slave_Json(Json_Out& out, const TSlave_MBus& s) {
  char* p = out.Room(Slave_Fixed_Max + String_Max(s.Secondary_Addresss) + String_Max(s.descManufacture) +
                     String_Max(s.descmedium));
  p = Put(p, Slave_Keys[0]);
  p = Put_Int(p, s.Primary_Addresss);
  p = Put(p, Slave_Keys[1]);
  p = Put_String(p, s.Secondary_Addresss);
  p = Put(p, Slave_Keys[2]);
  p = Put_String(p, s.descManufacture);
  p = Put(p, Slave_Keys[3]);
  p = Put_Int(p, s.Manufacture);
  p = Put(p, Slave_Keys[4]);
  p = Put_Int(p, s.Version);
  p = Put(p, Slave_Keys[5]);
  p = Put_Int(p, s.Medium);
  p = Put(p, Slave_Keys[6]);
  p = Put_String(p, s.descmedium);
  p = Put(p, Slave_Keys[7]);
  p = Put_Int(p, s.Status);
  p = Put(p, s.More_Follows ? ",\"more_follows\":true,\"records\":[" : Slave_Keys[8]);
  out.Commit(p);
  bool first = true;
  for (const TVariable_MBus& v : s.List_Var) {
    out.Commit(Put_Record(out.Room(Record_Max(v)), v, first));
    first = false;
  }
  out.Append("]}");
}

std::string Slave_Json(const TSlave_MBus& slave) {
  Json_Out out;
  Append_Slave_Json(out, slave);
  return std::string(out.Text());
}

std::string Json_String(std::string_view text) {
  std::string s(String_Max(text), '\0');
  s.resize(static_cast<size_t>(Put_String(s.data(), text) - s.data()));
  return s;
}

std::string Error_Json(std::string_view error) { return "{\"error\":" + Json_String(error) + "}"; }

} // namespace weldar
