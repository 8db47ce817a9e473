#pragma once
// Loopback addresses of this test process. Tests that bind a socket or start
// the converter simulator run side by side (ctest -j, and more than one
// checkout on one machine); sockets bind with address reuse, so two runs on
// one address would answer each other. Each process therefore takes its own
// 127.<net>.x.y, x and y from its process id.
#include <string>

namespace weldar {

// 127.<net>.x.y with x and y in 1..254; another `net` gives a second
// address of the same process (a window and its device, say).
std::string Own_Address(int net);

} // namespace weldar
