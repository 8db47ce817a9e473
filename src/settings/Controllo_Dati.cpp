#include "settings/Controllo_Dati.h"

#include "app/Common_Routines.h"
#include "app/Product_Family.h"
#include "app/Product_Profile.h"
#include "platform/Ansi_Text.h"
#include "platform/Xml_Doc.h"
#include "settings/ParGen_Layout.h"
#include "settings/ParGen_Limits.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace weldar {

namespace {

bool In(long long v, std::initializer_list<long long> values) {
  return std::find(values.begin(), values.end(), v) != values.end();
}

// Element children of the sections named, under the root of a table file; 0
// without the file.
int Count_Rows(const std::filesystem::path& path, std::initializer_list<const char*> sections) {
  pugi::xml_document doc;
  if (!Load_Xml_File_If_Exists(doc, path))
    return 0;
  int n = 0;
  for (const char* s : sections)
    for (pugi::xml_node row : Xml_Root(doc).child(s).children())
      if (row.type() == pugi::node_element)
        ++n;
  return n;
}

// One bit per poll, in whole bytes.
int Status_Bytes(int polls) { return (polls + 7) / 8; }

// Characters as the window counts them (UTF-16 code units), blanks at both
// ends removed.
size_t Trimmed_Length(std::string_view text) { return Utf8_To_Utf16(Trim_Blanks(text)).size(); }

// The checks run in order; after the first failure the others do nothing.
class Checks {
public:
  explicit Checks(const ParGen_Fields& f) : F(f) {}

  // A field as a decimal integer; -1 when its text is not one.
  long long Num(std::string_view field) const { return Parse_Decimal(F.Text(field)).value_or(-1); }
  bool Flag(std::string_view field) const { return F.Flag(field); }
  int Index(std::string_view field) const { return F.Index(field); }

  void Fail_If(bool failed, int message, std::string extra = {}, std::string_view field = {}) {
    if (R.Ok() && failed) {
      R = Check_Result::Fail(message, std::move(extra));
      R.Field = field;
    }
  }
  void Range(std::string_view field, long long lo, long long hi, int message) {
    long long v = Num(field);
    Fail_If(v < lo || v > hi, message, {}, field);
  }
  // A range whose upper bound the message names at its end.
  void Range_Bound(std::string_view field, long long hi, int message) {
    long long v = Num(field);
    Fail_If(v < 0 || v > hi, message, std::to_string(hi), field);
  }
  // Address, mask and (when its box is ticked) gateway bytes, 0 to 255, with
  // consecutive messages from `first`.
  void Address(const std::array<std::string_view, 12>& fields, std::string_view gateway, int first) {
    for (size_t k = 0; k < 12; ++k) {
      if (k == 8 && !Flag(gateway))
        break;
      Range(fields[k], 0, 255, first + static_cast<int>(k));
    }
  }

  const ParGen_Fields& F;
  Check_Result R;
};

// Ports the converter itself listens on: PROFINET (34962 to 34964), its
// boot and poll services and the M-Bus analyzer.
bool Tunnel_Port_Ok(long long port) {
  return port >= 1 && port <= 65535 && !In(port, {34962, 34963, 34964, 10000, 10001, 5000});
}

void SNMP_Ver3(Checks& c, int t) {
  if (c.Index("CB_PROFI_SNMP_Version") != 2)
    return;
  const int level = c.Index("CB_PROFI_SNMP_Secure_Lev");
  if (level >= 1)
    c.Fail_If(Trimmed_Length(c.F.Text("E_PROFI_SNMP_Auth_Pass")) < 8, 1836);
  if (level != 2)
    return;
  const std::string_view priv = Trim_Blanks(c.F.Text("E_PROFI_SNMP_Priv_Pass"));
  if (Priv_Hex_Shown(t, c.F) && c.Flag("CB_PROFI_SNMP_Priv_Pass_Hex")) {
    c.Fail_If(Trimmed_Length(priv) % 2 != 0, 1801);
    c.Fail_If(!check_Hex_Privacy_Pass(priv), 1802);
  } else {
    c.Fail_If(Trimmed_Length(priv) > 16, 1803);
  }
}

void NB_1439(Checks& c) {
  c.Range("E_NB_IN_PROFINET", 1, 1439, 166);
  c.Range("E_NB_OUT_PROFINET", 1, 1439, 167);
}

void Second_Side(Checks& c, int t, const Poll_Bytes& polls) {
  const long long nb_in = c.Num("E_NB_IN_PROFINET");
  const long long nb_out = c.Num("E_NB_OUT_PROFINET");
  // The diagnostic block is 8 bytes on the CAN, DeviceNet and CANopen sides,
  // one byte on the Modbus master side.
  auto diagnostic = [&](long long size) {
    if (c.Flag("CB_PROFINET_En_Diagnostic"))
      c.Range_Bound("E_PROFINET_Diagnostic_Address", nb_out - size, 712);
  };
  const Product_Family_Row* row = Find_Family_Row(t);
  if (!row)
    return;
  const bool snmp = row->SNMP_Agent();
  switch (row->Family) {
  case Product_Family::CAN:
    if (snmp) // 15, 34: no checks
      break;
    NB_1439(c);
    diagnostic(8);
    if (row->Has(Feature::Polls_Address) && c.Flag("CB_PROFINET_En_Modbus_Poll"))
      c.Range_Bound("E_PROFINET_ModPolls_Address", nb_out - polls.Num_CAN_Polls, 1839);
    break;
  case Product_Family::DeviceNet_Master:
    NB_1439(c);
    diagnostic(8);
    c.Range("E_ID_DNET_Master", 0, 63, 168);
    break;
  case Product_Family::DeviceNet_Slave:
    c.Range("E_ID_DNET_Slave", 0, 63, 169);
    c.Range("E_NB_IN_DNET_Slave", 0, 455, 170);
    c.Range("E_NB_OUT_DNET_Slave", 0, 455, 171);
    break;
  case Product_Family::Profibus_Slave:
    c.Range("E_ID_DEV_PROFI_Slave", 1, 125, 172);
    c.Range("E_B_IN_PROFI_Slave", 0, 244, 173);
    c.Range("E_B_OUT_PROFI_Slave", 0, 244, 174);
    break;
  case Product_Family::Modbus_Master:
    if (Has_Feature(t, Feature::First_Group_Only)) // its window has no Modbus master group
      break;
    // 500000 and 625000 baud exist on the RS485 driver only.
    c.Fail_If(c.Index("CB_Serial_Modbus_Master") == 0 && c.Index("CB_Baud_Modbus_Master") > 8, 967);
    c.Range("E_TO_Modbus_Master", 0, 100000, 175);
    c.Range("E_CD_Modbus_Master", 0, 10000, 176);
    if (!snmp) {
      NB_1439(c);
      diagnostic(1);
      if (c.Flag("CB_PROFINET_En_Modbus_Poll"))
        c.Range_Bound("E_PROFINET_ModPolls_Address", nb_in - polls.Num_Modbus_Polls, 958);
      c.Fail_If(c.Index("CB_Stop_Modbus_Master") == 1 && c.Index("CB_Par_Modbus_Master") != 0, 960);
    }
    break;
  case Product_Family::Modbus_Slave:
    if (snmp) {
      c.Range("E_ID_Modbus_Slave", 1, 247, 177);
      break;
    }
    c.Fail_If(c.Index("CB_Stop_Modbus_Slave") == 1 && c.Index("CB_Par_Modbus_Slave") != 0, 1830);
    c.Range("E_ID_Modbus_Slave", 1, 247, 177);
    NB_1439(c);
    break;
  case Product_Family::J1939:
    c.Range("E_TO_J1939", 0, 100000, 178);
    c.Range("E_J1939_DeviceID", 0, 255, 998);
    if (c.Flag("CB_J1939_En_Not_Std_Cancel_Data"))
      c.Range("E_J1939_En_Not_Std_Cancel_Data", 0, 255, 999);
    break;
  case Product_Family::NMEA_2000: c.Range("E_TO_NMEA2000", 0, 100000, 179); break;
  case Product_Family::CANopen:
    NB_1439(c);
    if (row->Has(Feature::PROFINET_Diagnostic)) {
      if (c.Flag("CB_PROFINET_En_Diagnostic")) {
        diagnostic(8);
        c.Range("E_PROFINET_Node_Not_Present", 0, 255, 1859);
      }
      if (c.Flag("CB_PROFINET_CANopen_CMD"))
        c.Range_Bound("E_PROFINET_CANopen_CMD", nb_out - 14, 976);
      if (c.Flag("CB_PROFINET_En_Status_Byte"))
        c.Range_Bound("E_PROFINET_En_Status_Byte", nb_out - 2, 1854);
      if (c.Flag("CB_PROFINET_En_TimeOut_Sync"))
        c.Range("E_PROFINET_TimeOut_Sync", 1, 10000000, 1856);
    }
    c.Range("E_ID_CANopen", 1, 127, 180);
    if (c.Flag("CB_Net_Ope_CANopen"))
      c.Range("E_NO_Delay_CANopen", 0, 255, 181);
    c.Range("E_SDO_TO_CANopen", 0, 100000, 182);
    if (c.Flag("CB_CANopen_En_Sync"))
      c.Range("E_CANopen_Sync_Time", 1, 4000000, 905);
    if (c.Flag("CB_CANopen_En_TSDO")) {
      // A triggered SDO exchanges 10 bytes in and 5 bytes out.
      c.Fail_If(nb_in < 10, 993);
      c.Range_Bound("E_CANopen_TSDO_Add_In", nb_in - 10, 994);
      c.Fail_If(nb_out < 5, 995);
      c.Range_Bound("E_CANopen_TSDO_Add_Out", nb_out - 5, 996);
    }
    c.Range("E_CANopen_HeartBeatTime", 10, 30000, 1832);
    if (!snmp && c.Flag("CB_CANopen_ID_BAUD_Profinet"))
      c.Range_Bound("E_CANopen_ID_BAUD_Profinet", nb_in - 2, 1848);
    break;
  case Product_Family::Serial:
    c.Range("E_NB_IN_PROFINET", 1, 500, 183);
    c.Range("E_NB_OUT_PROFINET", 1, 500, 184);
    c.Fail_If(c.Index("CB_DataBits_Ser") == 1 && c.Index("CB_Par_Ser") == 0, 1834);
    break;
  case Product_Family::MBus:
    if (!snmp)
      c.Range("E_NB_OUT_PROFINET", 1, 1439, 167);
    c.Range("E_CD_Mbus", 0, 864000, 185);
    c.Range("E_NSE_MBus", 0, 255, 186);
    break;
  case Product_Family::Modbus_TCP_Master:
    c.Range("E_TO_Modbus_TCP_Master", 0, 100000, 651);
    c.Range("E_CD_Modbus_TCP_Master", 0, 10000, 652);
    if (!snmp)
      NB_1439(c);
    c.Address(Address_Fields("E_#_Modbus_TCP_Master"), "CB_En_GAT_Modbus_TCP_Master", 719);
    break;
  case Product_Family::Modbus_TCP_Slave: {
    // The Modbus TCP slave shares the interface with the PROFINET stack and
    // the M-Bus analyzer port.
    const long long port = c.Num("E_Port_Modbus_TCP_Slave");
    const long long profinet_port = c.Num("E_PORT");
    c.Fail_If(port < 0 || port > 65535 || port == 10000 || port == profinet_port, 653,
              std::to_string(profinet_port));
    if (!snmp)
      NB_1439(c);
    c.Address(Address_Fields("E_#_Modbus_TCP_Slave"), "CB_En_GAT_Modbus_TCP_Slave", 731);
    break;
  }
  case Product_Family::EtherNetIP:
    if (!snmp) {
      c.Range("E_NB_IN_PROFINET", 1, 496, 885);
      c.Range("E_NB_OUT_PROFINET", 1, 496, 886);
    }
    c.Address(Address_Fields("E_EIP_#"), "CB_EIP_EN_GAT", 887);
    if (snmp) {
      c.Range("E_EIP_Byte_IN", 0, 500, 1842);
      c.Range("E_EIP_Byte_OUT", 0, 496, 1843);
    }
    break;
  case Product_Family::PROFINET_SNMP:
    c.Range("E_NB_IN_PROFINET", 1, 1023, 922);
    c.Range("E_NB_OUT_PROFINET", 1, 1023, 923);
    c.Address(Address_Fields("E_SNMP_#"), "CB_SNMP_En_Gat", 924);
    if (c.Index("CB_SNMP_Version") == 2 && c.Index("CB_SNMP_Secure_Lev") == 2)
      c.Fail_If(Trimmed_Length(c.F.Text("E_SNMP_Priv_Pass")) > 16, 1803);
    break;
  case Product_Family::DMX: c.Range("E_DMX_Num_Channel", 1, 512, 939); break;
  case Product_Family::Ethernet: {
    NB_1439(c);
    c.Address(Address_Fields("E_Ethernet_#"), "CB_Ethernet_En_GAT", 1811);
    auto port_ok = [&](std::string_view field) {
      long long p = c.Num(field);
      return p >= 0 && p <= 65535 && !In(p, {5000, 36962, 36963, 36964, 49154, 49155});
    };
    c.Fail_If(!port_ok("E_Ethernet_TCP_Port"), 1823);
    c.Fail_If(!port_ok("E_Ethernet_UDP_Port"), 1824);
    break;
  }
  }
}

} // namespace

int Read_Number_CAN_Polls(int type, const Project_Files& files) {
  const Product_Family_Row* row = Find_Family_Row(type);
  if (!row || row->Family != Product_Family::CAN || !row->Has(Feature::Polls_Address))
    return 0;
  return Status_Bytes(Count_Rows(files.CAN_Rec_Frames, {"Receive_Frames"}) +
                      Count_Rows(files.CAN_Send_Frames, {"Send_Frames"}));
}

Poll_Bytes Read_Poll_Bytes(int type, const Project_Files& files) {
  return {Read_Number_Modbus_Polls(type, files), Read_Number_CAN_Polls(type, files)};
}

bool check_Hex_Privacy_Pass(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
  });
}

Check_Result Controllo_Dati(int t, const ParGen_Fields& fields, const Poll_Bytes& polls) {
  Checks c(fields);
  const bool snmp = Is_SNMP_Type(t);
  c.Address(Address_Fields("E_#"), "CB_EN_GAT", snmp ? 865 : 152);
  if (snmp)
    SNMP_Ver3(c, t);

  const long long port = c.Num("E_PORT");
  if (Has_Tunnel_Port(t))
    c.Fail_If(!Tunnel_Port_Ok(port), snmp ? 877 : 164); // 15, 34: the SNMP agent's message
  else if (!snmp)
    c.Fail_If(port != 34964, 165);

  Second_Side(c, t, polls);
  // Texts longer than the window lets a user type (a hand-edited file, a
  // script) would overrun their fields in the device's records.
  if (c.R.Ok())
    c.R = Check_Field_Lengths(t, fields);
  // Nor may a text hold what the file cannot store, or a number more than
  // its field in the device takes, box ticked or not.
  if (c.R.Ok())
    c.R = Check_Stored_Texts(t, fields);
  if (c.R.Ok())
    c.R = Check_Number_Limits(t, fields);
  return c.R;
}

Check_Result Check_ParGen_File(int t, const Project_Files& files) {
  if (files.ParGen.empty())
    return Check_Result::Pass();
  if (const std::optional<Stored_Fault> fault = Find_Stored_Fault(t, files.ParGen))
    return Stored_Fault_Check(*fault);
  return Controllo_Dati(t, Load_ParGen_File(t, files.ParGen), Read_Poll_Bytes(t, files));
}

} // namespace weldar
