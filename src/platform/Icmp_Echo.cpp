/*
 * Sends one ICMP echo request to an IPv4 address and waits for the matching reply. Echo tries a
 * datagram ICMP socket, falls back to a raw one, and builds the request with the client's next
 * sequence number. It then polls in short slices, calling while_waiting between them, until a
 * reply from that host with that sequence arrives or the timeout ends.
 */
#include "platform/Icmp_Echo.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace weldar {

namespace {

// RFC 1071 Internet checksum.
uint16_t Internet_Checksum(const uint8_t* data, size_t size) {
  // Adds big-endian 16-bit words, pads an odd last byte with a zero low byte, and folds carries
  // back in until the sum fits in 16 bits.
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < size; i += 2)
    sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
  if (size % 2)
    sum += static_cast<uint32_t>(data[size - 1] << 8);
  while (sum >> 16)
    sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

// Closes the socket on every return path of Echo.
struct Socket_Guard {
  int Fd = -1;
  ~Socket_Guard() {
    if (Fd >= 0)
      ::close(Fd);
  }
};

} // namespace

Echo_Result Icmp_Echo_Client::Echo(const std::string& address, std::chrono::milliseconds timeout,
                                   const std::function<void()>& while_waiting) {
  using Kind = Echo_Result::Kind;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  if (::inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1)
    return {Kind::Error, 0, "not an IPv4 address: " + address};

  Socket_Guard s;
  bool raw = false;
  // raw records which kind of socket is open, because replies on a raw socket start with the IP
  // header.
  s.Fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (s.Fd < 0) {
    s.Fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    raw = true;
  }
  if (s.Fd < 0)
    return {Kind::Error, 0, std::string("cannot open an ICMP socket: ") + std::strerror(errno)};

  // The identifier of a datagram socket is its local port, set by the
  // kernel, which also filters the replies; a raw socket sees every ICMP
  // message and filters here.
  const uint16_t id = static_cast<uint16_t>(::getpid() & 0xFFFF);
  const uint16_t seq = ++Sequence;
  // Eight header bytes come first (type, code, checksum, identifier, sequence); the checksum bytes
  // stay zero while the sum is computed.
  std::vector<uint8_t> packet(8 + static_cast<size_t>(Packet_Size));
  packet[0] = ICMP_ECHO;
  packet[4] = static_cast<uint8_t>(id >> 8);
  packet[5] = static_cast<uint8_t>(id);
  packet[6] = static_cast<uint8_t>(seq >> 8);
  packet[7] = static_cast<uint8_t>(seq);
  for (size_t i = 8; i < packet.size(); ++i)
    packet[i] = static_cast<uint8_t>('A' + i % 26);
  uint16_t sum = Internet_Checksum(packet.data(), packet.size());
  packet[2] = static_cast<uint8_t>(sum >> 8);
  packet[3] = static_cast<uint8_t>(sum);

  if (::sendto(s.Fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0)
    return {Kind::Error, 0, std::string("cannot send the echo request: ") + std::strerror(errno)};

  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::vector<uint8_t> buf(65536);
  for (;;) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      return {Kind::No_Reply, 0, {}};
    pollfd p{s.Fd, POLLIN, 0};
    // Waits of at most 10 ms keep while_waiting running regularly, and a poll error is treated
    // like an empty wait.
    if (::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 10))) <= 0) {
      if (while_waiting)
        while_waiting();
      continue;
    }
    sockaddr_in from{};
    socklen_t len = sizeof from;
    ssize_t n = ::recvfrom(s.Fd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n <= 0 || from.sin_addr.s_addr != to.sin_addr.s_addr)
      continue;
    const uint8_t* icmp = buf.data();
    size_t size = static_cast<size_t>(n);
    if (raw) {
      // The low nibble of the first byte is the IP header length in 32-bit words, so 5 means 20
      // bytes.
      size_t header = static_cast<size_t>(buf[0] & 0x0F) * 4;
      if (size < header)
        continue;
      icmp += header;
      size -= header;
    }
    if (size < 8 || icmp[0] != ICMP_ECHOREPLY)
      continue;
    uint16_t reply_seq = static_cast<uint16_t>(icmp[6] << 8 | icmp[7]);
    uint16_t reply_id = static_cast<uint16_t>(icmp[4] << 8 | icmp[5]);
    // The identifier is compared only on a raw socket, where the replies of other processes also
    // arrive.
    if (reply_seq != seq || (raw && reply_id != id))
      continue;
    // The payload length, with the 8 header bytes removed.
    return {Kind::Reply, static_cast<int>(size - 8), {}};
  }
}

} // namespace weldar
