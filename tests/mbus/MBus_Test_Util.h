#pragma once
// Helpers of the M-Bus tests: telegrams built from record bytes.
#include "mbus/MBus_Decode.h"
#include "mbus/MBus_Frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace weldar::test {

inline std::vector<uint8_t> Hex(std::string_view text) {
  auto b = Parse_Hex_Bytes(text);
  EXPECT_TRUE(b) << text;
  return b.value_or(std::vector<uint8_t>{});
}

// A data answer (RSP_UD, CI 0x72) of meter 12345678, maker "ABC" (0x0443),
// at primary address `a`, holding the record bytes given in hexadecimal.
inline std::vector<uint8_t> Data_Answer(std::string_view records_hex, uint8_t a = 1,
                                        std::string_view ident_hex = "78 56 34 12") {
  std::vector<uint8_t> body = Hex("08");
  body.push_back(a);
  body.push_back(0x72);
  for (uint8_t b : Hex(ident_hex))
    body.push_back(b);
  for (uint8_t b : Hex("43 04 01 07 2A 00 00 00"))
    body.push_back(b);
  for (uint8_t b : Hex(records_hex))
    body.push_back(b);
  std::vector<uint8_t> f{0x68, static_cast<uint8_t>(body.size()), static_cast<uint8_t>(body.size()), 0x68};
  for (uint8_t b : body)
    f.push_back(b);
  f.push_back(Frame_Checksum(body));
  f.push_back(0x16);
  return f;
}

inline std::string As_String(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

} // namespace weldar::test
