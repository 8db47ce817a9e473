/*
 * Carries M-Bus requests as UDP datagrams to one converter address and port, and hands its answers
 * back through a callback on a receiver thread. Open binds a socket on an ephemeral local port and
 * starts that thread. Close stops and joins the thread before dropping the socket, which the
 * thread uses. Send throws unless the link is open.
 */
#include "mbus/MBus_Link.h"

#include "platform/Udp_Socket.h"
#include "platform/Weldar_Error.h"

#include <atomic>
#include <thread>

namespace weldar {

namespace {

class MBus_Udp_Link : public MBus_Link {
public:
  explicit MBus_Udp_Link(uint16_t port) : Device_Port(port) {}
  ~MBus_Udp_Link() override { Close(); }

  void Open(const std::string& device, Answer_Handler on_answer) override {
    // Reopening first joins any earlier receiver, so only one thread reads the socket.
    Close();
    if (!Is_IPv4_Address(device))
      throw Weldar_Error("not an IPv4 address: " + device);
    Device = {device, Device_Port};
    Socket = std::make_unique<Udp_Socket>("0.0.0.0", 0);
    Running = true;
    Receiver = std::thread([this, on_answer = std::move(on_answer)] {
      // The 50 ms receive timeout bounds how long Close waits for this loop to see Running false.
      while (Running) {
        // Only the analyzer port answers: another service of the converter,
        // or another program on its address, must not pass for a meter.
        auto d = Socket->Receive(std::chrono::milliseconds(50));
        if (d && d->From == Device)
          on_answer(d->Bytes);
      }
    });
  }

  void Send(std::string_view datagram) override {
    if (!Socket)
      throw Weldar_Error("the M-Bus link is not open");
    Socket->Send_To(Device, datagram);
  }

  void Close() override {
    Running = false;
    if (Receiver.joinable())
      Receiver.join();
    Socket.reset();
  }

private:
  uint16_t Device_Port;
  Udp_Peer Device;
  std::unique_ptr<Udp_Socket> Socket;
  std::atomic<bool> Running{false};
  std::thread Receiver;
};

} // namespace

std::unique_ptr<MBus_Link> Make_MBus_Udp_Link(uint16_t device_port) {
  return std::make_unique<MBus_Udp_Link>(device_port);
}

} // namespace weldar
