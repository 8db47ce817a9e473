/*
 * Turns a product type into the main window's geometry and button behaviour without touching a
 * widget. Compute_Main_Layout places fixed header buttons, then one row per profile step with up
 * to two buttons, and sizes the window from the last row. Dispatch_Button maps a pressed button to
 * a Task, refusing project buttons while no project is open. SNMP_Buttons_Enabled uses the type's
 * family row to decide whether the SNMP buttons follow the map read from the project's parameter
 * file.
 */
#include "app/Main_Layout.h"

#include "app/Common_Routines.h"
#include "app/Product_Family.h"
#include "app/SNMP_Map.h"
#include "platform/Xml_Doc.h"

namespace weldar {

namespace {

// Every step button is 170 by 36; the left one starts at x 80 and the right at x 258, 8 pixels
// past the left one's right edge.
constexpr int Button_Width = 170, Button_Height = 36;
constexpr int Left_Column = 80, Right_Column = 258;
// Row k puts its buttons at 112 + 44k and its label at 128 + 44k, so step 3 (k 2) has buttons at
// 200 and its label at 216, inside the 36-pixel button band.
constexpr int First_Button_Top = 112, First_Label_Top = 128, Step_Pitch = 44;

// Indexes Buttons by the enum's value, so b must be below Button_Count, as operator[] does not
// check.
Geometry& At(Main_Layout& l, Button b) { return l.Buttons[static_cast<size_t>(b)]; }

} // namespace

Main_Layout Compute_Main_Layout(int type) {
  const Product_Profile& p = Profile_Of(type);
  Main_Layout l;
  // The header buttons and the scan button of the M-Bus products.
  At(l, Button::Btn_Info) = {516, 8, 50, 50, true};
  At(l, Button::Btn_Opz) = {574, 8, 50, 50, true};
  At(l, Button::Btn_Close) = {632, 8, 50, 50, true};
  // The scan button's visibility follows the profile's Scan_Decode flag, while the three header
  // buttons are always visible.
  At(l, Button::Btn_ScanDecode) = {516, 70, 166, 36, p.Scan_Decode};

  // All ten labels start hidden at their row positions and the step loop shows only the first n,
  // so a profile must not have more than ten steps.
  for (int k = 0; k < 10; ++k)
    l.Step_Labels[k] = {16, First_Label_Top + Step_Pitch * k, 0, 0, false};

  const int n = static_cast<int>(p.Steps.size());
  for (int k = 0; k < n; ++k) {
    const int top = First_Button_Top + Step_Pitch * k;
    l.Step_Labels[k].Visible = true;
    // A step side holding Button::None gets no placement, and buttons named in no step keep their
    // default Geometry.
    if (p.Steps[k].Left != Button::None)
      At(l, p.Steps[k].Left) = {Left_Column, top, Button_Width, Button_Height, true};
    if (p.Steps[k].Right != Button::None)
      At(l, p.Steps[k].Right) = {Right_Column, top, Button_Width, Button_Height, true};
  }

  // t is the top of the last step row: with 5 steps it is 112 + 44 × 4 = 288, giving the separator
  // at 339, a client height of 440 and the link at 304, the last label's top.
  const int t = First_Button_Top + Step_Pitch * (n - 1);
  l.Shape1 = {10, t + 51, 674, 1, true};
  l.Client_Width = 694;
  l.Client_Height = t + 152;
  l.L_Norvane = {565, First_Label_Top + Step_Pitch * (n - 1), 0, 0, p.Web_Link};
  return l;
}

Dispatch Dispatch_Button(int type, Button b, bool project_active) {
  using B = Button;
  // Buttons that work with no project open are answered here, before project_active is looked at.
  switch (b) {
  case B::Btn_New: return {Task::Create_New_Project, {}};
  case B::Btn_Open: return {Task::Open_Project, {}};
  case B::Btn_Close: return {Task::Close, {}};
  case B::Btn_Info: return {Task::Show_About, "TFAbout"};
  case B::Btn_Opz: return {Task::Show_Options, "TFSoftOptions"};
  default: break;
  }
  if (!project_active)
    return {Task::Project_Not_Valid, {}};
  // The windows are named by string literals, whose static storage keeps the returned string_view
  // valid after the call.
  auto show = [](std::string_view w) { return Dispatch{Task::Show_Window, w}; };
  switch (b) {
  case B::Btn_Prm_Gen: return show("TFParGen");
  case B::Btn_CAN_Rec_Frame: return show("TFCAN_Rec_Frames");
  case B::Btn_CAN_Send_Frame: return show("TFCAN_Send_Frame");
  case B::Btn_CAN_Rec_Info: return show("TF_Rec_Info");
  case B::Btn_CAN_Send_Info: return show("TF_Sen_Info");
  case B::Btn_SNMP_Trap: return show("TFSNMP_Trap_Access");
  case B::Btn_SNMP_MIB: return {Task::Write_MIB, {}};
  case B::Btn_DNet_Net: return show("TFDNet");
  case B::Btn_DNet_Offset: return show("TFDefOffset");
  case B::Btn_PROFIBUS_GSD: return {Task::Write_GSD, {}};
  case B::Btn_ModM_SetAccess:
    // Only a type found in the family table is asked for its family; the Modbus TCP master family
    // opens its own set-access window, every other type TFSetAccess.
    return show(Find_Family_Row(type) && Family_Of(type) == Product_Family::Modbus_TCP_Master
                    ? "TFModbus_TCP_Master_Set_Access"
                    : "TFSetAccess");
  case B::Btn_J1939_Rec_Frame: return show("TFReceiveJ1939");
  case B::Btn_J1939_Send_Frame: return show("TFTransmitJ1939");
  case B::Btn_NMEA_Rec_Frame: return show("TFReceiveNMEA");
  case B::Btn_NMEA_Send_Frame: return show("TFTransmitNMEA");
  case B::Btn_SDO_Server_CANopen: return show("TFSet_SDO_Server_Access");
  case B::Btn_SDO_Client_CANopen: return show("TFSet_SDO_Client_Access");
  case B::Btn_PDO_CANopen: return show("TFSet_PDO_Access");
  case B::Btn_ReStart_Devices_CANopen: return show("TFReStart_Devices");
  case B::Btn_NodeGuard_CANopen: return show("TFNodeGuard");
  case B::Btn_CANopen_EDS: return {Task::Build_EDS, {}};
  case B::Btn_MBus: return show("TFMeter_Bus");
  case B::Btn_DMX_Default: return show("TFDMXDefVal");
  // These three tasks carry a window name although their action is not Show_Window.
  case B::Btn_ScanDecode: return {Task::Scan_Decode, "TFScanDecode"};
  case B::Btn_PROFINET_XML: return {Task::PROFINET_XML, "TFProfinetFileName"};
  case B::Btn_CreateBin: return {Task::Update_Device, "TFBootTCP"};
  // Any button not listed, Button::None included, is reported as an invalid project.
  default: return {Task::Project_Not_Valid, {}};
  }
}

int Select_Type(int type, const std::filesystem::path& pargen) { return Read_SNMP_Map_Type(type, pargen); }

bool Select_Map_SNMP(const std::filesystem::path& pargen) {
  pugi::xml_document doc;
  // When the loader reports no document, the map counts as not variable and the M-Bus SNMP buttons
  // as disabled.
  if (!Load_Xml_File_If_Exists(doc, pargen))
    return false;
  return Is_Variable_Map(Child_Text(Xml_Root(doc), "SNMP_MAP"));
}

std::optional<bool> SNMP_Buttons_Enabled(int type, const std::filesystem::path& pargen) {
  const Product_Family_Row* row = Find_Family_Row(type);
  // A type missing from the table, or one without the SNMP agent feature, leaves the buttons as
  // they are.
  if (!row || !row->SNMP_Agent())
    return std::nullopt;
  switch (row->Family) {
  case Product_Family::Modbus_Master:
  // Both Modbus master families enable the buttons only when the project's map type equals
  // SNMP_Dynamic_Map.
  case Product_Family::Modbus_TCP_Master: return Select_Type(type, pargen) == SNMP_Dynamic_Map;
  case Product_Family::MBus: return Select_Map_SNMP(pargen);
  case Product_Family::CAN:
  case Product_Family::DeviceNet_Master:
  case Product_Family::DeviceNet_Slave:
  case Product_Family::Profibus_Slave:
  case Product_Family::Modbus_Slave:
  case Product_Family::J1939:
  case Product_Family::NMEA_2000:
  case Product_Family::CANopen:
  case Product_Family::Serial:
  case Product_Family::Modbus_TCP_Slave:
  case Product_Family::EtherNetIP:
  case Product_Family::PROFINET_SNMP:
  case Product_Family::DMX:
  case Product_Family::Ethernet: return std::nullopt;
  }
  // Reached only for a family value outside the named cases.
  return std::nullopt;
}

} // namespace weldar
