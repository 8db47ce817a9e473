/*
 * Checks that Icmp_Echo_Client gets a 1024-byte reply from a loopback address, skipping where no
 * ICMP socket opens, and that names, partial addresses and other text are refused as errors.
 */
#include "platform/Icmp_Echo.h"

#include <gtest/gtest.h>

namespace weldar {

using namespace std::chrono_literals;

TEST(Icmp_Echo, Loopback_Answers_With_Data) {
  Icmp_Echo_Client echo;
  Echo_Result r = echo.Echo("127.0.0.2", 1000ms);
  if (r.Outcome == Echo_Result::Kind::Error)
    GTEST_SKIP() << "no ICMP socket here: " << r.Error;
  EXPECT_EQ(r.Outcome, Echo_Result::Kind::Reply);
  EXPECT_EQ(r.Bytes, 1024);
}

TEST(Icmp_Echo, Names_Are_Not_Resolved) {
  Icmp_Echo_Client echo;
  for (const char* a : {"localhost", "127.0.0", "", "127.0.0.1 ; ls"}) {
    Echo_Result r = echo.Echo(a, 100ms);
    EXPECT_EQ(r.Outcome, Echo_Result::Kind::Error) << a;
    EXPECT_FALSE(r.Error.empty());
  }
}

} // namespace weldar
