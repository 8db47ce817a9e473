/*
 * Fills the header record H, the parameter record P and the family records R3 and R31 from the
 * "ParGen.xml" values of a compile job. Each Param_Step_ entry runs Param_Step with its family's
 * elements function. Param_Step applies the fixed values and then, only if the file exists, writes
 * the first interface, tunnelling port, station name and family elements, in that order, all
 * through one Par_Gen_Reader. The Modbus TCP slave runs its own sequence in
 * Save_Par_Modbus_TCP_Slave. Read_SNMP_Agent turns the SNMP elements into option bits and texts
 * for Put_SNMP_Agent and the M-Bus steps. Later Or and copy calls build on values that earlier
 * steps wrote.
 */
#include "compiler/Param_Steps.h"

#include "app/SNMP_Map.h"

#include "app/Common_Routines.h"
#include "compiler/Device_Records.h"
#include "platform/Ansi_Text.h"
#include "platform/Xml_Doc.h"
#include "settings/ParGen_Values.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace weldar {

namespace {

using Ip4 = std::array<uint8_t, 4>;

// Bit rates of the drop-down lists, stored by their zero-based index. An
// index outside the list or a text that is not a number gives `Other`; a
// missing element the entry at `Missing`.
struct Baud_Table {
  // Indexed by the stored drop-down index.
  std::span<const uint32_t> Rates;
  uint32_t Other;
  // An index into Rates, so it must be smaller than Rates.size().
  size_t Missing;
};
constexpr uint32_t Serial_A_Rates[] = {1200,  2400,   4800,   9600,   19200, 38400,
                                       57600, 115200, 230400, 500000, 625000};
constexpr uint32_t Serial_B_Rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800};
constexpr uint32_t Serial_C_Rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
constexpr uint32_t CAN_Rates[] = {10000,  20000,  50000,  62500,  100000,
                                  125000, 250000, 500000, 800000, 1000000};
constexpr uint32_t CANopen_Rates[] = {10000, 20000, 50000, 100000, 125000, 250000, 500000, 800000, 1000000};
constexpr uint32_t DeviceNet_Rates[] = {125000, 250000, 500000};

// A missing element gives Rates[Missing]: 115200 for the serial tables, 1000000 for CAN, 250000
// for CANopen and 500000 for DeviceNet. An index outside the list, such as 11 for Serial_A, gives
// Other.
constexpr Baud_Table Serial_A{Serial_A_Rates, 9600, 7};      // Modbus master
constexpr Baud_Table Serial_B{Serial_B_Rates, 9600, 7};      // Modbus slave
constexpr Baud_Table Serial_C{Serial_C_Rates, 9600, 7};      // serial gateway
constexpr Baud_Table CAN_Baud{CAN_Rates, 1000000, 9};        // CAN layer 2
constexpr Baud_Table CANopen_Baud{CANopen_Rates, 250000, 5}; // CANopen, J1939, NMEA 2000
constexpr Baud_Table DeviceNet_Baud{DeviceNet_Rates, 500000, 2};

// The elements of "ParGen.xml" as the compiler reads them, through the
// settings' element table. Int without a fallback takes the table's default;
// a reading with a fallback of its own is the device's value for a file
// without the element, where it differs from the settings window's default.
class Par_Gen_Reader {
public:
  // Keeps only a reference, so the values must outlive the reader.
  explicit Par_Gen_Reader(const ParGen_Values& values) : Values(values) {}

  // The decimal text, or the default; the caller's field keeps the low bits.
  uint64_t Int(const std::string& name) const { return static_cast<uint64_t>(Values.Number(name)); }
  // The value is cast to uint64_t, so a negative number becomes a large value whose low bits the
  // field keeps; for example, -1 sets every bit of a field.
  uint64_t Int(const std::string& name, long long fallback) const {
    return static_cast<uint64_t>(Values.Number(name, fallback));
  }
  bool Flag(const std::string& name) const { return Values.Flag(name); }
  std::string Text(const std::string& name, std::string_view fallback = {}) const {
    return Values.Text(name, fallback);
  }

  // An enabling flag and an address: 0 when disabled, the address + 1 when
  // enabled (a text that is not a number counts as 0, a missing one gives 0).
  uint64_t Enabled_Plus_One(const std::string& flag, const std::string& number) const {
    // For example, with the flag set and the number "7" the result is 8. An address of 0 is stored
    // as 1, which keeps it distinct from "disabled".
    if (!Flag(flag) || !Values.Stored(number))
      return 0;
    return static_cast<uint64_t>(Values.Number(number, 0)) + 1;
  }

  uint32_t Baud(const Baud_Table& table, const std::string& name) const {
    // For example, Serial_C with the text "3" gives 9600, "abc" gives Other, and a missing element
    // gives Rates[Missing].
    std::optional<std::string_view> text = Values.Stored(name);
    if (!text)
      return table.Rates[table.Missing];
    std::optional<long long> index = Parse_Decimal(*text);
    if (!index || *index < 0 || static_cast<size_t>(*index) >= table.Rates.size())
      return table.Other;
    return table.Rates[static_cast<size_t>(*index)];
  }

  // Four elements `prefix`1 to `prefix`4, each one byte.
  Ip4 Address(const std::string& prefix, const Ip4& defaults) const {
    // Each part keeps its low byte, so 256 becomes 0.
    Ip4 a{};
    for (size_t k = 0; k < 4; ++k)
      a[k] = static_cast<uint8_t>(Int(prefix + std::to_string(k + 1), defaults[k]));
    return a;
  }

private:
  // Not owned; it refers to the job's values.
  const ParGen_Values& Values;
};

// An Ethernet interface: address, mask and gateway; the gateway is
// 255.255.255.255 unless its enabling flag is exactly "1".
struct Interface {
  // The three addresses as Read_Interface leaves them, ready for Put_Interface.
  Ip4 Address, Mask, Gateway;
};

Interface Read_Interface(const Par_Gen_Reader& r, const std::string& prefix, const Ip4& address_default) {
  Interface i;
  i.Address = r.Address(prefix + "IP", address_default);
  i.Mask = r.Address(prefix + "SM", {255, 255, 255, 0});
  i.Gateway = r.Address(prefix + "GAT", {192, 168, 0, 1});
  // The gateway elements are still read, but a cleared flag replaces them.
  if (!r.Flag(prefix + "EN_GAT"))
    i.Gateway = {255, 255, 255, 255};
  return i;
}

// Writes the three addresses into the given fields of one record.
void Put_Interface(Record& rec, const Field& address, const Field& mask, const Field& gateway,
                   const Interface& i) {
  rec.Set_IP(address, i.Address);
  rec.Set_IP(mask, i.Mask);
  rec.Set_IP(gateway, i.Gateway);
}

constexpr Ip4 Default_Address{192, 168, 0, 5};

// The second interface always goes to both the header and the parameter record, using the same
// default address as the first.
void Put_Second_Interface(Compile_Job& job, const Par_Gen_Reader& r, const std::string& prefix) {
  Interface i = Read_Interface(r, prefix, Default_Address);
  Put_Interface(job.H, H::IP_Address_2, H::Subnet_Mask_2, H::Gateway_2, i);
  Put_Interface(job.P, P::IP_Address_2, P::Subnet_Mask_2, P::Gateway_2, i);
}

// Copies a header field into the same value of the parameter record.
void Copy_HP(Compile_Job& job, const Field& p, const Field& h) { job.P.Set(p, job.H.Get(h)); }

// Sets a value in the header and the parameter record at once.
void Set_HP(Compile_Job& job, const Field& h, const Field& p, uint64_t value) {
  job.H.Set(h, value);
  job.P.Set(p, value);
}

// The SNMPv3 privacy key: the text's characters, or, written in hexadecimal,
// one byte per pair of characters (0 for a pair that is not hexadecimal; a
// last odd character is dropped).
int Hex_Digit(char16_t c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  // Anything else returns -1, which Privacy_Bytes turns into a 0 byte.
  return -1;
}

// Hex text is paired in UTF-16 units. For example, "0A1" gives one byte 0x0A with the trailing "1"
// dropped, and "zz" gives 0. Plain text gives the low byte of each character.
std::vector<uint8_t> Privacy_Bytes(std::string_view utf8, bool hex) {
  std::vector<uint8_t> out;
  if (!hex) {
    std::string low = Utf8_Low_Bytes(utf8);
    out.assign(low.begin(), low.end());
    return out;
  }
  std::u16string units = Utf8_To_Utf16(utf8);
  for (size_t k = 0; k + 1 < units.size(); k += 2) {
    int hi = Hex_Digit(units[k]), lo = Hex_Digit(units[k + 1]);
    out.push_back(hi < 0 || lo < 0 ? 0 : static_cast<uint8_t>(hi * 16 + lo));
  }
  return out;
}

// The SNMP agent's settings into the header and, for some types, the
// parameter record.
void Put_SNMP_Agent(Compile_Job& job, bool param_copies) {
  // The settings are read once and written to each target record.
  const SNMP_Agent_Settings a = Read_SNMP_Agent(job.Par_Gen());
  // The same six fields lie in both records, at places of their own.
  auto put = [&a](Record& record, const Field& options, const Field& user, const Field& auth,
                  const Field& priv, const Field& contact, const Field& location) {
    record.Set(options, a.Options);
    record.Set_Text(user, a.User);
    record.Set_Text(auth, a.Auth_Pass);
    record.Set_Bytes(priv, a.Priv_Pass);
    record.Set_Text(contact, a.Contact);
    record.Set_Text(location, a.Location);
  };
  put(job.H, H::SNMP_Options, H::SNMPv3_User, H::SNMPv3_Auth_Pass, H::SNMPv3_Priv_Pass, H::SNMP_Contact,
      H::SNMP_Location);
  if (param_copies)
    put(job.P, P::SNMP_Options, P::SNMPv3_User, P::SNMPv3_Auth_Pass, P::SNMPv3_Priv_Pass, P::SNMP_Contact,
        P::SNMP_Location);
}

// "SNMP_MapType" where the user chooses the map; the others keep the map
// Param_Step gave them.
void Read_SNMP_Map(Compile_Job& job, const Par_Gen_Reader& r) {
  // For other types the map from Param_Step stays, including the 1 set for
  // SNMP_Map_Always_Dynamic.
  if (SNMP_Map_Setting_Of(job.Type) == SNMP_Map_Setting::Chosen)
    job.SNMP_Map = static_cast<int>(r.Int("SNMP_MapType"));
}

// The byte counts of the SNMP variants are fixed.
void Fixed_SNMP_Byte_Counts(Compile_Job& job, bool param_copies) {
  // The diagnostic address is cleared as well as the byte counts.
  job.H.Set(H::Input_Bytes, 1024);
  job.H.Set(H::Output_Bytes, 1024);
  job.H.Set(H::Diagnostic_Address, 0);
  if (param_copies) {
    job.P.Set(P::Input_Bytes, 1024);
    job.P.Set(P::Output_Bytes, 1024);
    job.P.Set(P::Diagnostic_Address, 0);
  }
}

// Stop bits are stored as 1 for index 0 and 2 for index 1 (other values as
// they are).
uint64_t Stop_Bits(uint64_t index) { return index == 1 ? 2 : index; }

// A serial port setting is kept in the header's two serial blocks and in
// three copies in the parameter record.
struct Serial_Setting {
  // These are references to namespace-scope field constants, so the settings below stay valid for
  // the whole program.
  const Field &H1, &H2, &P_A, &P_B, &P_C;
};
const Serial_Setting Baud_Setting{H::Serial_Baud, H::Serial2_Baud, P::Serial_Baud_A, P::Serial_Baud_B,
                                  P::Serial_Baud_C};
const Serial_Setting Parity_Setting{H::Serial_Parity, H::Serial2_Parity, P::Parity_A, P::Parity_B,
                                    P::Parity_C};
const Serial_Setting Stop_Bits_Setting{H::Serial_Stop_Bits, H::Serial2_Stop_Bits, P::Stop_Bits_A,
                                       P::Stop_Bits_B, P::Stop_Bits_C};
const Serial_Setting Data_Bits_Setting{H::Serial_Data_Bits, H::Serial2_Data_Bits, P::Data_Bits_A,
                                       P::Data_Bits_B, P::Data_Bits_C};

// Selects which records Put_Serial writes: the header's two blocks, the parameter record's three
// copies, or both.
enum class Serial_Copies { Header, Param, Both };

// Writes the same value into every selected copy; by default that is all five.
void Put_Serial(Compile_Job& job, const Serial_Setting& s, uint64_t value,
                Serial_Copies to = Serial_Copies::Both) {
  if (to != Serial_Copies::Param) {
    job.H.Set(s.H1, value);
    job.H.Set(s.H2, value);
  }
  if (to != Serial_Copies::Header) {
    job.P.Set(s.P_A, value);
    job.P.Set(s.P_B, value);
    job.P.Set(s.P_C, value);
  }
}

// Skeleton ---------------------------------------------------------------

// Step 1: the fixed values of the type's row, before the file is looked at,
// and the fixed words of the family.
void Apply_Fixed_Values(Compile_Job& job) {
  // Runs before any element is read, so the family steps can Or bits onto these words.
  const Product_Family_Row& row = job.Row;
  const bool snmp = row.SNMP_Agent();
  // Rows without fixed values leave the option words as they were, and the family switch below
  // still runs.
  if (const Fixed_Values& f = row.Fixed; f.Set) {
    // Options_58 starts at 0 here; the Modbus and CANopen steps later Or their bits into it.
    job.H.Set(H::Options_58, 0);
    job.H.Set(H::Profile_Byte, f.Profile_Byte);
    job.H.Set(H::Options_97, f.Options_97);
    job.H.Set(H::Options_98, f.Options_98);
    job.H.Set(H::Options_99, f.Options_99);
    job.H.Set(H::Service_Port, f.Service_Port);
    // Options_98 is copied only when the row asks for it; the other four values are copied
    // whenever Copy is set.
    if (f.Copy) {
      Copy_HP(job, P::Profile_Byte, H::Profile_Byte);
      Copy_HP(job, P::Options_97, H::Options_97);
      if (f.Copy_98)
        Copy_HP(job, P::Options_98, H::Options_98);
      Copy_HP(job, P::Options_99, H::Options_99);
      Copy_HP(job, P::Service_Port, H::Service_Port);
    }
  }
  // Every family is listed so that a new enumerator produces a compiler warning here.
  switch (row.Family) {
  case Product_Family::DeviceNet_Master:
    job.H.Set(H::Bank_Address_212, 0x65000);
    job.H.Set(H::Bank_Address_216, 0x66800);
    job.H.Set(H::Bank_Address_220, 0x64800);
    break;
  case Product_Family::CANopen:
    if (row.Has(Feature::Node_Guard_Tables)) {
      job.H.Set(H::Bank_Address_560, 0x68800);
      job.P.Set(P::Bank_Address_1744, 0x8E000);
    }
    break;
  case Product_Family::Modbus_TCP_Master: {
    // The header's two bank addresses depend on the SNMP agent; the parameter record's are always
    // 0x80000.
    const uint32_t h = snmp ? 0x68800 : 0x58000;
    job.H.Set(H::Bank_Address_76, h);
    job.H.Set(H::Bank_Address_196, h);
    job.P.Set(P::Bank_Address_76, 0x80000);
    job.P.Set(P::Bank_Address_196, 0x80000);
    break;
  }
  case Product_Family::EtherNetIP:
    job.H.Set(H::Modbus_TCP_Port, 0);
    job.H.Set(H::Third_Port, 0);
    job.P.Set(P::Modbus_TCP_Port, 0);
    job.P.Set(P::Third_Port, 0);
    // This overwrites whatever service port the Copy above left in P with the row's own value.
    job.P.Set(P::Service_Port, row.Fixed.Service_Port);
    break;
  case Product_Family::PROFINET_SNMP:
    // The EtherNet/IP explicit messaging port (ODVA).
    job.H.Set(H::Modbus_TCP_Port, 44818);
    job.H.Set(H::Third_Port, 44818);
    break;
  case Product_Family::DMX:
    job.P.Set(P::Profile_Byte, 0);
    job.P.Set(P::Options_97, 0);
    job.P.Set(P::Options_98, 0);
    job.P.Set(P::Options_99, 0);
    job.P.Set(P::Service_Port, 5000);
    job.P.Set(P::DMX_468, 0);
    job.P.Set(P::DMX_470, 0);
    job.P.Set(P::DMX_472, 0);
    job.P.Set(P::DMX_Bank_Address, 0x68800);
    break;
  case Product_Family::Profibus_Slave:
    // Without an SNMP agent the Profibus slave keeps the header service port from the fixed
    // values.
    if (snmp)
      job.H.Set(H::Service_Port, 10000);
    break;
  case Product_Family::CAN:
  case Product_Family::DeviceNet_Slave:
  case Product_Family::Modbus_Master:
  case Product_Family::Modbus_Slave:
  case Product_Family::J1939:
  case Product_Family::NMEA_2000:
  case Product_Family::Serial:
  case Product_Family::MBus:
  case Product_Family::Modbus_TCP_Slave:
  case Product_Family::Ethernet: break;
  }
}

// Where the first interface goes: the header and a copy in the parameter
// record, the header alone, or the family's record of its own.
enum class Record_Target { Header_And_Param, Header, Param, Profibus, Ethernet };

// The PROFIBUS slave depends on the SNMP agent: with it, the interface goes to the header; without
// it, to R3.
Record_Target First_Interface_Target(const Product_Family_Row& row) {
  switch (row.Family) {
  case Product_Family::CAN:
  case Product_Family::Modbus_Master:
  case Product_Family::J1939:
  case Product_Family::CANopen:
  case Product_Family::Serial:
  case Product_Family::Modbus_TCP_Master:
  case Product_Family::Modbus_TCP_Slave:
  case Product_Family::EtherNetIP: return Record_Target::Header_And_Param;
  case Product_Family::DeviceNet_Master:
  case Product_Family::DeviceNet_Slave:
  case Product_Family::Modbus_Slave:
  case Product_Family::NMEA_2000:
  case Product_Family::MBus:
  case Product_Family::PROFINET_SNMP: return Record_Target::Header;
  case Product_Family::Profibus_Slave:
    return row.SNMP_Agent() ? Record_Target::Header : Record_Target::Profibus;
  case Product_Family::DMX: return Record_Target::Param;
  case Product_Family::Ethernet: return Record_Target::Ethernet;
  }
  // Reached only for a value outside the enumerators.
  return Record_Target::Header;
}

// Step 3: the first Ethernet interface.
void First_Interface(Compile_Job& job, const Par_Gen_Reader& r) {
  // The interface is always read with the PROFINET_ prefix, whichever record receives it.
  const Interface i = Read_Interface(r, "PROFINET_", Default_Address);
  switch (First_Interface_Target(job.Row)) {
  case Record_Target::Profibus: return Put_Interface(job.R3, R3::IP_Address, R3::Subnet_Mask, R3::Gateway, i);
  case Record_Target::Ethernet:
    return Put_Interface(job.R31, R31::IP_Address, R31::Subnet_Mask, R31::Gateway, i);
  case Record_Target::Param: return Put_Interface(job.P, P::IP_Address, P::Subnet_Mask, P::Gateway, i);
  // Writes the parameter copy, then falls through to the header write.
  case Record_Target::Header_And_Param:
    Put_Interface(job.P, P::IP_Address, P::Subnet_Mask, P::Gateway, i);
    [[fallthrough]];
  case Record_Target::Header: Put_Interface(job.H, H::IP_Address, H::Subnet_Mask, H::Gateway, i); return;
  }
}

// Step 4: the PROFINET tunnelling port. The PROFINET ports themselves and
// the service port are not allowed and give the type's default.
void Tunnel_Port(Compile_Job& job, const Par_Gen_Reader& r) {
  // A row with tunnel port 0 never reads the element and writes 0. Otherwise the value keeps its
  // low 16 bits, so 70000 becomes 4464, and 34962 or 10000 give the row's port.
  const uint16_t fallback = job.Row.Tunnel_Port;
  uint16_t port = 0;
  if (fallback != 0) {
    port = static_cast<uint16_t>(r.Int("PROFINET_PORT", fallback));
    if (port == 34962 || port == 34963 || port == 34964 || port == 10000)
      port = fallback;
  }
  job.H.Set(H::Tunnel_Port, port);
  job.P.Set(P::Tunnel_Port, port);
}

// Step 5: the station name, "devicename1" when the element is missing. The
// SNMP agents keep it in their 16-byte name fields.
void Station_Name(Compile_Job& job, const Par_Gen_Reader& r) {
  const bool snmp = job.Row.SNMP_Agent();
  // Both the element text and the "devicename1" fallback go through Set_Text, which limits them to
  // each field's width.
  const std::string name = r.Text("PROFINET_NAME_STA", "devicename1");
  using To = std::vector<std::pair<Record*, const Field*>>;
  const To header_and_param = {{&job.H, &H::Station_Name}, {&job.P, &P::Station_Name}};
  const To header = {{&job.H, &H::Station_Name}};
  const To header_16 = {{&job.H, &H::Station_Name_16}};
  To to;
  // With an SNMP agent, most families move the name into 16-byte or text fields. DMX and Ethernet
  // write their own record.
  switch (job.Row.Family) {
  case Product_Family::CAN:
  case Product_Family::J1939:
  case Product_Family::Serial:
  case Product_Family::Modbus_TCP_Master: to = snmp ? header_16 : header_and_param; break;
  case Product_Family::EtherNetIP: to = snmp ? To{{&job.P, &P::SNMP_Station_Name}} : header_and_param; break;
  case Product_Family::Modbus_Master:
    to = snmp ? To{{&job.H, &H::Station_Name_16}, {&job.P, &P::SNMP_Station_Name}} : header_and_param;
    break;
  case Product_Family::CANopen:
    to = snmp ? To{{&job.H, &H::Text_80}, {&job.P, &P::Station_Name_16}} : header_and_param;
    break;
  case Product_Family::Modbus_Slave: to = snmp ? header_16 : header; break;
  case Product_Family::DeviceNet_Master:
  case Product_Family::DeviceNet_Slave:
  case Product_Family::NMEA_2000:
  case Product_Family::PROFINET_SNMP: to = header; break;
  case Product_Family::Profibus_Slave:
    to = snmp ? To{{&job.H, &H::Text_80}} : To{{&job.R3, &R3::Station_Name}};
    break;
  case Product_Family::DMX: to = {{&job.P, &P::Station_Name}}; break;
  case Product_Family::Ethernet: to = {{&job.R31, &R31::Station_Name}}; break;
  case Product_Family::MBus:
  // These families get no station name here.
  case Product_Family::Modbus_TCP_Slave: break; // steps of their own
  }
  for (auto& [rec, field] : to)
    rec->Set_Text(*field, name);
}

// Step 6 and 7 by product ------------------------------------------------

// 0, 27, 15, 34: PROFINET or SNMP / CAN.
void CAN_Elements(Compile_Job& job, const Par_Gen_Reader& r) {
  // The header word is set first and gets the 0x2 bit before being copied, so P receives both
  // bits.
  job.H.Set(H::Options_99, r.Flag("PROFINET_SEND_BACK_CAN_MESS") ? 1 : 0);
  if (r.Flag("PROFINET_SEND_REPLAY_TUNNEL_PORT"))
    job.H.Or(H::Options_99, 0x2);
  Copy_HP(job, P::Options_99, H::Options_99);
  // The SNMP variant writes only the header's byte counts and skips the diagnostic and polls
  // addresses.
  if (job.Row.SNMP_Agent()) {
    Put_SNMP_Agent(job, false);
    job.H.Set(H::Input_Bytes, 1024);
    job.H.Set(H::Output_Bytes, 1024);
  } else {
    Set_HP(job, H::Input_Bytes, P::Input_Bytes, r.Int("PROFINET_NB_IN", 1440));
    Set_HP(job, H::Output_Bytes, P::Output_Bytes, r.Int("PROFINET_NB_OUT", 1440));
    Set_HP(job, H::Diagnostic_Address, P::Diagnostic_Address,
           r.Enabled_Plus_One("PROFINET_ENABLE_DIAGNOSTIC", "PROFINET_DIAGNOSTIC_ADDRESS"));
    if (job.Row.Has(Feature::Polls_Address))
      Set_HP(job, H::Polls_Address, P::Polls_Address,
             r.Enabled_Plus_One("PROFINET_ENABLE_MODBUS_POLLS", "PROFINET_MODBUS_POLLS_ADDRESS"));
  }
  // A missing element gives 1000000. One value fills the header field and both parameter fields.
  const uint32_t baud = r.Baud(CAN_Baud, "CAN_BAUDRATE");
  job.H.Set(H::Fieldbus_Baud, baud);
  job.P.Set(P::Fieldbus_Baud, baud);
  job.P.Set(P::Fieldbus_Baud_2, baud);
}

// 1: PROFINET / DeviceNet master (header only).
void DeviceNet_Master_Elements(Compile_Job& job, const Par_Gen_Reader& r) {
  // The DeviceNet master uses 1438 bytes as the fallback, where the other PROFINET steps use 1440.
  job.H.Set(H::Input_Bytes, r.Int("PROFINET_NB_IN", 1438));
  job.H.Set(H::Output_Bytes, r.Int("PROFINET_NB_OUT", 1438));
  job.H.Set(H::Diagnostic_Address,
            r.Enabled_Plus_One("PROFINET_ENABLE_DIAGNOSTIC", "PROFINET_DIAGNOSTIC_ADDRESS"));
  // Without a fallback, a missing element takes the element table's default.
  job.H.Set(H::DeviceNet_Master_ID, r.Int("DNETM_ID_DEV"));
  job.H.Set(H::Fieldbus_Baud, r.Baud(DeviceNet_Baud, "DNETM_BAUDRATE"));
}

// 2: PROFINET / DeviceNet slave (header only).
void DeviceNet_Slave_Elements(Compile_Job& job, const Par_Gen_Reader& r) {
  job.H.Set(H::Device_ID, r.Int("DNETS_ID_DEV"));
  job.H.Set(H::Fieldbus_Baud, r.Baud(DeviceNet_Baud, "DNETS_BAUDRATE"));
  job.H.Set(H::Input_Bytes, r.Int("DNETS_NB_IN"));
  job.H.Set(H::Output_Bytes, r.Int("DNETS_NB_OUT"));
}

// 3: PROFINET / PROFIBUS slave.
void Profibus_Slave_Elements(Compile_Job& job, const Par_Gen_Reader& r) {
  // Each element uses 0 as its own fallback.
  job.R3.Set(R3::Slave_Address, r.Int("PROFIBUS_SLAVE_ID_DEV", 0));
  job.R3.Set(R3::Input_Bytes, r.Int("PROFIBUS_SLAVE_NB_IN", 0));
  job.R3.Set(R3::Output_Bytes, r.Int("PROFIBUS_SLAVE_NB_OUT", 0));
  // Or leaves the other option bits from earlier steps intact.
  if (r.Flag("PROFIBUS_SLAVE_RESET_DATA"))
    job.R3.Or(R3::Options, 0x40);
}

// 4, 25, 2004: PROFINET / Modbus master; 18, 30, 1018 with an SNMP agent.
void Modbus_Master_Elements(Compile_Job& job, const Par_Gen_Reader& r) {
  const bool snmp = job.Row.SNMP_Agent();
  if (snmp)
    Put_SNMP_Agent(job, true);
  // RS232 is "0".
  const uint8_t rs232 = r.Text("MODBUS_MASTER_SERIAL", "-") == "0" ? 1 : 0;
  job.H.Set(H::Options_97, rs232);
  job.P.Set(P::Options_1520, rs232);

  // Fills all five copies: the header's two blocks and the parameter record's three.
  Put_Serial(job, Baud_Setting, r.Baud(Serial_A, "MODBUS_MASTER_BAUDRATE"));
  Put_Serial(job, Parity_Setting, r.Int("MODBUS_MASTER_PARITY"));
  // With an SNMP agent the stop bits are not written here.
  if (!snmp)
    Put_Serial(job, Stop_Bits_Setting, Stop_Bits(r.Int("MODBUS_MASTER_STOPBITS")));

  Set_HP(job, H::Master_Timeout, P::Master_Timeout, r.Int("MODBUS_MASTER_TIMEOUT"));
  Set_HP(job, H::Master_Cyclic_Delay, P::Master_Cyclic_Delay, r.Int("MODBUS_MASTER_CYCLICDELAY"));

  // The SNMP variant ends here, after the fixed byte counts and the map choice.
  if (snmp) {
    Fixed_SNMP_Byte_Counts(job, true);
    Read_SNMP_Map(job, r);
    return;
  }

  Set_HP(job, H::Input_Bytes, P::Input_Bytes, r.Int("MODBUS_MASTER_NB_IN"));
  Set_HP(job, H::Output_Bytes, P::Output_Bytes, r.Int("MODBUS_MASTER_NB_OUT"));
  // One flag sets different bits in the two records.
  if (r.Flag("MODBUS_MASTER_ENABLE_POLL")) {
    job.H.Or(H::Options_58, 0x8);
    job.P.Or(P::Options_97, 0x80);
  }
  if (r.Flag("MODBUS_MASTER_CLEAR_DATA")) {
    job.H.Or(H::Options_58, 0x400);
    job.P.Or(P::Options_1520, 0x20);
  }
  if (r.Flag("MODBUS_MASTER_ENABLE_MODE")) {
    job.H.Or(H::Options_98, 0x40);
    job.P.Or(P::Options_98, 0x40);
  }
  Set_HP(job, H::Diagnostic_Address, P::Diagnostic_Address,
         r.Enabled_Plus_One("PROFINET_ENABLE_DIAGNOSTIC", "PROFINET_DIAGNOSTIC_ADDRESS"));
  // The header value is computed first, then copied, so both records hold the same + 1 encoded
  // address.
  job.H.Set(H::Command_Address,
            r.Enabled_Plus_One("PROFINET_ENABLE_MODBUS_POLLS", "PROFINET_MODBUS_POLLS_ADDRESS"));
  Copy_HP(job, P::Command_Address, H::Command_Address);
}

// 5, 26: PROFINET / Modbus slave; 16, 37 with an SNMP agent (header only).
void Modbus_Slave_Elements(Compile_Job& job, const Par_Gen_Reader& r) {
  const bool snmp = job.Row.SNMP_Agent();
  if (snmp)
    Put_SNMP_Agent(job, false);
  // Bit 0x40 is always set; "0" adds bit 0x1.
  job.H.Set(H::Options_97, r.Text("MODBUS_SLAVE_SERIAL", "-") == "0" ? 0x41 : 0x40);
  Put_Serial(job, Baud_Setting, r.Baud(Serial_B, "MODBUS_SLAVE_BAUDRATE"), Serial_Copies::Header);
  Put_Serial(job, Parity_Setting, r.Int("MODBUS_SLAVE_PARITY"), Serial_Copies::Header);
  // A missing element gives ID 1.
  job.H.Set(H::Slave_ID, r.Int("MODBUS_SLAVE_IDDEVICE", 1));
  if (snmp) {
    // The swap bit is Or'd after Options_97 was set above, so it keeps the serial bits.
    if (r.Flag("MODBUS_SLAVE_SWAPBYTES"))
      job.H.Or(H::Options_97, 0x8);
    Fixed_SNMP_Byte_Counts(job, false);
    Read_SNMP_Map(job, r);
    return;
  }
  Put_Serial(job, Stop_Bits_Setting, Stop_Bits(r.Int("MODBUS_SLAVE_STOPBITS")), Serial_Copies::Header);
  if (r.Flag("MODBUS_SLAVE_READ_INPUT_REG"))
    job.H.Or(H::Options_58, 0x1);
  job.H.Set(H::Input_Bytes, r.Int("MODBUS_SLAVE_NB_IN"));
  job.H.Set(H::Output_Bytes, r.Int("MODBUS_SLAVE_NB_OUT"));
}

// 6, 14, 32: J1939; 7, 28: NMEA 2000.
void J1939_NMEA_Elements(Compile_Job& job, const Par_Gen_Reader& r) {
  // The two families share the element names, differing only in prefix. Only J1939 has
  // parameter-record copies.
  const bool j1939 = job.Row.Family == Product_Family::J1939;
  const std::string prefix = j1939 ? "J1939_" : "NMEA2000_";
  job.H.Set(H::Input_Bytes, 0);
  job.H.Set(H::Output_Bytes, 0);
  if (j1939) {
    job.P.Set(P::Input_Bytes, 0);
    job.P.Set(P::Output_Bytes, 0);
  }
  if (job.Row.SNMP_Agent())
    Put_SNMP_Agent(job, false);

  const uint32_t baud = r.Baud(CANopen_Baud, prefix + "BAUDRATE");
  job.H.Set(H::Fieldbus_Baud, baud);
  if (j1939) {
    job.P.Set(P::Fieldbus_Baud, baud);
    job.P.Set(P::Fieldbus_Baud_2, baud);
  }
  // Seconds in the file, milliseconds in the frame records.
  job.Frame_Timeout = static_cast<uint32_t>(r.Int(prefix + "TIMEOUT", 0) * 1000);
  if (r.Flag(prefix + "PEER_TO_PEER"))
    job.H.Or(H::Frame_Options, 0x1);
  if (!j1939)
    return;
  Copy_HP(job, P::Frame_Options, H::Frame_Options);
  Set_HP(job, H::Device_ID, P::Device_ID, r.Int("J1939_ID"));
  // 255 is kept unless the non-standard cancel value is enabled, in which case that value replaces
  // it. Either result is then copied to P.
  job.H.Set(H::Option_131, 255);
  if (r.Flag("J1939_EN_NOT_STANDARD_CANCEL_DATA"))
    job.H.Set(H::Option_131, r.Int("J1939_NOT_STANDARD_CANCEL_DATA_VALUE"));
  Copy_HP(job, P::Option_1789, H::Option_131);
}

// 8, 24: PROFINET / CANopen; 33 CANopen / SNMP agent.
void CANopen_Elements(Compile_Job& job, const Par_Gen_Reader& r) {
  // The PROFINET / CANopen master of 8 maps diagnostics and commands and runs
  // restart, triggered SDOs and heartbeat; 24 and 33 do not.
  const bool full = job.Row.Has(Feature::PROFINET_Diagnostic);
  Set_HP(job, H::Input_Bytes, P::Input_Bytes, r.Int("PROFINET_NB_IN", 1440));
  Set_HP(job, H::Output_Bytes, P::Output_Bytes, r.Int("PROFINET_NB_OUT", 1440));
  if (full) {
    Set_HP(job, H::Option_131, P::Option_1789, 0);
    Set_HP(job, H::Diagnostic_Address, P::Diagnostic_Address,
           r.Enabled_Plus_One("PROFINET_ENABLE_DIAGNOSTIC", "PROFINET_DIAGNOSTIC_ADDRESS"));
    Set_HP(job, H::Option_131, P::Option_1789, r.Int("PROFINET_WHEN_NODE_IS_NOT_PRESENT"));
    Set_HP(job, H::Command_Address, P::Command_Address,
           r.Enabled_Plus_One("PROFINET_ENABLE_CANOPEN_CMD", "PROFINET_CANOPEN_CMD_INDEX"));
    Set_HP(job, H::Status_Byte_Address, P::Status_Byte_Address,
           r.Enabled_Plus_One("PROFINET_ENABLE_CANOPEN_STATUS_BYTE", "PROFINET_CANOPEN_STATUS_BYTE"));
    // The sync time-out is stored as it is, without the + 1 of an address.
    job.P.Set(P::Sync_Timeout,
              r.Flag("PROFINET_ENABLE_CANOPEN_TIMEOUT_SYNC") ? r.Int("PROFINET_CANOPEN_TIMEOUT_SYNC", 0) : 0);
    job.H.Set(H::Sync_Timeout, job.P.Get(P::Sync_Timeout));
  }
  Set_HP(job, H::CANopen_ID, P::CANopen_ID, r.Int("CANopen_IDDev"));
  const uint32_t baud = r.Baud(CANopen_Baud, "CANopen_BAUDRATE");
  job.H.Set(H::Fieldbus_Baud, baud);
  job.P.Set(P::Fieldbus_Baud, baud);
  job.P.Set(P::Fieldbus_Baud_2, baud);
  // Sets bits only in the header. The copy at the end carries all of them to P, so that copy must
  // stay after the last option call.
  auto option = [&](const char* flag, uint32_t bit) {
    if (r.Flag(flag))
      job.H.Or(H::CANopen_Options, bit);
  };
  option("CANopen_Set_Operational", 0x1);
  option("CANopen_Network_Start", 0x2);
  // Seconds and milliseconds in the file; the device counts microseconds.
  Set_HP(job, H::CANopen_Delay, P::CANopen_Delay, r.Int("CANopen_Delay") * 1000);
  Set_HP(job, H::CANopen_SDO_Timeout, P::CANopen_SDO_Timeout, r.Int("CANopen_SDO_TimeOut"));
  option("CANopen_Sync_Enable", 0x4);
  // The header is written first and P copies it, so both hold the scaled value.
  job.H.Set(H::Sync_Time, r.Int("CANopen_Sync_Time") * 1000);
  job.P.Set(P::Sync_Time, job.H.Get(H::Sync_Time));
  if (full) {
    option("CANopen_Enable_Restart", 0x8);
    option("CANopen_Enable_Reset_Data", 0x10);
    option("CANopen_Triggered_SDO_Enable", 0x20);
    Set_HP(job, H::TSDO_Address_Input, P::TSDO_Address_Input, r.Int("CANopen_Triggered_SDO_Address_Input"));
    Set_HP(job, H::TSDO_Address_Output, P::TSDO_Address_Output,
           r.Int("CANopen_Triggered_SDO_Address_Output"));
    Set_HP(job, H::Heartbeat_Time, P::Heartbeat_Time, r.Int("CANopen_HeartBeat_Time"));
  }
  // Without an SNMP agent, the reset-on-fault bits and the ID/baud address are written.
  if (!job.Row.SNMP_Agent()) {
    if (r.Flag("CANopen_Reset_Data_PROFINET_Fault")) {
      job.H.Or(H::Options_58, 0x400);
      job.P.Or(P::Options_1520, 0x20);
    }
    Set_HP(job, H::ID_Baud_Address, P::ID_Baud_Address,
           r.Enabled_Plus_One("CANopen_Enable_ID_Baud_ProfiNet", "CANopen_ID_Baud_ProfiNet"));
  }
  Copy_HP(job, P::CANopen_Options, H::CANopen_Options);
}

// 9: PROFINET / serial.
void Serial_Elements(Compile_Job& job, const Par_Gen_Reader& r) {
  Set_HP(job, H::Input_Bytes, P::Input_Bytes, r.Int("PROFINET_NB_IN"));
  Set_HP(job, H::Output_Bytes, P::Output_Bytes, r.Int("PROFINET_NB_OUT"));
  // "0" in SERIAL_SERIAL gives 9, anything else, including a missing element, gives 8.
  Set_HP(job, H::Options_97, P::Options_97, r.Text("SERIAL_SERIAL", "-") == "0" ? 9 : 8);

  Put_Serial(job, Baud_Setting, r.Baud(Serial_C, "SERIAL_BAUDRATE"));
  Put_Serial(job, Parity_Setting, r.Int("SERIAL_PARITY"));
  // The stop bits are fixed at 1 and written only to the parameter record's three copies.
  Put_Serial(job, Stop_Bits_Setting, 1, Serial_Copies::Param);
  // Index 1 gives 7 data bits; every other index gives 8.
  Put_Serial(job, Data_Bits_Setting, r.Int("SERIAL_DATABITS") == 1 ? 7 : 8); // index 1 is "7 Bits"
}

// 11: PROFINET / Modbus TCP master; 19 with an SNMP agent.
void Modbus_TCP_Master_Elements(Compile_Job& job, const Par_Gen_Reader& r) {
  const bool snmp = job.Row.SNMP_Agent();
  if (snmp)
    Put_SNMP_Agent(job, false);
  Set_HP(job, H::Master_Timeout, P::Master_Timeout, r.Int("Modbus_TCP_Master_TimeOut"));
  Set_HP(job, H::Master_Cyclic_Delay, P::Master_Cyclic_Delay, r.Int("Modbus_TCP_Master_Cyclic"));
  if (snmp) {
    Fixed_SNMP_Byte_Counts(job, false);
    Read_SNMP_Map(job, r);
  } else {
    Set_HP(job, H::Input_Bytes, P::Input_Bytes, r.Int("MODBUS_TCP_MASTER_NB_IN"));
    Set_HP(job, H::Output_Bytes, P::Output_Bytes, r.Int("MODBUS_TCP_MASTER_NB_OUT"));
  }
  // Written in both variants, after the byte counts.
  Put_Second_Interface(job, r, "Modbus_TCP_Master_");
  if (!snmp)
    Set_HP(job, H::Diagnostic_Address, P::Diagnostic_Address,
           r.Enabled_Plus_One("PROFINET_ENABLE_DIAGNOSTIC", "PROFINET_DIAGNOSTIC_ADDRESS"));
}

// 13: PROFINET / EtherNet/IP; 35: SNMP agent / EtherNet/IP. The input count
// goes to the output field and the other way round.
void EtherNetIP_Elements(Compile_Job& job, const Par_Gen_Reader& r) {
  // The SNMP variant reads its own element names and uses 496 as the fallback for the count stored
  // in the output field.
  if (job.Row.SNMP_Agent()) {
    Put_SNMP_Agent(job, true);
    Set_HP(job, H::Output_Bytes, P::Output_Bytes, r.Int("EtherNetIP_Num_Byte_In", 496));
    Set_HP(job, H::Input_Bytes, P::Input_Bytes, r.Int("EtherNetIP_Num_Byte_Out"));
  } else {
    Set_HP(job, H::Output_Bytes, P::Output_Bytes, r.Int("PROFINET_NB_IN"));
    Set_HP(job, H::Input_Bytes, P::Input_Bytes, r.Int("PROFINET_NB_OUT"));
  }
  Put_Second_Interface(job, r, "EtherNetIP_");
}

// 20: PROFINET slave / SNMP agent on its own interface (header only).
void PROFINET_SNMP_Elements(Compile_Job& job, const Par_Gen_Reader& r) {
  job.H.Set(H::Output_Bytes, r.Int("PROFINET_NB_IN"));
  job.H.Set(H::Input_Bytes, r.Int("PROFINET_NB_OUT"));
  Put_Interface(job.H, H::IP_Address_2, H::Subnet_Mask_2, H::Gateway_2,
                Read_Interface(r, "SNMP_", Default_Address));
  // This name has its own element and the fallback "snmpname1".
  job.H.Set_Text(H::Station_Name_16, r.Text("SNMP_Name_of_Station", "snmpname1"));
  Put_SNMP_Agent(job, false);
}

// 22, 29: DMX / PROFINET (parameter record only).
void DMX_Elements(Compile_Job& job, const Par_Gen_Reader& r) {
  // DMX_TYPE 0 sets outputs and channels from the output count and fixes inputs at 1; any other
  // value does the reverse.
  if (r.Int("DMX_TYPE") == 0) {
    job.P.Set(P::Output_Bytes, r.Int("PROFINET_NB_OUT", 1));
    job.P.Set(P::DMX_Output_Channels, job.P.Get(P::Output_Bytes));
    job.P.Set(P::Input_Bytes, 1);
  } else {
    job.P.Set(P::Input_Bytes, r.Int("PROFINET_NB_IN"));
    job.P.Set(P::DMX_Input_Channels, job.P.Get(P::Input_Bytes));
    job.P.Set(P::Output_Bytes, 1);
  }
}

// 23: PROFIBUS slave / SNMP agent (header only). Inputs and outputs swapped.
void Profibus_SNMP_Elements(Compile_Job& job, const Par_Gen_Reader& r) {
  // The ID goes to a header field of its own, not to R3.
  job.H.Set(H::Profibus_ID, r.Int("PROFIBUS_SLAVE_ID_DEV"));
  job.H.Set(H::Output_Bytes, r.Int("PROFIBUS_SLAVE_NB_IN"));
  job.H.Set(H::Input_Bytes, r.Int("PROFIBUS_SLAVE_NB_OUT"));
}

// 31: Ethernet / PROFINET.
void Ethernet_Elements(Compile_Job& job, const Par_Gen_Reader& r) {
  // Everything goes to R31; the header and parameter records are not touched.
  job.R31.Set(R31::Input_Bytes, r.Int("PROFINET_NB_IN", 1438));
  job.R31.Set(R31::Output_Bytes, r.Int("PROFINET_NB_OUT", 1438));
  Put_Interface(job.R31, R31::IP_Address_2, R31::Subnet_Mask_2, R31::Gateway_2,
                Read_Interface(r, "Ethernet_", {192, 168, 0, 10}));
  // Both ports default to 10001.
  job.R31.Set(R31::TCP_Port, r.Int("Ethernet_TCP_Port", 10001));
  job.R31.Set(R31::UDP_Port, r.Int("Ethernet_UDP_Port", 10001));
}

} // namespace

// For example, v1 plus v3 at level 2 with SHA and AES gives options 0x1 | 0x4 | 0x10 | 0x80 | 0x20
// | 0x200 = 0x2B5. The user and passwords are read only with v3, the contact and location always.
SNMP_Agent_Settings Read_SNMP_Agent(const ParGen_Values& values) {
  const Par_Gen_Reader r(values);
  SNMP_Agent_Settings a;
  if (r.Flag("SNMP_VERSION1"))
    a.Options |= 0x1;
  if (r.Flag("SNMP_VERSION2"))
    a.Options |= 0x2;
  if (r.Flag("SNMP_VERSION3")) {
    a.Options |= 0x4;
    a.User = r.Text("SNMP_VER3_USER");
    const int level = SNMPv3_Level(r.Text("SNMP_VER3_SECURITY_LEVEL"));
    if (level > 0) {
      // Any level above 0 adds authentication. The mode chooses 0x80 or 0x40.
      a.Options |= 0x10 | (Is_SHA(r.Text("SNMP_VER3_AUTHORITY_MODE")) ? 0x80 : 0x40);
      a.Auth_Pass = r.Text("SNMP_VER3_AUTHORITY");
    }
    if (level > 1) {
      const bool aes = Is_AES(r.Text("SNMP_VER3_PRIVACY_MODE"));
      a.Options |= 0x20 | (aes ? 0x200 : 0x100);
      // The hexadecimal form applies only with AES; otherwise the text's low bytes are used.
      a.Priv_Pass = Privacy_Bytes(r.Text("SNMP_VER3_PRIVACY"), aes && r.Flag("SNMP_VER3_PRIVACY_HEX"));
    }
  }
  a.Contact = r.Text("SNMP_Contact");
  a.Location = r.Text("SNMP_Location");
  return a;
}

// Its own sequence, not Param_Step. It applies the fixed values, stops if the file is missing, and
// otherwise writes the interfaces, a tunnel port of 0, the name and the counts, in this order.
void Save_Par_Modbus_TCP_Slave(Compile_Job& job) {
  const bool t17 = job.Row.SNMP_Agent();
  Apply_Fixed_Values(job);

  const ParGen_Values& values = job.Par_Gen();
  if (!values.File_Exists())
    return;
  const Par_Gen_Reader r(values);

  const Interface first = Read_Interface(r, "PROFINET_", Default_Address);
  Put_Interface(job.H, H::IP_Address, H::Subnet_Mask, H::Gateway, first);
  Put_Interface(job.P, P::IP_Address, P::Subnet_Mask, P::Gateway, first);
  // This family never reads "PROFINET_PORT".
  Set_HP(job, H::Tunnel_Port, P::Tunnel_Port, 0);

  const std::string name = r.Text("PROFINET_NAME_STA", "devicename1");
  // The SNMP variant writes the name into the 16-byte fields of both records and uses fixed byte
  // counts.
  if (t17) {
    job.H.Set_Text(H::Station_Name_16, name);
    job.P.Set_Text(P::Station_Name_16, name);
    Fixed_SNMP_Byte_Counts(job, true);
    Put_SNMP_Agent(job, true);
    Read_SNMP_Map(job, r);
  } else {
    job.H.Set_Text(H::Station_Name, name);
    job.P.Set_Text(P::Station_Name, name);
    Set_HP(job, H::Input_Bytes, P::Input_Bytes, r.Int("MODBUS_TCP_Slave_NB_IN"));
    Set_HP(job, H::Output_Bytes, P::Output_Bytes, r.Int("MODBUS_TCP_Slave_NB_OUT"));
  }

  Put_Second_Interface(job, r, "Modbus_TCP_Slave_");
  Set_HP(job, H::Modbus_TCP_Port, P::Modbus_TCP_Port, r.Int("Modbus_TCP_Slave_Port"));
  // Holding registers are set first; the input register flag below clears this bit again.
  job.P.Or(P::Options_97, 0x40); // holding registers
  if (r.Flag("Modbus_TCP_Slave_READ_INPUT_REG")) {
    job.H.Or(H::Options_58, 0x1);
    job.P.Clear_Bits(P::Options_97, 0x40);
  }
  // The swap bit applies only to the SNMP variant.
  if (t17 && r.Flag("Modbus_TCP_Slave_SWAPBYTES")) {
    job.H.Or(H::Options_97, 0x8);
    job.P.Or(P::Options_97, 0x8);
  }
}

namespace {

using Elements_Step = void (*)(Compile_Job&, const Par_Gen_Reader&);

// The steps every family but the Modbus TCP slave and M-Bus products share:
// the fixed values, then, when the file exists, the first interface, the
// tunnelling port, the station name and the family's own elements.
void Param_Step(Compile_Job& job, Elements_Step elements) {
  // The fixed values are applied even when there is no settings file.
  Apply_Fixed_Values(job);
  // These products always encode their SNMP objects table.
  if (job.Row.Has(Feature::SNMP_Map_Always_Dynamic))
    job.SNMP_Map = 1;

  const ParGen_Values& values = job.Par_Gen();
  // Without a file, nothing else is written; only the map choice can change.
  if (!values.File_Exists()) {
    // A new project of an SNMP Modbus master starts with the dynamic map.
    if (job.Row.Family == Product_Family::Modbus_Master && job.Row.SNMP_Agent())
      job.SNMP_Map = 1;
    return;
  }
  const Par_Gen_Reader r(values);
  // The order matters: the family elements run last and may Or bits onto words written by the
  // fixed values.
  First_Interface(job, r);
  Tunnel_Port(job, r);
  Station_Name(job, r);
  elements(job, r);
}

// Whether the row has an SNMP agent decides which elements function runs.
void Profibus_Elements(Compile_Job& job, const Par_Gen_Reader& r) {
  if (job.Row.SNMP_Agent())
    Profibus_SNMP_Elements(job, r);
  else
    Profibus_Slave_Elements(job, r);
}

} // namespace

// Each entry point only picks the family's elements function; the sequence itself lives in
// Param_Step.
void Param_Step_CAN(Compile_Job& job) { Param_Step(job, CAN_Elements); }
void Param_Step_DeviceNet_Master(Compile_Job& job) { Param_Step(job, DeviceNet_Master_Elements); }
void Param_Step_DeviceNet_Slave(Compile_Job& job) { Param_Step(job, DeviceNet_Slave_Elements); }
void Param_Step_Profibus_Slave(Compile_Job& job) { Param_Step(job, Profibus_Elements); }
void Param_Step_Modbus_Master(Compile_Job& job) { Param_Step(job, Modbus_Master_Elements); }
void Param_Step_Modbus_Slave(Compile_Job& job) { Param_Step(job, Modbus_Slave_Elements); }
void Param_Step_J1939_NMEA(Compile_Job& job) { Param_Step(job, J1939_NMEA_Elements); }
void Param_Step_CANopen(Compile_Job& job) { Param_Step(job, CANopen_Elements); }
void Param_Step_Serial(Compile_Job& job) { Param_Step(job, Serial_Elements); }
void Param_Step_Modbus_TCP_Master(Compile_Job& job) { Param_Step(job, Modbus_TCP_Master_Elements); }
void Param_Step_EtherNetIP(Compile_Job& job) { Param_Step(job, EtherNetIP_Elements); }
void Param_Step_PROFINET_SNMP(Compile_Job& job) { Param_Step(job, PROFINET_SNMP_Elements); }
void Param_Step_DMX(Compile_Job& job) { Param_Step(job, DMX_Elements); }
void Param_Step_Ethernet(Compile_Job& job) { Param_Step(job, Ethernet_Elements); }

} // namespace weldar
