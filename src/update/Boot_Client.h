#pragma once
// The updater's side of the boot protocol (update/Boot_Protocol.h): a session
// with one converter's boot loader, the transfer of one file of the update
// with its read-back, and the read-back of what the boot loader keeps. The
// updater stand-in, `weldar-cli diff`, the update window's comparison and
// `weldar-cli fleet` share it.
//
// This build talks only to simulated converters on loopback addresses
// (127.0.0.0/8); replies are taken only from the address and port asked.
#include "update/Boot_Protocol.h"
#include "update/Update_Params.h"

#include "platform/Udp_Socket.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace weldar::boot {

// A failure of a transfer or a read-back: what went wrong, naming the file or
// the device.
struct Transfer_Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Whether this build may talk to the address: a dotted IPv4 address on
// loopback, where the simulated converters are.
bool Is_Simulated_Device_Address(std::string_view address);

class Boot_Client {
public:
  Boot_Client();

  // Opens a session with the boot loader at `address`, on `port` or, when
  // nothing answers there, on `second_port`. Throws Transfer_Error when the
  // address is not a simulated converter's, nothing answers or the boot
  // loader refuses the codes.
  void Open(const std::string& address, uint16_t port, uint16_t second_port, const Hello& hello);

  // Sends a request until its reply comes; a refusal throws, naming `what`.
  Reply Must(Command cmd, const std::string& payload, const std::string& what);

  // What the boot loader keeps from `start` to the end of the file kept
  // there, at most `limit` bytes (and never more than Max_File_Size);
  // nothing when it keeps nothing at `start`. Throws Transfer_Error when the
  // device stops answering or answers more than asked.
  std::optional<std::string> Read_Kept(Processor cpu, uint32_t start, const std::string& what,
                                       size_t limit = Max_File_Size);

  std::string Device_Code;

private:
  std::optional<Reply> Call(Command cmd, const std::string& payload, bool must);

  Udp_Socket Sock;
  Udp_Peer Device;
  uint16_t Sequence = 0;
};

// One step of an update: an operation of the parameter file, the processor
// it goes to and the protection address of its session.
struct Update_Step {
  const Update_Operation* Op;
  Processor Cpu;
  const std::string* Protection_Address;
};
// The steps in the order the updater runs them: the main processor's
// operations, then the second processor's.
std::vector<Update_Step> Update_Steps(const Update_Params& params);

// What happens while a step's file goes to the device.
struct Step_Event {
  enum class Kind {
    Started,     // Total (bytes) to Start (device address)
    Written,     // Done of Total bytes written
    Read_Back,   // Done of Total bytes read back and compared
    Identical,   // the read-back equals the file
    App_Started, // the device runs its application
  };
  Kind What = Kind::Started;
  size_t Done = 0;
  size_t Total = 0;
  uint32_t Start = 0;
};
using Step_Events = std::function<void(const Step_Event&)>;

// Sends the file of one step: begin, data, end, the read-back chunk by chunk
// when the step asks for it, the CSS command, the internal data and the start
// of the application, telling `events` each chunk. Throws Transfer_Error.
void Send_Step_Events(const Update_Params& params, const Update_Step& step, const std::string& bytes,
                      const Step_Events& events);

// The same in lines: `say` gets first "STEP FILE (N bytes) to ADDRESS at
// START", then lines beginning with two blanks (the written part by
// quarters). Throws Transfer_Error.
void Send_Step(const Update_Params& params, const Update_Step& step, const std::string& label,
               const std::function<void(const std::string&)>& say);
// The same with the file's bytes at hand (the step's file is not read).
void Send_Step_Bytes(const Update_Params& params, const Update_Step& step, const std::string& label,
                     const std::string& bytes, const std::function<void(const std::string&)>& say);

// A text of the parameter file as a number or a UDP port; Transfer_Error
// naming `what` otherwise.
uint32_t Number(const std::string& text, const char* what);
uint16_t Port(const std::string& text, const char* what);

} // namespace weldar::boot

namespace weldar {

// What the product-specific updaters ("TCP_<device code>_Update") do with
// their command line (Updater_Arguments: address, port, four flags, image,
// bank file or "bin" folder), as parameters; nothing when the arguments do
// not fit the product type.
std::optional<Update_Params> Command_Line_Update_Params(int product_type,
                                                        const std::vector<std::string>& args);

// What the updater of the product type transfers for these choices: the
// parameter file's content or, for the product-specific updaters, what they
// make of their command line.
Update_Params Update_Plan(int product_type, const std::string& ip, const Update_Choice& choice,
                          const Update_Folders& folders, int map_type_018);

} // namespace weldar
