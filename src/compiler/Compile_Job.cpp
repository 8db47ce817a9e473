#include "compiler/Compile_Job.h"

#include "platform/Xml_Doc.h"

#include <system_error>

namespace weldar {

pugi::xml_node Compile_Job::Par_Gen() {
  if (!Par_Gen_Loaded) {
    Par_Gen_Loaded = true;
    Load_Xml_File_If_Exists(Par_Gen_Doc, Files.ParGen);
  }
  return Xml_Root(Par_Gen_Doc);
}

} // namespace weldar
