#pragma once
// The converter simulator's services. Each service owns one UDP socket on
// the simulator's address and answers what arrives on it, as the device's own
// service would; main() polls them all on one thread.
#include "platform/Udp_Socket.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace weldar::sim {

// Options shared by the services; each service may add its own to the
// command line (see Add_*_Options).
struct Sim_Config {
  std::string Address = "127.0.0.2";
  int Product_Type = WELDAR_PRODUCT_TYPE;
  std::filesystem::path State_Folder = "weldar-sim-state";
  bool Quiet = false;
};

class Sim_Service {
public:
  virtual ~Sim_Service() = default;
  virtual const char* Name() const = 0;
  virtual Udp_Socket& Socket() = 0;
  virtual void On_Datagram(const Udp_Datagram& d) = 0;
  // Called about every 50 ms, for services that keep time.
  virtual void On_Tick() {}
};

// The simulator's log: one line per event, flushed at once so that tests and
// users can follow it.
void Log(const Sim_Config& config, const std::string& service, const std::string& line);

} // namespace weldar::sim
