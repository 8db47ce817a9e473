/*
 * Compares what a converter keeps against the banks a project would send, and turns the result
 * into text lines or JSON. Compare_With_Device builds the update plan and keeps its steps with
 * Bank_Type "2". It opens one Boot_Client session per processor and reads each bank back. It then
 * hands the expected bytes and the read-back to Compare_Bank. Compare_Bank walks the bank's layout
 * through a Comparer: image blocks go field by field, tables row by row, other parts in 16-byte
 * runs, and whatever lies past the last segment as one file run. Comparison_Lines and
 * Comparison_Json index Targets, Project_Sizes and Device_Sizes by the same position.
 */
#include "update/Device_Compare.h"

#include "compiler/Bank_Listing.h"
#include "compiler/Record_Layout.h"
#include "mbus/MBus_Json.h"
#include "platform/Atomic_File.h"
#include "platform/Hex_Text.h"
#include "platform/Read_Input_File.h"
#include "platform/Weldar_Error.h"
#include "update/Protection_Codes.h"

#include <algorithm>
#include <map>

namespace weldar {

namespace {

using Bytes = std::span<const uint8_t>;

// Shown for a side that holds none of the compared bytes.
constexpr const char* None_Text = "(none)";
// A run of differing bytes is shown up to this many bytes.
constexpr size_t Shown_Bytes = 32;

// Header and parameter images take Block_Size bytes each. Block compares them through the record
// layout; Row_Size does not apply to them.
bool Is_Block(Segment_Kind kind) {
  return kind == Segment_Kind::Header_Image || kind == Segment_Kind::Param_Image;
}

// The record size of a table, for a comparison by row; 0 for parts that are
// not a table of records (compared as runs of bytes).
size_t Row_Size(Segment_Kind kind) {
  // A table's last row can be shorter than this size when the segment length is not a multiple of
  // it. Rows compares what is there.
  switch (kind) {
  case Segment_Kind::SNMP_Trap_Image:
  case Segment_Kind::MBus_SNMP: return 48;
  case Segment_Kind::Modbus_Access:
  case Segment_Kind::Modbus_TCP_Access:
  case Segment_Kind::CANopen_Tables:
  case Segment_Kind::Frame_Tables:
  case Segment_Kind::CAN_Frames: return 32;
  case Segment_Kind::Node_Guard: return 4;
  case Segment_Kind::DMX: return 1; // one default per channel
  default: return 0;
  }
}

// The text a side's bytes are shown with. Example: 40 differing bytes that are not all equal show
// the first 32 in hex, then " ... (40 bytes)". A run of equal bytes of any length goes whole to
// Field_Value_Text, as a Bytes field of that width.
std::string Hex_Bytes(Bytes b) {
  if (b.empty())
    return None_Text;
  if (b.size() == 1)
    return Hex_0x(b[0], 2);
  Field f{Record_Kind::Header, "bytes", 0, Field_Kind::Bytes, static_cast<uint32_t>(b.size()), 0};
  if (b.size() <= Shown_Bytes || std::all_of(b.begin(), b.end(), [&](uint8_t c) { return c == b[0]; }))
    return Field_Value_Text(f, b);
  std::string out;
  for (size_t k = 0; k < Shown_Bytes; ++k)
    out += (k ? " " : "") + Hex_Upper(b[k], 2);
  return out + " ... (" + std::to_string(b.size()) + " bytes)";
}

// The part of [from, to) that a side holds.
Bytes Part(Bytes side, size_t from, size_t to) {
  // A range that starts past a side's end gives an empty span, which callers show as "(none)". The
  // end is clamped, so a shorter side gives only what it has. Example: a side of 10 bytes and [8,
  // 16) give bytes 8 and 9.
  if (from >= side.size())
    return {};
  return side.subspan(from, std::min(to, side.size()) - from);
}

// Different lengths count as different, even when the shorter side is a prefix of the longer.
bool Same(Bytes a, Bytes b) { return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin()); }

// Collects the differences of one bank. The cap on listed entries applies to this Comparer's Out,
// so each bank gets its own Max_Listed_Differences.
class Comparer {
public:
  Comparer(std::string bank, Bytes project, Bytes device)
      : Bank(std::move(bank)), Project(project), Device(device) {}

  void Add(std::string part, std::string name, size_t offset, std::string project, std::string device) {
    // Past the cap a difference is only counted. Compare_Bank hands Unlisted back, so the totals
    // stay exact.
    if (Out.size() >= Max_Listed_Differences) {
      ++Unlisted;
      return;
    }
    Out.push_back({Bank, std::move(part), std::move(name), offset, std::move(project), std::move(device)});
  }

  // A run of bytes, reported from its first to its last differing byte.
  void Range(const std::string& part, size_t from, size_t to) {
    // first starts at `to`, meaning nothing was found. A byte that only one side holds counts as
    // different. Example: in [0, 16), bytes 3 and 7 differ, giving one entry "bytes 3..7" at
    // offset 3, with the equal bytes 4..6 shown inside it.
    size_t first = to, last = from;
    for (size_t i = from; i < to; ++i) {
      bool in_p = i < Project.size(), in_d = i < Device.size();
      if (in_p != in_d || (in_p && Project[i] != Device[i])) {
        first = std::min(first, i);
        last = i;
      }
    }
    if (first == to)
      return;
    Add(part, "bytes " + std::to_string(first) + ".." + std::to_string(last), first,
        Hex_Bytes(Part(Project, first, last + 1)), Hex_Bytes(Part(Device, first, last + 1)));
  }

  void Rows(const Segment& s) {
    const size_t size = Row_Size(s.Kind);
    const std::string part(Segment_Name(s.Kind));
    if (size == 0) {
      // Runs of 16 bytes, so that a change shows where it is.
      for (size_t at = s.Offset; at < s.Offset + s.Length; at += 16)
        Range(part, at, std::min(at + 16, s.Offset + s.Length));
      return;
    }
    const bool channels = s.Kind == Segment_Kind::DMX;
    // Rows are numbered from 1 and step by the record size; the last row is cut at the segment
    // end. Example: a Modbus_Access segment at 100 with length 70 gives rows at 100, 132 and 164,
    // the third only 6 bytes. A side that stops before a row shows "(none)". A DMX channel shows
    // its one byte as a decimal number.
    for (size_t row = 0, at = s.Offset; at < s.Offset + s.Length; ++row, at += size) {
      const size_t end = std::min(at + size, s.Offset + s.Length);
      Bytes p = Part(Project, at, end), d = Part(Device, at, end);
      if (Same(p, d))
        continue;
      Add(part, (channels ? "channel " : "row ") + std::to_string(row + 1), at,
          p.empty()  ? None_Text
          : channels ? std::to_string(p[0])
                     : Hex_Bytes(p),
          d.empty()  ? None_Text
          : channels ? std::to_string(d[0])
                     : Hex_Bytes(d));
    }
  }

  void Block(const Segment& s) {
    const bool header = s.Kind == Segment_Kind::Header_Image;
    const std::string part(Record_Name(s.Record));
    if (s.Offset + Block_Size > Project.size() || s.Offset + Block_Size > Device.size()) {
      // A side that does not hold the whole block has no record to list.
      Range(part, s.Offset, s.Offset + Block_Size);
      return;
    }
    // Here both sides hold the whole block. Header fields are read from the bytes
    // Header_Record_Bytes returns. A parameter record is the first Size_Of bytes of the block,
    // capped at Block_Size.
    Bytes pb = Project.subspan(s.Offset, Block_Size), db = Device.subspan(s.Offset, Block_Size);
    std::vector<uint8_t> pr, dr;
    if (header) {
      pr = Header_Record_Bytes(pb);
      dr = Header_Record_Bytes(db);
    } else {
      const size_t n = std::min<size_t>(Size_Of(s.Record), Block_Size);
      pr.assign(pb.begin(), pb.begin() + n);
      dr.assign(db.begin(), db.begin() + n);
    }
    // covered marks, in block-image positions, the bytes some field occupies. For a header, a
    // field's image position comes from Header_Image_Offset, and that position is also the
    // reported offset. The values themselves are compared at f.Offset within the record bytes.
    std::vector<bool> covered(Block_Size, false);
    for (const Field& f : Layout_Of(s.Record)) {
      const size_t at = header ? Header_Image_Offset(f.Offset) : f.Offset;
      for (size_t k = 0; k < f.Width() && at + k < Block_Size; ++k)
        covered[at + k] = true;
      if (!Same(Bytes(pr).subspan(f.Offset, f.Width()), Bytes(dr).subspan(f.Offset, f.Width())))
        Add(part, std::string(f.Name), s.Offset + at, Field_Value_Text(f, pr), Field_Value_Text(f, dr));
    }
    // What no field covers: the block checksum, reserved bytes.
    for (size_t i = 0; i < Block_Size;) {
      if (covered[i]) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < Block_Size && !covered[j])
        ++j;
      // Only an uncovered run that starts at Checksum_Offset and reaches the block end is read as
      // the 32-bit checksum. Any other uncovered run is reported as raw bytes through Range.
      if (i == Checksum_Offset && j == Block_Size) {
        uint32_t p = Get_U32(pb, Checksum_Offset), d = Get_U32(db, Checksum_Offset);
        if (p != d)
          Add(part, "block_checksum", s.Offset + i, Hex_0x(p, 8), Hex_0x(d, 8));
      } else {
        Range(part, s.Offset + i, s.Offset + j);
      }
      i = j;
    }
  }

  std::string Bank;
  Bytes Project, Device;
  std::vector<Bank_Difference> Out;
  size_t Unlisted = 0;
};

} // namespace

std::string Difference_Text(const Bank_Difference& d) {
  return d.Name + ": project " + d.Project + ", device " + d.Device;
}

std::vector<Bank_Difference> Compare_Bank(const std::string& bank, std::span<const uint8_t> project,
                                          const std::optional<std::vector<uint8_t>>& device,
                                          std::vector<Segment> layout, bool device_whole, size_t* unlisted) {
  // Reset first, so the caller sees 0 on the early returns too.
  if (unlisted)
    *unlisted = 0;
  // When there is no read-back, an empty project bank matches. Otherwise a single "content" entry
  // is listed.
  if (!device) {
    if (project.empty())
      return {};
    return {{bank, "file", "content", 0, std::to_string(project.size()) + " bytes", "nothing kept"}};
  }
  Comparer c(bank, project, *device);
  const size_t longer = std::max(project.size(), device->size());
  // A read cut at its bound is reported even when the lengths agree, with the device side as "at
  // least N bytes".
  if (project.size() != device->size() || !device_whole)
    c.Add("file", "length", 0, std::to_string(project.size()) + " bytes",
          (device_whole ? "" : "at least ") + std::to_string(device->size()) + " bytes");
  // The layout is taken by value so its last segment, when it is not a block, can be stretched to
  // the longer side. Example: project 200 bytes, device 260, last table segment at 136; its length
  // becomes 124, so the device's extra rows are listed row by row.
  if (!layout.empty() && !Is_Block(layout.back().Kind) && layout.back().Offset <= longer)
    layout.back().Length = longer - layout.back().Offset;
  size_t end = 0;
  for (const Segment& s : layout) {
    if (Is_Block(s.Kind))
      c.Block(s);
    else
      c.Rows(s);
    // end tracks the furthest byte any segment reached. Whatever lies beyond it on either side is
    // compared as one "file" run; with an empty layout that is the whole file.
    end = std::max(end, s.Offset + (Is_Block(s.Kind) ? Block_Size : s.Length));
  }
  if (end < longer)
    c.Range("file", end, longer);
  if (unlisted)
    *unlisted = c.Unlisted;
  return c.Out;
}

size_t Device_Comparison::Difference_Count() const {
  // Listed differences plus those each bank left unlisted, so the count can exceed
  // Differences.size().
  size_t n = Differences.size();
  for (size_t u : Unlisted)
    n += u;
  return n;
}

std::vector<Project_Bank> Project_Banks(const Compiled_Banks& banks) {
  std::vector<Project_Bank> out;
  for (const Bank_File& f : banks.Files)
    out.push_back({f.Name, f.Bytes, f.Segments});
  return out;
}

std::vector<Project_Bank> Bin_Folder_Banks(int type, const std::filesystem::path& bin) {
  std::vector<Project_Bank> out;
  for (const Bank_File_Entry& e : Bank_Files_Of(type)) {
    // No bank is larger than the device keeps of one file.
    const std::optional<std::string> bytes = Read_Input_File_If_Exists(bin / e.Name, boot::Max_File_Size);
    if (!bytes)
      continue;
    // A name with no layout gets no segments, so Compare_Bank compares that file as a single run
    // of bytes.
    auto layout = Bank_Layout(type, e.Name);
    out.push_back({std::string(e.Name), std::vector<uint8_t>(bytes->begin(), bytes->end()),
                   layout ? *layout : std::vector<Segment>{}});
  }
  return out;
}

namespace {

// What the device holds where target i starts once the whole update is done:
// its bank, with the banks written after it to the same processor over the
// bytes they share (an M-Bus product's bank2.bin goes over the second
// network copy of its bank.bin), so an update that went well compares equal.
std::vector<uint8_t> Held_After_Update(size_t i, const std::vector<Bank_Target>& targets,
                                       const std::vector<const Project_Bank*>& sources) {
  // Example: this bank starts at 0x1000 with 100 bytes, and a later bank for the same processor
  // starts at 0x1040 with 80 bytes. held grows to 144 bytes, and bytes 64..143 take the later
  // bank's bytes.
  std::vector<uint8_t> held = sources[i]->Bytes;
  const uint64_t start = targets[i].Start;
  for (size_t j = i + 1; j < targets.size(); ++j) {
    const std::vector<uint8_t>& bytes = sources[j]->Bytes;
    const uint64_t later = targets[j].Start, end = later + bytes.size();
    // Later banks for another processor, or ones ending before this start or starting past what
    // held covers so far, leave it as it is. held can grow with each merge.
    if (targets[j].Cpu != targets[i].Cpu || end <= start || later >= start + held.size())
      continue;
    const uint64_t from = std::max(later, start);
    if (held.size() < end - start)
      held.resize(static_cast<size_t>(end - start));
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(from - later), bytes.end(),
              held.begin() + static_cast<std::ptrdiff_t>(from - start));
  }
  return held;
}

} // namespace

Device_Comparison Compare_With_Device(int type, const std::string& address,
                                      const std::vector<Project_Bank>& banks, int map_type_018) {
  using namespace boot;
  // The same Update_Choice as Commission_Device sends with, so each bank the update writes is read
  // back.
  const Update_Params plan = Update_Plan(type, address, Update_Choice{false, false, true, true},
                                         Update_Folders{"", "project"}, map_type_018);
  Device_Comparison c;
  std::vector<const Project_Bank*> sources;
  std::vector<Update_Step> steps;
  for (const Update_Step& step : Update_Steps(plan)) {
    if (step.Op->Bank_Type != "2")
      continue;
    const std::string name = std::filesystem::path(step.Op->File_Name).filename().string();
    // Matched by file name alone; the plan's path is stripped first.
    auto it = std::find_if(banks.begin(), banks.end(), [&](const Project_Bank& b) { return b.Name == name; });
    if (it == banks.end())
      throw Weldar_Error(name, "the project has no such bank to compare");
    sources.push_back(&*it);
    steps.push_back(step);
    // Targets, sources and steps grow together, so index i names the same bank in all three.
    // Held_After_Update and the loop below rely on that.
    c.Targets.push_back({name, step.Cpu, Number(step.Op->Start_Address, "start address"),
                         step.Cpu == Processor::Second ? name + " (second processor)" : name});
  }
  // One session per processor, opened with the first step that goes there.
  std::map<Processor, std::unique_ptr<Boot_Client>> sessions;
  for (size_t i = 0; i < steps.size(); ++i) {
    const Update_Step& step = steps[i];
    // operator[] gives an empty pointer the first time a processor is seen. The session is opened
    // with that step's ports and protection address, and later steps to the same processor reuse
    // it.
    auto& client = sessions[step.Cpu];
    if (!client) {
      client = std::make_unique<Boot_Client>();
      client->Open(address, Port(step.Op->Port, "port"), Port(step.Op->Port_Sec, "second port"),
                   Hello{step.Cpu, Number(*step.Protection_Address, "protection address"),
                         Join_Codes(plan.Protections)});
    }
    const Bank_Target& t = c.Targets[i];
    const std::vector<uint8_t> held = Held_After_Update(i, c.Targets, sources);
    // Example: 500 expected bytes give a bound of 1524.
    const size_t bound = held.size() + Read_Back_Margin;
    auto kept = client->Read_Kept(t.Cpu, t.Start, t.Label, bound);
    std::optional<std::vector<uint8_t>> device;
    if (kept)
      device.emplace(kept->begin(), kept->end());
    // A read shorter than the bound ended on its own. One that reached the bound may go on, so it
    // is marked not whole. Nothing kept counts as whole.
    const bool whole = !kept || kept->size() < bound;
    c.Project_Sizes.push_back(sources[i]->Bytes.size());
    c.Device_Sizes.push_back(kept ? std::optional<size_t>(kept->size()) : std::nullopt);
    c.Device_Read_Whole.push_back(whole);
    size_t unlisted = 0;
    // The comparison is against held, the bytes after later overlapping banks, while Project_Sizes
    // records the bank's own size.
    auto d = Compare_Bank(t.Label, held, device, sources[i]->Segments, whole, &unlisted);
    c.Differences.insert(c.Differences.end(), d.begin(), d.end());
    c.Unlisted.push_back(unlisted);
  }
  return c;
}

std::vector<std::string> Comparison_Lines(const Device_Comparison& c) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < c.Targets.size(); ++i) {
    const Bank_Target& t = c.Targets[i];
    // A position missing from Device_Read_Whole reads as whole.
    const bool whole = i >= c.Device_Read_Whole.size() || c.Device_Read_Whole[i];
    lines.push_back(t.Label + " at " + Hex_0x(t.Start) + ": project " + std::to_string(c.Project_Sizes[i]) +
                    " bytes, device " +
                    (c.Device_Sizes[i]
                         ? (whole ? "" : "at least ") + std::to_string(*c.Device_Sizes[i]) + " bytes"
                         : std::string("nothing kept")));
    // Each target scans all differences and keeps those carrying its label.
    for (const Bank_Difference& d : c.Differences)
      if (d.Bank == t.Label)
        lines.push_back("  " + d.Part + " " + Difference_Text(d));
    if (i < c.Unlisted.size() && c.Unlisted[i] > 0)
      lines.push_back("  and " + std::to_string(c.Unlisted[i]) + " more differences in " + t.Label +
                      ", not listed");
  }
  const size_t n = c.Difference_Count();
  // The count includes unlisted differences, so it can be larger than the lines above it.
  lines.push_back(n == 0   ? std::string("the device holds what the project would send")
                  : n == 1 ? std::string("1 difference")
                           : std::to_string(n) + " differences");
  return lines;
}

std::string Comparison_Json(const Device_Comparison& c) {
  std::string out = std::string("{\"equal\":") + (c.Equal() ? "true" : "false") + ",\"banks\":[";
  for (size_t i = 0; i < c.Targets.size(); ++i) {
    const Bank_Target& t = c.Targets[i];
    out += (i ? "," : "") + std::string("{\"bank\":") + Json_String(t.Label) +
           ",\"file\":" + Json_String(t.File_Name) +
           ",\"processor\":" + Json_String(t.Cpu == boot::Processor::Main ? "main" : "second") +
           ",\"address\":" + Json_String(Hex_0x(t.Start)) +
           ",\"project_bytes\":" + std::to_string(c.Project_Sizes[i]) +
           ",\"device_bytes\":" + (c.Device_Sizes[i] ? std::to_string(*c.Device_Sizes[i]) : "null");
    // Only when they say something, so that the usual object stays as it was.
    if (i < c.Device_Read_Whole.size() && !c.Device_Read_Whole[i])
      out += ",\"device_read_whole\":false";
    if (i < c.Unlisted.size() && c.Unlisted[i] > 0)
      out += ",\"unlisted_differences\":" + std::to_string(c.Unlisted[i]);
    out += "}";
  }
  out += "],\"differences\":[";
  // Differences of all banks in one array, in the order they were collected.
  for (size_t i = 0; i < c.Differences.size(); ++i) {
    const Bank_Difference& d = c.Differences[i];
    out += (i ? "," : "") + std::string("{\"bank\":") + Json_String(d.Bank) +
           ",\"part\":" + Json_String(d.Part) + ",\"field\":" + Json_String(d.Name) +
           ",\"offset\":" + std::to_string(d.Offset) + ",\"project\":" + Json_String(d.Project) +
           ",\"device\":" + Json_String(d.Device) + "}";
  }
  return out + "]}";
}

} // namespace weldar
