#include "descriptions/Mib_Writer.h"

#include "tables/SNMP_Trap_Table.h"

#include "app/Common_Routines.h"
#include "app/Maker_Identity.h"
#include "platform/Ansi_Text.h"
#include "platform/Xml_Doc.h"

#include <set>

namespace weldar {

namespace {

// SMIv2 descriptors must not exceed 64 characters (RFC 2578, 3.1).
constexpr size_t Max_Descriptor = 64;

// Words the SMI gives a meaning of its own (the STATUS values of SMIv1 and
// SMIv2): they pass as identifiers, but net-snmp refuses a module that names
// an object by one of them.
bool Is_Reserved_Word(const std::string& text) {
  static const std::set<std::string> words = {"current", "deprecated", "obsolete", "mandatory", "optional"};
  return words.count(text) != 0;
}

bool Is_Descriptor(const std::string& text) {
  return !text.empty() && text.size() <= Max_Descriptor && !Check_Identifier(text, 1) &&
         !Is_Reserved_Word(text);
}

std::string Numbered(const char* stem, size_t n) { return stem + std::to_string(n); }

// The names the module defines or imports besides the entries' own, and the
// names an entry may be given in place of its description.
std::set<std::string> Taken_Names() {
  std::set<std::string> taken = {"enterprises",  "identity",    std::string(Maker().Mib_Node),
                                 "gateway",      "application", "data",
                                 "hellostring",  "countin",     "countout",
                                 "bufferin",     "bufferinval", "bufferout",
                                 "bufferoutval", "traps",       "trapsval"};
  for (size_t k = 1; k <= 8; ++k) {
    taken.insert(Numbered("bufferinblk", k));
    taken.insert(Numbered("bufferoutblk", k));
  }
  for (size_t k = 1; k <= Max_MIB_Entries; ++k) {
    taken.insert(Numbered("bufferinval", k));
    taken.insert(Numbered("bufferoutval", k));
    taken.insert(Numbered("trapval", k));
  }
  return taken;
}

std::vector<std::string> Name_List(const std::vector<MIB_Entry>& list, const char* stem,
                                   std::set<std::string>& taken) {
  std::vector<std::string> names;
  for (size_t n = 1; n <= list.size(); ++n) {
    const std::string& d = list[n - 1].Description;
    if (Is_Descriptor(d) && taken.insert(d).second)
      names.push_back(d);
    else
      names.push_back(Numbered(stem, n));
  }
  return names;
}

// An entry's DESCRIPTION: the user's text, also when the object had to be
// named otherwise. A quoted SMI string ends at a double quote, which becomes
// an apostrophe, and holds ASCII only (RFC 2578, 3.1.1): control characters
// and each character beyond ASCII become "?".
std::string Description_Of(const MIB_Entry& e) {
  std::string text;
  for (char ch : e.Description) {
    const auto byte = static_cast<unsigned char>(ch);
    if ((byte & 0xC0) == 0x80) // the rest of a UTF-8 sequence
      continue;
    if (ch == '"')
      text += '\'';
    else if (byte < 0x20 || byte >= 0x7F)
      text += '?';
    else
      text += ch;
  }
  return text;
}

void Add_Objects(std::vector<std::string>& lines, const std::vector<MIB_Entry>& list,
                 const std::vector<std::string>& names, const char* access, const char* parent) {
  for (size_t n = 1; n <= list.size(); ++n) {
    const MIB_Entry& e = list[n - 1];
    lines.push_back(names[n - 1] + " OBJECT-TYPE SYNTAX " + (e.Is_Int ? "INTEGER" : "OCTET STRING") +
                    " MAX-ACCESS " + access + " STATUS current DESCRIPTION \"" + Description_Of(e) +
                    "\" ::= { " + parent + " " + std::to_string(n) + " }");
  }
}

void Add_Blocks(std::vector<std::string>& lines, const char* parent, const char* access) {
  for (int k = 1; k <= 8; ++k) {
    std::string n = std::to_string(k);
    lines.push_back(std::string(parent) + "blk" + n + " OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS " +
                    access + " STATUS current DESCRIPTION \"data block n." + n + "\" ::= { " + parent + " " +
                    n + " }");
  }
}

} // namespace

MIB_Lists Read_MIB_Lists(int product_type, const std::filesystem::path& snmp_trap) {
  // The table read as its window reads it, with the limits of the project's
  // parameters beside it; a grid the type does not have (the M-Bus agent's
  // written objects) is never read.
  const Table_Def def =
      SNMP_Trap_Table(SNMP_Trap_Context(product_type, Set_Files(product_type, snmp_trap.parent_path())));
  MIB_Lists lists;
  Visit_Table_File(def, snmp_trap, [&](int g, int, Row_View cells, int) {
    const Grid_Def& grid = def.Grids[g];
    if (Upper_Ascii(cells[grid.Column_Of("Enable")]) != "Y")
      return;
    std::vector<MIB_Entry>& out = grid.Name == "read" ? lists.Read : lists.Write;
    if (out.size() < Max_MIB_Entries)
      out.push_back({std::string(cells[grid.Column_Of("Description")]),
                     Upper_Ascii(cells[grid.Column_Of("Type")]) == "INT"});
  });
  return lists;
}

MIB_Names Name_MIB_Objects(const MIB_Lists& lists) {
  std::set<std::string> taken = Taken_Names();
  MIB_Names names;
  names.Read = Name_List(lists.Read, "bufferinval", taken);
  names.Write = Name_List(lists.Write, "bufferoutval", taken);
  return names;
}

std::vector<std::string> Build_MIB(const MIB_Lists& lists) {
  const Maker_Identity& maker = Maker();
  const std::string node(maker.Mib_Node);
  const MIB_Names names = Name_MIB_Objects(lists);
  std::vector<std::string> l = {"GATEWAY DEFINITIONS ::= BEGIN",
                                "IMPORTS",
                                "       MODULE-IDENTITY,OBJECT-TYPE,NOTIFICATION-TYPE",
                                "         FROM SNMPv2-SMI",
                                "         DisplayString, TimeStamp",
                                "         FROM SNMPv2-TC",
                                "         enterprises",
                                "         FROM RFC1155-SMI;",
                                "",
                                "identity MODULE-IDENTITY",
                                "    LAST-UPDATED \"201701310000Z\"",
                                "    ORGANIZATION \"" + std::string(maker.Name) + "\"",
                                "    CONTACT-INFO"};
  for (size_t k = 0; k < maker.Mib_Contact.size(); ++k)
    l.push_back(std::string(k == 0 ? "\t \"" : "\t  ") + std::string(maker.Mib_Contact[k]) +
                (k + 1 == maker.Mib_Contact.size() ? "\"" : ""));
  l.insert(l.end(),
           {"    DESCRIPTION", "\t\"MIB objects for agent module \"", "    REVISION     \"201701310000Z\"",
            "    DESCRIPTION", "\t\"Corrected notification \"", "    REVISION     \"200202060000Z\"",
            "    DESCRIPTION", "\t\"First draft\"", "    ::= { " + node + " 2 }"});
  l.push_back(node + "          OBJECT IDENTIFIER ::= { enterprises " +
              std::to_string(maker.Enterprise_Number) + " }");
  l.insert(l.end(),
           {"gateway OBJECT IDENTIFIER::= { " + node + " 1 }",
            "application OBJECT IDENTIFIER::= { gateway 1 }", "data OBJECT IDENTIFIER::= { application 1 }"});
  l.insert(l.end(), {"hellostring OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only  STATUS current  "
                     "DESCRIPTION \"\" ::= { data 1}",
                     "countin  OBJECT-TYPE SYNTAX INTEGER       MAX-ACCESS read-only  STATUS current  "
                     "DESCRIPTION \"\" ::= { data 2}",
                     "countout  OBJECT-TYPE SYNTAX INTEGER       MAX-ACCESS read-write STATUS current  "
                     "DESCRIPTION \"\" ::= { data 3}"});

  l.push_back("bufferin OBJECT IDENTIFIER::= { data 4 }");
  Add_Blocks(l, "bufferin", "read-only");
  l.push_back(" bufferinval OBJECT IDENTIFIER::= { bufferin 9 }");
  Add_Objects(l, lists.Read, names.Read, "read-only", "bufferinval");

  l.push_back("bufferout OBJECT IDENTIFIER::= { data 5 }");
  Add_Blocks(l, "bufferout", "read-write");
  l.push_back(" bufferoutval OBJECT IDENTIFIER::= { bufferout 9 }");
  Add_Objects(l, lists.Write, names.Write, "read-write", "bufferoutval");

  l.push_back("traps OBJECT IDENTIFIER::= { application 2 }");
  l.push_back(" trapsval OBJECT IDENTIFIER::= { traps 1 }");
  // A notification names the object it carries; SMIv2 gives notifications no
  // SYNTAX or MAX-ACCESS of their own.
  for (size_t n = 1; n <= lists.Read.size(); ++n) {
    const std::string& object = names.Read[n - 1];
    l.push_back("trapval" + std::to_string(n) + " NOTIFICATION-TYPE OBJECTS { " + object +
                " } STATUS current DESCRIPTION \"" + Description_Of(lists.Read[n - 1]) +
                "\" ::= { trapsval " + std::to_string(n) + " }");
  }
  l.push_back("END");
  return l;
}

void Write_MIB_File(const std::filesystem::path& path, const MIB_Lists& lists) {
  Write_Text_Lines(path, Build_MIB(lists));
}

} // namespace weldar
