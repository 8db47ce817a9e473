#pragma once
// The converter's M-Bus analyzer mode on UDP 10000, with simulated meters.
#include "Sim_Service.h"

namespace weldar::sim {

void Add_Analyzer_Options(CLI::App& app);
std::unique_ptr<Sim_Service> Make_Analyzer_Service(const Sim_Config& config);

} // namespace weldar::sim
