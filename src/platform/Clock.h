#pragma once
// Time as the code that waits sees it. Code that waits (the scan worker, the
// launch wait, the echo loop, timers) takes a Clock, so tests run it in
// virtual time; the wall time (dates written into files) comes from it too.
#include <chrono>

namespace weldar {

class Clock {
public:
  using Steady = std::chrono::steady_clock::time_point;
  using Wall = std::chrono::system_clock::time_point;

  virtual ~Clock() = default;
  virtual Steady Now() = 0;
  virtual Wall Wall_Now() = 0;
  virtual void Sleep_For(std::chrono::milliseconds ms) = 0;
};

// The machine's clocks; real sleeps.
Clock& Real_Clock();

// Time that moves only when slept through or advanced by hand.
class Virtual_Clock : public Clock {
public:
  explicit Virtual_Clock(Wall wall = Wall{}) : Wall_Time(wall) {}
  Steady Now() override { return Steady{} + Elapsed; }
  Wall Wall_Now() override { return Wall_Time + std::chrono::duration_cast<Wall::duration>(Elapsed); }
  void Sleep_For(std::chrono::milliseconds ms) override { Elapsed += ms; }
  void Advance(std::chrono::milliseconds ms) { Elapsed += ms; }

  std::chrono::milliseconds Elapsed{0};
  Wall Wall_Time;
};

} // namespace weldar
