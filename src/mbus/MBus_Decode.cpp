/*
 * Decodes an M-Bus long-frame answer: the fixed header becomes a TSlave_MBus, and each variable
 * data record becomes a TVariable_MBus appended to that slave's List_Var. Decode_Frame_Slave
 * decodes the header only for a new slave, cuts out the record bytes and passes them to
 * Decode_Data_Records. That function walks DIF, DIFEs, VIF, plain-text unit, VIFEs and data with a
 * Byte_Reader and fills each record's hex and field texts. Decode_Value_VIF turns the data bytes
 * into a number by data field, looks the VIF up in the primary or extension range tables, appends
 * the texts of the combinable VIFEs and scales the number by the resulting power of ten.
 * Format_Value and Decimal_Text produce the text shown for the value.
 */
#include "mbus/MBus_Decode.h"

#include "platform/Ansi_Text.h"
#include "platform/Byte_Cursor.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>

namespace weldar {

namespace {

// The hexadecimal texts of the header and of each record are written in place
// from this table, not through Hex_Upper or Hex_Text: a call per record costs
// the decoder a few percent of its rate.
constexpr char Hex_Digits[] = "0123456789ABCDEF";

// Writes a byte as "$" and two upper-case hex digits, so 0x8C gives "$8C". With blank set, a
// trailing space is added, so successive DIFEs or VIFEs read "$8C $01 ".
void Append_Dollar_Hex(std::string& s, uint8_t b, bool blank) {
  const char t[4] = {'$', Hex_Digits[b >> 4], Hex_Digits[b & 15], ' '};
  s.append(t, blank ? 4 : 3);
}

// Pads with zeros to at least two digits: 7 gives "07". Values from 100 to 999 get a third,
// leading digit, so 123 gives "123". The date and time callers mask their fields to at most 127.
void Append_Two_Digits(std::string& s, unsigned v) {
  if (v >= 100)
    s += static_cast<char>('0' + v / 100);
  const char t[2] = {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
  s.append(t, 2);
}

// Data field codes (DIF bits 0..3): the two texts, the data bytes, BCD.
struct Data_Field_Info {
  std::string_view Str;  // DataFieldStr
  std::string_view Desc; // descdim
  // The number of data bytes after the VIF. It is 0 for the codes with no fixed length; for 0xD
  // the caller takes the length from the LVAR byte instead.
  int Bytes;
  // Copied into the record's Is_BCD flag.
  bool Bcd;
};
// Indexed by the DIF's low four bits. Codes 0x8 and 0xF stop the record before any data is read,
// and 0xD replaces its empty texts through Set_Lvar_Texts. Code 0x0 reads no bytes and yields no
// number.
constexpr std::array<Data_Field_Info, 16> Data_Fields{{
    {"", "No data", 0, false},
    {"8 Bit Integer", "8 Bit Integer", 1, false},
    {"16 Bit Integer", "16 Bit Integer", 2, false},
    {"24 Bit Integer", "24 Bit Integer", 3, false},
    {"32 Bit Integer", "32 Bit Integer", 4, false},
    {"32 Bit Real", "32 Bit real", 4, false},
    {"48 Bit Integer", "48 Bit Integer", 6, false},
    {"64 Bit Integer", "64 Bit Integer", 8, false},
    {"", "Selection for Readout", 0, false},
    {"2 Digit BCD", "2 digit BCD", 1, true},
    {"4 Digit BCD", "4 digit BCD", 2, true},
    {"6 Digit BCD", "6 digit BCD", 3, true},
    {"8 Digit BCD", "8 digit BCD", 4, true},
    {"", "", 0, false}, // variable length: from LVAR
    {"12 Digit BCD", "12 digit BCD", 6, true},
    {"Special Function", "Special Functions", 0, false},
}};

// Indexed by the function field, DIF bits 4..5.
constexpr std::array<std::string_view, 4> Function_Texts{"Istantaneous value", "Maximum value",
                                                         "Minimum value", "Value during error state"};

// Texts and byte count of a variable-length record (data field 0xD, EN
// 13757-3 LVAR). Returns -1 for the reserved LVAR values.
int Set_Lvar_Texts(TVariable_MBus& var, int lvar) {
  // LVAR 0..191 means that many characters. 192..207 and 208..223 mean lvar-192 or lvar-208 bytes
  // of positive or negative BCD, two digits per byte. 224..239 and 240..250 mean lvar-224 or
  // lvar-240 bytes of binary or floating-point data. 251..255 are reserved.
  std::string n;
  if (lvar <= 191) {
    n = std::to_string(lvar);
    var.DataFieldStr = "Variable Length - ASCII String with " + n + "characters";
    var.descdim = "Variable length: ASCII string with " + n + " characters";
    return lvar;
  }
  if (lvar <= 207) {
    // For example, lvar 195 gives b = 3 bytes: DataFieldStr says "6 digits", descdim says "3 *2
    // digits", and 3 bytes are read.
    int b = lvar - 192;
    var.DataFieldStr = "Variable Length - Positive BCD Number with " + std::to_string(2 * b) + " digits";
    var.descdim = "Variable length: Positive BCD number with " + std::to_string(b) + " *2 digits";
    return b;
  }
  if (lvar <= 223) {
    int b = lvar - 208;
    var.DataFieldStr = "Variable Length - Negative BCD Number with " + std::to_string(2 * b) + " digits";
    var.descdim = "Variable length: Negative BCD number with " + std::to_string(b) + " *2 digits";
    return b;
  }
  if (lvar <= 239) {
    n = std::to_string(lvar - 224);
    var.DataFieldStr = "Variable Length - Binary Number with " + n + " Bytes";
    var.descdim = "Variable length: Binary number with " + n + " bytes";
    return lvar - 224;
  }
  if (lvar <= 250) {
    n = std::to_string(lvar - 240);
    var.DataFieldStr = "Variable Length - Floating Point Number with " + n + " Bytes";
    var.descdim = "Variable length: Floating Point number with " + n + " bytes";
    return lvar - 240;
  }
  // The -1 makes Decode_Data_Records mark the record and stop, because the data length is unknown.
  var.DataFieldStr = "Variable Length - Reserved";
  var.descdim = "Variable length: Reserved";
  return -1;
}

// What a VIF or a first VIFE of the extension tables names.
struct Vif_Info {
  // Look_Up returns this default, with an empty text and Type -1, when no range covers the code.
  std::string_view Desc;
  int Type = -1;
  int Exp = 0;   // the value is scaled by 10^Exp
  int Index = 0; // VIFE-list index, 0 when none
};

// The four-unit texts are picked by VIF & 3, seconds through days, through Vif_Range::Units.
constexpr std::array<std::string_view, 4> On_Time{"On Time Seconds", "On Time Minutes", "On Time Hours",
                                                  "On Time Days"};
constexpr std::array<std::string_view, 4> Operating_Time{"Operating Time Seconds", "Operating Time Minutes",
                                                         "Operating Time Hours", "Operating Time Days"};
constexpr std::array<std::string_view, 4> Averaging{"Averaging Duration Seconds",
                                                    "Averaging Duration Minutes", "Averaging Duration Hours",
                                                    "Averaging Duration Days"};
constexpr std::array<std::string_view, 4> Actuality{"Actuality Duration Seconds",
                                                    "Actuality Duration Minutes", "Actuality Duration Hours",
                                                    "Actuality Duration Days"};

// The primary VIF table (VIF bits 0..6, EN 13757-3 table of primary VIFs),
// as ranges up to `Last`: the value is scaled by 10^((VIF & Mask) + Offset);
// the four-unit ranges take their text by VIF & 3.
struct Vif_Range {
  // The highest code of the range. Ranges are sorted in ascending order, and Look_Up takes the
  // first one whose Last is not below the code, so each range starts just after the previous Last.
  uint8_t Last;
  std::string_view Desc;
  int Type;
  // Zero means no scaling: Look_Up then sets Exp to 0 whatever Offset holds.
  uint8_t Mask;
  int Offset;
  // When set, the text comes from this array at code & 3, and Desc is ignored.
  const std::array<std::string_view, 4>* Units = nullptr;
  int Index = 0; // VIFE-list index (extension tables)
};
// For example, VIF 0x13 falls in the range that ends at 0x17, so Exp = (0x13 & 7) - 6 = -3 and a
// raw 1234 reads 1.234 m3. Type 20 covers both 0x6C and 0x6D.
constexpr Vif_Range Primary_Vifs[] = {
    {0x07, "Energy Wh", 0, 7, -3},
    {0x0F, "Energy J", 1, 7, 0},
    {0x17, "Volume m3", 2, 7, -6},
    {0x1F, "Mass kg", 3, 7, -3},
    {0x23, "", 4, 0, 0, &On_Time},
    {0x27, "", 5, 0, 0, &Operating_Time},
    {0x2F, "Power W", 6, 7, -3},
    {0x37, "Power J/h", 7, 7, 0},
    {0x3F, "Volume Flow m3/h", 8, 7, -6},
    {0x47, "Volume Flow ext. m3/min", 9, 7, -7},
    {0x4F, "Volume Flow ext. m3/s", 10, 7, -9},
    {0x57, "Mass Flow kg/h", 11, 7, -3},
    {0x5B, "Flow Temperature °C", 12, 3, -3},
    {0x5F, "Return Temperature °C", 13, 3, -3},
    {0x63, "Temperature Difference K", 14, 3, -3},
    {0x67, "External Temperature °C", 15, 3, -3},
    {0x6B, "Pressure bar", 16, 3, -3},
    {0x6D, "", 20, 0, 0}, // time point: text by data field
    {0x6E, "Units for H.C.A.", 22, 0, 0},
    {0x6F, "", -1, 0, 0},
    {0x73, "", 17, 0, 0, &Averaging},
    {0x77, "", 18, 0, 0, &Actuality},
    {0x78, "Fabrication No", 23, 0, 0},
    {0x79, "Identification", 24, 0, 0},
    {0x7A, "Bus Address", 25, 0, 0},
    {0x7B, "", 19, 0, 0}, // table 0xFB
    {0x7C, "Vif in following String", 21, 0, 0},
    {0x7D, "", 19, 0, 0}, // table 0xFD
    {0x7E, "Any VIF", -1, 0, 0},
    {0x7F, "Manufacturer Specific", -1, 0, 0},
};

// A linear scan in which the first range with v <= Last wins. For example, 0x5A in Primary_Vifs
// lands in the 0x5B range, so Exp = (0x5A & 3) - 3 = -1 and the Index comes from the range.
template <size_t N>
Vif_Info Look_Up(const Vif_Range (&table)[N], uint8_t v) {
  for (const Vif_Range& r : table)
    if (v <= r.Last)
      return {r.Units ? (*r.Units)[v & 3] : r.Desc, r.Type, r.Mask ? (v & r.Mask) + r.Offset : 0, r.Index};
  return {};
}

// Unit texts for the 0xFD table, picked by first VIFE & 3. Entry 0 of Tariff_Duration is empty,
// and Since_Cumulation and Battery_Time run from hours to years rather than seconds to days.
constexpr std::array<std::string_view, 4> Storage_Interval{
    "Storage Interval Second(s)", "Storage Interval Minute(s)", "Storage Interval Hour(s)",
    "Storage Interval Day(s)"};
constexpr std::array<std::string_view, 4> Since_Readout{
    "Duration Since Last Readout Second(s)", "Duration Since Last Readout Minute(s)",
    "Duration Since Last Readout Hour(s)", "Duration Since Last Readout Day(s)"};
constexpr std::array<std::string_view, 4> Tariff_Duration{
    "", "Duration of Tariff Minute(s)", "Duration of Tariff Hour(s)", "Duration of Tariff Day(s)"};
constexpr std::array<std::string_view, 4> Tariff_Period{
    "Period of Tariff Second(s)", "Period of Tariff Minute(s)", "Period of Tariff Hour(s)",
    "Period of Tariff Day(s)"};
constexpr std::array<std::string_view, 4> Nominal_Period{
    "Period of Nominal Data Transmissions Second(s)", "Period of Nominal Data Transmissions Minute(s)",
    "Period of Nominal Data Transmissions Hour(s)", "Period of Nominal Data Transmissions Day(s)"};
constexpr std::array<std::string_view, 4> Since_Cumulation{
    "Duration Since Last Cumulation Hour(s)", "Duration Since Last Cumulation Day(s)",
    "Duration Since Last Cumulation Month(s)", "Duration Since Last Cumulation Year(s)"};
constexpr std::array<std::string_view, 4> Battery_Time{
    "Operating Time Battery Hour(s)", "Operating Time Battery Day(s)", "Operating Time Battery Month(s)",
    "Operating Time Battery Year(s)"};

// Table 0xFD (first VIFE bits 0..6, EN 13757-3 main VIFE code extension).
constexpr Vif_Range Fd_Vifs[] = {
    {0x03, "Credit of (currency units)", 19, 3, -3, nullptr, 1},
    {0x07, "Debit of (currency units)", 19, 3, -3, nullptr, 2},
    {0x08, "Unique message Identification", 19, 0, 0, nullptr, 3},
    {0x09, "Device Type", 19, 0, 0, nullptr, 4},
    {0x0A, "Manufacturer", 19, 0, 0, nullptr, 5},
    {0x0B, "Parameter Set Identification", 19, 0, 0, nullptr, 6},
    {0x0C, "Model Version", 19, 0, 0, nullptr, 7},
    {0x0D, "Hardware Version Number", 19, 0, 0, nullptr, 8},
    {0x0E, "Metrology (Firmware) Version Number", 19, 0, 0, nullptr, 9},
    {0x0F, "Other Software Version Number", 19, 0, 0, nullptr, 10},
    {0x10, "Customer LOcation", 19, 0, 0, nullptr, 11},
    {0x11, "Customer", 19, 0, 0, nullptr, 12},
    {0x12, "Access Code User", 19, 0, 0, nullptr, 13},
    {0x13, "Access Code Operator", 19, 0, 0, nullptr, 14},
    {0x14, "Access Code System Operator", 19, 0, 0, nullptr, 15},
    {0x15, "Access Code Developer", 19, 0, 0, nullptr, 16},
    {0x16, "Password", 19, 0, 0, nullptr, 17},
    {0x17, "Error Flag (Binary)", 19, 0, 0, nullptr, 18},
    {0x18, "Error Mask", 19, 0, 0, nullptr, 19},
    {0x19, "Security Key", 19, 0, 0, nullptr, 126},
    {0x1A, "Digital Output (Binary)", 19, 0, 0, nullptr, 20},
    {0x1B, "Digital Input (Binary)", 19, 0, 0, nullptr, 21},
    {0x1C, "Baudrate [Baud]", 19, 0, 0, nullptr, 22},
    {0x1D, "Responce Delay Time [Bit-Times]", 19, 0, 0, nullptr, 23},
    {0x1E, "Retry", 19, 0, 0, nullptr, 24},
    {0x1F, "Remote Control (Device Specific e.g. Gas Value)", 19, 0, 0, nullptr, 127},
    {0x20, "First Storage Number for Cyclic Storage", 19, 0, 0, nullptr, 25},
    {0x21, "Last Storage Number for Cyclic Storage", 19, 0, 0, nullptr, 26},
    {0x22, "Size of Storage Block", 19, 0, 0, nullptr, 27},
    {0x23, "Reserved", 19, 0, 0},
    {0x27, "", 19, 0, 0, &Storage_Interval, 28},
    {0x28, "Storage Interval Month(s)", 19, 0, 0, nullptr, 29},
    {0x29, "Storage Interval Year(s)", 19, 0, 0, nullptr, 30},
    {0x2A, "Operator Specific Data", 19, 0, 0, nullptr, 128},
    {0x2B, "Time Point Second (0 to 59)", 19, 0, 0, nullptr, 129},
    {0x2F, "", 19, 0, 0, &Since_Readout, 31},
    {0x30, "Start (Date/Time) of Tariff", 19, 0, 0, nullptr, 32},
    {0x33, "", 19, 0, 0, &Tariff_Duration, 33},
    {0x37, "", 19, 0, 0, &Tariff_Period, 34},
    {0x38, "Period of Tariff Month(s)", 19, 0, 0, nullptr, 35},
    {0x39, "Period of Tariff Year(s)", 19, 0, 0, nullptr, 36},
    {0x3A, "Dimensionless / No VIF", 19, 0, 0, nullptr, 37},
    {0x3B, "Data Container for Wireless M-Bus Protocol", 19, 0, 0, nullptr, 130},
    {0x3F, "", 19, 0, 0, &Nominal_Period, 131},
    {0x4F, "Electric Units Volts", 19, 15, -9, nullptr, 38},
    {0x5F, "Electric Units A", 19, 15, -12, nullptr, 39},
    {0x60, "Reset Counter", 19, 0, 0, nullptr, 40},
    {0x61, "Cumulation Counter", 19, 0, 0, nullptr, 41},
    {0x62, "Control Signal", 19, 0, 0, nullptr, 42},
    {0x63, "Day of Week", 19, 0, 0, nullptr, 43},
    {0x64, "Week Number", 19, 0, 0, nullptr, 44},
    {0x65, "Time Point of Day Change", 19, 0, 0, nullptr, 45},
    {0x66, "State of Parameter Activation", 19, 0, 0, nullptr, 46},
    {0x67, "Special Supplier Information", 19, 0, 0, nullptr, 47},
    {0x6B, "", 19, 0, 0, &Since_Cumulation, 48},
    {0x6F, "", 19, 0, 0, &Battery_Time, 49},
    {0x70, "Date and Time of Battery Change", 19, 0, 0, nullptr, 50},
    {0x71, "RF Level Units: dBm", 19, 0, 0, nullptr, 132},
    {0x72, "Daylight Savings (Beginning, Ending, Deviation) Data Type K", 19, 0, 0, nullptr, 133},
    {0x73, "Listening Window Management Data Type L", 19, 0, 0, nullptr, 134},
    {0x74, "Remaining Battery Life Time (Days)", 19, 0, 0, nullptr, 135},
    {0x75, "Number Times the Meter Was Stopped", 19, 0, 0, nullptr, 136},
    {0x7F, "Reserved", 19, 0, 0},
};

// Table 0xFB (first VIFE bits 0..6, EN 13757-3 alternate VIFE code extension).
constexpr Vif_Range Fb_Vifs[] = {
    {0x01, "Energy MWh", 19, 1, -1, nullptr, 51},
    {0x03, "Reactive Energy kVARh", 19, 1, 0, nullptr, 137},
    {0x05, "Apparent Energy kVAh", 19, 1, 0, nullptr, 138},
    {0x07, "Reserved", 19, 0, 0},
    {0x09, "Energy GJ", 19, 1, -1, nullptr, 52},
    {0x0B, "Reserved", 19, 0, 0},
    {0x0F, "Energy MCal", 19, 3, -1, nullptr, 139},
    {0x11, "Volume m3", 19, 1, 2, nullptr, 53},
    {0x13, "Reserved", 19, 0, 0},
    {0x17, "Reactive Power kVAR", 19, 3, -3, nullptr, 140},
    {0x19, "Volume t", 19, 1, 2, nullptr, 54},
    {0x1B, "Relative Humidity %", 19, 1, -1, nullptr, 141},
    {0x1F, "Reserved", 19, 0, 0},
    {0x20, "Volume Feet 3", 19, 0, 0, nullptr, 142},
    {0x21, "Volume 0,1 Feet 3", 19, 0, 0, nullptr, 55},
    {0x22, "Volume 0,1 American Gallon", 19, 0, 0, nullptr, 56},
    {0x23, "Volume 1 American Gallon", 19, 0, 0, nullptr, 57},
    {0x24, "Volume Flow 0,001 American Gallon/min", 19, 0, 0, nullptr, 58},
    {0x25, "Volume Flow 1 American Gallon/min", 19, 0, 0, nullptr, 59},
    {0x26, "Volume Flow 1 American Gallon/h", 19, 0, 0, nullptr, 60},
    {0x27, "Reserved", 19, 0, 0},
    {0x29, "Power MW", 19, 1, -1, nullptr, 61},
    {0x2A, "Phase U-U (Volt. to Volt.)", 19, 0, 0, nullptr, 143},
    {0x2B, "Phase U-I (Volt. to Current)", 19, 0, 0, nullptr, 144},
    {0x2F, "Frequency Hz", 19, 3, -3, nullptr, 145},
    {0x31, "Power GJ/h", 19, 1, -1, nullptr, 62},
    {0x33, "Reserved", 19, 0, 0},
    {0x37, "Apparent Power kVA", 19, 3, -3, nullptr, 146},
    {0x57, "Reserved", 19, 0, 0},
    {0x5B, "Flow Temperature °F", 19, 3, -3, nullptr, 63},
    {0x5F, "Return Temperature °F", 19, 3, -3, nullptr, 64},
    {0x63, "Temperature Difference °F", 19, 3, -3, nullptr, 65},
    {0x67, "External Temperature °F", 19, 3, -3, nullptr, 66},
    {0x6F, "Reserved", 19, 0, 0},
    {0x73, "Cold / Warm Temperature Limit °F", 19, 3, -3, nullptr, 67},
    {0x77, "Cold / Warm Temperature Limit °C", 19, 3, -3, nullptr, 68},
    {0x7F, "Cum. Max. of Active Power W", 19, 7, -3, nullptr, 69},
};

// Used for VIF 0x7B or 0x7D without the extension bit, where no first VIFE exists to look up.
constexpr Vif_Info Reserved_Ext{"Reserved", 19, 0, 0};

// Combinable (orthogonal) VIFEs of EN 13757-3: texts appended to the
// description, from 0x00.
struct Combinable_Entry {
  std::string_view Text;
  // Zero marks a reserved code; Walk_Combinable then appends " - Reserved" in place of Text.
  int Index;
};
// Indexed directly by the low seven bits of a VIFE, 0x00..0x3E. Codes 0x3F and above are handled
// by the branches of Walk_Combinable.
constexpr std::array<Combinable_Entry, 0x3F> Combinable_00_To_3E{{
    {" - None", 108},
    {" - Too Many DIFEs", 109},
    {" - Storage Number not Implemented", 110},
    {" - Unit Number not Implemented", 111},
    {" - Tariff Number not Implemented", 112},
    {" - Function not Implemented", 113},
    {" - Data Class not Implemented", 114},
    {" - Data Size not Implemented", 115},
    {"", 0},
    {"", 0},
    {"", 0},
    {" - Too Many VIFEs", 116},
    {" - Illegal VIF-Group", 117},
    {" - Illegal VIF-Exponent", 118},
    {" - VIF / DIF Mismatch", 119},
    {" - Unimplemented Action", 120},
    {"", 0},
    {"", 0},
    {"", 0},
    {"", 0},
    {"", 0},
    {" - No Data Available (Undefined Value)", 121},
    {" - Data Overflow", 122},
    {" - Data Underflow", 123},
    {" - Data Error", 124},
    {"", 0},
    {"", 0},
    {"", 0},
    {" - Premature End of Record", 125},
    {"", 0},
    {"", 0},
    {"", 0},
    {" - Per Second", 70},
    {" - Per Minute", 71},
    {" - Per Hour", 72},
    {" - Per Day", 73},
    {" - Per Week", 74},
    {" - Per Month", 75},
    {" - Per Year", 76},
    {" - Per Revolution / Measurement", 77},
    {" - Increment per Input Pulse on Input Channel 0", 78},
    {" - Increment per Input Pulse on Input Channel 1", 78},
    {" - Increment per Output Pulse on Output Channel 0", 79},
    {" - Increment per Output Pulse on Output Channel 1", 79},
    {" - Per Liter", 80},
    {" - Per m3", 81},
    {" - Per kg", 82},
    {" - Per K (Kelvin)", 83},
    {" - Per kWh", 84},
    {" - Per GJ", 85},
    {" - Per kW", 86},
    {" - Per (K*l)(Kelvin * Litre)", 87},
    {" - Per V (Volt)", 88},
    {" - Per (A) (Ampere)", 89},
    {" - Multiplied by s", 90},
    {" - Multiplied by s / V", 91},
    {" - Multiplied by s / A", 92},
    {" - Start Date (/Time) of", 93},
    {" - VIF Contains Uncorrect Unit or Value at Metering Conditions Instead of Converted Unit", 94},
    {" - Accumulation Only if Positive Contributions (Forward Flow Contribution)", 95},
    {" - Accumulation of abs Value Only if Negative Contributions (Backward Flow)", 96},
    {" - Reserved for Alternate non-metric Unit System (according to Annex C)", 147},
    {" - Value at Base Conditions", 148},
}};

// Indexed by bit 0 and bit 2 of the VIFE, as (e & 1) | ((e >> 1) & 2). For example, 0x46 gives
// index 2, "Begin of Last".
constexpr std::array<std::string_view, 4> Limit_Dates{"Begin of First", "End of First", "Begin of Last",
                                                      "End of Last"};
// Indexed by the byte that follows a 0x7C VIFE. Only 1..7 are used, so entry 0 is never read.
constexpr std::array<std::string_view, 8> Phases{"",
                                                 " - At Phase L1",
                                                 " - At Phase L2",
                                                 " - At Phase L3",
                                                 " - At Neutral (N)",
                                                 " - Between Phase L1 and L2",
                                                 " - Between Phase L2 and L3",
                                                 " - Between Phase L3 and L1"};

// Appends the texts of the combinable VIFEs vifes[start..] to the
// description; sets the index when none is set yet; adds the exponents of
// the correction factors. A 0x7F VIFE makes the rest manufacturer specific:
// those VIFEs are not read as standard ones, so they cannot rescale a value.
void Walk_Combinable(std::span<const uint8_t> vifes, size_t start, std::string& desc, int& index, int& exp) {
  // Only the first VIFE that carries an index sets it, and only when the table lookup gave none,
  // since index starts as info.Index.
  auto set_index = [&](int i) {
    if (index == 0)
      index = i;
  };
  // The 0x7C branch also advances i, because it consumes the following VIFE as its phase byte.
  for (size_t i = start; i < vifes.size(); ++i) {
    // The extension bit is masked off; it only tells whether another VIFE follows.
    uint8_t e = vifes[i] & 0x7F;
    if (e <= 0x3E) {
      const Combinable_Entry& c = Combinable_00_To_3E[e];
      if (c.Index) {
        desc += c.Text;
        set_index(c.Index);
      } else {
        desc += " - Reserved";
      }
    } else if (e == 0x40 || e == 0x48) {
      desc += e == 0x40 ? " - Lower Limit Value" : " - Upper Limit Value";
      set_index(97);
    } else if (e == 0x41 || e == 0x49) {
      desc += e == 0x41 ? " - # of Exceeds of Lower Limit" : " - # of Exceeds of Upper Limit";
      set_index(98);
    } else if ((e >= 0x42 && e <= 0x47 && e != 0x44 && e != 0x45) ||
               (e >= 0x4A && e <= 0x4F && e != 0x4C && e != 0x4D)) {
      // Reached for 0x42, 0x43, 0x46, 0x47, 0x4A, 0x4B, 0x4E and 0x4F; 0x44, 0x45, 0x4C and 0x4D
      // fall to the final reserved branch. For example, 0x4E gives Limit_Dates[2], "Begin of
      // Last", and bit 3 selects Upper.
      desc += " - Date(/Time) of ";
      desc += Limit_Dates[(e & 1) | ((e >> 1) & 2)];
      desc += (e & 8) ? " Upper Limit Exceed" : " Lower Limit Exceed";
      set_index(99);
    } else if (e >= 0x50 && e <= 0x5F) {
      // Bits 0..1 are written as a digit after "0", bit 2 selects first or last, and bit 3 selects
      // lower or upper. For example, 0x5D gives " - Duration 01 of Last Upper Limit Exceed".
      desc += " - Duration 0";
      desc += static_cast<char>('0' + (e & 3));
      desc += (e & 4) ? " of Last" : " of First";
      desc += (e & 8) ? " Upper Limit Exceed" : " Lower Limit Exceed";
      set_index(100);
    } else if (e >= 0x60 && e <= 0x67) {
      // The same as the branch above without the limit side, since bit 3 is clear for 0x60..0x67.
      desc += " - Duration 0";
      desc += static_cast<char>('0' + (e & 3));
      desc += (e & 4) ? " of Last" : " of First";
      set_index(101);
    } else if (e == 0x68 || e == 0x6C) {
      desc += e == 0x68 ? " - Value During Lower Limit Exceed" : " - Value During Upper Limit Exceed";
      set_index(149);
    } else if (e == 0x69) {
      desc += " - Leakage Values";
      set_index(150);
    } else if (e == 0x6D) {
      desc += " - Overflow Values";
      set_index(151);
    } else if (e >= 0x6A && e <= 0x6F) {
      // Only 0x6A, 0x6B, 0x6E and 0x6F reach here, because 0x6C and 0x6D matched earlier. For
      // example, 0x6F gives Limit_Dates[3], "End of Last".
      desc += " - Date(/Time) of ";
      desc += Limit_Dates[(e & 1) | ((e >> 1) & 2)];
      set_index(102);
    } else if (e >= 0x70 && e <= 0x77) {
      // x runs from -6 for 0x70 to +1 for 0x77. For example, 0x75 gives x = -1, so
      // Scale_By_Power_Of_Ten later divides the value by 10.
      int x = (e & 7) - 6;
      desc += " - Moltiplicative Correction Factor: 10^(" + std::to_string(x) + ")";
      exp += x;
      set_index(103);
    } else if (e >= 0x78 && e <= 0x7B) {
      // x runs from -3 for 0x78 to 0 for 0x7B, and is added to exp in the same way as the factors
      // above.
      int x = (e & 3) - 3;
      desc += " - Additive Correction Constant: 10^(" + std::to_string(x) + ") * Unit of VIF";
      exp += x;
      set_index(104);
    } else if (e == 0x7C) {
      // The phase byte is taken from the next VIFE, which the loop then skips. With no next VIFE,
      // 0x7C adds nothing. Phase bytes other than 1..7 and 0x10 add no text, and this branch sets
      // no index.
      if (i + 1 < vifes.size()) {
        uint8_t p = vifes[++i] & 0x7F;
        if (p >= 1 && p <= 7)
          desc += Phases[p];
        else if (p == 0x10)
          desc +=
              " - Accumulation of abs. Value for Both Positive and Negative Contribution (Absolute Count)";
      }
    } else if (e == 0x7D) {
      // A fixed factor of 10^3, added to exp like the other factors.
      desc += " - Multiplicative Cerrection Factor: 10^(3)";
      exp += 3;
      set_index(105);
    } else if (e == 0x7E) {
      desc += " - Future Value";
      set_index(106);
    } else if (e == 0x7F) {
      desc += " - Next VIFEs and Data of This Block Are Manufacturer Specific";
      set_index(107);
      // Returns at once, so no later VIFE adds text, index or exponent.
      return;
    } else {
      desc += " - Reserved";
    }
  }
}

// EN 13757-3 type G date: day/month/year.
void Append_Date_G(std::string& s, uint8_t b0, uint8_t b1) {
  // The day is bits 0..4 of b0 and the month is bits 0..3 of b1. The year takes its low three bits
  // from bits 5..7 of b0 and its high four from bits 4..7 of b1. For example, b0 = 0x21, b1 = 0x14
  // gives "01/04/09".
  Append_Two_Digits(s, b0 & 0x1F);
  s += '/';
  Append_Two_Digits(s, b1 & 0x0F);
  s += '/';
  Append_Two_Digits(s, (b0 >> 5) | ((b1 >> 1) & 0x78));
}

// EN 13757-3 type J time: hour:minute:second.
void Append_Time_J(std::string& s, uint8_t b0, uint8_t b1, uint8_t b2) {
  // The hour is bits 0..4 of b2, the minute bits 0..5 of b1, and the second bits 0..5 of b0.
  Append_Two_Digits(s, b2 & 0x1F);
  s += ':';
  Append_Two_Digits(s, b1 & 0x3F);
  s += ':';
  Append_Two_Digits(s, b0 & 0x3F);
}

constexpr std::array<std::string_view, 8> Weekdays{"",          "Monday ", "Tuesday ",  "Wednesday ",
                                                   "Thursday ", "Friday ", "Saturday ", "Sunday "};

// Description and text of a time point (VIF 0x6C/0x6D) by data field; false
// when the data field has no date form.
bool Time_Point(int data_field, const uint8_t* d, std::string& desc, std::string& text) {
  // Reads at most d[0..4]. The caller passes its zero-filled eight-byte copy, so these reads stay
  // inside it even for shorter records. desc is written straight into the record's description,
  // and the combinable VIFE texts are appended after it.
  switch (data_field) {
  case 0x2:
    desc = "Time Point Date (Type G)";
    Append_Date_G(text, d[0], d[1]);
    return true;
  case 0x4:
    desc = "Time Point Date and Time (Type F)";
    Append_Date_G(text, d[2], d[3]);
    text += ' ';
    Append_Two_Digits(text, d[1] & 0x1F);
    text += ':';
    Append_Two_Digits(text, d[0] & 0x3F);
    return true;
  case 0x3:
    desc = "Time Point Extended Time Point (Type J)";
    Append_Time_J(text, d[0], d[1], d[2]);
    return true;
  case 0x6:
    desc = "Time Point Extended Date and Time Point (Type I)";
    text += Weekdays[d[2] >> 5];
    Append_Date_G(text, d[3], d[4]);
    text += ' ';
    Append_Time_J(text, d[0], d[1], d[2]);
    return true;
  // Any other data field keeps the generic text, and the caller then falls back to the numeric
  // value text.
  default: desc = "Time Point"; return false;
  }
}

// 1e22 is the largest power of ten a double holds exactly, which bounds the table. Beyond it
// std::pow is used, and a negative exponent divides rather than multiplying by an inexact 10^-k.
double Scale_By_Power_Of_Ten(double v, int exp) {
  static constexpr std::array<double, 23> P{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // Dividing by an exact power of ten keeps 10000 * 10^-3 exactly 10.
  if (exp >= 0)
    return exp < 23 ? v * P[exp] : v * std::pow(10.0, exp);
  return -exp < 23 ? v / P[-exp] : v / std::pow(10.0, -exp);
}

// Keeps the low bits of v and extends bit bits-1 with the xor-subtract form. For example, with
// bits = 24 and v = 0xFFFFFE: m = 0x800000, and (0xFFFFFE ^ m) - m = 0x7FFFFE - 0x800000 = -2. The
// callers pass 24 and 48.
int64_t Sign_Extend(uint64_t v, int bits) {
  uint64_t m = uint64_t{1} << (bits - 1);
  v &= (m << 1) - 1;
  return static_cast<int64_t>((v ^ m) - m);
}

// The text of n / 10^k, as Format_Value gives it, written from the integer
// itself; false when that text would need an exponent or more than 15 digits.
bool Decimal_Text(int64_t n, int k, std::string& out) {
  // Zero is left to Format_Value, which gives "0" or "-0". The magnitude bound keeps the text
  // within 15 digits and also keeps -n below from overflowing.
  if (n == 0 || n <= -1000000000000000 || n >= 1000000000000000 || k > 15)
    return false;
  char digits[24];
  // The digits of |n| only; the sign is written separately.
  char* end = std::to_chars(digits, digits + sizeof digits, n < 0 ? -n : n).ptr;
  int len = static_cast<int>(end - digits);
  // Below 1E-4 the text takes an exponent.
  if (len - k < -3)
    return false;
  // Trailing fraction zeros are dropped. For example, n = 12300, k = 3 becomes digits "123" with k
  // = 1, and below gives "12.3".
  while (k > 0 && end[-1] == '0') {
    --end;
    --k;
    --len;
  }
  out.clear();
  if (n < 0)
    out += '-';
  // For a pure fraction, zeros pad the gap after the point. For example, n = 5, k = 3 gives "0."
  // plus 2 zeros plus "5", so "0.005".
  if (len <= k) {
    out += "0.";
    out.append(static_cast<size_t>(k - len), '0');
    out.append(digits, end);
  } else {
    out.append(digits, end - k);
    if (k > 0) {
      out += '.';
      out.append(end - k, end);
    }
  }
  return true;
}

// A text carried in the data bytes, last character first on the wire.
std::string Reversed_Text(std::span<const uint8_t> bytes) {
  // The bytes are reversed and then converted from the ANSI code page to UTF-8.
  std::string s(bytes.rbegin(), bytes.rend());
  return Ansi_To_Utf8(s);
}

} // namespace

// Three letters of five bits each, the first in bits 10..14, each stored as letter minus 64.
// Values outside A..Z stay '?'. For example, 0x0421 has 1 in each group and gives "AAA".
std::string Trova_Man(uint16_t code) {
  std::string s(3, '?');
  for (int k = 0; k < 3; ++k) {
    int c = ((code >> (10 - 5 * k)) & 0x1F) + 64;
    if (c >= 'A' && c <= 'Z')
      s[k] = static_cast<char>(c);
  }
  return s;
}

// Bytes come least significant first. The walk starts at the last byte, so each step moves the
// total two decimal digits up. A high nibble of 0xF in the last byte marks a negative value and
// counts as 0. For example, {0x34, 0x12} gives 1234 and {0x34, 0xF2} gives -234. An empty span
// gives 0.
int64_t BCD_To_Int64(std::span<const uint8_t> bytes) {
  int64_t v = 0;
  bool negative = false;
  for (size_t i = bytes.size(); i-- > 0;) {
    uint8_t b = bytes[i];
    int hi = b >> 4;
    if (i + 1 == bytes.size() && hi == 0xF) {
      negative = true;
      hi = 0;
    }
    v = v * 100 + hi * 10 + (b & 0x0F);
  }
  return negative ? -v : v;
}

std::string_view Medium_Text(uint32_t medium) {
  static constexpr std::array<std::string_view, 16> Low{"Other",
                                                        "Oil",
                                                        "Electricity",
                                                        "Gas",
                                                        "Heat (outlet)",
                                                        "Steam",
                                                        "Hot Water",
                                                        "Water",
                                                        "Heat Cost Allocator.",
                                                        "Compressed Air",
                                                        "Cooling load meter (outlet)",
                                                        "Cooling load meter (inlet)",
                                                        "Heat (inlet) ",
                                                        "Heat/Cooling load meter",
                                                        "Bus/System",
                                                        "Unknown Medium"};
  // Codes 1..15 index Low, and 22..25 have their own texts. Code 0 and every other code give
  // "Other".
  if (medium >= 1 && medium <= 15)
    return Low[medium];
  switch (medium) {
  case 22: return "Cold Water";
  case 23: return "Dual Water";
  case 24: return "Pressure";
  case 25: return "A/D Converter";
  default: return "Other";
  }
}

namespace {

// The shortest text that reads back as v, when it is a plain decimal of at
// most 15 significant digits: then it is also v rounded to 15 digits.
bool Shortest_Plain(double v, char* buf, char*& end) {
  // Without a format, std::to_chars gives the shortest round-trip text, which may be in exponent
  // form. The scan rejects exponent form and counts the significant digits, skipping the sign, the
  // point and leading zeros, so 0.05 counts one digit.
  auto r = std::to_chars(buf, buf + 40, v);
  if (r.ec != std::errc())
    return false;
  end = r.ptr;
  int digits = 0;
  bool leading = true;
  for (const char* p = buf; p < end; ++p) {
    if (*p == 'e')
      return false;
    if (*p < '0' || *p > '9')
      continue;
    if (*p != '0')
      leading = false;
    if (!leading)
      ++digits;
  }
  return digits <= 15;
}

} // namespace

// Zero keeps its sign, and whole numbers below 1e15 print as integers. Other finite values from
// 1e-4 up use the shortest text when it has at most 15 significant digits. Everything else goes
// through 15-digit general formatting. For example, 0.1 + 0.2 has a 17-digit shortest text, so it
// falls through and shows "0.3".
std::string Format_Value(double v) {
  if (v == 0)
    return std::signbit(v) ? "-0" : "0";
  char buf[40];
  char* end = buf;
  if (std::abs(v) < 1e15 && v == std::trunc(v)) {
    end = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(v)).ptr;
    return std::string(buf, end);
  }
  if (std::isfinite(v) && std::abs(v) >= 1e-4 && Shortest_Plain(v, buf, end))
    return std::string(buf, end);
  auto [e_end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  if (ec != std::errc())
    return "0";
  std::string s(buf, e_end);
  // "1e-07" is shown "1E-7", "1.5e+20" "1.5E20".
  if (size_t e = s.find('e'); e != std::string::npos) {
    std::string mant = s.substr(0, e);
    char sign = s[e + 1];
    size_t d = e + 2;
    // Stops one character before the end, so an exponent of all zeros still leaves one digit.
    while (d + 1 < s.size() && s[d] == '0')
      ++d;
    s = mant + "E" + (sign == '-' ? "-" : "") + s.substr(d);
  }
  // Infinities and NaN fail the isfinite test above, and their to_chars texts contain no 'e', so
  // they arrive here unchanged and are mapped to upper case.
  if (s == "inf")
    return "INF";
  if (s == "-inf")
    return "-INF";
  if (s == "nan" || s == "-nan")
    return "NAN";
  return s;
}

Decode_Time Make_Decode_Time(Clock::Wall when) {
  std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm tm{};
  // localtime_r is the POSIX reentrant form and converts to the local time zone. The date comes
  // out as dd/mm/yyyy and the time as hh:mm:ss.
  localtime_r(&t, &tm);
  char date[32], time[32];
  std::snprintf(date, sizeof date, "%02d/%02d/%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return {date, time};
}

// Sets Desc_Type_Data, type_data, Type_Data_Vife, Value, ValueStr and Has_Value of var from one
// record. nbyte is the data length the caller chose, lvar is the length byte of a 0xD record and 0
// otherwise, and vifes holds the VIFEs in order as read.
void Decode_Value_VIF(uint8_t vif, uint8_t first_vife, TVariable_MBus& var, int nbyte, int lvar,
                      int data_field, std::span<const uint8_t> data, std::span<const uint8_t> vifes) {
  // The first eight data bytes, zero-filled: the integer codes read from here.
  uint8_t d[8] = {};
  // Records shorter than eight bytes leave the rest as zero, so le(n) and Time_Point read only
  // this buffer.
  std::memcpy(d, data.data(), std::min<size_t>(data.size(), 8));
  auto le = [&](unsigned n) { return Byte_Reader(std::span<const uint8_t>(d, 8)).Le(n); };
  // bytes is clamped to the size of data and to nbyte, and it is empty for a negative nbyte.
  std::span<const uint8_t> bytes = data.first(std::min<size_t>(data.size(), std::max(nbyte, 0)));

  int64_t iv = 0;
  double fv = 0;
  bool is_real = false, has_number = true;
  switch (data_field) {
  // Signed codes are sign-extended from their width; for example, data field 0x1 with byte 0xFF
  // gives -1.
  case 0x1: iv = static_cast<int8_t>(d[0]); break;
  case 0x2: iv = static_cast<int16_t>(le(2)); break;
  case 0x3: iv = Sign_Extend(le(3), 24); break;
  case 0x4: iv = static_cast<int32_t>(le(4)); break;
  case 0x5: {
    uint32_t u = static_cast<uint32_t>(le(4));
    float f;
    // The four little-endian bytes are reinterpreted as an IEEE single-precision float.
    std::memcpy(&f, &u, sizeof f);
    fv = f;
    is_real = true;
    break;
  }
  case 0x6: iv = Sign_Extend(le(6), 48); break;
  case 0x7: iv = static_cast<int64_t>(le(8)); break;
  case 0x9:
  case 0xA:
  case 0xB:
  case 0xC:
  case 0xE: iv = BCD_To_Int64(bytes); break;
  case 0xD:
    // Only LVAR 192..201 and 208..217, at most nine BCD bytes or 18 digits, are read as numbers,
    // which fits in int64. Other variable records give no number.
    if (lvar >= 192 && lvar <= 201)
      iv = BCD_To_Int64(bytes);
    else if (lvar >= 208 && lvar <= 217)
      iv = -BCD_To_Int64(bytes);
    else
      has_number = false;
    break;
  default: has_number = false; break;
  }

  uint8_t code = vif & 0x7F;
  Vif_Info info;
  bool has_vifes = !vifes.empty();
  size_t walk_from = vifes.size(); // no walk
  // 0x7B and 0x7D select the 0xFB and 0xFD tables by the first VIFE. The combinable VIFEs start
  // after that first VIFE, which is why walk_from is 1.
  if (code == 0x7B || code == 0x7D) {
    // The extension tables; a VIF without its extension bit names no entry.
    if (has_vifes)
      info = code == 0x7B ? Look_Up(Fb_Vifs, first_vife & 0x7F) : Look_Up(Fd_Vifs, first_vife & 0x7F);
    else
      info = Reserved_Ext;
    walk_from = 1;
  } else {
    info = Look_Up(Primary_Vifs, code);
    // For a primary VIF, the combinable VIFEs start at the first one, but only when the extension
    // bit says VIFEs follow.
    if (vif & 0x80)
      walk_from = 0;
  }

  std::string time_text;
  bool has_time_text = false;
  // Type 20, the time-point range, takes its description and text from the data field rather than
  // from the table.
  if (info.Type == 20)
    has_time_text = Time_Point(data_field, d, var.Desc_Type_Data, time_text);
  else
    var.Desc_Type_Data = info.Desc;
  int index = info.Index, exp = info.Exp;
  // The walk appends to the description, may set the index and adds the correction exponents to
  // exp.
  if (walk_from < vifes.size())
    Walk_Combinable(vifes, walk_from, var.Desc_Type_Data, index, exp);

  var.type_data = static_cast<int16_t>(info.Type);
  var.Type_Data_Vife = index;
  double raw = is_real ? fv : static_cast<double>(iv);
  // Records that carry no number, such as text, reserved or wider variable data, get Value 0.
  var.Value = has_number ? Scale_By_Power_Of_Ten(raw, exp) : 0;

  // A time-point text wins first, then a text record. Next comes an exact decimal of the integer
  // for negative exponents: for example, iv = 12345 with exp = -3 gives "12.345" with no rounding
  // through double. Otherwise Format_Value of the scaled value is used.
  if (has_time_text) {
    var.ValueStr = std::move(time_text);
    var.Has_Value = false;
  } else if (data_field == 0xD && lvar <= 191) {
    // A text record: its characters, in reading order.
    var.ValueStr = Reversed_Text(bytes);
    var.Has_Value = false;
  } else if (!is_real && has_number && exp < 0 && Decimal_Text(iv, -exp, var.ValueStr)) {
    var.Has_Value = true;
  } else {
    var.ValueStr = Format_Value(var.Value);
    // Has_Value is false for records with no number and for infinite or NaN results.
    var.Has_Value = has_number && std::isfinite(var.Value);
  }
}

namespace {

// A record that runs past the end of its telegram, or that cannot be read:
// kept with what is known and marked.
void Mark_Not_Analysable(TVariable_MBus& v, std::string_view why) {
  // The record stays in the list with errata and sterror set, and no value text.
  v.errata = true;
  v.sterror = why;
  v.ValueStr.clear();
  v.Has_Value = false;
}

} // namespace

// Returns 0 when a 0x1F DIF says more records follow, Telegram_Truncated when a record runs out of
// bytes, and 1 otherwise. Records are appended to list, and existing entries are kept.
int Decode_Data_Records(std::vector<TVariable_MBus>& list, std::span<const uint8_t> records,
                        const Decode_Time& when) {
  Byte_Reader r(records);
  // A capacity hint that assumes about one record per six bytes.
  list.reserve(list.size() + records.size() / 6 + 1);
  while (!r.At_End()) {
    const uint8_t dif = r.U8();
    if (dif == 0x2F) // idle filler
      continue;
    if (dif == 0x0F || dif == 0x1F) // the rest is manufacturer-specific data
      return dif == 0x1F ? 0 : 1;

    // The record is built in place and taken back when it is not kept.
    const int data_field = dif & 0x0F;
    const Data_Field_Info& df = Data_Fields[data_field];
    // v is used only within this iteration: the next emplace_back or pop_back may invalidate it,
    // and the truncated lambda captures it by reference.
    TVariable_MBus& v = list.emplace_back(when, df.Str, df.Desc);
    v.dimension = static_cast<uint8_t>(data_field);
    v.function_fild = (dif >> 4) & 3;
    v.FunctionFieldStr = Function_Texts[v.function_fild];
    Append_Dollar_Hex(v.DIF, dif, false);
    v.Is_BCD = df.Bcd;

    auto truncated = [&]() {
      Mark_Not_Analysable(v, Err_Not_Analysable);
      return Telegram_Truncated;
    };

    // DIFEs: storage, tariff and subunit bits, the last DIFE most significant.
    uint8_t difes[10];
    int nd = 0;
    bool ext = dif & 0x80;
    while (ext && nd < 10) {
      difes[nd] = r.U8();
      if (!r.Ok())
        return truncated();
      Append_Dollar_Hex(v.DIFE, difes[nd], true);
      ext = difes[nd++] & 0x80;
    }
    uint32_t storage = 0, tariff = 0, subunit = 0;
    // Each DIFE adds 4 storage bits, 2 tariff bits and 1 subunit bit, and the DIF's bit 6 becomes
    // storage bit 0. For example, DIF 0x44 with no DIFE gives storage 1, and DIF 0x84 with DIFE
    // 0x02 gives storage (2 << 1) = 4.
    for (int k = nd; k-- > 0;) {
      storage = (storage << 4) | (difes[k] & 0x0F);
      tariff = (tariff << 2) | ((difes[k] >> 4) & 3);
      subunit = (subunit << 1) | ((difes[k] >> 6) & 1);
    }
    storage = (storage << 1) | ((dif >> 6) & 1);
    v.storage_number = storage;
    v.tarif = tariff;
    v.device = static_cast<uint16_t>(subunit);
    v.numdife = nd;

    // VIF, plain-text unit, VIFEs.
    const uint8_t vif = r.U8();
    if (!r.Ok())
      return truncated();
    v.VIF = vif;
    // For a plain-text unit, a length byte and that many characters follow the VIF, before its
    // VIFEs.
    if ((vif & 0x7F) == 0x7C) {
      std::span<const uint8_t> unit = r.Bytes(r.U8());
      if (!r.Ok())
        return truncated();
      v.VIF_ASCII = Reversed_Text(unit);
    }
    uint8_t vifes[10];
    int nv = 0;
    ext = vif & 0x80;
    // The same cap of ten applies to VIFEs.
    while (ext && nv < 10) {
      vifes[nv] = r.U8();
      if (!r.Ok())
        return truncated();
      Append_Dollar_Hex(v.VIFE, vifes[nv], true);
      ext = vifes[nv++] & 0x80;
    }
    // Keeps the first VIFE including its extension bit, or 0 when there is none.
    v.PrinVIFE = nv > 0 ? vifes[0] : 0;

    // casovif is 0 for primary VIFs, 1 or 2 for the 0xFD or 0xFB table, 100 for manufacturer
    // specific and 101 for plain text. 0x7B, 0x7D, 0x7E and 0xFE leave casovif and vifvalue as
    // constructed.
    const uint8_t code = vif & 0x7F;
    if (code == 0x7C) {
      v.casovif = 101;
    } else if (vif < 0x7B || (vif >= 0x80 && vif <= 0xFA)) {
      v.casovif = 0;
      v.vifvalue = vif;
    } else if (vif == 0xFB || vif == 0xFD) {
      v.casovif = vif == 0xFB ? 2 : 1;
      v.vifvalue = v.PrinVIFE;
    } else if (code == 0x7F) {
      v.casovif = 100;
    }

    if (data_field == 0xF) {
      // With DIFEs, the record is dropped and decoding goes on after its VIFEs, because a special
      // function reads no data bytes.
      if (dif & 0x80) { // a special function with DIFEs: nothing to keep
        list.pop_back();
        continue;
      }
      Mark_Not_Analysable(v, Err_Data_Type);
      return 1;
    }
    // Selection for readout has no data length, so decoding stops here.
    if (data_field == 0x8) {
      Mark_Not_Analysable(v, Err_Not_Analysable);
      return 1;
    }
    // Any VIF is dropped and ends decoding of this telegram.
    if (code == 0x7E) { // a readout selection, not a value
      list.pop_back();
      return 1;
    }

    int nbyte = df.Bytes, lvar = 0;
    if (data_field == 0xD) {
      lvar = r.U8();
      if (!r.Ok())
        return truncated();
      // Overwrites the empty texts that came from Data_Fields[0xD].
      nbyte = Set_Lvar_Texts(v, lvar);
      if (nbyte < 0) {
        // A reserved length says nothing of where the next record starts.
        Mark_Not_Analysable(v, Err_Not_Analysable);
        return 1;
      }
    }
    std::span<const uint8_t> data = r.Bytes(static_cast<size_t>(nbyte));
    if (!r.Ok())
      return truncated();
    v.nbyte = nbyte;
    // Two hex characters per byte, in order, so {0x12, 0xAB} gives "12AB".
    v.totdati.resize(2 * static_cast<size_t>(nbyte));
    for (int k = 0; k < nbyte; ++k) {
      v.totdati[2 * k] = Hex_Digits[data[k] >> 4];
      v.totdati[2 * k + 1] = Hex_Digits[data[k] & 15];
    }
    uint8_t d8[8] = {};
    // dato_A holds data bytes 0..3 and dato_B bytes 4..7, little-endian and zero-filled.
    std::memcpy(d8, data.data(), std::min<size_t>(nbyte, 8));
    Byte_Reader words(std::span<const uint8_t>(d8, 8));
    v.dato_A = words.U32_Le();
    v.dato_B = words.U32_Le();

    // Passes the full data, not d8, so text records longer than eight bytes keep all their
    // characters.
    Decode_Value_VIF(vif, static_cast<uint8_t>(v.PrinVIFE), v, nbyte, lvar, data_field, data,
                     std::span<const uint8_t>(vifes, nv));
  }
  return 1;
}

Frame_Decode_Result Decode_Frame_Slave(std::vector<TSlave_MBus>& slaves, int slave_index,
                                       std::span<const uint8_t> frame, const Decode_Time& when) {
  // A frame shorter than Min_Data_Answer_Length is not decoded, and the slave index comes back
  // unchanged.
  if (frame.size() < Min_Data_Answer_Length)
    return {slave_index, true};
  // An index outside slaves means a new slave: its header is decoded, it is appended, and the
  // returned index points to it.
  if (slave_index < 0 || static_cast<size_t>(slave_index) >= slaves.size()) {
    // The fixed header of EN 13757-3 after 68 L L 68 C: A, CI, identification
    // number (BCD, least significant byte first), manufacturer, version,
    // medium, access number, status, signature.
    Byte_Reader h(frame);
    // Skips 68 L L 68 C to reach the address byte.
    h.Skip(5);
    TSlave_MBus s;
    s.Primary_Addresss = h.U8();
    h.Skip(1);
    const uint32_t ident = h.U32_Le();
    // The BCD digits of the identification number, most significant first.
    s.Secondary_Addresss.resize(8);
    // For example, ident 0x12345678 gives "12345678"; k = 0 takes bits 28..31.
    for (int k = 0; k < 8; ++k)
      s.Secondary_Addresss[k] = Hex_Digits[(ident >> (28 - 4 * k)) & 15];
    s.Manufacture = h.U16_Le();
    s.Version = h.U8();
    s.Medium = h.U8();
    // Skips the access number.
    h.Skip(1);
    s.Status = h.U8();
    s.descManufacture = Trova_Man(static_cast<uint16_t>(s.Manufacture));
    s.descmedium = Medium_Text(s.Medium);
    slaves.push_back(std::move(s));
    slave_index = static_cast<int>(slaves.size() - 1);
  }
  // For an existing slave the header is not read again; only its records are appended. The
  // reference is taken after any push_back, so it stays valid.
  TSlave_MBus& slave = slaves[slave_index];
  // Records run from after the fixed header to before the checksum and stop byte.
  Byte_Reader f(frame);
  f.Skip(First_Record_Offset);
  std::span<const uint8_t> records = f.Bytes(f.Remaining() - 2);
  int r = Decode_Data_Records(slave.List_Var, records, when);
  // True only when the records ended with a 0x1F DIF.
  slave.More_Follows = r == 0;
  return {slave_index, r != 0, r == Telegram_Truncated};
}

} // namespace weldar
