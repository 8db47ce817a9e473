#include "mbus/MBus_Json.h"

#include "platform/Hex_Text.h"

#include <charconv>
#include <cmath>

namespace weldar {

std::string Json_String(std::string_view text) {
  std::string s;
  s.reserve(text.size() + 2);
  s += '"';
  for (char c : text) {
    switch (c) {
    case '"': s += "\\\""; break;
    case '\\': s += "\\\\"; break;
    case '\n': s += "\\n"; break;
    case '\r': s += "\\r"; break;
    case '\t': s += "\\t"; break;
    default:
      if (static_cast<unsigned char>(c) < 0x20) {
        static constexpr char D[] = "0123456789abcdef";
        s += "\\u00";
        s += D[(c >> 4) & 15];
        s += D[c & 15];
      } else {
        s += c;
      }
    }
  }
  s += '"';
  return s;
}

namespace {

// "$04" or "$80 $01 " as "04" or "8001".
std::string Plain_Hex(std::string_view dollar_text) {
  std::string s;
  for (char c : dollar_text)
    if (c != '$' && c != ' ')
      s += c;
  return s;
}

std::string Json_Number(double v) {
  if (!std::isfinite(v))
    return "null";
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : "null";
}

void Field(std::string& s, std::string_view key, const std::string& value, bool first = false) {
  if (!first)
    s += ',';
  s += '"';
  s += key;
  s += "\":";
  s += value;
}

} // namespace

std::string Slave_Json(const TSlave_MBus& slave) {
  std::string s = "{";
  Field(s, "primary_address", std::to_string(slave.Primary_Addresss), true);
  Field(s, "secondary_address", Json_String(slave.Secondary_Addresss));
  Field(s, "manufacturer", Json_String(slave.descManufacture));
  Field(s, "manufacturer_code", std::to_string(slave.Manufacture));
  Field(s, "version", std::to_string(slave.Version));
  Field(s, "medium", std::to_string(slave.Medium));
  Field(s, "medium_text", Json_String(slave.descmedium));
  Field(s, "status", std::to_string(slave.Status));
  Field(s, "more_follows", slave.More_Follows ? "true" : "false");
  s += ",\"records\":[";
  bool first = true;
  for (const TVariable_MBus& v : slave.List_Var) {
    if (!first)
      s += ',';
    first = false;
    s += '{';
    Field(s, "dif", Json_String(Plain_Hex(v.DIF)), true);
    Field(s, "difes", Json_String(Plain_Hex(v.DIFE)));
    Field(s, "vif", Json_String(Hex_Upper(v.VIF, 2)));
    Field(s, "vifes", Json_String(Plain_Hex(v.VIFE)));
    Field(s, "vif_ascii", Json_String(v.VIF_ASCII));
    Field(s, "data", Json_String(v.totdati));
    Field(s, "data_field", Json_String(v.DataFieldStr));
    Field(s, "function", std::to_string(v.function_fild));
    Field(s, "storage", std::to_string(v.storage_number));
    Field(s, "tariff", std::to_string(v.tarif));
    Field(s, "subunit", std::to_string(v.device));
    Field(s, "type", std::to_string(v.type_data));
    Field(s, "vife_index", std::to_string(v.Type_Data_Vife));
    Field(s, "description", Json_String(v.Desc_Type_Data));
    Field(s, "value", v.Has_Value ? Json_Number(v.Value) : "null");
    Field(s, "value_text", Json_String(v.ValueStr));
    Field(s, "error", Json_String(v.sterror));
    s += '}';
  }
  s += "]}";
  return s;
}

std::string Error_Json(std::string_view error) { return "{\"error\":" + Json_String(error) + "}"; }

} // namespace weldar
