#pragma once
// How the scan worker reaches the M-Bus: datagrams to the analyzer port of a
// converter, answers handed back as they arrive. The program uses UDP
// (MBus_Udp_Link); tests plug in a scripted bus.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace weldar {

class MBus_Link {
public:
  // Called with each answer datagram, on whatever thread receives it.
  using Answer_Handler = std::function<void(std::string_view datagram)>;

  virtual ~MBus_Link() = default;
  // Starts talking to the converter at the dotted address `device`; a link
  // already open is closed first. Throws Weldar_Error when it cannot.
  virtual void Open(const std::string& device, Answer_Handler on_answer) = 0;
  // Sends one datagram; throws Weldar_Error when it cannot be sent.
  virtual void Send(std::string_view datagram) = 0;
  virtual void Close() = 0;
};

// UDP to port 10000 of the converter, from a free local port; a thread of
// its own receives, and only datagrams from that port of the converter's
// address count.
std::unique_ptr<MBus_Link> Make_MBus_Udp_Link(uint16_t device_port = 10000);

} // namespace weldar
