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
#include <cstdio>
#include <functional>
#include <sstream>

namespace weldar {

namespace {

std::string Number(uint32_t v) {
  return v < 10 ? std::to_string(v) : std::to_string(v) + " (" + Hex_0x(v) + ")";
}

// An address held as one number, first part in the top byte.
std::string Dotted(uint32_t v) {
  return std::to_string(v >> 24) + "." + std::to_string(v >> 16 & 0xFF) + "." +
         std::to_string(v >> 8 & 0xFF) + "." + std::to_string(v & 0xFF);
}

std::string Quoted_Text(std::span<const uint8_t> b) {
  size_t n = b.size();
  while (n > 0 && b[n - 1] == 0)
    --n;
  std::string out = "\"";
  for (size_t k = 0; k < n; ++k) {
    uint8_t c = b[k];
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
      out += static_cast<char>(c);
    else
      out += "\\x" + Hex_Upper(c, 2);
  }
  return out + "\"";
}

std::string Field_Value(const Field& f, std::span<const uint8_t> rec) {
  std::span<const uint8_t> b = rec.subspan(f.Offset, f.Width());
  switch (f.Kind) {
  case Field_Kind::U8:
  case Field_Kind::U16:
  case Field_Kind::U32: {
    std::string out;
    for (uint32_t k = 0; k < f.Count; ++k) {
      uint32_t v = static_cast<uint32_t>(Get_Le(b, k * f.Element_Width(), f.Element_Width()));
      out += (k ? " " : "") + (f.Count == 1 ? Number(v) : std::to_string(v));
    }
    return out;
  }
  case Field_Kind::IPv4:
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
           std::to_string(b[3]);
  case Field_Kind::Text: return Quoted_Text(b);
  case Field_Kind::Bytes: {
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
  const uint32_t stored = Get_U32(block, Checksum_Offset), sum = Block_Checksum(block);
  const bool holds = stored == sum;
  listing.Checksums_Hold = listing.Checksums_Hold && holds;
  out << "  " << Segment_Name(s.Kind) << " of " << Record_Name(s.Record) << ": checksum " << Hex_0x(stored, 8)
      << (holds ? " holds" : " does not hold (the bytes sum to " + Hex_0x(sum, 8) + ")") << "\n";

  std::vector<uint8_t> rec;
  if (header) {
    rec = Header_Record_Bytes(block);
    if (std::any_of(block.begin() + Header_Front, block.begin() + Header_Tail_At,
                    [](uint8_t c) { return c != 0; }))
      out << "  reserved bytes " << s.Offset + Header_Front << " to " << s.Offset + Header_Tail_At - 1
          << " are not zero\n";
  } else {
    rec.assign(block.begin(), block.begin() + std::min<size_t>(Size_Of(s.Record), Block_Size));
  }
  for (const Field& f : Layout_Of(s.Record)) {
    const size_t at = s.Offset + (header ? Header_Image_Offset(f.Offset) : f.Offset);
    List_Field_Line(out, at, f.Name, Field_Value(f, rec));
  }
  if (!header && Size_Of(s.Record) < Checksum_Offset &&
      std::any_of(block.begin() + Size_Of(s.Record), block.begin() + Checksum_Offset,
                  [](uint8_t c) { return c != 0; }))
    out << "  bytes after the record are not zero\n";
}

// How the records of a table are listed: their size, their name and layout
// by record number, and which records are unused (all zero unless said).
struct Record_Listing {
  uint32_t Size = 0;
  std::function<std::string(size_t)> Name_Of = [](size_t r) { return "record " + std::to_string(r); };
  std::function<std::span<const Table_Field>(size_t)> Layout_Of;
  std::function<bool(size_t, std::span<const uint8_t>)> Unused = [](size_t, std::span<const uint8_t> rec) {
    return std::all_of(rec.begin(), rec.end(), [](uint8_t c) { return c == 0; });
  };
  const char* Unused_Word = "all zero";
};

// A layout that is the same for every record.
std::function<std::span<const Table_Field>(size_t)> Same_Layout(std::span<const Table_Field> layout) {
  return [layout](size_t) { return layout; };
}

// Records from `base` in the file: each record that is not unused with its
// fields by name (reserved bytes only when they are not zero); the unused
// records are counted.
void List_Records(std::ostream& out, size_t base, std::span<const uint8_t> bytes, const Record_Listing& l) {
  const uint32_t size = l.Size;
  const size_t count = bytes.size() / size;
  size_t zero = 0;
  for (size_t r = 0; r < count; ++r) {
    std::span<const uint8_t> rec = bytes.subspan(r * size, size);
    if (l.Unused(r, rec)) {
      ++zero;
      continue;
    }
    out << "  " << l.Name_Of(r) << " at " << base + r * size << "\n";
    List_Record_Fields(out, base + r * size, rec, l.Layout_Of(r));
  }
  if (zero > 0 && zero < count) // a table without any record says nothing more
    out << "  " << zero << " of " << count << " records " << l.Unused_Word << "\n";
  if (bytes.size() % size != 0)
    out << "  " << bytes.size() % size << " bytes after the last whole record\n";
}

// The DeviceNet image: slaves, the gap, the input and the output map.
void List_DeviceNet(std::ostream& out, const Segment& s, std::span<const uint8_t> bytes) {
  namespace L = DeviceNet_Layout;
  auto part = [&](uint32_t from, uint32_t to) {
    return from < bytes.size() ? bytes.subspan(from, std::min<size_t>(to, bytes.size()) - from)
                               : std::span<const uint8_t>();
  };
  Record_Listing slaves;
  slaves.Size = DeviceNet_Slave_Record::Size;
  slaves.Layout_Of = Same_Layout(DeviceNet_Slave_Record::Layout);
  slaves.Name_Of = [](size_t r) { return "slave " + std::to_string(r); };
  List_Records(out, s.Offset + L::Slaves_At, part(L::Slaves_At, L::Gap_At), slaves);
  const std::span<const uint8_t> gap = part(L::Gap_At, L::Input_Map_At);
  if (std::any_of(gap.begin(), gap.end(), [](uint8_t c) { return c != 0; }))
    out << "  bytes " << s.Offset + L::Gap_At << " to " << s.Offset + L::Input_Map_At - 1
        << " are not zero\n";
  for (const bool in : {true, false}) {
    Record_Listing map;
    map.Size = DeviceNet_Map_Entry::Size;
    map.Layout_Of = Same_Layout(DeviceNet_Map_Entry::Layout);
    map.Name_Of = [in](size_t r) {
      return (in ? "input map entry " : "output map entry ") + std::to_string(r);
    };
    map.Unused = [](size_t, std::span<const uint8_t> rec) {
      return std::all_of(rec.begin(), rec.end(), [](uint8_t c) { return c == 0xFF; });
    };
    map.Unused_Word = "unused (0xFFFF 0xFFFF)";
    List_Records(out, s.Offset + (in ? L::Input_Map_At : L::Output_Map_At),
                 in ? part(L::Input_Map_At, L::Output_Map_At) : part(L::Output_Map_At, L::End), map);
  }
  if (bytes.size() > L::End)
    out << "  " << bytes.size() - L::End << " bytes after the output map\n";
}

// A table segment record by record.
void List_Table_Records(std::ostream& out, const Segment& s, std::span<const uint8_t> bytes) {
  Record_Listing l;
  switch (s.Kind) {
  case Segment_Kind::Modbus_Access: l.Size = Access::Size, l.Layout_Of = Same_Layout(Access::Layout); break;
  case Segment_Kind::Modbus_TCP_Access:
    l.Size = TCP_Access::Size, l.Layout_Of = Same_Layout(TCP_Access::Layout);
    break;
  case Segment_Kind::SNMP_Trap_Image:
    l.Size = SNMP_Object::Size, l.Layout_Of = Same_Layout(SNMP_Object::Layout);
    l.Name_Of = [](size_t r) {
      return (r < SNMP_Object::Records ? "read object " : "write object ") +
             std::to_string(r % SNMP_Object::Records);
    };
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
    break;
  case Segment_Kind::Node_Guard:
    l.Size = Node_Guard_Record::Size, l.Layout_Of = Same_Layout(Node_Guard_Record::Layout);
    l.Name_Of = [](size_t r) { return "node guarding " + std::to_string(r); };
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
    break;
  case Segment_Kind::CAN_Frames:
    l.Size = CAN_Frame_Record::Size, l.Layout_Of = Same_Layout(CAN_Frame_Record::Layout);
    break;
  case Segment_Kind::DeviceNet: return List_DeviceNet(out, s, bytes);
  case Segment_Kind::MBus_SNMP:
    l.Size = MBus_SNMP_Object::Size, l.Layout_Of = Same_Layout(MBus_SNMP_Object::Layout);
    break;
  case Segment_Kind::MBus_Network: return List_MBus_Network(out, s, bytes);
  case Segment_Kind::DMX:
    l.Size = DMX_Channel::Size, l.Layout_Of = Same_Layout(DMX_Channel::Layout);
    l.Name_Of = [](size_t r) { return "channel " + std::to_string(r + 1); };
    break;
  default: return;
  }
  List_Records(out, s.Offset, bytes, l);
}

bool Is_Block(Segment_Kind kind) {
  return kind == Segment_Kind::Header_Image || kind == Segment_Kind::Param_Image;
}

} // namespace

uint32_t Table_Field_Number(std::span<const uint8_t> record, const Table_Field& f) {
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
      value = option == Table_Listing_Option::Dotted_MSB_First_Addresses && f.Width == 4
                  ? Dotted(Table_Field_Number(record, f))
                  : Number(Table_Field_Number(record, f));
      break;
    case Table_Field_Kind::Address: value = Dotted(Table_Field_Number(record, f)); break;
    case Table_Field_Kind::Text: value = Quoted_Text(b); break;
    case Table_Field_Kind::Reserved:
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
  for (const Bank_File& f : Compile_Banks(product_type, Project_Files{}).Files)
    if (f.Name == file_name)
      return f.Segments;
  return std::nullopt;
}

std::vector<Segment> Block_Layout(Record_Kind kind) {
  return {{kind == Record_Kind::Header ? Segment_Kind::Header_Image : Segment_Kind::Param_Image, kind, 0,
           Block_Size}};
}

std::optional<Record_Kind> Record_Kind_From_Name(std::string_view name) {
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
  // The last part of a file may be as long as the project made it.
  if (!layout.empty() && !Is_Block(layout.back().Kind) && layout.back().Offset <= bytes.size())
    layout.back().Length = bytes.size() - layout.back().Offset;
  size_t end = 0;
  for (const Segment& s : layout) {
    end = std::max(end, s.Offset + s.Length);
    out << s.Offset << ".." << (s.Length ? s.Offset + s.Length - 1 : s.Offset) << " " << Segment_Name(s.Kind)
        << " (" << s.Length << " bytes)";
    if (s.Offset + s.Length > bytes.size()) {
      out << ": cut short, the file ends at " << bytes.size() << "\n";
      listing.Checksums_Hold = listing.Checksums_Hold && !Is_Block(s.Kind);
      listing.Cut_Short = true;
      continue;
    }
    out << "\n";
    if (Is_Block(s.Kind))
      List_Block(out, listing, s, bytes.subspan(s.Offset, Block_Size));
    else
      List_Table_Records(out, s, bytes.subspan(s.Offset, s.Length));
  }
  if (end < bytes.size())
    out << end << ".." << bytes.size() - 1 << " not expected in this file (" << bytes.size() - end
        << " bytes)\n";
  listing.Text = std::move(out).str();
  return listing;
}

} // namespace weldar
