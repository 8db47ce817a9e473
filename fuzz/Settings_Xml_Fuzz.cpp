// "Weldar.xml" lies beside the program and may be damaged: whatever the
// bytes, reading it and restoring the remembered project must stay sound.
#include "app/App_Settings.h"
#include "app/Projects.h"
#include "platform/Weldar_Error.h"
#include "platform/Xml_Doc.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace weldar;
  pugi::xml_document doc;
  try {
    Load_Xml_Bytes(doc, std::string_view(reinterpret_cast<const char*>(data), size), "Weldar.xml");
  } catch (const Weldar_Error&) {
    return 0;
  }
  const App_Settings s = Settings_From_Xml(doc);
  // A remembered name is used as a folder name only when it is safe.
  if (Is_Safe_Project_Name(s.Project_Name) &&
      std::filesystem::path(s.Project_Name).filename().string() != s.Project_Name)
    std::abort();
  (void)Update_Timer_Enabled(s);

  pugi::xml_document out;
  Settings_To_Xml(out, s);
  (void)Xml_To_String(out);
  return 0;
}
