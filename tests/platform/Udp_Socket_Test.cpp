#include "platform/Udp_Socket.h"
#include "platform/Weldar_Error.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace weldar {

TEST(Udp_Socket, Delivers_A_Datagram_With_Its_Sender_On_Loopback) {
  Udp_Socket a("127.0.0.1", 0), b("127.0.0.3", 0);
  a.Send_To({"127.0.0.3", b.Local_Port()}, std::string("\xB0\x00", 2));
  auto d = b.Receive(std::chrono::milliseconds(1000));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Bytes, std::string("\xB0\x00", 2));
  EXPECT_EQ(d->From, (Udp_Peer{"127.0.0.1", a.Local_Port()}));
  EXPECT_FALSE(b.Receive(std::chrono::milliseconds(10)));
}

TEST(Udp_Socket, Refuses_What_Is_Not_An_Address) {
  EXPECT_THROW(Udp_Socket("300.1.1.1", 0), Weldar_Error);
  EXPECT_TRUE(Is_IPv4_Address("127.0.0.2"));
  EXPECT_FALSE(Is_IPv4_Address("127.0.0"));
}

} // namespace weldar

namespace weldar {

namespace {

// A loopback address of this test process, so that test programs running
// side by side do not meet.
std::string Own_Address(int last) {
  const int pid = ::getpid();
  return "127." + std::to_string((pid >> 8) & 0xFF) + "." + std::to_string(pid & 0xFF) + "." +
         std::to_string(last);
}

// A port that nothing uses on this process's addresses just now.
uint16_t Free_Port() { return Udp_Socket(Own_Address(1), 0).Local_Port(); }

} // namespace

// Two programs on exactly the same address and port would share (or steal)
// each other's datagrams; a specific address and all interfaces on one port
// are the simulator and a window, and must coexist.
TEST(Udp_Socket, A_Second_Endpoint_On_The_Same_Address_And_Port_Is_Refused) {
  struct Case {
    std::string First, Second;
    bool Refused;
  } cases[] = {
      {Own_Address(2), Own_Address(2), true},  {"0.0.0.0", "0.0.0.0", true},
      {Own_Address(2), "0.0.0.0", false},      {"0.0.0.0", Own_Address(2), false},
      {Own_Address(2), Own_Address(3), false},
  };
  for (const Case& c : cases) {
    const uint16_t port = Free_Port();
    const std::string what = c.First + " then " + c.Second + " on " + std::to_string(port);
    Udp_Socket first(c.First, port);
    if (!c.Refused) {
      EXPECT_NO_THROW(Udp_Socket(c.Second, port)) << what;
      continue;
    }
    try {
      Udp_Socket second(c.Second, port);
      ADD_FAILURE() << what << ": bound twice";
    } catch (const Weldar_Error& e) {
      EXPECT_NE(std::string(e.what()).find("Address already in use"), std::string::npos) << e.what();
    }
    // The first endpoint keeps its traffic, and the port is free again once
    // it is closed.
    Udp_Socket sender(Own_Address(4), 0);
    sender.Send_To({c.First == "0.0.0.0" ? Own_Address(2) : c.First, port}, "x");
    EXPECT_TRUE(first.Receive(std::chrono::milliseconds(1000))) << what;
  }
  const uint16_t port = Free_Port();
  { Udp_Socket once(Own_Address(2), port); }
  EXPECT_NO_THROW(Udp_Socket(Own_Address(2), port));
}

} // namespace weldar
