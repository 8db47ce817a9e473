/*
 * Supplies the process-wide real clock, which sleeps in real time and waits on a Wake_Signal. The
 * signal's flag is guarded by a mutex and stays up from Raise until Reset.
 */
#include "platform/Clock.h"

#include <thread>

namespace weldar {

namespace {

class Machine_Clock : public Clock {
public:
  Steady Now() override { return std::chrono::steady_clock::now(); }
  Wall Wall_Now() override { return std::chrono::system_clock::now(); }
  void Sleep_For(std::chrono::milliseconds ms) override { std::this_thread::sleep_for(ms); }
  void Sleep_Unless_Woken(std::chrono::milliseconds ms, Wake_Signal& wake) override { wake.Wait_For(ms); }
};

} // namespace

void Wake_Signal::Raise() {
  {
    std::lock_guard lock(Mutex);
    Up = true;
  }
  // Notifying after the lock is released lets a woken waiter take the mutex at once.
  Raised_Cv.notify_all();
}

void Wake_Signal::Reset() {
  std::lock_guard lock(Mutex);
  Up = false;
}

bool Wake_Signal::Raised() const {
  std::lock_guard lock(Mutex);
  return Up;
}

void Wake_Signal::Wait_For(std::chrono::milliseconds ms) {
  std::unique_lock lock(Mutex);
  // The predicate returns at once if the signal is already raised, and it ignores spurious
  // wakeups.
  Raised_Cv.wait_for(lock, ms, [this] { return Up; });
}

Clock& Real_Clock() {
  static Machine_Clock clock;
  return clock;
}

} // namespace weldar
