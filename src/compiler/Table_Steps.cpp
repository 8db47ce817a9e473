#include "compiler/Table_Steps.h"

#include "compiler/Device_Records.h"

#include <algorithm>

namespace weldar {

namespace {

constexpr size_t Modbus_Access_Records = 1024;
constexpr size_t Access_Record_Size = 32;
constexpr size_t Frame_Records = 512; // per direction
constexpr size_t Frame_Record_Size = 32;
constexpr size_t CAN_Frame_Records = 1024;
constexpr size_t CAN_Frame_Record_Size = 32;
constexpr size_t DeviceNet_Slave_Area = 64 * 16 + 1024; // slave records, then 1,024 zero bytes
constexpr size_t MBus_SNMP_Records = 2048;
constexpr size_t MBus_SNMP_Record_Size = 48;

} // namespace

// Modbus master access ----------------------------------------------------

void Reset_Modbus_Access(Compile_Job& job) {
  job.Tables.Modbus_Access.assign(Modbus_Access_Records * Access_Record_Size, 0);
  job.Tables.Modbus_Access_Count = 0;
}

void Encode_Modbus_Access(Compile_Job& job) {
  job.Tables.Modbus_Access_Count = 0;
  job.H.Set(H::Master_Access_Count, job.Tables.Modbus_Access_Count);
  job.P.Set(P::Master_Access_Count, job.Tables.Modbus_Access_Count);
}

std::span<const uint8_t> Modbus_Access_Image(const Compile_Job& job) {
  return std::span(job.Tables.Modbus_Access).first(job.Tables.Modbus_Access_Count * Access_Record_Size);
}

// SNMP traps ---------------------------------------------------------------

void Reset_SNMP_Traps(Compile_Job& job) { job.Tables.SNMP_Traps.assign(SNMP_Trap_Image_Size, 0); }

void Encode_SNMP_Traps(Compile_Job& job) {
  const bool param_bank = job.Row.Has(Feature::Param_Bank);
  uint32_t read_count = 0, write_count = 0;
  job.H.Set(H::SNMP_Read_Count, read_count);
  job.H.Set(H::SNMP_Write_Count, write_count);

  // Where the device keeps the two tables: fixed words of the format.
  switch (job.Row.Family) {
  case Product_Family::Modbus_Master:
  case Product_Family::Modbus_TCP_Master:
    job.H.Set(H::SNMP_Bank_Address_1, 0x62000);
    job.H.Set(H::SNMP_Bank_Address_2, 0x65000);
    if (param_bank) {
      job.P.Set(P::SNMP_Bank_Address_1, 0x80000);
      job.P.Set(P::SNMP_Bank_Address_2, 0x80000);
    }
    break;
  case Product_Family::CANopen:
    job.H.Set(H::SNMP_Bank_Address_1, 0x68A00);
    job.H.Set(H::SNMP_Bank_Address_2, 0x6BA00);
    break;
  case Product_Family::MBus:
    job.MBN.Set(MBN::SNMP_Bank_Address_1, 0x80000);
    job.MBN.Set(MBN::SNMP_Bank_Address_2, 0x80000);
    break;
  case Product_Family::EtherNetIP:
    job.P.Set(P::SNMP_Bank_Address_1, 0x80000);
    job.P.Set(P::SNMP_Bank_Address_2, 0x83000);
    break;
  case Product_Family::CAN:
  case Product_Family::DeviceNet_Master:
  case Product_Family::DeviceNet_Slave:
  case Product_Family::Profibus_Slave:
  case Product_Family::Modbus_Slave:
  case Product_Family::J1939:
  case Product_Family::NMEA_2000:
  case Product_Family::Serial:
  case Product_Family::Modbus_TCP_Slave:
  case Product_Family::PROFINET_SNMP:
  case Product_Family::DMX:
  case Product_Family::Ethernet:
    job.H.Set(H::SNMP_Bank_Address_1, 0x68800);
    job.H.Set(H::SNMP_Bank_Address_2, 0x6B800);
    if (param_bank) {
      job.P.Set(P::SNMP_Bank_Address_1, 0x80000);
      job.P.Set(P::SNMP_Bank_Address_2, 0x83000);
    }
    break;
  }

  // The counts: in the parameter record too where it has a bank of its own,
  // in the M-Bus network record on the M-Bus products.
  if (param_bank) {
    job.P.Set(P::SNMP_Read_Count, read_count);
    job.P.Set(P::SNMP_Write_Count, write_count);
  } else if (job.Row.Family == Product_Family::MBus) {
    job.MBN.Set(MBN::SNMP_Count, read_count);
    job.MBN.Set(MBN::SNMP_Word_764, write_count);
  }
}

std::span<const uint8_t> SNMP_Trap_Image(const Compile_Job& job) { return job.Tables.SNMP_Traps; }

// Modbus TCP master access -------------------------------------------------

void Reset_Modbus_TCP_Access(Compile_Job& job) {
  job.Tables.Modbus_TCP_Access.assign(Modbus_TCP_Access_Image_Size, 0);
}

void Encode_Modbus_TCP_Access(Compile_Job& job) {
  const uint32_t count = 0;
  job.H.Set(H::Master_Access_Count, count);
  job.P.Set(P::Master_Access_Count, count);
}

std::span<const uint8_t> Modbus_TCP_Access_Image(const Compile_Job& job) {
  return job.Tables.Modbus_TCP_Access;
}

// CANopen ------------------------------------------------------------------

namespace {

constexpr const Field* CANopen_Counts_H[] = {&H::SDO_Server_Read_Count, &H::SDO_Server_Write_Count,
                                             &H::SDO_Client_Read_Count, &H::SDO_Client_Write_Count,
                                             &H::Receive_PDO_Count,     &H::Transmit_PDO_Count};
constexpr const Field* CANopen_Counts_P[] = {&P::SDO_Server_Read_Count, &P::SDO_Server_Write_Count,
                                             &P::SDO_Client_Read_Count, &P::SDO_Client_Write_Count,
                                             &P::Receive_PDO_Count,     &P::Transmit_PDO_Count};

} // namespace

void Reset_CANopen(Compile_Job& job) {
  for (size_t i = 0; i < std::size(CANopen_Counts_H); ++i) {
    job.H.Set(*CANopen_Counts_H[i], 0);
    job.P.Set(*CANopen_Counts_P[i], 0);
  }
  job.Tables.CANopen.assign(CANopen_Tables_Image_Size, 0);
  job.Tables.Node_Guard.assign(Node_Guard_Image_Size, 0);
  if (job.Row.Has(Feature::Node_Guard_Tables)) {
    job.H.Set(H::Node_Guard_Count, 0);
    job.P.Set(P::Node_Guard_Count, 0);
  }
}

void Encode_CANopen_Tables(Compile_Job& job) {
  for (const Field* count : CANopen_Counts_H)
    job.H.Set(*count, 0);
  for (size_t i = 0; i < std::size(CANopen_Counts_H); ++i)
    job.P.Set(*CANopen_Counts_P[i], job.H.Get(*CANopen_Counts_H[i]));
  if (job.Row.Has(Feature::Node_Guard_Tables)) {
    const uint32_t node_guard_count = 0;
    job.H.Set(H::Node_Guard_Count, node_guard_count);
    job.P.Set(P::Node_Guard_Count, node_guard_count);
  }
}

std::span<const uint8_t> CANopen_Tables_Image(const Compile_Job& job) { return job.Tables.CANopen; }
std::span<const uint8_t> Node_Guard_Image(const Compile_Job& job) { return job.Tables.Node_Guard; }

// J1939 and NMEA 2000 frames -----------------------------------------------

void Reset_Frame_Tables(Compile_Job& job) {
  std::vector<uint8_t>& t = job.Tables.Frames;
  t.assign(Frame_Tables_Image_Size, 0);
  for (size_t r = 0; r < 2 * Frame_Records; ++r) {
    const size_t at = r * Frame_Record_Size;
    Put_U32(t, at + 0, 0xFFFFFFFF);
    Put_U32(t, at + 4, 0xFFFFFFFF);
    Put_U32(t, at + 8, 0xFFFFFFFF);
    if (r >= Frame_Records)
      t[at + 30] = 1; // a transmit record
  }
}

void Encode_Frame_Tables(Compile_Job& job) {
  // A data area holds at least one byte, except on the SNMP agent (32).
  const bool snmp = job.Row.SNMP_Agent();
  auto total = [&](uint32_t position) { return position == 0 && !snmp ? 1u : position; };
  const uint32_t input_position = 0, output_position = 0;
  job.H.Set(H::Input_Bytes, total(input_position));
  job.H.Set(H::Frame_Receive_Count, 0);
  job.H.Set(H::Output_Bytes, total(output_position));
  job.H.Set(H::Frame_Transmit_Count, 0);
  if (job.Row.Family == Product_Family::J1939) {
    job.P.Set(P::Input_Bytes, job.H.Get(H::Input_Bytes));
    job.P.Set(P::Output_Bytes, job.H.Get(H::Output_Bytes));
    job.P.Set(P::Frame_Receive_Count, job.H.Get(H::Frame_Receive_Count));
    job.P.Set(P::Frame_Transmit_Count, job.H.Get(H::Frame_Transmit_Count));
  }
}

std::span<const uint8_t> Frame_Tables_Image(const Compile_Job& job) { return job.Tables.Frames; }

// CAN frames ---------------------------------------------------------------

void Reset_CAN_Frames(Compile_Job& job) {
  std::vector<uint8_t>& t = job.Tables.CAN_Frames;
  t.assign(CAN_Frame_Records * CAN_Frame_Record_Size, 0);
  for (size_t r = 0; r < CAN_Frame_Records; ++r)
    std::fill_n(t.begin() + static_cast<std::ptrdiff_t>(r * CAN_Frame_Record_Size + 16), 16, 0xFF);
  job.Tables.CAN_Frame_Count = 0;
}

void Encode_CAN_Frames(Compile_Job& job) {
  job.Tables.CAN_Frame_Count = 0;
  job.H.Set(H::CAN_Frame_Count, job.Tables.CAN_Frame_Count);
  job.P.Set(P::CAN_Frame_Count, job.Tables.CAN_Frame_Count);
}

std::span<const uint8_t> CAN_Frame_Image(const Compile_Job& job) {
  return std::span(job.Tables.CAN_Frames).first(job.Tables.CAN_Frame_Count * CAN_Frame_Record_Size);
}

// DeviceNet ----------------------------------------------------------------

void Reset_DeviceNet(Compile_Job& job) {
  std::vector<uint8_t>& t = job.Tables.DeviceNet;
  t.assign(DeviceNet_Image_Size, 0);
  // Unused byte map entries are 0xFFFF, 0xFFFF.
  std::fill(t.begin() + DeviceNet_Slave_Area, t.end(), 0xFF);
}

void Encode_DeviceNet(Compile_Job& job) {
  job.H.Set(H::DeviceNet_Slave_Count, 0);
  job.H.Set(H::DeviceNet_Input_Map_Count, 0);
  job.H.Set(H::DeviceNet_Output_Map_Count, 0);
}

std::span<const uint8_t> DeviceNet_Image(const Compile_Job& job) { return job.Tables.DeviceNet; }

// DMX ----------------------------------------------------------------------

void Reset_DMX(Compile_Job& job) { job.Tables.DMX.assign(DMX_Image_Size, 0); }

void Encode_DMX_Defaults(Compile_Job&) {}

std::span<const uint8_t> DMX_Image(const Compile_Job& job) { return job.Tables.DMX; }

// M-Bus --------------------------------------------------------------------

void Reset_MBus(Compile_Job& job) {
  job.MBP.Reset();
  job.MBN.Reset();
  job.Tables.MBus_SNMP.clear();
  job.Tables.MBus_SNMP_Count = 0;
  if (job.Row.SNMP_Agent()) { // 21
    job.MBP.Set(MBP::Device_58, 224);
    job.MBP.Set(MBP::Device_96, 224);
    job.MBN.Set(MBN::Device_59, 224);
    job.Tables.MBus_SNMP.assign(MBus_SNMP_Records * MBus_SNMP_Record_Size, 0);
    Reset_SNMP_Traps(job);
  }
}

size_t Encode_MBus_Network(Compile_Job& job, size_t start) {
  // An empty network: the offset of the first node record and the offset
  // after the VIF text area, both just after this header.
  std::vector<uint8_t>& a = job.Images[MBus_A].Raw();
  const size_t end = start + 8;
  if (a.size() < end)
    a.resize(end, 0);
  Put_U32(a, start, end);
  Put_U32(a, start + 4, end);
  job.Images[MBus_A].Note(Segment_Kind::MBus_Network, start, end - start);
  return end;
}

void Encode_MBus_SNMP_Map(Compile_Job& job) {
  job.Tables.MBus_SNMP_Count = 0;
  job.MBN.Set(MBN::SNMP_Count, job.Tables.MBus_SNMP_Count);
  job.MBN.Set(MBN::SNMP_Word_764, 0);
  job.MBN.Set(MBN::SNMP_Bank_Address_1, 0x80000);
  job.MBN.Set(MBN::SNMP_Bank_Address_2, 0x80000);
}

std::span<const uint8_t> MBus_SNMP_Image(const Compile_Job& job) {
  return std::span(job.Tables.MBus_SNMP).first(job.Tables.MBus_SNMP_Count * MBus_SNMP_Record_Size);
}

} // namespace weldar
