#pragma once
// Texts that come from a device (a refusal reason, a file name it reports)
// are shown on a terminal or in a log. Control characters in them could move
// the cursor, rewrite a line or change colours, so that a device could forge
// a line of our own; they are shown escaped instead.
#include <string>
#include <string_view>

namespace weldar {

// Printable ASCII as it is; a backslash doubled; tab, line feed and carriage
// return as \t, \n and \r; every other byte (controls, DEL, bytes >= 0x80) as
// \xNN. The result reads back unambiguously and holds no control character.
std::string Printable_Text(std::string_view bytes);

// The same for a line that may hold our own UTF-8 texts ("°C", "m³"):
// characters of UTF-8 from U+00A0 on stay as they are; the C1 controls
// (U+0080 to U+009F) and bytes that are not UTF-8 are escaped byte by byte.
std::string Printable_Utf8_Text(std::string_view bytes);

} // namespace weldar
