#pragma once
// What the advanced functions window decides without a window: the device
// address, the two poll grids (status to read and to write, error counters,
// descriptions from the project's Modbus master access table), the requests
// 0xB0 to 0xB6 and the handling of the replies. The window only shows the
// rows and moves datagrams; weldar-cli's poll commands use the same code.
#include "lang/Message_Catalog.h"
#include "platform/Check_Result.h"
#include "platform/Udp_Socket.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace weldar {

// One poll of "ModbusM_SetAccess.xml": the read polls come first, in file
// order, then the write polls.
struct Modbus_Poll {
  bool Write = false;
  std::string Slave_ID, Type, Address, NPoint, Mnemonic;
};
// Throws Weldar_Error when the file cannot be read or is not well-formed.
std::vector<Modbus_Poll> Read_Modbus_Polls(const std::filesystem::path& file);

class Advance_Functions {
public:
  static constexpr int Poll_Rows = 1024;
  struct Poll_Row {
    std::string Read_Status;             // "Enable", "Disable" or empty
    std::string Write_Status = "Enable"; // "Enable" or "Disable"
    std::string Description;
    std::string Read_Errors;
  };

  explicit Advance_Functions(const Message_Catalog& catalog);

  std::string E_IP_Address = "192.168.0.5";
  std::vector<Poll_Row> Rows; // Rows[0] is poll 1
  // The last request that expects an answer: -1 none, 0 (B0), 2 (B2), 4 (B4),
  // 5 (B5), 6 (B6).
  int Last_CMD = -1;
  std::string Transparent_Status; // L_Status_TransparenMode

  // The showing of the window: the address from "ParGen.xml" (PROFINET_IP1 to
  // PROFINET_IP4), "Enable" in every "Write Status", the descriptions from
  // "ModbusM_SetAccess.xml". A file that cannot be read is skipped; its
  // problem is returned for the window to show.
  std::vector<std::string> Form_Show(const std::filesystem::path& pargen,
                                     const std::filesystem::path& modbus_access);

  // The requests: each returns its datagram and sets Last_CMD as its
  // reply needs.
  std::string Btn_Read_Status();                        // B0
  std::string Btn_Write_Status() const;                 // B1
  std::string Btn_Read_Errors();                        // B2
  std::string Btn_Write_Transparent(bool enable) const; // B3
  std::string Btn_Read_Transparent();                   // B4, shows "--"
  // B5 and B6: message 853 or 854 when the number is out of range; nothing
  // is to be sent then.
  Check_Result Btn_B5_Write(std::string_view slave_id, bool disable, std::string& datagram);
  Check_Result Btn_B6_Write(std::string_view poll, bool disable, std::string& datagram);
  // "Copy Status": every "Read Status" that is "Enable" or "Disable" becomes
  // the row's "Write Status".
  void Btn_Copy();

  // A datagram arrived. It is applied only when it comes from the device's
  // address and port 5000 and answers the last request; returns whether it
  // was applied.
  bool IdUDPS1UDPRead(const Udp_Datagram& datagram);

  // The device's address and port, or nothing when E_IP_Address is not an
  // IPv4 address.
  std::optional<Udp_Peer> Device() const;

private:
  const Message_Catalog& Catalog;
};

} // namespace weldar
