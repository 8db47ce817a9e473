#pragma once
// Small formatting and reading rules shared by the description writers.
#include "platform/Clock.h"
#include "platform/Hex_Text.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace weldar {

// A table cell read as an integer the way the table windows read it: decimal,
// or hexadecimal after "$" or "0x", with an optional sign; a 32-bit range.
// Empty when the text is not such a number.
std::optional<long long> Parse_Cell_Int(std::string_view text);

// A cell that holds a 32-bit field (a COB-ID): as Parse_Cell_Int, and also
// unsigned values up to 0xFFFFFFFF; a negative value is its two's complement.
std::optional<uint32_t> Parse_Cell_Uint32(std::string_view text);

// The local date and time of a wall-clock instant.
std::tm Local_Time(Clock::Wall when);

// Text made safe as XML character data or attribute value: the markup
// characters become entity references, characters outside ASCII numeric
// references (so the text is the same in any declared encoding), tab, CR and
// LF references that survive attribute normalisation; other control
// characters, which XML cannot carry at all, become "?".
std::string Xml_Escape(std::string_view utf8);

} // namespace weldar
