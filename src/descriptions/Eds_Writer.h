#pragma once
// The CANopen Electronic Data Sheet (CiA 306) of the products with a CANopen
// side: the converter as a CANopen slave with a fixed set of communication
// objects, a receive and transmit PDO per row of the project's PDO table, and
// one manufacturer object per index of its SDO server table.
#include "app/Projects.h"
#include "platform/Clock.h"
#include "tables/CANopen_Tables.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace weldar {

struct EDS_PDO {
  uint32_t COB_ID = 0;     // bit 31 set: the PDO is not valid (CiA 301)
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

// The PDO limits (Max_EDS_PDOs, Max_PDO_Dimension) and the places the SDO
// server table may give its objects (Check_SDO_Place, Check_SDO_Rows) are
// the tables' own rules: the windows check them, this writer refuses a file
// that breaks them.

// Reads "PDO_CANopen.xml" and "SDO_Server_CANopen.xml" through their table
// descriptions (missing files give none; only the attributes read here must
// be present). Throws Weldar_Error, naming the file and row, when a file cannot be
// read or parsed, an SDO row has no numeric Index, SubIndex or NByte, an
// object lies outside the manufacturer's area the SDO table may use, a row
// fails Check_SDO_Rows, or a PDO list does not fit (more than 30 PDOs, a
// dimension outside 0 to 8). A sub-index given twice on one index is
// described once, by its first row.
EDS_Inputs Read_EDS_Inputs(const Project_Files& files);

// "MM-DD-YYYY" and the 12-hour "hh:mmAM" / "hh:mmPM" of the EDS format.
std::string EDS_Date(const std::tm& t);
std::string EDS_Time(const std::tm& t);

// The file as lines (no line ends), dated `now`. Throws Weldar_Error when an
// object's sub-indexes fail Check_SDO_Rows.
std::vector<std::string> Build_EDS(int product_type, const EDS_Inputs& inputs, const std::tm& now);

// Reads the inputs and replaces `path` with the file, dated by the clock's
// local time. Throws Weldar_Error; nothing is written then.
void Write_EDS(int product_type, const Project_Files& files, const std::filesystem::path& path, Clock& clock);

} // namespace weldar
