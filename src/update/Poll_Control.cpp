#include "update/Poll_Control.h"

namespace weldar {

namespace {

std::string Status_Bytes(const std::vector<bool>& disabled, size_t bytes) {
  std::string map(bytes, '\0');
  for (size_t i = 0; i < disabled.size() && i / 8 < bytes; ++i)
    if (disabled[i])
      map[i / 8] = static_cast<char>(static_cast<uint8_t>(map[i / 8]) | (1u << (i % 8)));
  return map;
}

std::vector<bool> Status_Bits(std::string_view bytes) {
  std::vector<bool> disabled(bytes.size() * 8);
  for (size_t i = 0; i < disabled.size(); ++i)
    disabled[i] = (static_cast<uint8_t>(bytes[i / 8]) >> (i % 8)) & 1;
  return disabled;
}

bool Starts_With(std::string_view d, Poll_Command c) { return !d.empty() && static_cast<uint8_t>(d[0]) == c; }

} // namespace

std::string B1_Request(const std::vector<bool>& disabled) {
  // The last status byte stays 0: it lies beyond the 1024 polls of the table.
  std::vector<bool> polls(disabled.begin(), disabled.begin() + std::min<size_t>(disabled.size(), 1024));
  return std::string(1, static_cast<char>(B1_Write_Status)) + Status_Bytes(polls, Status_Map_Bytes);
}

std::string B3_Request(bool enable) {
  return {static_cast<char>(B3_Write_Transparent), static_cast<char>(enable ? 1 : 0)};
}

std::string B5_Request(uint8_t slave_id, bool disable) {
  return {static_cast<char>(B5_Slave_Polls), static_cast<char>(slave_id), static_cast<char>(disable ? 1 : 0)};
}

std::string B6_Request(uint8_t poll, bool disable) {
  return {static_cast<char>(B6_One_Poll), static_cast<char>(poll), static_cast<char>(disable ? 1 : 0)};
}

std::optional<std::vector<bool>> B0_Reply_Status(std::string_view d) {
  if (d.size() < 2 || !Starts_With(d, B0_Read_Status))
    return std::nullopt;
  return Status_Bits(d.substr(1));
}

std::optional<std::vector<uint32_t>> B2_Reply_Errors(std::string_view d) {
  if (!Starts_With(d, B2_Read_Errors))
    return std::nullopt;
  std::vector<uint32_t> errors;
  for (size_t at = 1; at + 4 <= d.size(); at += 4) {
    uint32_t v = 0;
    for (int b = 3; b >= 0; --b)
      v = v << 8 | static_cast<uint8_t>(d[at + static_cast<size_t>(b)]);
    errors.push_back(v);
  }
  return errors;
}

std::optional<bool> B4_Reply_Transparent(std::string_view d) {
  if (d.size() < 2 || !Starts_With(d, B4_Read_Transparent))
    return std::nullopt;
  return static_cast<uint8_t>(d[1]) == 1;
}

std::string B0_Reply(const std::vector<bool>& disabled) {
  return std::string(1, static_cast<char>(B0_Read_Status)) + Status_Bytes(disabled, Status_Map_Bytes);
}

std::string B2_Reply(const std::vector<uint32_t>& errors) {
  std::string d(1, static_cast<char>(B2_Read_Errors));
  for (uint32_t v : errors)
    for (int b = 0; b < 4; ++b)
      d += static_cast<char>((v >> (8 * b)) & 0xFF);
  return d;
}

std::string B4_Reply(bool transparent) {
  return {static_cast<char>(B4_Read_Transparent), static_cast<char>(transparent ? 1 : 0)};
}

std::optional<std::vector<bool>> B1_Request_Status(std::string_view d) {
  if (d.size() < 1 + Status_Map_Bytes || !Starts_With(d, B1_Write_Status))
    return std::nullopt;
  return Status_Bits(d.substr(1, Status_Map_Bytes));
}

} // namespace weldar
