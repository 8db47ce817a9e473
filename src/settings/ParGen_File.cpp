/*
 * Builds, for every product type, the ordered table of "ParGen.xml" elements, and uses that one
 * table to give the window's fields their defaults and to read and write the file. Builder appends
 * the common address block, then the SNMP agent block for SNMP types, then the second-side block
 * chosen by product family. ParGen_Elements builds and caches the tables of all types on first
 * use, and Field_Table and the name index of Find_ParGen_Element are derived from that cache.
 * Read_ParGen fills every field with its default, overlays each element found in the file by name,
 * and resolves the DMX channel count last. Write_ParGen walks the same table, so the written order
 * is the table order. ParGen_Fields keeps only fields that were set; any other field reads as its
 * design value from Field_Table.
 */
#include "settings/ParGen_File.h"

#include "app/Common_Routines.h"
#include "app/Product_Family.h"
#include "app/Product_Profile.h"
#include "app/Projects.h"
#include "platform/Read_Input_File.h"
#include "platform/Weldar_Error.h"
#include "settings/Stable_Name.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <unordered_map>

namespace weldar {

namespace {

using Items = std::span<const std::string_view>;

// Index elements store a position in these lists, so inserting or reordering entries changes what
// an index already stored in a file selects. For example, CAN_BAUDRATE's default "9" picks "1000K"
// here.
constexpr std::string_view Can_Baud[] = {"10K",  "20K",  "50K",  "62.5K", "100K",
                                         "125K", "250K", "500K", "800K",  "1000K"};
// DNet defaults "2" select "500K" for both DeviceNet sides.
constexpr std::string_view DNet_Baud[] = {"125K", "250K", "500K"};
constexpr std::string_view PROFIBUS_Baud[] = {"Auto Baudrate"};
constexpr std::string_view Serial_Port[] = {"RS232", "RS485"};
// The master's default index "7" selects "115200"; the slave and plain serial lists give "115200"
// at index 7 as well.
constexpr std::string_view Master_Baud[] = {"1200",  "2400",   "4800",   "9600",   "19200", "38400",
                                            "57600", "115200", "230400", "500000", "625000"};
constexpr std::string_view Slave_Baud[] = {"1200",  "2400",  "4800",   "9600",   "19200",
                                           "38400", "57600", "115200", "230400", "460800"};
constexpr std::string_view Serial_Baud[] = {"1200",  "2400",  "4800",  "9600",
                                            "19200", "38400", "57600", "115200"};
// The Modbus and serial parity defaults "0" select "NONE".
constexpr std::string_view Parity[] = {"NONE", "ODD", "EVEN"};
constexpr std::string_view Stop_Bits[] = {"1 Stop Bit", "2 Stop Bits"};
constexpr std::string_view Enable_Mode[] = {"0=Enable, 1=Disable", "0=Disable, 1=Enable"};
constexpr std::string_view J1939_Baud[] = {"10K",  "20K",  "50K",  "100K", "125K",
                                           "250K", "500K", "800K", "1000K"};
constexpr std::string_view Data_Bits[] = {"8 bits", "7 Bits"};
// Meter_Baud's default "0" selects "300".
constexpr std::string_view MBus_Baud[] = {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400"};
// M-Bus meters list even parity before odd.
constexpr std::string_view MBus_Parity[] = {"NONE", "EVEN", "ODD"};
// SNMP_AUX_INT_DIM's default "0" selects "2 Bytes".
constexpr std::string_view Aux_Int_Dim[] = {"2 Bytes", "4 Bytes", "8 Bytes"};
constexpr std::string_view Map_Type[] = {"Fixed Map", "Dynamic Map (Recommended)"};
// The Versions flags share one field whose index points into this list; index 2 is "3".
constexpr std::string_view SNMP_Version[] = {"1", "2", "3"};
constexpr std::string_view Security_Level[] = {"NoAuth NoPriv", "Auth NoPriv", "Auth Priv"};
// Item elements store these texts themselves rather than an index, so a changed spelling no longer
// matches files written earlier.
constexpr std::string_view Auth_Mode[] = {"MD5", "SHA"};
constexpr std::string_view Priv_Mode[] = {"DES", "AES"};
constexpr std::string_view SNMP_Map[] = {"Fixed", "Variable"};
constexpr std::string_view DMX_Direction[] = {"IN", "OUT"};

// The element holds only views, so every text passed here must live as long as the table. The
// builders pass literals, these static arrays and Stable_Name results.
ParGen_Element Make(std::string_view name, Value_Form form, std::string_view field, std::string_view def,
                    std::string_view new_value = {}, Items items = {}, Value_Rule rule = Value_Rule::Plain,
                    std::string_view fixed = {}, int choice = -1) {
  ParGen_Element e;
  e.Name = name;
  e.Form = form;
  e.Field = field;
  e.Default = def;
  e.New_Value = new_value;
  e.Items = items;
  e.Rule = rule;
  e.Fixed = fixed;
  e.Choice = choice;
  return e;
}

// Appends the elements of one product type in writing order.
struct Builder {
  // T must be declared before Row because Row's initializer reads it, and members are initialized
  // in declaration order.
  int T;
  std::vector<ParGen_Element> V;
  const Product_Family_Row& Row = Family_Row(T);
  // Taken once from the family row; every builder below branches on it to choose PROFINET-side or
  // SNMP-side elements.
  const bool SNMP = Row.SNMP_Agent();

  void Text(std::string_view name, std::string_view field, std::string_view def,
            std::string_view new_value = {}) {
    V.push_back(Make(name, Value_Form::Text, field, def, new_value));
  }
  // A flag defaults to "0"; the optional new_value lets a new project start ticked, as with the
  // read-input-register flags.
  void Flag(std::string_view name, std::string_view field, std::string_view new_value = {}) {
    V.push_back(Make(name, Value_Form::Flag, field, "0", new_value));
  }
  void Index(std::string_view name, std::string_view field, std::string_view def, Items items,
             std::string_view new_value = {}) {
    V.push_back(Make(name, Value_Form::Index, field, def, new_value, items));
  }
  // Default "0" is the first item's index, since the field holds an index even though the file
  // holds the text.
  void Item(std::string_view name, std::string_view field, Items items) {
    V.push_back(Make(name, Value_Form::Item, field, "0", {}, items));
  }
  // Default and Fixed carry the same text, so the reader, the writer and the design table all
  // agree on the value.
  void Fixed(std::string_view name, Value_Form form, std::string_view field, std::string_view text,
             Items items = {}) {
    V.push_back(Make(name, form, field, text, {}, items, Value_Rule::Fixed, text));
  }
  // Three flag elements share one field, each standing for index k. All three default to "2", so a
  // file without any "1" leaves version 3 selected.
  void Versions(std::string_view field) {
    static constexpr std::string_view names[] = {"SNMP_VERSION1", "SNMP_VERSION2", "SNMP_VERSION3"};
    for (int k = 0; k < 3; ++k)
      V.push_back(Make(names[k], Value_Form::Flag, field, "2", {}, SNMP_Version, Value_Rule::Choice, {}, k));
  }
  // An address block: the twelve bytes as text, then the gateway flag.
  void Address(std::string_view prefix, std::string_view pattern, std::string_view gateway_check,
               std::array<std::string_view, 4> ip) {
    static constexpr std::string_view rest[] = {"255", "255", "255", "0", "192", "168", "0", "1"};
    // A prefix such as "PROFINET_" becomes the element names "PROFINET_IP1" to "PROFINET_GAT4".
    const auto names = Address_Fields(std::string(prefix) + "#");
    const auto fields = Address_Fields(pattern);
    // The first four entries take the block's own address bytes; the other eight take the shared
    // mask and gateway.
    for (size_t k = 0; k < 12; ++k)
      V.push_back(Make(names[k], Value_Form::Text, fields[k], k < 4 ? ip[k] : rest[k - 4]));
    // The gateway flag's element name is the prefix plus "EN_GAT", for example "PROFINET_EN_GAT".
    V.push_back(Make(Stable_Name(std::string(prefix) + "EN_GAT"), Value_Form::Flag, gateway_check, "0"));
  }

  void SNMP_Contact_Location() {
    Text("SNMP_Contact", "E_SNMP_PROFINET_Contact", "");
    Text("SNMP_Location", "E_SNMP_PROFINET_Location", "");
  }
  void SNMP_Map_Type(std::string_view def = "0", std::string_view new_value = {}) {
    // For these types the field is held at index 1, "Dynamic Map (Recommended)", whatever the file
    // stores.
    if (Map_Type_Always_Dynamic(T))
      Fixed("SNMP_MapType", Value_Form::Index, "CB_SNMP_PROFINET_Map_Type", "1", Map_Type);
    else
      Index("SNMP_MapType", "CB_SNMP_PROFINET_Map_Type", def, Map_Type, new_value);
  }
  // The window fields are always E_NB_IN_PROFINET and E_NB_OUT_PROFINET, so different element
  // names such as MODBUS_MASTER_NB_IN fill the same two window fields.
  void NB(std::string_view in_name, std::string_view out_name, std::string_view def) {
    Text(in_name, "E_NB_IN_PROFINET", def);
    Text(out_name, "E_NB_OUT_PROFINET", def);
  }
  void Diagnostic() {
    Flag("PROFINET_ENABLE_DIAGNOSTIC", "CB_PROFINET_En_Diagnostic");
    Text("PROFINET_DIAGNOSTIC_ADDRESS", "E_PROFINET_Diagnostic_Address", "0");
  }
  void Polls() {
    Flag("PROFINET_ENABLE_MODBUS_POLLS", "CB_PROFINET_En_Modbus_Poll");
    Text("PROFINET_MODBUS_POLLS_ADDRESS", "E_PROFINET_ModPolls_Address", "0");
  }

  // Every type's file starts with this block: the PROFINET address block, the port and the station
  // name.
  void Common() {
    Address("PROFINET_", "E_#", "CB_EN_GAT", {"192", "168", "0", "5"});
    // Only types with the user tunnel port feature let the port be edited, starting at 2000; the
    // others write 34964 whatever the field holds.
    if (Has_Tunnel_Port(T))
      Text("PROFINET_PORT", "E_PORT", "2000");
    else
      Fixed("PROFINET_PORT", Value_Form::Text, "E_PORT", "34964");
    Text("PROFINET_NAME_STA", "E_Profinet_Name_Station", "devicename1");
  }

  // Runs only for SNMP types. The M-Bus family gets the contact and location here because its own
  // second side does not add them.
  void SNMP_Agent() {
    const bool mbus = Row.Family == Product_Family::MBus;
    if (mbus)
      SNMP_Contact_Location();
    Versions("CB_PROFI_SNMP_Version");
    Text("SNMP_VER3_USER", "E_PROFI_SNMP_User", "");
    Item("SNMP_VER3_SECURITY_LEVEL", "CB_PROFI_SNMP_Secure_Lev", Security_Level);
    Text("SNMP_VER3_AUTHORITY", "E_PROFI_SNMP_Auth_Pass", "");
    Item("SNMP_VER3_AUTHORITY_MODE", "CB_PROFI_SNMP_Auth_Mode", Auth_Mode);
    Text("SNMP_VER3_PRIVACY", "E_PROFI_SNMP_Priv_Pass", "");
    Item("SNMP_VER3_PRIVACY_MODE", "CB_PROFI_SNMP_Priv_Mode", Priv_Mode);
    Flag("SNMP_VER3_PRIVACY_HEX", "CB_PROFI_SNMP_Priv_Pass_Hex");
    if (mbus)
      Item("SNMP_MAP", "CB_PROFI_SNMP_Map", SNMP_Map);
  }

  void CAN() { // 0, 27
    Flag("PROFINET_SEND_BACK_CAN_MESS", "CB_SendBack_CAN_Mess");
    Flag("PROFINET_SEND_REPLAY_TUNNEL_PORT", "CB_Reply_Tunnel_Port");
    NB("PROFINET_NB_IN", "PROFINET_NB_OUT", "1439");
    Diagnostic();
    // The Modbus polls pair exists only on rows with this feature; the Modbus master's PROFINET
    // variant adds it unconditionally.
    if (Row.Has(Feature::Polls_Address))
      Polls();
    Index("CAN_BAUDRATE", "CAN_Baud", "9", Can_Baud);
  }

  void DeviceNet_Master() { // 1
    NB("PROFINET_NB_IN", "PROFINET_NB_OUT", "1439");
    Diagnostic();
    Text("DNETM_ID_DEV", "E_ID_DNET_Master", "0");
    Index("DNETM_BAUDRATE", "CB_Baud_DNET_Master", "2", DNet_Baud);
  }

  void DeviceNet_Slave() { // 2
    Text("DNETS_ID_DEV", "E_ID_DNET_Slave", "10");
    Index("DNETS_BAUDRATE", "CB_Baud_DNET_Slave", "2", DNet_Baud);
    Text("DNETS_NB_IN", "E_NB_IN_DNET_Slave", "455");
    Text("DNETS_NB_OUT", "E_NB_OUT_DNET_Slave", "455");
  }

  void PROFIBUS_Slave() { // 3, 23
    Text("PROFIBUS_SLAVE_ID_DEV", "E_ID_DEV_PROFI_Slave", "10");
    // A one-entry list held at index 0: the file always gets "0".
    Fixed("PROFIBUS_SLAVE_BAUDRATE", Value_Form::Index, "CB_Baud_PROFI_Slave", "0", PROFIBUS_Baud);
    Text("PROFIBUS_SLAVE_NB_IN", "E_B_IN_PROFI_Slave", "244");
    Text("PROFIBUS_SLAVE_NB_OUT", "E_B_OUT_PROFI_Slave", "244");
    // The reset-data flag exists only on the non-SNMP PROFIBUS type.
    if (!SNMP)
      Flag("PROFIBUS_SLAVE_RESET_DATA", "CB_PROFI_Slave_Reset_Data");
  }

  void Modbus_Master() { // 4, 25, 2004; 18, 30, 1018 with the SNMP agent
    // Without the SNMP agent the second side carries the PROFINET byte counts, diagnostic and
    // polls; with it, the SNMP contact, location and map type instead.
    const bool profinet = !SNMP;
    if (profinet) {
      NB("MODBUS_MASTER_NB_IN", "MODBUS_MASTER_NB_OUT", "512");
      Diagnostic();
      Polls();
    } else {
      SNMP_Contact_Location();
      SNMP_Map_Type("0", "1"); // a new project starts with the dynamic map
    }
    Index("MODBUS_MASTER_SERIAL", "CB_Serial_Modbus_Master", "0", Serial_Port);
    Index("MODBUS_MASTER_BAUDRATE", "CB_Baud_Modbus_Master", "7", Master_Baud);
    Index("MODBUS_MASTER_PARITY", "CB_Par_Modbus_Master", "0", Parity);
    // The stop bits, and the three PROFINET-only elements below, exist only when there is no SNMP
    // agent.
    if (profinet)
      Index("MODBUS_MASTER_STOPBITS", "CB_Stop_Modbus_Master", "0", Stop_Bits);
    Text("MODBUS_MASTER_TIMEOUT", "E_TO_Modbus_Master", "1000");
    Text("MODBUS_MASTER_CYCLICDELAY", "E_CD_Modbus_Master", "100");
    if (profinet) {
      Flag("MODBUS_MASTER_ENABLE_POLL", "CB_En_Poll_PROFI_OK_Modbus_Master");
      Flag("MODBUS_MASTER_CLEAR_DATA", "CB_Clear_data_PROFI_Fault_Modbus_Master");
      Index("MODBUS_MASTER_ENABLE_MODE", "CB_ModMaster_EnableMode", "0", Enable_Mode);
    }
  }

  // Shared by both Modbus slave builders, so the serial elements come first in each.
  void Modbus_Slave_Serial() {
    Index("MODBUS_SLAVE_SERIAL", "CB_Serial_Modbus_Slave", "0", Serial_Port);
    Index("MODBUS_SLAVE_BAUDRATE", "CB_Baud_Modbus_Slave", "7", Slave_Baud);
    Index("MODBUS_SLAVE_PARITY", "CB_Par_Modbus_Slave", "0", Parity);
  }

  void Modbus_Slave() { // 5, 26
    NB("MODBUS_SLAVE_NB_IN", "MODBUS_SLAVE_NB_OUT", "512");
    Modbus_Slave_Serial();
    Index("MODBUS_SLAVE_STOPBITS", "CB_Stop_Modbus_Slave", "0", Stop_Bits);
    Text("MODBUS_SLAVE_IDDEVICE", "E_ID_Modbus_Slave", "10");
    // A new Modbus slave project starts with input-register reading ticked, while the read default
    // stays "0".
    Flag("MODBUS_SLAVE_READ_INPUT_REG", "CB_Read_IR", "1");
  }

  void Modbus_Slave_SNMP() { // 16, 37
    Modbus_Slave_Serial();
    Text("MODBUS_SLAVE_IDDEVICE", "E_ID_Modbus_Slave", "10");
    Flag("MODBUS_SLAVE_SWAPBYTES", "CB_ModSlave_SwapBytes");
    SNMP_Contact_Location();
    SNMP_Map_Type();
  }

  void J1939() { // 6, 14, 32
    // Only the SNMP J1939 types add the contact, location and map type, and they add them before
    // the bus elements.
    if (SNMP) {
      SNMP_Contact_Location();
      SNMP_Map_Type();
    }
    Index("J1939_BAUDRATE", "CB_Baud_J1939", "5", J1939_Baud);
    Text("J1939_TIMEOUT", "E_TO_J1939", "0");
    Flag("J1939_PEER_TO_PEER", "CB_En_Peer_J1939");
    Text("J1939_ID", "E_J1939_DeviceID", "0");
    Flag("J1939_EN_NOT_STANDARD_CANCEL_DATA", "CB_J1939_En_Not_Std_Cancel_Data");
    Text("J1939_NOT_STANDARD_CANCEL_DATA_VALUE", "E_J1939_En_Not_Std_Cancel_Data", "255");
  }

  void NMEA2000() { // 7, 28
    Index("NMEA2000_BAUDRATE", "CB_Baud_NMEA2000", "5", J1939_Baud);
    Text("NMEA2000_TIMEOUT", "E_TO_NMEA2000", "0");
    Flag("NMEA2000_PEER_TO_PEER", "CB_En_Peer_NMEA2000");
  }

  void CANopen() { // 8, 24, 33
    if (SNMP)
      SNMP_Contact_Location();
    NB("PROFINET_NB_IN", "PROFINET_NB_OUT", "1439");
    // The PROFINET diagnostic and CANopen command, status byte and sync-timeout elements appear
    // only on rows with this feature.
    if (Row.Has(Feature::PROFINET_Diagnostic)) { // 8
      Diagnostic();
      Text("PROFINET_WHEN_NODE_IS_NOT_PRESENT", "E_PROFINET_Node_Not_Present", "0");
      Flag("PROFINET_ENABLE_CANOPEN_CMD", "CB_PROFINET_CANopen_CMD");
      Text("PROFINET_CANOPEN_CMD_INDEX", "E_PROFINET_CANopen_CMD", "0");
      Flag("PROFINET_ENABLE_CANOPEN_STATUS_BYTE", "CB_PROFINET_En_Status_Byte");
      Text("PROFINET_CANOPEN_STATUS_BYTE", "E_PROFINET_En_Status_Byte", "0");
      Flag("PROFINET_ENABLE_CANOPEN_TIMEOUT_SYNC", "CB_PROFINET_En_TimeOut_Sync");
      Text("PROFINET_CANOPEN_TIMEOUT_SYNC", "E_PROFINET_TimeOut_Sync", "1000");
    }
    Text("CANopen_IDDev", "E_ID_CANopen", "1");
    Index("CANopen_BAUDRATE", "CB_Baud_CANopen", "5", J1939_Baud);
    Flag("CANopen_Set_Operational", "CB_Set_Ope_CANopen");
    Flag("CANopen_Network_Start", "CB_Net_Ope_CANopen");
    Text("CANopen_Delay", "E_NO_Delay_CANopen", "0");
    Text("CANopen_SDO_TimeOut", "E_SDO_TO_CANopen", "10000");
    Flag("CANopen_Sync_Enable", "CB_CANopen_En_Sync");
    Text("CANopen_Sync_Time", "E_CANopen_Sync_Time", "1000");
    // The restart and reset-data flags exist only on rows with node guard tables.
    if (Row.Has(Feature::Node_Guard_Tables)) {
      Flag("CANopen_Enable_Restart", "CB_CANopen_En_Restart");
      Flag("CANopen_Enable_Reset_Data", "CB_CANopen_En_Reset_Data");
    }
    Flag("CANopen_Triggered_SDO_Enable", "CB_CANopen_En_TSDO");
    Text("CANopen_Triggered_SDO_Address_Input", "E_CANopen_TSDO_Add_In", "0");
    Text("CANopen_Triggered_SDO_Address_Output", "E_CANopen_TSDO_Add_Out", "0");
    Text("CANopen_HeartBeat_Time", "E_CANopen_HeartBeatTime", "1000");
    // The PROFINET fault reset and the ID/baud-from-PROFINET elements exist only without the SNMP
    // agent.
    if (!SNMP) {
      Flag("CANopen_Reset_Data_PROFINET_Fault", "CB_CANopen_Reset_Data_PROFINET_Fault");
      Flag("CANopen_Enable_ID_Baud_ProfiNet", "CB_CANopen_ID_BAUD_Profinet");
      Text("CANopen_ID_Baud_ProfiNet", "E_CANopen_ID_BAUD_Profinet", "0");
    }
  }

  void Serial() { // 9, 36
    NB("PROFINET_NB_IN", "PROFINET_NB_OUT", "500");
    Index("SERIAL_SERIAL", "CB_Serial_Ser", "0", Serial_Port);
    Index("SERIAL_BAUDRATE", "CB_Baud_Ser", "7", Serial_Baud);
    Index("SERIAL_PARITY", "CB_Par_Ser", "0", Parity);
    Index("SERIAL_DATABITS", "CB_DataBits_Ser", "0", Data_Bits);
  }

  void MBus() { // 10, 21
    if (SNMP) {
      // The SNMP agent's map has a fixed size on this product.
      Fixed("PROFINET_NB_OUT", Value_Form::Text, "E_NB_OUT_PROFINET", "1024");
      Fixed("PROFINET_AUTO_CALC_BYTE", Value_Form::Flag, "CB_Auto_Calc_Bytes", "0");
    } else {
      Text("PROFINET_NB_OUT", "E_NB_OUT_PROFINET", "1439");
      Flag("PROFINET_AUTO_CALC_BYTE", "CB_Auto_Calc_Bytes");
    }
    // The working mode is stored as one radio-button flag: "1" when the single-slave button is
    // selected.
    Flag("Working_mode", "RB_WM_Single_Slave_Mbus");
    Index("Meter_Baud", "CB_Baud_Mbus", "0", MBus_Baud);
    // Default "2" selects "ODD" in the M-Bus order, not "EVEN".
    Index("Meter_Par", "CB_Parity_Mbus", "2", MBus_Parity);
    Text("Meter_Req_Delay", "E_CD_Mbus", "100");
    Text("Meter_NS_Error_Code", "E_NSE_MBus", "0");
    // The auxiliary integer size is written last, and only for the SNMP M-Bus type.
    if (SNMP)
      Index("SNMP_AUX_INT_DIM", "CB_Aux_Int_Dim", "0", Aux_Int_Dim);
  }

  void Modbus_TCP_Master() { // 11, 19
    if (!SNMP) {
      NB("MODBUS_TCP_MASTER_NB_IN", "MODBUS_TCP_MASTER_NB_OUT", "512");
      Diagnostic();
    } else {
      SNMP_Contact_Location();
      SNMP_Map_Type();
    }
    Text("Modbus_TCP_Master_TimeOut", "E_TO_Modbus_TCP_Master", "1000");
    Text("Modbus_TCP_Master_Cyclic", "E_CD_Modbus_TCP_Master", "100");
    // The Modbus TCP master's own address block follows its timing elements, with element names
    // from "Modbus_TCP_Master_" and fields from "E_#_Modbus_TCP_Master".
    Address("Modbus_TCP_Master_", "E_#_Modbus_TCP_Master", "CB_En_GAT_Modbus_TCP_Master",
            {"192", "168", "0", "5"});
  }

  void Modbus_TCP_Slave() { // 12, 17
    if (!SNMP)
      NB("MODBUS_TCP_Slave_NB_IN", "MODBUS_TCP_Slave_NB_OUT", "512");
    Text("Modbus_TCP_Slave_Port", "E_Port_Modbus_TCP_Slave", "502");
    Address("Modbus_TCP_Slave_", "E_#_Modbus_TCP_Slave", "CB_En_GAT_Modbus_TCP_Slave",
            {"192", "168", "0", "5"});
    Flag("Modbus_TCP_Slave_READ_INPUT_REG", "CB_Modbus_TCP_Slave_Read_IR", "1");
    if (SNMP) {
      SNMP_Contact_Location();
      SNMP_Map_Type();
      Flag("Modbus_TCP_Slave_SWAPBYTES", "CB_Modbus_TCP_SLave_SwapBytes");
    }
  }

  void EtherNetIP() { // 13, 35
    if (SNMP) {
      SNMP_Contact_Location();
      SNMP_Map_Type();
    }
    NB("PROFINET_NB_IN", "PROFINET_NB_OUT", "496");
    Address("EtherNetIP_", "E_EIP_#", "CB_EIP_EN_GAT", {"192", "168", "0", "5"});
    // A new project puts the EtherNet/IP side on .10, beside the first side's .5.
    for (ParGen_Element& e : V)
      if (e.Name == "EtherNetIP_IP4")
        e.New_Value = "10";
    // The EtherNet/IP explicit messaging port (ODVA).
    Fixed("EtherNetIP_PORT", Value_Form::Text, "E_EIP_PORT", "44818");
    if (SNMP) {
      // Only the SNMP variant stores its own EtherNet/IP byte counts; the PROFINET variant relies
      // on the NB pair above.
      Text("EtherNetIP_Num_Byte_In", "E_EIP_Byte_IN", "500");
      Text("EtherNetIP_Num_Byte_Out", "E_EIP_Byte_OUT", "496");
    }
  }

  void CAN_SNMP() { // 15, 34
    Flag("PROFINET_SEND_BACK_CAN_MESS", "CB_SendBack_CAN_Mess");
    Flag("PROFINET_SEND_REPLAY_TUNNEL_PORT", "CB_Reply_Tunnel_Port");
    // The CAN SNMP side stores the auxiliary integer size before the contact and location, and
    // adds no map type.
    Index("SNMP_AUX_INT_DIM", "CB_Aux_Int_Dim", "0", Aux_Int_Dim);
    SNMP_Contact_Location();
    Index("CAN_BAUDRATE", "CAN_Baud", "9", Can_Baud);
  }

  void PROFINET_SNMP() { // 20
    // This PROFINET slave maps at most 1023 bytes each way; 496 is also what
    // the compiler takes for a missing count.
    NB("PROFINET_NB_IN", "PROFINET_NB_OUT", "496");
    // The SNMP side's default address ends in .11 to differ from the common block's .5.
    Address("SNMP_", "E_SNMP_#", "CB_SNMP_En_Gat", {"192", "168", "0", "11"});
    Text("SNMP_Name_of_Station", "E_SNMP_Name_Of_Station", "snmpname1");
    Text("SNMP_Contact", "E_SNMP_Contact", "");
    Text("SNMP_Location", "E_SNMP_Location", "");
    Versions("CB_SNMP_Version");
    Text("SNMP_VER3_USER", "E_SNMP_User", "");
    Item("SNMP_VER3_SECURITY_LEVEL", "CB_SNMP_Secure_Lev", Security_Level);
    Text("SNMP_VER3_AUTHORITY", "E_SNMP_Auth_Pass", "");
    Item("SNMP_VER3_AUTHORITY_MODE", "CB_SNMP_Auth_Mode", Auth_Mode);
    Text("SNMP_VER3_PRIVACY", "E_SNMP_Priv_Pass", "");
    Item("SNMP_VER3_PRIVACY_MODE", "CB_SNMP_Priv_Mode", Priv_Mode);
  }

  void DMX() { // 22, 29
    // Both elements feed one field through the DMX_Channels rule. The writer puts the channel
    // count on one of them and "1" on the other, depending on DMX_TYPE.
    V.push_back(Make("PROFINET_NB_IN", Value_Form::Text, "E_DMX_Num_Channel", "512", {}, {},
                     Value_Rule::DMX_Channels));
    V.push_back(Make("PROFINET_NB_OUT", Value_Form::Text, "E_DMX_Num_Channel", "512", {}, {},
                     Value_Rule::DMX_Channels));
    // Default "1" selects "OUT", so by default PROFINET_NB_IN carries the channel count and
    // PROFINET_NB_OUT carries "1".
    Index("DMX_TYPE", "CB_DMX_DMX", "1", DMX_Direction);
  }

  void Ethernet() { // 31
    NB("PROFINET_NB_IN", "PROFINET_NB_OUT", "1439");
    Address("Ethernet_", "E_Ethernet_#", "CB_Ethernet_En_GAT", {"192", "168", "0", "10"});
    Text("Ethernet_TCP_Port", "E_Ethernet_TCP_Port", "2000");
    Text("Ethernet_UDP_Port", "E_Ethernet_UDP_Port", "2000");
  }

  void Second_Side() {
    // The switch has no default, so a family outside these cases gets no second-side elements.
    switch (Row.Family) {
    case Product_Family::CAN: return SNMP ? CAN_SNMP() : CAN();
    case Product_Family::DeviceNet_Master: return DeviceNet_Master();
    case Product_Family::DeviceNet_Slave: return DeviceNet_Slave();
    case Product_Family::Profibus_Slave: return PROFIBUS_Slave();
    case Product_Family::Modbus_Master: return Modbus_Master();
    case Product_Family::Modbus_Slave: return SNMP ? Modbus_Slave_SNMP() : Modbus_Slave();
    case Product_Family::J1939: return J1939();
    case Product_Family::NMEA_2000: return NMEA2000();
    case Product_Family::CANopen: return CANopen();
    case Product_Family::Serial: return Serial();
    case Product_Family::MBus: return MBus();
    case Product_Family::Modbus_TCP_Master: return Modbus_TCP_Master();
    case Product_Family::Modbus_TCP_Slave: return Modbus_TCP_Slave();
    case Product_Family::EtherNetIP: return EtherNetIP();
    case Product_Family::PROFINET_SNMP: return PROFINET_SNMP();
    case Product_Family::DMX: return DMX();
    case Product_Family::Ethernet: return Ethernet();
    }
  }
};

// The call order here is the write order in the file: common block, SNMP agent block, second side.
std::vector<ParGen_Element> Build_Elements(int type) {
  // Aggregate initialization sets only T and V; Row and SNMP then take their default member
  // initializers from T.
  Builder b{type, {}};
  b.Common();
  if (Is_SNMP_Type(type))
    b.SNMP_Agent();
  b.Second_Side();
  return std::move(b.V);
}

// Every field the window shows with its design value and items: the first
// element that names it in any type's table.
struct Field_Info {
  // The text a field shows before anything sets it: the fixed text for a fixed element, otherwise
  // the default.
  std::string Design;
  Items List;
};

// The first element naming a field, in All_Product_Types order, decides its design value and
// items; try_emplace keeps that first one.
const std::map<std::string, Field_Info, std::less<>>& Field_Table() {
  static const auto table = [] {
    std::map<std::string, Field_Info, std::less<>> t;
    for (int type : All_Product_Types())
      for (const ParGen_Element& e : ParGen_Elements(type)) {
        auto [it, added] = t.try_emplace(std::string(e.Field));
        if (added)
          it->second = {std::string(e.Rule == Value_Rule::Fixed ? e.Fixed : e.Default), e.Items};
      }
    // The port fields show their fixed ports until a product type loads them.
    t["E_PORT"].Design = "34964";
    t["E_EIP_PORT"].Design = "44818";
    return t;
  }();
  return table;
}

// The index selected by an item text: trimmed, compared without regard to case.
int Item_Of(std::string_view text, Items items) {
  // Both sides are uppercased, so " sha " matches "SHA" and gives 1. A text matching no item, such
  // as "SHA256", gives index 0.
  std::string t = Upper_Ascii(Trim_Blanks(text));
  for (size_t k = 0; k < items.size(); ++k)
    if (Upper_Ascii(items[k]) == t)
      return static_cast<int>(k);
  return 0;
}

// The DMX products store their direction and channel count as the byte
// counts of the PROFINET side: the channels flow one way, one byte the other.
bool DMX_Out(const ParGen_Fields& f) { return f.Index("CB_DMX_DMX") == 1; }

// The element carries the count when its direction matches. With DMX_TYPE "OUT" (index 1),
// PROFINET_NB_IN gets the E_DMX_Num_Channel text and PROFINET_NB_OUT gets "1"; with "IN" the two
// are swapped.
std::string DMX_Channel_Text(const ParGen_Element& e, const ParGen_Fields& f) {
  const bool nb_in = e.Name == "PROFINET_NB_IN";
  return nb_in == DMX_Out(f) ? f.Text("E_DMX_Num_Channel") : "1";
}

// Applied after both reading and new values, so the map-type field stays at index 1 for these
// types whatever came before.
void Apply_Window_Rules(int type, ParGen_Fields& f) {
  if (Map_Type_Always_Dynamic(type))
    f.Set_Index("CB_SNMP_PROFINET_Map_Type", 1);
}

} // namespace

std::array<std::string_view, 12> Address_Fields(std::string_view pattern) {
  static constexpr std::string_view parts[] = {"IP1", "IP2", "IP3",  "IP4",  "SM1",  "SM2",
                                               "SM3", "SM4", "GAT1", "GAT2", "GAT3", "GAT4"};
  std::array<std::string_view, 12> names;
  // Without a '#', all twelve entries are the pattern itself.
  const size_t at = pattern.find('#');
  for (size_t k = 0; k < names.size(); ++k)
    names[k] = at == std::string_view::npos
                   ? pattern
                   : Stable_Name(std::string(pattern.substr(0, at)) + std::string(parts[k]) +
                                 std::string(pattern.substr(at + 1)));
  return names;
}

bool Has_Tunnel_Port(int type) { return Has_Feature(type, Feature::User_Tunnel_Port); }

bool Map_Type_Always_Dynamic(int type) { return Has_Feature(type, Feature::SNMP_Map_Always_Dynamic); }

// Built once for all types. The vectors are never changed afterwards, so element pointers and
// views into them stay valid; an unknown type gets an empty table.
const std::vector<ParGen_Element>& ParGen_Elements(int type) {
  static const auto all = [] {
    std::map<int, std::vector<ParGen_Element>> m;
    for (int t : All_Product_Types())
      m[t] = Build_Elements(t);
    return m;
  }();
  auto it = all.find(type);
  if (it == all.end()) {
    static const std::vector<ParGen_Element> none;
    return none;
  }
  return it->second;
}

const ParGen_Element* Find_ParGen_Element(int type, std::string_view name) {
  // Each type's elements by name, the first of a name kept: a compile looks
  // up a hundred of them.
  static const auto index = [] {
    std::map<int, std::unordered_map<std::string_view, const ParGen_Element*>> m;
    for (int t : All_Product_Types())
      for (const ParGen_Element& e : ParGen_Elements(t))
        m[t].try_emplace(e.Name, &e);
    return m;
  }();
  const auto of_type = index.find(type);
  if (of_type == index.end())
    return nullptr;
  const auto it = of_type->second.find(name);
  return it == of_type->second.end() ? nullptr : it->second;
}

std::string_view ParGen_Default_View(int type, std::string_view name) {
  const ParGen_Element* e = Find_ParGen_Element(type, name);
  if (!e)
    return {};
  // For a fixed element the fixed text is what the reader puts into the field, so that text is
  // returned instead of the default.
  return e->Rule == Value_Rule::Fixed ? e->Fixed : e->Default;
}

std::string ParGen_Default(int type, std::string_view name) { return std::string(ParGen_Default_View(type, name)); }

std::string_view ParGen_Version(int type) { return Profile_Of(type).Version; }

const std::string& ParGen_Fields::Text(std::string_view field) const {
  auto it = Values.find(field);
  // The reference points either into Values or into the static field table; a field never set has
  // no entry of its own.
  return it != Values.end() ? it->second : Field_Design_Value(field);
}

int ParGen_Fields::Index(std::string_view field) const {
  auto v = Parse_Decimal(Text(field));
  // Any text that is not a decimal number in 0 to 999 gives 0: "12" gives 12, while "abc", "-1"
  // and "1500" give 0.
  return v && *v >= 0 && *v < 1000 ? static_cast<int>(*v) : 0;
}

void ParGen_Fields::Set(std::string_view field, std::string_view text) {
  // Looking the field up first uses the transparent comparator, so no key string is built when the
  // field already has a value.
  auto it = Values.find(field);
  if (it != Values.end())
    it->second = text;
  else
    Values.emplace(std::string(field), std::string(text));
}

const std::string& Field_Design_Value(std::string_view field) {
  static const std::string empty;
  const auto& t = Field_Table();
  auto it = t.find(field);
  // An unknown field reads as an empty text through one static string.
  return it != t.end() ? it->second.Design : empty;
}

std::span<const std::string_view> Field_Items(std::string_view field) {
  const auto& t = Field_Table();
  auto it = t.find(field);
  // Fields without an item list, and unknown fields, both give an empty span.
  return it != t.end() ? it->second.List : Items{};
}

bool Is_Station_Name(std::string_view field) {
  return field == "E_Profinet_Name_Station" || field == "E_SNMP_Name_Of_Station";
}

// Only ASCII A to Z change; other bytes, including non-ASCII ones, pass through, so "Device_1"
// becomes "device_1".
std::string Lower_Station_Name(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c + ('a' - 'A'));
  return s;
}

ParGen_Fields ParGen_New_Values(int type) {
  ParGen_Fields f;
  // A Choice group's first element sets the shared field to its default "2"; Has then skips the
  // others. A non-empty New_Value wins over the default, giving EtherNetIP_IP4 "10" and the SNMP
  // Modbus master's map type "1".
  for (const ParGen_Element& e : ParGen_Elements(type)) {
    if (e.Rule == Value_Rule::Fixed)
      f.Set(e.Field, e.Fixed);
    else if (e.Rule != Value_Rule::Choice || !f.Has(e.Field))
      f.Set(e.Field, e.New_Value.empty() ? e.Default : e.New_Value);
  }
  Apply_Window_Rules(type, f);
  return f;
}

ParGen_Fields Read_ParGen(int type, const pugi::xml_document& doc) {
  const pugi::xml_node root = Xml_Root(doc);
  const auto& elements = ParGen_Elements(type);
  ParGen_Fields f;
  // Every field first gets its fixed text or default, so an element missing from the file keeps
  // that value. DMX channel elements are left for the last loop.
  for (const ParGen_Element& e : elements)
    if (e.Rule != Value_Rule::DMX_Channels)
      f.Set(e.Field, e.Rule == Value_Rule::Fixed ? e.Fixed : e.Default);

  for (const ParGen_Element& e : elements) {
    const pugi::xml_node node = root.child(std::string(e.Name).c_str());
    // Fixed elements ignore the stored text. DMX channels need the direction, which is only known
    // after this loop.
    if (!node || e.Rule == Value_Rule::Fixed || e.Rule == Value_Rule::DMX_Channels)
      continue;
    const std::string_view text = node.text().get();
    switch (e.Form) {
    case Value_Form::Text:
      f.Set(e.Field, Is_Station_Name(e.Field) ? Lower_Station_Name(text) : std::string(text));
      break;
    case Value_Form::Flag:
      // A "1" selects this flag's index; "0" or any other text leaves the group alone, so if
      // several are "1", the last one in table order wins.
      if (e.Rule == Value_Rule::Choice) {
        if (text == "1")
          f.Set_Index(e.Field, e.Choice);
      } else {
        f.Set_Flag(e.Field, text == "1");
      }
      break;
    case Value_Form::Index: {
      // An index outside the item list is as unusable as one that does not parse.
      auto v = Parse_Decimal(text);
      // The index must fall inside the item list: CAN_BAUDRATE "12" against ten items keeps the
      // default "9".
      if (v && *v >= 0 && *v < static_cast<long long>(e.Items.size()))
        f.Set_Index(e.Field, static_cast<int>(*v));
      break;
    }
    case Value_Form::Item: f.Set_Index(e.Field, Item_Of(text, e.Items)); break;
    }
  }

  // The DMX channel count is read from the byte count of its direction.
  for (const ParGen_Element& e : elements)
    if (e.Rule == Value_Rule::DMX_Channels && (e.Name == "PROFINET_NB_IN") == DMX_Out(f)) {
      const pugi::xml_node node = root.child(std::string(e.Name).c_str());
      // When the direction's element is missing, the count falls back to the element default
      // "512".
      f.Set(e.Field, node ? std::string_view(node.text().get()) : e.Default);
    }

  Apply_Window_Rules(type, f);
  return f;
}

void Write_ParGen(pugi::xml_document& doc, int type, const ParGen_Fields& f) {
  // Clears any earlier content, and the root is appended before the version comment, so the
  // comment follows Par_Gen at document level.
  doc.reset();
  pugi::xml_node root = doc.append_child("Par_Gen");
  Add_Version_Comment(doc, ParGen_Version(type));
  for (const ParGen_Element& e : ParGen_Elements(type)) {
    const std::string n(e.Name);
    const char* name = n.c_str();
    switch (e.Rule) {
    // These three rules write without looking at the element's form; only Plain elements reach the
    // form switch below.
    case Value_Rule::Fixed: Add_Text_Child(root, name, e.Fixed); continue;
    // Exactly one flag of a Choice group is written as "1", the one whose Choice equals the
    // field's index.
    case Value_Rule::Choice: Add_Flag_Child(root, name, f.Index(e.Field) == e.Choice); continue;
    case Value_Rule::DMX_Channels: Add_Text_Child(root, name, DMX_Channel_Text(e, f)); continue;
    case Value_Rule::Plain: break;
    }
    switch (e.Form) {
    case Value_Form::Text: Add_Text_Child(root, name, f.Text(e.Field)); break;
    case Value_Form::Flag: Add_Flag_Child(root, name, f.Flag(e.Field)); break;
    // A field text that is not a number in range is written as "0", through Index.
    case Value_Form::Index: Add_Text_Child(root, name, std::to_string(f.Index(e.Field))); break;
    case Value_Form::Item: {
      size_t k = static_cast<size_t>(f.Index(e.Field));
      // An index beyond the list writes the first item. Every Item element is built with a
      // non-empty list, so Items[0] exists.
      Add_Text_Child(root, name, k < e.Items.size() ? e.Items[k] : e.Items[0]);
      break;
    }
    }
  }
}

std::string ParGen_To_String(int type, const ParGen_Fields& f) {
  pugi::xml_document doc;
  Write_ParGen(doc, type, f);
  return Xml_To_String(doc);
}

ParGen_Fields Load_ParGen_File(int type, const std::filesystem::path& path) {
  std::error_code ec;
  // exists with an error code returns false when the path cannot be checked, so that case also
  // yields new-project values instead of throwing.
  if (!std::filesystem::exists(path, ec))
    return ParGen_New_Values(type);
  pugi::xml_document doc;
  Load_Xml_File(doc, path);
  return Read_ParGen(type, doc);
}

void Save_ParGen_File(int type, const ParGen_Fields& f, const std::filesystem::path& path) {
  pugi::xml_document doc;
  Write_ParGen(doc, type, f);
  Save_Xml_File(doc, path, ParGen_File_Access);
}

void Set_ParGen_Element_In_File(const std::filesystem::path& path, std::string_view element,
                                std::string_view text) {
  // Forwards to Set_ParGen_Element, which does the in-place edit.
  Set_ParGen_Element(path, element, text);
}

} // namespace weldar
