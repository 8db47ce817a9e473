#pragma once
// The parameter step of each product type: reads "ParGen.xml" into the
// device records (`Header_Record`, `Param_Record`, or the records of their
// own for types 3 and 31) after they were reset. A missing file leaves the
// records with the fixed values and their reset values; a missing element or
// a text that is not a decimal integer gives the element's default; numbers
// keep the low bits that fit their field; texts are cut to their field.
#include "compiler/Compile_Job.h"

namespace weldar {

// The step of the job's product type. Types 10 and 21 read the file in their
// M-Bus encoder and type 36 has no compile step: for them it does nothing.
void Run_Param_Step(Compile_Job& job);

// The step of product types 12 and 17.
void Save_Par_Modbus_TCP_Slave(Compile_Job& job);

} // namespace weldar
