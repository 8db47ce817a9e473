/*
 * Loads, reads, builds and writes pugixml documents. Every load goes through Check_Parsed, which
 * turns a parse failure or a document without a root element into a Weldar_Error naming the
 * source. The child helpers read or add simple text elements under a node.
 */
#include "platform/Xml_Doc.h"

#include "platform/Padded_Text.h"
#include "platform/Read_Input_File.h"
#include "platform/Weldar_Error.h"

#include <cctype>
#include <charconv>
#include <sstream>

namespace weldar {

namespace {

void Check_Parsed(const pugi::xml_document& doc, const pugi::xml_parse_result& r, const std::filesystem::path& what) {
  if (!r)
    throw Weldar_Error(what, std::string("is not well-formed XML (") + r.description() + " at byte " +
                                 std::to_string(r.offset) + ")");
  // A parse can succeed with no element at all, for example on a text holding only a comment; that
  // is refused too.
  if (!Xml_Root(doc))
    throw Weldar_Error(what, "is not well-formed XML (no root element)");
}

} // namespace

void Load_Xml_Bytes(pugi::xml_document& doc, std::string_view bytes, const std::filesystem::path& what) {
  Check_Parsed(doc, doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default), what);
}

// Parses inside the Padded_Text without copying, so the document's names and values point into
// that buffer, and the buffer must outlive the document.
void Load_Xml_Padded(pugi::xml_document& doc, Padded_Text& text, const std::filesystem::path& what) {
  Check_Parsed(doc, doc.load_buffer_inplace(text.Data(), text.Text_Size(), pugi::parse_default), what);
}

void Load_Xml_File(pugi::xml_document& doc, const std::filesystem::path& path) {
  Load_Xml_Bytes(doc, Read_Input_File(path), path);
}

bool Load_Xml_File_If_Exists(pugi::xml_document& doc, const std::filesystem::path& path) {
  std::optional<std::string> bytes = Read_Input_File_If_Exists(path);
  if (!bytes)
    return false;
  Load_Xml_Bytes(doc, *bytes, path);
  return true;
}

pugi::xml_node Xml_Root(const pugi::xml_document& doc) {
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_element)
      return n;
  return {};
}

std::string Child_Text(pugi::xml_node parent, const char* name, std::string_view fallback) {
  pugi::xml_node c = parent.child(name);
  if (!c)
    return std::string(fallback);
  // A child that is present but empty gives an empty text, not the fallback.
  return c.text().get();
}

bool Child_Flag(pugi::xml_node parent, const char* name) {
  pugi::xml_node c = parent.child(name);
  // Only the text "1" is true; "true", " 1" or a missing child give false.
  return c && std::string_view(c.text().get()) == "1";
}

// Accepts leading spaces or tabs, one optional sign, and then digits only up to the end, so "12 "
// and "+-5" are refused. A value outside long long is refused, but -9223372036854775808 is
// allowed: 0 - v wraps to 2^63 in unsigned arithmetic, which converts to the smallest long long.
bool Read_Decimal_Slow(std::string_view text, long long& value) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
    ++i;
  text.remove_prefix(i);
  bool neg = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    neg = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
    return false;
  unsigned long long v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size())
    return false;
  if (neg) {
    if (v > 9223372036854775808ull)
      return false;
    value = static_cast<long long>(0 - v);
    return true;
  }
  if (v > 9223372036854775807ull)
    return false;
  value = static_cast<long long>(v);
  return true;
}

long long Child_Int(pugi::xml_node parent, const char* name, long long fallback) {
  pugi::xml_node c = parent.child(name);
  if (!c)
    return fallback;
  return Parse_Decimal(c.text().get()).value_or(fallback);
}

pugi::xml_node Add_Text_Child(pugi::xml_node parent, const char* name, std::string_view text) {
  pugi::xml_node c = parent.append_child(name);
  c.text().set(std::string(text).c_str());
  return c;
}

pugi::xml_node Add_Flag_Child(pugi::xml_node parent, const char* name, bool flag) {
  return Add_Text_Child(parent, name, flag ? "1" : "0");
}

void Add_Version_Comment(pugi::xml_document& doc, std::string_view version) {
  pugi::xml_node root = Xml_Root(doc);
  // The version comment goes right after the root element, or at the document's end when there is
  // no root.
  pugi::xml_node c =
      root ? doc.insert_child_after(pugi::node_comment, root) : doc.append_child(pugi::node_comment);
  c.set_value(("SW_VERSION = " + std::string(version)).c_str());
}

std::string Xml_To_String(const pugi::xml_document& doc) {
  std::ostringstream ss;
  // No indentation and no XML declaration: the text is the UTF-8 of the nodes alone.
  doc.save(ss, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return std::move(ss).str();
}

void Save_Xml_File(const pugi::xml_document& doc, const std::filesystem::path& path, File_Access access) {
  Write_File_Atomic(path, Xml_To_String(doc), access);
}

} // namespace weldar
