#pragma once
// The converter's boot loader on UDP 2008 and 2007: it takes the files the
// updater sends (update/Boot_Protocol.h), checks the protection codes, the
// CRC and the block checksum of block images, keeps them in the state
// folder and answers read-back.
#include "Sim_Service.h"

#include <optional>
#include <string>

namespace weldar::sim {

struct Boot_Options {
  bool Off = false;
  bool Show_Header = false;                    // log a received bank field by field
  bool Silent = false;                         // take every request, answer none
  std::optional<std::string> Protection_Codes; // the codes held instead of the type's
  // Milliseconds the converter takes to write a received file into its
  // memory before it answers the end of the transfer, as a real one erases
  // and programs its flash; 0 answers at once.
  int Write_Time_Ms = 0;
  // A broken or hostile device: every read-back is answered with as many
  // bytes as asked, wherever it reads, as if it kept an endless file.
  bool Endless_Read_Back = false;
};

void Add_Boot_Options(CLI::App& app, Boot_Options& options);
// Both boot ports share one boot loader.
void Add_Boot_Services(const Sim_Config& config, const Boot_Options& options,
                       std::vector<std::unique_ptr<Sim_Service>>& services);

} // namespace weldar::sim
