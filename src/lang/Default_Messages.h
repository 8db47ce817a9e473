/*
 * Declares the built-in text table, one entry per message number.
 */
#pragma once
#include <array>
#include <string_view>

namespace weldar {

constexpr int Num_Messages = 2400;
extern const std::array<std::string_view, Num_Messages> Default_Messages;

} // namespace weldar
