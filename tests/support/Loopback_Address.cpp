/*
 * Takes x as pid / 254 mod 254 + 1 and y as pid mod 254 + 1, so pid 1000 gives 127.<net>.4.239.
 */
#include "support/Loopback_Address.h"

#include <unistd.h>

namespace weldar {

std::string Own_Address(int net) {
  const long pid = ::getpid();
  return "127." + std::to_string(net) + "." + std::to_string(pid / 254 % 254 + 1) + "." +
         std::to_string(pid % 254 + 1);
}

} // namespace weldar
