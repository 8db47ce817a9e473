#include "platform/Clock.h"

#include <thread>

namespace weldar {

namespace {

class Machine_Clock : public Clock {
public:
  Steady Now() override { return std::chrono::steady_clock::now(); }
  Wall Wall_Now() override { return std::chrono::system_clock::now(); }
  void Sleep_For(std::chrono::milliseconds ms) override { std::this_thread::sleep_for(ms); }
};

} // namespace

Clock& Real_Clock() {
  static Machine_Clock clock;
  return clock;
}

} // namespace weldar
