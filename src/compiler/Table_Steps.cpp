/*
 * Encodes three mapping tables into byte images held on the job: the Modbus master access table,
 * the two SNMP object tables (read, then write) and the Modbus TCP master access table. Each table
 * has a reset step that zero-fills its image, an encode step and an image accessor. The encode
 * step builds the table description for the product type and looks up each grid's columns once. It
 * then visits the file's rows (grid 0 read, grid 1 write) and writes each accepted row into the
 * next fixed-size record through Put_Field. The record counts end up in the header (H) and
 * parameter (P) records.
 */
#include "compiler/Table_Steps.h"

#include "app/Common_Routines.h"
#include "compiler/Device_Records.h"
#include "compiler/Encoder_Row.h"
#include "compiler/Table_Records.h"
#include "platform/Ansi_Text.h"
#include "platform/Weldar_Error.h"
#include "tables/Modbus_Master_Table.h"
#include "tables/Modbus_TCP_Master_Table.h"
#include "tables/SNMP_Trap_Table.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

namespace weldar {

namespace {

// 1024 records of 32 bytes give a 32,768-byte Modbus master image; Access_Record_Size matches
// Access::Size.
constexpr size_t Modbus_Access_Records = 1024;
constexpr size_t Access_Record_Size = 32;

// The column of an attribute, or -1 when the grid has none.
int Column_If(const Grid_Def& grid, std::string_view attribute) {
  // A null from Field means the attribute is absent, and -1 stands for that in the column structs
  // below.
  const Field_Def* f = grid.Field(attribute);
  return f ? f->Column : -1;
}

// A cell equal to an upper-case text without regard to case, as comparing
// its upper-case copy would find, without making the copy.
bool Cell_Upper_Is_Exact(std::string_view cell, std::string_view upper) {
  // The sizes must match first, so "yes" never equals "Y". Each cell character goes through
  // unsigned char before toupper, which keeps negative chars out of it. `upper` is compared as
  // given, so a lower-case letter in it can never match.
  return cell.size() == upper.size() &&
         std::equal(cell.begin(), cell.end(), upper.begin(), [](char a, char b) {
           return std::toupper(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
         });
}

// The field is zero-filled first, then the converted bytes are copied and cut at its width. For
// example, 20 bytes into the 16-byte community field keep the first 16, and 5 bytes leave 11 zeros
// with no terminator. The caller keeps record + offset + width inside the table.
void Put_Text(std::vector<uint8_t>& table, size_t record, const Table_Field& f, std::string_view utf8) {
  const std::string bytes = Utf8_Low_Bytes(utf8);
  std::fill_n(table.begin() + static_cast<std::ptrdiff_t>(record + f.Offset), f.Width, 0);
  std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), f.Width),
              table.begin() + static_cast<std::ptrdiff_t>(record + f.Offset));
}
// The first byte becomes the most significant: {192,168,1,10} gives 0xC0A8010A. An Address field
// is written little-endian, so the record holds 0A 01 A8 C0.
uint32_t Address_Value(const std::array<uint8_t, 4>& ip) { return Ip(ip[0], ip[1], ip[2], ip[3]); }

// Only the product type is set; the other context members keep their defaults.
Table_Context Encoding_Context(int type) {
  Table_Context c;
  c.Product_Type = type;
  return c;
}

} // namespace

// Modbus master access ----------------------------------------------------

void Reset_Modbus_Access(Compile_Job& job) {
  // assign drops any earlier content, so a later encode starts from 1024 zeroed records and a
  // count of 0.
  job.Tables.Modbus_Access.assign(Modbus_Access_Records * Access_Record_Size, 0);
  job.Tables.Modbus_Access_Count = 0;
}

namespace {

// The columns the Modbus master encoder reads, looked up once per grid.
struct Modbus_Access_Columns {
  // OnChange and Force_F16 are looked up only when the grid has them, and are -1 otherwise. Every
  // other column goes straight through Column_Of.
  explicit Modbus_Access_Columns(const Grid_Def& grid)
      : Enable(grid.Column_Of("Enable")), Slave_ID(grid.Column_Of("Slave_ID")), Type(grid.Column_Of("Type")),
        Address(grid.Column_Of("Address")), NPoint(grid.Column_Of("NPoint")),
        Poll_Time(grid.Column_Of("PollTime")), Max_Error(grid.Column_Of("MaxError")),
        Position(grid.Column_Of("Position")), Bit(grid.Column_Of("Bit")), Swap(grid.Column_Of("Swap")),
        Swap_Word(grid.Column_Of("Swap_Word")), Format_SNMP(grid.Column_Of("Format_SNMP")),
        On_Change(grid.Field("OnChange") ? grid.Column_Of("OnChange") : -1),
        Force_F16(grid.Field("Force_F16") ? grid.Column_Of("Force_F16") : -1) {}
  int Enable, Slave_ID, Type, Address, NPoint, Poll_Time, Max_Error, Position, Bit, Swap, Swap_Word,
      Format_SNMP, On_Change, Force_F16;
};

} // namespace

// resize only grows the image, so bytes beyond the used records keep what Reset or an earlier
// encode left there. The SNMP format byte is filled only when SNMP_Map is 0.
void Encode_Modbus_Access(Compile_Job& job) {
  const int type = job.Type;
  const Table_Def def = Modbus_Master_Table(Encoding_Context(type));
  std::vector<uint8_t>& t = job.Tables.Modbus_Access;
  t.resize(std::max(t.size(), Modbus_Access_Records * Access_Record_Size), 0);
  const Modbus_Access_Columns columns[2] = {Modbus_Access_Columns(def.Grids[0]),
                                            Modbus_Access_Columns(def.Grids[1])};
  const bool snmp_format = job.SNMP_Map == 0;
  uint32_t i = 0;
  // The file's rows are the used rows, read grid first, each as it is read.
  Visit_Table_File(def, job.Files.ModbusM_SetAccess, [&](int g, int r, Row_View cells, int line) {
    // Grids past the write grid are ignored.
    if (g > 1)
      return;
    const bool write = g == 1;
    const Modbus_Access_Columns& c = columns[g];
    const Encoder_Row row(def, g, cells, line, r, job.Files.ModbusM_SetAccess, Number_Form::Decimal);
    // Enable must be exactly "Y", case and all. A disabled row takes no record, so the used
    // records stay contiguous from record 0.
    if (row.Text(c.Enable) != "Y")
      return;
    const size_t at = size_t{i} * Access::Size;
    const uint64_t npoint = row.Number(c.NPoint);
    const std::string_view kind = row.Text(c.Type);
    int code;
    // On a read row, any type other than the first three falls to 4. On a write row, COIL STATUS
    // gives 5 or 15 and anything else gives 6 or 16. For example, a write holding register row
    // with NPoint 3 gets 16.
    if (!write)
      code = Cell_Is(kind, "COIL STATUS")        ? 1
             : Cell_Is(kind, "INPUT STATUS")     ? 2
             : Cell_Is(kind, "HOLDING REGISTER") ? 3
                                                 : 4;
    else
      code = Cell_Is(kind, "COIL STATUS") ? (npoint == 1 ? 5 : 15) : (npoint == 1 ? 6 : 16);
    Put_Field(t, at, Access::Slave_ID, row.Number(c.Slave_ID));
    Put_Field(t, at, Access::Address, row.Number(c.Address));
    Put_Field(t, at, Access::NPoint, npoint);
    Put_Field(t, at, Access::Poll_Time, row.Number(c.Poll_Time));
    Put_Field(t, at, Access::Max_Error, row.Number(c.Max_Error));
    Put_Field(t, at, Access::Position, row.Number(c.Position));
    // Bit-access functions size their data in bytes of 8 points: 10 coils give (10 + 7) / 8 = 2.
    // Registers take 2 bytes per point of NPoint's low 8 bits: 10 registers give 20, and 300 gives
    // 2 * 44 = 88. The Bit field is 0 for register functions.
    const bool bits = code == 1 || code == 2 || code == 5 || code == 15;
    Put_Field(t, at, Access::Bit, bits ? row.Number(c.Bit) : 0);
    Put_Field(t, at, Access::Data_Bytes, bits ? (npoint + 7) / 8 : 2 * (npoint & 0xFF));
    uint8_t options = 0;
    // The on-change flag applies only to write rows; the swap flags need an exact "Y".
    if (write && Cell_Is(row.Text(c.On_Change), "Y"))
      options |= 0x1;
    if (row.Text(c.Swap) == "Y")
      options |= 0x4;
    if (row.Text(c.Swap_Word) == "Y")
      options |= 0x8;
    Put_Field(t, at, Access::Options, options);
    // The feature that decides this depends on the row's direction; without it, or with another
    // SNMP map, the byte is 0.
    const bool format = snmp_format && Has_Feature(type, write ? Feature::SNMP_Format_Write_Polls
                                                               : Feature::SNMP_Format_Read_Polls);
    Put_Field(t, at, Access::SNMP_Format, format ? Data_Type_Code(row.Text(c.Format_SNMP)) : 0);
    // Force_F16 turns a single write (5 or 6) into its multiple form (15 or 16) after Data_Bytes
    // is computed. Data_Bytes is not affected, since 5 and 15 are both bit functions. Either "Y"
    // or "y" enables it.
    if (write && (code == 5 || code == 6) && (row.Text(c.Force_F16) == "Y" || row.Text(c.Force_F16) == "y"))
      code += 10;
    Put_Field(t, at, Access::Function, code);
    ++i;
  });
  // The same count goes into the job, into H and into P, and the image accessor reads it.
  job.Tables.Modbus_Access_Count = i;
  job.H.Set(H::Master_Access_Count, job.Tables.Modbus_Access_Count);
  job.P.Set(P::Master_Access_Count, job.Tables.Modbus_Access_Count);
}

// Only the first `count` records are handed out, unlike the SNMP and TCP images.
std::span<const uint8_t> Modbus_Access_Image(const Compile_Job& job) {
  return std::span(job.Tables.Modbus_Access).first(job.Tables.Modbus_Access_Count * Access_Record_Size);
}

// SNMP traps ---------------------------------------------------------------

void Reset_SNMP_Traps(Compile_Job& job) { job.Tables.SNMP_Traps.assign(SNMP_Trap_Image_Size, 0); }

namespace {

// The columns the SNMP objects encoder reads, looked up once per grid; -1
// for one the grid lacks.
struct SNMP_Trap_Columns {
  explicit SNMP_Trap_Columns(const Grid_Def& grid)
      : Enable(Column_If(grid, "Enable")), Community_Name(Column_If(grid, "Community_Name")),
        Type(Column_If(grid, "Type")), On_Change(Column_If(grid, "On_Change")),
        On_Command(Column_If(grid, "On_Command")), On_Timer(Column_If(grid, "On_Timer")),
        Time(Column_If(grid, "Time")), Position(Column_If(grid, "Position")), Bit(Column_If(grid, "Bit")),
        Num_Bits(Column_If(grid, "NumBits")), Description(Column_If(grid, "Description")),
        IP_Address(Column_If(grid, "IP_Address")), Conversion(Column_If(grid, "Conversion")) {}
  int Enable, Community_Name, Type, On_Change, On_Command, On_Timer, Time, Position, Bit, Num_Bits,
      Description, IP_Address, Conversion;
};

} // namespace

// H's two counts are set to 0 before anything else and overwritten after the visit. If the visit
// throws, H already holds zeros.
void Encode_SNMP_Traps(Compile_Job& job) {
  const int t = job.Type;
  const bool param_bank = job.Row.Has(Feature::Param_Bank);
  uint32_t read_count = 0, write_count = 0;
  job.H.Set(H::SNMP_Read_Count, read_count);
  job.H.Set(H::SNMP_Write_Count, write_count);

  // Where the device keeps the two tables: fixed words of the format.
  switch (job.Row.Family) {
  case Product_Family::Modbus_Master:
  case Product_Family::Modbus_TCP_Master:
    job.H.Set(H::SNMP_Bank_Address_1, 0x62000);
    job.H.Set(H::SNMP_Bank_Address_2, 0x65000);
    if (param_bank) {
      job.P.Set(P::SNMP_Bank_Address_1, 0x80000);
      job.P.Set(P::SNMP_Bank_Address_2, 0x80000);
    }
    break;
  case Product_Family::CANopen:
    job.H.Set(H::SNMP_Bank_Address_1, 0x68A00);
    job.H.Set(H::SNMP_Bank_Address_2, 0x6BA00);
    break;
  case Product_Family::MBus: Set_MBus_SNMP_Counts(job, 0, 0); break;
  case Product_Family::EtherNetIP:
    job.P.Set(P::SNMP_Bank_Address_1, 0x80000);
    job.P.Set(P::SNMP_Bank_Address_2, 0x83000);
    break;
  case Product_Family::CAN:
  case Product_Family::DeviceNet_Master:
  case Product_Family::DeviceNet_Slave:
  case Product_Family::Profibus_Slave:
  case Product_Family::Modbus_Slave:
  case Product_Family::J1939:
  case Product_Family::NMEA_2000:
  case Product_Family::Serial:
  case Product_Family::Modbus_TCP_Slave:
  case Product_Family::PROFINET_SNMP:
  case Product_Family::DMX:
  case Product_Family::Ethernet:
    job.H.Set(H::SNMP_Bank_Address_1, 0x68800);
    job.H.Set(H::SNMP_Bank_Address_2, 0x6B800);
    if (param_bank) {
      job.P.Set(P::SNMP_Bank_Address_1, 0x80000);
      job.P.Set(P::SNMP_Bank_Address_2, 0x83000);
    }
    break;
  }

  // The objects: enabled rows only, read rows into the read table and write
  // rows into the write table, each from its first.
  const Table_Def def = SNMP_Trap_Table(Encoding_Context(t));
  std::vector<uint8_t>& image = job.Tables.SNMP_Traps;
  // The image grows to its full 24,576 bytes if Reset has not already sized it.
  image.resize(std::max(image.size(), SNMP_Trap_Image_Size), 0);
  const SNMP_Trap_Columns columns[2] = {SNMP_Trap_Columns(def.Grids[0]), SNMP_Trap_Columns(def.Grids[1])};
  // The file's rows are the used rows of its shown grids, grid by grid.
  Visit_Table_File(def, job.Files.SNMP_Trap, [&](int g, int r, Row_View cells, int line) {
    if (g > 1)
      return;
    const bool write = g == 1;
    // `n` refers to the count of this row's table. Each table is capped at 256 records, and rows
    // past the cap are dropped before their cells are read.
    uint32_t& n = write ? write_count : read_count;
    if (n >= SNMP_Object::Records)
      return;
    const SNMP_Trap_Columns& c = columns[g];
    const Encoder_Row row(def, g, cells, line, r, job.Files.SNMP_Trap, Number_Form::Decimal);
    // Enable is compared regardless of case, unlike in the Modbus master encoder.
    if (!Cell_Upper_Is_Exact(row.Text(c.Enable), "Y"))
      return;
    // The write table follows the 256 read records. Write record 2 starts at (256 + 2) * 48 =
    // 12,384.
    const size_t at = (size_t{write ? SNMP_Object::Records : 0} + n) * SNMP_Object::Size;
    Put_Text(image, at, SNMP_Object::Community, row.Text(c.Community_Name));
    const bool is_int = Cell_Upper_Is_Exact(row.Text(c.Type), "INT");
    // Only read rows get the trigger bits and a time; a write row's Time field keeps what the
    // image already held.
    uint8_t options = is_int ? 0x8 : 0;
    if (!write) {
      if (Cell_Upper_Is_Exact(row.Text(c.On_Change), "Y"))
        options |= 0x1;
      if (SNMP_Has_On_Command(t) && Cell_Upper_Is_Exact(row.Text(c.On_Command), "Y"))
        options |= 0x2;
      if (Cell_Upper_Is_Exact(row.Text(c.On_Timer), "Y"))
        options |= 0x4;
      Put_Field(image, at, SNMP_Object::Time, row.Lenient(c.Time, 0));
    }
    Put_Field(image, at, SNMP_Object::Options, options);
    Put_Field(image, at, SNMP_Object::Position, row.Lenient(c.Position, 0));
    Put_Field(image, at, SNMP_Object::Bit, row.Lenient(c.Bit, 0));
    // The bit count uses 1 as Lenient's fallback. An INT object keeps the number as given, and any
    // other type counts bytes: NumBits 2 gives 16.
    const uint64_t size = row.Lenient(c.Num_Bits, 1);
    Put_Field(image, at, SNMP_Object::Size_Bits, is_int ? size : size * 8);
    Put_Text(image, at, SNMP_Object::Description, row.Text(c.Description));
    // Only read rows carry a trap address.
    if (!write) {
      std::array<uint8_t, 4> ip{};
      Parse_IP_Address(row.Text(c.IP_Address), ip); // parts that do not parse stay 0
      Put_Field(image, at, SNMP_Object::Trap_Address, Address_Value(ip));
    }
    // On types without conversion the byte is left as the image already held it.
    if (SNMP_Has_Conversion(t))
      Put_Field(image, at, SNMP_Object::Conversion, SNMP_Conversion_Code(row.Text(c.Conversion)));
    ++n;
  });
  job.H.Set(H::SNMP_Read_Count, read_count);
  job.H.Set(H::SNMP_Write_Count, write_count);

  // The counts: in the parameter record too where it has a bank of its own,
  // in the M-Bus network record on the M-Bus products.
  if (param_bank) {
    job.P.Set(P::SNMP_Read_Count, read_count);
    job.P.Set(P::SNMP_Write_Count, write_count);
  } else if (job.Row.Family == Product_Family::MBus) {
    Set_MBus_SNMP_Counts(job, read_count, write_count);
  }
}

// The whole image of both tables is returned, whatever the counts.
std::span<const uint8_t> SNMP_Trap_Image(const Compile_Job& job) { return job.Tables.SNMP_Traps; }

// Modbus TCP master access -------------------------------------------------

void Reset_Modbus_TCP_Access(Compile_Job& job) {
  // 960 records of 32 bytes, all of which the image accessor hands out.
  job.Tables.Modbus_TCP_Access.assign(Modbus_TCP_Access_Image_Size, 0);
}

namespace {

// The columns the Modbus TCP master encoder reads, looked up once per grid;
// -1 for one the grid lacks (reading it then throws as Column_Of does).
struct TCP_Access_Columns {
  explicit TCP_Access_Columns(const Grid_Def& grid)
      : IP_Address(Column_If(grid, "IP_Address")), Port(Column_If(grid, "Port")),
        Slave_ID(Column_If(grid, "Slave_ID")), NPoint(Column_If(grid, "NPoint")),
        Type(Column_If(grid, "Type")), Address(Column_If(grid, "Address")),
        Poll_Time(Column_If(grid, "PollTime")), Max_Error(Column_If(grid, "MaxError")),
        On_Change(Column_If(grid, "OnChange")), Position(Column_If(grid, "Position")),
        Bit(Column_If(grid, "Bit")), Swap(Column_If(grid, "Swap")), Swap_Word(Column_If(grid, "Swap_Word")),
        Format_SNMP(Column_If(grid, "Format_SNMP")), Force_F16(Column_If(grid, "Force_F16")) {}
  int IP_Address, Port, Slave_ID, NPoint, Type, Address, Poll_Time, Max_Error, On_Change, Position, Bit, Swap,
      Swap_Word, Format_SNMP, Force_F16;
};

} // namespace

// The record capacity comes from the image's current size. Reset_Modbus_TCP_Access must therefore
// run first; with an empty image the capacity is 0 and every row is skipped.
void Encode_Modbus_TCP_Access(Compile_Job& job) {
  const int type = job.Type;
  const Table_Def def = Modbus_TCP_Master_Table(Encoding_Context(type));
  std::vector<uint8_t>& t = job.Tables.Modbus_TCP_Access;
  const size_t records = t.size() / TCP_Access::Size;
  const TCP_Access_Columns columns[2] = {TCP_Access_Columns(def.Grids[0]), TCP_Access_Columns(def.Grids[1])};
  uint32_t count = 0;
  // The file's rows are the used rows, read grid first, each as it is read.
  Visit_Table_File(def, job.Files.ModbusTCPM_SetAccess, [&](int g, int r, Row_View cells, int line) {
    // No Enable column is read: every visited row of the two grids becomes a record until the
    // capacity is reached.
    if (g > 1 || count >= records)
      return;
    const bool write = g == 1;
    const TCP_Access_Columns& c = columns[g];
    const Encoder_Row row(def, g, cells, line, r, job.Files.ModbusTCPM_SetAccess, Number_Form::Decimal);
    const size_t at = size_t{count} * TCP_Access::Size;
    // The server: four decimal pieces at the first three full stops, each kept to 8 bits.
    std::string_view text = row.Text(c.IP_Address);
    uint32_t server = 0;
    for (int k = 0; k < 4; ++k) {
      const size_t dot = k < 3 ? text.find('.') : std::string_view::npos;
      const auto piece = Cell_Number(text.substr(0, dot));
      if (!piece || (k < 3 && dot == std::string_view::npos))
        row.Refuse(c.IP_Address);
      server = server << 8 | (static_cast<uint64_t>(*piece) & 0xFF);
      text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    }
    Put_Field(t, at, TCP_Access::Server, server);
    Put_Field(t, at, TCP_Access::Port, row.Number(c.Port));
    Put_Field(t, at, Access::Slave_ID, row.Number(c.Slave_ID));
    const uint64_t npoint = row.Number(c.NPoint);
    Put_Field(t, at, Access::NPoint, npoint);
    const std::string_view kind = row.Text(c.Type);
    // Here an unrecognised type leaves function 0, on both read and write rows. The Modbus master
    // encoder falls to 4, 6 or 16 instead.
    int code = 0;
    if (!write)
      code = Cell_Upper_Is_Exact(kind, "COIL STATUS")        ? 1
             : Cell_Upper_Is_Exact(kind, "INPUT STATUS")     ? 2
             : Cell_Upper_Is_Exact(kind, "HOLDING REGISTER") ? 3
             : Cell_Upper_Is_Exact(kind, "INPUT REGISTER")   ? 4
                                                             : 0;
    else if (Cell_Upper_Is_Exact(kind, "COIL STATUS"))
      code = npoint == 1 ? 5 : 15;
    else if (Cell_Upper_Is_Exact(kind, "HOLDING REGISTER"))
      code = npoint == 1 ? 6 : 16;
    // The same data size rule as the Modbus master: 10 coils give 2 bytes, and 10 registers give
    // 20.
    const bool bits = code == 1 || code == 2 || code == 5 || code == 15;
    Put_Field(t, at, Access::Data_Bytes, bits ? (npoint + 7) / 8 : 2 * (npoint & 0xFF));
    Put_Field(t, at, Access::Address, row.Number(c.Address));
    Put_Field(t, at, Access::Poll_Time, row.Number(c.Poll_Time));
    Put_Field(t, at, Access::Max_Error, row.Number(c.Max_Error));
    // The on-change bit is taken only on write rows, and the swap bits are added after the
    // position and bit are written.
    uint8_t options = write && Cell_Upper_Is_Exact(row.Text(c.On_Change), "Y") ? 0x1 : 0;
    Put_Field(t, at, Access::Position, row.Number(c.Position));
    // A register row may leave its start bit empty: 0 keeps it compilable.
    Put_Field(t, at, Access::Bit, Trim_Blanks(row.Text(c.Bit)).empty() ? 0 : row.Number(c.Bit));
    if (row.Text(c.Swap) == "Y")
      options |= 0x4;
    if (row.Text(c.Swap_Word) == "Y")
      options |= 0x8;
    Put_Field(t, at, Access::Options, options);
    // When this condition fails the byte is not written and keeps what the image held, which is 0
    // after Reset.
    if (job.SNMP_Map == 0 &&
        job.Row.Has(write ? Feature::SNMP_Format_Write_Polls : Feature::SNMP_Format_Read_Polls))
      Put_Field(t, at, Access::SNMP_Format, Data_Type_Code(row.Text(c.Format_SNMP)));
    // The 5 or 6 to 15 or 16 promotion comes after Data_Bytes, so the data size is unchanged.
    if (write && Cell_Upper_Is_Exact(row.Text(c.Force_F16), "Y") && (code == 5 || code == 6))
      code += 10;
    Put_Field(t, at, Access::Function, code);
    ++count;
  });
  // H and P both get the number of records written, capped at the image's capacity.
  job.H.Set(H::Master_Access_Count, count);
  job.P.Set(P::Master_Access_Count, count);
}

// The whole 960-record image is returned, with records past `count` as Reset left them.
std::span<const uint8_t> Modbus_TCP_Access_Image(const Compile_Job& job) {
  return job.Tables.Modbus_TCP_Access;
}

} // namespace weldar
