#pragma once
// What one compile works on: the product type, the project's files, the
// device records, the mapping tables and the bank images. Every compile
// starts from a new job, so nothing of an earlier compile survives.
#include "app/Product_Family.h"
#include "app/Product_Profile.h"
#include "app/Projects.h"
#include "compiler/Bank_Image.h"
#include "compiler/Record_Layout.h"

#include "settings/ParGen_Values.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace weldar {

struct MBus_Plan;

// The mapping tables in their serialised record form (see Table_Steps.h).
struct Table_Data {
  std::vector<uint8_t> Modbus_Access; // 1,024 records of 32 bytes
  uint32_t Modbus_Access_Count = 0;
  std::vector<uint8_t> SNMP_Traps;        // read then write table, 256 records of 48 bytes each
  std::vector<uint8_t> Modbus_TCP_Access; // 960 records of 32 bytes
  std::vector<uint8_t> CANopen;           // six tables, 1,792 records of 32 bytes
  std::vector<uint8_t> Node_Guard;        // 128 records of 4 bytes
  std::vector<uint8_t> Frames;            // receive then transmit table, 512 records of 32 bytes each
  std::vector<uint8_t> CAN_Frames;        // 1,024 records of 32 bytes
  uint32_t CAN_Frame_Count = 0;
  std::vector<uint8_t> DeviceNet; // the 14,336-byte DeviceNet image
  std::vector<uint8_t> DMX;       // 512 channel defaults
  std::vector<uint8_t> MBus_SNMP; // 2,048 records of 48 bytes
  uint32_t MBus_SNMP_Count = 0;
  std::shared_ptr<const MBus_Plan> MBus; // the M-Bus network, read once per compile
};

struct Compile_Job {
  Compile_Job(int type, const Project_Files& files) : Type(type), Row(Family_Row(type)), Files(files) {}

  int Type;
  const Product_Family_Row& Row; // the type's family, features and bank files
  const Project_Files& Files;

  Record H{Record_Kind::Header};
  Record P{Record_Kind::Param};
  Record R3{Record_Kind::Profibus};
  Record R31{Record_Kind::Ethernet};
  Record MBP{Record_Kind::MBus_Param};
  Record MBN{Record_Kind::MBus_Net};

  // Set by the parameter step: the SNMP map value (the trap table is encoded
  // only when it is 1) and the J1939 / NMEA 2000 data time-out in ms.
  int SNMP_Map = 0;
  uint32_t Frame_Timeout = 0;
  // M-Bus products: `SNMP_MAP` reads "VARIABLE".
  bool MBus_SNMP_Variable = false;

  Table_Data Tables;
  std::array<Bank_Image, Image_Count> Images;

  // "ParGen.xml" through the settings' element table. Loaded once;
  // malformed XML throws Weldar_Error naming the file.
  const ParGen_Values& Par_Gen();

private:
  std::optional<ParGen_Values> Par_Gen_Values;
};

} // namespace weldar
