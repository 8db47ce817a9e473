#pragma once
// The M-Bus network that a converter polls (product types 10 and 21): nodes
// (meters, by primary or secondary address) and their variables (records of
// the meter's answer copied into the process image), the project file
// "M_Bus.xml", the process image bytes the network takes and its address map.
#include "platform/Dialogs.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace weldar {

struct TVariabile {
  bool Enable = false;
  std::string Description;
  int32_t Type_Of_Data = 0;   // index into Type_Of_Data_Texts
  int32_t Function_Field = 0; // index into Function_Field_Texts
  int32_t Dimension = 0;      // index into Dimension_Texts
  int32_t Unita = 0;          // subunit 0..10
  bool Scale = false;
  uint32_t Storage_Number = 0;
  int32_t Tariff = 0;
  uint8_t VIFE = 0; // index into VIFE_Texts
  bool BCDtoINT = false;
  uint8_t SWAP = 0;
  int32_t Length = 0; // bytes of a "Variable Length" value
  std::string VIF_ASCII;
  bool TP_Mod_Regs = false; // a time point on six bytes
  uint8_t Position = 1;     // 1..100 in a by-position list
  bool ForceInteger32 = false;
  uint8_t Post_Operation = 0; // index into Post_Operation_Texts
  bool Conv_Float = false;    // product type 21
  // SNMP trap settings (product type 21).
  std::string Var_CommName;
  bool Var_OnChange = false;
  bool Var_OnTimer = false;
  int32_t Var_Timer = 0;
  std::string Var_Desc;
  std::string Var_IP_Add;
  std::string Var_Mnemonic;

  bool operator==(const TVariabile&) const = default;
};

struct TNodo {
  bool Enable = true;
  std::string Description;
  int32_t Node_ID_Primary = 1;
  int32_t Node_ID_Secondary = 1;
  uint8_t Send_SNK = 0;
  uint8_t Reset_App = 0;
  std::vector<TVariabile> Var_List;
  uint8_t Node_State = 0;
  uint8_t Ident_Num = 0;
  uint8_t BCDtoINT_IN = 0;
  int32_t Swap_Ident = 0;
  uint8_t Node_ID_Type = 0;  // 0 primary address, 1 secondary address
  uint8_t Var_List_Type = 0; // 0 by type, 1 by position
  uint8_t Cut_After = 0;     // frames read = Cut_After + 1
  // SNMP trap settings of the node-state and identification-number objects
  // (product type 21).
  std::string NS_CommName;
  bool NS_OnChange = false;
  bool NS_OnTimer = false;
  int32_t NS_Timer = 0;
  std::string NS_Desc;
  std::string NS_IP_Add;
  std::string NS_Mnemonic;
  std::string IN_CommName;
  bool IN_OnChange = false;
  bool IN_OnTimer = false;
  int32_t IN_Timer = 0;
  std::string IN_Desc;
  std::string IN_IP_Add;
  std::string IN_Mnemonic;

  // The address the node is polled by.
  int32_t Effective_Address() const { return Node_ID_Type == 1 ? Node_ID_Secondary : Node_ID_Primary; }
  bool operator==(const TNodo&) const = default;
};

// The texts of the editor's lists, index = stored value.
extern const std::array<std::string_view, 26> Type_Of_Data_Texts;
extern const std::array<std::string_view, 4> Function_Field_Texts;
extern const std::array<std::string_view, 8> Dimension_Texts;
extern const std::array<std::string_view, 13> Post_Operation_Texts;
extern const std::array<std::string_view, 126> VIFE_Texts;
extern const std::array<std::string_view, 2> Swap_Ident_Texts;

inline constexpr int Time_Point_Type = 20;          // "Time Point"
inline constexpr int Variable_Length_Dimension = 7; // "Variable Length"
inline constexpr std::string_view MBus_File_Version = "1.310";

// Process image bytes of a value of the dimension: "Variable Length" takes
// `length`, an unknown index 2.
int Dimension_Bytes(int dimension, int length);

// Reads "M_Bus.xml"; a missing file is an empty network. The SNMP attributes
// are read only for product type 21. Throws Weldar_Error on malformed XML.
std::vector<TNodo> Load_MBus_Network(const std::filesystem::path& file, int product_type);
// The same for the bytes of such a file; `what` names them in the error.
std::vector<TNodo> Parse_MBus_Network(std::string_view xml, const std::filesystem::path& what,
                                      int product_type);
// The network as the compiler reads it: the model, and besides it what the
// model does not keep. A node without `Cut_After` reads every frame, and a
// variable that takes part (enabled, in an enabled node) must hold `Type`,
// `Fun_Field` and `Dim` as numbers.
struct MBus_Compile_Read {
  std::vector<TNodo> Nodes;
  std::vector<bool> Cut_After_Missing; // per node
  std::string Fault;                   // "line N: ...", empty when the network compiles
};
// A missing file is an empty network; malformed XML throws Weldar_Error
// naming the file.
MBus_Compile_Read Load_MBus_Network_For_Compile(const std::filesystem::path& file, int product_type);

// Writes the whole network anew (atomically).
void Save_MBus_Network(const std::filesystem::path& file, const std::vector<TNodo>& nodes, int product_type);

// Bytes the enabled nodes and variables take in the process image; an empty
// network reads 1.
int Calcola_Byte_Usati(const std::vector<TNodo>& nodes);

// The address map, one line per mapped item after the title line.
std::vector<std::string> Add_Map_Lines(const std::vector<TNodo>& nodes);
// The file the map goes to: the chosen name, with ".csv" appended unless the
// name already contains ".CSV" in any letter case.
std::filesystem::path Add_Map_File(const std::filesystem::path& chosen);
// "Export Add Map": asks for the file (starting in the project folder) and
// writes the map there; false when the user cancels.
bool Export_Add_Map(Dialogs& dialogs, const std::filesystem::path& project_folder,
                    const std::vector<TNodo>& nodes);

} // namespace weldar
