#pragma once
// Time as the code that waits sees it. Code that waits (the scan worker, the
// launch wait, the echo loop, timers) takes a Clock, so tests run it in
// virtual time; the wall time (dates written into files) comes from it too.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace weldar {

// Lets one thread cut short another's sleep on a clock (a worker waiting for
// an answer that another thread receives). Raised, it stays raised until
// reset, so a sleep that begins after the raise returns at once.
class Wake_Signal {
public:
  void Raise();
  void Reset();
  bool Raised() const;
  // Waits in real time up to `ms` for the raise.
  void Wait_For(std::chrono::milliseconds ms);

private:
  mutable std::mutex Mutex;
  std::condition_variable Raised_Cv;
  bool Up = false;
};

class Clock {
public:
  using Steady = std::chrono::steady_clock::time_point;
  using Wall = std::chrono::system_clock::time_point;

  virtual ~Clock() = default;
  virtual Steady Now() = 0;
  virtual Wall Wall_Now() = 0;
  virtual void Sleep_For(std::chrono::milliseconds ms) = 0;
  // Sleeps up to `ms`, ending when `wake` is raised. In virtual time what
  // raises it happens within the steps, before the sleep: a raised signal
  // takes no time, any other sleeps all of it.
  virtual void Sleep_Unless_Woken(std::chrono::milliseconds ms, Wake_Signal& wake) {
    if (!wake.Raised())
      Sleep_For(ms);
  }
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
