// The updater stand-in: what the update window starts in place of the
// device updater. It sends the files named in "Ethernet_Update.xml" (or, as
// one of the product-specific "TCP_<device code>_Update" programs, on its
// command line) to the boot loader of a converter, with the protocol of
// update/Boot_Protocol.h, verifies the read-back when asked, shows its
// progress and ends with a non-zero exit code naming the first failure.
//
// It talks only to a simulated converter (weldar-sim) on a loopback address.
//
//   Ethernet_Update [--params FILE]
//     FILE defaults to Ethernet_Update.xml in $WELDAR_APP_FOLDER, else
//     beside the program.
//   TCP_GZ001_Update IP PORT FW|NO FR|NO PW|NO PR|NO IMAGE BANK
//     BANK is a bank file, or the "bin" folder whose bank1.bin and
//     bank2.bin are sent.
//
// Exit codes: 0 every file sent, 1 a transfer failed, 2 the parameters
// could not be read. Texts from the device are printed with their control
// characters escaped, so that a device cannot rewrite what the user reads.
#include "app/Product_Profile.h"
#include "platform/Atomic_File.h"
#include "platform/Hex_Text.h"
#include "platform/Printable_Text.h"
#include "platform/Start_Program.h"
#include "platform/Udp_Socket.h"
#include "platform/Weldar_Error.h"
#include "update/Boot_Protocol.h"
#include "update/Protection_Codes.h"
#include "update/Update_Params.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

using namespace weldar;
using namespace weldar::boot;

// A failure of the transfer: what went wrong, naming the file or the device.
struct Transfer_Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Program_Name;

uint32_t Number(const std::string& text, const char* what) {
  auto v = Parse_Number(text);
  if (!v)
    throw Transfer_Error(std::string(what) + " '" + text + "' is not a number");
  return *v;
}

uint16_t Port(const std::string& text, const char* what) {
  uint32_t port = Number(text, what);
  if (port == 0 || port > 65535)
    throw Transfer_Error(std::string(what) + " '" + text + "' is not a UDP port");
  return static_cast<uint16_t>(port);
}

class Boot_Client {
public:
  Boot_Client() : Sock("0.0.0.0", 0) {}

  // Opens a session with the boot loader at `address`, on `port` or, when
  // nothing answers there, on `second_port`.
  void Open(const std::string& address, uint16_t port, uint16_t second_port, const Hello& hello) {
    if (!Is_IPv4_Address(address) || address.rfind("127.", 0) != 0)
      throw Transfer_Error("device address '" + address +
                           "': this updater talks only to a simulated converter on 127.0.0.0/8");
    for (uint16_t p : {port, second_port}) {
      Device = {address, p};
      if (auto reply = Call(Command::Hello, Payload(hello), false)) {
        if (!reply->Done)
          throw Transfer_Error("the device at " + address +
                               " refused the session: " + Printable_Text(reply->Payload));
        Device_Code = reply->Payload;
        return;
      }
    }
    throw Transfer_Error("no boot loader answers at " + address + " (ports " + std::to_string(port) +
                         " and " + std::to_string(second_port) + ")");
  }

  // Sends a request until its reply comes; a refusal throws, naming `what`.
  Reply Must(Command cmd, const std::string& payload, const std::string& what) {
    auto reply = Call(cmd, payload, true);
    if (!reply->Done)
      throw Transfer_Error(what + ": the device refused: " + Printable_Text(reply->Payload));
    return *reply;
  }

  std::string Device_Code;

private:
  std::optional<Reply> Call(Command cmd, const std::string& payload, bool must) {
    const uint16_t seq = ++Sequence;
    const std::string datagram = Encode(Request{cmd, seq, payload});
    // A session is tried briefly on each boot port; within a session the
    // device answered, so it gets more patience.
    for (int attempt = 0, attempts = must ? 8 : 3; attempt < attempts; ++attempt) {
      Sock.Send_To(Device, datagram);
      auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
      while (std::chrono::steady_clock::now() < deadline) {
        auto d = Sock.Receive(std::chrono::milliseconds(50));
        if (!d || d->From != Device)
          continue;
        auto reply = Decode_Reply(d->Bytes);
        if (reply && reply->Sequence == seq && reply->Cmd == cmd)
          return reply;
      }
    }
    if (must)
      throw Transfer_Error("the device at " + Device.Address + ":" + std::to_string(Device.Port) +
                           " stopped answering");
    return std::nullopt;
  }

  Udp_Socket Sock;
  Udp_Peer Device;
  uint16_t Sequence = 0;
};

void Send_Operation(const Update_Params& params, const Update_Operation& op, Processor cpu,
                    const std::string& protection_address, const std::string& step) {
  const std::string& file = op.File_Name;
  std::string bytes;
  try {
    bytes = Read_File(file);
  } catch (const Weldar_Error&) {
    throw Transfer_Error(file + ": cannot be read");
  }
  if (bytes.size() > Max_File_Size)
    throw Transfer_Error(file + ": too large for the device (" + std::to_string(bytes.size()) + " bytes)");
  const std::string address = op.IP_Address.empty() ? params.IP_Address_Dev : op.IP_Address;
  const uint32_t start = Number(op.Start_Address, "start address");
  std::cout << Program_Name << ": " << step << " " << file << " (" << bytes.size() << " bytes) to " << address
            << " at " << Hex_0x(start) << (cpu == Processor::Second ? " of the second processor" : "")
            << std::endl;

  Boot_Client client;
  client.Open(address, Port(op.Port, "port"), Port(op.Port_Sec, "second port"),
              Hello{cpu, Number(protection_address, "protection address"), Join_Codes(params.Protections)});

  Begin begin{cpu,
              static_cast<uint8_t>(Number(op.Bank_Type, "bank type")),
              static_cast<uint8_t>(Number(op.Memory_Type.empty() ? "0" : op.Memory_Type, "memory type")),
              static_cast<uint8_t>(op.Erase_Memory == "1"),
              start,
              static_cast<uint32_t>(bytes.size()),
              std::filesystem::path(file).filename().string(),
              op.Protection_Enabled};
  client.Must(Command::Begin, Payload(begin), file);
  int shown = -1;
  for (size_t at = 0; at < bytes.size(); at += Max_Chunk) {
    client.Must(Command::Data, Payload(Data{static_cast<uint32_t>(at), bytes.substr(at, Max_Chunk)}), file);
    int percent = static_cast<int>((at + std::min(Max_Chunk, bytes.size() - at)) * 100 / bytes.size());
    if (percent / 25 != shown / 25) {
      std::cout << "  written " << percent << "%" << std::endl;
      shown = percent;
    }
  }
  client.Must(Command::End, Payload_End(Crc32(bytes)), file);

  if (op.Read_Back) {
    for (size_t at = 0; at < bytes.size(); at += Max_Chunk) {
      auto length = static_cast<uint16_t>(std::min(Max_Chunk, bytes.size() - at));
      Reply r =
          client.Must(Command::Read, Payload(Read{cpu, start + static_cast<uint32_t>(at), length}), file);
      if (r.Payload != bytes.substr(at, length))
        throw Transfer_Error(file + ": read-back differs at byte " + std::to_string(at));
    }
    std::cout << "  read back: identical" << std::endl;
  }
  auto command = [&](const std::string& addr, const std::string& data, const char* what) {
    auto b = Parse_Byte_List(data);
    if (!b)
      throw Transfer_Error(std::string(what) + " '" + data + "' is not a list of bytes");
    client.Must(Command::Write, Payload(Write{cpu, Number(addr, what), *b}), file);
  };
  if (op.Write_CSS)
    command(op.Address_CSS, op.Command_CSS, "CSS command");
  if (op.Has_WID && op.Write_Internal_Data == "1")
    command(op.WID_Address, op.WID_Command + (op.WID_Data.empty() ? "" : ", " + op.WID_Data),
            "internal data");
  if (op.GoToApp_After) {
    client.Must(Command::Run, Payload_Run(cpu), file);
    std::cout << "  application started" << std::endl;
  }
}

int Run(const Update_Params& params) {
  std::cout << Program_Name << ": " << params.Title << std::endl;
  struct Item {
    const Update_Operation* Op;
    Processor Cpu;
    const std::string* Protection_Address;
  };
  std::vector<Item> items;
  for (const auto& op : params.Operations)
    items.push_back({&op, Processor::Main, &params.Address_Protection});
  if (params.STM32)
    for (const auto& op : params.STM32->Operations)
      items.push_back({&op, Processor::Second, &params.STM32->Address_Protection});
  if (items.empty()) {
    std::cout << Program_Name << ": nothing to transfer" << std::endl;
    return 0;
  }
  try {
    for (size_t i = 0; i < items.size(); ++i)
      Send_Operation(params, *items[i].Op, items[i].Cpu, *items[i].Protection_Address,
                     "[" + std::to_string(i + 1) + "/" + std::to_string(items.size()) + "]");
  } catch (const Transfer_Error& e) {
    std::cerr << Program_Name << ": failed: " << e.what() << std::endl;
    return 1;
  } catch (const Weldar_Error& e) {
    std::cerr << Program_Name << ": failed: " << e.what() << std::endl;
    return 1;
  }
  std::cout << Program_Name << ": update complete" << std::endl;
  return 0;
}

// The product-specific updaters get everything on their command line.
std::optional<Update_Params> From_Command_Line(const std::string& name, int argc, char** argv) {
  int type = -1;
  for (int t : All_Product_Types())
    if (name == Updater_Program_Name(t) && !Uses_Parameter_File(t))
      type = t;
  if (type < 0 || argc != 9)
    return std::nullopt;
  auto flag = [&](int i, const char* yes) { return std::strcmp(argv[i], yes) == 0; };
  Update_Params p = Build_Update_Params(type, argv[1], {}, {}, 0);
  p.Operations.clear();
  Update_Operation common;
  common.Port = argv[2];
  common.Port_Sec = std::string(argv[2]) == "2007" ? "2008" : "2007";
  common.Protection_Enabled = Join_Codes(Protection_Codes(type));
  if (flag(3, "FW")) {
    Update_Operation op = common;
    op.File_Name = argv[7];
    op.Start_Address = "0x8000";
    op.Bank_Type = "1";
    op.Read_Back = flag(4, "FR");
    op.Write_CSS = true;
    op.Address_CSS = "0x78100";
    op.Command_CSS = "0x0B";
    p.Operations.push_back(op);
  }
  if (flag(5, "PW")) {
    std::filesystem::path bank = argv[8];
    std::vector<std::pair<std::filesystem::path, const char*>> files;
    if (std::filesystem::is_directory(bank))
      files = {{bank / "bank1.bin", "0x68000"}, {bank / "bank2.bin", "0x70000"}};
    else
      files = {{bank, "0x68000"}};
    for (const auto& [file, start] : files) {
      Update_Operation op = common;
      op.File_Name = file.string();
      op.Start_Address = start;
      op.Bank_Type = "2";
      op.Read_Back = flag(6, "PR");
      p.Operations.push_back(op);
    }
  }
  if (!p.Operations.empty())
    p.Operations.back().GoToApp_After = true;
  return p;
}

} // namespace

int main(int argc, char** argv) {
  Program_Name = std::filesystem::path(argv[0]).filename().string();
  try {
    if (Program_Name.rfind("TCP_", 0) == 0) {
      auto params = From_Command_Line(Program_Name, argc, argv);
      if (!params) {
        std::cerr << "usage: " << Program_Name << " IP PORT FW|NO FR|NO PW|NO PR|NO IMAGE BANK\n";
        return 2;
      }
      return Run(*params);
    }
    std::filesystem::path file;
    if (argc == 3 && std::strcmp(argv[1], "--params") == 0) {
      file = argv[2];
    } else if (argc != 1) {
      std::cerr << "usage: " << Program_Name << " [--params FILE]\n";
      return 2;
    } else {
      const char* app = std::getenv("WELDAR_APP_FOLDER");
      file = (app && *app ? std::filesystem::path(app) : Executable_Folder()) / Update_Params_File_Name;
    }
    return Run(Read_Update_Params(file));
  } catch (const std::exception& e) {
    std::cerr << Program_Name << ": " << e.what() << "\n";
    return 2;
  }
}
