#pragma once
// The product families: the one place that says what a product type is made
// of beyond its profile. Every type has one row naming its family (the
// protocol pair its code paths are shared with), the bank files its compile
// writes, the fixed values of its parameter records and the features that
// set it apart inside its family. Code that differs by family switches on
// `Product_Family` (without a default, so the compiler names a forgotten
// family); code that differs by a feature asks the row.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace weldar {

// What the second side of the converter speaks; types of one family share
// the layout of their parameter file and their compile driver.
enum class Product_Family {
  CAN,               // 0, 27; 15, 34 with an SNMP agent
  DeviceNet_Master,  // 1
  DeviceNet_Slave,   // 2
  Profibus_Slave,    // 3; 23 with an SNMP agent
  Modbus_Master,     // 4, 25, 2004; 18, 30, 1018 with an SNMP agent
  Modbus_Slave,      // 5, 26; 16, 37 with an SNMP agent
  J1939,             // 6, 14; 32 with an SNMP agent
  NMEA_2000,         // 7, 28
  CANopen,           // 8, 24; 33 with an SNMP agent
  Serial,            // 9, 36
  MBus,              // 10; 21 with an SNMP agent
  Modbus_TCP_Master, // 11; 19 with an SNMP agent
  Modbus_TCP_Slave,  // 12; 17 with an SNMP agent
  EtherNetIP,        // 13; 35 with an SNMP agent
  PROFINET_SNMP,     // 20: PROFINET slave with an SNMP agent on its own interface
  DMX,               // 22, 29
  Ethernet,          // 31
};

// The bank images a compile fills: `Bank_Image_0` to `Bank_Image_3`, and the
// four images of the M-Bus products (A to D).
enum Image_Index : size_t { Image_0, Image_1, Image_2, Image_3, MBus_A, MBus_B, MBus_C, MBus_D, Image_Count };

// The fixed block form of the records: 2,048 bytes.
inline constexpr size_t Block_Size = 2048;

// One bank file: which image goes into it, with the fixed length some of
// them are written with.
inline constexpr size_t Image_Length = static_cast<size_t>(-1);
struct Bank_File_Entry {
  std::string_view Name;
  Image_Index Image;
  size_t Length = Image_Length; // Image_Length: as long as the image
};

// The values the parameter step sets before it reads the file: header bytes
// 96 to 99 and the service port, and whether the parameter record takes
// copies of them.
struct Fixed_Values {
  bool Set = false;
  uint8_t Profile_Byte = 0, Options_97 = 0, Options_98 = 0, Options_99 = 0;
  uint16_t Service_Port = 0;
  bool Copy = false;    // bytes 96, 97, 99 and the port into the parameter record
  bool Copy_98 = false; // and byte 98
};

// What sets a type apart inside its family.
enum class Feature : uint32_t {
  SNMP_Agent = 1u << 0,              // the first Ethernet side is an SNMP agent
  SNMP_Map_Always_Dynamic = 1u << 1, // map type held at "Dynamic Map"; SNMP objects always encoded
  User_Tunnel_Port = 1u << 2,        // PROFINET_PORT is a tunnelling port the user sets
  PROFINET_Diagnostic = 1u << 3,     // the PROFINET side maps a diagnostic (and command) area
  Polls_Address = 1u << 4,           // the PROFINET side maps the polls' status bits
  Node_Guard_Tables = 1u << 5,       // CANopen node guarding and restart tables
  Param_Bank = 1u << 6,              // the parameter record goes into a bank of its own
  Second_Image = 1u << 7,            // a second processor with its own firmware image ("_K64")
  New_Boot = 1u << 8,                // the newer boot loader (updated without protection codes)
  // How the updater serves the type.
  Updater_Arguments = 1u << 9,      // a product-specific updater started with arguments, no parameter file
  Application_Port_5000 = 1u << 10, // the converter's application answers on port 5000 (else 10000)
  Fixed_Map_Firmware = 1u << 11,    // a firmware image of its own for the fixed SNMP map ("_FixMap")
  Second_Side_Bank = 1u << 12,      // the set starts with "bank1.bin"; "bank2.bin" holds the second side
  First_Bank_At_0x62000 = 1u << 13, // the first bank lies at 0x62000 (else 0x68000)
  STM32_Image = 1u << 14,           // a third processor (STM32) with its own image and bank
  // The SNMP object table window.
  SNMP_Map_Columns = 1u << 15,        // its columns follow the SNMP map value the user chooses
  SNMP_Conversion = 1u << 16,         // a conversion per object
  SNMP_Without_On_Command = 1u << 17, // no "On CMD" column
  // The SNMP map value ("SNMP_MapType"): the user chooses the fixed or the
  // dynamic map (the others hold it at dynamic or have none).
  SNMP_Map_Choice = 1u << 18,
  // With the fixed map the bank's Modbus polls carry the SNMP format code of
  // their rows: the read polls, the write polls.
  SNMP_Format_Read_Polls = 1u << 19,
  SNMP_Format_Write_Polls = 1u << 20,
  // The communication window shows the first group only (address and station
  // name): the second side keeps its defaults, so no table is sized by it.
  First_Group_Only = 1u << 21,
  // The updater sends nothing to the first processor, neither image nor bank.
  Second_Processor_Only = 1u << 22,
};
constexpr uint32_t operator|(Feature a, Feature b) {
  return static_cast<uint32_t>(a) | static_cast<uint32_t>(b);
}
constexpr uint32_t operator|(uint32_t a, Feature b) { return a | static_cast<uint32_t>(b); }

struct Product_Family_Row {
  int Type;
  Product_Family Family;
  uint32_t Features;                           // Feature bits
  std::span<const Bank_File_Entry> Bank_Files; // in the order written; empty: no compile
  Fixed_Values Fixed;
  uint16_t Tunnel_Port = 0; // the compile's tunnelling port when the file has none usable; 0: none

  bool Has(Feature f) const { return (Features & static_cast<uint32_t>(f)) != 0; }
  bool SNMP_Agent() const { return Has(Feature::SNMP_Agent); }
};

// All 40 rows, in the order of the product profiles.
std::span<const Product_Family_Row> Family_Rows();
// The row of a product type, or nullptr for a type with no row.
const Product_Family_Row* Find_Family_Row(int type);
// The row of a product type; throws std::out_of_range for a type with no row.
const Product_Family_Row& Family_Row(int type);
inline Product_Family Family_Of(int type) { return Family_Row(type).Family; }
// Whether the type has the feature; false for a type with no row.
inline bool Has_Feature(int type, Feature f) {
  const Product_Family_Row* r = Find_Family_Row(type);
  return r && r->Has(f);
}

} // namespace weldar
