/*
 * Simulates meters on a wired M-Bus behind a converter in analyzer mode. MBus_Analyzer_Sim handles
 * the text commands and passes frames to MBus_Bus_Sim while enabled. MBus_Bus_Sim checks each
 * frame, picks the meters it addresses and updates their state (telegram rotation, frame count
 * bit, selection). It then returns one answer, a collision of several, the no-slave text, or
 * nothing. Meters are loaded from hexadecimal telegram files, and a folder is grouped into one
 * meter per identification number and manufacturer.
 */
#include "mbus/MBus_Meter_Sim.h"

#include "mbus/MBus_Frames.h"
#include "platform/Atomic_File.h"
#include "platform/Byte_Cursor.h"
#include "platform/Weldar_Error.h"

#include <algorithm>
#include <map>

namespace weldar {

// The offsets follow the long-frame layout 68 L L 68 C A CI: the identification number sits at
// byte 7, the manufacturer at 11, the version at 13 and the medium at 14.
uint32_t Sim_Meter::Ident() const { return Get_U32(Telegrams.at(0), 7); }
uint16_t Sim_Meter::Manufacturer() const { return Get_U16(Telegrams.at(0), 11); }
uint8_t Sim_Meter::Version() const { return Telegrams.at(0)[13]; }
uint8_t Sim_Meter::Medium() const { return Telegrams.at(0)[14]; }

namespace {

std::string Text(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

// The meter's next data answer, with its own primary address in the A field.
std::string Data_Answer_Of(Sim_Meter& m, int fcb) {
  // A new exchange, a request without a valid frame count bit (fcb -1) or a toggled bit advances
  // to the next telegram. The same bit again repeats the current one. Example with three telegrams
  // and fcb 1, 1, 0: telegram 0 is sent, then 0 again, then 1.
  if (m.Last_Fcb < 0 || fcb < 0 || fcb != m.Last_Fcb) {
    m.Current = m.Next;
    m.Next = (m.Next + 1) % m.Telegrams.size();
  }
  m.Last_Fcb = fcb;
  std::vector<uint8_t> t = m.Telegrams[m.Current];
  // The stored telegram keeps its own A field, so the meter's primary address is written in and
  // the checksum over bytes 4 up to size-3 is recomputed.
  t[5] = m.Primary;
  t[t.size() - 2] = Frame_Checksum(std::span<const uint8_t>(t).subspan(4, t.size() - 6));
  if (m.Bad_Checksum)
    ++t[t.size() - 2];
  return Text(t);
}

void Restart(Sim_Meter& m) {
  // Next at 0 restarts the rotation at the first telegram, and Last_Fcb -1 makes the next REQ_UD2
  // advance whatever its bit.
  m.Next = 0;
  m.Last_Fcb = -1;
}

// Two senders at once, the second a bit time late: the line is at space (0)
// while either sends a 0 bit, so the master reads neither answer.
std::string Collide(const std::vector<std::string>& answers) {
  // The line is modelled as a wired AND in which 0 wins. Each later answer is shifted by one bit
  // with a 1 (idle) put in the top bit, and the shorter answer is padded with FF. Example: 68
  // against 68 gives 68 AND B4 = 20.
  std::string out = answers[0];
  for (size_t k = 1; k < answers.size(); ++k) {
    const std::string& b = answers[k];
    out.resize(std::max(out.size(), b.size()), '\xFF');
    for (size_t i = 0; i < out.size(); ++i) {
      uint8_t late = i < b.size() ? static_cast<uint8_t>((static_cast<uint8_t>(b[i]) >> 1) | 0x80) : 0xFF;
      out[i] = static_cast<char>(static_cast<uint8_t>(out[i]) & late);
    }
  }
  return out;
}

bool Nibbles_Match(uint32_t pattern, uint32_t value, int nibbles) {
  for (int k = 0; k < nibbles; ++k) {
    // A pattern nibble of F matches any value nibble. Example: pattern 1234FFFF matches 12345678.
    uint32_t p = (pattern >> (4 * k)) & 0xF;
    if (p != 0xF && p != ((value >> (4 * k)) & 0xF))
      return false;
  }
  return true;
}

} // namespace

std::vector<Sim_Meter*> MBus_Bus_Sim::Addressed(uint8_t address) {
  std::vector<Sim_Meter*> out;
  for (Sim_Meter& m : Meters)
    if (address == 254 || address == Broadcast_Address ||
        (address == Selected_Address ? m.Selected : m.Primary == address))
      out.push_back(&m);
  return out;
}

std::optional<std::string> MBus_Bus_Sim::Request(std::span<const uint8_t> f) {
  // The noise is three fixed bytes whose first byte starts no frame.
  if (Noisy)
    return std::string("\x55\xAA\x01", 3);
  std::vector<std::string> answers;
  auto answer = [&](Sim_Meter& m, std::string a) {
    if (!m.Silent)
      answers.push_back(std::move(a));
  };
  const std::string ack(1, static_cast<char>(Single_Ack));

  // This is a short frame with a valid checksum, where the sum of C and A wraps as a byte.
  if (f.size() == 5 && f[0] == 0x10 && f[4] == 0x16 && f[3] == static_cast<uint8_t>(f[1] + f[2])) {
    uint8_t c = f[1], a = f[2];
    std::vector<Sim_Meter*> to = Addressed(a);
    if (c == 0x40) { // SND_NKE: a new exchange; 253 also ends the selection
      for (Sim_Meter* m : to) {
        Restart(*m);
        if (a == Selected_Address)
          m->Selected = false;
        answer(*m, ack);
      }
    } else if ((c & 0xCF) == 0x4B) { // REQ_UD2
      // The bit is used only when the valid bit is set. For example, 7B gives 1, 5B gives 0, and a
      // request without the valid bit gives -1.
      int fcb = (c & 0x10) ? (c >> 5) & 1 : -1;
      for (Sim_Meter* m : to)
        answer(*m, Data_Answer_Of(*m, fcb));
    } else {
      return std::nullopt;
    }
    // Meters addressed by a broadcast act on it but send back nothing.
    if (a == Broadcast_Address || answers.empty())
      return std::nullopt;
    return answers.size() == 1 ? answers[0] : Collide(answers);
  }

  // The frame must be a long frame whose length fields agree with its size and whose checksum over
  // the L bytes from the C field is correct.
  if (f.size() >= 9 && f[0] == 0x68 && f[3] == 0x68 && f[1] == f[2] && f.size() == f[1] + 6u &&
      f.back() == 0x16 && Frame_Checksum(f.subspan(4, f[1])) == f[f.size() - 2]) {
    uint8_t a = f[5], ci = f[6];
    if (ci == 0x50 && f[1] == 3) { // application reset
      for (Sim_Meter* m : Addressed(a)) {
        Restart(*m);
        answer(*m, ack);
      }
    } else if (ci == 0x52 && f[1] == 0x0B && a == Selected_Address) { // selection by secondary address
      Byte_Reader r(f.subspan(7));
      const uint32_t id = r.U32_Le();
      const uint16_t man = r.U16_Le();
      const uint8_t version = r.U8(), medium = r.U8();
      for (Sim_Meter& m : Meters) {
        // Every meter's selection is recomputed, so a meter that no longer matches loses an
        // earlier selection. Several matches answer together and collide.
        m.Selected = Nibbles_Match(id, m.Ident(), 8) && (man == 0xFFFF || man == m.Manufacturer()) &&
                     (version == 0xFF || version == m.Version()) && (medium == 0xFF || medium == m.Medium());
        if (m.Selected)
          answer(m, ack);
      }
      // This is the only case in which a request that draws no E5 still gets an answer.
      if (answers.empty())
        return std::string(No_Slave_Answer);
    } else {
      return std::nullopt;
    }
    if (a == Broadcast_Address || answers.empty())
      return std::nullopt;
    return answers.size() == 1 ? answers[0] : Collide(answers);
  }
  return std::nullopt;
}

std::optional<std::string> MBus_Analyzer_Sim::On_Datagram(std::string_view d) {
  // The enable and disable commands are answered even while analyzer mode is off. Every other
  // datagram is ignored until it is enabled.
  if (d == Enable_Analyzer_Command) {
    Enabled = true;
    return std::string(Enable_Analyzer_Answer);
  }
  if (d == Disable_Analyzer_Command) {
    Enabled = false;
    return std::string(Disable_Analyzer_Answer);
  }
  if (!Enabled)
    return std::nullopt;
  if (std::optional<Line_Setting> line = Parse_Set_Line_Command(d)) {
    Baud = line->Baud;
    Parity_Byte = line->Parity_Byte;
    return std::string(Set_Line_Answer);
  }
  // Only datagrams that begin like a short or long frame reach the bus.
  if (!d.empty() && (d[0] == 0x10 || d[0] == 0x68))
    return Bus.Request(As_Bytes(d));
  return std::nullopt;
}

namespace {

std::vector<uint8_t> Read_Telegram(const std::filesystem::path& file) {
  // A file must hold valid hexadecimal text and a valid data answer, and the first failure throws
  // naming the file.
  auto bytes = Parse_Hex_Bytes(Read_File(file));
  if (!bytes)
    throw Weldar_Error(file, "is not hexadecimal text");
  std::string_view problem = Data_Answer_Problem(*bytes);
  if (!problem.empty())
    throw Weldar_Error(file, "is not an M-Bus data answer: " + std::string(problem));
  return *bytes;
}

} // namespace

Sim_Meter Load_Sim_Meter(uint8_t primary, const std::vector<std::filesystem::path>& files) {
  Sim_Meter m;
  m.Primary = primary;
  for (const auto& f : files)
    m.Telegrams.push_back(Read_Telegram(f));
  // The check comes after reading, so an empty file list throws here.
  if (m.Telegrams.empty())
    throw Weldar_Error("a simulated meter needs a telegram");
  return m;
}

std::vector<Sim_Meter> Load_Sim_Meters(const std::filesystem::path& folder, int first_address,
                                       std::vector<std::string>* skipped) {
  std::vector<std::filesystem::path> files;
  // Directory iteration order is unspecified, so the names are sorted. This makes the address
  // assignment and the order of telegrams within a meter repeatable.
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.is_regular_file() && e.path().extension() == ".hex")
      files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<Sim_Meter> meters;
  // The key is the identification number and manufacturer from the first telegram, mapped to the
  // meter's index in meters.
  std::map<std::pair<uint32_t, uint16_t>, size_t> index;
  for (const auto& f : files) {
    std::vector<uint8_t> t;
    try {
      t = Read_Telegram(f);
    } catch (const Weldar_Error& e) {
      if (skipped)
        skipped->push_back(e.what());
      continue;
    }
    Sim_Meter probe;
    probe.Telegrams.push_back(t);
    auto key = std::make_pair(probe.Ident(), probe.Manufacturer());
    auto it = index.find(key);
    if (it != index.end()) {
      meters[it->second].Telegrams.push_back(std::move(t));
      continue;
    }
    // Addresses are consecutive from first_address in order of each meter's first file. Example:
    // with first_address 1, the third distinct meter gets address 3.
    int address = first_address + static_cast<int>(meters.size());
    // A file rejected here has no index entry, so any later file with the same key is checked
    // again and skipped too.
    if (address > 250) {
      if (skipped)
        skipped->push_back(f.string() + ": no primary address left");
      continue;
    }
    probe.Primary = static_cast<uint8_t>(address);
    index[key] = meters.size();
    meters.push_back(std::move(probe));
  }
  return meters;
}

} // namespace weldar
