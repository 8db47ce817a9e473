/*
 * Runs one update step against a simulated converter's boot loader over UDP, and turns a product
 * updater's command line into update parameters. Boot_Client owns one socket, the peer and a
 * sequence counter. Open finds the boot loader with a hello on one of two ports; Must and
 * Read_Kept then send requests through Call, which repeats each datagram and matches replies by
 * peer, sequence and command. Send_Step_Events drives a step in a fixed order (begin, data chunks,
 * end with CRC, optional read-back, command writes, run) and reports progress through events.
 * Send_Step_Bytes and Send_Step turn those events into text lines.
 */
#include "update/Boot_Client.h"

#include "app/Product_Profile.h"
#include "platform/Atomic_File.h"
#include "platform/Hex_Text.h"
#include "platform/Printable_Text.h"
#include "platform/Weldar_Error.h"
#include "update/Protection_Codes.h"
#include "update/Update_Params.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace weldar::boot {

bool Is_Simulated_Device_Address(std::string_view address) {
  return Is_IPv4_Address(address) && address.substr(0, 4) == "127.";
}

// Parse_Number takes decimal or 0x-prefixed hexadecimal, so "0x8000" gives 32768; any other text
// throws, naming `what` and quoting the text.
uint32_t Number(const std::string& text, const char* what) {
  auto v = Parse_Number(text);
  if (!v)
    throw Transfer_Error(std::string(what) + " '" + text + "' is not a number");
  return *v;
}

uint16_t Port(const std::string& text, const char* what) {
  uint32_t port = Number(text, what);
  // Zero is refused as well as values above 16 bits, so "70000" parses as a number but throws
  // here.
  if (port == 0 || port > 65535)
    throw Transfer_Error(std::string(what) + " '" + text + "' is not a UDP port");
  return static_cast<uint16_t>(port);
}

// Binds to any local address on a port the system picks; the device's replies come back to that
// port.
Boot_Client::Boot_Client() : Sock("0.0.0.0", 0) {}

void Boot_Client::Open(const std::string& address, uint16_t port, uint16_t second_port, const Hello& hello) {
  if (!Is_Simulated_Device_Address(address))
    throw Transfer_Error("device address '" + Printable_Text(address) +
                         "': this updater talks only to a simulated converter on 127.0.0.0/8");
  // The search ends at the first port that answers at all, even with a refusal, so a refusing boot
  // loader on `port` is never retried on `second_port`.
  for (uint16_t p : {port, second_port}) {
    Device = {address, p};
    if (auto reply = Call(Command::Hello, Payload(hello), false)) {
      // The codes are the ones this side sent; which product the device is
      // and why it refused, only the device can say.
      if (!reply->Done)
        throw Transfer_Error("the device at " + address + " refused the session opened with " +
                             (hello.Codes.empty()
                                  ? std::string("no protection codes")
                                  : "the protection codes '" + Printable_Text(hello.Codes) + "'") +
                             ": " + Printable_Text(reply->Payload));
      // The accepted hello's payload is the device code, kept for callers.
      Device_Code = reply->Payload;
      return;
    }
  }
  // Reached only when neither port answered any of Call's three short tries.
  throw Transfer_Error("no boot loader answers at " + address + " (ports " + std::to_string(port) + " and " +
                       std::to_string(second_port) + ")");
}

Reply Boot_Client::Must(Command cmd, const std::string& payload, const std::string& what) {
  // With must set, Call throws instead of returning nothing, so the dereference below is sound and
  // only a refusal is left to report.
  auto reply = Call(cmd, payload, true);
  if (!reply->Done)
    throw Transfer_Error(what + ": the device refused: " + Printable_Text(reply->Payload));
  return *reply;
}

std::optional<std::string> Boot_Client::Read_Kept(Processor cpu, uint32_t start, const std::string& what,
                                                  size_t limit) {
  std::string kept;
  // Example: start 0x68000 with 2,500 bytes kept there: requests of 1024, 1024 and 1024 get 1024,
  // 1024 and 452 bytes, the short reply ends the loop, and all 2,500 bytes come back.
  const size_t bound = std::min<size_t>(limit, Max_File_Size);
  // A reply shorter than asked, or a refusal past the first byte, is the end
  // of the file kept there.
  while (kept.size() < bound && start + uint64_t{kept.size()} <= 0xFFFFFFFFu) {
    // The loop guard keeps start plus the bytes read within 32 bits, so this cast cannot wrap.
    const auto at = static_cast<uint32_t>(start + kept.size());
    const auto asked = static_cast<uint16_t>(std::min<size_t>(Max_Chunk, bound - kept.size()));
    auto reply = Call(Command::Read, Payload(Read{cpu, at, asked}), true);
    if (!reply->Done) {
      // A refusal on the first request means nothing is kept at `start`; a later one means the
      // file ended exactly on a chunk boundary.
      if (kept.empty())
        return std::nullopt;
      break;
    }
    // More bytes than asked cannot be a read-back, so it throws rather than extending the file.
    if (reply->Payload.size() > asked)
      throw Transfer_Error(what + ": the device answered a read-back of " + std::to_string(asked) +
                           " bytes with " + std::to_string(reply->Payload.size()) + " bytes");
    kept += reply->Payload;
    if (reply->Payload.size() < asked)
      break;
  }
  return kept;
}

std::optional<Reply> Boot_Client::Call(Command cmd, const std::string& payload, bool must) {
  // Every call gets a new number, the first being 1 and wrapping at 65535. All repeats send this
  // same datagram, so the boot loader can tell a repeat from a new request.
  const uint16_t seq = ++Sequence;
  const std::string datagram = Encode(Request{cmd, seq, payload});
  // A session is tried briefly on each boot port; within a session the
  // device answered, so it gets more patience.
  for (int attempt = 0, attempts = must ? 8 : 3; attempt < attempts; ++attempt) {
    // Each attempt waits 250 ms: a must call tries 8 times (about 2 s), a hello probe 3 times
    // (about 0.75 s per port).
    Sock.Send_To(Device, datagram);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    while (std::chrono::steady_clock::now() < deadline) {
      // Receiving in 50 ms slices lets the deadline end the wait even while stray datagrams keep
      // arriving.
      auto d = Sock.Receive(std::chrono::milliseconds(50));
      // Datagrams from any other address or port are ignored.
      if (!d || d->From != Device)
        continue;
      auto reply = Decode_Reply(d->Bytes);
      // A reply with another sequence or command, such as a late answer to an earlier request, is
      // dropped and the wait goes on.
      if (reply && reply->Sequence == seq && reply->Cmd == cmd)
        return reply;
    }
  }
  if (must)
    throw Transfer_Error("the device at " + Device.Address + ":" + std::to_string(Device.Port) +
                         " stopped answering");
  return std::nullopt;
}

std::vector<Update_Step> Update_Steps(const Update_Params& params) {
  std::vector<Update_Step> steps;
  // The steps hold pointers into params, so they stay valid only while params lives and its
  // operation lists are not changed.
  for (const auto& op : params.Operations)
    steps.push_back({&op, Processor::Main, &params.Address_Protection});
  // The second processor's operations come only when the STM32 block is present, and always after
  // the main ones.
  if (params.STM32)
    for (const auto& op : params.STM32->Operations)
      steps.push_back({&op, Processor::Second, &params.STM32->Address_Protection});
  return steps;
}

void Send_Step(const Update_Params& params, const Update_Step& step, const std::string& label,
               const std::function<void(const std::string&)>& say) {
  std::string bytes;
  try {
    // A read failure becomes a Transfer_Error naming the file, so callers catch one error type for
    // the whole step.
    bytes = Read_File(step.Op->File_Name);
  } catch (const Weldar_Error&) {
    throw Transfer_Error(step.Op->File_Name + ": cannot be read");
  }
  Send_Step_Bytes(params, step, label, bytes, say);
}

void Send_Step_Events(const Update_Params& params, const Update_Step& step, const std::string& bytes,
                      const Step_Events& events) {
  const Update_Operation& op = *step.Op;
  const Processor cpu = step.Cpu;
  const std::string& file = op.File_Name;
  // The size is checked before any traffic, so an oversize file never opens a session.
  if (bytes.size() > Max_File_Size)
    throw Transfer_Error(file + ": too large for the device (" + std::to_string(bytes.size()) + " bytes)");
  // An operation's own address overrides the device address of the parameters.
  const std::string address = op.IP_Address.empty() ? params.IP_Address_Dev : op.IP_Address;
  Step_Event e;
  e.Total = bytes.size();
  e.Start = Number(op.Start_Address, "start address");
  // The first event keeps the default kind Started, with Done 0.
  events(e);

  // A new client per step, so every step opens its own session and its sequence numbers start
  // over.
  Boot_Client client;
  client.Open(
      address, Port(op.Port, "port"), Port(op.Port_Sec, "second port"),
      Hello{cpu, Number(*step.Protection_Address, "protection address"), Join_Codes(params.Protections)});

  // An empty memory type counts as 0, erase is set only for exactly "1", and the name is the file
  // name without folders.
  Begin begin{cpu,
              static_cast<uint8_t>(Number(op.Bank_Type, "bank type")),
              static_cast<uint8_t>(Number(op.Memory_Type.empty() ? "0" : op.Memory_Type, "memory type")),
              static_cast<uint8_t>(op.Erase_Memory == "1"),
              e.Start,
              static_cast<uint32_t>(bytes.size()),
              std::filesystem::path(file).filename().string(),
              op.Protection_Enabled};
  client.Must(Command::Begin, Payload(begin), file);
  // Example: a 3,000-byte file goes as offsets 0, 1024 and 2048, the last chunk 952 bytes,
  // reporting Done 1024, 2048 and 3000.
  for (size_t at = 0; at < bytes.size(); at += Max_Chunk) {
    client.Must(Command::Data, Payload(Data{static_cast<uint32_t>(at), bytes.substr(at, Max_Chunk)}), file);
    e.What = Step_Event::Kind::Written;
    e.Done = at + std::min(Max_Chunk, bytes.size() - at);
    events(e);
  }
  // The CRC covers the whole file, so the boot loader checks what it assembled before keeping it.
  client.Must(Command::End, Payload_End(Crc32(bytes)), file);

  if (op.Read_Back) {
    for (size_t at = 0; at < bytes.size(); at += Max_Chunk) {
      auto length = static_cast<uint16_t>(std::min(Max_Chunk, bytes.size() - at));
      Reply r =
          client.Must(Command::Read, Payload(Read{cpu, e.Start + static_cast<uint32_t>(at), length}), file);
      if (r.Payload != std::string_view(bytes).substr(at, length)) {
        // k finds the first differing byte; a shorter reply that matches so far reports the offset
        // just past its end.
        size_t k = 0;
        while (k < r.Payload.size() && r.Payload[k] == bytes[at + k])
          ++k;
        throw Transfer_Error(file + ": read-back differs at byte " + std::to_string(at + k));
      }
      e.What = Step_Event::Kind::Read_Back;
      e.Done = at + length;
      events(e);
    }
    e.What = Step_Event::Kind::Identical;
    events(e);
  }
  // The byte list is parsed before anything is sent, so a malformed list throws without touching
  // the device.
  auto command = [&](const std::string& addr, const std::string& data, const char* what) {
    auto b = Parse_Byte_List(data);
    if (!b)
      throw Transfer_Error(std::string(what) + " '" + data + "' is not a list of bytes");
    client.Must(Command::Write, Payload(Write{cpu, Number(addr, what), *b}), file);
  };
  if (op.Write_CSS)
    command(op.Address_CSS, op.Command_CSS, "CSS command");
  // The data is appended to the command after a comma to make one list: "0x01" with "0x02, 0x03"
  // writes three bytes.
  if (op.Has_WID && op.Write_Internal_Data == "1")
    command(op.WID_Address, op.WID_Command + (op.WID_Data.empty() ? "" : ", " + op.WID_Data),
            "internal data");
  // Run comes last, so the device leaves its boot loader only after the file and every command
  // write.
  if (op.GoToApp_After) {
    client.Must(Command::Run, Payload_Run(cpu), file);
    e.What = Step_Event::Kind::App_Started;
    events(e);
  }
}

void Send_Step_Bytes(const Update_Params& params, const Update_Step& step, const std::string& label,
                     const std::string& bytes, const std::function<void(const std::string&)>& say) {
  const Update_Operation& op = *step.Op;
  const std::string address = op.IP_Address.empty() ? params.IP_Address_Dev : op.IP_Address;
  // Since -1 / 25 is 0 in C++, percentages below 25 are never shown. Example: chunks ending at
  // 34%, 68% and 100% cross from quarter 0 to 1, 1 to 2 and 2 to 4, so all three are said.
  int shown = -1;
  Send_Step_Events(params, step, bytes, [&](const Step_Event& e) {
    switch (e.What) {
    case Step_Event::Kind::Started:
      say(label + " " + op.File_Name + " (" + std::to_string(e.Total) + " bytes) to " + address + " at " +
          Hex_0x(e.Start) + (step.Cpu == Processor::Second ? " of the second processor" : ""));
      break;
    case Step_Event::Kind::Written: {
      const int percent = static_cast<int>(e.Done * 100 / e.Total);
      if (percent / 25 != shown / 25) {
        say("  written " + std::to_string(percent) + "%");
        shown = percent;
      }
      break;
    }
    // Individual read-back chunks stay silent; only the final Identical event is said.
    case Step_Event::Kind::Read_Back: break;
    case Step_Event::Kind::Identical: say("  read back: identical"); break;
    case Step_Event::Kind::App_Started: say("  application started"); break;
    }
  });
}

} // namespace weldar::boot

namespace weldar {

std::optional<Update_Params> Command_Line_Update_Params(int type, const std::vector<std::string>& args) {
  // Arguments: 0 address, 1 port, 2 "FW", 3 "FR", 4 "PW", 5 "PR", 6 firmware image, 7 bank file or
  // folder. Parameter-file types and any other count give nothing.
  if (!Is_Product_Type(type) || Uses_Parameter_File(type) || args.size() != 8)
    return std::nullopt;
  Update_Params p = Build_Update_Params(type, args[0], {}, {}, 0);
  // The built parameters keep the address and product settings; the operations come only from the
  // arguments.
  p.Operations.clear();
  Update_Operation common;
  common.Port = args[1];
  // Any port other than "2007" gets 2007 as the second port; "2007" gets 2008.
  common.Port_Sec = args[1] == "2007" ? "2008" : "2007";
  common.Protection_Enabled = Join_Codes(Protection_Codes(type));
  // The firmware goes to bank type 1, followed by a CSS command write; it is read back only for
  // "FR".
  if (args[2] == "FW") {
    Update_Operation op = common;
    op.File_Name = args[6];
    op.Start_Address = "0x8000";
    op.Bank_Type = "1";
    op.Read_Back = args[3] == "FR";
    op.Write_CSS = true;
    op.Address_CSS = "0x78100";
    op.Command_CSS = "0x0B";
    p.Operations.push_back(op);
  }
  if (args[4] == "PW") {
    std::filesystem::path bank = args[7];
    std::vector<std::pair<std::filesystem::path, const char*>> files;
    std::error_code ec;
    // The "bin" folder that a several-bank updater names holds two banks (it
    // may not exist yet when only the plan is asked for).
    if (std::filesystem::is_directory(bank, ec) ||
        (Updater_Takes_Bank_Folder(type) && bank.filename() == "bin"))
      files = {{bank / "bank1.bin", "0x68000"}, {bank / "bank2.bin", "0x70000"}};
    else
      files = {{bank, "0x68000"}};
    // A folder, or a "bin" name for updaters taking a bank folder, gives two bank files at 0x68000
    // and 0x70000; any other path is one file at 0x68000.
    for (const auto& [file, start] : files) {
      Update_Operation op = common;
      op.File_Name = file.string();
      op.Start_Address = start;
      op.Bank_Type = "2";
      op.Read_Back = args[5] == "PR";
      p.Operations.push_back(op);
    }
  }
  // Only the last operation starts the application. Without "FW" and "PW" the plan has no
  // operations, yet it is still returned.
  if (!p.Operations.empty())
    p.Operations.back().GoToApp_After = true;
  return p;
}

Update_Params Update_Plan(int type, const std::string& ip, const Update_Choice& choice,
                          const Update_Folders& folders, int map_type_018) {
  if (Uses_Parameter_File(type))
    return Build_Update_Params(type, ip, choice, folders, map_type_018);
  auto p = Command_Line_Update_Params(type, Updater_Arguments(type, ip, choice, folders));
  // Arguments the product type does not take give empty parameters rather than an error.
  return p ? *p : Update_Params{};
}

} // namespace weldar
