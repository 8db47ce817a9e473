#pragma once
// Decoding of a wired M-Bus variable-data answer (RSP_UD long frame, CI 0x72
// layout of EN 13757-3) into a slave and its data records, with the texts and
// table indices that the scan window shows and the network file stores.
//
// Telegrams come from the network: every read is bounds-checked, and a record
// that runs past the end of its telegram ends the decoding of that telegram.
#include "platform/Clock.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace weldar {

// The local date and time stamped on the records of one telegram.
struct Decode_Time {
  std::string Date; // dd/mm/yyyy
  std::string Time; // hh:mm:ss
};
Decode_Time Make_Decode_Time(Clock::Wall when);

// One decoded data record.
struct TVariable_MBus {
  // Provided, so that a new record in a list is not zero-filled first.
  TVariable_MBus() {}
  // A record decoded at `when`, its data field texts set.
  TVariable_MBus(const Decode_Time& when, std::string_view data_field_str, std::string_view desc_dim)
      : descdim(desc_dim), datagiorno(when.Date), tempo(when.Time), DataFieldStr(data_field_str) {}

  uint32_t dato_A = 0;        // data bytes 0..3, little-endian
  uint32_t dato_B = 0;        // data bytes 4..7, little-endian
  uint8_t dimension = 0;      // data field code (DIF bits 0..3)
  uint16_t function_fild = 0; // 0 instantaneous, 1 maximum, 2 minimum, 3 during error
  uint64_t storage_number = 0;
  uint32_t tarif = 0;  // up to 20 bits from ten DIFEs, as the network file's tariff holds
  uint16_t device = 0; // subunit
  int16_t type_data = -1;
  bool errata = false;
  std::string_view sterror; // one of the texts below, or empty
  int32_t nbyte = 0;
  std::string descdim;
  int32_t numdife = 0;
  int32_t vifvalue = -1;
  int32_t PrinVIFE = 0;
  uint8_t casovif = 0;
  uint8_t VIF = 0;
  std::string VIFE; // "$xx " per VIFE
  std::string DIF;  // "$xx"
  std::string DIFE; // "$xx " per DIFE
  std::string totdati;
  std::string VIF_ASCII; // plain-text unit, in reading order
  std::string datagiorno, tempo;
  int32_t Type_Data_Vife = 0;
  std::string Desc_Type_Data;
  std::string ValueStr;
  std::string_view FunctionFieldStr;
  std::string DataFieldStr;
  bool Enable = true;
  bool Is_BCD = false;

  // The scaled value; Has_Value is false where the record carries no number
  // or shows a date or a text instead.
  double Value = 0;
  bool Has_Value = false;
};

// Texts of records that cannot be analysed.
inline constexpr std::string_view Err_Not_Analysable = "Non analizabile";
inline constexpr std::string_view Err_Manufacturer_Data = "Errore Frame dati costruttore non analizzabili";
inline constexpr std::string_view Err_Data_Type = "Errore tipo di dati non analizzabili";

// A meter found on the bus.
struct TSlave_MBus {
  uint16_t Primary_Addresss = 0;
  std::string Secondary_Addresss; // identification number as 8 hexadecimal digits
  uint32_t Manufacture = 0;
  uint32_t Version = 0;
  uint32_t Medium = 0;
  uint32_t Status = 0;
  std::string descManufacture;
  std::string descmedium;
  std::string description;
  std::vector<TVariable_MBus> List_Var;
  // The last telegram decoded ended with DIF 0x1F: more records follow.
  bool More_Follows = false;
  // Kept when the configuration is saved: the check box of its tree entry.
  bool Enable = true;
};

// Where the records of a long frame start: after the 12-byte fixed header.
inline constexpr size_t First_Record_Offset = 19;
// The shortest valid data answer is longer than this.
inline constexpr size_t Min_Data_Answer_Length = 21;

struct Frame_Decode_Result {
  int Slave_Index = -1;
  bool Last = true; // false when a DIF 0x1F announced a further telegram
  // A record ran past the end of the telegram: its length byte or a DIF
  // lies about it, so the telegram as a whole cannot be trusted.
  bool Truncated = false;
};

// What Decode_Data_Records returns for a telegram cut short inside a record.
inline constexpr int Telegram_Truncated = -1;

// Decodes the long frame `frame` (a valid data answer). With slave_index < 0
// a new slave is made from the frame header and appended to `slaves`;
// otherwise the records are added to that slave (the next telegram of the
// same meter). A frame shorter than the fixed header adds nothing.
Frame_Decode_Result Decode_Frame_Slave(std::vector<TSlave_MBus>& slaves, int slave_index,
                                       std::span<const uint8_t> frame, const Decode_Time& when);

// The record loop over `records` (the bytes from the first record to the last
// data byte). Appends one record per data record; returns 1 when the
// telegram ends normally, 0 when a DIF 0x1F announced more records and
// Telegram_Truncated when a record runs past the end (it is kept, marked).
int Decode_Data_Records(std::vector<TVariable_MBus>& list, std::span<const uint8_t> records,
                        const Decode_Time& when);

// Value and description of one record: `data` holds its nbyte data bytes and
// `vifes` its VIFEs (at most 10); lvar is the variable-length byte (0 when none).
void Decode_Value_VIF(uint8_t vif, uint8_t first_vife, TVariable_MBus& var, int nbyte, int lvar,
                      int data_field, std::span<const uint8_t> data, std::span<const uint8_t> vifes);

// Three letters from the 16-bit manufacturer code; a letter outside A..Z is "?".
std::string Trova_Man(uint16_t code);

// Value of BCD bytes, least significant first; a top nibble 0xF negates.
int64_t BCD_To_Int64(std::span<const uint8_t> bytes);

// "Oil", "Electricity", ... by medium byte; "Other" for the rest.
std::string_view Medium_Text(uint32_t medium);

// The value text of a number: up to 15 significant digits, "." as decimal
// separator, an exponent ("1E-7") only for very small or large values.
std::string Format_Value(double v);

} // namespace weldar
