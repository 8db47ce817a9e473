// "ParGen.xml" comes from a project folder that anyone may have edited:
// whatever the bytes, reading it, checking it, laying out the window on it
// and writing it again must stay sound. The first byte picks the product
// type (itself when it is one), the rest is the file.
#include "app/Product_Profile.h"
#include "platform/Weldar_Error.h"
#include "platform/Xml_Doc.h"
#include "settings/Controllo_Dati.h"
#include "settings/MBus_Working_Mode.h"
#include "settings/ParGen_File.h"
#include "settings/ParGen_Layout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace weldar;
  if (size == 0)
    return 0;
  static const std::span<const int> types = All_Product_Types();
  const int type = Is_Product_Type(data[0]) ? data[0] : types[data[0] % types.size()];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  pugi::xml_document doc;
  try {
    Load_Xml_Bytes(doc, bytes, "ParGen.xml");
  } catch (const Weldar_Error&) {
    return 0;
  }
  ParGen_Fields f = Read_ParGen(type, doc);
  (void)Controllo_Dati(type, f, {});
  (void)Single_Slave_Click(f);

  // The window's layout and the round trip cost far more than the reading:
  // one input in 16 (by a hash of its bytes, so that every input replays
  // alike) takes them.
  uint32_t hash = 2166136261u; // FNV-1a
  for (size_t k = 0; k < size; ++k)
    hash = (hash ^ data[k]) * 16777619u;
  if (hash % 16 != 0)
    return 0;
  (void)Move_GroupBoxs(type, f, {});

  // What the window writes reads back as the same fields.
  const std::string written = ParGen_To_String(type, f);
  pugi::xml_document again;
  Load_Xml_Bytes(again, written, "ParGen.xml");
  if (ParGen_To_String(type, Read_ParGen(type, again)) != written)
    std::abort();
  return 0;
}
