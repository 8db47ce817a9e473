/*
 * Checks the main window geometry that Compute_Main_Layout derives from a product type: a 694-wide
 * client area, one 44-pixel row per step of buttons in two columns, step labels, the separator
 * Shape1 and the L_Norvane label. Dispatch_Button must refuse project tasks until a project is
 * open. SNMP_Buttons_Enabled decides from the project's ParGen.xml whether the SNMP buttons are
 * enabled.
 */
#include "app/Main_Layout.h"
#include "platform/Atomic_File.h"
#include "platform/Weldar_Error.h"

#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

namespace weldar {

TEST(Main_Layout, Type_12_Has_Four_Steps_In_A_694_By_396_Window) {
  Main_Layout l = Compute_Main_Layout(12);
  EXPECT_EQ(l.Client_Width, 694);
  EXPECT_EQ(l.Client_Height, 396);
  // Geometry is compared whole: two columns at Left 80 and 258, rows starting at Top 112, and each
  // button 170 by 36.
  EXPECT_EQ(l.At(Button::Btn_New), (Geometry{80, 112, 170, 36, true}));
  EXPECT_EQ(l.At(Button::Btn_Open), (Geometry{258, 112, 170, 36, true}));
  EXPECT_EQ(l.At(Button::Btn_Prm_Gen), (Geometry{80, 156, 170, 36, true}));
  EXPECT_EQ(l.At(Button::Btn_PROFINET_XML), (Geometry{80, 200, 170, 36, true}));
  EXPECT_EQ(l.At(Button::Btn_CreateBin), (Geometry{80, 244, 170, 36, true}));
  EXPECT_EQ(l.Shape1, (Geometry{10, 295, 674, 1, true}));
  EXPECT_EQ(l.L_Norvane.Top, 260);
  EXPECT_EQ(l.L_Norvane.Left, 565);
  EXPECT_TRUE(l.L_Norvane.Visible);
  // Ten labels always exist. Label k sits 16 below button row k (112 + 44k), and only the first
  // four show, matching type 12's four steps.
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(l.Step_Labels[k].Top, 128 + 44 * k);
    EXPECT_EQ(l.Step_Labels[k].Visible, k < 4);
  }
  EXPECT_FALSE(l.At(Button::Btn_PROFIBUS_GSD).Visible);
  EXPECT_FALSE(l.At(Button::Btn_ScanDecode).Visible);
  // The close button sits in the top-right corner, outside the step grid.
  EXPECT_EQ(l.At(Button::Btn_Close), (Geometry{632, 8, 50, 50, true}));
}

TEST(Main_Layout, Other_Types_Follow_The_Same_Rules) {
  struct Case {
    int Type;
    // The heights follow 220 + 44 per step: 3 steps give 352 and 10 give 660. L_Norvane's Top is
    // always Client_Height minus 136, for example 484 - 136 = 348.
    int Client_Height;
    int Norvane_Top;
    bool Norvane;
    int Labels;
  } cases[] = {
      {2004, 352, 216, false, 3},
      {1018, 484, 348, false, 6},
      {33, 660, 524, true, 10},
      {10, 440, 304, true, 5},
  };
  for (const Case& c : cases) {
    Main_Layout l = Compute_Main_Layout(c.Type);
    EXPECT_EQ(l.Client_Width, 694) << c.Type;
    EXPECT_EQ(l.Client_Height, c.Client_Height) << c.Type;
    EXPECT_EQ(l.L_Norvane.Top, c.Norvane_Top) << c.Type;
    EXPECT_EQ(l.L_Norvane.Visible, c.Norvane) << c.Type;
    int shown = 0;
    for (const Geometry& g : l.Step_Labels)
      shown += g.Visible;
    EXPECT_EQ(shown, c.Labels) << c.Type;
    // Shape1 always lies 51 below the CreateBin button, for example 244 + 51 = 295 for type 12.
    EXPECT_EQ(l.Shape1.Top, l.At(Button::Btn_CreateBin).Top + 51) << c.Type;
  }
  Main_Layout l2004 = Compute_Main_Layout(2004);
  // Type 2004 has no New button, so Open takes the first left slot.
  EXPECT_EQ(l2004.At(Button::Btn_Open), (Geometry{80, 112, 170, 36, true}));
  EXPECT_FALSE(l2004.At(Button::Btn_New).Visible);
  Main_Layout l33 = Compute_Main_Layout(33);
  // Top 464 is the ninth row, 112 + 44 × 8, in the right column.
  EXPECT_EQ(l33.At(Button::Btn_CANopen_EDS), (Geometry{258, 464, 170, 36, true}));
  EXPECT_EQ(Compute_Main_Layout(10).At(Button::Btn_ScanDecode), (Geometry{516, 70, 166, 36, true}));
}

TEST(Main_Layout, Dispatch_Guards_Every_Task_Without_A_Project) {
  // Every button index up to Button_Count is tried, even buttons type 12 does not show. Without a
  // project, only New, Open, Close, Info and Opz are dispatched normally.
  for (int b = 0; b < Button_Count; ++b) {
    Button button = static_cast<Button>(b);
    Dispatch d = Dispatch_Button(12, button, false);
    bool free = button == Button::Btn_New || button == Button::Btn_Open || button == Button::Btn_Close ||
                button == Button::Btn_Info || button == Button::Btn_Opz;
    EXPECT_EQ(d.Action == Task::Project_Not_Valid, !free) << Button_Name(button);
    EXPECT_NE(Dispatch_Button(12, button, true).Action, Task::Project_Not_Valid) << Button_Name(button);
  }
  EXPECT_EQ(Dispatch_Button(12, Button::Btn_Prm_Gen, true), (Dispatch{Task::Show_Window, "TFParGen"}));
  // The same button opens a different window depending on the type.
  EXPECT_EQ(Dispatch_Button(19, Button::Btn_ModM_SetAccess, true).Window, "TFModbus_TCP_Master_Set_Access");
  EXPECT_EQ(Dispatch_Button(18, Button::Btn_ModM_SetAccess, true).Window, "TFSetAccess");
  EXPECT_EQ(Dispatch_Button(12, Button::Btn_CreateBin, true).Action, Task::Update_Device);
  EXPECT_EQ(Dispatch_Button(12, Button::Btn_SNMP_MIB, true).Action, Task::Write_MIB);
}

class SNMP_Buttons : public Temp_Folder_Test {};

TEST_F(SNMP_Buttons, Follow_The_Project_Parameters) {
  // ParGen.xml has not been written yet, so the first checks see a missing file.
  const auto pargen = Dir / "ParGen.xml";
  // No parameter file: enabled for 18, 19, 30 and 1018; disabled for 21.
  for (int t : {18, 19, 30, 1018})
    EXPECT_EQ(SNMP_Buttons_Enabled(t, pargen), true) << t;
  EXPECT_EQ(SNMP_Buttons_Enabled(21, pargen), false);
  // A type without SNMP gives nullopt rather than false.
  EXPECT_EQ(SNMP_Buttons_Enabled(12, pargen), std::nullopt);

  struct Case {
    const char* File;
    // Type 18 follows SNMP_MapType equal to 1, and type 21 follows an SNMP_MAP text of variable
    // with surrounding spaces ignored.
    bool Type_18, Type_21;
  } cases[] = {
      {"<Par_Gen/>", false, false}, // SNMP_MapType missing: 0
      {"<Par_Gen><SNMP_MapType>1</SNMP_MapType></Par_Gen>", true, false},
      {"<Par_Gen><SNMP_MapType>x</SNMP_MapType></Par_Gen>", false, false},
      {"<Par_Gen><SNMP_MAP> variable </SNMP_MAP></Par_Gen>", false, true},
      {"<Par_Gen><SNMP_MAP>Table</SNMP_MAP></Par_Gen>", false, false},
  };
  for (const Case& c : cases) {
    Write_File_Atomic(pargen, c.File);
    EXPECT_EQ(SNMP_Buttons_Enabled(18, pargen), c.Type_18) << c.File;
    EXPECT_EQ(SNMP_Buttons_Enabled(21, pargen), c.Type_21) << c.File;
    EXPECT_EQ(SNMP_Buttons_Enabled(30, pargen), true) << c.File;
  }
  Write_File_Atomic(pargen, "<Par_Gen>");
  // A broken file throws for a type that reads it, while 1018 is still enabled, so it never reads
  // the file.
  EXPECT_THROW(SNMP_Buttons_Enabled(19, pargen), Weldar_Error);
  EXPECT_EQ(SNMP_Buttons_Enabled(1018, pargen), true);
}

} // namespace weldar
