/*
 * Checks the M-Bus byte count and how the automatic count and Single Slave Mode exclude each
 * other. Each test writes an M-Bus network file into a Temp_Folder. It then calls
 * Calcolate_Byte_Used_in_MBus_Configuration directly, or through Auto_Calc_Click,
 * Single_Slave_Click and Apply_Loaded_Working_Mode on type-10 new-project values. The click and
 * load functions return -1 when the fields stand as set and 858 or 859 when they undo a flag.
 */
#include "settings/MBus_Working_Mode.h"

#include "platform/Atomic_File.h"
#include "platform/Weldar_Error.h"
#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

namespace weldar {

TEST(MBus_Working_Mode, Bytes_Used_By_The_M_Bus_Network) {
  struct Case {
    const char* Nodes;
    long long Bytes;
  };
  // In the Dim case the node has no Node_State, so 20 is the variable sizes alone. Only Enable="1"
  // counts a variable, and Dim 9, x or none together add 6. The empty network, the disabled nodes
  // or variables and the two maximal Lengths, whose sum would overflow, all expect 1.
  const Case cases[] = {
      // One node with its state byte and one 8-byte variable.
      {R"(<Nodo Node_State="1"><Variabile Enable="1" Dim="3"/></Nodo>)", 9},
      {"", 1},
      {R"(<Nodo Node_State="0"><Variabile Enable="0" Dim="3"/></Nodo>)", 1},
      {R"(<Nodo Enable_Node="0" Node_State="1" Ident_Num="1"><Variabile Enable="1" Dim="3"/></Nodo>)", 1},
      {R"(<Nodo Enable_Node="2" Ident_Num="1"/>)", 4},
      {R"(<Nodo Ident_Num="1" Node_State="yes"/>)", 4},
      // Sizes by dimension code; 7 takes the variable's own length.
      {R"(<Nodo><Variabile Enable="1" Dim="0"/><Variabile Enable="1" Dim="1"/><Variabile Enable="1" Dim="2"/>)"
       R"(<Variabile Enable="1" Dim="4"/><Variabile Enable="1" Dim="5"/><Variabile Enable="1" Dim="6"/></Nodo>)",
       1 + 2 + 4 + 3 + 6 + 4},
      {R"(<Nodo><Variabile Enable="1" Dim="7" Length="12"/><Variabile Enable="1" Dim="7"/></Nodo>)", 12},
      {R"(<Nodo><Variabile Enable="1" Dim="7" Length="9223372036854775807"/>)"
       R"(<Variabile Enable="1" Dim="7" Length="9223372036854775807"/></Nodo>)",
       1},
      {R"(<Nodo><Variabile Enable="1" Dim="9"/><Variabile Enable="1"/><Variabile Enable="1" Dim="x"/></Nodo>)",
       6},
      {R"(<Nodo><Variabile Enable="1" Dim="0" Scale="1"/><Variabile Enable="Y" Dim="3"/></Nodo>)", 2},
      // A time point in Modbus registers: by type 20, or any variable of a
      // list by position.
      {R"(<Nodo><Variabile Enable="1" Type="20" TP_Mod_Regs="1" Dim="3"/></Nodo>)", 5},
      {R"(<Nodo><Variabile Enable="1" Type="19" TP_Mod_Regs="1" Dim="3"/></Nodo>)", 8},
      {R"(<Nodo Var_List_Type="1"><Variabile Enable="1" Type="19" TP_Mod_Regs="1" Dim="3"/></Nodo>)", 5},
      {R"(<Nodo Var_List_Type="x"><Variabile Enable="1" Type="19" TP_Mod_Regs="1" Dim="3"/></Nodo>)", 8},
  };
  Temp_Folder dir;
  // Nothing is written yet, so a missing file counts as 1 rather than failing.
  EXPECT_EQ(Calcolate_Byte_Used_in_MBus_Configuration(dir / "M_Bus.xml"), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Nodes);
    // The version comment sits after the root as in saved files and must not change the count.
    Write_File_Atomic(dir / "M_Bus.xml",
                      std::string("<M-Bus_Network>") + c.Nodes + "</M-Bus_Network><!--SW_VERSION = 1.310-->");
    EXPECT_EQ(Calcolate_Byte_Used_in_MBus_Configuration(dir / "M_Bus.xml"), c.Bytes);
  }
  // An unclosed root makes the file ill-formed, which throws Weldar_Error instead of giving a
  // count.
  Write_File_Atomic(dir / "M_Bus.xml", "<M-Bus_Network><Nodo>");
  EXPECT_THROW(Calcolate_Byte_Used_in_MBus_Configuration(dir / "M_Bus.xml"), Weldar_Error);
}

TEST(MBus_Working_Mode, The_Automatic_Count_Needs_Normal_Mode) {
  Temp_Folder dir;
  Write_File_Atomic(
      dir / "M_Bus.xml",
      R"(<M-Bus_Network><Nodo Node_State="1"><Variabile Enable="1" Dim="3"/></Nodo></M-Bus_Network>)");
  ParGen_Fields f = ParGen_New_Values(10);

  // Ticking in Normal Mode fills the count.
  f.Set_Flag("CB_Auto_Calc_Bytes", true);
  EXPECT_EQ(Auto_Calc_Click(f, dir / "M_Bus.xml"), -1);
  // 9 is the node's state byte plus its 8-byte Dim 3 variable, as in the first case of the count
  // test.
  EXPECT_EQ(f.Text("E_NB_OUT_PROFINET"), "9");
  // Single Slave Mode is refused while the count is on.
  f.Set_Flag("RB_WM_Single_Slave_Mbus", true);
  // While the count is on, the radio button is cleared again and 858 returned.
  EXPECT_EQ(Single_Slave_Click(f), 858);
  EXPECT_FALSE(f.Flag("RB_WM_Single_Slave_Mbus"));
  // Ticking in Single Slave Mode is undone.
  f.Set_Flag("CB_Auto_Calc_Bytes", false);
  f.Set_Flag("RB_WM_Single_Slave_Mbus", true);
  EXPECT_EQ(Single_Slave_Click(f), -1);
  f.Set_Flag("CB_Auto_Calc_Bytes", true);
  // The reverse clash returns 859 and clears the count box, leaving Single Slave Mode on.
  EXPECT_EQ(Auto_Calc_Click(f, dir / "M_Bus.xml"), 859);
  EXPECT_FALSE(f.Flag("CB_Auto_Calc_Bytes"));
  EXPECT_TRUE(f.Flag("RB_WM_Single_Slave_Mbus"));
}

TEST(MBus_Working_Mode, Loading_Shows_A_Fresh_Count_In_Normal_Mode) {
  Temp_Folder dir;
  Write_File_Atomic(
      dir / "M_Bus.xml",
      R"(<M-Bus_Network><Nodo Ident_Num="1"><Variabile Enable="1" Dim="1"/></Nodo></M-Bus_Network>)");
  ParGen_Fields f = ParGen_New_Values(10);
  f.Set("E_NB_OUT_PROFINET", "300");
  // With the count off, loading leaves the stored 300 untouched.
  EXPECT_EQ(Apply_Loaded_Working_Mode(10, f, dir / "M_Bus.xml"), -1);
  EXPECT_EQ(f.Text("E_NB_OUT_PROFINET"), "300");

  f.Set_Flag("CB_Auto_Calc_Bytes", true);
  f.Set_Flag("RB_WM_Single_Slave_Mbus", true);
  // With both ticked, loading drops Single Slave Mode with 858 and recounts. 6 matches the first
  // test, where a node with Ident_Num alone counts 4, plus 2 for the Dim 1 variable.
  EXPECT_EQ(Apply_Loaded_Working_Mode(10, f, dir / "M_Bus.xml"), 858);
  EXPECT_FALSE(f.Flag("RB_WM_Single_Slave_Mbus"));
  EXPECT_EQ(f.Text("E_NB_OUT_PROFINET"), "6");

  // Product type 21 keeps its fixed byte count.
  ParGen_Fields f21 = ParGen_New_Values(21);
  f21.Set_Flag("CB_Auto_Calc_Bytes", true);
  // Type 21 keeps 1024 though the count is ticked and the same file gives 6 for type 10.
  EXPECT_EQ(Apply_Loaded_Working_Mode(21, f21, dir / "M_Bus.xml"), -1);
  EXPECT_EQ(f21.Text("E_NB_OUT_PROFINET"), "1024");
}

} // namespace weldar
