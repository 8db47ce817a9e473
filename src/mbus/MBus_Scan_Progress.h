#pragma once
// How far a scan has come and how long it still takes, from the waits of the
// protocol: each request waits its timeout when no meter answers, after the
// pause before it. The scan window's progress bar shows this; the benchmark
// holds a whole scan against it.
#include "mbus/TMBusScanDecode.h"

#include <cstdint>

namespace weldar {

// A request's timeout in ms: x / baud + 400 + 50, plus 10000 for a remote
// converter; x = 330000 for short requests, 3245000 for REQ_UD2.
int32_t Request_Timeout_Ms(bool req_ud2, int32_t baud, bool remote);

// The waits of one primary address without a meter: the pause and the
// timeout of its application reset and SND_NKE (when chosen) and REQ_UD2.
int64_t Primary_Address_Wait_Ms(const Scan_Settings& s);
// The waits of a whole primary scan without meters: the broadcast SND_NKE,
// then every address of the range.
int64_t Primary_Scan_Wait_Ms(const Scan_Settings& s);

struct Scan_Estimate {
  int Done = 0;         // addresses done (primary) or thousandths of the walk (secondary)
  int Total = 0;        // addresses to do, or 1000
  int64_t Ms_Left = -1; // -1 while nothing tells yet
};

// A primary scan after the report of `last_address` (-1 before any).
Scan_Estimate Primary_Scan_Estimate(const Scan_Settings& s, int last_address);
// A secondary scan after the report of the selection `digits` (the report's
// value: digit A in the top nibble, F for a wildcard), `elapsed_ms` after its
// start: the share of the walk done by its two leading digits, and the time
// left at the pace so far.
Scan_Estimate Secondary_Scan_Estimate(uint32_t digits, int64_t elapsed_ms);

// "42 / 251 - 3 min 12 s left"; without an estimate only the count.
std::string Scan_Estimate_Text(const Scan_Estimate& e, bool secondary);

} // namespace weldar
