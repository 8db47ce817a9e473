#pragma once
// The DeviceNet master's slave table and byte maps, and the DMX channel
// defaults, as the banks hold them (little-endian, described once for the
// encoders and the bank listing).
#include "compiler/Table_Records.h"
#include "compiler/Table_Steps.h"

namespace weldar {

// A polled slave; 64 records, zero after the reset.
namespace DeviceNet_Slave_Record {
inline constexpr uint32_t Size = 16;
inline constexpr uint32_t Records = 64;
inline constexpr Table_Field ID{"id", 0, 1}; // MAC ID
inline constexpr Table_Field Reserved_1{"reserved_1", 1, 3, Table_Field_Kind::Reserved};
inline constexpr Table_Field NB_IN{"nb_in", 4, 2};
inline constexpr Table_Field NB_OUT{"nb_out", 6, 2};
inline constexpr Table_Field Reserved_8{"reserved_8", 8, 2, Table_Field_Kind::Reserved};
inline constexpr Table_Field Flags{"flags", 10, 2}; // 0x1 reset on DeviceNet, 0x2 reset on PROFINET
inline constexpr Table_Field Input_Start{"input_start", 12, 2};   // input bytes of the slaves before it
inline constexpr Table_Field Output_Start{"output_start", 14, 2}; // output bytes of the slaves before it
inline constexpr Table_Field Layout[] = {ID,         Reserved_1, NB_IN,       NB_OUT,
                                         Reserved_8, Flags,      Input_Start, Output_Start};
static_assert(Is_Packed(Layout, Size));
inline constexpr uint16_t Reset_On_DeviceNet = 0x1;
inline constexpr uint16_t Reset_On_PROFINET = 0x2;
} // namespace DeviceNet_Slave_Record

// A byte placed in a data area; 1,536 per direction, 0xFFFF 0xFFFF after the reset.
namespace DeviceNet_Map_Entry {
inline constexpr uint32_t Size = 4;
inline constexpr uint32_t Records = 1536;
inline constexpr Table_Field Slave_Byte{"slave_byte", 0, 2}; // ID x 1024 + byte number
inline constexpr Table_Field Offset{"offset", 2, 2};         // place in the data area
inline constexpr Table_Field Layout[] = {Slave_Byte, Offset};
static_assert(Is_Packed(Layout, Size));
inline constexpr uint32_t Unused = 0xFFFFFFFF;
} // namespace DeviceNet_Map_Entry

// The DeviceNet image: slave records, 1,024 zero bytes, input map, output map.
namespace DeviceNet_Layout {
inline constexpr uint32_t Slaves_At = 0;
inline constexpr uint32_t Gap_At = DeviceNet_Slave_Record::Records * DeviceNet_Slave_Record::Size;
inline constexpr uint32_t Input_Map_At = Gap_At + 1024;
inline constexpr uint32_t Output_Map_At =
    Input_Map_At + DeviceNet_Map_Entry::Records * DeviceNet_Map_Entry::Size;
inline constexpr uint32_t End = Output_Map_At + DeviceNet_Map_Entry::Records * DeviceNet_Map_Entry::Size;
static_assert(Gap_At == 1024 && Input_Map_At == 2048 && Output_Map_At == 8192);
static_assert(End == DeviceNet_Image_Size);
} // namespace DeviceNet_Layout

// One default level per DMX channel: byte i is channel i + 1.
namespace DMX_Channel {
inline constexpr uint32_t Size = 1;
inline constexpr Table_Field Default_Value{"default_value", 0, 1};
inline constexpr Table_Field Layout[] = {Default_Value};
static_assert(Is_Packed(Layout, Size));
static_assert(DMX_Image_Size == 512 * Size);
} // namespace DMX_Channel

} // namespace weldar
