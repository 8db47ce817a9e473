#pragma once
// The PROFINET GSDML document of a product: a fixed template per product
// variant, filled with the station name and the lengths of the cyclic input
// and output data taken from the project.
#include "app/Projects.h"
#include "descriptions/Length_Check.h"
#include "platform/Check_Result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace weldar {

// Whether the product type has a GSDML document (20 variants over 24 types).
bool Has_Gsdml_Variant(int product_type);
// Whether the variant's file-name window is the wider one.
bool Gsdml_Wide_Name_Window(int product_type);

// What the document takes from the project.
struct Gsdml_Inputs {
  long long Input_Length = 0;
  long long Output_Length = 0;
  std::string Station_Name;
  // The lengths read from "ParGen.xml" itself (not defaults), for the checks.
  std::vector<Taken_Length> From_ParGen;
};

// Reads the inputs of the type's variant from "ParGen.xml" and, for the J1939
// and NMEA 2000 products, from their frame tables (through the tables'
// descriptions, each row counted as the compile counts it). Throws
// Weldar_Error when a file cannot be read or parsed, a frame table's reader
// refuses it, or a frame row has no usable byte count.
Gsdml_Inputs Read_Gsdml_Inputs(int product_type, const Project_Files& files);

// The document as lines (no line ends). Empty for a type without a variant.
std::vector<std::string> Build_Gsdml(int product_type, const Gsdml_Inputs& inputs);

// The settings window's checks on the lengths the inputs took from
// "ParGen.xml": the first failure, or success.
Check_Result Check_Gsdml_Inputs(int product_type, const Gsdml_Inputs& inputs);

// Reads the inputs, checks them and replaces `target` with the document.
// Returns the failed check, and writes nothing then. Throws Weldar_Error;
// nothing is written then either. Does nothing for a type without a variant.
[[nodiscard]] Check_Result Write_Gsdml_File(int product_type, const Project_Files& files,
                                            const std::filesystem::path& target);

} // namespace weldar
