// The scan's UDP link over loopback: answers count only from the analyzer
// port of the converter's address.
#include "mbus/MBus_Link.h"
#include "platform/Udp_Socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace weldar {
namespace {

using namespace std::chrono_literals;

class Received {
public:
  void Add(std::string_view d) {
    std::lock_guard lock(Mutex);
    Items.emplace_back(d);
  }
  std::vector<std::string> Wait_For(const std::string& last) {
    for (int i = 0; i < 200; ++i) {
      {
        std::lock_guard lock(Mutex);
        if (!Items.empty() && Items.back() == last)
          return Items;
      }
      std::this_thread::sleep_for(5ms);
    }
    std::lock_guard lock(Mutex);
    return Items;
  }

private:
  std::mutex Mutex;
  std::vector<std::string> Items;
};

TEST(MBus_Udp_Link, Takes_Answers_Only_From_The_Analyzer_Port_Of_The_Converter) {
  Udp_Socket converter("127.0.0.1", 0);
  std::unique_ptr<MBus_Link> link = Make_MBus_Udp_Link(converter.Local_Port());
  Received got;
  link->Open("127.0.0.1", [&](std::string_view d) { got.Add(d); });
  link->Send("request");
  auto request = converter.Receive(1000ms);
  ASSERT_TRUE(request);
  ASSERT_EQ(request->Bytes, "request");
  const Udp_Peer scanner = request->From;

  // Strangers speak first; loopback keeps the order, so once the
  // converter's own answer is in, theirs have been seen and dropped.
  struct Stranger {
    const char* Name;
    std::string Address;
    uint16_t Port;
  };
  const Stranger strangers[] = {
      {"another port of the converter's address", "127.0.0.1", 0},
      {"the analyzer port of another address", "127.0.0.3", converter.Local_Port()},
  };
  for (const Stranger& s : strangers) {
    Udp_Socket other(s.Address, s.Port);
    other.Send_To(scanner, s.Name);
  }
  converter.Send_To(scanner, "answer");
  EXPECT_EQ(got.Wait_For("answer"), std::vector<std::string>{"answer"});
  link->Close();
}

} // namespace
} // namespace weldar
