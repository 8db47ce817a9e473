/*
 * Loads ParGen values on first use, then returns that cached copy.
 */
#include "compiler/Compile_Job.h"

namespace weldar {

const ParGen_Values& Compile_Job::Par_Gen() {
  if (!Par_Gen_Values)
    Par_Gen_Values.emplace(Type, Files.ParGen);
  return *Par_Gen_Values;
}

} // namespace weldar
