#pragma once
// ICMP echo (ping) over IPv4. An unprivileged ICMP datagram socket is tried
// first; where the system refuses it (ping_group_range), a raw socket is used,
// which needs root or CAP_NET_RAW. Addresses are dotted IPv4 texts only: no
// name is ever resolved.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace weldar {

struct Echo_Result {
  enum class Kind { Reply, No_Reply, Error };
  Kind Outcome = Kind::No_Reply;
  int Bytes = 0;     // data bytes of the reply
  std::string Error; // why the request could not be sent
};

class Echo_Client {
public:
  virtual ~Echo_Client() = default;
  // Sends one echo request and waits up to `timeout` for its reply;
  // `while_waiting` runs every 10 ms meanwhile.
  virtual Echo_Result Echo(const std::string& address, std::chrono::milliseconds timeout,
                           const std::function<void()>& while_waiting = {}) = 0;
};

class Icmp_Echo_Client : public Echo_Client {
public:
  explicit Icmp_Echo_Client(int packet_size = 1024) : Packet_Size(packet_size) {}
  Echo_Result Echo(const std::string& address, std::chrono::milliseconds timeout,
                   const std::function<void()>& while_waiting = {}) override;

private:
  int Packet_Size;
  uint16_t Sequence = 0;
};

} // namespace weldar
