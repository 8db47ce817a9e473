// The boot loader of the simulated converter. It speaks the protocol of
// update/Boot_Protocol.h on both boot ports, refuses what a device's boot
// loader refuses (unknown protection codes, a wrong CRC, a bank whose block
// images do not hold their block checksum) and keeps every accepted file as
// the memory of its processor: <state>/main/<start address>.bin and
// <state>/second/<start address>.bin. A bank is read with the layout the
// compiler gives the file of that name for the product type.
#include "Sim_Boot.h"

#include <chrono>
#include <thread>

#include "app/Product_Profile.h"
#include "compiler/Bank_Image.h"
#include "compiler/Bank_Listing.h"
#include "platform/Atomic_File.h"
#include "platform/Byte_Cursor.h"
#include "platform/Hex_Text.h"
#include "platform/Printable_Text.h"
#include "platform/Weldar_Error.h"
#include "update/Boot_Protocol.h"
#include "update/Protection_Codes.h"
#include "update/Update_Params.h"

#include <algorithm>
#include <array>
#include <deque>
#include <iomanip>
#include <map>
#include <sstream>

namespace weldar::sim {

namespace {

using namespace weldar::boot;

const char* Cpu_Name(Processor cpu) { return cpu == Processor::Main ? "main" : "second"; }

class Boot_Loader {
public:
  Boot_Loader(const Sim_Config& config, const Boot_Options& options) : Config(config), Options(options) {
    Update_Params p = Build_Update_Params(config.Product_Type, "", {}, {}, 0);
    for (const auto* a :
         {&p.Address_Protection, p.Address_Protection_Sec ? &*p.Address_Protection_Sec : nullptr})
      if (a)
        if (auto v = Parse_Number(*a))
          Protection_Addresses[0].push_back(*v);
    if (p.STM32)
      if (auto v = Parse_Number(p.STM32->Address_Protection))
        Protection_Addresses[1].push_back(*v);
    Announced = Protection_Codes(config.Product_Type);
    Accepted = Accepted_Protection_Codes(config.Product_Type);
    // A converter whose boot loader holds other codes (another firm's
    // firmware) refuses every session the updater opens with the type's own.
    if (options.Protection_Codes)
      Announced = Accepted = Split_Codes(*options.Protection_Codes);
    std::sort(Announced.begin(), Announced.end());
    Load_State();
  }

  // The reply to a request, or nothing for a datagram that is not one.
  std::optional<std::string> Handle(const Udp_Datagram& d, uint16_t port) {
    auto request = Decode_Request(d.Bytes);
    if (!request) {
      Log(Config, "boot", "ignored " + std::to_string(d.Bytes.size()) + " bytes from " + d.From.Address);
      return std::nullopt;
    }
    Session& s = Session_Of(d.From);
    // A repeated request (its reply was lost) is answered again, not redone.
    if (s.Has_Last && s.Last_Sequence == request->Sequence && s.Last_Command == request->Cmd)
      return s.Last_Reply;
    Reply reply{request->Cmd, request->Sequence, true, {}};
    std::string refused = Do(s, *request, reply, port);
    if (!refused.empty()) {
      reply.Done = false;
      reply.Payload = refused;
      Log(Config, "boot", "refused: " + refused);
    }
    s.Has_Last = true;
    s.Last_Sequence = request->Sequence;
    s.Last_Command = request->Cmd;
    s.Last_Reply = Encode(reply);
    return s.Last_Reply;
  }

private:
  struct Session {
    std::array<bool, 2> Opened{};
    bool Transfer = false;
    Begin File;
    std::string Received;
    bool Has_Last = false;
    uint16_t Last_Sequence = 0;
    Command Last_Command{};
    std::string Last_Reply;
  };

  Session& Session_Of(const Udp_Peer& peer) {
    std::string key = peer.Address + ":" + std::to_string(peer.Port);
    auto it = Sessions.find(key);
    if (it == Sessions.end()) {
      // A few updaters at a time; the oldest session gives way.
      if (Sessions.size() >= 16) {
        Sessions.erase(Session_Order.front());
        Session_Order.pop_front();
      }
      Session_Order.push_back(key);
      it = Sessions.emplace(key, Session{}).first;
    }
    return it->second;
  }

  std::string Do(Session& s, const Request& r, Reply& reply, uint16_t port) {
    switch (r.Cmd) {
    case Command::Hello: {
      auto h = Parse_Hello(r.Payload);
      if (!h)
        return "malformed hello";
      auto codes = Split_Codes(h->Codes);
      std::sort(codes.begin(), codes.end());
      const auto& addresses = Protection_Addresses[static_cast<size_t>(h->Cpu)];
      // Each refusal names the product this boot loader belongs to.
      if (addresses.empty())
        return "this " + Device_Code() + " boot loader has no " + Cpu_Name(h->Cpu) + " processor";
      if (std::find(addresses.begin(), addresses.end(), h->Protection_Address) == addresses.end())
        return "protection address " + Hex_0x(h->Protection_Address) + " is not this " + Device_Code() +
               " boot loader's";
      if (codes != Announced)
        return "this " + Device_Code() + " boot loader holds other protection codes";
      s.Opened[static_cast<size_t>(h->Cpu)] = true;
      Log(Config, "boot",
          "hello on port " + std::to_string(port) + " (" + Cpu_Name(h->Cpu) + "), codes " +
              Join_Codes(codes) + " accepted");
      reply.Payload = Device_Code();
      return {};
    }
    case Command::Begin: {
      auto b = Parse_Begin(r.Payload);
      if (!b)
        return "malformed begin";
      if (!s.Opened[static_cast<size_t>(b->Cpu)])
        return "no hello before the transfer";
      for (const auto& code : Split_Codes(b->Codes))
        if (std::find(Accepted.begin(), Accepted.end(), code) == Accepted.end())
          return "protection code " + Printable_Text(code) + " is not known to " + Device_Code();
      if (b->Bank_Type != 1 && b->Bank_Type != 2)
        return "bank type " + std::to_string(b->Bank_Type) + " unknown";
      if (b->Size > Max_File_Size)
        return "a file of " + std::to_string(b->Size) + " bytes does not fit";
      s.Transfer = true;
      s.File = *b;
      s.Received.clear();
      Log(Config, "boot",
          std::string("receiving ") + Printable_Text(b->Name) + " (" + std::to_string(b->Size) + " bytes, " +
              (b->Bank_Type == 1 ? "firmware" : "bank") + ") at " + Hex_0x(b->Start) + " of the " +
              Cpu_Name(b->Cpu) + " processor");
      return {};
    }
    case Command::Data: {
      auto d = Parse_Data(r.Payload);
      if (!d)
        return "malformed data";
      if (!s.Transfer)
        return "data without a transfer";
      if (d->Offset != s.Received.size())
        return "data at " + std::to_string(d->Offset) + ", expected " + std::to_string(s.Received.size());
      if (s.Received.size() + d->Bytes.size() > s.File.Size)
        return "more data than announced";
      s.Received += d->Bytes;
      return {};
    }
    case Command::End: {
      auto crc = Parse_End(r.Payload);
      if (!crc)
        return "malformed end";
      if (!s.Transfer)
        return "end without a transfer";
      s.Transfer = false;
      if (s.Received.size() != s.File.Size)
        return "received " + std::to_string(s.Received.size()) + " of " + std::to_string(s.File.Size) +
               " bytes";
      if (Crc32(s.Received) != *crc)
        return "CRC of " + Printable_Text(s.File.Name) + " does not match";
      if (s.File.Bank_Type == 2 && !Bank_Holds(s.File.Name, s.Received))
        return "block checksum of " + Printable_Text(s.File.Name) + " does not hold";
      try {
        Store(s.File, s.Received);
      } catch (const std::exception& e) {
        return std::string("cannot keep the file: ") + e.what();
      }
      if (Options.Write_Time_Ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(Options.Write_Time_Ms));
      return {};
    }
    case Command::Read: {
      auto rd = Parse_Read(r.Payload);
      if (!rd)
        return "malformed read";
      // What a converter holds is read only by whoever knows its codes.
      if (!s.Opened[static_cast<size_t>(rd->Cpu)])
        return "no hello before the read";
      if (Options.Endless_Read_Back) {
        // Bytes that change with the address, so that they differ from any bank.
        reply.Payload.resize(rd->Length);
        for (size_t k = 0; k < reply.Payload.size(); ++k)
          reply.Payload[k] = static_cast<char>((rd->Address + k) * 7 + 1);
        return {};
      }
      auto bytes = Read_Memory(rd->Cpu, rd->Address, rd->Length);
      if (!bytes)
        return "nothing kept at " + Hex_0x(rd->Address);
      reply.Payload = *bytes;
      return {};
    }
    case Command::Write: {
      auto w = Parse_Write(r.Payload);
      if (!w)
        return "malformed write";
      std::ostringstream bytes;
      for (char c : w->Bytes)
        bytes << " " << Hex_0x(static_cast<uint8_t>(c));
      Log(Config, "boot",
          std::string("command") + bytes.str() + " at " + Hex_0x(w->Address) + " of the " + Cpu_Name(w->Cpu) +
              " processor");
      return {};
    }
    case Command::Run: {
      auto cpu = Parse_Run(r.Payload);
      if (!cpu)
        return "malformed run";
      Log(Config, "boot", std::string("application of the ") + Cpu_Name(*cpu) + " processor started");
      return {};
    }
    }
    return "unknown command";
  }

  std::string Device_Code() const { return std::string(Profile_Of(Config.Product_Type).Device_Code); }

  std::filesystem::path Memory_File(Processor cpu, uint32_t start) const {
    return Config.State_Folder / Cpu_Name(cpu) / (Hex_0x(start) + ".bin");
  }

  void Store(const Begin& file, const std::string& bytes) {
    auto path = Memory_File(file.Cpu, file.Start);
    std::filesystem::create_directories(path.parent_path());
    Write_File_Atomic(path, bytes);
    Memory[static_cast<size_t>(file.Cpu)][file.Start] = bytes;
    Log(Config, "boot",
        "kept " + Printable_Text(file.Name) + " (" + std::to_string(bytes.size()) + " bytes) as " +
            path.string());
    if (Options.Show_Header && file.Bank_Type == 2)
      if (auto layout = Layout_Of(file.Name))
        Log(Config, "boot", List_Bank(file.Name, Byte_Span(bytes), *layout).Text);
  }

  // What the compiler puts into a bank file of that name, as the device's
  // firmware reads it; a name the product type does not write has no layout.
  std::optional<std::vector<Segment>> Layout_Of(const std::string& name) const {
    return Bank_Layout(Config.Product_Type, name);
  }

  // Every block image the bank holds keeps its block checksum; a bank of
  // unknown layout is checked when it is one block image.
  bool Bank_Holds(const std::string& name, const std::string& bytes) const {
    if (auto layout = Layout_Of(name))
      return List_Bank(name, Byte_Span(bytes), *layout).Checksums_Hold;
    if (bytes.size() != Block_Size)
      return true;
    return Block_Checksum(Byte_Span(bytes)) == Get_U32(Byte_Span(bytes), Checksum_Offset);
  }

  // The bytes of the file kept around the address, at most `length`: fewer
  // where the file ends, nothing where no file is kept.
  std::optional<std::string> Read_Memory(Processor cpu, uint32_t address, uint16_t length) const {
    const auto& memory = Memory[static_cast<size_t>(cpu)];
    auto it = memory.upper_bound(address);
    if (it == memory.begin())
      return std::nullopt;
    --it;
    uint64_t offset = address - it->first;
    if (offset >= it->second.size())
      return std::nullopt;
    return it->second.substr(offset, length);
  }

  // What an earlier run kept stays in the device's memory.
  void Load_State() {
    for (Processor cpu : {Processor::Main, Processor::Second}) {
      std::error_code ec;
      for (const auto& e : std::filesystem::directory_iterator(Config.State_Folder / Cpu_Name(cpu), ec)) {
        auto start = Parse_Number(e.path().stem().string());
        if (e.path().extension() == ".bin" && start)
          Memory[static_cast<size_t>(cpu)][*start] = Read_File(e.path());
      }
    }
  }

  const Sim_Config& Config;
  Boot_Options Options;
  std::array<std::vector<uint32_t>, 2> Protection_Addresses;
  std::vector<std::string> Announced, Accepted;
  std::array<std::map<uint32_t, std::string>, 2> Memory;
  std::map<std::string, Session> Sessions;
  std::deque<std::string> Session_Order;
};

class Boot_Service : public Sim_Service {
public:
  Boot_Service(const Sim_Config& config, const Boot_Options& options, std::shared_ptr<Boot_Loader> loader,
               uint16_t port)
      : Config(config), Silent(options.Silent), Sock(config.Address, port), Loader(std::move(loader)),
        Port(port) {}
  const char* Name() const override { return "boot"; }
  Udp_Socket& Socket() override { return Sock; }
  void On_Datagram(const Udp_Datagram& d) override {
    // A hung boot loader: it takes every datagram and answers none.
    if (Silent) {
      Log(Config, "boot",
          "silent: no answer to " + std::to_string(d.Bytes.size()) + " bytes from " + d.From.Address);
      return;
    }
    if (auto reply = Loader->Handle(d, Port))
      Sock.Send_To(d.From, *reply);
  }

private:
  const Sim_Config& Config;
  bool Silent;
  Udp_Socket Sock;
  std::shared_ptr<Boot_Loader> Loader;
  uint16_t Port;
};

} // namespace

void Add_Boot_Options(CLI::App& app, Boot_Options& options) {
  app.add_flag("--no-boot", options.Off, "Do not serve the boot loader (UDP 2008 and 2007)");
  app.add_flag("--show-header", options.Show_Header, "Log each bank received, field by field");
  app.add_flag("--silent", options.Silent,
               "Boot loader takes every datagram and answers none (a hung device)");
  app.add_option("--protection-codes", options.Protection_Codes,
                 "The codes the boot loader holds instead of the product type's, e.g. \"0x11, 0x22\"");
  app.add_option("--write-time", options.Write_Time_Ms,
                 "Milliseconds the boot loader takes to write a received file before it answers, as a "
                 "converter programs its flash (default 0)")
      ->check(CLI::Range(0, 200));
  app.add_flag("--endless-read-back", options.Endless_Read_Back,
               "Answer every read-back with as many bytes as asked, as if the device kept an endless file");
}

void Add_Boot_Services(const Sim_Config& config, const Boot_Options& options,
                       std::vector<std::unique_ptr<Sim_Service>>& services) {
  if (options.Off)
    return;
  auto loader = std::make_shared<Boot_Loader>(config, options);
  services.push_back(std::make_unique<Boot_Service>(config, options, loader, Boot_Port));
  services.push_back(std::make_unique<Boot_Service>(config, options, loader, Boot_Port_Sec));
}

} // namespace weldar::sim
