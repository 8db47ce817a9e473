#pragma once
// A UDP endpoint over POSIX sockets. It binds a fixed port with address
// reuse, so the simulator on 127.0.0.2:5000 and a window's 0.0.0.0:5000 can
// coexist; but a second endpoint on exactly the same address and port is
// refused, as it would share (or steal) the first one's datagrams. It hands
// each datagram over with its sender, so callers can accept replies only from
// the device and port they asked.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace weldar {

struct Udp_Peer {
  std::string Address; // dotted IPv4
  uint16_t Port = 0;
  bool operator==(const Udp_Peer&) const = default;
};

struct Udp_Datagram {
  std::string Bytes;
  Udp_Peer From;
};

class Udp_Socket {
public:
  // Binds to address:port (port 0: any free port). Throws Weldar_Error, also
  // when another endpoint is bound to exactly that address and port.
  Udp_Socket(const std::string& address, uint16_t port);
  ~Udp_Socket();
  Udp_Socket(const Udp_Socket&) = delete;
  Udp_Socket& operator=(const Udp_Socket&) = delete;

  // Throws Weldar_Error when the datagram cannot be sent.
  void Send_To(const Udp_Peer& to, std::string_view bytes);
  // Waits up to `timeout` for one datagram (at most 65535 bytes).
  std::optional<Udp_Datagram> Receive(std::chrono::milliseconds timeout);

  uint16_t Local_Port() const;
  int Handle() const { return Fd; }

private:
  int Fd = -1;
};

// Whether the text is a dotted IPv4 address of four parts 0..255.
bool Is_IPv4_Address(std::string_view text);

} // namespace weldar
