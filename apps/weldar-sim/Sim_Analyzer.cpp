// The analyzer mode of an M-Bus converter: it answers the analyzer's text
// commands and relays M-Bus frames to the simulated meters behind it, each
// answer relayed as one datagram to the sender.
#include "Sim_Analyzer.h"

#include "mbus/MBus_Frames.h"
#include "mbus/MBus_Meter_Sim.h"
#include "platform/Hex_Text.h"
#include "platform/Weldar_Error.h"
#include "platform/Xml_Doc.h"

#include <algorithm>

namespace weldar::sim {

namespace {

// Filled by the options Add_Analyzer_Options registers, then read once by Make_Analyzer_Service.
struct Analyzer_Options {
  std::string Meters_Folder;
  int First_Address = 1;
  std::vector<std::string> Meters; // "A=FILE[,FILE...]"
  std::vector<int> Silent;
  std::vector<int> Bad_Checksum;
  bool Noisy = false;
};
// A file-scope instance, so the registered options have a target that lasts after registration.
Analyzer_Options Options;

// Gives text for the log. The two analyzer switch commands appear as they are, and a set-line
// command is decoded. Anything else is shown as hex of at most 24 bytes: a 30-byte frame shows 24
// bytes followed by "... (30 bytes)".
std::string Describe(std::string_view d) {
  if (d == Enable_Analyzer_Command || d == Disable_Analyzer_Command)
    return std::string(d);
  if (std::optional<Line_Setting> line = Parse_Set_Line_Command(d))
    return "line " + std::to_string(line->Baud) + " baud, parity byte " + std::to_string(line->Parity_Byte);
  std::string hex = Hex_Text(As_Bytes(d.substr(0, 24)));
  return hex + (d.size() > 24 ? "... (" + std::to_string(d.size()) + " bytes)" : "");
}

// Passes each datagram to MBus_Analyzer_Sim and logs the request with its answer, or "(no
// answer)". Only an answer is sent back, to the datagram's sender.
class Sim_Analyzer : public Sim_Service {
public:
  // Config is kept by reference, so it must outlive the service.
  Sim_Analyzer(const Sim_Config& config, std::vector<Sim_Meter> meters, bool noisy)
      : Config(config), Udp(config.Address, Analyzer_Port) {
    Analyzer.Bus.Meters = std::move(meters);
    Analyzer.Bus.Noisy = noisy;
  }
  const char* Name() const override { return "analyzer"; }
  Udp_Socket& Socket() override { return Udp; }
  void On_Datagram(const Udp_Datagram& d) override {
    std::optional<std::string> answer = Analyzer.On_Datagram(d.Bytes);
    Log(Config, Name(), "<- " + Describe(d.Bytes) + (answer ? "  -> " + Describe(*answer) : "  (no answer)"));
    if (answer)
      Udp.Send_To(d.From, *answer);
  }

private:
  const Sim_Config& Config;
  Udp_Socket Udp;
  MBus_Analyzer_Sim Analyzer;
};

// Example: 251 with "--first-address" throws "--first-address: a primary address is 0..250, not
// 251".
uint8_t Primary_Address(int a, const std::string& what) {
  if (a < 0 || a > 250)
    throw Weldar_Error(what + ": a primary address is 0..250, not " + std::to_string(a));
  return static_cast<uint8_t>(a);
}

} // namespace

void Add_Analyzer_Options(CLI::App& app) {
  app.add_option("--meters", Options.Meters_Folder,
                 "M-Bus meters: a folder of telegram files (*.hex); telegrams of one meter answer in turn");
  app.add_option("--first-address", Options.First_Address,
                 "Primary address of the first meter of --meters; the others follow (default 1)");
  app.add_option("--meter", Options.Meters, "A meter at a primary address: A=FILE[,FILE...] (repeatable)");
  app.add_option("--silent-meter", Options.Silent, "The meter at this primary address never answers");
  app.add_option("--bad-checksum-meter", Options.Bad_Checksum,
                 "The meter at this primary address answers with a wrong checksum");
  app.add_flag("--noisy-bus", Options.Noisy, "Every frame relayed to the M-Bus is answered by noise");
}

std::unique_ptr<Sim_Service> Make_Analyzer_Service(const Sim_Config& config) {
  std::vector<Sim_Meter> meters;
  // Meters from the folder come first. Files the loader skips are only logged.
  if (!Options.Meters_Folder.empty()) {
    std::vector<std::string> skipped;
    meters = Load_Sim_Meters(Options.Meters_Folder, Primary_Address(Options.First_Address, "--first-address"),
                             &skipped);
    for (const std::string& s : skipped)
      Log(config, "analyzer", "left out " + s);
  }
  for (const std::string& meter : Options.Meters) {
    // A missing '=', a non-decimal address, or one outside 0..250 throws.
    size_t eq = meter.find('=');
    std::optional<long long> address =
        eq == std::string::npos ? std::nullopt : Parse_Decimal(meter.substr(0, eq));
    if (!address || *address < 0 || *address > 250)
      throw Weldar_Error("--meter " + meter + ": give A=FILE[,FILE...] with A a primary address 0..250");
    std::vector<std::filesystem::path> files;
    std::string rest = meter.substr(eq + 1);
    // Splits on commas and drops empty pieces: "5=a.hex,,b.hex" gives a.hex and b.hex. With "5=",
    // the only piece is empty, so the meter is loaded with no files.
    for (size_t p = 0; p <= rest.size();) {
      size_t c = rest.find(',', p);
      std::string f = rest.substr(p, c == std::string::npos ? std::string::npos : c - p);
      if (!f.empty())
        files.emplace_back(f);
      if (c == std::string::npos)
        break;
      p = c + 1;
    }
    meters.push_back(Load_Sim_Meter(static_cast<uint8_t>(*address), files));
  }
  for (Sim_Meter& m : meters) {
    // Silent and bad-checksum addresses are matched against the primary address of every meter. A
    // listed address with no meter has no effect.
    m.Silent = std::count(Options.Silent.begin(), Options.Silent.end(), m.Primary) > 0;
    m.Bad_Checksum = std::count(Options.Bad_Checksum.begin(), Options.Bad_Checksum.end(), m.Primary) > 0;
    Log(config, "analyzer",
        "meter at " + std::to_string(m.Primary) + ", secondary address " + Hex_Upper(m.Ident(), 8) + ", " +
            std::to_string(m.Telegrams.size()) + " telegram(s)" + (m.Silent ? ", silent" : "") +
            (m.Bad_Checksum ? ", bad checksum" : ""));
  }
  if (Options.Noisy)
    Log(config, "analyzer", "the bus answers every frame with noise");
  // The noise setting goes to the bus inside the analyzer simulation as well as to the log above.
  return std::make_unique<Sim_Analyzer>(config, std::move(meters), Options.Noisy);
}

} // namespace weldar::sim
