#include "compiler/Compile_Banks.h"

#include "app/Common_Routines.h"
#include "compiler/Compile_Job.h"
#include "compiler/Device_Records.h"
#include "compiler/Param_Steps.h"
#include "compiler/Table_Steps.h"
#include "platform/Atomic_File.h"
#include "platform/Weldar_Error.h"
#include "platform/Xml_Doc.h"

#include <algorithm>
#include <system_error>

namespace weldar {

namespace {

// Serialising steps: append to an image at its current length.
void Add_Header(Compile_Job& j, Image_Index i) {
  j.Images[i].Append(Segment_Kind::Header_Image, Header_Image(j.H), Record_Kind::Header);
}
void Add_Param(Compile_Job& j, Image_Index i, const Record& r) {
  j.Images[i].Append(Segment_Kind::Param_Image, Param_Image(r), r.Kind());
}
void Add(Compile_Job& j, Image_Index i, Segment_Kind kind, std::span<const uint8_t> bytes) {
  j.Images[i].Append(kind, bytes);
}
void Add_SNMP(Compile_Job& j, Image_Index i) { Add(j, i, Segment_Kind::SNMP_Trap_Image, SNMP_Trap_Image(j)); }

// The SNMP objects table is encoded only when the parameter step read the
// SNMP map value 1; otherwise its counts are 0 and its image stays as reset.
void SNMP_Map_Check(Compile_Job& j) {
  if (j.SNMP_Map == 1) {
    Encode_SNMP_Traps(j);
  } else {
    j.H.Set(H::SNMP_Read_Count, 0);
    j.H.Set(H::SNMP_Write_Count, 0);
  }
}

// The compile drivers, one per family of product types. Every image starts
// empty, so each driver appends from offset 0.

void Compile_Modbus_TCP_Slave(Compile_Job& j) { // 12, 17
  const bool t17 = j.Type == 17;
  j.H.Reset();
  j.P.Reset();
  if (t17)
    Reset_SNMP_Traps(j);
  Save_Par_Modbus_TCP_Slave(j);
  if (t17)
    SNMP_Map_Check(j);
  Add_Header(j, Image_0);
  if (t17) {
    Add_SNMP(j, Image_0);
    Add_SNMP(j, Image_3);
  }
  Add_Param(j, Image_2, j.P);
}

void Compile_CAN(Compile_Job& j) { // 0, 15, 27, 34
  const bool snmp = j.Type == 15 || j.Type == 34;
  j.H.Reset();
  j.P.Reset();
  Reset_CAN_Frames(j);
  if (snmp)
    Reset_SNMP_Traps(j);
  Run_Param_Step(j);
  Encode_CAN_Frames(j);
  if (snmp)
    Encode_SNMP_Traps(j);
  j.P.Set(P::Bank_Address_200, 0x80000);
  Add_Header(j, Image_0);
  Add(j, Image_1, Segment_Kind::CAN_Frames, CAN_Frame_Image(j));
  if (snmp)
    Add_SNMP(j, Image_0);
  if (j.Type == 0)
    Add_Param(j, Image_2, j.P);
}

void Compile_DeviceNet_Master(Compile_Job& j) { // 1
  j.H.Reset();
  Reset_DeviceNet(j);
  Encode_DeviceNet(j);
  Run_Param_Step(j);
  Add(j, Image_0, Segment_Kind::DeviceNet, DeviceNet_Image(j));
  Add_Header(j, Image_0);
}

void Compile_Header_Only(Compile_Job& j) { // 2, 23
  j.H.Reset();
  Run_Param_Step(j);
  Add_Header(j, Image_0);
}

void Compile_Profibus_Slave(Compile_Job& j) { // 3
  j.R3.Reset();
  Run_Param_Step(j);
  Add_Param(j, Image_0, j.R3);
}

void Compile_Modbus_Master(Compile_Job& j) { // 4, 18, 25, 30, 1018, 2004
  const int t = j.Type;
  const bool snmp = Type_In(t, {18, 30, 1018});
  j.H.Reset();
  j.P.Reset();
  Reset_Modbus_Access(j);
  if (snmp)
    Reset_SNMP_Traps(j);
  Run_Param_Step(j);
  Encode_Modbus_Access(j);
  if (snmp)
    SNMP_Map_Check(j);
  if (t == 4 || t == 2004)
    j.P.Set(P::Bank_Address_196, 0x80000);
  else if (t == 18)
    j.P.Set(P::Bank_Address_196, 0x86000);
  if (snmp)
    Add_SNMP(j, Image_0);
  Add_Header(j, Image_0);
  Add(j, Image_0, Segment_Kind::Modbus_Access, Modbus_Access_Image(j));
  if (t == 4 || t == 2004) {
    Add_Param(j, Image_1, j.P);
    Add(j, Image_2, Segment_Kind::Modbus_Access, Modbus_Access_Image(j));
  } else if (t == 18) {
    Add_Param(j, Image_1, j.P);
    Add_SNMP(j, Image_2);
    Add(j, Image_2, Segment_Kind::Modbus_Access, Modbus_Access_Image(j));
  }
}

void Compile_Modbus_Slave(Compile_Job& j) { // 5, 16, 26, 37
  const bool snmp = j.Type == 16 || j.Type == 37;
  j.H.Reset();
  if (snmp)
    Reset_SNMP_Traps(j);
  Run_Param_Step(j);
  if (j.Type == 37)
    Encode_SNMP_Traps(j);
  else if (snmp)
    SNMP_Map_Check(j);
  Add_Header(j, Image_0);
  if (snmp)
    Add_SNMP(j, Image_0);
}

void Compile_J1939(Compile_Job& j) { // 6, 14, 32
  const int t = j.Type;
  j.H.Reset();
  j.P.Reset();
  Reset_Frame_Tables(j);
  if (t == 32)
    Reset_SNMP_Traps(j);
  Run_Param_Step(j);
  Encode_Frame_Tables(j);
  if (t == 32) {
    Encode_SNMP_Traps(j);
    j.H.Set(H::Bank_Address_204, 0x58000);
    j.H.Set(H::Bank_Address_208, 0x5C000);
  }
  Add_Header(j, Image_0);
  Add(j, Image_1, Segment_Kind::Frame_Tables, Frame_Tables_Image(j));
  if (t == 32)
    Add_SNMP(j, Image_0);
  if (t == 6) {
    j.P.Set(P::Bank_Address_204, 0x80000);
    j.P.Set(P::Bank_Address_208, 0x84000);
    Add_Param(j, Image_2, j.P);
  }
}

void Compile_NMEA(Compile_Job& j) { // 7, 28
  j.H.Reset();
  Reset_Frame_Tables(j);
  Run_Param_Step(j);
  Encode_Frame_Tables(j);
  Add_Header(j, Image_0);
  Add(j, Image_1, Segment_Kind::Frame_Tables, Frame_Tables_Image(j));
}

void Compile_CANopen(Compile_Job& j) { // 8, 24, 33
  const int t = j.Type;
  j.H.Reset();
  j.P.Reset();
  j.H.Set(H::Option_131, 0);
  j.P.Set(P::Option_1789, 0);
  Reset_CANopen(j);
  if (t == 33)
    Reset_SNMP_Traps(j);
  Run_Param_Step(j);
  Encode_CANopen_Tables(j);
  if (t == 33) {
    Encode_SNMP_Traps(j);
    const Field* words[] = {&H::Bank_Address_224, &H::Bank_Address_228, &H::Bank_Address_232,
                            &H::Bank_Address_236, &H::Bank_Address_240, &H::Bank_Address_244};
    const uint32_t values[] = {0x56000, 0x5A000, 0x5E000, 0x60000, 0x62000, 0x63000};
    for (size_t k = 0; k < 6; ++k)
      j.H.Set(*words[k], values[k]);
  }
  Add_Header(j, Image_0);
  if (t == 8 || t == 33)
    Add(j, Image_0, Segment_Kind::Node_Guard, Node_Guard_Image(j));
  if (t == 33)
    Add_SNMP(j, Image_0);
  Add(j, Image_1, Segment_Kind::CANopen_Tables, CANopen_Tables_Image(j));
  if (t == 8) {
    const Field* words[] = {&P::Bank_Address_224, &P::Bank_Address_228, &P::Bank_Address_232,
                            &P::Bank_Address_236, &P::Bank_Address_240, &P::Bank_Address_244};
    const uint32_t values[] = {0x80000, 0x84000, 0x88000, 0x8A000, 0x8C000, 0x8D000};
    for (size_t k = 0; k < 6; ++k)
      j.P.Set(*words[k], values[k]);
    Add_Param(j, Image_2, j.P);
    Add(j, Image_3, Segment_Kind::CANopen_Tables, CANopen_Tables_Image(j));
    Add(j, Image_3, Segment_Kind::Node_Guard, Node_Guard_Image(j));
  }
}

void Compile_Serial(Compile_Job& j) { // 9
  j.H.Reset();
  j.P.Reset();
  Run_Param_Step(j);
  Add_Header(j, Image_0);
  Add_Param(j, Image_2, j.P);
}

// The M-Bus products: the network is laid out twice, once behind the
// parameter block of "bank.bin" and once alone in "bank2.bin".
void Compile_MBus(Compile_Job& j) { // 10, 21
  static constexpr uint8_t Mark[] = {0xC0};
  Reset_MBus(j);
  j.MBus_SNMP_Variable = Is_Variable_Map(Child_Text(j.Par_Gen(), "SNMP_MAP"));

  Bank_Image& a = j.Images[MBus_A];
  a.Put_At(0, Segment_Kind::MBus_Mark, Mark);
  const size_t n = Encode_MBus_Network(j, 1);
  if (j.Type == 21) {
    if (j.MBus_SNMP_Variable)
      Encode_SNMP_Traps(j);
    else
      Encode_MBus_SNMP_Map(j);
  }
  Add_Param(j, MBus_B, j.MBN);
  Bank_Image& c = j.Images[MBus_C];
  c.Append(Segment_Kind::MBus_Mark, a.Bytes().first(1));
  c.Append(Segment_Kind::MBus_Network, a.Bytes().subspan(1, n - 1));

  a.Put_At(Block_Size, Segment_Kind::MBus_Mark, Mark);
  Encode_MBus_Network(j, Block_Size + 1);
  a.Put_At(0, Segment_Kind::Param_Image, Param_Image(j.MBP), Record_Kind::MBus_Param);

  if (j.Type == 21) {
    if (j.MBus_SNMP_Variable)
      Add_SNMP(j, MBus_D);
    else
      Add(j, MBus_D, Segment_Kind::MBus_SNMP, MBus_SNMP_Image(j));
  }
}

void Compile_Modbus_TCP_Master(Compile_Job& j) { // 11, 19
  const bool t19 = j.Type == 19;
  j.H.Reset();
  j.P.Reset();
  Reset_Modbus_TCP_Access(j);
  if (t19)
    Reset_SNMP_Traps(j);
  Run_Param_Step(j);
  Encode_Modbus_TCP_Access(j);
  if (t19) {
    SNMP_Map_Check(j);
    Add_SNMP(j, Image_0);
    Add_Header(j, Image_0);
    Add(j, Image_0, Segment_Kind::Modbus_TCP_Access, Modbus_TCP_Access_Image(j));
  } else {
    Add_Header(j, Image_0);
    Add(j, Image_1, Segment_Kind::Modbus_TCP_Access, Modbus_TCP_Access_Image(j));
    Add_Param(j, Image_2, j.P);
  }
}

void Compile_EtherNetIP(Compile_Job& j) { // 13, 35
  const bool t35 = j.Type == 35;
  j.H.Reset();
  j.P.Reset();
  if (t35)
    Reset_SNMP_Traps(j);
  Run_Param_Step(j);
  if (t35)
    Encode_SNMP_Traps(j);
  Add_Header(j, Image_0);
  Add_Param(j, Image_1, j.P);
  if (t35)
    Add_SNMP(j, Image_2);
}

void Compile_PROFINET_SNMP(Compile_Job& j) { // 20
  j.H.Reset();
  Reset_SNMP_Traps(j);
  Run_Param_Step(j);
  Encode_SNMP_Traps(j);
  Add_Header(j, Image_0);
  Add_SNMP(j, Image_0);
}

void Compile_DMX(Compile_Job& j) { // 22, 29; no header record in their banks
  j.P.Reset();
  Reset_DMX(j);
  Run_Param_Step(j);
  Encode_DMX_Defaults(j);
  Add_Param(j, Image_0, j.P);
  Add(j, j.Type == 22 ? Image_0 : Image_1, Segment_Kind::DMX, DMX_Image(j));
}

void Compile_Ethernet(Compile_Job& j) { // 31
  j.R31.Reset();
  Run_Param_Step(j);
  Add_Param(j, Image_0, j.R31);
}

void Compile_Nothing(Compile_Job&) {} // 36 has no bank files

using Compile_Driver = void (*)(Compile_Job&);

Compile_Driver Driver_Of(int t) {
  if (t == 12 || t == 17)
    return Compile_Modbus_TCP_Slave;
  if (Type_In(t, {0, 15, 27, 34}))
    return Compile_CAN;
  if (t == 1)
    return Compile_DeviceNet_Master;
  if (t == 2 || t == 23)
    return Compile_Header_Only;
  if (t == 3)
    return Compile_Profibus_Slave;
  if (Type_In(t, {4, 18, 25, 30, 1018, 2004}))
    return Compile_Modbus_Master;
  if (Type_In(t, {5, 16, 26, 37}))
    return Compile_Modbus_Slave;
  if (Type_In(t, {6, 14, 32}))
    return Compile_J1939;
  if (t == 7 || t == 28)
    return Compile_NMEA;
  if (Type_In(t, {8, 24, 33}))
    return Compile_CANopen;
  if (t == 9)
    return Compile_Serial;
  if (t == 10 || t == 21)
    return Compile_MBus;
  if (t == 11 || t == 19)
    return Compile_Modbus_TCP_Master;
  if (t == 13 || t == 35)
    return Compile_EtherNetIP;
  if (t == 20)
    return Compile_PROFINET_SNMP;
  if (t == 22 || t == 29)
    return Compile_DMX;
  if (t == 31)
    return Compile_Ethernet;
  if (t == 36)
    return Compile_Nothing;
  throw Weldar_Error("no such product type: " + std::to_string(t));
}

// The file table: which image is written into which file.
using E = Bank_File_Entry;
constexpr E Files_Numbered[] = {
    {"bank1.bin", Image_0}, {"bank2.bin", Image_1}, {"bank3.bin", Image_2}, {"bank4.bin", Image_3}};
constexpr E Files_Bank[] = {{"bank.bin", Image_0}};
constexpr E Files_Bank_2048[] = {{"bank.bin", Image_0, Block_Size}};
constexpr E Files_4[] = {{"bank.bin", Image_0}, {"bank1.bin", Image_1}, {"bank2.bin", Image_2}};
constexpr E Files_7[] = {{"bank1.bin", Image_0, Block_Size}, {"bank2.bin", Image_1}};
constexpr E Files_9[] = {{"bank.bin", Image_0, Block_Size}, {"bank_K64.bin", Image_2}};
constexpr E Files_MBus[] = {
    {"bank.bin", MBus_A}, {"bank1.bin", MBus_B}, {"bank2.bin", MBus_C}, {"bank3.bin", MBus_D}};
constexpr E Files_11[] = {{"bank1.bin", Image_0, Block_Size}, {"bank2.bin", Image_1}, {"bank3.bin", Image_2}};
constexpr E Files_17[] = {
    {"bank.bin", Image_0}, {"bank1.bin", Image_2}, {"bank1_K64.bin", Image_2}, {"bank2_K64.bin", Image_3}};
constexpr E Files_35[] = {{"bank.bin", Image_0, Block_Size}, {"bank1.bin", Image_1}, {"bank2.bin", Image_2}};

} // namespace

std::span<const Bank_File_Entry> Bank_Files_Of(int t) {
  const std::span<const E> numbered(Files_Numbered);
  if (t == 8)
    return numbered;
  if (t == 0 || t == 6)
    return numbered.first(3);
  if (Type_In(t, {14, 15, 24, 27, 29, 32, 33, 34}))
    return numbered.first(2);
  if (Type_In(t, {1, 3, 5, 16, 19, 20, 22, 23, 25, 26, 30, 31, 37}))
    return Files_Bank;
  if (t == 2)
    return Files_Bank_2048;
  if (Type_In(t, {4, 18, 1018, 2004}))
    return Files_4;
  if (t == 7 || t == 28)
    return Files_7;
  if (t == 9)
    return Files_9;
  if (t == 10 || t == 21)
    return Files_MBus;
  if (t == 11)
    return Files_11;
  if (t == 12)
    return std::span<const E>(Files_17).first(2);
  if (t == 17)
    return Files_17;
  if (t == 13)
    return std::span<const E>(Files_35).first(2);
  if (t == 35)
    return Files_35;
  return {}; // 36
}

Compiled_Banks Compile_Banks(int product_type, const Project_Files& files) {
  Compile_Job job(product_type, files);
  Driver_Of(product_type)(job);

  Compiled_Banks banks;
  banks.Product_Type = product_type;
  const std::span<const Bank_File_Entry> entries = Bank_Files_Of(product_type);
  for (size_t k = 0; k < entries.size(); ++k) {
    const Bank_File_Entry& e = entries[k];
    Bank_Image& image = job.Images[e.Image];
    const size_t length = e.Length == Image_Length ? image.Length() : e.Length;
    Bank_File f;
    f.Name = std::string(e.Name);
    for (const Segment& s : image.Segments())
      if (s.Offset < length || (s.Length == 0 && s.Offset == length)) // empty tables show where they go
        f.Segments.push_back({s.Kind, s.Record, s.Offset, std::min(s.Length, length - s.Offset)});
    const bool used_again = std::any_of(entries.begin() + static_cast<std::ptrdiff_t>(k) + 1, entries.end(),
                                        [&](const Bank_File_Entry& later) { return later.Image == e.Image; });
    if (used_again)
      f.Bytes.assign(image.Bytes().begin(), image.Bytes().end());
    else
      f.Bytes = std::move(image.Raw());
    f.Bytes.resize(length, 0);
    banks.Files.push_back(std::move(f));
  }
  return banks;
}

} // namespace weldar
