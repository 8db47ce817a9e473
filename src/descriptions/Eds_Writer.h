#pragma once
// The CANopen Electronic Data Sheet (CiA 306) of the products with a CANopen
// side: the converter as a CANopen slave with a fixed set of communication
// objects, a receive and transmit PDO per row of the project's PDO table, and
// one manufacturer object per index of its SDO server table.
#include "app/Projects.h"
#include "platform/Clock.h"

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace weldar {

struct EDS_PDO {
  long long COB_ID = 0;
  long long Dimension = 8; // mapped bytes
};

struct SDO_Sub_Type {
  int Sub = 0;            // sub-index
  long long Quantity = 0; // bytes: 1, 2, or anything else for four
  bool Readonly = false;
  std::string Mnemonic;
};

struct SDO_Index {
  int Index = 0;
  std::vector<SDO_Sub_Type> Sub_Indexs; // sorted by Sub, one entry per sub-index
};

struct EDS_Inputs {
  std::vector<EDS_PDO> Receive, Transmit;
  std::vector<SDO_Index> Objects; // in order of first appearance
};

// The PDO and manufacturer object dictionary entries that fit in one file.
constexpr int Max_EDS_PDOs = 30; // per direction: the objects 0x7000-0x701D and 0x7050-0x706D
constexpr int Max_PDO_Dimension = 8;

// Reads "PDO_CANopen.xml" and "SDO_Server_CANopen.xml" (missing files give
// none). Throws Weldar_Error, naming the file and row, when a file cannot be
// read or parsed, an SDO row has no numeric Index, SubIndex or NByte, an
// object lies outside the manufacturer's area the SDO table may use, or a PDO
// list does not fit (more than 30 PDOs, a dimension outside 0 to 8). A
// sub-index given twice on one index is described once, by its first row.
EDS_Inputs Read_EDS_Inputs(const Project_Files& files);

// "MM-DD-YYYY" and the 12-hour "hh:mmAM" / "hh:mmPM" of the EDS format.
std::string EDS_Date(const std::tm& t);
std::string EDS_Time(const std::tm& t);

// The file as lines (no line ends), dated `now`.
std::vector<std::string> Build_EDS(int product_type, const EDS_Inputs& inputs, const std::tm& now);

// Reads the inputs and replaces `path` with the file, dated by the clock's
// local time. Throws Weldar_Error; nothing is written then.
void Write_EDS(int product_type, const Project_Files& files, const std::filesystem::path& path, Clock& clock);

} // namespace weldar
