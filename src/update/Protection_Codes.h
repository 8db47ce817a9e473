#pragma once
// The protection codes of the boot loaders. Every product type's boot loader
// accepts a fixed set of codes; the updater names them in its parameter file
// ("Protection", "Ope_Protection_Enabled") and the device refuses a transfer
// that names another. One table holds them all, for the configurator, the
// updater and the converter simulator alike.
#include <string>
#include <string_view>
#include <vector>

namespace weldar {

// The codes written as `Protection` children: two for 0, 4, 6, 8, 9, 11, 12,
// 13, 17, 18, 21, 1018 and 2004, three for 10, one for the others.
std::vector<std::string> Protection_Codes(int product_type);

// The three codes of the M-Bus firmware steps (product types 10 and 21): the
// boot loader of the M-Bus converters knows one code more than it announces.
std::vector<std::string> MBus_Step_Codes(int product_type);

// Every code the boot loader of the product type accepts.
std::vector<std::string> Accepted_Protection_Codes(int product_type);

// "0x5C, 0x1AC" and back; blanks around a code are ignored, empty parts
// dropped.
std::string Join_Codes(const std::vector<std::string>& codes);
std::vector<std::string> Split_Codes(std::string_view text);

} // namespace weldar
