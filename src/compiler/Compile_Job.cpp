#include "compiler/Compile_Job.h"

#include "platform/Xml_Doc.h"

#include <system_error>

namespace weldar {

bool Project_File_Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}

pugi::xml_node Compile_Job::Par_Gen() {
  if (!Par_Gen_Loaded) {
    Par_Gen_Loaded = true;
    if (Project_File_Exists(Files.ParGen))
      Load_Xml_File(Par_Gen_Doc, Files.ParGen);
  }
  return Xml_Root(Par_Gen_Doc);
}

} // namespace weldar
