#pragma once
// The product profiles: what every member of the converter family is called
// and which steps, buttons and project files it has. The product type is a
// value handed down from the build (WELDAR_PRODUCT_TYPE), never a global.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace weldar {

// The task buttons of the main window, in the order of its dispatch table.
enum class Button {
  None = -1,
  Btn_New,
  Btn_Open,
  Btn_Close,
  Btn_Info,
  Btn_Opz,
  Btn_Prm_Gen,
  Btn_CAN_Rec_Frame,
  Btn_CAN_Send_Frame,
  Btn_CAN_Rec_Info,
  Btn_CAN_Send_Info,
  Btn_SNMP_Trap,
  Btn_SNMP_MIB,
  Btn_DNet_Net,
  Btn_DNet_Offset,
  Btn_PROFIBUS_GSD,
  Btn_ModM_SetAccess,
  Btn_J1939_Rec_Frame,
  Btn_J1939_Send_Frame,
  Btn_NMEA_Rec_Frame,
  Btn_NMEA_Send_Frame,
  Btn_SDO_Server_CANopen,
  Btn_SDO_Client_CANopen,
  Btn_PDO_CANopen,
  Btn_ReStart_Devices_CANopen,
  Btn_NodeGuard_CANopen,
  Btn_CANopen_EDS,
  Btn_MBus,
  Btn_DMX_Default,
  Btn_ScanDecode,
  Btn_PROFINET_XML,
  Btn_CreateBin,
  Count
};

constexpr int Button_Count = static_cast<int>(Button::Count); // 31
std::string_view Button_Name(Button b);
std::optional<Button> Button_From_Name(std::string_view name);

// One row of the main window: step k with a button in the left column and
// optionally one in the right column.
struct Step_Row {
  Button Left = Button::None;
  Button Right = Button::None;
};

struct Product_Profile {
  int Type;
  std::string_view Sw_Code;     // configurator code, "CZ012"
  std::string_view Device_Code; // hardware code, "GZ012"
  std::string_view Description; // L_SW_Desc
  std::string_view Title;       // main window caption, ends with one blank
  std::string_view Version;     // "1.301"
  std::vector<Step_Row> Steps;  // step 1 first; the last holds Btn_CreateBin
  bool Web_Link;                // L_Norvane shown on the last step's row
  bool Scan_Decode;             // Btn_ScanDecode in the header
  // The version the mapping table files are written for: Version, but where
  // the type took its tables from another product, that product's version.
  std::string_view Table_Version;
};

// All 40 product types, in table order (0 to 37, 1018, 2004).
std::span<const int> All_Product_Types();
bool Is_Product_Type(int type);
// The profile of a type; throws std::out_of_range for a type with no row.
const Product_Profile& Profile_Of(int type);

// The SNMP product types: the first Ethernet side is an SNMP agent (the
// feature of the type's family row, Product_Family.h).
bool Is_SNMP_Type(int type);

// Buttons shown for a type (every other task button is hidden).
bool Has_Button(int type, Button b);

// Software options tabs.
bool Has_Advanced_Functions_Tab(int type); // 4, 25
bool Has_Software_Settings_Tab(int type);  // 15, 34
bool Has_Connection_Options_Tab(int type); // all but 1018, 2004

// The update check and the download link use type 0's code and version for
// the builds made for other firms (1018, 2004).
const Product_Profile& Update_Check_Profile(int type);

// The scan window's device code: 11 for type 10, 20 for type 21, else 0.
int Scan_Decode_Device_Code(int type);

// Manual code of the About window ("MZ012"); empty for 1018 and 2004.
std::string Manual_Code(int type);

// The maker's web addresses (left to us; placeholders a maker can set).
std::string Product_Page_Url(int type);  // with ?frompg=<code>; empty for 1018, 2004
std::string Download_Page_Url(int type); // with #<device code>
std::string Version_Query_Url(int type); // with ?nomesw=<code>

} // namespace weldar
