#pragma once
// The poll control datagrams of a Modbus master converter (UDP port 5000):
// one-byte command codes 0xB0 to 0xB6 and their replies. Polls are numbered
// from 1 as in the project's Modbus master access table; in a status map,
// bit j of status byte k (both from 0) belongs to poll k * 8 + j + 1 and a
// set bit means the poll is disabled.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace weldar {

constexpr uint16_t Poll_Control_Port = 5000;
constexpr int Status_Map_Bytes = 129; // 1032 polls

enum Poll_Command : uint8_t {
  B0_Read_Status = 0xB0,
  B1_Write_Status = 0xB1,
  B2_Read_Errors = 0xB2,
  B3_Write_Transparent = 0xB3,
  B4_Read_Transparent = 0xB4,
  B5_Slave_Polls = 0xB5,
  B6_One_Poll = 0xB6,
};

// Requests. `disabled[i]` is poll i + 1; polls beyond the map are left out.
std::string B1_Request(const std::vector<bool>& disabled);
std::string B3_Request(bool enable);
std::string B5_Request(uint8_t slave_id, bool disable);
std::string B6_Request(uint8_t poll, bool disable);

// Replies. Each returns nothing when the datagram is not that reply.
// B0: the disabled flag of every poll the status bytes describe.
std::optional<std::vector<bool>> B0_Reply_Status(std::string_view datagram);
// B2: the error counter of every poll, unsigned, least significant byte
// first; a partial counter at the end is ignored.
std::optional<std::vector<uint32_t>> B2_Reply_Errors(std::string_view datagram);
// B4: whether the transparent mode is on (second byte 1).
std::optional<bool> B4_Reply_Transparent(std::string_view datagram);

// The reply datagrams, as a converter builds them.
std::string B0_Reply(const std::vector<bool>& disabled);
std::string B2_Reply(const std::vector<uint32_t>& errors);
std::string B4_Reply(bool transparent);
// The status map of a B1 request (its 129 bytes after the code); nothing
// when the request is shorter.
std::optional<std::vector<bool>> B1_Request_Status(std::string_view datagram);

} // namespace weldar
