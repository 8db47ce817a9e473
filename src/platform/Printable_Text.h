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

} // namespace weldar
