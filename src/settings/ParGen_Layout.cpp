/*
 * Describes the group boxes of the parameter dialog as fixed tables of rows and controls, and
 * computes from a product type and the current field values where each control sits, whether it is
 * shown, which fields are disabled and their length limits. Build_Groups runs once, through
 * ParGen_Groups. Move_GroupBoxs first hides everything, then places the PROFINET group at top 70
 * with the rows from GB_PROFINET_Rows, then the group picked by Second_Group just below it, then
 * OK and Cancel under the last bottom. Within a group, each shown row moves the next one down by a
 * fixed pitch. Caption_Message, Items_Message and Full_Stop_Key answer per-control queries from
 * the same tables.
 */
#include "settings/ParGen_Layout.h"

#include "app/Product_Family.h"
#include "app/Product_Profile.h"
#include "settings/ParGen_Limits.h"
#include "settings/Stable_Name.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>

namespace weldar {

namespace {

// Top of the first row, measured from the group box's top. Hide_Rows also parks hidden controls at
// this height.
constexpr int First_Row_Top = 22;
// Vertical step after a Plain row; Tall rows step by Tall_Pitch instead. For example, rows Tall,
// Tall, Plain get tops 22, 77 and 132, and the next row starts at 166.
constexpr int Row_Pitch = 34;
constexpr int Tall_Pitch = 55;
// Added under the last shown row's bottom to give the expanded group's height.
constexpr int Bottom_Margin = 15;

// Field columns of a row.
enum class Column { Wide, Narrow, Right, Small };
// Left edge and width in pixels of a row's field. The label before it starts at 16 and is Left -
// 20 wide, so it ends 4 pixels short of the field.
struct Span {
  int Left, Width;
};
// Each span ends at x 274 (82+192, 148+126, 184+90, 214+60), so fields share a right edge and only
// their start varies. The return after the switch covers a value outside the four enumerators.
Span Span_Of(Column c) {
  switch (c) {
  case Column::Wide: return {82, 192};
  case Column::Narrow: return {148, 126};
  case Column::Right: return {184, 90};
  case Column::Small: return {214, 60};
  }
  return {82, 192};
}

using K = Control_Kind;

// Dy is the offset from the row's top, except when parent is non-empty: Place_Rows then uses Dy as
// it stands, relative to the parent control. A message of -1 means no caption message, and
// Caption_Message hands that -1 back.
Control_Info Ctl(std::string_view name, K kind, std::string_view text, int message, int left, int dy,
                 int width, int height, std::string_view parent = {}) {
  Control_Info c;
  c.Name = name;
  c.Kind = kind;
  c.Text = text;
  c.Message = message;
  c.Left = left;
  c.Dy = dy;
  c.Width = width;
  c.Height = height;
  c.Parent = parent;
  return c;
}

// "IP ADDRESS", "SUBNET Mask" and "GATEWAY": each a caption over four
// 60-pixel byte fields with points between them; the gateway has a check box
// in the caption's place. Captions take three consecutive messages.
std::vector<Row_Info> Address_Rows(std::string_view pattern, std::string_view ip_label,
                                   std::string_view sm_label, std::string_view gateway_check,
                                   int first_message) {
  // Row Ids that GB_PROFINET_Rows lists as "IP", "SM" and "GAT".
  static constexpr std::string_view ids[] = {"IP", "SM", "GAT"};
  static constexpr std::string_view texts[] = {"IP ADDRESS", "SUBNET Mask", "GATEWAY"};
  // Left edges of the four byte fields, 66 apart: each field is 60 wide, and its dot sits at x +
  // 61 and is 4 wide.
  static constexpr int xs[] = {16, 82, 148, 214};
  // Indexed as row * 4 + k, so Address_Fields must give at least twelve names, ordered address,
  // mask, gateway. Full_Stop_Key walks the same order.
  const auto fields = Address_Fields(pattern);
  std::vector<Row_Info> rows;
  for (int row = 0; row < 3; ++row) {
    // Bottom 37 is the byte fields' Dy 16 plus their height 21.
    Row_Info r{ids[row], Row_Kind::Tall, 37, {}};
    // The gateway check box sits 2 pixels above the row top and is 17 high, where the other two
    // rows have a 13-pixel label at 0.
    if (row == 2)
      r.Controls.push_back(Ctl(gateway_check, K::Check, texts[row], first_message + row, 16, -2, 258, 17));
    else
      r.Controls.push_back(
          Ctl(row == 0 ? ip_label : sm_label, K::Label, texts[row], first_message + row, 16, 0, 258, 13));
    for (int k = 0; k < 4; ++k) {
      const std::string_view field = fields[static_cast<size_t>(row * 4 + k)];
      r.Controls.push_back(Ctl(field, K::Edit, {}, -1, xs[k], 16, 60, 21));
      // A dot follows only the first three bytes. Its name comes from the byte field's name, which
      // keeps it distinct from the other dots. For example, byte 1 spans 16 to 75 and its dot sits
      // at 77.
      if (k < 3)
        r.Controls.push_back(
            Ctl(Stable_Name("L_Dot_" + std::string(field)), K::Label, ".", -1, xs[k] + 61, 20, 4, 13));
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

// Takes both vectors by value and moves the rows of more after those of first, so address rows can
// lead a braced list of further rows.
std::vector<Row_Info> Join(std::vector<Row_Info> first, std::vector<Row_Info> more) {
  for (Row_Info& r : more)
    first.push_back(std::move(r));
  return first;
}

// A label and its field on one line.
Row_Info Field_Row(std::string_view id, std::string_view label, std::string_view text, int message,
                   std::string_view field, K kind, Column column) {
  // Label at 16, offset 4 down so that a 13-pixel label sits level with the 21-pixel field. With
  // Column::Narrow the label is 128 wide and the field runs from 148, 126 wide. The row's bottom
  // is 21.
  Span s = Span_Of(column);
  return {id,
          Row_Kind::Plain,
          21,
          {Ctl(label, K::Label, text, message, 16, 4, s.Left - 20, 13),
           Ctl(field, kind, {}, -1, s.Left, 0, s.Width, 21)}};
}

// One check box across the full 258-pixel row.
Row_Info Check_Row(std::string_view id, std::string_view check, std::string_view text, int message) {
  return {id, Row_Kind::Plain, 21, {Ctl(check, K::Check, text, message, 16, 0, 258, 21)}};
}

// A check box with the value it enables beside it.
Row_Info Check_Value_Row(std::string_view id, std::string_view check, std::string_view text, int message,
                         std::string_view field, Column column = Column::Narrow) {
  // Same layout as Field_Row, but the check box takes the label's place and the field is always an
  // edit.
  Span s = Span_Of(column);
  return {id,
          Row_Kind::Plain,
          21,
          {Ctl(check, K::Check, text, message, 16, 0, s.Left - 20, 21),
           Ctl(field, K::Edit, {}, -1, s.Left, 0, s.Width, 21)}};
}

// A long caption over its field.
Row_Info Name_Row(std::string_view id, std::string_view label, std::string_view text, int message,
                  std::string_view field) {
  // A Tall row: caption on top, Wide-column edit at Dy 21, bottom 42 (21 + 21).
  return {
      id,
      Row_Kind::Tall,
      42,
      {Ctl(label, K::Label, text, message, 16, 0, 258, 13), Ctl(field, K::Edit, {}, -1, 82, 21, 192, 21)}};
}

// The SNMPv3 rows of an SNMP agent: the names differ only in their infix
// ("PROFI_SNMP" in GB_PROFINET, "SNMP" in GB_SNMP).
void Add_Ver3_Rows(std::vector<Row_Info>& rows, const std::string& infix) {
  // Composes names such as kind_infix_what and runs them through Stable_Name. Show_SNMP_Ver3 is
  // later called with "CB_" + infix + "_Version" and "_Secure_Lev", which must match these combos.
  auto n = [&](const char* kind, const char* what) {
    return Stable_Name(std::string(kind) + "_" + infix + "_" + what);
  };
  // Every Id here starts with "V3_". All_Rows_But always drops such rows, so they are shown only
  // through lists from Show_SNMP_Ver3.
  rows.push_back(Field_Row("V3_Version", n("L", "Version"), "Version", 980, n("CB", "Version"), K::Combo,
                           Column::Narrow));
  rows.push_back(Field_Row("V3_User", n("L", "User"), "User", 984, n("E", "User"), K::Edit, Column::Wide));
  rows.push_back(Field_Row("V3_Level", n("L", "Secure_Lev"), "Security Level", 985, n("CB", "Secure_Lev"),
                           K::Combo, Column::Narrow));
  rows.push_back(Field_Row("V3_Auth", n("L", "Auth_Pass"), "Authority", 986, n("E", "Auth_Pass"), K::Edit,
                           Column::Wide));
  rows.push_back(Field_Row("V3_Auth_Mode", n("L", "Auth_Mode"), "Authority Mode", 987, n("CB", "Auth_Mode"),
                           K::Combo, Column::Narrow));
  rows.push_back(
      Field_Row("V3_Priv", n("L", "Priv_Pass"), "Privacy", 988, n("E", "Priv_Pass"), K::Edit, Column::Wide));
  // Only the PROFINET variant gets the Hex box, on the privacy row at x 64. Move_GroupBoxs narrows
  // the privacy field to make room when the box is shown and hides the box otherwise.
  if (infix == "PROFI_SNMP")
    rows.back().Controls.push_back(Ctl("CB_PROFI_SNMP_Priv_Pass_Hex", K::Check, "Hex", 1800, 64, 3, 44, 17));
  rows.push_back(Field_Row("V3_Priv_Mode", n("L", "Priv_Mode"), "Privacy Mode", 989, n("CB", "Priv_Mode"),
                           K::Combo, Column::Narrow));
}

// Drops the first three characters, so every name must start with "GB_". For example,
// "GB_DNET_Master" gives Btn_DNET_Master_Collapse and Btn_DNET_Master_Expande.
Group_Info Group(std::string_view name, std::string_view caption, int message, std::vector<Row_Info> rows) {
  std::string base(name.substr(3)); // "GB_CAN" -> "CAN"
  return {name, caption, message, "Btn_" + base + "_Collapse", "Btn_" + base + "_Expande", std::move(rows)};
}

// The row order in each group is the design order that All_Rows_But follows for second groups. The
// PROFINET group's order on screen comes from GB_PROFINET_Rows instead. Group order matters too:
// Group_Named falls back to the first group, and Caption_Message returns the first match in this
// order.
std::vector<Group_Info> Build_Groups() {
  std::vector<Group_Info> g;
  {
    std::vector<Row_Info> r;
    // The address captions take messages 89, 90 and 91, so the port row continues at 92.
    r = Address_Rows("E_#", "L_PROFINET_IP_Add", "L_PROFINET_Subnet_Mask", "CB_EN_GAT", 89);
    r.push_back(Field_Row("Port", "L_PROFINET_Port", "Port", 92, "E_PORT", K::Edit, Column::Wide));
    r.push_back(Name_Row("Name", "L_PROFINET_Name_Station", "PROFINET Name of Station", 93,
                         "E_Profinet_Name_Station"));
    // The two radios name the group control as their parent, so their Dy 18 is measured from the
    // group control, not from the row.
    r.push_back(
        {"Working_Mode",
         Row_Kind::Tall,
         45,
         {Ctl("GB_Working_Mode_MBus", K::Group, " Working Mode ", 94, 16, 0, 258, 45),
          Ctl("RB_WM_Normal_Mbus", K::Radio, "Normal Mode", 95, 10, 18, 110, 21, "GB_Working_Mode_MBus"),
          Ctl("RB_WM_Single_Slave_Mbus", K::Radio, "Single Slave Mode", 96, 128, 18, 124, 21,
              "GB_Working_Mode_MBus")}});
    r.push_back(Check_Row("Auto_Calc", "CB_Auto_Calc_Bytes", "Auto Calculation of Bytes Used", 857));
    r.push_back(Field_Row("NB_IN", "L_PROFINET_Byte_IN", "Number Byte IN", 97, "E_NB_IN_PROFINET", K::Edit,
                          Column::Narrow));
    r.push_back(Field_Row("NB_OUT", "L_PROFINET_Byte_OUT", "Number Byte Out", 98, "E_NB_OUT_PROFINET",
                          K::Edit, Column::Narrow));
    r.push_back(Check_Value_Row("Diag", "CB_PROFINET_En_Diagnostic", "Diagnostic", 711,
                                "E_PROFINET_Diagnostic_Address"));
    r.push_back(Check_Value_Row("Polls", "CB_PROFINET_En_Modbus_Poll", "En. Modbus Polls", 957,
                                "E_PROFINET_ModPolls_Address"));
    r.push_back(Check_Row("Send_Back", "CB_SendBack_CAN_Mess", "Send Back CAN Messages", 861));
    r.push_back(Check_Row("Replay", "CB_Reply_Tunnel_Port", "Replay on the Tunneling Port", 862));
    r.push_back(Field_Row("Aux_Int", "L_Aux_Int_Dim", "Auxiliary Integer Dimension", 900, "CB_Aux_Int_Dim",
                          K::Combo, Column::Right));
    r.push_back(Field_Row("Contact", "L_SNMP_PROFINET_Contact", "Contact", 964, "E_SNMP_PROFINET_Contact",
                          K::Edit, Column::Wide));
    r.push_back(Field_Row("Location", "L_SNMP_PROFINET_Location", "Location", 965, "E_SNMP_PROFINET_Location",
                          K::Edit, Column::Wide));
    // No caption message, so Caption_Message returns -1 for this label.
    r.push_back(Field_Row("Map_Type", "L_SNMP_PROFINET_Map_Type", "Map Type", -1, "CB_SNMP_PROFINET_Map_Type",
                          K::Combo, Column::Wide));
    // These rows follow the map type here, but on screen their place comes from where
    // GB_PROFINET_Rows appends them.
    Add_Ver3_Rows(r, "PROFI_SNMP");
    r.push_back(Field_Row("SNMP_Map", "L_PROFI_SNMP_Map", "SNMP Map", 1837, "CB_PROFI_SNMP_Map", K::Combo,
                          Column::Wide));
    r.push_back(Field_Row("Node_Not_Present", "L_PROFINET_Node_Not_Present", "When Node is not present", 1858,
                          "E_PROFINET_Node_Not_Present", K::Edit, Column::Right));
    r.push_back(Check_Value_Row("CANopen_CMD", "CB_PROFINET_CANopen_CMD", "CANopen CMD Ind", 974,
                                "E_PROFINET_CANopen_CMD"));
    r.push_back(Check_Value_Row("Status_Byte", "CB_PROFINET_En_Status_Byte", "Status Byte", 1853,
                                "E_PROFINET_En_Status_Byte"));
    r.push_back(Check_Value_Row("TimeOut_Sync", "CB_PROFINET_En_TimeOut_Sync", "TimeOut Sync", 1855,
                                "E_PROFINET_TimeOut_Sync"));
    // Caption message 88 applies only to non-SNMP types; Caption_Message answers 863 for the same
    // control on SNMP types.
    g.push_back(Group("GB_PROFINET", " PROFINET ", 88, std::move(r)));
  }
  // Each group from here on is a single braced list of rows, in design order.
  g.push_back(
      Group("GB_CAN", " CAN ", 99,
            {Field_Row("Baud", "L_CAN_Baud", "Baudrate", 100, "CAN_Baud", K::Combo, Column::Narrow)}));
  g.push_back(Group(
      "GB_DNET_Master", " DeviceNet Master ", 101,
      {Field_Row("ID", "L_DNM_IDDev", "ID Device", 102, "E_ID_DNET_Master", K::Edit, Column::Narrow),
       Field_Row("Baud", "L_DNM_Baud", "Baudrate", 103, "CB_Baud_DNET_Master", K::Combo, Column::Narrow)}));
  g.push_back(
      Group("GB_DNET_Slave", " DeviceNet Slave ", 104,
            {Field_Row("ID", "L_DNS_IDDev", "ID Device", 105, "E_ID_DNET_Slave", K::Edit, Column::Narrow),
             Field_Row("Baud", "L_DNS_Baud", "Baudrate", 106, "CB_Baud_DNET_Slave", K::Combo, Column::Narrow),
             Field_Row("NB_IN", "L_DNS_Byte_IN", "Number Byte IN", 107, "E_NB_IN_DNET_Slave", K::Edit,
                       Column::Narrow),
             Field_Row("NB_OUT", "L_DNS_Byte_OUT", "Number Byte Out", 108, "E_NB_OUT_DNET_Slave", K::Edit,
                       Column::Narrow)}));
  g.push_back(Group(
      "GB_PROFIBUS_Slave", " PROFIBUS Slave ", 109,
      {Field_Row("ID", "L_PROFIS_IDDev", "ID Device", 110, "E_ID_DEV_PROFI_Slave", K::Edit, Column::Narrow),
       Field_Row("Baud", "L_PROFIS_Baud", "Baudrate", 111, "CB_Baud_PROFI_Slave", K::Combo, Column::Narrow),
       Field_Row("NB_IN", "L_PROFIS_Byte_IN", "Number Byte IN", 112, "E_B_IN_PROFI_Slave", K::Edit,
                 Column::Narrow),
       Field_Row("NB_OUT", "L_PROFIS_Byte_OUT", "Number Byte Out", 113, "E_B_OUT_PROFI_Slave", K::Edit,
                 Column::Narrow),
       Check_Row("Reset", "CB_PROFI_Slave_Reset_Data", "Reset PROFIBUS Data on LAN Failure", 970)}));
  g.push_back(Group(
      "GB_Modbus_Master", " Modbus Master ", 114,
      {Field_Row("Serial", "L_ModMaster_Serial", "Serial", 115, "CB_Serial_Modbus_Master", K::Combo,
                 Column::Narrow),
       Field_Row("Baud", "L_ModMaster_Baud", "Baudrate", 116, "CB_Baud_Modbus_Master", K::Combo,
                 Column::Narrow),
       Field_Row("Parity", "L_ModMaster_Par", "Parity", 117, "CB_Par_Modbus_Master", K::Combo,
                 Column::Narrow),
       Field_Row("Stop", "L_ModMaster_Stop", "Stop Bits", 959, "CB_Stop_Modbus_Master", K::Combo,
                 Column::Narrow),
       Field_Row("En_Mode", "L_ModMaster_EnableMode", "En. Mode", 1852, "CB_ModMaster_EnableMode", K::Combo,
                 Column::Narrow),
       Field_Row("TimeOut", "L_ModMaster_TO", "TimeOut (ms)", 118, "E_TO_Modbus_Master", K::Edit,
                 Column::Narrow),
       Field_Row("Idle", "L_ModMaster_Idle", "Communication Idle Time (ms)", 119, "E_CD_Modbus_Master",
                 K::Edit, Column::Right),
       Check_Row("En_Poll", "CB_En_Poll_PROFI_OK_Modbus_Master", "Enable Polling when PROFINET OK", 966),
       Check_Row("Clear_Data", "CB_Clear_data_PROFI_Fault_Modbus_Master", "Clear data on PROFINET fault",
                 1835)}));
  g.push_back(Group(
      "GB_Modbus_Slave", " Modbus Slave ", 120,
      {Field_Row("Serial", "L_ModSlave_Serial", "Serial", 121, "CB_Serial_Modbus_Slave", K::Combo,
                 Column::Narrow),
       Field_Row("Baud", "L_ModSlave_Baud", "Baudrate", 122, "CB_Baud_Modbus_Slave", K::Combo,
                 Column::Narrow),
       Field_Row("Parity", "L_ModSlave_Par", "Parity", 123, "CB_Par_Modbus_Slave", K::Combo, Column::Narrow),
       Field_Row("Stop", "L_ModSlave_StopBits", "Stop Bits", 1829, "CB_Stop_Modbus_Slave", K::Combo,
                 Column::Narrow),
       Field_Row("ID", "L_ModSlave_IDDev", "ID Device", 124, "E_ID_Modbus_Slave", K::Edit, Column::Narrow),
       Check_Row("Read_IR", "CB_Read_IR", "Read with Input Register / Status Function", 968),
       Check_Row("Swap", "CB_ModSlave_SwapBytes", "Swap bytes of Registers", 1804)}));
  g.push_back(Group(
      "GB_NMEA2000", " NMEA 2000 ", 125,
      {Field_Row("Baud", "L_NMEA_Baud", "Baudrate", 126, "CB_Baud_NMEA2000", K::Combo, Column::Narrow),
       Field_Row("TimeOut", "L_NMEA_TO", "Time Out Data (s)", 127, "E_TO_NMEA2000", K::Edit, Column::Narrow),
       Check_Row("Peer", "CB_En_Peer_NMEA2000", "Enable Peer to Peer", 128)}));
  g.push_back(Group(
      "GB_J1939", " J1939 ", 129,
      {Field_Row("Baud", "L_J1939_Baud", "Baudrate", 130, "CB_Baud_J1939", K::Combo, Column::Narrow),
       Field_Row("TimeOut", "L_J1939_TO", "Time Out Data (s)", 131, "E_TO_J1939", K::Edit, Column::Narrow),
       Check_Row("Peer", "CB_En_Peer_J1939", "Enable Peer to Peer", 132),
       Field_Row("Device_ID", "L_J1939_DeviceID", "Device ID", 997, "E_J1939_DeviceID", K::Edit,
                 Column::Narrow),
       Check_Value_Row("Not_Std", "CB_J1939_En_Not_Std_Cancel_Data", "Enable Not Standard Cancel Data", -1,
                       "E_J1939_En_Not_Std_Cancel_Data", Column::Small)}));
  g.push_back(Group(
      "GB_CANopen", " CANopen ", 133,
      {Field_Row("ID", "L_CANopen_IDDev", "Device ID", 134, "E_ID_CANopen", K::Edit, Column::Narrow),
       Field_Row("Baud", "L_CANopen_Baud", "Baudrate", 135, "CB_Baud_CANopen", K::Combo, Column::Narrow),
       Check_Row("Set_Ope", "CB_Set_Ope_CANopen", "Set Operational State at Start-Up", 136),
       Check_Value_Row("Net_Start", "CB_Net_Ope_CANopen", "Network Start at Start-up. Delay (s)", 137,
                       "E_NO_Delay_CANopen", Column::Small),
       Field_Row("SDO_TO", "L_CANopen_SDOc_TO", "SDO Client TimeOut (1/10 ms)", 138, "E_SDO_TO_CANopen",
                 K::Edit, Column::Right),
       Check_Value_Row("Sync", "CB_CANopen_En_Sync", "Enable Sync (ms)", 904, "E_CANopen_Sync_Time"),
       Check_Row("Restart", "CB_CANopen_En_Restart", "Enable Restart CANopen Devices", 975),
       Check_Row("Reset_Data", "CB_CANopen_En_Reset_Data", "Enable Reset Data", 977),
       Check_Row("TSDO", "CB_CANopen_En_TSDO", "Enable Triggered SDO", 990),
       Field_Row("TSDO_In", "L_CANopen_TSDO_Add_In", "Address Input Data TSDO", 991, "E_CANopen_TSDO_Add_In",
                 K::Edit, Column::Right),
       Field_Row("TSDO_Out", "L_CANopen_TSDO_Add_Out", "Address Output Data TSDO", 992,
                 "E_CANopen_TSDO_Add_Out", K::Edit, Column::Right),
       Field_Row("Heartbeat", "L_CANopen_HeartBeatTime", "Heartbeat Time (ms)", 1831,
                 "E_CANopen_HeartBeatTime", K::Edit, Column::Narrow),
       Check_Row("Reset_PROFINET_Fault", "CB_CANopen_Reset_Data_PROFINET_Fault",
                 "Reset CANopen Data on PROFINET Fault", 1844),
       Check_Value_Row("ID_Baud", "CB_CANopen_ID_BAUD_Profinet", "ID and Baudrate from ProfiNet", 1847,
                       "E_CANopen_ID_BAUD_Profinet", Column::Small)}));
  g.push_back(
      Group("GB_Serial", " Serial ", 139,
            {Field_Row("Serial", "L_Ser_Serial", "Serial", 140, "CB_Serial_Ser", K::Combo, Column::Narrow),
             Field_Row("Baud", "L_Ser_Baud", "Baudrate", 141, "CB_Baud_Ser", K::Combo, Column::Narrow),
             Field_Row("Parity", "L_Ser_Par", "Parity", 142, "CB_Par_Ser", K::Combo, Column::Narrow),
             Field_Row("DataBits", "L_Ser_DataBits", "DataBits", 1833, "CB_DataBits_Ser", K::Combo,
                       Column::Narrow)}));
  // The node-state row splits its caption over two labels and places the edit at Dy 13, beside the
  // second label; its bottom is 34.
  g.push_back(
      Group("GB_MBus", " M-Bus ", 143,
            {Field_Row("Baud", "L_MBus_Baud", "Baudrate", 144, "CB_Baud_Mbus", K::Combo, Column::Narrow),
             Field_Row("Parity", "L_MBus_Par", "Parity", 145, "CB_Parity_Mbus", K::Combo, Column::Narrow),
             Field_Row("Cyclic", "L_MBus_CD", "Cyclic Delay (s)", 146, "E_CD_Mbus", K::Edit, Column::Narrow),
             {"Node_State",
              Row_Kind::Tall,
              34,
              {Ctl("L_MBus_NS1", K::Label, "Node State value when slave device is not ", 147, 16, 0, 258, 13),
               Ctl("L_MBus_NS2", K::Label, "present", 148, 16, 17, 120, 13),
               Ctl("E_NSE_MBus", K::Edit, {}, -1, 148, 13, 126, 21)}}}));
  // Address captions take 713 to 715, ahead of the group's own timeout and cyclic rows.
  g.push_back(Group("GB_Modbus_TCP_Master", " Modbus TCP Master ", 646,
                    Join(Address_Rows("E_#_Modbus_TCP_Master", "L_Modbus_TCP_Master_IP_Add",
                                      "L_Modbus_TCP_Master_SM_Add", "CB_En_GAT_Modbus_TCP_Master", 713),
                         {Field_Row("TimeOut", "L_ModbusTCPMaster_TimeOut", "TimeOut (ms)", 647,
                                    "E_TO_Modbus_TCP_Master", K::Edit, Column::Narrow),
                          Field_Row("Cyclic", "L_ModbusTCPMaster_CyclicDelay", "Cyclic Delay (ms)", 648,
                                    "E_CD_Modbus_TCP_Master", K::Edit, Column::Narrow)})));
  g.push_back(
      Group("GB_Modbus_TCP_Slave", " Modbus TCP Slave ", 649,
            Join(Address_Rows("E_#_Modbus_TCP_Slave", "L_Modbus_TCP_Slave_IP_Add",
                              "L_Modbus_TCP_Slave_SM_Add", "CB_En_GAT_Modbus_TCP_Slave", 716),
                 {Field_Row("Port", "L_ModbusTCPSlave_Port", "Port", 650, "E_Port_Modbus_TCP_Slave", K::Edit,
                            Column::Narrow),
                  Check_Row("Read_IR", "CB_Modbus_TCP_Slave_Read_IR",
                            "Read with Input Register / Status Function", 969),
                  Check_Row("Swap", "CB_Modbus_TCP_SLave_SwapBytes", "Swap bytes of Registers", 1828)})));
  g.push_back(Group("GB_EtherNetIP", " EtherNet/IP ", 880,
                    Join(Address_Rows("E_EIP_#", "L_EIP_IP", "L_EIP_SM", "CB_EIP_EN_GAT", 881),
                         {Field_Row("Port", "L_EIP_Port", "Port", 884, "E_EIP_PORT", K::Edit, Column::Wide),
                          Field_Row("NB_IN", "L_EIP_Byte_IN", "Number Byte IN", 1840, "E_EIP_Byte_IN",
                                    K::Edit, Column::Narrow),
                          Field_Row("NB_OUT", "L_EIP_Byte_OUT", "Number Byte Out", 1841, "E_EIP_Byte_OUT",
                                    K::Edit, Column::Narrow)})));
  {
    std::vector<Row_Info> r;
    // Address captions take 918 to 920. The contact and location rows reuse messages 964 and 965
    // from the PROFINET group under different control names.
    r = Address_Rows("E_SNMP_#", "L_SNMP_IP_Add", "L_SNMP_SM_Add", "CB_SNMP_En_Gat", 918);
    r.push_back(
        Name_Row("Name", "L_SNMP_Name_Of_Station", "SNMP Name of Station", 864, "E_SNMP_Name_Of_Station"));
    r.push_back(
        Field_Row("Contact", "L_SNMP_Contact", "Contact", 964, "E_SNMP_Contact", K::Edit, Column::Wide));
    r.push_back(
        Field_Row("Location", "L_SNMP_Location", "Location", 965, "E_SNMP_Location", K::Edit, Column::Wide));
    Add_Ver3_Rows(r, "SNMP");
    g.push_back(Group("GB_SNMP", " SNMP ", 917, std::move(r)));
  }
  g.push_back(Group("GB_DMX", " DMX ", 937,
                    {Field_Row("DMX", "L_DMX_DMX", "DMX", 950, "CB_DMX_DMX", K::Combo, Column::Narrow),
                     Field_Row("Channels", "L_DMX_Num_Channal", "Channel Number", 938, "E_DMX_Num_Channel",
                               K::Edit, Column::Narrow)}));
  // Address captions take 1806 to 1808, and the port rows continue at 1809.
  g.push_back(
      Group("GB_Ethernet", " Ethernet ", 1805,
            Join(Address_Rows("E_Ethernet_#", "L_Ethernet_IP", "L_Ethernet_SM", "CB_Ethernet_En_GAT", 1806),
                 {Field_Row("TCP_Port", "L_Ethernet_TCP_Port", "TCP Port", 1809, "E_Ethernet_TCP_Port",
                            K::Edit, Column::Narrow),
                  Field_Row("UDP_Port", "L_Ethernet_UDP_Port", "UDP Port", 1810, "E_Ethernet_UDP_Port",
                            K::Edit, Column::Narrow)})));
  // Returned once into ParGen_Groups' static copy.
  return g;
}

// Linear search by group name. An unknown name gets the first group, GB_PROFINET, rather than an
// error.
const Group_Info& Group_Named(std::string_view name) {
  for (const Group_Info& g : ParGen_Groups())
    if (g.Name == name)
      return g;
  return ParGen_Groups().front();
}

// Returns null for an unknown Id; Place_Rows skips such Ids.
const Row_Info* Row_Named(const Group_Info& g, std::string_view id) {
  for (const Row_Info& r : g.Rows)
    if (r.Id == id)
      return &r;
  return nullptr;
}

// Rows of a group box in design order, without those named.
std::vector<std::string_view> All_Rows_But(std::string_view group,
                                           std::initializer_list<std::string_view> hidden) {
  // Keeps rows not listed in hidden and not starting with "V3_". For example, GB_Modbus_TCP_Slave
  // with {"Swap"} gives IP, SM, GAT, Port, Read_IR.
  std::vector<std::string_view> rows;
  for (const Row_Info& r : Group_Named(group).Rows)
    if (std::find(hidden.begin(), hidden.end(), r.Id) == hidden.end() && r.Id.substr(0, 3) != "V3_")
      rows.push_back(r.Id);
  return rows;
}

// Plain concatenation; duplicates are kept.
void Append(std::vector<std::string_view>& rows, const std::vector<std::string_view>& more) {
  rows.insert(rows.end(), more.begin(), more.end());
}

// Rows of the second group box, in order from the top.
std::vector<std::string_view> Second_Group_Rows(int t, const ParGen_Fields& f) {
  // Second_Group gives an empty name for an unknown type, and no group has that name, so the final
  // All_Rows_But then returns the first group's rows.
  const std::string_view g = Second_Group(t);
  const Product_Family_Row* row = Find_Family_Row(t);
  // row may be null for an unknown type; snmp is then false.
  const bool snmp = row && row->SNMP_Agent();
  if (g == "GB_Modbus_TCP_Slave")
    return snmp ? All_Rows_But(g, {}) : All_Rows_But(g, {"Swap"});
  if (g == "GB_EtherNetIP")
    return snmp ? All_Rows_But(g, {}) : All_Rows_But(g, {"NB_IN", "NB_OUT"});
  // A Modbus master without the agent falls through to the end and shows all its rows.
  if (g == "GB_Modbus_Master" && snmp)
    return All_Rows_But(g, {"Stop", "En_Mode", "En_Poll", "Clear_Data"});
  if (g == "GB_Modbus_Slave")
    return snmp ? All_Rows_But(g, {"Read_IR"}) : All_Rows_But(g, {"Swap"});
  // row cannot be null here, because Second_Group returns "GB_CANopen" only after
  // Find_Family_Row(t) succeeded.
  if (g == "GB_CANopen") {
    if (snmp)
      return All_Rows_But(g, {"Reset_PROFINET_Fault", "ID_Baud"});
    // Without node guarding (24) these two settings are neither stored nor sent.
    if (!row->Has(Feature::Node_Guard_Tables))
      return All_Rows_But(g, {"Restart", "Reset_Data"});
  }
  // The SNMP agent (23) does not store the reset on LAN failure.
  if (g == "GB_PROFIBUS_Slave" && snmp)
    return All_Rows_But(g, {"Reset"});
  // The base rows come first, then the version row and whichever v3 rows the current combo values
  // open.
  if (g == "GB_SNMP") {
    std::vector<std::string_view> rows = All_Rows_But(g, {});
    Append(rows, Show_SNMP_Ver3(f, "CB_SNMP_Version", "CB_SNMP_Secure_Lev"));
    return rows;
  }
  return All_Rows_But(g, {});
}

// Decides whether the SNMPv3 rows belong to the PROFINET group. Types without an agent never get
// them. CAN and M-Bus agents, and agents whose map is always dynamic, always get them. Other
// families get them only while the map type combo has index 1.
bool SNMP_Ver3_Rows_In_PROFINET(int t, const ParGen_Fields& f) {
  const Product_Family_Row* row = Find_Family_Row(t);
  if (!row || !row->SNMP_Agent())
    return false;
  if (SNMP_Without_Map_Type(t) || row->Has(Feature::SNMP_Map_Always_Dynamic))
    return true;
  // The PROFIBUS slave's agent (23) sets its version in its own group.
  if (row->Family == Product_Family::Profibus_Slave)
    return false;
  return f.Index("CB_SNMP_PROFINET_Map_Type") == 1;
}

// A window of the first group only hides the port row although the type
// keeps the tunnelling port.
bool Tunnel_Port_Row(int t) { return Has_Tunnel_Port(t) && !Has_Feature(t, Feature::First_Group_Only); }

// Places the rows of a group box from its top; returns the bottom of the last
// shown row (0 without rows).
int Place_Rows(ParGen_Layout& L, const Group_Info& g, const std::vector<std::string_view>& shown,
               int forced_v3_top) {
  // Restarts at 22 for each group, so row tops are relative to the group box.
  int top = First_Row_Top;
  int bottom = 0;
  for (std::string_view id : shown) {
    const Row_Info* r = Row_Named(g, id);
    if (!r)
      continue;
    // GB_SNMP passes 315. Its rows IP, SM, GAT, Name, Contact and Location take tops 22, 77, 132,
    // 187, 242 and 276, so V3_Version would land at 310 but is pushed to 315.
    if (id == "V3_Version" && forced_v3_top > 0)
      top = forced_v3_top;
    for (const Control_Info& c : r->Controls) {
      // Controls with a parent keep their own Dy and do not move with the row.
      const int y = c.Parent.empty() ? top + c.Dy : c.Dy;
      // Overwrites the geometry Hide_Rows set and marks the control visible.
      L.Controls[std::string(c.Name)] = Geometry{c.Left, y, c.Width, c.Height, true};
    }
    // The bottom of the latest placed row. For example, a Field_Row at top 56 ends at 77.
    bottom = top + r->Bottom;
    top += r->Kind == Row_Kind::Tall ? Tall_Pitch : Row_Pitch;
  }
  // Stays 0 when no listed Id matches a row, so the group's height is just Bottom_Margin.
  return bottom;
}

// Hides every control of a group box; the rows shown are placed after.
void Hide_Rows(ParGen_Layout& L, const Group_Info& g) {
  // Every control is parked invisible at its first-row position, so a row left out of the shown
  // list stays hidden with a defined geometry.
  for (const Row_Info& r : g.Rows)
    for (const Control_Info& c : r.Controls) {
      Geometry& geo = L.Controls[std::string(c.Name)];
      geo = Geometry{c.Left, c.Parent.empty() ? First_Row_Top + c.Dy : c.Dy, c.Width, c.Height, false};
    }
}

// Lays out one group box at (8, top); returns its bottom.
int Place_Group(ParGen_Layout& L, const Group_Info& g, int top, const std::vector<std::string_view>& rows,
                bool expanded, int forced_v3_top = 0) {
  // Must come before Place_Rows, which then makes only the listed rows visible again.
  Hide_Rows(L, g);
  int height = Collapsed_Height;
  if (expanded)
    height = Place_Rows(L, g, rows, forced_v3_top) + Bottom_Margin;
  L.Controls[std::string(g.Name)] = Geometry{8, top, Group_Width, height, true};
  // Both buttons share the spot 280,10; exactly one is visible, depending on expanded.
  L.Controls[g.Collapse_Button] = Geometry{280, 10, 12, 12, expanded};
  L.Controls[g.Expand_Button] = Geometry{280, 10, 12, 12, !expanded};
  return top + height;
}

// A group with no entry in the map counts as expanded.
bool Is_Expanded(const Expanded_Flags& e, std::string_view group) {
  auto it = e.find(group);
  return it == e.end() || it->second;
}

} // namespace

// Built on the first call and kept for the life of the program, so the references and string_views
// taken from it stay valid.
const std::vector<Group_Info>& ParGen_Groups() {
  static const std::vector<Group_Info> groups = Build_Groups();
  return groups;
}

// Looks up by string_view without inserting. An unknown name gets a shared default Geometry.
const Geometry& ParGen_Layout::At(std::string_view name) const {
  static const Geometry none;
  auto it = Controls.find(name);
  return it != Controls.end() ? it->second : none;
}

// Empty for an unknown type or one with First_Group_Only; Move_GroupBoxs then places no second
// group.
std::string_view Second_Group(int t) {
  const Product_Family_Row* row = Find_Family_Row(t);
  if (!row || row->Has(Feature::First_Group_Only))
    return {};
  switch (row->Family) {
  case Product_Family::CAN: return "GB_CAN";
  case Product_Family::DeviceNet_Master: return "GB_DNET_Master";
  case Product_Family::DeviceNet_Slave: return "GB_DNET_Slave";
  case Product_Family::Profibus_Slave: return "GB_PROFIBUS_Slave";
  case Product_Family::Modbus_Master: return "GB_Modbus_Master";
  case Product_Family::Modbus_Slave: return "GB_Modbus_Slave";
  case Product_Family::J1939: return "GB_J1939";
  case Product_Family::NMEA_2000: return "GB_NMEA2000";
  case Product_Family::CANopen: return "GB_CANopen";
  case Product_Family::Serial: return "GB_Serial";
  case Product_Family::MBus: return "GB_MBus";
  case Product_Family::Modbus_TCP_Master: return "GB_Modbus_TCP_Master";
  case Product_Family::Modbus_TCP_Slave: return "GB_Modbus_TCP_Slave";
  case Product_Family::EtherNetIP: return "GB_EtherNetIP";
  case Product_Family::PROFINET_SNMP: return "GB_SNMP";
  case Product_Family::DMX: return "GB_DMX";
  case Product_Family::Ethernet: return "GB_Ethernet";
  }
  return {};
}

// Always starts with V3_Version. The rest opens only while the version combo has index 2: user and
// level, then authority rows at level 1 or more, then privacy rows at level 2. For example,
// version 2 at level 1 gives V3_Version, V3_User, V3_Level, V3_Auth, V3_Auth_Mode.
std::vector<std::string_view> Show_SNMP_Ver3(const ParGen_Fields& f, std::string_view version_field,
                                             std::string_view level_field) {
  std::vector<std::string_view> rows = {"V3_Version"};
  if (f.Index(version_field) != 2)
    return rows;
  Append(rows, {"V3_User", "V3_Level"});
  const int level = f.Index(level_field);
  if (level >= 1)
    Append(rows, {"V3_Auth", "V3_Auth_Mode"});
  if (level == 2)
    Append(rows, {"V3_Priv", "V3_Priv_Mode"});
  return rows;
}

// The address rows always come first; an unknown type gets nothing else.
std::vector<std::string_view> GB_PROFINET_Rows(int t, const ParGen_Fields& f) {
  std::vector<std::string_view> rows = {"IP", "SM", "GAT"};
  const Product_Family_Row* row = Find_Family_Row(t);
  if (!row)
    return rows;
  const bool snmp = row->SNMP_Agent();
  // A window of the first group only hides its port row and keeps only the
  // station name.
  const bool first_group_only = row->Has(Feature::First_Group_Only);
  // The port row is shown for non-agent types, or for CAN even with the agent, and never for
  // First_Group_Only types.
  if ((!snmp || row->Family == Product_Family::CAN) && !first_group_only)
    rows.push_back("Port");
  // Appends the v3 rows only when SNMP_Ver3_Rows_In_PROFINET allows them here.
  auto ver3 = [&] {
    if (SNMP_Ver3_Rows_In_PROFINET(t, f))
      Append(rows, Show_SNMP_Ver3(f, "CB_PROFI_SNMP_Version", "CB_PROFI_SNMP_Secure_Lev"));
  };
  // The SNMP agent: contact and location, and the map type where the user picks it.
  auto agent = [&] {
    Append(rows, {"Name", "Contact", "Location"});
    if (!row->Has(Feature::SNMP_Map_Always_Dynamic))
      rows.push_back("Map_Type");
    ver3();
  };
  // The PROFINET side with its byte counts and, where it maps them, the
  // diagnostic and poll areas.
  auto counts = [&] {
    Append(rows, {"Name", "NB_IN", "NB_OUT"});
    if (!row->Has(Feature::PROFINET_Diagnostic))
      return;
    if (row->Family == Product_Family::CANopen)
      Append(rows, {"Diag", "Node_Not_Present", "CANopen_CMD", "Status_Byte", "TimeOut_Sync"});
    else
      rows.push_back("Diag");
    if (row->Has(Feature::Polls_Address))
      rows.push_back("Polls");
  };
  // Families not listed add nothing more.
  switch (row->Family) {
  case Product_Family::CAN:
    if (snmp) {
      // A CAN agent gets no Map_Type row; SNMP_Without_Map_Type is true for it, so ver3 always
      // adds the v3 rows.
      Append(rows, {"Send_Back", "Replay", "Name", "Contact", "Location"});
      ver3();
    } else {
      Append(rows, {"Send_Back", "Replay", "Name", "NB_IN", "NB_OUT", "Diag"});
      if (row->Has(Feature::Polls_Address))
        rows.push_back("Polls");
    }
    break;
  case Product_Family::MBus:
    if (snmp) {
      Append(rows, {"Name", "Aux_Int", "Contact", "Location"});
      ver3();
      // SNMP_Map is appended after the v3 rows, so it sits below them.
      rows.push_back("SNMP_Map");
    } else {
      // The non-agent M-Bus shows no NB_IN row; Move_GroupBoxs may disable its NB_OUT field.
      Append(rows, {"Name", "Working_Mode", "Auto_Calc", "NB_OUT"});
    }
    break;
  case Product_Family::Modbus_Master:
    // A First_Group_Only Modbus master keeps just the station name, whether or not it has the
    // agent.
    if (first_group_only)
      rows.push_back("Name");
    else
      snmp ? agent() : counts();
    break;
  case Product_Family::DeviceNet_Master:
  case Product_Family::Modbus_Slave:
  case Product_Family::CANopen:
  case Product_Family::Serial:
  case Product_Family::Modbus_TCP_Master:
  case Product_Family::Modbus_TCP_Slave:
  case Product_Family::EtherNetIP:
  case Product_Family::PROFINET_SNMP:
  case Product_Family::Ethernet: snmp ? agent() : counts(); break;
  case Product_Family::J1939:
    if (snmp)
      agent();
    else
      rows.push_back("Name");
    break;
  case Product_Family::DeviceNet_Slave:
  case Product_Family::Profibus_Slave:
  case Product_Family::NMEA_2000:
  case Product_Family::DMX: rows.push_back("Name"); break;
  }
  return rows;
}

// The Hex box is shown only when the privacy row is in the current v3 list and the privacy mode
// combo has index 1.
bool Priv_Hex_Shown(int t, const ParGen_Fields& f) {
  if (!Is_SNMP_Type(t) || !SNMP_Ver3_Rows_In_PROFINET(t, f))
    return false;
  const auto rows = Show_SNMP_Ver3(f, "CB_PROFI_SNMP_Version", "CB_PROFI_SNMP_Secure_Lev");
  return std::find(rows.begin(), rows.end(), "V3_Priv") != rows.end() &&
         f.Index("CB_PROFI_SNMP_Priv_Mode") == 1;
}

// The order matters: reset every group, place the first group, adjust the port and privacy fields,
// place the second group, then size the window from the last bottom.
ParGen_Layout Move_GroupBoxs(int t, const ParGen_Fields& f, const Expanded_Flags& expanded) {
  ParGen_Layout L;
  for (const Group_Info& g : ParGen_Groups()) {
    // Every group starts hidden at top 70 with the collapsed height, and both of its buttons
    // hidden, so any group that is not placed stays out of view.
    L.Controls[std::string(g.Name)] = Geometry{8, 70, Group_Width, Collapsed_Height, false};
    Hide_Rows(L, g);
    L.Controls[g.Collapse_Button] = Geometry{280, 10, 12, 12, false};
    L.Controls[g.Expand_Button] = Geometry{280, 10, 12, 12, false};
  }

  const Group_Info& first = Group_Named("GB_PROFINET");
  // The PROFINET group always goes first, at top 70.
  int bottom = Place_Group(L, first, 70, GB_PROFINET_Rows(t, f), Is_Expanded(expanded, first.Name));

  // The port: a tunnelling port the user sets, or the fixed PROFINET port.
  if (Tunnel_Port_Row(t)) {
    // A settable tunnelling port overrides the Wide span (82, 192): the field starts at 148 and is
    // 128 wide, ending at 276.
    Geometry& port = L.Controls["E_PORT"];
    port.Left = 148;
    port.Width = 128;
    L.Controls["L_PROFINET_Port"].Width = 128;
  } else {
    // Otherwise E_PORT keeps its placement but is disabled.
    L.Disabled.insert("E_PORT");
  }
  // The "Hex" box takes the left of the privacy field while it is shown.
  if (Priv_Hex_Shown(t, f) && L.Shown("E_PROFI_SNMP_Priv_Pass")) {
    // The field starts at 110 and is 164 wide, ending at the usual 274, which leaves 64 to 108 for
    // the Hex box.
    Geometry& field = L.Controls["E_PROFI_SNMP_Priv_Pass"];
    field.Left = 110;
    field.Width = 164;
  } else {
    // The Hex box is visible whenever the privacy row was placed, so it is hidden here.
    L.Controls["CB_PROFI_SNMP_Priv_Pass_Hex"].Visible = false;
  }

  // The second group starts 6 pixels below the first.
  if (std::string_view second = Second_Group(t); !second.empty()) {
    const Group_Info& g = Group_Named(second);
    bottom = Place_Group(L, g, bottom + 6, Second_Group_Rows(t, f), Is_Expanded(expanded, g.Name),
                         second == "GB_SNMP" ? 315 : 0);
  }

  // The buttons sit 13 below the last group. Client_Height adds 54, which is 13 above the buttons,
  // their height of 28, and 13 below.
  L.Controls["Btn_OK"] = Geometry{68, bottom + 13, 112, 28, true};
  L.Controls["Btn_Cancel"] = Geometry{192, bottom + 13, 112, 28, true};
  L.Client_Width = Client_Width;
  L.Client_Height = bottom + 54;

  // These two fields are disabled for every type.
  L.Disabled.insert("CB_Baud_PROFI_Slave");
  L.Disabled.insert("E_EIP_PORT");
  // A non-SNMP M-Bus type with Auto_Calc_Bytes checked has its byte-out count disabled.
  if (Family_Of(t) == Product_Family::MBus && !Is_SNMP_Type(t) && f.Flag("CB_Auto_Calc_Bytes"))
    L.Disabled.insert("E_NB_OUT_PROFINET");

  // A later limit for the same field overwrites an earlier one.
  for (const Length_Limit& l : Field_Length_Limits(t, f))
    L.Max_Length[std::string(l.Field)] = l.Max;
  return L;
}

// Controls whose caption depends on the type are handled first; all others take the message stored
// in the tables.
int Caption_Message(int t, std::string_view control) {
  const bool snmp = Is_SNMP_Type(t);
  if (control == "TFParGen")
    return 86;
  if (control == "L_SW_Desc")
    return 87;
  if (control == "Btn_OK")
    return 149;
  if (control == "Btn_Cancel")
    return 150;
  if (control == "GB_PROFINET")
    return snmp ? 863 : 88;
  if (control == "L_PROFINET_Name_Station")
    return snmp ? 864 : 93;
  // A settable tunnelling port gives 151, a fixed tunnelling port 811, and no tunnelling port 92.
  if (control == "L_PROFINET_Port")
    return Tunnel_Port_Row(t) ? 151 : (Has_Tunnel_Port(t) ? 811 : 92);
  // Find_Family_Row is checked before Family_Of, so an unknown type gets 957.
  if (control == "CB_PROFINET_En_Modbus_Poll")
    return Find_Family_Row(t) && Family_Of(t) == Product_Family::CAN ? 1838 : 957; // CAN or Modbus polls
  // Checks each group's own name before its controls, in Build_Groups order, and returns the first
  // match. Controls stored with -1 and unknown names both give -1.
  for (const Group_Info& g : ParGen_Groups()) {
    if (g.Name == control)
      return g.Message;
    for (const Row_Info& r : g.Rows)
      for (const Control_Info& c : r.Controls)
        if (c.Name == control)
          return c.Message;
  }
  return -1;
}

// Only these three combos have an items message, and the two version combos share 981.
int Items_Message(std::string_view control) {
  if (control == "CB_Aux_Int_Dim")
    return 901;
  if (control == "CB_PROFI_SNMP_Version" || control == "CB_SNMP_Version")
    return 981;
  return -1;
}

namespace {

// The address block of the second Ethernet interface, if the type has one.
std::string_view Second_Address_Pattern(int t) {
  // These patterns must equal those passed to Address_Rows in Build_Groups, so that chain finds
  // the same field names.
  const Product_Family_Row* row = Find_Family_Row(t);
  if (!row)
    return {};
  switch (row->Family) {
  case Product_Family::Modbus_TCP_Master: return "E_#_Modbus_TCP_Master";
  case Product_Family::Modbus_TCP_Slave: return "E_#_Modbus_TCP_Slave";
  case Product_Family::EtherNetIP: return "E_EIP_#";
  case Product_Family::PROFINET_SNMP: return "E_SNMP_#";
  case Product_Family::Ethernet: return "E_Ethernet_#";
  case Product_Family::CAN:
  case Product_Family::DeviceNet_Master:
  case Product_Family::DeviceNet_Slave:
  case Product_Family::Profibus_Slave:
  case Product_Family::Modbus_Master:
  case Product_Family::Modbus_Slave:
  case Product_Family::J1939:
  case Product_Family::NMEA_2000:
  case Product_Family::CANopen:
  case Product_Family::Serial:
  case Product_Family::MBus:
  case Product_Family::DMX: return {};
  }
  return {};
}

} // namespace

// The TSDO address fields get false with no next field.
Full_Stop_Action Full_Stop_Key(int t, std::string_view field) {
  if (field == "E_CANopen_TSDO_Add_In" || field == "E_CANopen_TSDO_Add_Out")
    return {false, {}};
  // Address byte 1 to 4, mask byte 1 to 4, gateway byte 1 to 4.
  auto chain = [](std::string_view pattern, std::string_view field) -> std::optional<Full_Stop_Action> {
    // The index walks address, mask and gateway bytes in turn. For example, k = 3, the fourth
    // address byte, gives fields[4], the first mask byte; the last gateway byte gives an empty
    // name.
    const auto fields = Address_Fields(pattern);
    for (size_t k = 0; k < fields.size(); ++k)
      if (fields[k] == field)
        return Full_Stop_Action{false, k + 1 < fields.size() ? std::string(fields[k + 1]) : std::string()};
    return std::nullopt;
  };
  // The PROFINET pattern is tried before the type's second interface.
  std::vector<std::string_view> patterns = {"E_#"};
  if (const std::string_view second = Second_Address_Pattern(t); !second.empty())
    patterns.push_back(second);
  for (std::string_view p : patterns)
    if (auto a = chain(p, field))
      return *a;
  // A field outside every address chain gets a default-constructed action.
  return {};
}

// True only for agent types in the CAN and M-Bus families, which are the two families whose agent
// lists in GB_PROFINET_Rows contain no Map_Type row.
bool SNMP_Without_Map_Type(int t) {
  const Product_Family_Row* row = Find_Family_Row(t);
  return row && row->SNMP_Agent() &&
         (row->Family == Product_Family::CAN || row->Family == Product_Family::MBus);
}

} // namespace weldar
