#include "platform/Udp_Socket.h"

#include "platform/Weldar_Error.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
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

// Whether a UDP socket other than the one with inode `own` is bound to
// exactly this local address and port, as the kernel lists its sockets. With
// address reuse on both, Linux lets two sockets bind the same address and
// port and then hands each datagram to one of them; that is refused here.
// Where the list cannot be read, the kernel's own check is all there is.
bool Bound_Elsewhere(const sockaddr_in& local, unsigned long own) {
  std::ifstream list("/proc/net/udp");
  std::string line;
  std::getline(list, line); // the column titles
  while (std::getline(list, line)) {
    // "  sl  local_address rem_address st ... uid timeout inode ...": the
    // local address is the 32-bit value as stored, in hexadecimal, then the
    // port in hexadecimal.
    std::istringstream fields(line);
    std::string slot, address, remote, state, queues, timer, retransmits, uid, timeout;
    unsigned long inode = 0;
    if (!(fields >> slot >> address >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >>
          inode))
      continue;
    const size_t colon = address.find(':');
    if (colon == std::string::npos)
      continue;
    try {
      const auto ip = static_cast<uint32_t>(std::stoul(address.substr(0, colon), nullptr, 16));
      const auto port = static_cast<uint16_t>(std::stoul(address.substr(colon + 1), nullptr, 16));
      if (ip == local.sin_addr.s_addr && port == ntohs(local.sin_port) && inode != own)
        return true;
    } catch (const std::exception&) {
      continue;
    }
  }
  return false;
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
  // Address reuse lets a fixed port be bound on a specific address and on
  // all interfaces at once; a free port (0) needs no sharing.
  int one = 1;
  if (port != 0)
    ::setsockopt(Fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  auto refuse = [&](const std::string& reason) {
    ::close(Fd);
    Fd = -1;
    throw Weldar_Error("cannot bind UDP " + address + ":" + std::to_string(port) + ": " + reason);
  };
  if (::bind(Fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
    refuse(std::strerror(errno));
  // Checked after binding, so that of two programs binding at once neither
  // can miss the other: at worst both are refused.
  struct stat own {};
  if (port != 0 && ::fstat(Fd, &own) == 0 && Bound_Elsewhere(sa, static_cast<unsigned long>(own.st_ino)))
    refuse(std::strerror(EADDRINUSE) + std::string(" (another program serves this address and port)"));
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
