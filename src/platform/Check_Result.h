#pragma once
// The result of a validation: the first failing check as a catalog message
// number plus the text appended to it (a row number, a bound), or success.
#include <string>

namespace weldar {

struct Check_Result {
  int Message = -1;   // catalog entry; -1 when every check passed
  std::string Extra;  // appended after the catalog text, as the window shows it
  std::string Prefix; // put before the catalog text (e.g. "Error row 3 ")
  // The field the failing check is about ("E_IP1"), where a window puts the
  // focus after its error box; empty when the check names none.
  std::string Field;

  bool Ok() const { return Message < 0; }
  explicit operator bool() const { return Ok(); }

  static Check_Result Pass() { return {}; }
  static Check_Result Fail(int message, std::string extra = {}, std::string prefix = {}) {
    return Check_Result{message, std::move(extra), std::move(prefix), {}};
  }
  // Equal when they tell the user the same; the field only steers the focus.
  bool operator==(const Check_Result& o) const {
    return Message == o.Message && Extra == o.Extra && Prefix == o.Prefix;
  }
};

} // namespace weldar
