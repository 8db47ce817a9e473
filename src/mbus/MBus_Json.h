#pragma once
// Decoded meters as JSON, one object per line, for scripts (weldar-cli
// mbus-decode and mbus-scan --json).
#include "mbus/MBus_Decode.h"

#include <string>
#include <string_view>

namespace weldar {

// {"primary_address":..,"secondary_address":"..","manufacturer":"ABC",
//  "version":..,"medium":..,"medium_text":"..","status":..,"more_follows":..,
//  "records":[{"dif":"04","difes":"","vif":"13","vifes":"","vif_ascii":"",
//  "data":"10270000","function":0,"storage":0,"tariff":0,"subunit":0,"type":2,
//  "vife_index":0,"description":"Volume m3","value":10,"value_text":"10","error":""}]}
std::string Slave_Json(const TSlave_MBus& slave);
// {"error":"..."}
std::string Error_Json(std::string_view error);
// A JSON string literal of UTF-8 text.
std::string Json_String(std::string_view text);

} // namespace weldar
