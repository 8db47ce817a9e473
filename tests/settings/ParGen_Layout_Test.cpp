/*
 * Checks the dialog layout that Move_GroupBoxs computes from a product type, its field values and
 * which group boxes are expanded. A layout maps control names to Geometry (left, top, width,
 * height, visible) and carries the client size, the disabled controls and the maximum text
 * lengths. Tests check exact pixels for type 12, the shifts caused by collapsing boxes and by the
 * SNMPv3 rows, and rules that hold for every type. They also cover the full-stop key chain and the
 * caption messages.
 */
#include "settings/ParGen_Layout.h"

#include "app/Product_Profile.h"

#include <gtest/gtest.h>

namespace weldar {

namespace {

// Starts from the type's new-project values, overrides the listed fields by text and passes the
// expanded flags on; an empty map leaves every box open, as the type-12 test shows.
ParGen_Layout Layout_Of(int type, std::vector<std::pair<const char*, const char*>> fields = {},
                        const Expanded_Flags& expanded = {}) {
  ParGen_Fields f = ParGen_New_Values(type);
  for (const auto& [name, text] : fields)
    f.Set(name, text);
  return Move_GroupBoxs(type, f, expanded);
}

} // namespace

TEST(ParGen_Layout, Product_Type_12_Expanded) {
  const ParGen_Layout L = Layout_Of(12);
  // Worked stack: GB_PROFINET ends at 70 + 346 = 416, the Modbus box starts 6 below at 422 and
  // ends at 679. The buttons sit 13 below at 692, and the client height is 679 + 54 = 733.
  EXPECT_EQ(L.At("GB_PROFINET"), (Geometry{8, 70, 296, 346, true}));
  EXPECT_EQ(L.At("GB_Modbus_TCP_Slave"), (Geometry{8, 422, 296, 257, true}));
  EXPECT_EQ(L.Client_Width, 312);
  EXPECT_EQ(L.Client_Height, 733);
  EXPECT_EQ(L.At("Btn_OK"), (Geometry{68, 692, 112, 28, true}));
  // Cancel starts 12 pixels right of the end of OK at 68 + 112 = 180.
  EXPECT_EQ(L.At("Btn_Cancel"), (Geometry{192, 692, 112, 28, true}));

  for (const char* shown :
       {"E_IP1", "E_SM4", "E_GAT4", "E_PORT", "E_Profinet_Name_Station", "E_NB_IN_PROFINET",
        "E_NB_OUT_PROFINET", "E_IP1_Modbus_TCP_Slave", "E_GAT4_Modbus_TCP_Slave", "E_Port_Modbus_TCP_Slave",
        "CB_Modbus_TCP_Slave_Read_IR", "Btn_PROFINET_Collapse"})
    EXPECT_TRUE(L.Shown(shown)) << shown;
  for (const char* hidden :
       {"CB_Modbus_TCP_SLave_SwapBytes", "CB_PROFINET_En_Diagnostic", "E_SNMP_PROFINET_Contact", "GB_CAN",
        "GB_Working_Mode_MBus", "Btn_PROFINET_Expande"})
    EXPECT_FALSE(L.Shown(hidden)) << hidden;
  // The fixed PROFINET port: wide and greyed.
  EXPECT_EQ(L.At("E_PORT").Left, 82);
  // The port spans 82 to 274, the same right edge as the privacy pass field, and is greyed because
  // type 12 fixes it.
  EXPECT_EQ(L.At("E_PORT").Width, 192);
  EXPECT_TRUE(L.Disabled.count("E_PORT"));
  EXPECT_EQ(L.Max_Length.at("E_Profinet_Name_Station"), 31);
}

TEST(ParGen_Layout, Collapsing_A_Box_Moves_What_Lies_Below) {
  const ParGen_Layout open = Layout_Of(12);
  const ParGen_Layout first = Layout_Of(12, {}, {{"GB_PROFINET", false}});
  // A collapsed box keeps only its 26-pixel title, so everything below rises by 346 - 26 = 320.
  EXPECT_EQ(first.At("GB_PROFINET").Height, 26);
  EXPECT_EQ(first.At("GB_Modbus_TCP_Slave").Top, 70 + 26 + 6);
  EXPECT_EQ(first.Client_Height, open.Client_Height - 320);
  EXPECT_EQ(first.At("Btn_OK").Top, open.At("Btn_OK").Top - 320);
  EXPECT_FALSE(first.Shown("L_PROFINET_IP_Add"));
  EXPECT_FALSE(first.Shown("E_IP1"));
  EXPECT_FALSE(first.Shown("Btn_PROFINET_Collapse"));
  EXPECT_TRUE(first.Shown("Btn_PROFINET_Expande"));
  EXPECT_TRUE(first.Shown("E_IP1_Modbus_TCP_Slave"));

  const ParGen_Layout both = Layout_Of(12, {}, {{"GB_PROFINET", false}, {"GB_Modbus_TCP_Slave", false}});
  EXPECT_EQ(both.At("GB_Modbus_TCP_Slave").Height, 26);
  // With both boxes collapsed the last box ends at 70 + 26 + 6 + 26 = 128, and the client adds 54
  // below it.
  EXPECT_EQ(both.Client_Height, 70 + 26 + 6 + 26 + 54);
  // Expanding again restores the layout.
  EXPECT_EQ(Layout_Of(12, {}, {{"GB_PROFINET", true}}).Controls, open.Controls);
}

TEST(ParGen_Layout, SNMPv3_Rows_Follow_Version_Level_And_Privacy_Mode) {
  // Type 15 new values show the version, user and level rows but no pass or mode rows.
  const ParGen_Layout v3 = Layout_Of(15);
  for (const char* shown : {"CB_PROFI_SNMP_Version", "E_PROFI_SNMP_User", "CB_PROFI_SNMP_Secure_Lev"})
    EXPECT_TRUE(v3.Shown(shown)) << shown;
  for (const char* hidden : {"E_PROFI_SNMP_Auth_Pass", "CB_PROFI_SNMP_Auth_Mode", "E_PROFI_SNMP_Priv_Pass",
                             "CB_PROFI_SNMP_Priv_Mode", "CB_PROFI_SNMP_Priv_Pass_Hex"})
    EXPECT_FALSE(v3.Shown(hidden)) << hidden;

  const ParGen_Layout auth_priv = Layout_Of(15, {{"CB_PROFI_SNMP_Secure_Lev", "2"}});
  // Each SNMP row is 34 pixels: auth priv adds four rows (136), auth no priv two (68), and the box
  // grows by the same amount as the client.
  EXPECT_EQ(auth_priv.Client_Height, v3.Client_Height + 136);
  EXPECT_EQ(auth_priv.At("GB_PROFINET").Height, v3.At("GB_PROFINET").Height + 136);
  // The privacy mode row is the fifth row below the user row.
  EXPECT_EQ(auth_priv.At("CB_PROFI_SNMP_Priv_Mode").Top, auth_priv.At("E_PROFI_SNMP_User").Top + 5 * 34);
  EXPECT_FALSE(auth_priv.Shown("CB_PROFI_SNMP_Priv_Pass_Hex"));
  EXPECT_EQ(auth_priv.At("E_PROFI_SNMP_Priv_Pass").Left, 82);
  // Without Hex the privacy field keeps the full width from 82 and takes 15 characters.
  EXPECT_EQ(auth_priv.Max_Length.at("E_PROFI_SNMP_Priv_Pass"), 15);

  const ParGen_Layout auth_no_priv = Layout_Of(15, {{"CB_PROFI_SNMP_Secure_Lev", "1"}});
  EXPECT_EQ(auth_no_priv.Client_Height, v3.Client_Height + 68);

  // AES: the Hex box stands left of the narrowed privacy field.
  const ParGen_Layout aes = Layout_Of(15, {{"CB_PROFI_SNMP_Secure_Lev", "2"},
                                           {"CB_PROFI_SNMP_Priv_Mode", "1"},
                                           {"CB_PROFI_SNMP_Priv_Pass_Hex", "1"}});
  // With AES and Hex ticked, the box at 64 leaves the field at 110 + 164 = 274, the same right
  // edge as before. The field then takes 30 characters, and type 17 allows 32.
  const Geometry hex = aes.At("CB_PROFI_SNMP_Priv_Pass_Hex");
  EXPECT_TRUE(hex.Visible);
  EXPECT_EQ(hex.Left, 64);
  EXPECT_EQ(hex.Top, aes.At("L_PROFI_SNMP_Priv_Pass").Top - 1);
  EXPECT_EQ(aes.At("E_PROFI_SNMP_Priv_Pass").Left, 110);
  EXPECT_EQ(aes.At("E_PROFI_SNMP_Priv_Pass").Width, 164);
  EXPECT_EQ(aes.Max_Length.at("E_PROFI_SNMP_Priv_Pass"), 30);
  EXPECT_EQ(Layout_Of(17, {{"CB_SNMP_PROFINET_Map_Type", "1"},
                           {"CB_PROFI_SNMP_Secure_Lev", "2"},
                           {"CB_PROFI_SNMP_Priv_Mode", "1"},
                           {"CB_PROFI_SNMP_Priv_Pass_Hex", "1"}})
                .Max_Length.at("E_PROFI_SNMP_Priv_Pass"),
            32);

  // Version 1 or 2: "Version" alone.
  const ParGen_Layout v2 = Layout_Of(15, {{"CB_PROFI_SNMP_Version", "1"}, {"CB_PROFI_SNMP_Secure_Lev", "2"}});
  EXPECT_TRUE(v2.Shown("CB_PROFI_SNMP_Version"));
  EXPECT_FALSE(v2.Shown("E_PROFI_SNMP_User"));
  // Although the level is set to 2 the pass rows stay hidden, and the height is two rows below the
  // version-3 default.
  EXPECT_EQ(v2.Client_Height, v3.Client_Height - 68);

  // Product type 20 keeps its agent in GB_SNMP, "Version" at 315.
  const ParGen_Layout t20 = Layout_Of(20, {{"CB_SNMP_Secure_Lev", "2"}});
  EXPECT_EQ(t20.At("CB_SNMP_Version").Top, 315);
  EXPECT_EQ(t20.At("CB_SNMP_Priv_Mode").Top, 315 + 6 * 34);
  // The box height is the privacy mode row's top plus 21 for that lowest row plus the 15-pixel
  // bottom margin.
  EXPECT_EQ(t20.At("GB_SNMP").Height, 315 + 6 * 34 + 21 + 15);
}

TEST(ParGen_Layout, Map_Type_Decides_The_SNMPv3_Rows_Of_Types_16_To_19) {
  for (int type : {16, 17, 18, 19}) {
    SCOPED_TRACE(type);
    // Map type 0 hides the SNMPv3 part, starting with the version row.
    EXPECT_FALSE(Layout_Of(type, {{"CB_SNMP_PROFINET_Map_Type", "0"}}).Shown("CB_PROFI_SNMP_Version"));
    const ParGen_Layout dynamic = Layout_Of(type, {{"CB_SNMP_PROFINET_Map_Type", "1"}});
    EXPECT_TRUE(dynamic.Shown("CB_PROFI_SNMP_Version"));
    // A dynamic map puts the version row one 34-pixel row below the map type.
    EXPECT_EQ(dynamic.At("CB_PROFI_SNMP_Version").Top, dynamic.At("CB_SNMP_PROFINET_Map_Type").Top + 34);
  }
  // The always-dynamic types hide the map type and put "Version" in its place.
  for (int type : {30, 32, 33, 35, 37, 1018}) {
    SCOPED_TRACE(type);
    const ParGen_Layout L = Layout_Of(type);
    EXPECT_FALSE(L.Shown("CB_SNMP_PROFINET_Map_Type"));
    // With the map type hidden, the version row takes the row after the location.
    EXPECT_EQ(L.At("CB_PROFI_SNMP_Version").Top, L.At("E_SNMP_PROFINET_Location").Top + 34);
  }
}

TEST(ParGen_Layout, Rows_By_Product_Type) {
  struct Case {
    int Type;
    // Shown and Hidden list the controls expected visible or not in the type's new-project layout.
    std::vector<const char*> Shown, Hidden;
  };
  const Case cases[] = {
      {0,
       {"CB_SendBack_CAN_Mess", "CB_PROFINET_En_Diagnostic", "CB_PROFINET_En_Modbus_Poll", "CAN_Baud"},
       {}},
      {27, {"CB_Reply_Tunnel_Port", "CB_PROFINET_En_Diagnostic"}, {"CB_PROFINET_En_Modbus_Poll"}},
      {1,
       {"CB_PROFINET_En_Diagnostic", "E_ID_DNET_Master", "CB_Baud_DNET_Master"},
       {"CB_PROFINET_En_Modbus_Poll"}},
      {4,
       {"CB_PROFINET_En_Modbus_Poll", "CB_Stop_Modbus_Master", "CB_Clear_data_PROFI_Fault_Modbus_Master"},
       {}},
      {18,
       {"E_TO_Modbus_Master", "E_CD_Modbus_Master"},
       {"CB_Stop_Modbus_Master", "CB_ModMaster_EnableMode", "CB_En_Poll_PROFI_OK_Modbus_Master",
        "E_NB_IN_PROFINET"}},
      {5, {"CB_Read_IR", "CB_Stop_Modbus_Slave"}, {"CB_ModSlave_SwapBytes"}},
      {16, {"CB_ModSlave_SwapBytes", "CB_Stop_Modbus_Slave"}, {"CB_Read_IR"}},
      {8,
       {"CB_PROFINET_En_Diagnostic", "E_PROFINET_Node_Not_Present", "CB_PROFINET_En_TimeOut_Sync",
        "CB_CANopen_ID_BAUD_Profinet", "CB_CANopen_En_Restart"},
       {}},
      {24,
       {"CB_CANopen_ID_BAUD_Profinet"},
       {"CB_CANopen_En_Restart", "CB_CANopen_En_Reset_Data", "E_PROFINET_Node_Not_Present"}},
      {33,
       {"E_CANopen_HeartBeatTime", "CB_CANopen_En_Restart"},
       {"CB_CANopen_Reset_Data_PROFINET_Fault", "E_NB_IN_PROFINET"}},
      {3, {"CB_PROFI_Slave_Reset_Data"}, {}},
      {23, {"E_ID_DEV_PROFI_Slave"}, {"CB_PROFI_Slave_Reset_Data", "E_PORT", "CB_PROFI_SNMP_Version"}},
      {10,
       {"GB_Working_Mode_MBus", "RB_WM_Single_Slave_Mbus", "CB_Auto_Calc_Bytes", "E_NB_OUT_PROFINET",
        "E_NSE_MBus"},
       {"E_NB_IN_PROFINET"}},
      {21,
       {"CB_Aux_Int_Dim", "CB_PROFI_SNMP_Map", "E_CD_Mbus"},
       {"E_NB_OUT_PROFINET", "GB_Working_Mode_MBus"}},
      {11, {"CB_PROFINET_En_Diagnostic", "E_IP1_Modbus_TCP_Master"}, {}},
      {13, {"E_EIP_PORT"}, {"E_EIP_Byte_IN"}},
      {35, {"E_EIP_Byte_IN", "E_EIP_Byte_OUT"}, {"E_NB_IN_PROFINET"}},
      {17, {"CB_Modbus_TCP_SLave_SwapBytes", "CB_SNMP_PROFINET_Map_Type"}, {"E_NB_IN_PROFINET", "E_PORT"}},
      {22, {"CB_DMX_DMX", "E_DMX_Num_Channel"}, {"E_NB_IN_PROFINET"}},
      {31, {"E_Ethernet_UDP_Port", "E_NB_IN_PROFINET"}, {}},
      {2004, {"E_Profinet_Name_Station"}, {"E_PORT", "E_NB_IN_PROFINET", "GB_Modbus_Master"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Type);
    const ParGen_Layout L = Layout_Of(c.Type);
    for (const char* name : c.Shown)
      EXPECT_TRUE(L.Shown(name)) << name;
    for (const char* name : c.Hidden)
      EXPECT_FALSE(L.Shown(name)) << name;
  }
  // Rows moved up: the station name into the port row's place, the Modbus
  // master timeout into row 4.
  EXPECT_EQ(Layout_Of(21).At("L_PROFINET_Name_Station").Top, Layout_Of(12).At("E_PORT").Top);
  EXPECT_EQ(Layout_Of(18).At("E_TO_Modbus_Master").Top, Layout_Of(4).At("CB_Stop_Modbus_Master").Top);
  // The tunnelling port is a narrow field the user sets.
  const ParGen_Layout t0 = Layout_Of(0);
  // The port of type 0 is editable and spans 148 to 276, narrower than the fixed field of type 12.
  EXPECT_EQ(t0.At("E_PORT").Left, 148);
  EXPECT_EQ(t0.At("E_PORT").Width, 128);
  EXPECT_FALSE(t0.Disabled.count("E_PORT"));
  // The automatic M-Bus count greys the output bytes.
  EXPECT_FALSE(Layout_Of(10).Disabled.count("E_NB_OUT_PROFINET"));
  // Set by text to "1", the count flag greys the output bytes; without it they stay editable.
  EXPECT_TRUE(Layout_Of(10, {{"CB_Auto_Calc_Bytes", "1"}}).Disabled.count("E_NB_OUT_PROFINET"));
  // The station name limit depends on the type: 15 for type 15, 31 for types 12 and 23.
  EXPECT_EQ(Layout_Of(15).Max_Length.at("E_Profinet_Name_Station"), 15);
  EXPECT_EQ(Layout_Of(23).Max_Length.at("E_Profinet_Name_Station"), 31);
}

// Whatever the type and the SNMP fields: two boxes stacked 6 pixels apart,
// every shown row inside its box, the buttons and client size from the last
// box, and a control for every field the file stores.
TEST(ParGen_Layout, Every_Product_Type_Stacks_Its_Boxes_By_The_Rules) {
  // The second variant opens every SNMPv3 row the values allow, under both sets of field names.
  const std::vector<std::vector<std::pair<const char*, const char*>>> variants = {
      {},
      {{"CB_PROFI_SNMP_Secure_Lev", "2"},
       {"CB_PROFI_SNMP_Priv_Mode", "1"},
       {"CB_SNMP_PROFINET_Map_Type", "1"},
       {"CB_SNMP_Secure_Lev", "2"}}};
  for (int type : All_Product_Types())
    for (const auto& variant : variants) {
      SCOPED_TRACE(type);
      const ParGen_Layout L = Layout_Of(type, variant);
      std::vector<std::string_view> boxes = {"GB_PROFINET"};
      if (!Second_Group(type).empty())
        boxes.push_back(Second_Group(type));
      // Starting from 64 puts the first box at 70, as in the type-12 test.
      int bottom = 64;
      for (const Group_Info& g : ParGen_Groups()) {
        // Every group in ParGen_Groups is checked in list order; only GB_PROFINET and the type's
        // Second_Group may be visible, and they stack in that order.
        const bool expected = std::find(boxes.begin(), boxes.end(), g.Name) != boxes.end();
        const Geometry box = L.At(g.Name);
        ASSERT_EQ(box.Visible, expected) << g.Name;
        if (!expected)
          continue;
        EXPECT_EQ(box.Top, bottom + 6) << g.Name;
        bottom = box.Top + box.Height;
        int lowest = 0;
        for (const Row_Info& r : g.Rows)
          for (const Control_Info& c : r.Controls) {
            const Geometry geo = L.At(c.Name);
            // Hidden controls and those with a Parent are skipped. The rest use box-relative
            // coordinates, start at least 16 from the top and end at least 8 short of the
            // 296-pixel box width.
            if (!geo.Visible || !c.Parent.empty())
              continue;
            EXPECT_LE(geo.Left + geo.Width, 296 - 8) << c.Name;
            EXPECT_GE(geo.Top, 16) << c.Name;
            lowest = std::max(lowest, geo.Top + geo.Height);
          }
        // A box is 15 pixels taller than the bottom of its lowest visible control.
        EXPECT_EQ(box.Height, lowest + 15) << g.Name;
      }
      // The buttons and the client height follow the last visible box, 13 and 54 below it.
      EXPECT_EQ(L.At("Btn_OK").Top, bottom + 13);
      EXPECT_EQ(L.Client_Height, bottom + 54);
      EXPECT_EQ(L.Client_Width, 312);
    }

  // Every field in the type's element table must have a control in the layout, shown or not.
  for (int type : All_Product_Types())
    for (const ParGen_Element& e : ParGen_Elements(type))
      EXPECT_TRUE(Layout_Of(type).Controls.count(std::string(e.Field))) << type << " " << e.Field;
}

TEST(ParGen_Layout, A_Full_Stop_Moves_Along_The_Address_Chain) {
  struct Case {
    int Type;
    const char* Field;
    bool Pass;
    // Pass and Next as Full_Stop_Key returns them; an empty Next means no field takes the focus.
    const char* Next;
  };
  // Address fields run IP1 to IP4, SM1 to SM4 and GAT1 to GAT4, a full stop moving to the next
  // one. The chain ends at GAT4 and at the CANopen addresses with Pass false and no Next.
  // Non-address fields, and the Modbus TCP slave address under type 11, get Pass true.
  const Case cases[] = {
      {12, "E_IP1", false, "E_IP2"},
      {12, "E_IP4", false, "E_SM1"},
      {12, "E_SM4", false, "E_GAT1"},
      {12, "E_GAT4", false, ""},
      {12, "E_IP4_Modbus_TCP_Slave", false, "E_SM1_Modbus_TCP_Slave"},
      {11, "E_IP4_Modbus_TCP_Slave", true, ""},
      {19, "E_GAT3_Modbus_TCP_Master", false, "E_GAT4_Modbus_TCP_Master"},
      {35, "E_EIP_SM2", false, "E_EIP_SM3"},
      {20, "E_SNMP_IP4", false, "E_SNMP_SM1"},
      {31, "E_Ethernet_GAT1", false, "E_Ethernet_GAT2"},
      {8, "E_CANopen_TSDO_Add_In", false, ""},
      {24, "E_CANopen_TSDO_Add_Out", false, ""},
      {12, "E_NB_IN_PROFINET", true, ""},
      {12, "E_Profinet_Name_Station", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Type) + " " + c.Field);
    const Full_Stop_Action a = Full_Stop_Key(c.Type, c.Field);
    EXPECT_EQ(a.Pass, c.Pass);
    EXPECT_EQ(a.Next, c.Next);
  }
}

TEST(ParGen_Layout, Captions_By_Product_Type) {
  struct Case {
    int Type;
    const char* Control;
    // Message is the number Caption_Message returns for the control under that type; -1 is
    // expected for the map type label under type 12.
    int Message;
  };
  const Case cases[] = {
      {12, "TFParGen", 86},
      {12, "GB_PROFINET", 88},
      {15, "GB_PROFINET", 863},
      {12, "L_PROFINET_Name_Station", 93},
      {17, "L_PROFINET_Name_Station", 864},
      {12, "L_PROFINET_Port", 92},
      {0, "L_PROFINET_Port", 151},
      {34, "L_PROFINET_Port", 151},
      {2004, "L_PROFINET_Port", 811},
      {0, "CB_PROFINET_En_Modbus_Poll", 1838},
      {4, "CB_PROFINET_En_Modbus_Poll", 957},
      {12, "L_ModSlave_StopBits", 1829},
      {12, "CB_Modbus_TCP_SLave_SwapBytes", 1828},
      {12, "L_MBus_NS2", 148},
      {12, "CB_PROFI_SNMP_Priv_Pass_Hex", 1800},
      {12, "L_SNMP_PROFINET_Map_Type", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Caption_Message(c.Type, c.Control), c.Message) << c.Type << " " << c.Control;
}

} // namespace weldar
