/*
 * Checks the product profile table: how many types there are and their unique software codes,
 * title and version formats, the per-type step grid and button set, and type features such as SNMP
 * support, tabs and web links. Profile_Of throws std::out_of_range for any number that is not a
 * type.
 */
#include "app/Product_Profile.h"

#include <gtest/gtest.h>

#include <set>

namespace weldar {

TEST(Product_Profile, Every_Type_Has_Its_Identity) {
  // Forty types exist, and the set of codes must also reach forty, so no two share a Sw_Code.
  EXPECT_EQ(All_Product_Types().size(), 40u);
  std::set<std::string_view> codes;
  for (int t : All_Product_Types()) {
    const Product_Profile& p = Profile_Of(t);
    EXPECT_EQ(p.Type, t);
    codes.insert(p.Sw_Code);
    // Every title ends in a space, and every version is five characters with a dot second, such as
    // 1.301.
    EXPECT_EQ(p.Title.back(), ' ') << t;
    ASSERT_EQ(p.Version.size(), 5u) << t;
    EXPECT_EQ(p.Version[1], '.') << t;
    // Every layout puts Prm_Gen in the left slot of step two and CreateBin in the left slot of the
    // last step.
    EXPECT_EQ(p.Steps.back().Left, Button::Btn_CreateBin) << t;
    EXPECT_EQ(p.Steps[1].Left, Button::Btn_Prm_Gen) << t;
  }
  EXPECT_EQ(codes.size(), 40u);
  // 38 falls inside the numeric range yet is not a type.
  EXPECT_THROW(Profile_Of(38), std::out_of_range);
  EXPECT_FALSE(Is_Product_Type(-1));

  const Product_Profile& p12 = Profile_Of(12);
  EXPECT_EQ(p12.Sw_Code, "CZ012");
  EXPECT_EQ(p12.Device_Code, "GZ012");
  EXPECT_EQ(p12.Description, "PROFINET / Modbus TCP Slave - Converter");
  EXPECT_EQ(p12.Title, "Norvane - Weldar CZ012 - PROFINET / Modbus TCP Slave ");
  EXPECT_EQ(p12.Version, "1.301");
  EXPECT_EQ(Profile_Of(1018).Title, "Brelmont - Weldar CZ1018 - Modbus Master / SNMP ");
  EXPECT_EQ(Profile_Of(2004).Version, "1.817");
  EXPECT_EQ(Profile_Of(0).Version, "1.115");
}

TEST(Product_Profile, Steps_And_Buttons_By_Type) {
  using B = Button;
  struct Case {
    int Type;
    size_t Steps;
    std::vector<B> Shown;
    std::vector<B> Hidden;
    bool Web_Link;
  } cases[] = {
      {12, 4, {B::Btn_New, B::Btn_Open, B::Btn_PROFINET_XML}, {B::Btn_PROFIBUS_GSD, B::Btn_ScanDecode}, true},
      {2004, 3, {B::Btn_Open}, {B::Btn_New, B::Btn_PROFINET_XML, B::Btn_ModM_SetAccess}, false},
      {1018, 6, {B::Btn_ModM_SetAccess, B::Btn_SNMP_Trap, B::Btn_SNMP_MIB}, {B::Btn_PROFINET_XML}, false},
      {33, 10, {B::Btn_NodeGuard_CANopen, B::Btn_CANopen_EDS, B::Btn_SNMP_MIB}, {B::Btn_PROFINET_XML}, true},
      {10, 5, {B::Btn_MBus, B::Btn_ScanDecode, B::Btn_PROFINET_XML}, {B::Btn_SNMP_Trap}, true},
      {21, 6, {B::Btn_MBus, B::Btn_ScanDecode, B::Btn_SNMP_Trap}, {B::Btn_PROFINET_XML}, true},
      {3, 4, {B::Btn_PROFINET_XML, B::Btn_PROFIBUS_GSD}, {}, true},
      {36, 4, {B::Btn_PROFINET_XML}, {}, true},
      {24, 7, {B::Btn_PDO_CANopen, B::Btn_CANopen_EDS}, {B::Btn_NodeGuard_CANopen}, true},
      {0, 6, {B::Btn_CAN_Rec_Info, B::Btn_CAN_Send_Info}, {B::Btn_SNMP_Trap}, true},
  };
  for (const Case& c : cases) {
    const Product_Profile& p = Profile_Of(c.Type);
    EXPECT_EQ(p.Steps.size(), c.Steps) << c.Type;
    EXPECT_EQ(p.Web_Link, c.Web_Link) << c.Type;
    for (B b : c.Shown)
      EXPECT_TRUE(Has_Button(c.Type, b)) << c.Type << " " << Button_Name(b);
    for (B b : c.Hidden)
      EXPECT_FALSE(Has_Button(c.Type, b)) << c.Type << " " << Button_Name(b);
  }
  EXPECT_EQ(Profile_Of(12).Steps[0].Right, B::Btn_Open);
  EXPECT_EQ(Profile_Of(2004).Steps[0].Left, B::Btn_Open);
}

TEST(Product_Profile, Features_By_Type) {
  for (int t : {15, 16, 17, 18, 19, 21, 23, 30, 32, 33, 34, 35, 37, 1018})
    EXPECT_TRUE(Is_SNMP_Type(t)) << t;
  for (int t : {0, 12, 20, 22, 2004})
    EXPECT_FALSE(Is_SNMP_Type(t)) << t;
  // For 1018 the update check uses a profile with another code than its own, while 12 uses its
  // own.
  EXPECT_EQ(Update_Check_Profile(1018).Sw_Code, "CZ000");
  EXPECT_EQ(Update_Check_Profile(12).Sw_Code, "CZ012");
  // Only types with a scan-decode button get a nonzero device code.
  EXPECT_EQ(Scan_Decode_Device_Code(10), 11);
  EXPECT_EQ(Scan_Decode_Device_Code(21), 20);
  EXPECT_EQ(Scan_Decode_Device_Code(12), 0);
  EXPECT_EQ(Manual_Code(12), "MZ012");
  // Types without a manual or product page give an empty string, and 2004 still has a download
  // page.
  EXPECT_EQ(Manual_Code(1018), "");
  EXPECT_NE(Product_Page_Url(12).find("frompg=CZ012"), std::string::npos);
  EXPECT_EQ(Product_Page_Url(2004), "");
  EXPECT_NE(Download_Page_Url(2004).find("#GZ000"), std::string::npos);
  EXPECT_NE(Version_Query_Url(12).find("nomesw=CZ012"), std::string::npos);
  EXPECT_TRUE(Has_Advanced_Functions_Tab(25));
  EXPECT_FALSE(Has_Advanced_Functions_Tab(12));
  EXPECT_TRUE(Has_Software_Settings_Tab(34));
  EXPECT_FALSE(Has_Connection_Options_Tab(1018));
  EXPECT_TRUE(Has_Connection_Options_Tab(12));
  // The layout dispatch test loops over this many buttons.
  EXPECT_EQ(Button_Count, 31);
  EXPECT_EQ(Button_From_Name("Btn_SNMP_MIB"), Button::Btn_SNMP_MIB);
}

} // namespace weldar
