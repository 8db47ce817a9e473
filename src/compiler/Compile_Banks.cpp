/*
 * Compiles a product type's bank files in memory. Compile_Banks checks the type, builds a fresh
 * Compile_Job and runs the driver that Driver_Of picks for the type's family, unless the type has
 * no bank files. Each driver resets the records and tables it uses, runs the parameter step and
 * table encoders, then appends header, parameter and table images to numbered Bank_Images.
 * Compile_Banks then walks the family row's bank file table, cutting or padding each image to its
 * entry's length and keeping the segments that fall within it.
 */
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
  // Serialises j.H as it stands at the call, so every H field a driver sets must be set before its
  // Add_Header.
  j.Images[i].Append(Segment_Kind::Header_Image, Header_Image(j.H), Record_Kind::Header);
}
void Add_Param(Compile_Job& j, Image_Index i, const Record& r) {
  // Tags the segment with r's own record kind, so R3, R31 or MBN bytes are listed under their kind
  // rather than as the parameter record.
  j.Images[i].Append(Segment_Kind::Param_Image, Param_Image(r), r.Kind());
}
void Add(Compile_Job& j, Image_Index i, Segment_Kind kind, std::span<const uint8_t> bytes) {
  j.Images[i].Append(kind, bytes);
}
void Add_SNMP(Compile_Job& j, Image_Index i) { Add(j, i, Segment_Kind::SNMP_Trap_Image, SNMP_Trap_Image(j)); }

// The SNMP objects table is encoded only when the parameter step read the
// SNMP map value 1; otherwise its counts are 0 and its image stays as reset.
void SNMP_Map_Check(Compile_Job& j) {
  // SNMP_Map is filled in by the parameter step, so callers run this after that step; any value
  // other than 1 leaves the trap table as reset and zeroes both counts in H.
  if (j.SNMP_Map == 1) {
    Encode_SNMP_Traps(j);
  } else {
    j.H.Set(H::SNMP_Read_Count, 0);
    j.H.Set(H::SNMP_Write_Count, 0);
  }
}

// The compile drivers, one per family of product types: each resets its
// records and tables, runs its family's parameter step and table steps and
// appends the images. Every image starts empty, so each driver appends from
// offset 0.

void Compile_Modbus_TCP_Slave(Compile_Job& j) { // 12; 17 with SNMP
  const bool snmp = j.Row.SNMP_Agent();
  j.H.Reset();
  j.P.Reset();
  if (snmp)
    Reset_SNMP_Traps(j);
  // Runs before SNMP_Map_Check because it sets the SNMP_Map value that the check reads.
  Save_Par_Modbus_TCP_Slave(j);
  if (snmp)
    SNMP_Map_Check(j);
  Add_Header(j, Image_0);
  if (snmp) {
    // The SNMP image goes in twice: after the header in image 0, and alone at the start of image
    // 3; image 1 stays empty.
    Add_SNMP(j, Image_0);
    Add_SNMP(j, Image_3);
  }
  Add_Param(j, Image_2, j.P);
}

void Compile_CAN(Compile_Job& j) { // 0, 27; 15, 34 with SNMP
  const bool snmp = j.Row.SNMP_Agent();
  j.H.Reset();
  j.P.Reset();
  Reset_CAN_Frames(j);
  if (snmp)
    Reset_SNMP_Traps(j);
  Param_Step_CAN(j);
  Encode_CAN_Frames(j);
  if (snmp)
    Encode_SNMP_Traps(j);
  // Set before Add_Param serialises P below; it is set even when the row has no parameter bank and
  // P is never appended.
  j.P.Set(P::Bank_Address_200, 0x80000);
  Add_Header(j, Image_0);
  Add(j, Image_1, Segment_Kind::CAN_Frames, CAN_Frame_Image(j));
  if (snmp)
    Add_SNMP(j, Image_0);
  if (j.Row.Has(Feature::Param_Bank))
    Add_Param(j, Image_2, j.P);
}

void Compile_DeviceNet_Master(Compile_Job& j) { // 1
  j.H.Reset();
  Reset_DeviceNet(j);
  // Runs after H.Reset and Reset_DeviceNet because it sets the three DeviceNet counts in H, which
  // either reset would zero.
  Encode_DeviceNet(j);
  Param_Step_DeviceNet_Master(j);
  // Appended before the header, so image 0 holds the 14,336-byte table at offset 0 and the header
  // from offset 14,336.
  Add(j, Image_0, Segment_Kind::DeviceNet, DeviceNet_Image(j));
  Add_Header(j, Image_0);
}

void Compile_DeviceNet_Slave(Compile_Job& j) { // 2: the header record only
  j.H.Reset();
  Param_Step_DeviceNet_Slave(j);
  Add_Header(j, Image_0);
}

// With an SNMP agent, only the header goes into image 0; otherwise image 0 holds the Profibus
// record R3 alone, with no header.
void Compile_Profibus_Slave(Compile_Job& j) { // 3; 23 with SNMP keeps the header record only
  if (j.Row.SNMP_Agent()) {
    j.H.Reset();
    Param_Step_Profibus_Slave(j);
    Add_Header(j, Image_0);
    return;
  }
  j.R3.Reset();
  Param_Step_Profibus_Slave(j);
  Add_Param(j, Image_0, j.R3);
}

void Compile_Modbus_Master(Compile_Job& j) { // 4, 25, 2004; 18, 30, 1018 with SNMP
  const bool snmp = j.Row.SNMP_Agent();
  const bool param_bank = j.Row.Has(Feature::Param_Bank); // 4, 2004, 18
  j.H.Reset();
  j.P.Reset();
  Reset_Modbus_Access(j);
  if (snmp)
    Reset_SNMP_Traps(j);
  Param_Step_Modbus_Master(j);
  Encode_Modbus_Access(j);
  if (snmp)
    SNMP_Map_Check(j);
  if (param_bank)
    j.P.Set(P::Bank_Address_196, snmp ? 0x86000 : 0x80000);
  // Image 0 takes the SNMP table first, then the header, then the access table, so the header's
  // offset is the SNMP image length, or 0 without SNMP.
  if (snmp)
    Add_SNMP(j, Image_0);
  Add_Header(j, Image_0);
  Add(j, Image_0, Segment_Kind::Modbus_Access, Modbus_Access_Image(j));
  if (param_bank) {
    Add_Param(j, Image_1, j.P);
    // Image 2 repeats the SNMP and access tables without a header, while image 1 holds P alone.
    if (snmp)
      Add_SNMP(j, Image_2);
    Add(j, Image_2, Segment_Kind::Modbus_Access, Modbus_Access_Image(j));
  }
}

void Compile_Modbus_Slave(Compile_Job& j) { // 5, 26; 16, 37 with SNMP
  const bool snmp = j.Row.SNMP_Agent();
  j.H.Reset();
  if (snmp)
    Reset_SNMP_Traps(j);
  Param_Step_Modbus_Slave(j);
  if (snmp)
    SNMP_Map_Check(j);
  Add_Header(j, Image_0);
  if (snmp)
    Add_SNMP(j, Image_0);
}

void Compile_J1939(Compile_Job& j) { // 6, 14; 32 with SNMP
  const bool snmp = j.Row.SNMP_Agent();
  j.H.Reset();
  j.P.Reset();
  Reset_Frame_Tables(j);
  if (snmp)
    Reset_SNMP_Traps(j);
  Param_Step_J1939_NMEA(j);
  Encode_Frame_Tables(j);
  // These header addresses are set only with SNMP, and before Add_Header serialises H.
  if (snmp) {
    Encode_SNMP_Traps(j);
    j.H.Set(H::Bank_Address_204, 0x58000);
    j.H.Set(H::Bank_Address_208, 0x5C000);
  }
  Add_Header(j, Image_0);
  Add(j, Image_1, Segment_Kind::Frame_Tables, Frame_Tables_Image(j));
  if (snmp)
    Add_SNMP(j, Image_0);
  if (j.Row.Has(Feature::Param_Bank)) {
    j.P.Set(P::Bank_Address_204, 0x80000);
    j.P.Set(P::Bank_Address_208, 0x84000);
    Add_Param(j, Image_2, j.P);
  }
}

void Compile_NMEA(Compile_Job& j) { // 7, 28
  j.H.Reset();
  Reset_Frame_Tables(j);
  Param_Step_J1939_NMEA(j);
  Encode_Frame_Tables(j);
  Add_Header(j, Image_0);
  Add(j, Image_1, Segment_Kind::Frame_Tables, Frame_Tables_Image(j));
}

void Compile_CANopen(Compile_Job& j) { // 8, 24; 33 with SNMP
  const bool snmp = j.Row.SNMP_Agent();
  j.H.Reset();
  j.P.Reset();
  // Set after the resets, which would otherwise put their reset values back.
  j.H.Set(H::Option_131, 0);
  j.P.Set(P::Option_1789, 0);
  Reset_CANopen(j);
  if (snmp)
    Reset_SNMP_Traps(j);
  Param_Step_CANopen(j);
  Encode_CANopen_Tables(j);
  if (snmp) {
    Encode_SNMP_Traps(j);
    // The fields and values pair by index, so both lists must keep the same order and the six
    // entries the loop bound expects.
    const Field* words[] = {&H::Bank_Address_224, &H::Bank_Address_228, &H::Bank_Address_232,
                            &H::Bank_Address_236, &H::Bank_Address_240, &H::Bank_Address_244};
    const uint32_t values[] = {0x56000, 0x5A000, 0x5E000, 0x60000, 0x62000, 0x63000};
    for (size_t k = 0; k < 6; ++k)
      j.H.Set(*words[k], values[k]);
  }
  Add_Header(j, Image_0);
  // Image 0 gets the node guard table only for rows with Node_Guard_Tables, whereas image 3 always
  // carries it after the CANopen tables when the row has a parameter bank.
  if (j.Row.Has(Feature::Node_Guard_Tables))
    Add(j, Image_0, Segment_Kind::Node_Guard, Node_Guard_Image(j));
  if (snmp)
    Add_SNMP(j, Image_0);
  Add(j, Image_1, Segment_Kind::CANopen_Tables, CANopen_Tables_Image(j));
  if (j.Row.Has(Feature::Param_Bank)) {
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

void Compile_Serial(Compile_Job& j) { // 9 (36 has no bank files)
  j.H.Reset();
  j.P.Reset();
  Param_Step_Serial(j);
  Add_Header(j, Image_0);
  Add_Param(j, Image_2, j.P);
}

// The M-Bus products: the network is laid out twice, once behind the
// parameter block of "bank.bin" and once alone in "bank2.bin".
void Compile_MBus(Compile_Job& j) { // 10; 21 with SNMP
  // The one-byte mark written ahead of each network layout.
  static constexpr uint8_t Mark[] = {0xC0};
  const bool snmp = j.Row.SNMP_Agent();
  Reset_MBus(j);
  // Par_Gen() loads ParGen.xml on its first call; this flag picks between the trap table and the
  // M-Bus SNMP map, both here and when filling MBus_D.
  j.MBus_SNMP_Variable = Is_Variable_Map(j.Par_Gen().Text("SNMP_MAP", ""));

  Bank_Image& a = j.Images[MBus_A];
  a.Put_At(0, Segment_Kind::MBus_Mark, Mark);
  // The first layout starts at offset 1, right after the mark at offset 0.
  const size_t n = Encode_MBus_Network(j, 1);
  if (snmp) {
    if (j.MBus_SNMP_Variable)
      Encode_SNMP_Traps(j);
    else
      Encode_MBus_SNMP_Map(j);
  }
  Add_Param(j, MBus_B, j.MBN);
  Bank_Image& c = j.Images[MBus_C];
  // c takes a's byte 0 and then n - 1 bytes from offset 1, which is a's first n bytes; for n = 100
  // it copies offsets 0 to 99. This must happen before a is overwritten at offset 0 below.
  c.Append(Segment_Kind::MBus_Mark, a.Bytes().first(1));
  c.Append(Segment_Kind::MBus_Network, a.Bytes().subspan(1, n - 1));

  // The second layout puts a mark at Block_Size and the network from Block_Size + 1; its returned
  // size is not used.
  a.Put_At(Block_Size, Segment_Kind::MBus_Mark, Mark);
  Encode_MBus_Network(j, Block_Size + 1);
  // Written last, after both encodings, over offset 0: it replaces the first mark and as much of
  // the first layout as the parameter image covers.
  a.Put_At(0, Segment_Kind::Param_Image, Param_Image(j.MBP), Record_Kind::MBus_Param);

  if (snmp) {
    if (j.MBus_SNMP_Variable)
      Add_SNMP(j, MBus_D);
    else
      Add(j, MBus_D, Segment_Kind::MBus_SNMP, MBus_SNMP_Image(j));
  }
}

void Compile_Modbus_TCP_Master(Compile_Job& j) { // 11; 19 with SNMP
  const bool snmp = j.Row.SNMP_Agent();
  j.H.Reset();
  j.P.Reset();
  Reset_Modbus_TCP_Access(j);
  if (snmp)
    Reset_SNMP_Traps(j);
  Param_Step_Modbus_TCP_Master(j);
  Encode_Modbus_TCP_Access(j);
  // With SNMP, the SNMP table, header and access table all land in image 0 and P is never
  // appended; without it, the header, access table and P each get an image of their own.
  if (snmp) {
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

void Compile_EtherNetIP(Compile_Job& j) { // 13; 35 with SNMP
  const bool snmp = j.Row.SNMP_Agent();
  j.H.Reset();
  j.P.Reset();
  if (snmp)
    Reset_SNMP_Traps(j);
  Param_Step_EtherNetIP(j);
  if (snmp)
    Encode_SNMP_Traps(j);
  Add_Header(j, Image_0);
  Add_Param(j, Image_1, j.P);
  if (snmp)
    Add_SNMP(j, Image_2);
}

void Compile_PROFINET_SNMP(Compile_Job& j) { // 20
  j.H.Reset();
  Reset_SNMP_Traps(j);
  Param_Step_PROFINET_SNMP(j);
  Encode_SNMP_Traps(j);
  Add_Header(j, Image_0);
  Add_SNMP(j, Image_0);
}

// 22, 29; no header record in their banks. The newer boot loader (29) keeps
// the channel defaults in a bank of their own.
void Compile_DMX(Compile_Job& j) {
  j.P.Reset();
  Reset_DMX(j);
  Param_Step_DMX(j);
  Encode_DMX_Defaults(j);
  Add_Param(j, Image_0, j.P);
  // Rows with New_Boot put the channel defaults alone in image 1; other rows append them right
  // after P in image 0.
  Add(j, j.Row.Has(Feature::New_Boot) ? Image_1 : Image_0, Segment_Kind::DMX, DMX_Image(j));
}

void Compile_Ethernet(Compile_Job& j) { // 31
  j.R31.Reset();
  Param_Step_Ethernet(j);
  Add_Param(j, Image_0, j.R31);
}

using Compile_Driver = void (*)(Compile_Job&);

// Maps each family to its driver; a value that no case names falls out of the switch to the throw.
Compile_Driver Driver_Of(Product_Family family) {
  switch (family) {
  case Product_Family::CAN: return Compile_CAN;
  case Product_Family::DeviceNet_Master: return Compile_DeviceNet_Master;
  case Product_Family::DeviceNet_Slave: return Compile_DeviceNet_Slave;
  case Product_Family::Profibus_Slave: return Compile_Profibus_Slave;
  case Product_Family::Modbus_Master: return Compile_Modbus_Master;
  case Product_Family::Modbus_Slave: return Compile_Modbus_Slave;
  case Product_Family::J1939: return Compile_J1939;
  case Product_Family::NMEA_2000: return Compile_NMEA;
  case Product_Family::CANopen: return Compile_CANopen;
  case Product_Family::Serial: return Compile_Serial;
  case Product_Family::MBus: return Compile_MBus;
  case Product_Family::Modbus_TCP_Master: return Compile_Modbus_TCP_Master;
  case Product_Family::Modbus_TCP_Slave: return Compile_Modbus_TCP_Slave;
  case Product_Family::EtherNetIP: return Compile_EtherNetIP;
  case Product_Family::PROFINET_SNMP: return Compile_PROFINET_SNMP;
  case Product_Family::DMX: return Compile_DMX;
  case Product_Family::Ethernet: return Compile_Ethernet;
  }
  throw Weldar_Error("no compile driver for the product family");
}

} // namespace

std::span<const Bank_File_Entry> Bank_Files_Of(int t) { return Family_Row(t).Bank_Files; }

Compiled_Banks Compile_Banks(int product_type, const Project_Files& files) {
  // Checked before the job is built, because the Compile_Job constructor looks up Family_Row for
  // the type.
  if (!Is_Product_Type(product_type))
    throw Weldar_Error("no such product type: " + std::to_string(product_type));
  Compile_Job job(product_type, files);
  // A type without bank files (36) has nothing to compile.
  if (!job.Row.Bank_Files.empty())
    Driver_Of(job.Row.Family)(job);

  Compiled_Banks banks;
  banks.Product_Type = product_type;
  const std::span<const Bank_File_Entry> entries = Bank_Files_Of(product_type);
  for (size_t k = 0; k < entries.size(); ++k) {
    const Bank_File_Entry& e = entries[k];
    Bank_Image& image = job.Images[e.Image];
    // Image_Length takes the image's own length; any other entry length fixes the file size,
    // cutting the image short or padding it below.
    const size_t length = e.Length == Image_Length ? image.Length() : e.Length;
    Bank_File f;
    f.Name = std::string(e.Name);
    // A segment is kept if it starts inside the file, or if it is empty and sits exactly at its
    // end, with its length clipped. For example, with length 4,096 a segment of 200 bytes at
    // offset 4,000 is kept with length 96. Because the offset never exceeds length, length -
    // s.Offset cannot underflow.
    for (const Segment& s : image.Segments())
      if (s.Offset < length || (s.Length == 0 && s.Offset == length)) // empty tables show where they go
        f.Segments.push_back({s.Kind, s.Record, s.Offset, std::min(s.Length, length - s.Offset)});
    // The bytes are copied while a later entry still reads the same image; only the last entry for
    // an image moves the storage out, since moving earlier would leave later entries without the
    // bytes.
    const bool used_again = std::any_of(entries.begin() + static_cast<std::ptrdiff_t>(k) + 1, entries.end(),
                                        [&](const Bank_File_Entry& later) { return later.Image == e.Image; });
    if (used_again)
      f.Bytes.assign(image.Bytes().begin(), image.Bytes().end());
    else
      f.Bytes = std::move(image.Raw());
    // Pads with zeros up to the entry length, or truncates to it.
    f.Bytes.resize(length, 0);
    banks.Files.push_back(std::move(f));
  }
  return banks;
}

} // namespace weldar
