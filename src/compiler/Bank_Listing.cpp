/*
 * Turns a bank file into readable text plus a list of rule breaks. List_Bank walks a segment
 * layout, which comes from Bank_Layout (compiling an empty project) or from Block_Layout (one
 * block). For each block it checks the checksum and lists the fields. Each table segment goes to
 * List_Table_Records, which fills a Record_Listing (size, names, layout, unused test, rule) and
 * runs List_Records. Rule closures from the *_Rule factories carry shared state from record to
 * record, so each listing builds fresh ones and feeds used records in order. The per-table
 * used-record counts are then compared with the header record's count fields.
 */
#include "compiler/Bank_Listing.h"

#include "compiler/CANopen_Records.h"
#include "compiler/Compile_Banks.h"
#include "compiler/DeviceNet_DMX_Records.h"
#include "compiler/Device_Records.h"
#include "compiler/Frame_Records.h"
#include "compiler/MBus_Records.h"
#include "compiler/Table_Records.h"
#include "platform/Hex_Text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>
#include <sstream>

namespace weldar {

namespace {

std::string Number(uint32_t v) {
  // Values from 10 up also get their hex form in brackets; single digits read the same either way.
  return v < 10 ? std::to_string(v) : std::to_string(v) + " (" + Hex_0x(v) + ")";
}

// An address held as one number, first part in the top byte.
std::string Dotted(uint32_t v) {
  // The top byte comes first, so 0x0A000001 prints as 10.0.0.1.
  return std::to_string(v >> 24) + "." + std::to_string(v >> 16 & 0xFF) + "." +
         std::to_string(v >> 8 & 0xFF) + "." + std::to_string(v & 0xFF);
}

std::string Quoted_Text(std::span<const uint8_t> b) {
  size_t n = b.size();
  // Trailing zero padding is dropped, so a field of only zeros prints as an empty pair of quotes.
  while (n > 0 && b[n - 1] == 0)
    --n;
  std::string out = "\"";
  for (size_t k = 0; k < n; ++k) {
    uint8_t c = b[k];
    // Quote and backslash are escaped along with non-printing bytes, so each \x sequence in the
    // output stands for exactly one byte.
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
      out += static_cast<char>(c);
    else
      out += "\\x" + Hex_Upper(c, 2);
  }
  return out + "\"";
}

std::string Field_Value(const Field& f, std::span<const uint8_t> rec) {
  // The field must lie within rec; Width covers all Count elements.
  std::span<const uint8_t> b = rec.subspan(f.Offset, f.Width());
  switch (f.Kind) {
  case Field_Kind::U8:
  case Field_Kind::U16:
  case Field_Kind::U32: {
    std::string out;
    for (uint32_t k = 0; k < f.Count; ++k) {
      // Each element is read little-endian at k times the element width.
      uint32_t v = static_cast<uint32_t>(Get_Le(b, k * f.Element_Width(), f.Element_Width()));
      // A single value gets Number's hex form; the elements of an array are printed in plain
      // decimal, separated by spaces.
      out += (k ? " " : "") + (f.Count == 1 ? Number(v) : std::to_string(v));
    }
    return out;
  }
  case Field_Kind::IPv4:
    // The bytes print in storage order, unlike Dotted, which reads the top byte of a number first.
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
           std::to_string(b[3]);
  case Field_Kind::Text: return Quoted_Text(b);
  case Field_Kind::Bytes: {
    // A run of a single repeated byte is shortened to its count and value instead of being printed
    // byte by byte.
    if (std::all_of(b.begin(), b.end(), [&](uint8_t c) { return c == b[0]; }))
      return std::to_string(b.size()) + " x " + Hex_0x(b[0], 2);
    std::string out;
    for (size_t k = 0; k < b.size(); ++k)
      out += (k ? " " : "") + Hex_Upper(b[k], 2);
    return out;
  }
  }
  return "?";
}

void List_Block(std::ostream& out, Bank_Listing& listing, const Segment& s, std::span<const uint8_t> block) {
  const bool header = s.Kind == Segment_Kind::Header_Image;
  // The stored value comes from the last four bytes; the recomputed sum comes from the first 2044.
  const uint32_t stored = Get_U32(block, Checksum_Offset), sum = Block_Checksum(block);
  const bool holds = stored == sum;
  // A single failing block clears the flag for the whole file. That also turns off the
  // header-count comparison in List_Bank.
  listing.Checksums_Hold = listing.Checksums_Hold && holds;
  out << "  " << Segment_Name(s.Kind) << " of " << Record_Name(s.Record) << ": checksum " << Hex_0x(stored, 8)
      << (holds ? " holds" : " does not hold (the bytes sum to " + Hex_0x(sum, 8) + ")") << "\n";

  std::vector<uint8_t> rec;
  if (header) {
    // The record is rebuilt so that the layout's record offsets index it directly.
    rec = Header_Record_Bytes(block);
    // Header_Image leaves bytes 712 to 1911 zero, so anything else there cannot have come from it.
    if (std::any_of(block.begin() + Header_Front, block.begin() + Header_Tail_At,
                    [](uint8_t c) { return c != 0; })) {
      // Positions are file offsets: the segment offset plus the offset within the block.
      out << "  reserved bytes " << s.Offset + Header_Front << " to " << s.Offset + Header_Tail_At - 1
          << " are not zero\n";
      listing.Problems.push_back(std::string(Segment_Name(s.Kind)) + ": reserved bytes " +
                                 std::to_string(s.Offset + Header_Front) + " to " +
                                 std::to_string(s.Offset + Header_Tail_At - 1) + " are not zero");
    }
  } else {
    // Record bytes are taken as they lie, capped at one block.
    rec.assign(block.begin(), block.begin() + std::min<size_t>(Size_Of(s.Record), Block_Size));
  }
  for (const Field& f : Layout_Of(s.Record)) {
    // Header fields are mapped through the split, so each printed position is where the byte
    // really lies in the file.
    const size_t at = s.Offset + (header ? Header_Image_Offset(f.Offset) : f.Offset);
    List_Field_Line(out, at, f.Name, Field_Value(f, rec));
  }
  // For records shorter than the checksum offset, the padding up to 2044 must be zero, as
  // Param_Image leaves it.
  if (!header && Size_Of(s.Record) < Checksum_Offset &&
      std::any_of(block.begin() + Size_Of(s.Record), block.begin() + Checksum_Offset,
                  [](uint8_t c) { return c != 0; })) {
    out << "  bytes after the record are not zero\n";
    listing.Problems.push_back(std::string(Segment_Name(s.Kind)) + ": bytes after the record are not zero");
  }
}

// How the records of a table are listed: their size, their name and layout
// by record number, and which records are unused (all zero unless said);
// and the rules that the encoder keeps in every record it writes.
struct Record_Listing {
  // Must be set and nonzero, because List_Records divides the table's length by it.
  uint32_t Size = 0;
  std::function<std::string(size_t)> Name_Of = [](size_t r) { return "record " + std::to_string(r); };
  // This has no default; every listing sets it.
  std::function<std::span<const Table_Field>(size_t)> Layout_Of;
  std::function<bool(size_t, std::span<const uint8_t>)> Unused = [](size_t, std::span<const uint8_t> rec) {
    return std::all_of(rec.begin(), rec.end(), [](uint8_t c) { return c == 0; });
  };
  // The word used in the count line for unused records.
  const char* Unused_Word = "all zero";
  // The table of a record where an image holds tables that are each written
  // from their first record on, used records one after another; empty where
  // an unused record may stand between used ones.
  std::function<size_t(size_t)> Table_Of;
  // What a used record breaks of the rules its encoder keeps; empty when
  // nothing. Called for the used records in order.
  std::function<std::string(size_t, std::span<const uint8_t>)> Rule;
};

// The used records of each table of a segment, for the counts of the header
// record.
using Table_Counts = std::vector<size_t>;

// A layout that is the same for every record.
std::function<std::span<const Table_Field>(size_t)> Same_Layout(std::span<const Table_Field> layout) {
  // The span is captured, not the fields, so the layout must outlive the returned function.
  return [layout](size_t) { return layout; };
}

// What the generic rules find in a used record: reserved bytes that are not
// zero, texts with bytes after their end or control bytes.
std::string Field_Rules(std::span<const uint8_t> rec, std::span<const Table_Field> layout) {
  // Fields are checked in layout order, and only the first break found is returned.
  for (const Table_Field& f : layout) {
    const std::span<const uint8_t> b = rec.subspan(f.Offset, f.Width);
    if (f.Kind == Table_Field_Kind::Reserved &&
        std::any_of(b.begin(), b.end(), [](uint8_t c) { return c != 0; }))
      return std::string(f.Name) + " is not zero";
    if (f.Kind != Table_Field_Kind::Text)
      continue;
    // A text ends at its first zero, and every byte after that must be zero too: "AB", a zero,
    // then "C" fails.
    const auto end = std::find(b.begin(), b.end(), uint8_t{0});
    if (std::any_of(end, b.end(), [](uint8_t c) { return c != 0; }))
      return std::string(f.Name) + " holds bytes after the zero that ends it";
    // Bytes below 0x20 and 0x7F count as control bytes before the text's end.
    if (auto c = std::find_if(b.begin(), end, [](uint8_t c) { return c < 0x20 || c == 0x7F; }); c != end)
      return std::string(f.Name) + " holds the control byte " + Hex_0x(*c, 2);
  }
  return {};
}

// Records from `base` in the file: each record that is not unused with its
// fields by name (reserved bytes only when they are not zero); the unused
// records are counted. Breaks of the encoder's rules go to `problems`
// (named by `part`), and the used records per table to `counts`.
void List_Records(std::ostream& out, size_t base, std::span<const uint8_t> bytes, const Record_Listing& l,
                  const std::string& part, std::vector<std::string>& problems,
                  Table_Counts* counts = nullptr) {
  const uint32_t size = l.Size;
  // A trailing partial record is not listed; it is reported after the loop.
  const size_t count = bytes.size() / size;
  size_t zero = 0;
  std::vector<bool> after_unused; // per table: an unused record was seen
  // Without Table_Of, every record is table 0, but the ordering check below runs only when
  // Table_Of is set.
  auto table_of = [&](size_t r) { return l.Table_Of ? l.Table_Of(r) : 0; };
  for (size_t r = 0; r < count; ++r) {
    std::span<const uint8_t> rec = bytes.subspan(r * size, size);
    const size_t t = table_of(r);
    // Tables are numbered as they are met, so both vectors grow on demand.
    if (after_unused.size() <= t)
      after_unused.resize(t + 1, false);
    if (counts && counts->size() <= t)
      counts->resize(t + 1, 0);
    // Unused records are counted, not listed, and they mark their table, so a used record after
    // them breaks the ordering rule.
    if (l.Unused(r, rec)) {
      ++zero;
      after_unused[t] = true;
      continue;
    }
    out << "  " << l.Name_Of(r) << " at " << base + r * size << "\n";
    List_Record_Fields(out, base + r * size, rec, l.Layout_Of(r));
    if (counts)
      ++(*counts)[t];
    std::string broken;
    if (l.Table_Of && after_unused[t])
      broken = "in use after an unused record, but a table is written from its first record on";
    // The checks run in order: ordering, then the generic field rules, then the table's own Rule.
    // The first break found is the one reported, and a stateful Rule never sees a record that
    // failed an earlier check.
    if (broken.empty())
      broken = Field_Rules(rec, l.Layout_Of(r));
    if (broken.empty() && l.Rule)
      broken = l.Rule(r, rec);
    if (!broken.empty())
      problems.push_back(part + ": " + l.Name_Of(r) + " at " + std::to_string(base + r * size) + ": " +
                         broken);
  }
  // The count line appears only when some, but not all, of the records are unused.
  if (zero > 0 && zero < count) // a table without any record says nothing more
    out << "  " << zero << " of " << count << " records " << l.Unused_Word << "\n";
  // For example, 100 bytes of 32-byte records leave 4 bytes after record 2.
  if (bytes.size() % size != 0) {
    out << "  " << bytes.size() % size << " bytes after the last whole record\n";
    problems.push_back(part + ": " + std::to_string(bytes.size() % size) +
                       " bytes after the last whole record: the table ends within a record");
  }
}

uint32_t Num(std::span<const uint8_t> rec, const Table_Field& f) { return Table_Field_Number(rec, f); }

// "function is 9, which ..." texts.
std::string Is(const Table_Field& f, uint64_t v, const std::string& why) {
  return std::string(f.Name) + " is " + std::to_string(v) + ", " + why;
}

// The rules of a Modbus access record, of the serial (`tcp` false) or the
// TCP master. The read requests come first, then the write requests.
std::function<std::string(size_t, std::span<const uint8_t>)> Access_Rule(bool tcp) {
  // The flag is shared through a shared_ptr, so it persists from call to call and copies of the
  // function share it; each listing therefore needs a fresh Access_Rule.
  auto writes_seen = std::make_shared<bool>(false);
  return [tcp, writes_seen](size_t, std::span<const uint8_t> rec) -> std::string {
    namespace A = Access;
    const uint32_t function = Num(rec, A::Function), npoint = Num(rec, A::NPoint), bit = Num(rec, A::Bit),
                   options = Num(rec, A::Options);
    static constexpr uint32_t Functions[] = {1, 2, 3, 4, 5, 6, 15, 16};
    if (std::find(std::begin(Functions), std::end(Functions), function) == std::end(Functions))
      return Is(A::Function, function, "which is no Modbus function a request is encoded with");
    // Among the allowed codes, 5, 6, 15 and 16 are the writes. Codes 1, 2, 5 and 15 move bits; the
    // rest move registers.
    const bool write = function >= 5,
               bits = function == 1 || function == 2 || function == 5 || function == 15;
    if (!write && *writes_seen)
      return "a read request after the write requests, which come last";
    *writes_seen = *writes_seen || write;
    if (npoint == 0)
      return Is(A::NPoint, 0, "but a request moves at least one point");
    // The byte count is kept to one byte. Bits: npoint 10 makes (10 + 7) / 8 = 2. Registers:
    // npoint 10 makes 20, and npoint 300 makes 2 × (300 & 0xFF) = 88.
    const uint32_t data_bytes = (bits ? (npoint + 7) / 8 : 2 * (npoint & 0xFF)) & 0xFF;
    if (Num(rec, A::Data_Bytes) != data_bytes)
      return Is(A::Data_Bytes, Num(rec, A::Data_Bytes),
                "where npoint " + std::to_string(npoint) + " makes " + std::to_string(data_bytes));
    // Only flag bits 0, 2 and 3 may be set.
    if ((options & ~0x0Du) != 0)
      return Is(A::Options, options, "which holds flags no request has");
    if ((options & 0x1) != 0 && !write)
      return "options say \"on change\" for a read request";
    if (Num(rec, A::SNMP_Format) > 9)
      return Is(A::SNMP_Format, Num(rec, A::SNMP_Format), "which is no data type");
    // These checks apply only to the serial master's records.
    if (!tcp) {
      if (Num(rec, A::Slave_ID) > 247)
        return Is(A::Slave_ID, Num(rec, A::Slave_ID), "above 247");
      if (bit > 7)
        return Is(A::Bit, bit, "above 7");
      if (!bits && bit != 0)
        return Is(A::Bit, bit, "but a register request starts at bit 0");
    }
    return {};
  };
}

// An SNMP object: read objects first (records below `per_table`), then write
// objects, which have no trap.
std::string SNMP_Object_Rule(size_t r, std::span<const uint8_t> rec) {
  namespace O = SNMP_Object;
  const uint32_t options = Num(rec, O::Options);
  // Only the low four flag bits may be set.
  if ((options & ~0x0Fu) != 0)
    return Is(O::Options, options, "which holds flags no object has");
  // Records from O::Records on belong to the second table, the write objects.
  if (r >= O::Records) {
    if ((options & 0x7) != 0)
      return Is(O::Options, options, "but a write object sends no trap");
    if (Num(rec, O::Time) != 0 || Num(rec, O::Trap_Address) != 0)
      return "a write object with a trap time or address";
  }
  // With bit 3 clear, the size in bits must be a multiple of 8: 12 fails and 16 passes.
  if ((options & 0x8) == 0 && Num(rec, O::Size_Bits) % 8 != 0)
    return Is(O::Size_Bits, Num(rec, O::Size_Bits), "but a text object's size is whole bytes");
  if (Num(rec, O::Conversion) > 10)
    return Is(O::Conversion, Num(rec, O::Conversion), "which is no conversion");
  return {};
}

// A CANopen object record of table `t` (CANopen_Object::Tables).
std::string CANopen_Rule(size_t r, std::span<const uint8_t> rec) {
  // Table_Of gives the span of the table that holds record r.
  const CANopen_Object::Table_Span& t = CANopen_Object::Table_Of(r);
  // The table's index is its position in the Tables array: 0 and 1 are the server objects and odd
  // indexes are writes, as in Header_Counts' order.
  const size_t table = static_cast<size_t>(&t - CANopen_Object::Tables);
  if (!t.Is_PDO) {
    namespace S = CANopen_Object::SDO;
    const uint32_t nbyte = Num(rec, S::NByte), mode = Num(rec, S::Mode);
    if (nbyte == 0)
      return Is(S::NByte, 0, "but an object holds at least one byte");
    // nbyte 1 uses one address, 2 or 3 use two, and 4 or more use four; with nbyte 3, addresses 2
    // and 3 must be zero.
    const size_t used = nbyte >= 4 ? 4 : nbyte >= 2 ? 2 : 1;
    for (size_t k = used; k < std::size(S::Addresses); ++k)
      if (Num(rec, *S::Addresses[k]) != 0)
        return std::string(S::Addresses[k]->Name) + " is set, but nbyte " + std::to_string(nbyte) + " uses " +
               std::to_string(used) + (used == 1 ? " address" : " addresses");
    if (table < 2 && (Num(rec, S::Device_ID) != 0 || Num(rec, S::Poll_Time) != 0))
      return "a server object with a device or a poll time";
    const bool write = table % 2 == 1;
    // Write tables take mode 1, and table 3 also takes mode 3; read tables take mode 0.
    if (write ? !(mode == 1 || (table == 3 && mode == 3)) : mode != 0)
      return Is(S::Mode, mode, write ? "which is no write mode" : "but a read object has none");
    return {};
  }
  namespace D = CANopen_Object::PDO;
  const uint32_t dimension = Num(rec, D::Dimension), mode = Num(rec, D::Mode);
  if (dimension > 8)
    return Is(D::Dimension, dimension, "above 8");
  // A dimension of 0 still leaves address 0 free to hold a value.
  for (uint32_t k = std::max<uint32_t>(dimension, 1); k < 8; ++k)
    if (Num(rec, *D::Addresses[k]) != 0)
      return std::string(D::Addresses[k]->Name) + " is set beyond dimension " + std::to_string(dimension);
  // Bit 2 is ignored when the mode is checked, so mode 5 is checked as 1.
  const uint32_t base = mode & ~0x4u;
  // A receive PDO needs base 0; the other PDO tables take 1, 3 or 9.
  if (t.Name == "receive pdo" ? base != 0 : !(base == 1 || base == 3 || base == 9))
    return Is(D::Mode, mode, "which is no mode of a " + std::string(t.Name));
  return {};
}

// Frame records: the data of each direction's records follows one another
// from position 0 in its area.
std::function<std::string(size_t, std::span<const uint8_t>)> Frame_Rule() {
  // There are two running positions: index 0 for receive frames and index 1 for transmit frames.
  auto next = std::make_shared<std::array<uint32_t, 2>>();
  return [next](size_t r, std::span<const uint8_t> rec) -> std::string {
    namespace F = Frame_Record;
    const bool transmit = r >= F::Records;
    const uint32_t flags = Num(rec, F::Flags), position = Num(rec, F::Data_Position);
    uint32_t& expected = (*next)[transmit ? 1 : 0];
    const uint32_t at = expected;
    // The expected position advances before the comparison, so even a mismatched record moves the
    // next expectation. Byte counts 8 then 4 expect positions 0 and 8, and then 12, with the value
    // kept to 16 bits.
    expected = (expected + Num(rec, F::Byte_Count)) & 0xFFFF;
    if (position != at)
      return Is(F::Data_Position, position, "where the records before it end at " + std::to_string(at));
    if (Num(rec, F::Multi_Frame) > 1)
      return Is(F::Multi_Frame, Num(rec, F::Multi_Frame), "which is neither 0 nor 1");
    if (!transmit) {
      // A receive frame may carry only the three receive flags.
      if ((flags & ~uint32_t{F::Receive_Transport | F::Receive_Fast_Packet | F::Receive_On_Request}) != 0)
        return Is(F::Flags, flags, "which holds flags no receive frame has");
      if (Num(rec, F::Send_Period) != 0)
        return "a receive frame with a send period";
      return {};
    }
    if ((flags & F::Transmit) == 0 ||
        (flags & ~uint32_t{F::Transmit | F::Transmit_Transport | F::Transmit_Fast_Packet | F::On_Timer |
                           F::On_Data_Change | F::On_Request}) != 0)
      return Is(F::Flags, flags, "which is no transmit frame's");
    // A transmit frame keeps the receive-only fields at these values: time-out all ones, first
    // byte 0 and request period 0.
    if (Num(rec, F::Data_Timeout) != 0xFFFFFFFF || Num(rec, F::First_Byte) != 0 ||
        Num(rec, F::Request_Period) != 0)
      return "a transmit frame with a receive frame's time-out, first byte or request period";
    return {};
  };
}

// CAN frame records: receive frames first, then send frames.
std::function<std::string(size_t, std::span<const uint8_t>)> CAN_Frame_Rule() {
  // The flag is shared by copies of the closure, so each listing builds its own.
  auto sends_seen = std::make_shared<bool>(false);
  return [sends_seen](size_t, std::span<const uint8_t> rec) -> std::string {
    namespace C = CAN_Frame_Record;
    const uint32_t id = Num(rec, C::Identifier), dimension = Num(rec, C::Dimension),
                   flags = Num(rec, C::Flags);
    const bool send = (flags & C::Send_Frame) != 0;
    if (!send && *sends_seen)
      return "a receive frame after the send frames, which come last";
    *sends_seen = *sends_seen || send;
    // A receive frame carries no flags at all; a send frame may carry only the send and remote
    // flags.
    if (send ? (flags & ~uint32_t{C::Send_Frame | C::Remote_Frame}) != 0 : flags != 0)
      return Is(C::Flags, flags, "which holds flags no frame has");
    // An extended identifier may use 29 bits once its flag is masked off; a standard one may use
    // 11 bits, up to 0x7FF.
    if ((id & C::Extended_Id) ? (id & ~C::Extended_Id) > 0x1FFFFFFF : id > 0x7FF)
      return "can_id " + Hex_0x(id) + " is beyond the identifiers of its kind";
    if (dimension > 8)
      return Is(C::Dimension, dimension, "above 8");
    // Position slots past the dimension must hold Unused_Position.
    for (uint32_t k = dimension; k < 8; ++k)
      if (Num(rec, C::Position[k]) != C::Unused_Position)
        return std::string(C::Position[k].Name) + " is set beyond dimension " + std::to_string(dimension);
    if (send ? Num(rec, C::Receive_Timeout) != 0 : Num(rec, C::Send_Period) != 0)
      return send ? "a send frame with a receive time-out" : "a receive frame with a send period";
    return {};
  };
}

// M-Bus SNMP objects: each takes its bytes of the process image after those
// of the one before it.
std::function<std::string(size_t, std::span<const uint8_t>)> MBus_SNMP_Rule() {
  // The value stays empty until the first object has been checked, and that object is checked
  // against 0 or 4 instead.
  auto next = std::make_shared<std::optional<uint32_t>>();
  return [next](size_t, std::span<const uint8_t> rec) -> std::string {
    namespace M = MBus_SNMP_Object;
    const uint32_t address = Num(rec, M::Address), bits = Num(rec, M::Size_Bits);
    const bool first = !next->has_value();
    const uint32_t expected = next->value_or(0);
    *next = (address + bits / 8) & 0xFFFF;
    if (bits != 24 && bits != 64 && bits != 160)
      return Is(M::Size_Bits, bits, "which is no M-Bus object's size");
    if (first ? address != 0 && address != 4 : address != expected)
      return Is(M::Address, address,
                first ? "where the first object starts at 0 or 4"
                      : "where the object before it ends at " + std::to_string(expected));
    if ((Num(rec, M::Options) & ~0x4u) != 0)
      return Is(M::Options, Num(rec, M::Options), "which holds flags no object has");
    const std::span<const uint8_t> community = rec.subspan(M::Community.Offset, M::Community.Width),
                                   description = rec.subspan(M::Description.Offset, M::Description.Width);
    // The last byte of each name must be zero, which limits a name to 15 characters.
    if (community.back() != 0 || description.back() != 0)
      return "a name of 16 characters, where the encoder writes at most 15";
    return {};
  };
}

// The DeviceNet image: slaves, the gap, the input and the output map.
void List_DeviceNet(std::ostream& out, const Segment& s, std::span<const uint8_t> bytes,
                    std::vector<std::string>& problems, std::vector<Table_Counts>& counts) {
  namespace L = DeviceNet_Layout;
  const std::string part(Segment_Name(s.Kind));
  // Clamps the range to the bytes present and gives an empty span when the range starts past the
  // end.
  auto piece = [&](uint32_t from, uint32_t to) {
    return from < bytes.size() ? bytes.subspan(from, std::min<size_t>(to, bytes.size()) - from)
                               : std::span<const uint8_t>();
  };
  Record_Listing slaves;
  slaves.Size = DeviceNet_Slave_Record::Size;
  slaves.Layout_Of = Same_Layout(DeviceNet_Slave_Record::Layout);
  slaves.Name_Of = [](size_t r) { return "slave " + std::to_string(r); };
  // Each slave's bytes follow those of the slaves before it.
  auto starts = std::make_shared<std::array<uint32_t, 2>>();
  // The index of the first slave whose byte counts have not yet been added to starts.
  auto last = std::make_shared<size_t>(0);
  const std::span<const uint8_t> slave_bytes = piece(L::Slaves_At, L::Gap_At);
  slaves.Rule = [starts, last, slave_bytes](size_t r, std::span<const uint8_t> rec) -> std::string {
    namespace S = DeviceNet_Slave_Record;
    // Rule is called only for used slaves, so the counts of skipped slaves are added here. If
    // slave 0 has NB_IN 4 and slave 1 is all zero, slave 2 must start its input at 4.
    for (; *last < r; ++*last) { // the unused slaves before it count too
      const std::span<const uint8_t> before = slave_bytes.subspan(*last * S::Size, S::Size);
      (*starts)[0] = ((*starts)[0] + Num(before, S::NB_IN)) & 0xFFFF;
      (*starts)[1] = ((*starts)[1] + Num(before, S::NB_OUT)) & 0xFFFF;
    }
    // IDs run from 0 to 63.
    if (Num(rec, S::ID) > 63)
      return Is(S::ID, Num(rec, S::ID), "above 63");
    if ((Num(rec, S::Flags) & ~0x3u) != 0)
      return Is(S::Flags, Num(rec, S::Flags), "which holds flags no slave has");
    if (Num(rec, S::Input_Start) != (*starts)[0] || Num(rec, S::Output_Start) != (*starts)[1])
      return "input_start and output_start are not where the bytes of the slaves before it end (" +
             std::to_string((*starts)[0]) + ", " + std::to_string((*starts)[1]) + ")";
    return {};
  };
  // Three count entries are added, for slaves, the input map and the output map, matching
  // Header_Counts' order, which has no field for the slaves.
  counts.emplace_back();
  List_Records(out, s.Offset + L::Slaves_At, slave_bytes, slaves, part, problems, &counts.back());
  const std::span<const uint8_t> gap = piece(L::Gap_At, L::Input_Map_At);
  if (std::any_of(gap.begin(), gap.end(), [](uint8_t c) { return c != 0; })) {
    out << "  bytes " << s.Offset + L::Gap_At << " to " << s.Offset + L::Input_Map_At - 1
        << " are not zero\n";
    problems.push_back(part + ": bytes " + std::to_string(s.Offset + L::Gap_At) + " to " +
                       std::to_string(s.Offset + L::Input_Map_At - 1) + " are not zero");
  }
  for (const bool in : {true, false}) {
    Record_Listing map;
    map.Size = DeviceNet_Map_Entry::Size;
    map.Layout_Of = Same_Layout(DeviceNet_Map_Entry::Layout);
    map.Name_Of = [in](size_t r) {
      return (in ? "input map entry " : "output map entry ") + std::to_string(r);
    };
    // An unused map entry is all 0xFF, not all zero.
    map.Unused = [](size_t, std::span<const uint8_t> rec) {
      return std::all_of(rec.begin(), rec.end(), [](uint8_t c) { return c == 0xFF; });
    };
    map.Unused_Word = "unused (0xFFFF 0xFFFF)";
    // A constant table turns on the ordering check: a used entry after an unused one is reported.
    map.Table_Of = [](size_t) { return size_t{0}; };
    counts.emplace_back();
    List_Records(out, s.Offset + (in ? L::Input_Map_At : L::Output_Map_At),
                 in ? piece(L::Input_Map_At, L::Output_Map_At) : piece(L::Output_Map_At, L::End), map, part,
                 problems, &counts.back());
  }
  // Bytes past the output map are noted in the text but not added to the problems.
  if (bytes.size() > L::End)
    out << "  " << bytes.size() - L::End << " bytes after the output map\n";
}

// A table segment record by record; the used records of each of its tables
// go to `counts`.
void List_Table_Records(std::ostream& out, const Segment& s, std::span<const uint8_t> bytes,
                        std::vector<std::string>& problems, std::vector<Table_Counts>& counts) {
  Record_Listing l;
  // Record r belongs to table r / per_table. With SIZE_MAX every record is in table 0, yet
  // Table_Of is still set, so the ordering check applies.
  auto first_on = [](size_t per_table) { return [per_table](size_t r) { return r / per_table; }; };
  switch (s.Kind) {
  case Segment_Kind::Modbus_Access:
    l.Size = Access::Size, l.Layout_Of = Same_Layout(Access::Layout);
    l.Table_Of = first_on(SIZE_MAX), l.Rule = Access_Rule(false);
    break;
  case Segment_Kind::Modbus_TCP_Access:
    l.Size = TCP_Access::Size, l.Layout_Of = Same_Layout(TCP_Access::Layout);
    l.Table_Of = first_on(SIZE_MAX), l.Rule = Access_Rule(true);
    break;
  case Segment_Kind::SNMP_Trap_Image:
    l.Size = SNMP_Object::Size, l.Layout_Of = Same_Layout(SNMP_Object::Layout);
    l.Name_Of = [](size_t r) {
      return (r < SNMP_Object::Records ? "read object " : "write object ") +
             std::to_string(r % SNMP_Object::Records);
    };
    l.Table_Of = first_on(SNMP_Object::Records), l.Rule = SNMP_Object_Rule;
    break;
  case Segment_Kind::CANopen_Tables:
    l.Size = CANopen_Object::Size;
    l.Name_Of = [](size_t r) {
      const CANopen_Object::Table_Span& t = CANopen_Object::Table_Of(r);
      return std::string(t.Name) + " " + std::to_string(r - t.First);
    };
    l.Layout_Of = [](size_t r) {
      return CANopen_Object::Table_Of(r).Is_PDO ? std::span<const Table_Field>(CANopen_Object::PDO::Layout)
                                                : std::span<const Table_Field>(CANopen_Object::SDO::Layout);
    };
    l.Table_Of = [](size_t r) {
      return static_cast<size_t>(&CANopen_Object::Table_Of(r) - CANopen_Object::Tables);
    };
    l.Rule = CANopen_Rule;
    break;
  case Segment_Kind::Node_Guard:
    l.Size = Node_Guard_Record::Size, l.Layout_Of = Same_Layout(Node_Guard_Record::Layout);
    l.Name_Of = [](size_t r) { return "node guarding " + std::to_string(r); };
    l.Table_Of = first_on(SIZE_MAX);
    break;
  case Segment_Kind::Frame_Tables:
    l.Size = Frame_Record::Size, l.Layout_Of = Same_Layout(Frame_Record::Layout);
    l.Name_Of = [](size_t r) {
      return (r < Frame_Record::Records ? "receive frame " : "transmit frame ") +
             std::to_string(r % Frame_Record::Records);
    };
    // Unused frame records keep their reset values rather than zeros.
    l.Unused = [](size_t r, std::span<const uint8_t> rec) {
      const auto reset = Frame_Record::Reset_Record(r >= Frame_Record::Records);
      return std::equal(rec.begin(), rec.end(), reset.begin());
    };
    l.Unused_Word = "unused";
    l.Table_Of = first_on(Frame_Record::Records), l.Rule = Frame_Rule();
    break;
  case Segment_Kind::CAN_Frames:
    l.Size = CAN_Frame_Record::Size, l.Layout_Of = Same_Layout(CAN_Frame_Record::Layout);
    // With no Table_Of here, the ordering check does not run and the records get the default
    // names.
    l.Rule = CAN_Frame_Rule();
    break;
  // DeviceNet adds its own three count entries and returns before the single entry below.
  case Segment_Kind::DeviceNet: return List_DeviceNet(out, s, bytes, problems, counts);
  case Segment_Kind::MBus_SNMP:
    l.Size = MBus_SNMP_Object::Size, l.Layout_Of = Same_Layout(MBus_SNMP_Object::Layout);
    l.Rule = MBus_SNMP_Rule();
    break;
  // The M-Bus network is listed by its own routine and adds no counts.
  case Segment_Kind::MBus_Network: return List_MBus_Network(out, s, bytes, &problems);
  case Segment_Kind::DMX:
    l.Size = DMX_Channel::Size, l.Layout_Of = Same_Layout(DMX_Channel::Layout);
    l.Name_Of = [](size_t r) { return "channel " + std::to_string(r + 1); };
    break;
  // Blocks and the M-Bus mark have no records to list.
  default: return;
  }
  counts.emplace_back();
  List_Records(out, s.Offset, bytes, l, std::string(Segment_Name(s.Kind)), problems, &counts.back());
}

// Whether the compiler always writes the whole table, unused records
// included, so that a shorter one is cut short; the others end with their
// last record (or the M-Bus network with its settings).
bool Written_Whole(Segment_Kind kind) {
  // In List_Bank, a last part of one of these kinds keeps the length from the layout, so a shorter
  // file is reported as cut short rather than stretched.
  switch (kind) {
  case Segment_Kind::SNMP_Trap_Image:
  case Segment_Kind::Modbus_TCP_Access:
  case Segment_Kind::CANopen_Tables:
  case Segment_Kind::Node_Guard:
  case Segment_Kind::Frame_Tables:
  case Segment_Kind::DeviceNet:
  case Segment_Kind::DMX: return true;
  default: return false;
  }
}

// The header record's counts of the tables of a segment, in the order of the
// segment's tables (nullptr where the header keeps none).
std::vector<const Field*> Header_Counts(Segment_Kind kind) {
  // Each field is paired by position with a table count; nullptr marks a table the header does not
  // count.
  switch (kind) {
  case Segment_Kind::Modbus_Access:
  case Segment_Kind::Modbus_TCP_Access: return {&H::Master_Access_Count};
  case Segment_Kind::SNMP_Trap_Image: return {&H::SNMP_Read_Count, &H::SNMP_Write_Count};
  case Segment_Kind::CANopen_Tables:
    return {&H::SDO_Server_Read_Count,  &H::SDO_Server_Write_Count, &H::SDO_Client_Read_Count,
            &H::SDO_Client_Write_Count, &H::Receive_PDO_Count,      &H::Transmit_PDO_Count};
  case Segment_Kind::Node_Guard: return {&H::Node_Guard_Count};
  case Segment_Kind::Frame_Tables: return {&H::Frame_Receive_Count, &H::Frame_Transmit_Count};
  case Segment_Kind::CAN_Frames: return {&H::CAN_Frame_Count};
  case Segment_Kind::DeviceNet:
    return {nullptr, &H::DeviceNet_Input_Map_Count, &H::DeviceNet_Output_Map_Count};
  default: return {};
  }
}

bool Is_Block(Segment_Kind kind) {
  return kind == Segment_Kind::Header_Image || kind == Segment_Kind::Param_Image;
}

} // namespace

uint32_t Table_Field_Number(std::span<const uint8_t> record, const Table_Field& f) {
  // Fields are little-endian unless marked MSB first: bytes 0x01 0x02 give 513 little-endian and
  // 258 MSB first.
  const std::span<const uint8_t> b = record.subspan(f.Offset, f.Width);
  if (f.Kind != Table_Field_Kind::Number_MSB_First)
    return static_cast<uint32_t>(Get_Le(b, 0, f.Width));
  uint32_t v = 0;
  for (uint8_t c : b)
    v = v << 8 | c;
  return v;
}

void List_Field_Line(std::ostream& out, size_t at, std::string_view name, std::string_view value) {
  char pos[16];
  // Positions are right-aligned in seven columns so the field names line up.
  std::snprintf(pos, sizeof pos, "%7zu", at);
  out << pos << "  " << name << " = " << value << "\n";
}

void List_Record_Fields(std::ostream& out, size_t at, std::span<const uint8_t> record,
                        std::span<const Table_Field> layout, Table_Listing_Option option) {
  for (const Table_Field& f : layout) {
    std::span<const uint8_t> b = record.subspan(f.Offset, f.Width);
    std::string value;
    switch (f.Kind) {
    case Table_Field_Kind::Number: value = Number(Table_Field_Number(record, f)); break;
    case Table_Field_Kind::Number_MSB_First:
      // A four-byte MSB-first number prints dotted only when the caller asks for it.
      value = option == Table_Listing_Option::Dotted_MSB_First_Addresses && f.Width == 4
                  ? Dotted(Table_Field_Number(record, f))
                  : Number(Table_Field_Number(record, f));
      break;
    case Table_Field_Kind::Address: value = Dotted(Table_Field_Number(record, f)); break;
    case Table_Field_Kind::Text: value = Quoted_Text(b); break;
    case Table_Field_Kind::Reserved:
      // A reserved field that is all zero is skipped entirely, with no line.
      if (std::all_of(b.begin(), b.end(), [](uint8_t c) { return c == 0; }))
        continue;
      for (size_t k = 0; k < b.size(); ++k)
        value += (k ? " " : "") + Hex_Upper(b[k], 2);
      value += " (reserved, not zero)";
      break;
    }
    List_Field_Line(out, at + f.Offset, f.Name, value);
  }
}

std::string Field_Value_Text(const Field& f, std::span<const uint8_t> record) {
  return Field_Value(f, record);
}

std::optional<std::vector<Segment>> Bank_Layout(int product_type, std::string_view file_name) {
  // The layout is that of an empty project, so table lengths are those of no content; List_Bank
  // stretches the last part to the file. The result is empty when no file of that product has the
  // name.
  for (const Bank_File& f : Compile_Banks(product_type, Project_Files{}).Files)
    if (f.Name == file_name)
      return f.Segments;
  return std::nullopt;
}

std::vector<Segment> Block_Layout(Record_Kind kind) {
  // A single part covers one whole block at offset 0.
  return {{kind == Record_Kind::Header ? Segment_Kind::Header_Image : Segment_Kind::Param_Image, kind, 0,
           Block_Size}};
}

std::optional<Record_Kind> Record_Kind_From_Name(std::string_view name) {
  // Names must match exactly, with no case folding.
  static constexpr std::pair<std::string_view, Record_Kind> Names[] = {
      {"header", Record_Kind::Header},         {"param", Record_Kind::Param},
      {"profibus", Record_Kind::Profibus},     {"ethernet", Record_Kind::Ethernet},
      {"mbus-param", Record_Kind::MBus_Param}, {"mbus-net", Record_Kind::MBus_Net}};
  for (auto& [n, k] : Names)
    if (n == name)
      return k;
  return std::nullopt;
}

Bank_Listing List_Bank(std::string_view file_name, std::span<const uint8_t> bytes,
                       std::vector<Segment> layout) {
  Bank_Listing listing;
  std::ostringstream out;
  out << file_name << ": " << bytes.size() << " bytes\n";
  // The last part of a file may be as long as the project made it, unless
  // the compiler always writes it whole.
  if (!layout.empty() && !Is_Block(layout.back().Kind) && !Written_Whole(layout.back().Kind) &&
      layout.back().Offset <= bytes.size())
    layout.back().Length = bytes.size() - layout.back().Offset;
  size_t end = 0;
  std::optional<std::vector<uint8_t>> header; // the header record, when the file holds it
  std::vector<std::pair<Segment_Kind, std::vector<Table_Counts>>> counted;
  for (const Segment& s : layout) {
    // The end of the furthest part, used below to find unexpected trailing bytes.
    end = std::max(end, s.Offset + s.Length);
    // A zero-length part prints as offset..offset.
    out << s.Offset << ".." << (s.Length ? s.Offset + s.Length - 1 : s.Offset) << " " << Segment_Name(s.Kind)
        << " (" << s.Length << " bytes)";
    if (s.Offset + s.Length > bytes.size()) {
      out << ": cut short, the file ends at " << bytes.size() << "\n";
      // A cut block counts as a failed checksum; a cut table does not, but Cut_Short still turns
      // off the count check.
      listing.Checksums_Hold = listing.Checksums_Hold && !Is_Block(s.Kind);
      listing.Cut_Short = true;
      continue;
    }
    out << "\n";
    if (Is_Block(s.Kind)) {
      // A block is always read as Block_Size bytes from its offset.
      List_Block(out, listing, s, bytes.subspan(s.Offset, Block_Size));
      if (s.Kind == Segment_Kind::Header_Image)
        header = Header_Record_Bytes(bytes.subspan(s.Offset, Block_Size));
    } else {
      std::vector<Table_Counts> counts;
      List_Table_Records(out, s, bytes.subspan(s.Offset, s.Length), listing.Problems, counts);
      counted.emplace_back(s.Kind, std::move(counts));
    }
  }
  if (end < bytes.size()) {
    out << end << ".." << bytes.size() - 1 << " not expected in this file (" << bytes.size() - end
        << " bytes)\n";
    listing.Problems.push_back(std::to_string(bytes.size() - end) +
                               " bytes after the end of what the file holds");
  }
  // The header record counts the used records of the tables beside it.
  if (header && listing.Checksums_Hold && !listing.Cut_Short)
    for (const auto& [kind, counts] : counted) {
      const std::vector<const Field*> fields = Header_Counts(kind);
      // Tables of one count (a table of several parts) add up.
      std::vector<size_t> used;
      for (const Table_Counts& c : counts)
        used.insert(used.end(), c.begin(), c.end());
      // Several table counts against one field are added up: {3, 2} becomes {5}.
      if (fields.size() == 1 && used.size() > 1)
        used = {std::accumulate(used.begin(), used.end(), size_t{0})};
      // The k-th field is paired with the k-th count; extras on either side are ignored.
      for (size_t k = 0; k < fields.size() && k < used.size(); ++k) {
        if (!fields[k])
          continue;
        // Each count field is read as four little-endian bytes from the rebuilt header record.
        const uint32_t stated = static_cast<uint32_t>(Get_Le(*header, fields[k]->Offset, 4));
        if (stated != used[k])
          listing.Problems.push_back(std::string(Segment_Name(kind)) + ": " + std::to_string(used[k]) +
                                     " records in use where the header record's " +
                                     std::string(fields[k]->Name) + " is " + std::to_string(stated));
      }
    }
  listing.Text = std::move(out).str();
  return listing;
}

} // namespace weldar
