// Language files are handed around between users: whatever the bytes, every
// line reads as an entry of the catalog or as nothing, the catalog built from
// them is sound, and the template written from it reads back as the same
// catalog.
#include "lang/Message_Catalog.h"
#include "platform/Ansi_Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace weldar;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const std::string& line : Split_Lines(Decode_Text_File(bytes)))
    if (auto entry = Parse_Language_Line(line))
      if (entry->first < 0 || entry->first >= Num_Messages)
        std::abort();

  // A whole catalog and its template cost far more than reading the lines:
  // one input in 64 (by a hash of its bytes, so that every input replays
  // alike) builds them.
  uint32_t hash = 2166136261u; // FNV-1a
  for (size_t k = 0; k < size; ++k)
    hash = (hash ^ data[k]) * 16777619u;
  if (hash % 64 != 0)
    return 0;
  Message_Catalog catalog;
  catalog.Load_Language_Bytes(bytes);
  if (catalog.Size() != Num_Messages)
    std::abort();
  Message_Catalog back;
  back.Load_Language_Bytes(Language_Template(catalog, "Fuzz"));
  for (int n = 0; n < catalog.Size(); ++n)
    if (back[n] != catalog[n])
      std::abort();
  return 0;
}
