#pragma once
// The converter's poll control on UDP 5000 (requests 0xB0 to 0xB6): the
// enable bits and error counters of the Modbus polls and the transparent
// mode, kept as the device keeps them.
#include "Sim_Service.h"

namespace weldar::sim {

struct Poll_Options {
  bool Off = false;
  int Polls = 32;
  std::string Poll_Table;         // "ModbusM_SetAccess.xml": the polls and their slaves
  std::vector<int> Failing_Polls; // their error counters grow once a second while enabled
};

void Add_Poll_Options(CLI::App& app, Poll_Options& options);
void Add_Poll_Service(const Sim_Config& config, const Poll_Options& options,
                      std::vector<std::unique_ptr<Sim_Service>>& services);

} // namespace weldar::sim
