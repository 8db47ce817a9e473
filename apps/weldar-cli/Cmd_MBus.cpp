// The M-Bus commands: decoding telegrams and scanning a converter's bus.
#include "Cli_Context.h"

#include "mbus/MBus_Decode.h"
#include "mbus/MBus_Frames.h"
#include "mbus/MBus_Json.h"
#include "platform/Atomic_File.h"

#include <iostream>

namespace weldar::cli {

namespace {

struct Decode_Options {
  std::vector<std::string> Hex;
  std::vector<std::string> Files;
};

// One JSON line per telegram; exit 1 when any is not a valid data answer.
void Run_Decode(Context& ctx, const Decode_Options& o) {
  std::vector<std::pair<std::string, std::optional<std::vector<uint8_t>>>> inputs;
  for (const std::string& h : o.Hex)
    inputs.emplace_back(h, Parse_Hex_Bytes(h));
  for (const std::string& f : o.Files) {
    std::string text = Read_File(f);
    auto bytes = Parse_Hex_Bytes(text);
    if (!bytes) {
      inputs.emplace_back(f, std::nullopt);
      continue;
    }
    for (auto& t : Split_Telegrams(*bytes))
      inputs.emplace_back(f, std::move(t));
  }
  if (inputs.empty())
    return ctx.User_Error("mbus-decode: give telegrams in hexadecimal or --file");

  Decode_Time when = Make_Decode_Time(Real_Clock().Wall_Now());
  for (auto& [source, bytes] : inputs) {
    if (!bytes) {
      std::cout << Error_Json("not hexadecimal bytes: " + source) << "\n";
      ctx.Exit = 1;
      continue;
    }
    std::string_view problem = Data_Answer_Problem(*bytes);
    if (!problem.empty()) {
      std::cout << Error_Json("not a valid M-Bus data answer: " + std::string(problem)) << "\n";
      ctx.Exit = 1;
      continue;
    }
    std::vector<TSlave_MBus> slaves;
    Decode_Frame_Slave(slaves, -1, *bytes, when);
    std::cout << Slave_Json(slaves.front()) << "\n";
  }
}

} // namespace

void Register_MBus_Commands(CLI::App& app, Context& ctx) {
  static Decode_Options decode;
  auto* d = app.add_subcommand("mbus-decode",
                               "Decode M-Bus data answers (long frames in hexadecimal): one JSON object per "
                               "telegram");
  d->add_option("HEX", decode.Hex, "A telegram in hexadecimal (blanks allowed inside quotes)");
  d->add_option("--file", decode.Files, "A file of telegrams in hexadecimal (long frames one after another)");
  d->callback([&] { Run_Decode(ctx, decode); });
}

} // namespace weldar::cli
