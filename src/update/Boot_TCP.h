#pragma once
// What the update window decides without a window: the address check, the
// connection check by ICMP echo, the project's SNMP map type, and what
// "Execute update firmware" writes and starts.
#include "app/App_Settings.h"
#include "platform/Clock.h"
#include "platform/Icmp_Echo.h"
#include "platform/Start_Program.h"
#include "update/Update_Params.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace weldar {

struct Valid_IP_Result {
  std::array<std::string, 4> Bytes; // trimmed texts of the four parts
  bool Valid = false;
};

// Four parts separated by full stops, each (trimmed) a decimal number from 0
// to 255.
Valid_IP_Result Valid_IP(std::string_view text);

struct Connection_Check {
  bool Esegui_Ping = false;
  int Ping_ = 0;     // 0 no reply, 1 a reply with data, 2 a reply without data
  int Message = 83;  // 82 "Device Found!", 83 "Device Not Found!", 84 "Error!!! Check the Ip Address"
  std::string Error; // why the request could not be sent (message 84)
};

// The connection check: one echo request at a time, each given 400 ms, until
// two attempts were good or 10 s have passed. The reply state is kept
// between attempts, so a device that answered once counts as found.
// `while_waiting` runs every 10 ms (the window paints there).
Connection_Check Check_Connection(Echo_Client& echo, Clock& clock, const std::string& address,
                                  const std::function<void()>& while_waiting = {});

// The SNMP map type of the project (Read_SNMP_Map_Type): 1 for the types
// that hold no choice of map (30, 1018 among them) or when "ParGen.xml" does
// not exist, else its SNMP_MapType (0 when missing or not a number). Throws
// Weldar_Error when the file is read and is not well-formed.
int Get_Map_Type_018(int product_type, const std::filesystem::path& pargen);

// Where the updater programs are: the app folder when the updater is there,
// else beside the running program.
std::filesystem::path Updater_Folder(int product_type, const std::filesystem::path& app_folder);

// "Execute update firmware": for the product types that use it, writes
// "Ethernet_Update.xml" into the app folder (throws Weldar_Error when it
// cannot be written or "ParGen.xml" cannot be read) and returns the updater
// to start. The updater learns the app folder from WELDAR_APP_FOLDER.
Program_Request Prepare_Update(int product_type, const std::string& ip, const Update_Choice& choice,
                               const App_Folders& folders, const std::filesystem::path& project_folder,
                               const std::filesystem::path& updater_folder);

} // namespace weldar
