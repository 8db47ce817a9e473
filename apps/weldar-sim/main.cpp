// weldar-sim: a converter on the network, for tests and for trying the
// configurator without a device. It binds its services to one loopback
// address (default 127.0.0.2) and logs what it receives.
#include "Sim_Analyzer.h"
#include "Sim_Boot.h"
#include "Sim_Poll.h"
#include "Sim_Service.h"

#include "platform/Weldar_Error.h"

#include <atomic>
#include <csignal>
#include <poll.h>

namespace weldar::sim {

// With --quiet every line is dropped, including the "listening" lines of main().
void Log(const Sim_Config& config, const std::string& service, const std::string& line) {
  if (!config.Quiet)
    std::cout << "[" << service << "] " << line << std::endl;
}

} // namespace weldar::sim

namespace {

// Set by the signal handler and read by the loop, which ends within one 50 ms poll timeout of
// SIGINT or SIGTERM.
std::atomic<bool> Stop{false};
void On_Signal(int) { Stop = true; }

} // namespace

int main(int argc, char** argv) {
  using namespace weldar;
  using namespace weldar::sim;
  Sim_Config config;
  CLI::App app{"weldar-sim: a simulated converter on a loopback address"};
  app.add_option("--address", config.Address, "Loopback address to serve on (default 127.0.0.2)");
  app.add_option("--product-type", config.Product_Type, "Product type of the simulated converter");
  app.add_option("--state", config.State_Folder, "Folder where the converter keeps what it received");
  app.add_flag("--quiet", config.Quiet, "Log nothing");
  // Services add their options here.
  Boot_Options boot;
  Add_Boot_Options(app, boot);
  Poll_Options poll;
  Add_Poll_Options(app, poll);
  Add_Analyzer_Options(app);

  CLI11_PARSE(app, argc, argv);

  // A prefix test on the text only: any address starting with "127." passes.
  if (config.Address.rfind("127.", 0) != 0) {
    std::cerr << "weldar-sim: serves on loopback addresses only (127.0.0.0/8)\n";
    return 1;
  }

  std::vector<std::unique_ptr<Sim_Service>> services;
  // A Weldar_Error raised while a service is created ends the program with code 2, before the
  // signal handlers are installed.
  try {
    // Services are created here.
    Add_Boot_Services(config, boot, services);
    Add_Poll_Service(config, poll, services);
    services.push_back(Make_Analyzer_Service(config));
  } catch (const Weldar_Error& e) {
    std::cerr << "weldar-sim: " << e.what() << "\n";
    return 2;
  }
  if (services.empty()) {
    std::cerr << "weldar-sim: no service to run\n";
    return 1;
  }

  std::signal(SIGINT, On_Signal);
  std::signal(SIGTERM, On_Signal);
  for (auto& s : services)
    Log(config, s->Name(), "listening on " + config.Address + ":" + std::to_string(s->Socket().Local_Port()));

  // Entry i of fds belongs to services[i], so both vectors must keep the same order.
  std::vector<pollfd> fds;
  for (auto& s : services)
    fds.push_back({s->Socket().Handle(), POLLIN, 0});
  while (!Stop) {
    // The 50 ms timeout keeps On_Tick running while nothing arrives. On a timeout or an error (r
    // <= 0), reading is skipped but the ticks still run.
    int r = ::poll(fds.data(), fds.size(), 50);
    for (size_t i = 0; r > 0 && i < fds.size(); ++i) {
      if (!(fds[i].revents & POLLIN))
        continue;
      // With a zero timeout, one datagram is read per ready socket each round. Any datagram still
      // queued makes the next poll return at once.
      if (auto d = services[i]->Socket().Receive(std::chrono::milliseconds(0))) {
        try {
          // An exception thrown by a service is logged, and the loop carries on with the other
          // services.
          services[i]->On_Datagram(*d);
        } catch (const std::exception& e) {
          Log(config, services[i]->Name(), std::string("error: ") + e.what());
        }
      }
    }
    for (auto& s : services)
      s->On_Tick();
  }
  return 0;
}
