#pragma once
// The CANopen tables of the CANopen products: the SDO server table
// ("SDO_Server_CANopen.xml"), the SDO client table ("SDO_Client_CANopen.xml")
// and the PDO table ("PDO_CANopen.xml"), with the rules their windows apply
// besides the grid, so the windows, the compiler, the EDS writer and
// weldar-cli read these files through one description.
#include "app/Projects.h"
#include "tables/Project_Tables.h"
#include "tables/Table_Model.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace weldar {

inline constexpr int SDO_Server_Rows = 500; // per grid
inline constexpr int SDO_Client_Rows = 256;
inline constexpr int PDO_Rows = 30;

// The PDOs one EDS describes per direction: the data objects 0x7000-0x701D
// and 0x7050-0x706D, one per PDO row. A PDO maps at most 8 bytes (CiA 301).
constexpr int Max_EDS_PDOs = 30;
constexpr int Max_PDO_Dimension = 8;
static_assert(PDO_Rows <= Max_EDS_PDOs, "every PDO row must be described in the EDS");

// The size of a data area when "ParGen.xml" does not give one.
inline constexpr int CANopen_Default_Area = 1440;

// A CANopen table cell read as a number: decimal, or hexadecimal after "$"
// or "0x", with an optional sign, blanks around it allowed; empty when the
// text is not one (or does not fit in 64 bits).
std::optional<long long> CANopen_Cell_Number(std::string_view cell);
// As the windows read numbers: -1 when the text is not one.
long long CANopen_Cell_Or(std::string_view cell, long long fallback = -1);

// The data areas that bound the address cells: Table_Context::NByte_IN
// bounds the first grid and NByte_OUT the second. The grids that bring data
// from the CANopen network into the area (client reads, received PDOs,
// values the master writes into the server) are bounded by PROFINET_NB_OUT,
// those that take data out of it by PROFINET_NB_IN; 1440 when missing.
Table_Context SDO_Server_Context(int product_type, const Project_Files& files);
Table_Context SDO_Client_Context(int product_type, const Project_Files& files);
Table_Context PDO_Context(int product_type, const Project_Files& files);

// The firmware version the three files and the node tables are written for.
std::string CANopen_Table_Version(int product_type);

Table_Def SDO_Server_Table(const Table_Context& context);
Table_Def SDO_Client_Table(const Table_Context& context);
Table_Def PDO_Table(const Table_Context& context);

// What a window decides besides the grid ------------------------------------

// The address cells an SDO object of `nbyte` bytes uses: 1, 2 or 4 ("Add
// Byte1" onwards); 1 for any other value, since Add Byte1 is always checked.
int SDO_Address_Count(long long nbyte);
// The address cells a PDO of `dimension` bytes uses: Add B1 always, then up
// to Dimension, at most 8.
int PDO_Address_Count(long long dimension);
// Whether an address cell (1 to 4 for SDO rows, 1 to 8 for PDO rows) is in
// use for the row's size cell, so a window can grey the others out.
bool SDO_Address_In_Use(const Table_Row& cells, const Grid_Def& grid, int address);
bool PDO_Address_In_Use(const Table_Row& cells, const Grid_Def& grid, int address);

// The mode byte the device gets for a row, as the compiler encodes it.
// SDO server: 0 read, 1 write. SDO client: 0 read; write 1, 3 on change.
// Receive PDO: 0, + 4 with Add ID. Transmit PDO: 1, 3 on change, 9 in sync
// mode (sync wins), + 4 with Add ID.
namespace CANopen_Mode {
inline constexpr uint8_t Write = 0x1;
inline constexpr uint8_t On_Change = 0x2;
inline constexpr uint8_t Add_ID = 0x4;
inline constexpr uint8_t Sync = 0x8;
} // namespace CANopen_Mode
uint8_t SDO_Client_Write_Mode(Row_Ref cells, const Grid_Def& grid);
uint8_t Receive_PDO_Mode(Row_Ref cells, const Grid_Def& grid);
uint8_t Transmit_PDO_Mode(Row_Ref cells, const Grid_Def& grid);
// A transmit PDO in sync mode ("Sync" exactly "Y"): "Num Sync" is in use
// and checked, and the device gets it in place of "Send Time".
bool Transmit_PDO_Sync(Row_Ref cells, const Grid_Def& grid);

// The object dictionary places of the SDO server rows ------------------------

// CiA 301 reserves sub-index 255, and an EDS counts an object's sub-entries,
// sub-index 0 among them, in one byte (SubNumber): an index holds at most 254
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

} // namespace weldar
