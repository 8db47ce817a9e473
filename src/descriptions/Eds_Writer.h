#pragma once
// The CANopen Electronic Data Sheet (CiA 306) of the products with a CANopen
// side: the converter as a CANopen slave with a fixed set of communication
// objects, a receive and transmit PDO per row of the project's PDO table, and
// one manufacturer object per index of its SDO server table.
#include "app/Projects.h"
#include "platform/Clock.h"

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

// The PDO and manufacturer object dictionary entries that fit in one file.
constexpr int Max_EDS_PDOs = 30; // per direction: the objects 0x7000-0x701D and 0x7050-0x706D
constexpr int Max_PDO_Dimension = 8;

// The places the SDO server table may give its objects. CiA 301 reserves
// sub-index 255, and an EDS counts an object's sub-entries, sub-index 0
// among them, in one byte (SubNumber): an index holds at most 254
// sub-indexes. Sub-index 0 of an object with sub-indexes is their count
// (UNSIGNED8), so a row may use sub-index 0 only as the index's one entry.
constexpr long long Max_SDO_Sub_Index = 254;
constexpr size_t Max_SDO_Sub_Indexes = 254;

// An SDO server table row as the object dictionary sees it.
struct SDO_Row_Place {
  long long Index = 0;
  long long Sub = 0;
};

// Why a row's index or sub-index alone cannot be described (where it is
// entered): empty when it can.
std::optional<std::string> Check_SDO_Place(const SDO_Row_Place& place);

// The first row of a table (read rows, then write rows) that cannot be
// described beside the rows before it, with the reason; empty when every row
// fits. `Row` is the row's position in `rows`, from 0.
struct SDO_Row_Fault {
  size_t Row = 0;
  std::string Reason;
};
std::optional<SDO_Row_Fault> Check_SDO_Rows(std::span<const SDO_Row_Place> rows);

// Reads "PDO_CANopen.xml" and "SDO_Server_CANopen.xml" (missing files give
// none). Throws Weldar_Error, naming the file and row, when a file cannot be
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
