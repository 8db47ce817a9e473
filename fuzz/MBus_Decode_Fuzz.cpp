// Telegrams come from the network: whatever the bytes, decoding them must
// stay inside them. Each input is decoded as a whole frame (checked or not),
// as a record area, and as what the converter simulator's bus receives.
#include "mbus/MBus_Decode.h"
#include "mbus/MBus_Frames.h"
#include "mbus/MBus_Json.h"
#include "mbus/MBus_Meter_Sim.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace weldar;
  static const Decode_Time when{"01/01/2024", "00:00:00"};
  std::span<const uint8_t> bytes(data, size);

  std::vector<TSlave_MBus> slaves;
  Frame_Decode_Result r = Decode_Frame_Slave(slaves, -1, bytes, when);
  // A second telegram of the same meter, as the scan reads them.
  Decode_Frame_Slave(slaves, r.Slave_Index, bytes, when);
  for (const TSlave_MBus& s : slaves)
    (void)Slave_Json(s);
  std::vector<TVariable_MBus> records;
  Decode_Data_Records(records, bytes, when);
  (void)Data_Answer_Problem(bytes);
  (void)Split_Telegrams(bytes);
  (void)Parse_Hex_Bytes(std::string_view(reinterpret_cast<const char*>(data), size));

  // A fresh bus each time, so that every input replays alike.
  static const Sim_Meter meter = [] {
    Sim_Meter m;
    m.Primary = 1;
    m.Telegrams.push_back(
        *Parse_Hex_Bytes("68 12 12 68 08 01 72 78 56 34 12 43 04 01 07 2A 00 00 00 01 13 05 21 16"));
    return m;
  }();
  MBus_Analyzer_Sim analyzer;
  analyzer.Enabled = true;
  analyzer.Bus.Meters = {meter, meter};
  analyzer.Bus.Meters[1].Primary = 2;
  (void)analyzer.On_Datagram(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
