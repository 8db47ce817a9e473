#pragma once
// Decoded meters as JSON, one object per line, for scripts (weldar-cli
// mbus-decode and mbus-scan --json).
#include "mbus/MBus_Decode.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace weldar {

// A block of text that grows as JSON is written into it, handed on whole (to
// a stream, or as a string). A writer asks for room for the most it may
// write and fills it through a pointer, without a check per character.
class Json_Out {
public:
  // At least n characters of room after the text, to be written from the
  // pointer returned; Commit(end) then keeps what was written up to `end`.
  char* Room(size_t n) { return Capacity - Used >= n ? Data.get() + Used : Grow(n); }
  void Commit(const char* end) { Used = static_cast<size_t>(end - Data.get()); }
  void Append(std::string_view s);
  std::string_view Text() const { return {Data.get(), Used}; }
  size_t Size() const { return Used; }
  void Clear() { Used = 0; }

private:
  char* Grow(size_t n);
  std::unique_ptr<char[]> Data;
  size_t Used = 0, Capacity = 0;
};

// {"primary_address":..,"secondary_address":"..","manufacturer":"ABC",
//  "version":..,"medium":..,"medium_text":"..","status":..,"more_follows":..,
//  "records":[{"dif":"04","difes":"","vif":"13","vifes":"","vif_ascii":"",
//  "data":"10270000","function":0,"storage":0,"tariff":0,"subunit":0,"type":2,
//  "vife_index":0,"description":"Volume m3","value":10,"value_text":"10","error":""}]}
std::string Slave_Json(const TSlave_MBus& slave);
// The same, appended to `out`: a stream of many meters writes into one block.
void Append_Slave_Json(Json_Out& out, const TSlave_MBus& slave);
// {"error":"..."}
std::string Error_Json(std::string_view error);
// A JSON string literal of UTF-8 text.
std::string Json_String(std::string_view text);

} // namespace weldar
