#pragma once
// The validation of the communication parameters: what OK of the settings
// window checks before "ParGen.xml" is written, and what `weldar-cli check`
// runs. The checks stop at the first failing field.
#include "app/Projects.h"
#include "lang/Message_Catalog.h"
#include "platform/Check_Result.h"
#include "settings/ParGen_File.h"
#include "tables/Modbus_Master_Table.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace weldar {

// Bytes of poll status bits (one bit per poll) that the PROFINET image holds
// after the polls address.
struct Poll_Bytes {
  int Num_Modbus_Polls = 0; // the Modbus master access table
  int Num_CAN_Polls = 0;    // the CAN frame tables
};

// The bytes of one bit per poll over the frames of the CAN frame tables
// ("Receive_Frames", "Send_Frames"), for product type 0; a missing file counts
// no frames.
int Read_Number_CAN_Polls(int product_type, const Project_Files& files);
// Both counts; the Modbus one is Read_Number_Modbus_Polls of the Modbus
// master access table, read through the table model. Throws
// Weldar_Error when a file is not well-formed.
Poll_Bytes Read_Poll_Bytes(int product_type, const Project_Files& files);

// The first failing check of the product type's fields, or success. Numbers
// are decimal integers; a text that is not one fails its range check. Last,
// every text must fit the window's length limit and hold only what the file
// can store, and every number must fit its field in the device
// (ParGen_Limits.h).
Check_Result Controllo_Dati(int product_type, const ParGen_Fields& fields, const Poll_Bytes& polls);

// What the compile checks before it encodes a project's "ParGen.xml": every
// element the file holds is a value of its form (Find_Stored_Fault: the
// compiler reads some flags and list numbers as they stand), then
// Controllo_Dati over the values the file gives. A project without the file
// passes. Throws Weldar_Error when the file cannot be read or is not
// well-formed XML.
Check_Result Check_ParGen_File(int product_type, const Project_Files& files);

// Every character is 0-9, A-F or a-f; an empty text passes.
bool check_Hex_Privacy_Pass(std::string_view text);

} // namespace weldar
