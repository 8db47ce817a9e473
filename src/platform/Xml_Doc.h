#pragma once
// The project files' XML conventions, in one place:
// - the first node of the document is the root, whatever its name;
// - a child's text is found by name, with a default when the child is missing
//   or its text does not convert;
// - a flag is set only when its text is exactly "1";
// - files are written whole, with no declaration and no indentation, and
//   replaced atomically; a version comment may follow the root.
#include "platform/Atomic_File.h"
#include "platform/Decimal_Text.h"

#include <pugixml.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace weldar {

class Padded_Text;

// Loads a file. Throws Weldar_Error naming the file when it cannot be read
// (not a regular file, larger than Max_Input_File_Size) or is not
// well-formed XML.
void Load_Xml_File(pugi::xml_document& doc, const std::filesystem::path& path);
// A project file that may not exist yet: false (document untouched) when the
// path is empty or names nothing; otherwise loads it as Load_Xml_File does.
bool Load_Xml_File_If_Exists(pugi::xml_document& doc, const std::filesystem::path& path);
// The same over bytes in memory; `what` names the source in the error.
void Load_Xml_Bytes(pugi::xml_document& doc, std::string_view bytes, const std::filesystem::path& what);
// The same, parsed in place: the document's names and values lie in `text`,
// which must outlive it.
void Load_Xml_Padded(pugi::xml_document& doc, Padded_Text& text, const std::filesystem::path& what);

// The document's first node, taken as the root whatever its name.
pugi::xml_node Xml_Root(const pugi::xml_document& doc);

// The text of the child `name`, or `fallback` when there is no such child.
std::string Child_Text(pugi::xml_node parent, const char* name, std::string_view fallback = {});
// true only when the child exists and its text is exactly "1".
bool Child_Flag(pugi::xml_node parent, const char* name);
// The child's text read as a decimal integer; `fallback` when the child is
// missing or its text is not a number.
long long Child_Int(pugi::xml_node parent, const char* name, long long fallback);

// Appends <name>text</name> to parent and returns it.
pugi::xml_node Add_Text_Child(pugi::xml_node parent, const char* name, std::string_view text);
// "1" or "0".
pugi::xml_node Add_Flag_Child(pugi::xml_node parent, const char* name, bool flag);
// Appends the comment "SW_VERSION = <version>" at document level after the root.
void Add_Version_Comment(pugi::xml_document& doc, std::string_view version);

// The document as the project files hold it: no declaration, no indentation.
std::string Xml_To_String(const pugi::xml_document& doc);
// Writes the document atomically; throws Weldar_Error on failure.
void Save_Xml_File(const pugi::xml_document& doc, const std::filesystem::path& path,
                   File_Access access = File_Access::Default);

} // namespace weldar
