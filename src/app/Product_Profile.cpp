/*
 * Builds the product profiles from a fixed table of identities plus a list of steps for each type,
 * and answers questions about a product type from those profiles and from the family rows.
 * Build_Profiles walks Identities in order. Each profile gets the shared first steps, the type's
 * middle steps and a final create-bin step, and then its web-link and scan-decode flags are
 * derived. Profiles keeps the result in a function-local static built on first use. Profile_Of and
 * Has_Button search that list, while the tab, scan and address helpers combine it with the family
 * rows' features and the private-label check.
 */
#include "app/Product_Profile.h"

#include "app/Maker_Identity.h"
#include "app/Product_Family.h"

#include <algorithm>
#include <stdexcept>

namespace weldar {

namespace {

using B = Button;

// One row of the identity table; its fields are copied as they are into a Product_Profile by
// Build_Profiles, which also adds the steps and flags.
struct Identity {
  int Type;
  const char* Sw_Code;
  const char* Device_Code;
  const char* Description;
  const char* Title;
  const char* Version;
  // Left null, the profile's Table_Version stays equal to Version; only types 24 and 37 set it
  // here.
  const char* Table_Version = nullptr; // where it is not Version
};

// The table files of type 24 keep the version of the CANopen tables it shares
// with type 8, and the SNMP object table of type 37 that of types 15 and 21.
constexpr Identity Identities[] = {
    {0, "CZ000", "GZ000", "PROFINET / CAN - Converter", "Norvane - Weldar CZ000 - PROFINET / CAN ", "1.115"},
    {1, "CZ001", "GZ001", "PROFINET / DeviceNet Master - Converter",
     "Norvane - Weldar CZ001 - PROFINET / DeviceNet m ", "1.102"},
    {2, "CZ002", "GZ002", "PROFINET / DeviceNet Slave - Converter",
     "Norvane - Weldar CZ002 - PROFINET / DeviceNet s ", "1.104"},
    {3, "CZ003", "GZ003", "PROFINET / PROFIBUS Slave - Converter",
     "Norvane - Weldar CZ003 - PROFINET / PROFIBUS s ", "1.204"},
    {4, "CZ004", "GZ004", "PROFINET / Modbus Master - Converter",
     "Norvane - Weldar CZ004 - PROFINET / Modbus m ", "1.817"},
    {5, "CZ005", "GZ005", "PROFINET / Modbus Slave - Converter",
     "Norvane - Weldar CZ005 - PROFINET / Modbus s ", "1.207"},
    {6, "CZ006", "GZ006", "PROFINET / J1939 - Converter", "Norvane - Weldar CZ006 - PROFINET / J1939 ",
     "1.209"},
    {7, "CZ007", "GZ007", "PROFINET / NMEA 2000 - Converter",
     "Norvane - Weldar CZ007 - PROFINET / NMEA 2000 ", "1.004"},
    {8, "CZ008", "GZ008", "PROFINET / CANopen - Converter", "Norvane - Weldar CZ008 - PROFINET / CANopen ",
     "1.512"},
    {9, "CZ009", "GZ009", "PROFINET / Serial - Converter", "Norvane - Weldar CZ009 - PROFINET / Serial ",
     "1.100"},
    {10, "CZ010", "GZ010", "PROFINET / M-Bus - Converter", "Norvane - Weldar CZ010 - PROFINET / M-Bus ",
     "1.310"},
    {11, "CZ011", "GZ011", "PROFINET / Modbus TCP Master - Converter",
     "Norvane - Weldar CZ011 - PROFINET / Modbus TCP Master ", "1.205"},
    {12, "CZ012", "GZ012", "PROFINET / Modbus TCP Slave - Converter",
     "Norvane - Weldar CZ012 - PROFINET / Modbus TCP Slave ", "1.301"},
    {13, "CZ013", "GZ013", "PROFINET / EtherNet/IP - Converter",
     "Norvane - Weldar CZ013 - PROFINET / EtherNet/IP ", "1.101"},
    {14, "CZ014", "GZ014", "PROFINET / J1939 - Converter", "Norvane - Weldar CZ014 - PROFINET / J1939 ",
     "1.100"},
    {15, "CZ015", "GZ015", "CAN / SNMP - Converter", "Norvane - Weldar CZ015 - CAN / SNMP ", "1.202"},
    {16, "CZ016", "GZ016", "Modbus Slave / SNMP - Converter", "Norvane - Weldar CZ016 - Modbus Slave / SNMP ",
     "1.103"},
    {17, "CZ017", "GZ017", "Modbus TCP Slave / SNMP - Converter",
     "Norvane - Weldar CZ017 - Modbus TCP Slave / SNMP ", "1.200"},
    {18, "CZ018", "GZ018", "Modbus Master / SNMP - Converter",
     "Norvane - Weldar CZ018 - Modbus Master / SNMP ", "1.700"},
    {19, "CZ019", "GZ019", "Modbus TCP Master / SNMP - Converter",
     "Norvane - Weldar CZ019 - Modbus TCP Master / SNMP ", "1.505"},
    {20, "CZ020", "GZ020", "PROFINET Slave / SNMP - Converter",
     "Norvane - Weldar CZ020 - PROFINET Slave / SNMP ", "1.200"},
    {21, "CZ021", "GZ021", "M-Bus Master / SNMP Agent - Converter",
     "Norvane - Weldar CZ021 - M-Bus Master / SNMP Agent ", "1.202"},
    {22, "CZ022", "GZ022", "DMX / PROFINET - Converter", "Norvane - Weldar CZ022 - DMX / PROFINET ", "1.002"},
    {23, "CZ023", "GZ023", "PROFIBUS slave / SNMP Agent - Converter",
     "Norvane - Weldar CZ023 - PROFIBUS slave / SNMP Agent ", "1.000"},
    {24, "CZ024", "GZ024", "PROFINET / CANopen - Converter", "Norvane - Weldar CZ024 - PROFINET / CANopen ",
     "1.000", "1.512"},
    {25, "CZ025", "GZ025", "PROFINET / Modbus Master - Converter",
     "Norvane - Weldar CZ025 - PROFINET / Modbus m ", "1.003"},
    {26, "CZ026", "GZ026", "PROFINET / Modbus Slave - Converter",
     "Norvane - Weldar CZ026 - PROFINET / Modbus s ", "1.000"},
    {27, "CZ027", "GZ027", "PROFINET / CAN - Converter", "Norvane - Weldar CZ027 - PROFINET / CAN ", "1.000"},
    {28, "CZ028", "GZ028", "PROFINET / NMEA 2000 - Converter",
     "Norvane - Weldar CZ028 - PROFINET / NMEA 2000 ", "1.002"},
    {29, "CZ029", "GZ029", "DMX / PROFINET - Converter", "Norvane - Weldar CZ029 - DMX / PROFINET ", "1.000"},
    {30, "CZ030", "GZ030", "Modbus Master / SNMP Agent - Converter",
     "Norvane - Weldar CZ030 - Modbus Master / SNMP Agent ", "1.002"},
    {31, "CZ031", "GZ031", "Ethernet / PROFINET - Converter", "Norvane - Weldar CZ031 - Ethernet / PROFINET ",
     "1.005"},
    {32, "CZ032", "GZ032", "J1939 / SNMP Agent - Converter", "Norvane - Weldar CZ032 - J1939 / SNMP Agent ",
     "1.001"},
    {33, "CZ033", "GZ033", "CANopen / SNMP Agent - Converter",
     "Norvane - Weldar CZ033 - CANopen / SNMP Agent ", "1.001"},
    {34, "CZ034", "GZ034", "CAN / SNMP Agent - Converter", "Norvane - Weldar CZ034 - CAN / SNMP Agent ",
     "1.000"},
    {35, "CZ035", "GZ035", "SNMP Agent / EtherNet/IP Slave - Converter",
     "Norvane - Weldar CZ035 - SNMP Agent / EtherNet/IP Slave ", "1.000"},
    {36, "CZ036", "GZ036", "PROFINET / Serial - Converter", "Norvane - Weldar CZ036 - PROFINET / Serial ",
     "1.000"},
    {37, "CZ037", "GZ037", "Modbus Slave / SNMP Agent - Converter",
     "Norvane - Weldar CZ037 - Modbus Slave / SNMP Agent ", "1.000", "1.202"},
    {1018, "CZ1018", "GZ1018", "Modbus Master / SNMP - Converter",
     "Brelmont - Weldar CZ1018 - Modbus Master / SNMP ", "1.700"},
    {2004, "CZ2004", "GZ2004", "PROFINET / Modbus Master - Converter",
     "Quintel - Weldar CZ2004 - PROFINET / Modbus m ", "1.817"},
};

// The same types in the same order as Identities; All_Product_Types hands out a view of it and
// Is_Product_Type searches it.
constexpr int Type_List[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,   11,  12, 13,
                             14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,   25,  26, 27,
                             28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 1018, 2004};

// Steps 3 onwards of each type; steps 1 (New / Open) and 2 (Set Communication)
// are the same for all but 2004, and the last step is always Update Device.
std::vector<Step_Row> Middle_Steps(int type) {
  // Types that share a case share their middle rows; a row with two buttons puts them side by
  // side, for example the PROFINET and PROFIBUS files of type 3 on one row.
  switch (type) {
  case 0:
  case 27:
    return {{B::Btn_CAN_Rec_Frame, B::Btn_CAN_Rec_Info},
            {B::Btn_CAN_Send_Frame, B::Btn_CAN_Send_Info},
            {B::Btn_PROFINET_XML}};
  case 1: return {{B::Btn_DNet_Net, B::Btn_DNet_Offset}, {B::Btn_PROFINET_XML}};
  case 2:
  case 5:
  case 9:
  case 12:
  case 13:
  case 26:
  case 31:
  case 36: return {{B::Btn_PROFINET_XML}};
  case 3: return {{B::Btn_PROFINET_XML, B::Btn_PROFIBUS_GSD}};
  case 4:
  case 25:
  case 11: return {{B::Btn_ModM_SetAccess}, {B::Btn_PROFINET_XML}};
  case 6:
  case 14: return {{B::Btn_J1939_Rec_Frame}, {B::Btn_J1939_Send_Frame}, {B::Btn_PROFINET_XML}};
  case 7:
  case 28: return {{B::Btn_NMEA_Rec_Frame}, {B::Btn_NMEA_Send_Frame}, {B::Btn_PROFINET_XML}};
  case 8:
    return {{B::Btn_SDO_Server_CANopen},
            {B::Btn_SDO_Client_CANopen},
            {B::Btn_PDO_CANopen},
            {B::Btn_NodeGuard_CANopen},
            {B::Btn_ReStart_Devices_CANopen},
            {B::Btn_PROFINET_XML, B::Btn_CANopen_EDS}};
  // Same rows as type 8 without the node guarding and restart rows, so type 24 shows neither
  // button even though Set_Files still gives it those paths.
  case 24:
    return {{B::Btn_SDO_Server_CANopen},
            {B::Btn_SDO_Client_CANopen},
            {B::Btn_PDO_CANopen},
            {B::Btn_PROFINET_XML, B::Btn_CANopen_EDS}};
  case 10: return {{B::Btn_MBus}, {B::Btn_PROFINET_XML}};
  case 15:
  case 34:
    return {{B::Btn_CAN_Rec_Frame, B::Btn_CAN_Rec_Info},
            {B::Btn_CAN_Send_Frame, B::Btn_CAN_Send_Info},
            {B::Btn_SNMP_Trap},
            {B::Btn_SNMP_MIB}};
  case 16:
  case 17:
  case 35:
  case 37: return {{B::Btn_SNMP_Trap}, {B::Btn_SNMP_MIB}};
  case 18:
  case 19:
  case 30:
  case 1018: return {{B::Btn_ModM_SetAccess}, {B::Btn_SNMP_Trap}, {B::Btn_SNMP_MIB}};
  case 20: return {{B::Btn_SNMP_Trap}, {B::Btn_PROFINET_XML}, {B::Btn_SNMP_MIB}};
  case 21: return {{B::Btn_MBus}, {B::Btn_SNMP_Trap}, {B::Btn_SNMP_MIB}};
  case 22:
  case 29: return {{B::Btn_DMX_Default}, {B::Btn_PROFINET_XML}};
  // Type 23 has no PROFINET row, only the GSD button.
  case 23: return {{B::Btn_PROFIBUS_GSD}};
  case 32:
    return {{B::Btn_J1939_Rec_Frame}, {B::Btn_J1939_Send_Frame}, {B::Btn_SNMP_Trap}, {B::Btn_SNMP_MIB}};
  case 33:
    return {{B::Btn_SDO_Server_CANopen},          {B::Btn_SDO_Client_CANopen},      {B::Btn_PDO_CANopen},
            {B::Btn_NodeGuard_CANopen},           {B::Btn_ReStart_Devices_CANopen}, {B::Btn_SNMP_Trap},
            {B::Btn_SNMP_MIB, B::Btn_CANopen_EDS}};
  // Types with no case, 2004 among them, get no middle rows; Build_Profiles never asks for 2004
  // anyway.
  default: return {};
  }
}

// Built once from Identities; every profile ends with the create-bin row. For type 8 that makes 2
// shared rows, 6 middle rows and the last one, 9 rows in all.
std::vector<Product_Profile> Build_Profiles() {
  std::vector<Product_Profile> all;
  for (const Identity& id : Identities) {
    // Aggregate order of Product_Profile: steps empty, Web_Link true and Scan_Decode false for
    // now, Table_Version starting as Version.
    Product_Profile p{id.Type,    id.Sw_Code, id.Device_Code, id.Description, id.Title,
                      id.Version, {},         true,           false,          id.Version};
    if (id.Table_Version)
      p.Table_Version = id.Table_Version;
    // Type 2004 has no New button, and nothing between its parameter step and the last step.
    if (id.Type == 2004) {
      p.Steps = {{B::Btn_Open}, {B::Btn_Prm_Gen}};
    } else {
      p.Steps = {{B::Btn_New, B::Btn_Open}, {B::Btn_Prm_Gen}};
      for (const Step_Row& r : Middle_Steps(id.Type))
        p.Steps.push_back(r);
    }
    p.Steps.push_back({B::Btn_CreateBin});
    // Only types 0 to 37 show the link, so 1018 and 2004 do not.
    p.Web_Link = id.Type >= 0 && id.Type <= 37;
    // Family_Of throws std::out_of_range if the type has no family row, so every identity needs
    // one; with the family comments that flags types 10 and 21.
    p.Scan_Decode = Family_Of(id.Type) == Product_Family::MBus;
    all.push_back(std::move(p));
  }
  return all;
}

const std::vector<Product_Profile>& Profiles() {
  // A function-local static is initialised once, on the first call, and that initialisation is
  // thread-safe in C++11 and later.
  static const std::vector<Product_Profile> all = Build_Profiles();
  return all;
}

// Indexed by the Button value, so the order must match the enum; the static_assert below checks
// only the count, not the order.
constexpr std::string_view Button_Names[] = {"Btn_New",
                                             "Btn_Open",
                                             "Btn_Close",
                                             "Btn_Info",
                                             "Btn_Opz",
                                             "Btn_Prm_Gen",
                                             "Btn_CAN_Rec_Frame",
                                             "Btn_CAN_Send_Frame",
                                             "Btn_CAN_Rec_Info",
                                             "Btn_CAN_Send_Info",
                                             "Btn_SNMP_Trap",
                                             "Btn_SNMP_MIB",
                                             "Btn_DNet_Net",
                                             "Btn_DNet_Offset",
                                             "Btn_PROFIBUS_GSD",
                                             "Btn_ModM_SetAccess",
                                             "Btn_J1939_Rec_Frame",
                                             "Btn_J1939_Send_Frame",
                                             "Btn_NMEA_Rec_Frame",
                                             "Btn_NMEA_Send_Frame",
                                             "Btn_SDO_Server_CANopen",
                                             "Btn_SDO_Client_CANopen",
                                             "Btn_PDO_CANopen",
                                             "Btn_ReStart_Devices_CANopen",
                                             "Btn_NodeGuard_CANopen",
                                             "Btn_CANopen_EDS",
                                             "Btn_MBus",
                                             "Btn_DMX_Default",
                                             "Btn_ScanDecode",
                                             "Btn_PROFINET_XML",
                                             "Btn_CreateBin"};
static_assert(std::size(Button_Names) == Button_Count);

} // namespace

std::string_view Button_Name(Button b) {
  int i = static_cast<int>(b);
  // Button::None (-1) and Button::Count both fall outside the range and give "None".
  return i >= 0 && i < Button_Count ? Button_Names[i] : std::string_view("None");
}

// Exact, case-sensitive match; "None" is not in the table, so it gives nullopt.
std::optional<Button> Button_From_Name(std::string_view name) {
  for (int i = 0; i < Button_Count; ++i)
    if (Button_Names[i] == name)
      return static_cast<Button>(i);
  return std::nullopt;
}

std::span<const int> All_Product_Types() { return Type_List; }

bool Is_Product_Type(int type) {
  return std::find(std::begin(Type_List), std::end(Type_List), type) != std::end(Type_List);
}

// Linear search over the 40 profiles; a type with no profile throws std::out_of_range naming the
// type.
const Product_Profile& Profile_Of(int type) {
  for (const Product_Profile& p : Profiles())
    if (p.Type == type)
      return p;
  throw std::out_of_range("no product type " + std::to_string(type));
}

bool Is_SNMP_Type(int type) { return Has_Feature(type, Feature::SNMP_Agent); }

bool Has_Button(int type, Button b) {
  // These three are shown for every type and are answered before any lookup, so even a type with
  // no profile gets true here.
  if (b == Button::Btn_Close || b == Button::Btn_Info || b == Button::Btn_Opz)
    return true;
  const Product_Profile& p = Profile_Of(type);
  // The scan button is not in any step row; it follows the profile's flag, which is true only for
  // the M-Bus family.
  if (b == Button::Btn_ScanDecode)
    return p.Scan_Decode;
  // Looks at both columns of every row, the last create-bin row included.
  for (const Step_Row& r : p.Steps)
    if (r.Left == b || r.Right == b)
      return true;
  return false;
}

// The PROFINET Modbus masters that map the polls' status offer the poll
// control (4, 25; the build for another firm, 2004, does not).
bool Has_Advanced_Functions_Tab(int type) {
  // Family_Of is reached only after Has_Feature is true, which needs a row, so this does not throw
  // for a type with no row.
  return type != 2004 && Has_Feature(type, Feature::Polls_Address) &&
         Family_Of(type) == Product_Family::Modbus_Master;
}
// The CAN products with an SNMP agent (15, 34).
bool Has_Software_Settings_Tab(int type) {
  // Short-circuits as above: without a row Has_Feature is false and Family_Of is not called.
  return Has_Feature(type, Feature::SNMP_Agent) && Family_Of(type) == Product_Family::CAN;
}
bool Has_Connection_Options_Tab(int type) { return !Private_Label_Of(type); }

const Product_Profile& Update_Check_Profile(int type) {
  // Unknown types and private-label types fall back to type 0's profile, so the update check and
  // the download link always get a profile.
  return Profile_Of(Is_Product_Type(type) && !Private_Label_Of(type) ? type : 0);
}

int Scan_Decode_Device_Code(int type) {
  // Checks for a row first so that Family_Of cannot throw; types outside M-Bus give 0.
  if (!Find_Family_Row(type) || Family_Of(type) != Product_Family::MBus)
    return 0;
  // The M-Bus type with an SNMP agent gets 20, the other 11.
  return Is_SNMP_Type(type) ? 20 : 11;
}

std::string Manual_Code(int type) {
  if (!Is_Product_Type(type) || Private_Label_Of(type))
    return {};
  std::string n = std::to_string(type);
  // Pads to three digits: type 5 gives "5", two zeros, then "MZ005"; type 12 gives "MZ012".
  return "MZ" + std::string(3 - n.size(), '0') + n;
}

std::string Product_Page_Url(int type) {
  if (!Is_Product_Type(type) || Private_Label_Of(type))
    return {};
  // Built from the maker's host and the type's configurator code; empty for unknown and
  // private-label types.
  return std::string(Maker().Web_Host) + "/HOME/default.asp?frompg=" + std::string(Profile_Of(type).Sw_Code);
}

std::string Download_Page_Url(int type) {
  // Uses Update_Check_Profile, so an unknown or private-label type links to type 0's device code.
  return std::string(Maker().Web_Host) + "/Home/download/download.asp#" +
         std::string(Update_Check_Profile(type).Device_Code);
}

std::string Version_Query_Url(int type) {
  // The version query also goes through Update_Check_Profile, asking with type 0's code for
  // private-label builds.
  return std::string(Maker().Web_Host) +
         "/home/download/GetversionSW.asp?nomesw=" + std::string(Update_Check_Profile(type).Sw_Code);
}

} // namespace weldar
