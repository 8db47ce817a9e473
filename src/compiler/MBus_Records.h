#pragma once
// The M-Bus network as the converter reads it from its banks, described
// once: the encoder writes through these fields and `weldar-cli inspect`
// names them. A network laid out from offset s starts with two offsets (the
// first node record, the end of the VIF text area), then the node records,
// the variable records node by node, the VIF texts and, when the project has
// "ParGen.xml", the settings tail. Every offset inside is an offset in the
// bank image, not in the network. Little-endian unless a field says so.
#include "compiler/Table_Records.h"

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace weldar {

struct Segment;

namespace MBus_Net_Header {
inline constexpr uint32_t Size = 8;
inline constexpr Table_Field First_Node{"first_node_record", 0, 4};
inline constexpr Table_Field Text_End{"vif_text_end", 4, 4};
inline constexpr Table_Field Layout[] = {First_Node, Text_End};
static_assert(Is_Packed(Layout, Size));
} // namespace MBus_Net_Header

// One polled meter.
namespace MBus_Node {
inline constexpr uint32_t Size = 23;
inline constexpr Table_Field ID_Type{"id_type", 0, 1}; // 0 primary, 1 secondary address
inline constexpr Table_Field Address{"address", 1, 4, Table_Field_Kind::Number_MSB_First};
inline constexpr Table_Field Variables{"variables", 5, 2};
inline constexpr Table_Field First_Variable{"first_variable_record", 7, 4};
inline constexpr Table_Field SND_NKE{"snd_nke", 11, 1};
inline constexpr Table_Field Reset_App{"application_reset", 12, 1};
inline constexpr Table_Field Node_State{"node_state_mapped", 13, 1};
inline constexpr Table_Field Add_NS{"node_state_address", 14, 2};
inline constexpr Table_Field Ident_Num{"ident_number_mapped", 16, 1};
inline constexpr Table_Field Add_IN{"ident_number_address", 17, 2};
inline constexpr Table_Field BCD_IN{"ident_number_bcd_to_int", 19, 1};
inline constexpr Table_Field Swap_IN{"ident_number_swap", 20, 1};
inline constexpr Table_Field Var_List_Type{"variable_list_type", 21, 1}; // 0 by type, 1 by position
inline constexpr Table_Field Frames{"frames_to_read", 22, 1};
inline constexpr Table_Field Layout[] = {ID_Type,   Address,    Variables,     First_Variable, SND_NKE,
                                         Reset_App, Node_State, Add_NS,        Ident_Num,      Add_IN,
                                         BCD_IN,    Swap_IN,    Var_List_Type, Frames};
static_assert(Is_Packed(Layout, Size));
} // namespace MBus_Node

// One record of a meter's answer copied into the process image; the SNMP
// agent's record carries a post operation byte more.
namespace MBus_Variable {
inline constexpr uint32_t Size = 26;
inline constexpr uint32_t Size_With_Post_Operation = 27;
inline constexpr Table_Field Type_Of_Data{"type_of_data", 0, 1};
inline constexpr Table_Field Function{"function", 1, 1};     // EN 13757-3 function field code
inline constexpr Table_Field Data_Field{"data_field", 2, 1}; // EN 13757-3 DIF data field code
inline constexpr Table_Field Value_Address{"value_address", 3, 2};
inline constexpr Table_Field Scale{"scale_mapped", 5, 1};
inline constexpr Table_Field Scale_Address{"scale_address", 6, 2};
inline constexpr Table_Field Unit{"subunit", 8, 1};
inline constexpr Table_Field Storage{"storage_number", 9, 4};
inline constexpr Table_Field Tariff{"tariff", 13, 4};
inline constexpr Table_Field VIFE{"vife", 17, 1};
inline constexpr Table_Field Options{"options", 18, 1}; // 1 BCD, 2 swap, 4 six-byte time, 8 int32, 16 float
inline constexpr Table_Field Length{"length", 19, 1};
inline constexpr Table_Field VIF_Length{"vif_text_length", 20, 1};
inline constexpr Table_Field VIF_Address{"vif_text", 21, 4};
inline constexpr Table_Field Position{"position", 25, 1};
inline constexpr Table_Field Post_Operation{"post_operation", 26, 1};
inline constexpr Table_Field Layout[] = {Type_Of_Data,  Function, Data_Field, Value_Address, Scale,
                                         Scale_Address, Unit,     Storage,    Tariff,        VIFE,
                                         Options,       Length,   VIF_Length, VIF_Address,   Position};
inline constexpr Table_Field Layout_With_Post_Operation[] = {
    Type_Of_Data, Function, Data_Field, Value_Address, Scale,      Scale_Address, Unit,     Storage,
    Tariff,       VIFE,     Options,    Length,        VIF_Length, VIF_Address,   Position, Post_Operation};
static_assert(Is_Packed(Layout, Size));
static_assert(Is_Packed(Layout_With_Post_Operation, Size_With_Post_Operation));
} // namespace MBus_Variable

// The settings after the VIF texts.
namespace MBus_Tail {
inline constexpr uint32_t Size = 26;
// Addresses in written order, first part first.
inline constexpr Table_Field IP_Address{"ip_address", 0, 4, Table_Field_Kind::Number_MSB_First};
inline constexpr Table_Field Subnet_Mask{"subnet_mask", 4, 4, Table_Field_Kind::Number_MSB_First};
inline constexpr Table_Field Gateway{"gateway", 8, 4, Table_Field_Kind::Number_MSB_First};
inline constexpr Table_Field Enable_Gateway{"gateway_enabled", 12, 1};
inline constexpr Table_Field Ethertype{"profinet_ethertype", 13, 2}; // 0x8894
inline constexpr Table_Field Output_Size{"output_size", 15, 2};
inline constexpr Table_Field Baud{"meter_baud_index", 17, 1};
inline constexpr Table_Field Parity{"meter_parity_index", 18, 1};
inline constexpr Table_Field Request_Delay{"request_delay", 19, 4};
inline constexpr Table_Field Nodes{"nodes", 23, 1};
inline constexpr Table_Field Working_Mode{"working_mode", 24, 1};
inline constexpr Table_Field NS_Error_Code{"node_state_error_code", 25, 1};
inline constexpr Table_Field Layout[] = {IP_Address,    Subnet_Mask, Gateway,      Enable_Gateway,
                                         Ethertype,     Output_Size, Baud,         Parity,
                                         Request_Delay, Nodes,       Working_Mode, NS_Error_Code};
static_assert(Is_Packed(Layout, Size));
} // namespace MBus_Tail

// The SNMP object of the agent's fixed map: a node's state byte, its
// identification number or one variable.
namespace MBus_SNMP_Object {
inline constexpr uint32_t Size = 48;
inline constexpr uint32_t Records = 2048;
inline constexpr Table_Field Address{"process_image_address", 0, 2};
inline constexpr Table_Field Reserved_2{"reserved_2", 2, 2, Table_Field_Kind::Reserved};
inline constexpr Table_Field Size_Bits{"size_bits", 4, 2}; // 24 node state, 64 identification, 160 variable
inline constexpr Table_Field Reserved_6{"reserved_6", 6, 1, Table_Field_Kind::Reserved};
inline constexpr Table_Field Options{"options", 7, 1}; // 0x4 trap on timer
inline constexpr Table_Field Time{"time", 8, 4};
inline constexpr Table_Field Community{"community_name", 12, 16, Table_Field_Kind::Text};
inline constexpr Table_Field Description{"description", 28, 16, Table_Field_Kind::Text};
inline constexpr Table_Field Trap_Address{"trap_address", 44, 4, Table_Field_Kind::Address};
inline constexpr Table_Field Layout[] = {Address, Reserved_2, Size_Bits,   Reserved_6,  Options,
                                         Time,    Community,  Description, Trap_Address};
static_assert(Is_Packed(Layout, Size));
} // namespace MBus_SNMP_Object

// Lists an M-Bus network segment of a bank file: its node, variable and
// tail fields by name and its VIF texts, as far as the bytes hold them.
// Where its structure breaks, the reason goes to `problems` too.
void List_MBus_Network(std::ostream& out, const Segment& s, std::span<const uint8_t> bytes,
                       std::vector<std::string>* problems = nullptr);

} // namespace weldar
