#pragma once
// Names built at run time (element and control names from a prefix) for the
// tables that hold string views: each distinct name is stored once and lives
// as long as the program. The tables are built once, at their first use.
#include <set>
#include <string>
#include <string_view>

namespace weldar {

inline std::string_view Stable_Name(std::string name) {
  static std::set<std::string> names;
  return *names.insert(std::move(name)).first;
}

} // namespace weldar
