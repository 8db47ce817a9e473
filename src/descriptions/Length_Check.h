#pragma once
// The lengths that the GSDML and GSD files take from "ParGen.xml", checked as
// the settings window checks them: a hand-edited file must not put a length
// into a description that the window would refuse (and that the PLC's tool
// may then reject).
#include "platform/Check_Result.h"
#include "settings/ParGen_Values.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace weldar {

// A number a description takes from "ParGen.xml": its element and the value
// written.
struct Taken_Length {
  std::string Element;
  long long Value = 0;
};

// The element's number when the file has the element with a decimal number;
// empty otherwise (the writer then uses its default).
std::optional<long long> ParGen_Number(const ParGen_Values& values, std::string_view element);

// The settings window's checks (Controllo_Dati) on the taken numbers: each
// stands in the field of its element, every other field holds its
// new-project value. The first failure, as `weldar-cli check` reports it,
// or success. An element that the type's file does not have is not checked.
Check_Result Check_Taken_Lengths(int product_type, std::span<const Taken_Length> taken);

} // namespace weldar
