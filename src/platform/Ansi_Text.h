#pragma once
// Text conversions. Inside the program every text is UTF-8. The files that
// the field's tools read (GSDML, GSD, EDS, MIB, CSV) and the language files
// without a byte-order mark are in Windows-1252, the ANSI code page of the
// platform these files come from.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace weldar {

// UTF-8 to Windows-1252; a character outside the code page becomes '?'.
// Malformed UTF-8 bytes become '?' as well.
std::string Utf8_To_Ansi(std::string_view utf8);
// Windows-1252 to UTF-8; the five unassigned bytes map to the C1 control of
// the same value, as the platform's converter does.
std::string Ansi_To_Utf8(std::string_view ansi);
// Whether Utf8_To_Ansi keeps every character of the text (none becomes '?').
bool Ansi_Can_Hold(std::string_view utf8);
// Where the bytes stop being UTF-8 (a byte that starts no character, a
// sequence cut short, an overlong form, a surrogate, a code above U+10FFFF),
// or npos when they are UTF-8 throughout.
size_t Invalid_Utf8_At(std::string_view bytes);

std::u16string Utf8_To_Utf16(std::string_view utf8);
std::string Utf16_To_Utf8(std::u16string_view utf16);

// The low byte of each UTF-16 code unit: how texts go into the device's
// 8-bit text fields.
std::string Utf8_Low_Bytes(std::string_view utf8);

// Writes the lines, each followed by CR LF, in Windows-1252, replacing the
// file atomically. Throws Weldar_Error on failure.
void Write_Text_Lines(const std::filesystem::path& path, const std::vector<std::string>& lines);

// Decodes a text file's bytes: a UTF-8 or UTF-16 (LE/BE) byte-order mark
// selects that encoding, otherwise the bytes are Windows-1252.
std::string Decode_Text_File(std::string_view bytes);

// Splits on CR LF, LF or a lone CR; no empty last line for a trailing break.
std::vector<std::string> Split_Lines(std::string_view text);

} // namespace weldar
