#pragma once
// A wired M-Bus with meters behind a converter in analyzer mode, for the
// converter simulator and the tests. The meters answer as EN 13757-2 has it:
// SND_NKE and application reset with E5, REQ_UD2 with their telegrams in
// turn (the same one again while the frame count bit does not change), a
// selection by secondary address with E5 from the one meter that matches.
// Several answers at once come out garbled, as a collision on the wire; a
// selection that no meter matches gets the analyzer's no-slave answer.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace weldar {

struct Sim_Meter {
  uint8_t Primary = 0;
  std::vector<std::vector<uint8_t>> Telegrams; // valid data answers
  bool Silent = false;                         // answers nothing
  bool Bad_Checksum = false;                   // its data answers carry a wrong checksum

  // Bus state.
  size_t Current = 0, Next = 0;
  int Last_Fcb = -1; // -1: the next REQ_UD2 starts a new exchange
  bool Selected = false;

  // From its first telegram: identification number, manufacturer, version, medium.
  uint32_t Ident() const;
  uint16_t Manufacturer() const;
  uint8_t Version() const;
  uint8_t Medium() const;
};

class MBus_Bus_Sim {
public:
  std::vector<Sim_Meter> Meters;
  // A bus that answers every frame with noise, as a line with a fault does.
  bool Noisy = false;
  // What the analyzer relays for the master's frame; nothing when no meter
  // answers (or the frame is not a valid request).
  std::optional<std::string> Request(std::span<const uint8_t> frame);

private:
  std::vector<Sim_Meter*> Addressed(uint8_t address);
};

// The converter's analyzer mode: its text commands, then M-Bus frames
// relayed to the bus while it is enabled.
class MBus_Analyzer_Sim {
public:
  MBus_Bus_Sim Bus;
  bool Enabled = false;
  uint32_t Baud = 2400;
  int Parity_Byte = 2;

  std::optional<std::string> On_Datagram(std::string_view datagram);
};

// A meter answering the telegrams of the files (hexadecimal text) in turn.
// Throws Weldar_Error when a file cannot be read or is not a data answer.
Sim_Meter Load_Sim_Meter(uint8_t primary, const std::vector<std::filesystem::path>& files);

// The meters of a folder of .hex files, in file-name order: the telegrams of
// one meter (the same identification number and manufacturer) answer in
// turn; meters take primary addresses from `first_address` up to 250. Files
// that are not data answers are left out and named in `skipped`.
std::vector<Sim_Meter> Load_Sim_Meters(const std::filesystem::path& folder, int first_address,
                                       std::vector<std::string>* skipped = nullptr);

} // namespace weldar
