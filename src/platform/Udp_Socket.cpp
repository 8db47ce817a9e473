#include "platform/Udp_Socket.h"

#include "platform/Weldar_Error.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace weldar {

namespace {

sockaddr_in To_Addr(const std::string& address, uint16_t port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  if (::inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1)
    throw Weldar_Error("not an IPv4 address: " + address);
  return sa;
}

} // namespace

bool Is_IPv4_Address(std::string_view text) {
  in_addr a{};
  return ::inet_pton(AF_INET, std::string(text).c_str(), &a) == 1;
}

Udp_Socket::Udp_Socket(const std::string& address, uint16_t port) {
  sockaddr_in sa = To_Addr(address, port);
  Fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (Fd < 0)
    throw Weldar_Error("cannot open a UDP socket: " + std::string(std::strerror(errno)));
  int one = 1;
  ::setsockopt(Fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (::bind(Fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    std::string reason = std::strerror(errno);
    ::close(Fd);
    Fd = -1;
    throw Weldar_Error("cannot bind UDP " + address + ":" + std::to_string(port) + ": " + reason);
  }
}

Udp_Socket::~Udp_Socket() {
  if (Fd >= 0)
    ::close(Fd);
}

void Udp_Socket::Send_To(const Udp_Peer& to, std::string_view bytes) {
  sockaddr_in sa = To_Addr(to.Address, to.Port);
  ssize_t n = ::sendto(Fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  if (n < 0 || static_cast<size_t>(n) != bytes.size())
    throw Weldar_Error("cannot send to " + to.Address + ":" + std::to_string(to.Port) + ": " +
                       std::strerror(errno));
}

std::optional<Udp_Datagram> Udp_Socket::Receive(std::chrono::milliseconds timeout) {
  pollfd p{Fd, POLLIN, 0};
  int r = ::poll(&p, 1, static_cast<int>(timeout.count()));
  if (r <= 0 || !(p.revents & POLLIN))
    return std::nullopt;
  char buf[65536];
  sockaddr_in from{};
  socklen_t len = sizeof from;
  ssize_t n = ::recvfrom(Fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
  if (n < 0)
    return std::nullopt;
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
  return Udp_Datagram{std::string(buf, static_cast<size_t>(n)), {text, ntohs(from.sin_port)}};
}

uint16_t Udp_Socket::Local_Port() const {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  ::getsockname(Fd, reinterpret_cast<sockaddr*>(&sa), &len);
  return ntohs(sa.sin_port);
}

} // namespace weldar
