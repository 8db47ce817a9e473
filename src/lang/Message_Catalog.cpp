#include "lang/Message_Catalog.h"

#include "platform/Ansi_Text.h"
#include "platform/Atomic_File.h"
#include "platform/Read_Input_File.h"
#include "platform/Weldar_Error.h"
#include "platform/Xml_Doc.h"

#include <algorithm>
#include <sys/stat.h>

namespace weldar {

namespace {

constexpr std::string_view Pilcrow = "\xC2\xB6"; // U+00B6 in UTF-8
constexpr std::string_view Comment_Mark = "/#/";

std::string_view Trim(std::string_view s) {
  auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
  };
  while (!s.empty() && blank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && blank(s.back()))
    s.remove_suffix(1);
  return s;
}

bool Is_Reserved(std::string_view text) { return text == " "; }

// A text the reader would trim: it goes between pilcrows.
bool Needs_Pilcrows(std::string_view text) { return text.empty() || Trim(text).size() != text.size(); }

} // namespace

void Message_Catalog::Build_Default_Messages() {
  Entries.assign(Default_Messages.begin(), Default_Messages.end());
}

const std::string& Message_Catalog::operator[](int n) const {
  static const std::string empty;
  if (n < 0 || n >= static_cast<int>(Entries.size()))
    return empty;
  return Entries[n];
}

// File format, line by line:
// - trimmed, the line must begin with "STR" (case-sensitive), else it is skipped;
// - the number runs from the fourth character up to, but not including, the
//   character just before the first "=" (one separating character, normally a
//   blank, is always dropped), trimmed, decimal, 0 to Num_Messages - 1;
// - the text is everything after the first "=", trimmed; empty: skipped;
// - "/#/" starts a comment: the text is cut before it and trimmed again;
// - a leading pilcrow is removed and the text is cut before the next one, so
//   blanks between pilcrows survive the trimming; pilcrows around nothing give
//   an empty text.
std::optional<std::pair<int, std::string>> Parse_Language_Line(std::string_view line) {
  line = Trim(line);
  if (line.substr(0, 3) != "STR")
    return std::nullopt;
  size_t eq = line.find('=');
  if (eq == std::string_view::npos || eq < 4)
    return std::nullopt;
  std::string_view number = Trim(line.substr(3, eq - 1 - 3));
  std::optional<long long> n = Parse_Decimal(number);
  if (!n || *n < 0 || *n >= Num_Messages)
    return std::nullopt;
  std::string_view text = Trim(line.substr(eq + 1));
  if (text.empty())
    return std::nullopt;
  if (size_t c = text.find(Comment_Mark); c != std::string_view::npos)
    text = Trim(text.substr(0, c));
  // A pilcrow asks for the text as written between the marks, so pilcrows
  // around nothing give an empty text rather than leaving the entry as it was.
  bool marked = false;
  if (text.substr(0, Pilcrow.size()) == Pilcrow) {
    text.remove_prefix(Pilcrow.size());
    marked = true;
  }
  if (size_t p = text.find(Pilcrow); p != std::string_view::npos) {
    text = text.substr(0, p);
    marked = true;
  }
  if (text.empty() && !marked)
    return std::nullopt;
  return std::pair<int, std::string>(static_cast<int>(*n), std::string(text));
}

void Message_Catalog::Load_Language_Bytes(std::string_view bytes) {
  for (const std::string& line : Split_Lines(Decode_Text_File(bytes)))
    if (auto entry = Parse_Language_Line(line))
      Entries[entry->first] = std::move(entry->second);
}

void Message_Catalog::Load_Language_File(const std::filesystem::path& path) {
  std::string bytes = Read_Input_File(path, Max_Language_File_Size);
  Load_Language_Bytes(bytes);
}

std::string Check_Text(const Message_Catalog& catalog, const Check_Result& r) {
  std::string text = catalog[r.Message];
  if (size_t at = text.find("%d"); at != std::string::npos)
    text.replace(at, 2, r.Extra);
  else
    text += r.Extra;
  return r.Prefix + text;
}

std::string Fill_Message(const Message_Catalog& catalog, int n,
                         std::initializer_list<std::string_view> values) {
  std::string text = catalog[n];
  size_t from = 0;
  for (std::string_view v : values) {
    const size_t at = text.find("%s", from);
    if (at == std::string::npos) {
      text += ' ';
      text += v;
      from = text.size();
      continue;
    }
    text.replace(at, 2, v);
    from = at + v.size();
  }
  return text;
}

const Message_Catalog& Built_In_Catalog() {
  static const Message_Catalog catalog;
  return catalog;
}

bool Is_Valid_Language_Name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

void Load_Language(Message_Catalog& catalog, const std::filesystem::path& language_folder,
                   std::string& language) {
  catalog.Build_Default_Messages();
  std::error_code ec;
  std::filesystem::path file;
  if (Is_Valid_Language_Name(language))
    file = language_folder / (language + ".lng");
  // Anything of the file's name counts as there: a folder or a FIFO in its
  // place is reported by the reader, not taken for a missing file.
  if (file.empty() || !std::filesystem::exists(file, ec)) {
    language = "English";
    file = language_folder / "English.lng";
    if (!std::filesystem::exists(file, ec))
      return;
  }
  try {
    catalog.Load_Language_File(file);
  } catch (const Weldar_Error&) {
    catalog.Build_Default_Messages();
    throw;
  }
}

std::vector<std::string> List_Languages(const std::filesystem::path& language_folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(language_folder, ec)) {
    const std::filesystem::path& p = entry.path();
    if (p.extension() != ".lng" || !entry.is_regular_file(ec))
      continue;
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || (st.st_mode & S_IWUSR) == 0)
      continue; // a read-only file is not offered
    names.push_back(p.stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Language_Template(const Message_Catalog& catalog, std::string_view language) {
  std::string out = "\xEF\xBB\xBF";
  out += "Weldar language file: " + std::string(language) + "\r\n";
  out += "Lines that do not begin with STR are ignored. Write each text after \"=\";\r\n";
  out += "text after /#/ is a comment; put texts that begin or end with blanks between pilcrows.\r\n\r\n";
  for (int n = 0; n < catalog.Size(); ++n) {
    const std::string& text = catalog[n];
    if (Is_Reserved(Default_Messages[n]) && Is_Reserved(text))
      continue;
    const bool edges = Needs_Pilcrows(text);
    out += "STR" + std::to_string(n) + " = ";
    out += edges ? std::string(Pilcrow) + text + std::string(Pilcrow) : text;
    if (text != Default_Messages[n])
      out += " /#/ " + std::string(Default_Messages[n]);
    out += "\r\n";
  }
  return out;
}

} // namespace weldar
