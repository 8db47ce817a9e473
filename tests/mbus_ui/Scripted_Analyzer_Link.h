#pragma once
// A converter in analyzer mode inside the test: each datagram goes to the
// simulated analyzer, whose answer comes back before Send returns.
#include "mbus/MBus_Link.h"
#include "mbus/MBus_Meter_Sim.h"

#include <mutex>

namespace weldar::test {

class Analyzer_Link : public MBus_Link {
public:
  explicit Analyzer_Link(MBus_Analyzer_Sim& analyzer) : Analyzer(analyzer) {}
  void Open(const std::string&, Answer_Handler on_answer) override { Handler = std::move(on_answer); }
  void Send(std::string_view d) override {
    std::lock_guard<std::mutex> lock(Mutex);
    if (auto a = Analyzer.On_Datagram(d))
      Handler(*a);
  }
  void Close() override {}

private:
  MBus_Analyzer_Sim& Analyzer;
  Answer_Handler Handler;
  std::mutex Mutex;
};

} // namespace weldar::test
