// `weldar-cli inspect` on an M-Bus network: the header, node and variable
// records, VIF texts and settings tail by name. The bytes come from a file
// on disk, so every offset is checked before it is followed.
#include "compiler/Bank_Image.h"
#include "compiler/Bank_Listing.h"
#include "compiler/MBus_Records.h"
#include "platform/Hex_Text.h"

#include <string>

namespace weldar {

namespace {

// Reads field f of the record that starts at `at` in the network, since the field's offset counts
// from that record. Each call below comes only after a check that the record fits inside b.
uint64_t Value(std::span<const uint8_t> b, size_t at, const Table_Field& f) {
  return Table_Field_Number(b.subspan(at), f);
}

// The record at `at` in the network, listed at its place in the file; the
// tail's addresses as dotted text.
void Fields(std::ostream& out, size_t base, std::span<const uint8_t> b, size_t at,
            std::span<const Table_Field> layout, Table_Listing_Option option = Table_Listing_Option::None) {
  // Passing base + at labels each field with its offset in the bank file rather than in the
  // network.
  List_Record_Fields(out, base + at, b.subspan(at), layout, option);
}

} // namespace

// The listing goes in order: header, then the node count and the variable record size derived from
// the offsets, then a walk over nodes, variables, texts and the tail. `stop` ends the listing,
// while `broken` only records a fault.
void List_MBus_Network(std::ostream& out, const Segment& s, std::span<const uint8_t> b,
                       std::vector<std::string>* problems) {
  const size_t base = s.Offset;
  // Callers write `return stop(...)`, so the reason is printed, recorded and the listing ends
  // there.
  auto stop = [&](const std::string& why) {
    out << "  " << why << "\n";
    if (problems)
      problems->push_back(std::string(Segment_Name(s.Kind)) + ": " + why);
  };
  if (b.size() < MBus_Net_Header::Size)
    return stop("too short for the network header");
  Fields(out, base, b, 0, MBus_Net_Header::Layout);
  const uint64_t first_node = Value(b, 0, MBus_Net_Header::First_Node),
                 text_end = Value(b, 0, MBus_Net_Header::Text_End);
  // The header's offsets are bank-image offsets. With base 1000, first_node must be 1008, just
  // past the 8-byte header, and text_end may lie no further than the segment's size.
  if (first_node != base + MBus_Net_Header::Size || text_end < first_node || text_end - base > b.size())
    return stop("the header's offsets do not lie in this network");
  const size_t text_rel = static_cast<size_t>(text_end - base);

  // The node records end where the first node's variables begin.
  size_t nodes = 0, variables = 0, var_rel = text_rel;
  // When the text area starts right after the header, there are no node records and the node count
  // stays zero.
  if (text_rel > MBus_Net_Header::Size) {
    if (MBus_Net_Header::Size + MBus_Node::Size > text_rel)
      return stop("a node record runs past the VIF texts");
    const uint64_t first_var = Value(b, MBus_Net_Header::Size, MBus_Node::First_Variable);
    // Example: first_node 1008 and first_var 1054 give 46 bytes, which is two 23-byte node
    // records; 1050 would be refused.
    if (first_var < first_node || first_var > text_end || (first_var - first_node) % MBus_Node::Size != 0)
      return stop("the first node's variable offset does not follow whole node records");
    var_rel = static_cast<size_t>(first_var - base);
    nodes = (var_rel - MBus_Net_Header::Size) / MBus_Node::Size;
    for (size_t k = 0; k < nodes; ++k)
      variables += Value(b, MBus_Net_Header::Size + k * MBus_Node::Size, MBus_Node::Variables);
  }
  // The variable record size from where the VIF texts start.
  size_t vsize = MBus_Variable::Size;
  if (variables > 0) {
    if (var_rel + MBus_Variable::Size > text_rel)
      return stop("the variable records run past the VIF texts");
    const uint64_t first_text = Value(b, var_rel, MBus_Variable::VIF_Address);
    // The gap between the variables and the first text must be exactly 26 or 27 bytes per
    // variable. The two sizes never agree for a nonzero count, so the gap tells which layout
    // applies.
    if (first_text < base + var_rel || first_text > text_end ||
        ((first_text - base - var_rel) != variables * MBus_Variable::Size &&
         (first_text - base - var_rel) != variables * MBus_Variable::Size_With_Post_Operation))
      return stop("the variable records do not end where the VIF texts start");
    // Example: 3 variables and a gap of 81 bytes give 27, so the post-operation layout is used.
    vsize = static_cast<size_t>(first_text - base - var_rel) / variables;
  }
  const std::span<const Table_Field> vlayout =
      vsize == MBus_Variable::Size ? std::span<const Table_Field>(MBus_Variable::Layout)
                                   : std::span<const Table_Field>(MBus_Variable::Layout_With_Post_Operation);
  // What the encoder never writes, told without ending the listing.
  auto broken = [&](const std::string& where, const std::string& why) {
    if (problems)
      problems->push_back(std::string(Segment_Name(s.Kind)) + ": " + where + ": " + why);
  };
  size_t var_at = var_rel;
  // text_at is kept as a bank-image offset because VIF_Address values are stored that way.
  uint64_t text_at = var_rel + variables * vsize + base; // where the next VIF text lies
  for (size_t k = 0; k < nodes; ++k) {
    const size_t at = MBus_Net_Header::Size + k * MBus_Node::Size;
    out << "  node " << k << " at " << base + at << "\n";
    Fields(out, base, b, at, MBus_Node::Layout);
    const std::string node = "node " + std::to_string(k);
    // Each node's variables must begin where the previous node's variables ended, so the records
    // form one unbroken run.
    if (Value(b, at, MBus_Node::First_Variable) != base + var_at)
      broken(node, "its first variable record is not where the variables of the nodes before it end");
    const uint64_t count = Value(b, at, MBus_Node::Variables);
    // var_at keeps advancing across nodes, so the check at 536 compares against the running end.
    for (uint64_t j = 0; j < count; ++j, var_at += vsize) {
      if (var_at + vsize > text_rel)
        return stop("variable records run past the VIF texts");
      out << "  node " << k << " variable " << j << " at " << base + var_at << "\n";
      Fields(out, base, b, var_at, vlayout);
      const std::string variable = node + " variable " + std::to_string(j);
      const uint64_t data_field = Value(b, var_at, MBus_Variable::Data_Field);
      // Only data fields 1 to 7 and 13 pass. A nonzero length is allowed only with 13.
      if (data_field == 0 || (data_field > 7 && data_field != 13))
        broken(variable, "data_field is " + std::to_string(data_field) + ", which no variable has");
      else if (data_field != 13 && Value(b, var_at, MBus_Variable::Length) != 0)
        broken(variable, "a length is set, but the data field is not of variable length");
      // Options holds five flag bits (1, 2, 4, 8, 16), so any value above 0x1F sets a bit no
      // variable uses.
      if (Value(b, var_at, MBus_Variable::Scale) > 1 || Value(b, var_at, MBus_Variable::Options) > 0x1F)
        broken(variable, "scale_mapped or options out of what a variable has");
      if (Value(b, var_at, MBus_Variable::VIF_Address) != text_at)
        broken(variable, "its VIF text is not where the texts before it end");
      // text_at advances even when the text is not printed, so later VIF_Address values are still
      // checked against the expected chain.
      text_at += Value(b, var_at, MBus_Variable::VIF_Length);
      const uint64_t length = Value(b, var_at, MBus_Variable::VIF_Length);
      const uint64_t text = Value(b, var_at, MBus_Variable::VIF_Address);
      // The text is printed only if all of it lies between base and the end of the text area.
      if (length > 0 && text >= base && text - base + length <= text_rel) {
        std::string unit; // stored last character first
        // This counts c from length - 1 down to 0, so a text stored as "hWk" prints as "kWh".
        for (uint64_t c = length; c-- > 0;) {
          const uint8_t ch = b[static_cast<size_t>(text - base + c)];
          unit += ch >= 0x20 && ch < 0x7F ? std::string(1, static_cast<char>(ch)) : "\\x" + Hex_Upper(ch, 2);
        }
        List_Field_Line(out, static_cast<size_t>(text), "vif_text_read", "\"" + unit + "\"");
      }
    }
  }
  if (text_at != text_end)
    broken("VIF texts", "the variables' texts do not end where the header says the texts end");
  // The settings tail is optional and is listed only when at least 26 bytes remain after the
  // texts.
  if (b.size() - text_rel >= MBus_Tail::Size) {
    out << "  settings at " << base + text_rel << "\n";
    Fields(out, base, b, text_rel, MBus_Tail::Layout, Table_Listing_Option::Dotted_MSB_First_Addresses);
    // The nodes field is one byte, so it is compared with the low 8 bits: 300 nodes must read 44.
    if (Value(b, text_rel, MBus_Tail::Ethertype) != 0x8894 ||
        Value(b, text_rel, MBus_Tail::Nodes) != (nodes & 0xFF))
      broken("settings", "profinet_ethertype or nodes is not what the encoder writes");
    // The listing is already complete here, so `stop` only reports the surplus bytes.
    if (b.size() - text_rel > MBus_Tail::Size)
      stop(std::to_string(b.size() - text_rel - MBus_Tail::Size) + " bytes after the settings");
  } else if (b.size() > text_rel) {
    stop(std::to_string(b.size() - text_rel) + " bytes after the VIF texts, too few for the settings");
  }
}

} // namespace weldar
