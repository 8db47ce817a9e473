// Poll control of the simulated Modbus master converter. It keeps, as the
// device does, one enable bit and one error counter per poll and the
// transparent mode, answers 0xB0, 0xB2 and 0xB4 and carries out 0xB1, 0xB3,
// 0xB5 and 0xB6 without a reply.
#include "Sim_Poll.h"

#include "platform/Byte_Cursor.h"
#include "platform/Xml_Doc.h"
#include "update/Advance_Functions.h"
#include "update/Poll_Control.h"

#include <algorithm>
#include <chrono>

namespace weldar::sim {

namespace {

// Keeps the state of each poll in three parallel vectors indexed by poll number minus one:
// Slave_Of, Disabled and Errors. The constructor gives all three the same length, and no request
// changes it.
class Poll_Service : public Sim_Service {
public:
  // The poll count comes from the table when one is given, otherwise from options.Polls, and a
  // negative count gives no polls. A slave ID that does not parse becomes 0, which no B5 request
  // (slave 1 to 247) matches.
  Poll_Service(const Sim_Config& config, const Poll_Options& options)
      : Config(config), Sock(config.Address, Poll_Control_Port), Failing(options.Failing_Polls) {
    if (!options.Poll_Table.empty()) {
      for (const auto& p : Read_Modbus_Polls(options.Poll_Table))
        Slave_Of.push_back(static_cast<int>(Parse_Decimal(p.Slave_ID).value_or(0)));
    } else {
      // Without a table, polls 1 to 8 belong to slave 1, 9 to 16 to slave 2...
      for (int i = 0; i < std::max(options.Polls, 0); ++i)
        Slave_Of.push_back(i / 8 + 1);
    }
    // Polls beyond the bits of the status map are dropped, so every poll has its bit in B0 replies
    // and B1 requests.
    if (Slave_Of.size() > Status_Map_Bytes * 8u)
      Slave_Of.resize(Status_Map_Bytes * 8u);
    // Every poll starts enabled with no errors.
    Disabled.assign(Slave_Of.size(), false);
    Errors.assign(Slave_Of.size(), 0);
    // Starts the one-second error clock that On_Tick compares against.
    Last_Count = std::chrono::steady_clock::now();
  }

  const char* Name() const override { return "poll"; }
  Udp_Socket& Socket() override { return Sock; }

  // The first byte selects the request, and an empty datagram is dropped without a log line. A
  // request that is handled returns early; a malformed one breaks out to the "ignored" line at the
  // end.
  void On_Datagram(const Udp_Datagram& d) override {
    const std::string from = d.From.Address + ":" + std::to_string(d.From.Port);
    Byte_Reader r(d.Bytes);
    const uint8_t code = r.U8();
    if (!r.Ok())
      return;
    switch (code) {
    case B0_Read_Status:
      Sock.Send_To(d.From, B0_Reply(Disabled));
      Log(Config, "poll",
          "B0 from " + from + ": " + std::to_string(Count(true)) + " of " + std::to_string(Disabled.size()) +
              " polls disabled");
      return;
    case B1_Write_Status:
      // A request B1_Request_Status rejects is ignored. Only the bits of known polls are copied,
      // so B1 cannot change the number of polls.
      if (auto status = B1_Request_Status(d.Bytes)) {
        for (size_t i = 0; i < Disabled.size(); ++i)
          Disabled[i] = (*status)[i];
        Log(Config, "poll", "B1 from " + from + ": disabled polls" + List(true));
        return;
      }
      break;
    case B2_Read_Errors:
      Sock.Send_To(d.From, B2_Reply(Errors));
      Log(Config, "poll", "B2 from " + from + ": " + std::to_string(Errors.size()) + " counters");
      return;
    case B3_Write_Transparent:
      // Mode 1 turns transparent mode on and any other value turns it off. A request without a
      // mode byte is ignored.
      if (const uint8_t mode = r.U8(); r.Ok()) {
        Transparent = mode == 1;
        Log(Config, "poll",
            std::string("B3 from ") + from + ": transparent mode " + (Transparent ? "on" : "off"));
        return;
      }
      break;
    case B4_Read_Transparent:
      Sock.Send_To(d.From, B4_Reply(Transparent));
      Log(Config, "poll", "B4 from " + from);
      return;
    case B5_Slave_Polls: {
      // Both bytes are read before Ok() is checked, so a request that lacks either byte is
      // ignored. A valid slave that owns no polls is still logged, as "0 polls".
      const uint8_t slave = r.U8(), disable = r.U8();
      if (r.Ok() && slave >= 1 && slave <= 247) {
        int n = 0;
        for (size_t i = 0; i < Slave_Of.size(); ++i)
          if (Slave_Of[i] == slave) {
            Disabled[i] = disable != 0;
            ++n;
          }
        Log(Config, "poll",
            "B5 from " + from + ": " + std::to_string(n) + " polls of slave " + std::to_string(slave) +
                (disable ? " disabled" : " enabled"));
        return;
      }
      break;
    }
    case B6_One_Poll: {
      const uint8_t poll = r.U8(), disable = r.U8();
      // Polls are numbered from 1. With 32 polls, poll 32 sets Disabled[31], while poll 0 or poll
      // 33 is ignored.
      if (r.Ok() && poll >= 1 && poll <= Disabled.size()) {
        Disabled[poll - 1u] = disable != 0;
        Log(Config, "poll",
            "B6 from " + from + ": poll " + std::to_string(poll) + (disable ? " disabled" : " enabled"));
        return;
      }
      break;
    }
    }
    // Reached by unknown codes and by malformed B1, B3, B5 or B6 requests.
    Log(Config, "poll", "ignored " + std::to_string(d.Bytes.size()) + " bytes from " + from);
  }

  // A poll whose slave does not answer counts one error per poll time
  // (a second here) while it is enabled.
  void On_Tick() override {
    auto now = std::chrono::steady_clock::now();
    // Ticks come about every 50 ms, so most of them return here. Last_Count is reset to the time
    // of the tick, so a late tick counts only once and does not catch up on missed seconds.
    if (now - Last_Count < std::chrono::seconds(1))
      return;
    Last_Count = now;
    // Numbers out of range are skipped, and disabled polls do not grow. A poll listed twice counts
    // two errors a second.
    for (int poll : Failing)
      if (poll >= 1 && static_cast<size_t>(poll) <= Errors.size() && !Disabled[static_cast<size_t>(poll - 1)])
        ++Errors[static_cast<size_t>(poll - 1)];
  }

private:
  size_t Count(bool disabled) const {
    return static_cast<size_t>(std::count(Disabled.begin(), Disabled.end(), disabled));
  }
  std::string List(bool disabled) const {
    std::string text;
    for (size_t i = 0; i < Disabled.size(); ++i)
      if (Disabled[i] == disabled)
        text += " " + std::to_string(i + 1);
    return text.empty() ? " none" : text;
  }

  const Sim_Config& Config;
  Udp_Socket Sock;
  std::vector<int> Failing;
  std::vector<int> Slave_Of;
  std::vector<bool> Disabled;
  std::vector<uint32_t> Errors;
  bool Transparent = false;
  std::chrono::steady_clock::time_point Last_Count;
};

} // namespace

// --failing-poll fills a vector, so it may name several polls.
void Add_Poll_Options(CLI::App& app, Poll_Options& options) {
  app.add_flag("--no-poll", options.Off, "Do not serve poll control (UDP 5000)");
  app.add_option("--polls", options.Polls, "Number of Modbus polls of the converter (default 32)");
  app.add_option("--poll-table", options.Poll_Table,
                 "A ModbusM_SetAccess.xml whose polls and slaves the converter runs");
  app.add_option("--failing-poll", options.Failing_Polls,
                 "A poll whose slave does not answer: its error counter grows once a second");
}

// With --no-poll the service is not created and UDP 5000 stays unbound.
void Add_Poll_Service(const Sim_Config& config, const Poll_Options& options,
                      std::vector<std::unique_ptr<Sim_Service>>& services) {
  if (!options.Off)
    services.push_back(std::make_unique<Poll_Service>(config, options));
}

} // namespace weldar::sim
