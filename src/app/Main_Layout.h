#pragma once
// The main window's geometry and its decisions that need no window: where
// each step and button stands for a product type, what a button does, and the
// enabling of the SNMP buttons. The Qt window only applies them.
#include "app/Product_Profile.h"
#include "platform/Geometry.h"

#include <array>
#include <filesystem>
#include <map>
#include <string_view>

namespace weldar {

struct Main_Layout {
  std::array<Geometry, Button_Count> Buttons;
  std::array<Geometry, 10> Step_Labels; // L_Step_1 to L_Step_10
  Geometry Shape1;                      // separator under the last step
  Geometry L_Norvane;                   // web link on the last step's row
  int Client_Width = 0, Client_Height = 0;

  const Geometry& At(Button b) const { return Buttons[static_cast<size_t>(b)]; }
};

Main_Layout Compute_Main_Layout(int product_type);

// What a task button does.
enum class Task {
  Create_New_Project,
  Open_Project,
  Close,
  Show_About,
  Show_Options,
  Project_Not_Valid, // "Error! Project not Valid"
  Show_Window,       // show the window named in Dispatch::Window
  Write_MIB,
  Write_GSD,
  Build_EDS,
  Scan_Decode,
  PROFINET_XML,
  Update_Device,
};

struct Dispatch {
  Task Action;
  std::string_view Window; // TF name for Show_Window ("TFParGen")
  bool operator==(const Dispatch&) const = default;
};

Dispatch Dispatch_Button(int product_type, Button b, bool project_active);

// SNMP button enabling after start and after the communication window.
// Select_Type (the SNMP Modbus masters, serial and TCP): the project's SNMP
// map value (Read_SNMP_Map_Type: 1 when "ParGen.xml" is missing or the map is
// always dynamic, else SNMP_MapType, 0 when missing or not a number). Throws
// Weldar_Error when the file exists but cannot be parsed.
int Select_Type(int product_type, const std::filesystem::path& pargen);
// Select_Map_SNMP (the M-Bus SNMP agent): SNMP_MAP, trimmed and upper-cased, is "VARIABLE".
bool Select_Map_SNMP(const std::filesystem::path& pargen);
// Whether the SNMP buttons are enabled, or empty when the type leaves them as
// they are. Throws Weldar_Error as the two above.
std::optional<bool> SNMP_Buttons_Enabled(int product_type, const std::filesystem::path& pargen);

} // namespace weldar
