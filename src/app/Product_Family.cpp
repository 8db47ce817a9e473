/*
 * Holds the per-type product table the rest of the program queries: each row gives a product type,
 * its family, a word of feature flags, the bank files with the image each fills, the fixed header
 * values and, on some rows, a tunnel port. File sets are static arrays viewed through spans, with
 * several rows sharing one array or a prefix of it, so no row owns its files. Rows are found by
 * type with a linear scan; Find_Family_Row returns nullptr for an unknown type and Family_Row
 * throws instead. Rows without a tunnel port column leave that member at its default, and type 36
 * has an empty file set.
 */
#include "app/Product_Family.h"

#include <stdexcept>
#include <string>

namespace weldar {

namespace {

using E = Bank_File_Entry;
using F = Product_Family;

// The bank file sets.
constexpr E Files_Numbered[] = {
    {"bank1.bin", Image_0}, {"bank2.bin", Image_1}, {"bank3.bin", Image_2}, {"bank4.bin", Image_3}};
// Files_Numbered_4 views the whole array and the 3- and 2-file sets are prefixes of it, so in
// every numbered set bank1.bin fills Image_0 and bank2.bin Image_1.
constexpr std::span<const E> Files_Numbered_4(Files_Numbered);
constexpr std::span<const E> Files_Numbered_3 = Files_Numbered_4.first(3);
constexpr std::span<const E> Files_Numbered_2 = Files_Numbered_4.first(2);
// Files_Bank and Files_Bank_2048 differ only in the third member, which the latter sets to
// Block_Size; elsewhere only the first file of the NMEA, serial, TCP master and EtherNetIP sets
// sets it.
constexpr E Files_Bank[] = {{"bank.bin", Image_0}};
constexpr E Files_Bank_2048[] = {{"bank.bin", Image_0, Block_Size}};
constexpr E Files_Three[] = {{"bank.bin", Image_0}, {"bank1.bin", Image_1}, {"bank2.bin", Image_2}};
constexpr E Files_NMEA[] = {{"bank1.bin", Image_0, Block_Size}, {"bank2.bin", Image_1}};
// The serial set's second file fills Image_2, leaving Image_1 without a file.
constexpr E Files_Serial[] = {{"bank.bin", Image_0, Block_Size}, {"bank_K64.bin", Image_2}};
// The M-Bus set fills the MBus_A to MBus_D slots rather than the numbered images.
constexpr E Files_MBus[] = {
    {"bank.bin", MBus_A}, {"bank1.bin", MBus_B}, {"bank2.bin", MBus_C}, {"bank3.bin", MBus_D}};
constexpr E Files_TCP_Master[] = {
    {"bank1.bin", Image_0, Block_Size}, {"bank2.bin", Image_1}, {"bank3.bin", Image_2}};
// The SNMP TCP slave set has four files, two with _K64 names; bank1.bin and bank1_K64.bin both
// fill Image_2.
constexpr E Files_TCP_Slave_SNMP[] = {
    {"bank.bin", Image_0}, {"bank1.bin", Image_2}, {"bank1_K64.bin", Image_2}, {"bank2_K64.bin", Image_3}};
// The plain TCP slave takes the first two entries of the SNMP set, bank.bin and bank1.bin, without
// the _K64 files.
constexpr std::span<const E> Files_TCP_Slave = std::span<const E>(Files_TCP_Slave_SNMP).first(2);
constexpr E Files_EtherNetIP_SNMP[] = {
    {"bank.bin", Image_0, Block_Size}, {"bank1.bin", Image_1}, {"bank2.bin", Image_2}};
// Likewise the plain EtherNetIP set is the first two entries of the SNMP one, dropping bank2.bin.
constexpr std::span<const E> Files_EtherNetIP = std::span<const E>(Files_EtherNetIP_SNMP).first(2);

// Fixed values: header bytes 96 to 99, the service port, the copies.
constexpr Fixed_Values Fixed(uint8_t h96, uint8_t h97, uint8_t h99, uint16_t port, bool copy,
                             bool copy_98 = false) {
  // Every row built with Fixed has its first member true and header byte 98 at 0; for example
  // Fixed(0xC0, 0, 4, 5000, false) on row 2 gives byte 96 0xC0, byte 97 0, byte 99 4, port 5000
  // and no copy. Only the Modbus master rows 4, 18, 25 and 2004 set copy_98.
  return Fixed_Values{true, h96, h97, 0, h99, port, copy, copy_98};
}
// None takes the struct's own defaults rather than Fixed's values; rows 3, 10, 21, 22, 23, 29, 31
// and 36 use it.
constexpr Fixed_Values None{};

// Short aliases keep each table row on one line, and the features they name are joined with | into
// the row's feature word.
constexpr Feature SNMP = Feature::SNMP_Agent;
// Dynamic marks rows 30, 32, 33, 35, 37 and 1018.
constexpr Feature Dynamic = Feature::SNMP_Map_Always_Dynamic;
constexpr Feature Tunnel = Feature::User_Tunnel_Port;
constexpr Feature Diag = Feature::PROFINET_Diagnostic;
constexpr Feature Polls = Feature::Polls_Address;
constexpr Feature Node_Guard = Feature::Node_Guard_Tables;
constexpr Feature Param = Feature::Param_Bank;
constexpr Feature K64 = Feature::Second_Image;
constexpr Feature New_Boot = Feature::New_Boot;
constexpr Feature Args = Feature::Updater_Arguments;
constexpr Feature Port_5000 = Feature::Application_Port_5000;
constexpr Feature Fix_Map = Feature::Fixed_Map_Firmware;
constexpr Feature Side_Bank = Feature::Second_Side_Bank;
// At_62000 marks rows 18, 19, 30, 36 and 1018.
constexpr Feature At_62000 = Feature::First_Bank_At_0x62000;
constexpr Feature STM32 = Feature::STM32_Image;
constexpr Feature Map_Columns = Feature::SNMP_Map_Columns;
constexpr Feature Conversion = Feature::SNMP_Conversion;
constexpr Feature No_On_Command = Feature::SNMP_Without_On_Command;
constexpr Feature Map_Choice = Feature::SNMP_Map_Choice;
constexpr Feature Format_Read = Feature::SNMP_Format_Read_Polls;
constexpr Feature Format_Write = Feature::SNMP_Format_Write_Polls;
constexpr Feature First_Group = Feature::First_Group_Only;
// Second_Only appears only on row 35, and First_Group only on row 2004.
constexpr Feature Second_Only = Feature::Second_Processor_Only;
// No_Features is the empty word of row 10, and Only turns a single Feature into the uint32_t word
// for the rows that name just one.
constexpr uint32_t No_Features = 0;
constexpr uint32_t Only(Feature f) { return static_cast<uint32_t>(f); }

// clang-format off
constexpr Product_Family_Row Family_Table[] = {
  // type family               features                                                                                                      bank files             fixed values                         tunnel port
  {0,    F::CAN,               Diag | Polls | Tunnel | Param | K64 | Port_5000 | Side_Bank,                                                  Files_Numbered_3,      Fixed(2, 0, 0, 5000, true),          2000},
  {1,    F::DeviceNet_Master,  Diag | Args,                                                                                                  Files_Bank,            Fixed(0, 0, 0, 5000, false)},
  {2,    F::DeviceNet_Slave,   Only(Args),                                                                                                   Files_Bank_2048,       Fixed(0xC0, 0, 4, 5000, false)},
  {3,    F::Profibus_Slave,    Only(Args),                                                                                                   Files_Bank,            None},
  {4,    F::Modbus_Master,     Diag | Polls | Tunnel | Param | K64 | Port_5000,                                                              Files_Three,           Fixed(2, 0x10, 0, 5000, true, true), 10001},
  {5,    F::Modbus_Slave,      Only(Args),                                                                                                   Files_Bank,            Fixed(2, 0x40, 0, 5000, false)},
  {6,    F::J1939,             Param | K64 | Port_5000 | Side_Bank,                                                                          Files_Numbered_3,      Fixed(2, 0, 0x10, 5000, true)},
  {7,    F::NMEA_2000,         Only(Args),                                                                                                   Files_NMEA,            Fixed(2, 0, 0x30, 5000, false)},
  {8,    F::CANopen,           Diag | Tunnel | Node_Guard | Param | K64 | Side_Bank,                                                         Files_Numbered_4,      Fixed(2, 0, 2, 10000, true),         10002},
  {9,    F::Serial,            Param | K64,                                                                                                  Files_Serial,          Fixed(2, 8, 0, 10000, true)},
  {10,   F::MBus,              No_Features,                                                                                                  Files_MBus,            None},
  {11,   F::Modbus_TCP_Master, Diag | Param | K64 | Port_5000 | Side_Bank,                                                                   Files_TCP_Master,      Fixed(0, 0, 0, 5000, true)},
  {12,   F::Modbus_TCP_Slave,  Param | K64 | Port_5000 | STM32,                                                                              Files_TCP_Slave,       Fixed(0x42, 0, 0, 5000, true)},
  {13,   F::EtherNetIP,        Param | K64 | Port_5000,                                                                                      Files_EtherNetIP,      Fixed(0, 0, 0, 5000, false)},
  {14,   F::J1939,             Only(Args),                                                                                                   Files_Numbered_2,      Fixed(2, 0, 0x10, 5000, true)},
  {15,   F::CAN,               SNMP | Tunnel | Side_Bank,                                                                                    Files_Numbered_2,      Fixed(0, 0, 0, 10000, true),         2000},
  {16,   F::Modbus_Slave,      SNMP | Fix_Map | Map_Choice,                                                                                  Files_Bank,            Fixed(0, 0, 0, 10000, false)},
  {17,   F::Modbus_TCP_Slave,  SNMP | Param | K64 | Fix_Map | Map_Choice | Map_Columns | Conversion,                                         Files_TCP_Slave_SNMP,  Fixed(0, 0, 0, 10000, true)},
  {18,   F::Modbus_Master,     SNMP | Param | K64 | Fix_Map | Map_Choice | At_62000 | Map_Columns | Conversion | Format_Read | Format_Write, Files_Three,           Fixed(0, 0, 0, 10000, true, true)},
  {19,   F::Modbus_TCP_Master, SNMP | Fix_Map | Map_Choice | At_62000 | Map_Columns | Conversion | Format_Read | Format_Write,               Files_Bank,            Fixed(3, 0, 0, 10000, true)},
  {20,   F::PROFINET_SNMP,     Port_5000 | No_On_Command,                                                                                    Files_Bank,            Fixed(0, 0, 0, 5000, false)},
  {21,   F::MBus,              SNMP | Conversion | No_On_Command,                                                                            Files_MBus,            None},
  {22,   F::DMX,               Only(Args),                                                                                                   Files_Bank,            None},
  {23,   F::Profibus_Slave,    SNMP | Args,                                                                                                  Files_Bank,            None},
  {24,   F::CANopen,           Tunnel | Args,                                                                                                Files_Numbered_2,      Fixed(2, 0, 2, 10000, true),         10002},
  {25,   F::Modbus_Master,     Diag | Polls | Tunnel | Port_5000,                                                                            Files_Bank,            Fixed(2, 0x10, 0, 5000, true, true), 10001},
  {26,   F::Modbus_Slave,      Only(Port_5000),                                                                                              Files_Bank,            Fixed(2, 0x40, 0, 5000, false)},
  {27,   F::CAN,               Diag | Tunnel | Port_5000 | Side_Bank,                                                                        Files_Numbered_2,      Fixed(2, 0, 0, 5000, true),          2000},
  {28,   F::NMEA_2000,         Port_5000 | Side_Bank,                                                                                        Files_NMEA,            Fixed(2, 0, 0x30, 5000, false)},
  {29,   F::DMX,               New_Boot | Port_5000,                                                                                         Files_Numbered_2,      None},
  {30,   F::Modbus_Master,     SNMP | Dynamic | At_62000 | Conversion | Format_Read,                                                         Files_Bank,            Fixed(0, 0, 0, 10000, false)},
  {31,   F::Ethernet,          New_Boot | Port_5000,                                                                                         Files_Bank,            None},
  {32,   F::J1939,             SNMP | Dynamic | Side_Bank,                                                                                   Files_Numbered_2,      Fixed(0, 0, 0, 10000, true)},
  {33,   F::CANopen,           SNMP | Dynamic | Node_Guard | Side_Bank | Conversion,                                                         Files_Numbered_2,      Fixed(2, 0, 2, 10000, true),         10002},
  {34,   F::CAN,               SNMP | Tunnel | Side_Bank,                                                                                    Files_Numbered_2,      Fixed(0, 0, 0, 10000, true),         2000},
  {35,   F::EtherNetIP,        SNMP | Dynamic | Param | K64 | Conversion | No_On_Command | Second_Only,                                      Files_EtherNetIP_SNMP, Fixed(0, 0, 0, 10000, false)},
  {36,   F::Serial,            Only(At_62000),                                                                                               {},                    None},
  {37,   F::Modbus_Slave,      SNMP | Dynamic,                                                                                               Files_Bank,            Fixed(0, 0, 0, 10000, false)},
  {1018, F::Modbus_Master,     SNMP | Dynamic | K64 | At_62000 | Conversion,                                                                 Files_Three,           Fixed(0, 0, 0, 10000, false)},
  {2004, F::Modbus_Master,     Diag | Polls | Tunnel | Param | K64 | Port_5000 | First_Group,                                                Files_Three,           Fixed(2, 0x10, 0, 5000, true, true), 10001},
};
// clang-format on

} // namespace

// The span covers every row in table order, types 0 to 37 and then 1018 and 2004.
std::span<const Product_Family_Row> Family_Rows() { return Family_Table; }

// Each type appears once in the table, so the first match is the only one; a type such as 38 gives
// nullptr.
const Product_Family_Row* Find_Family_Row(int type) {
  for (const Product_Family_Row& r : Family_Table)
    if (r.Type == type)
      return &r;
  return nullptr;
}

// For callers that require a known type: an unknown one throws std::out_of_range, for example "no
// product type 38".
const Product_Family_Row& Family_Row(int type) {
  if (const Product_Family_Row* r = Find_Family_Row(type))
    return *r;
  throw std::out_of_range("no product type " + std::to_string(type));
}

} // namespace weldar
