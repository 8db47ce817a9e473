/*
 * Estimates how far a scan has come and how long it still takes, assuming every request runs to
 * its timeout after a 500 ms pause. Request_Timeout_Ms is the building block for the per-address
 * and whole-scan waits. The primary estimate turns addresses left into time left. The secondary
 * one extrapolates from the time elapsed so far.
 */
#include "mbus/MBus_Scan_Progress.h"

#include <algorithm>

namespace weldar {

namespace {

constexpr int64_t Primary_Pause_Ms = 500;

} // namespace

int32_t Request_Timeout_Ms(bool req_ud2, int32_t baud, bool remote) {
  if (baud <= 0)
    baud = 2400;
  // Integer division: at 2400 baud a short request waits 330000 / 2400 = 137 plus 450, so 587 ms;
  // REQ_UD2 waits 1352 + 450 = 1802 ms.
  return (req_ud2 ? 3245000 : 330000) / baud + 400 + (remote ? 10000 : 0) + 50;
}

int64_t Primary_Address_Wait_Ms(const Scan_Settings& s) {
  const int64_t shorter = Primary_Pause_Ms + Request_Timeout_Ms(false, s.Baudrate, s.Remote_Timeout);
  int64_t ms = Primary_Pause_Ms + Request_Timeout_Ms(true, s.Baudrate, s.Remote_Timeout);
  if (s.App_Reset)
    ms += shorter;
  if (s.SND_NKE)
    ms += shorter;
  return ms;
}

int64_t Primary_Scan_Wait_Ms(const Scan_Settings& s) {
  const int first = std::clamp(s.First_Address, 0, 250), last = std::clamp(s.Last_Address, 0, 250);
  const int64_t broadcast = Primary_Pause_Ms + Request_Timeout_Ms(false, s.Baudrate, s.Remote_Timeout);
  return broadcast + std::max(0, last - first + 1) * Primary_Address_Wait_Ms(s);
}

Scan_Estimate Primary_Scan_Estimate(const Scan_Settings& s, int last_address) {
  const int first = std::clamp(s.First_Address, 0, 250), last = std::clamp(s.Last_Address, 0, 250);
  Scan_Estimate e;
  e.Total = std::max(0, last - first + 1);
  e.Done = std::clamp(last_address - first + 1, 0, e.Total);
  e.Ms_Left = (e.Total - e.Done) * Primary_Address_Wait_Ms(s);
  // The broadcast SND_NKE before the first address is counted as still ahead only while no address
  // is done.
  if (e.Done == 0)
    e.Ms_Left += Primary_Pause_Ms + Request_Timeout_Ms(false, s.Baudrate, s.Remote_Timeout);
  return e;
}

Scan_Estimate Secondary_Scan_Estimate(uint32_t digits, int64_t elapsed_ms) {
  Scan_Estimate e;
  e.Total = 1000;
  const uint32_t a = digits >> 28 & 0xF, b = digits >> 24 & 0xF;
  if (a > 9)
    return e;
  // The first digit walks 0..9, and under a colliding one the second does.
  e.Done = static_cast<int>(a * 100 + (b > 9 ? 0 : b * 10));
  if (e.Done > 0 && elapsed_ms > 0)
    e.Ms_Left = elapsed_ms * (e.Total - e.Done) / e.Done;
  return e;
}

std::string Scan_Estimate_Text(const Scan_Estimate& e, bool secondary) {
  std::string t = secondary ? std::to_string(e.Done / 10) + " %"
                            : std::to_string(e.Done) + " / " + std::to_string(e.Total);
  if (e.Ms_Left < 0)
    return t;
  // Rounds up, so 1 ms left shows as 1 s.
  const int64_t s = (e.Ms_Left + 999) / 1000;
  t += " - ";
  if (s >= 60)
    t += std::to_string(s / 60) + " min ";
  return t + std::to_string(s % 60) + " s left";
}

} // namespace weldar
