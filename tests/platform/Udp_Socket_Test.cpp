#include "platform/Udp_Socket.h"
#include "platform/Weldar_Error.h"

#include <gtest/gtest.h>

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
