// A mapping table file lies in a project folder, where a hand edit or a copy
// from elsewhere can leave anything. Whatever its bytes, every table kind
// whose root element the file names must either refuse it with Weldar_Error
// or read it, check it and write it again as a file that reads back the same;
// and the row visitor the compiler reads through must take exactly the files
// the window's reader takes, so that the compile never works on rows the
// window would not show.
#include "Fuzz_Tables.h"
#include "platform/Weldar_Error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// The name of the first element, or nothing.
std::string_view Root_Name(std::string_view xml) {
  for (size_t at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at + 1)) {
    if (at + 1 < xml.size() && (xml[at + 1] == '?' || xml[at + 1] == '!'))
      continue;
    size_t end = at + 1;
    while (end < xml.size() && xml[end] != ' ' && xml[end] != '>' && xml[end] != '/' && xml[end] != '\t' &&
           xml[end] != '\r' && xml[end] != '\n')
      ++end;
    return xml.substr(at + 1, end - at - 1);
  }
  return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace weldar;
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  const std::string_view root = Root_Name(xml);
  for (const Fuzz_Table& t : Fuzz_Tables()) {
    if (t.Def.Root != root)
      continue;
    Table_Content content;
    bool read = true;
    try {
      content = Read_Table(t.Def, xml, "fuzz.xml");
    } catch (const Weldar_Error&) {
      read = false;
    }
    bool visited = true;
    try {
      Visit_Table(t.Def, xml, "fuzz.xml", [](int, int, Row_View, int) {});
    } catch (const Weldar_Error&) {
      visited = false;
    }
    if (read != visited)
      std::abort();
    if (!read)
      continue;
    (void)Check_Table(t.Def, content);
    const std::string written = Table_To_Xml(t.Def, content);
    if (Table_To_Xml(t.Def, Read_Table(t.Def, written, "written.xml")) != written)
      std::abort();
  }
  return 0;
}
