#pragma once
// The "Set Communication" window without Qt: its eighteen group boxes and
// their rows as data, and the layout by product type and field values
// (which rows show, where, how high each box is, the client size). The
// dialog creates its controls from the tables and applies the layout.
#include "platform/Geometry.h"
#include "settings/ParGen_File.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace weldar {

enum class Control_Kind { Label, Edit, Combo, Check, Radio, Group };

// One control of a row, placed relative to the row's top in its group box.
struct Control_Info {
  std::string_view Name;
  Control_Kind Kind = Control_Kind::Label;
  std::string_view Text; // design caption (labels, check boxes, radio buttons, sub-groups)
  int Message = -1;      // catalog caption set at creation; -1 keeps the design text
  int Left = 0, Dy = 0, Width = 0, Height = 0;
  std::string_view Parent; // a sub-group holding this control, else the group box
};

// Rows advance 34 pixels; an address row (label line over four fields), the
// station name (label over its field) and the two-line rows take 55.
enum class Row_Kind { Plain, Tall };

struct Row_Info {
  std::string_view Id;
  Row_Kind Kind = Row_Kind::Plain;
  int Bottom = 21; // below the row's top
  std::vector<Control_Info> Controls;
};

struct Group_Info {
  std::string_view Name;    // "GB_PROFINET"
  std::string_view Caption; // design caption, " PROFINET "
  int Message = -1;
  std::string Collapse_Button, Expand_Button;
  std::vector<Row_Info> Rows; // design order
};

// The window's group boxes in creation order (GB_PROFINET first).
const std::vector<Group_Info>& ParGen_Groups();

constexpr int Group_Width = 296;
constexpr int Collapsed_Height = 26;
constexpr int Client_Width = 312;

// Expanded (true) or collapsed per group box; a box not named is expanded.
using Expanded_Flags = std::map<std::string, bool, std::less<>>;

struct ParGen_Layout {
  // Every control of the window by name but the header (the title panel
  // above the boxes): group boxes and the OK and Cancel buttons in the client
  // area, the rows' controls in their group box (or sub-group).
  std::map<std::string, Geometry, std::less<>> Controls;
  std::set<std::string, std::less<>> Disabled;
  std::map<std::string, int, std::less<>> Max_Length; // edits with a length limit
  int Client_Width = 0, Client_Height = 0;

  const Geometry& At(std::string_view name) const;
  bool Shown(std::string_view name) const { return At(name).Visible; }
};

// The whole layout (Move_GroupBoxs): the first box at (8, 70), the second 6
// pixels below it, OK and Cancel 13 below the last, the client 54 taller than
// the last box's bottom. An expanded box is 15 pixels taller than its last
// shown row's bottom; a collapsed one is 26 high and shows no rows.
ParGen_Layout Move_GroupBoxs(int product_type, const ParGen_Fields& fields, const Expanded_Flags& expanded);

// The second group box of a product type; empty where the window shows the
// first group only (2004).
std::string_view Second_Group(int product_type);
// The rows of GB_PROFINET, in order from the top (GB_PROFINET_Pos_Obj).
std::vector<std::string_view> GB_PROFINET_Rows(int product_type, const ParGen_Fields& fields);
// The SNMPv3 rows shown after "Version" (Show_SNMP_Ver3), given the version
// and security level fields ("CB_PROFI_SNMP_..." or "CB_SNMP_...").
std::vector<std::string_view> Show_SNMP_Ver3(const ParGen_Fields& fields, std::string_view version_field,
                                             std::string_view level_field);
// Whether the "Hex" box of the SNMP agent's privacy pass phrase is shown:
// the privacy rows are shown and the privacy mode is AES.
bool Priv_Hex_Shown(int product_type, const ParGen_Fields& fields);
// The SNMP agents of the CAN and M-Bus products have no map type: their
// pass phrases are one byte shorter.
bool SNMP_Without_Map_Type(int product_type);

// The caption of a control by catalog number, as the window sets it for the
// product type; -1 for a control that keeps its design text.
int Caption_Message(int product_type, std::string_view control);
// Drop-down lists whose items are catalog texts (first message of the items).
int Items_Message(std::string_view control);

// A full stop typed in an address byte field: discarded, and the focus goes
// to `Next` when that is not empty. Pass is true for any other field.
struct Full_Stop_Action {
  bool Pass = true;
  std::string Next;
};
Full_Stop_Action Full_Stop_Key(int product_type, std::string_view field);

} // namespace weldar
