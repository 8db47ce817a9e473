#pragma once
// A scan saved as the project's M-Bus network: each meter kept becomes a
// node and each of its records a variable, through the network model, so
// the editor, the compiler and the SNMP table read it as any other network.
// The scan window's "Save Conf." and `weldar-cli mbus-scan --save` both
// save through here.
#include "mbus/MBus_Decode.h"
#include "mbus/MBus_Network.h"

#include <filesystem>
#include <vector>

namespace weldar {

// What the scan was run with, as the nodes keep it.
struct Scan_Save_Options {
  bool Secondary = false; // the scan walked the secondary addresses
  bool SND_NKE = false;
  bool App_Reset = false;
  int32_t Cut_After = 3;  // telegrams read per meter
  bool Check_BCD = false; // "Check BCD to int if Variable is BCD"
};

// The editor's dimension of a record's data field code (EN 13757-3 DIF bits
// 0..3): 8, 16, 24, 32 bit, 32 real, 48, 64 bit, or "Variable Length";
// -1 for a code without one (none, selection, special functions).
int Scan_Dimension(int data_field);
// The editor's function index of a record's function field: the record
// counts maximum 1 and minimum 2, the editor's list the other way round.
int Scan_Function_Field(int record_function);

// One record as a variable; `position` counts from 1 in the meter's list.
TVariabile Scan_Variable(const TVariable_MBus& record, int position, bool check_bcd);
// One meter as a node, with all its records.
TNodo Scan_Node(const TSlave_MBus& slave, const Scan_Save_Options& options);

enum class Scan_Save_Mode {
  Append, // the nodes go after those of the file (a new file when there is none)
  Replace // the file holds only the scanned nodes
};

// Writes the meters into `file` (atomically) and returns the number of
// nodes added; with no meter nothing is written and 0 returned. The file is
// read first in both modes: one that is not a network file (malformed XML)
// throws Weldar_Error naming it and is left as it was.
int Save_Scan_Configuration(const std::filesystem::path& file, const std::vector<TSlave_MBus>& slaves,
                            const Scan_Save_Options& options, Scan_Save_Mode mode, int product_type);

} // namespace weldar
