// "M_Bus.xml" lies in a project folder, where a hand edit or a copy from
// elsewhere can leave anything: whatever its bytes, reading it either fails
// with Weldar_Error or gives a network whose byte usage and address map can
// be computed. Each input is read as product type 10 and as type 21 (with
// the SNMP attributes).
#include "mbus/MBus_Network.h"
#include "platform/Weldar_Error.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace weldar;
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  for (int product_type : {10, 21}) {
    std::vector<TNodo> nodes;
    try {
      nodes = Parse_MBus_Network(xml, "M_Bus.xml", product_type);
    } catch (const Weldar_Error&) {
      continue;
    }
    (void)Calcola_Byte_Usati(nodes);
    (void)Add_Map_Lines(nodes);
  }
  return 0;
}
