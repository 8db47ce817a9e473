#pragma once
// The SNMP MIB module (SMIv2) of the products with an SNMP agent side: a fixed
// part (identity, counters, eight data blocks per direction) and one object
// per enabled entry of the project's SNMP access table, read entries also
// with a notification.
#include <filesystem>
#include <string>
#include <vector>

namespace weldar {

struct MIB_Entry {
  std::string Description;
  bool Is_Int = false; // SYNTAX INTEGER, else OCTET STRING
};

// The two work lists; each holds at most Max_MIB_Entries.
struct MIB_Lists {
  std::vector<MIB_Entry> Read, Write;
};
constexpr size_t Max_MIB_Entries = 256;

// The enabled entries of "SNMP_Trap.xml", read through the table's
// description (none when it does not exist; no write entries for a type
// without written objects). Throws Weldar_Error when the file cannot be read
// or is refused as the table window refuses it.
MIB_Lists Read_MIB_Lists(int product_type, const std::filesystem::path& snmp_trap);

// The object names of the entries. An entry is named by its description when
// that is a descriptor the module can hold (a lower-case letter, then letters
// and digits, at most 64 characters, no word the SMI reserves such as
// "current", no name the module already defines); otherwise, as an entry
// without description, "bufferinval" (read) or "bufferoutval" (write)
// followed by its 1-based position. The object's DESCRIPTION keeps the
// entry's text either way.
struct MIB_Names {
  std::vector<std::string> Read, Write;
};
MIB_Names Name_MIB_Objects(const MIB_Lists& lists);

// The module as lines (no line ends).
std::vector<std::string> Build_MIB(const MIB_Lists& lists);

// Replaces `path` with the module; throws Weldar_Error.
void Write_MIB_File(const std::filesystem::path& path, const MIB_Lists& lists);

} // namespace weldar
