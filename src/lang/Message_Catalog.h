#pragma once
// The message catalog: every text the user sees, by number. Built from the
// English texts, then overwritten entry by entry by the selected language
// file.
#include "lang/Default_Messages.h"
#include "platform/Check_Result.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace weldar {

// Far above a language file of every entry (some 150 KB, twice that in
// UTF-16): a larger file is not a language file.
inline constexpr size_t Max_Language_File_Size = 4 * 1024 * 1024;

class Message_Catalog {
public:
  Message_Catalog() { Build_Default_Messages(); }

  // Clears the catalog and appends the built-in texts.
  void Build_Default_Messages();
  // Reads one language file and replaces the entries it names. Throws
  // Weldar_Error when the file cannot be read (Input_Refused when it is not
  // a regular file or larger than Max_Language_File_Size).
  void Load_Language_File(const std::filesystem::path& path);
  // The same over the file's bytes (encoding by byte-order mark).
  void Load_Language_Bytes(std::string_view bytes);

  // Message N; an empty text for a number outside the catalog.
  const std::string& operator[](int n) const;
  const std::string& Text(int n) const { return (*this)[n]; }
  int Size() const { return static_cast<int>(Entries.size()); }

private:
  std::vector<std::string> Entries;
};

// Builds the catalog for the selected language: the built-in texts, then
// "<language>.lng" of the language folder. When that file does not exist the
// language becomes "English" and "English.lng" is loaded when present.
// Throws Weldar_Error when a language file exists but cannot be read; the
// catalog then holds the built-in texts.
void Load_Language(Message_Catalog& catalog, const std::filesystem::path& language_folder,
                   std::string& language);

// One line of a language file: the entry number and its text, or nothing when
// the line is not an entry (see the file format rules in the .cpp).
std::optional<std::pair<int, std::string>> Parse_Language_Line(std::string_view line);

// A failed check as the windows and the CLI show it: the catalog text with
// the appended text in place of a "%d" in it, or after it.
std::string Check_Text(const Message_Catalog& catalog, const Check_Result& result);

// Message N with each "%s" in it replaced by the next value, in order; a
// value without a "%s" left for it (a translation that dropped one) is
// appended after a blank, so nothing the user must read goes missing.
std::string Fill_Message(const Message_Catalog& catalog, int n,
                         std::initializer_list<std::string_view> values);

// The built-in English texts, for code that shows texts before any language
// is known.
const Message_Catalog& Built_In_Catalog();

// Whether a name can be a language: a file name, not a path.
bool Is_Valid_Language_Name(std::string_view name);

// The language files a user may choose: "*.lng" regular files in the folder
// that are not read-only, sorted by name (names without ".lng").
std::vector<std::string> List_Languages(const std::filesystem::path& language_folder);

// A complete language file of the catalog's current texts, for translators:
// UTF-8 with a byte-order mark, one "STRn = text" line per entry in use, with
// pilcrows around texts that begin or end with blanks and the built-in
// English text as a comment where the current text differs from it.
std::string Language_Template(const Message_Catalog& catalog, std::string_view language);

} // namespace weldar
