#pragma once
// Numbers as upper-case hexadecimal, as the device files and logs show them.
#include <string>

namespace weldar {

// At least `digits` digits, no prefix: Hex_Upper(0x1a, 4) is "001A".
std::string Hex_Upper(unsigned long long value, int digits = 0);
// The same after "0x": Hex_0x(0x68000) is "0x68000".
inline std::string Hex_0x(unsigned long long value, int digits = 0) {
  return "0x" + Hex_Upper(value, digits);
}

} // namespace weldar
