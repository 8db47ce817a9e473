/*
 * Reads and writes the M-Bus network project file as XML through pugixml, turning each "Nodo"
 * element and its "Variabile" children into TNodo and TVariabile records, and back again. Every
 * load goes through Read_Network; on the compile path it also counts lines, so it can note in
 * MBus_Compile_Read which nodes lack Cut_After and the first enabled variable lacking a numeric
 * Type, Fun_Field or Dim. Attributes are matched by Attr_Values against Word_Name tables whose
 * order mirrors the Var_Attr and Node_Attr enums. The same records feed the process image byte
 * count and the CSV address map, which both walk only enabled nodes and variables, in order. SNMP
 * trap fields are read and written only when Is_SNMP_Type holds for the product type.
 */
#include "mbus/MBus_Network.h"

#include "app/Common_Routines.h"
#include "app/Product_Profile.h"
#include "platform/Ansi_Text.h"
#include "platform/Line_Index.h"
#include "platform/Padded_Text.h"
#include "platform/Read_Input_File.h"
#include "platform/Xml_Doc.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace weldar {

// Index 20, "Time Point", is the value Time_Point_Type names, so the two must stay aligned if
// entries are added or reordered.
const std::array<std::string_view, 26> Type_Of_Data_Texts{"Energy (Wh)",
                                                          "Energy (J)",
                                                          "Volume (m³)",
                                                          "Mass (Kg)",
                                                          "On Time",
                                                          "Operating Time",
                                                          "Power (W)",
                                                          "Power (J/h)",
                                                          "Volume Flow (m³/h)",
                                                          "Volume Flow Ext. (m³/min)",
                                                          "Volume Flow Ext. (m³/s)",
                                                          "Mass Flow (Kg/h)",
                                                          "Flow Temperature (°C)",
                                                          "Return Temperature (°C)",
                                                          "Temperature Difference (K)",
                                                          "External Temperature (°C)",
                                                          "Pressure (bar)",
                                                          "Averaging Duration ",
                                                          "Actuality Duration",
                                                          "Type of  Data in VIFE",
                                                          "Time Point",
                                                          "VIF is in ASCII",
                                                          "Unit for H.C.A.",
                                                          "Fabrication No",
                                                          "(Enhanced) Identification",
                                                          "Bus Address"};

const std::array<std::string_view, 4> Function_Field_Texts{"Instantaneous Value", "Minimun Value",
                                                           "Maximum Value", "Value During Error State"};

// Index 7, "Variable Length", is Variable_Length_Dimension; the widths of the other entries are
// what Dimension_Bytes turns into byte counts, e.g. "24" at index 4 gives 3 bytes.
const std::array<std::string_view, 8> Dimension_Texts{"8",  "16", "32",      "64",
                                                      "24", "48", "32 Real", "Variable Length"};

// Index 0 leaves the value as it is, 1 to 6 divide by 10 to 1000000, and 7 to 12 multiply by 10 to
// 1000000; a stored Post_Operation picks the entry at its index.
const std::array<std::string_view, 13> Post_Operation_Texts{
    "None",  " : 10",  " : 100",  " : 1000",  " : 10000",  " : 100000", " : 1000000",
    " * 10", " * 100", " * 1000", " * 10000", " * 100000", " * 1000000"};

// VIFE is stored as a byte, but only indices 0 to 125 have an entry here.
const std::array<std::string_view, 126> VIFE_Texts{
    "Not Selected",
    "Credit of the nominal local legal currency units",
    "Debit of the nominal local legal currency units",
    "Access Number (transmission count)",
    "Medium (as in fixed header)",
    "Manufacturer (as in fixed header)",
    "Parameter set identification",
    "Model/Version",
    "Hardware Version #",
    "Firmware Version #",
    "Software Version #",
    "Customer Location",
    "Customer",
    "Access Code User",
    "Access Code Operator",
    "Access Code System Operator",
    "Access Code Developer",
    "Password",
    "Error flags (binary)",
    "Error mask",
    "Digital Output (binary)",
    "Digital Input (binary)",
    "Baudrate [Baud]",
    "response delay time [bittimes]",
    "Retry",
    "First storage # for cyclic storage",
    "Last storage # for cyclic storage",
    "Size of storage block",
    "Storage interval [sec(s)..day(s)]",
    "Storage interval month(s)",
    "Storage interval year(s)",
    "Duration since last readout[sec(s)..day(s)]",
    "Start (date/time) of tariff",
    "Duration of tariff (nn=01..11:min to day)",
    "Period of tariff [sec(s) to day(s)]",
    "Period of tariff months(s)",
    "Period of tariff year(s)",
    "dimensionless/ no VIF",
    "Volts ",
    "Ampere",
    "Reset counter",
    "Comulation counter",
    "Control signal",
    "Day of week",
    "Week number",
    "Time point of day change",
    "State of parameter activation",
    "Special supplier information",
    "Duration since last comulation [hour(s)..year(s)]",
    "Operation time battery [hour(s)..year(s)]",
    "Date and time of battery change",
    "Energy MWh",
    "Energy GJ",
    "Volume ",
    "Mass",
    "Volume 0,1 feet^3",
    "Volume 0,1 american gallon",
    "Volume 1 american gallon",
    "Volume flow 0,001 american gallon/min",
    "Volume flow 1 american gallon/min",
    "Volume flow 1 american gallon/h",
    "Power MW",
    "Power GJ/h",
    "Flow Temperature",
    "Return Temperature",
    "Temperature Difference",
    "External Temperature",
    "Cold/Warm Temperature Limit °F",
    "Cold/Worm Temperature Limit °C",
    "Cumul. count max power",
    "per second",
    "per minute",
    "per hour",
    "per day",
    "per week",
    "per month",
    "per year",
    "per revolution/measurement",
    "increment per input pulse on input channel",
    "increment per output pulse on output channel",
    "per liter",
    "per m^3",
    "per kg",
    "per K (Kelvin)",
    "per kWh",
    "per GJ",
    "per kW",
    "per (K*l)(Kelvin*liter) ",
    "per V (Volt)",
    "per A (Ampere)",
    "multiplied by sek",
    "multiplied by sek/V",
    "multiplied by sek/A",
    "start date(/time) of",
    "VIF contains uncorrected unit instead of corrected unit",
    "Accumulation only if positive contributions",
    "Accumulation of abs value only if negative contributions",
    "upper/lower limit value",
    "# of exceeds of lower/upper limit",
    "Date(/time) of begin/end of first/last lower/upper limit exceed",
    "Duration of limit exceed",
    "Duration of first/last",
    "Date(/time) of first/last begin/end",
    "Multiplicative currection factor",
    "Additive correction constant * unit of VIF (offset)",
    "Moltiplicative correction factor: 10^3",
    "future value",
    "next VIFE's and data of this block are manufacturer specific",
    "None",
    "Too many DIFE's",
    "Storage number not implemented",
    "Unit number not implemented",
    "Tariff number not implemented",
    "Function not implemented",
    "Data class not implemented",
    "Data size not implemented",
    "Too many VIFE's",
    "Illegal VIF-Group",
    "Illegal VIF-Exponent",
    "VIF/DIF mismatch",
    "Unimplemented action",
    "No data available (undefined value)",
    "Data overflow",
    "Data underflow",
    "Data error",
    "Premature end of record "};

const std::array<std::string_view, 2> Swap_Ident_Texts{"None", "Type 1"};

// Maps a Dimension index to its byte count: for example, 5 (48 bits) gives 6 and 6 (32 Real) gives
// 4. For index 7 the length is returned as it is, so a zero or negative Length passes straight
// through. Any other index, including a negative one, counts as 2 bytes.
int Dimension_Bytes(int dimension, int length) {
  switch (dimension) {
  case 0: return 1;
  case 1: return 2;
  case 2: return 4;
  case 3: return 8;
  case 4: return 3;
  case 5: return 6;
  case 6: return 4;
  case Variable_Length_Dimension: return length;
  default: return 2;
  }
}

namespace {

// The attributes of one element, taken in one pass over them: the value of
// each name of `Names` (nullptr when missing; the first of a repeated name).
// The files hold them in the order of `Names`, so each is matched with one
// comparison, a word at a time in the parsed text; another order only costs
// a search of the names.
template <size_t N>
class Attr_Values {
public:
  // Walks the attributes once. `next` is the index expected to come next, so a file in table order
  // costs one comparison per attribute. An unknown name is skipped and leaves `next` where it was.
  // A matched name moves `next` past itself, even when it was found out of order, so matching
  // resumes after it. The stored pointers are pugixml's own value strings, valid only while the
  // document lives.
  Attr_Values(pugi::xml_node node, const std::array<Word_Name, N>& names, const Padded_Text& text) {
    size_t next = 0;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
      const char* name = a.name();
      // The bound check comes first so that, after the last name has matched, names[next] is never
      // read past the end.
      size_t k = next < N && names[next].Is(name, text) ? next : Find(names, name, text);
      if (k == N)
        continue;
      // A repeated attribute keeps its first value, but it still moves `next` on.
      if (!Values[k])
        Values[k] = a.value();
      next = k + 1;
    }
  }
  // Null for a name the element did not hold; every reader below treats null as missing.
  const char* operator[](size_t k) const { return Values[k]; }

private:
  // Linear search over all names; N means the name is not one of them.
  static size_t Find(const std::array<Word_Name, N>& names, const char* name, const Padded_Text& text) {
    for (size_t k = 0; k < N; ++k)
      if (names[k].Is(name, text))
        return k;
    return N;
  }
  std::array<const char*, N> Values{};
};

// Builds each Word_Name straight from its name by a pack expansion over the indices, so no element
// is default-constructed first.
template <size_t N>
std::array<Word_Name, N> Word_Names(const std::array<std::string_view, N>& names) {
  return [&]<size_t... K>(std::index_sequence<K...>) {
    return std::array<Word_Name, N>{Word_Name(names[K])...};
  }(std::make_index_sequence<N>{});
}

// An attribute read as a decimal number of the field's range; none when it
// is missing or its text is not such a number.
template <class T>
std::optional<T> Number_Attr(const char* text) {
  // Reads into a long long and then checks the range of T: for uint32_t, a value read as -1 is
  // below the minimum 0 and 4294967296 is above the maximum, so both give no value.
  long long v = 0;
  if (!text || !Read_Decimal(text, v) || v < std::numeric_limits<T>::min() ||
      v > std::numeric_limits<T>::max())
    return std::nullopt;
  return static_cast<T>(v);
}

// Attribute readers: a missing attribute, or one whose text is not a number
// of the field's range, takes the default.
int32_t Int_Attr(const char* text, int32_t fallback) { return Number_Attr<int32_t>(text).value_or(fallback); }
// Byte fields keep the low byte of the number, as a byte does.
uint8_t Byte_Attr(const char* text, uint8_t fallback) {
  // For example "300" becomes 44 and "-1" becomes 255, while a number outside int32_t takes the
  // fallback before the cast.
  return static_cast<uint8_t>(Int_Attr(text, fallback));
}
uint32_t Unsigned_Attr(const char* text, uint32_t fallback) {
  return Number_Attr<uint32_t>(text).value_or(fallback);
}
// A missing attribute reads as an empty string, never null.
std::string Text_Attr(const char* text) { return text ? text : ""; }
// "1" reads true, anything else false; missing false.
bool One_Attr(const char* text) { return text && std::string_view(text) == "1"; }
// "0" reads false, anything else true; missing `fallback`.
bool Not_Zero_Attr(const char* text, bool fallback) {
  // Only the exact text "0" is false, so "false" or "no" reads true.
  return text ? std::string_view(text) != "0" : fallback;
}

// The view is copied into a std::string because set_value needs a null-terminated string and a
// string_view need not end in one.
void Put(pugi::xml_node n, const char* name, std::string_view text) {
  n.append_attribute(name).set_value(std::string(text).c_str());
}
// Integer and byte fields all reach this overload, so a uint8_t is written as a decimal number
// such as "12", not as a character.
void Put(pugi::xml_node n, const char* name, long long v) { Put(n, name, std::to_string(v)); }
// Flags are written as "1" or "0", the two texts One_Attr and Not_Zero_Attr both read back
// unchanged.
void Put_Flag(pugi::xml_node n, const char* name, bool v) { Put(n, name, v ? "1" : "0"); }

// The seven SNMP trap attributes of an object, with the prefix of their
// names ("NS_", "IN_", "Var_"), as members of its record.
template <class T>
struct Trap_Fields {
  // Pointers to members let one Read_Trap and Write_Trap serve the node-state,
  // identification-number and variable trap fields alike.
  std::string T::*Comm_Name;
  bool T::*On_Change;
  bool T::*On_Timer;
  int32_t T::*Timer;
  std::string T::*Desc;
  std::string T::*IP_Add;
  std::string T::*Mnemonic;
};

// The seven trap attributes' values from the k-th value on.
template <class T, size_t N>
void Read_Trap(const Attr_Values<N>& e, size_t k, T& o, const Trap_Fields<T>& f) {
  // The offsets k to k+6 rely on Var_Names and Node_Names holding the seven trap names in this
  // order: Community_Name, OnChange, OnTimer, Timer, Desc, IP_Add, Mnemonic.
  o.*f.Comm_Name = Text_Attr(e[k]);
  o.*f.On_Change = Not_Zero_Attr(e[k + 1], false);
  o.*f.On_Timer = Not_Zero_Attr(e[k + 2], false);
  o.*f.Timer = Int_Attr(e[k + 3], 0);
  o.*f.Desc = Text_Attr(e[k + 4]);
  o.*f.IP_Add = Text_Attr(e[k + 5]);
  o.*f.Mnemonic = Text_Attr(e[k + 6]);
}

template <class T>
void Write_Trap(pugi::xml_node n, const std::string& prefix, const T& o, const Trap_Fields<T>& f) {
  // The prefix plus suffix gives the names the tables read, e.g. "NS_" + "Timer" makes "NS_Timer".
  Put(n, (prefix + "Community_Name").c_str(), o.*f.Comm_Name);
  Put_Flag(n, (prefix + "OnChange").c_str(), o.*f.On_Change);
  Put_Flag(n, (prefix + "OnTimer").c_str(), o.*f.On_Timer);
  Put(n, (prefix + "Timer").c_str(), o.*f.Timer);
  Put(n, (prefix + "Desc").c_str(), o.*f.Desc);
  Put(n, (prefix + "IP_Add").c_str(), o.*f.IP_Add);
  Put(n, (prefix + "Mnemonic").c_str(), o.*f.Mnemonic);
}

constexpr Trap_Fields<TNodo> NS_Fields{&TNodo::NS_CommName, &TNodo::NS_OnChange, &TNodo::NS_OnTimer,
                                       &TNodo::NS_Timer,    &TNodo::NS_Desc,     &TNodo::NS_IP_Add,
                                       &TNodo::NS_Mnemonic};
constexpr Trap_Fields<TNodo> IN_Fields{&TNodo::IN_CommName, &TNodo::IN_OnChange, &TNodo::IN_OnTimer,
                                       &TNodo::IN_Timer,    &TNodo::IN_Desc,     &TNodo::IN_IP_Add,
                                       &TNodo::IN_Mnemonic};
constexpr Trap_Fields<TVariabile> Var_Fields{
    &TVariabile::Var_CommName, &TVariabile::Var_OnChange, &TVariabile::Var_OnTimer, &TVariabile::Var_Timer,
    &TVariabile::Var_Desc,     &TVariabile::Var_IP_Add,   &TVariabile::Var_Mnemonic};

// A variable's attributes in the order the files hold them.
enum Var_Attr : size_t {
  V_Enable,
  V_Desc,
  V_Type,
  V_Fun_Field,
  V_Dim,
  V_Unit,
  V_Scale,
  V_StoNumber,
  V_Tariff,
  V_VIFE,
  V_BCDtoINT,
  V_SWAP,
  V_VIF_ASCII,
  V_Length,
  V_TP_Mod_Regs,
  V_ForceInteger32,
  V_Position,
  V_Post_Operation,
  V_Conv_Float,
  V_Trap,
  // The seven trap attributes take V_Trap (19) to V_Trap + 6, so V_Count is 26, the size Var_Names
  // must have.
  V_Count = V_Trap + 7
};
// Each entry must sit at the index of its Var_Attr enumerator, because Read_Variabile looks values
// up by those enumerators.
constexpr std::array<std::string_view, V_Count> Var_Names{
    "Enable",         "Desc",        "Type",           "Fun_Field",  "Dim",
    "Unit",           "Scale",       "StoNumber",      "Tariff",     "VIFE",
    "BCDtoINT",       "SWAP",        "VIF_ASCII",      "Length",     "TP_Mod_Regs",
    "ForceInteger32", "Position",    "Post_Operation", "Conv_Float", "Var_Community_Name",
    "Var_OnChange",   "Var_OnTimer", "Var_Timer",      "Var_Desc",   "Var_IP_Add",
    "Var_Mnemonic"};

// A node's attributes in the order the files hold them; ID, of older files, last.
enum Node_Attr : size_t {
  N_Enable_Node,
  N_ID_Primary,
  N_ID_Secondary,
  N_Descrizione,
  N_Send_SND_NKE,
  N_Reset_App,
  N_Node_State,
  N_Ident_Num,
  N_BCDtoINT_IN,
  N_Swap_IN,
  N_Node_ID_Type,
  N_Var_List_Type,
  N_Cut_After,
  N_NS_Trap,
  // The node-state trap takes indices 13 to 19, the identification-number trap 20 to 26, and ID
  // 27, which makes N_Count 28.
  N_IN_Trap = N_NS_Trap + 7,
  N_ID = N_IN_Trap + 7,
  N_Count
};
// Each entry must sit at the index of its Node_Attr enumerator, as Read_Nodo and Read_Trap look
// values up by position.
constexpr std::array<std::string_view, N_Count> Node_Names{
    "Enable_Node", "ID_Primary",        "ID_Secondary",      "Descrizione", "Send_SND_NKE", "Reset_App",
    "Node_State",  "Ident_Num",         "BCDtoINT_IN",       "Swap_IN",     "Node_ID_Type", "Var_List_Type",
    "Cut_After",   "NS_Community_Name", "NS_OnChange",       "NS_OnTimer",  "NS_Timer",     "NS_Desc",
    "NS_IP_Add",   "NS_Mnemonic",       "IN_Community_Name", "IN_OnChange", "IN_OnTimer",   "IN_Timer",
    "IN_Desc",     "IN_IP_Add",         "IN_Mnemonic",       "ID"};

// Built once at static initialisation and shared by every element read afterwards.
const std::array<Word_Name, V_Count> Var_Words = Word_Names(Var_Names);
const std::array<Word_Name, N_Count> Node_Words = Word_Names(Node_Names);

// Missing fields take the TVariabile defaults, Position 1 and zero or empty for the others.
// Without SNMP, Conv_Float and the trap fields keep their defaults even if the file holds them.
TVariabile Read_Variabile(const Attr_Values<V_Count>& e, bool snmp) {
  TVariabile v;
  v.Enable = One_Attr(e[V_Enable]);
  // A variable without its description or kind still loads (empty text,
  // first list entry), so the editor can open the file and mend it.
  v.Description = Text_Attr(e[V_Desc]);
  v.Type_Of_Data = Int_Attr(e[V_Type], 0);
  v.Function_Field = Int_Attr(e[V_Fun_Field], 0);
  v.Dimension = Int_Attr(e[V_Dim], 0);
  v.Unita = Int_Attr(e[V_Unit], 0);
  v.Scale = One_Attr(e[V_Scale]);
  v.Storage_Number = Unsigned_Attr(e[V_StoNumber], 0);
  v.Tariff = Int_Attr(e[V_Tariff], 0);
  v.VIFE = Byte_Attr(e[V_VIFE], 0);
  v.BCDtoINT = One_Attr(e[V_BCDtoINT]);
  v.SWAP = Byte_Attr(e[V_SWAP], 0);
  v.VIF_ASCII = Text_Attr(e[V_VIF_ASCII]);
  v.Length = Int_Attr(e[V_Length], 0);
  v.TP_Mod_Regs = One_Attr(e[V_TP_Mod_Regs]);
  v.ForceInteger32 = One_Attr(e[V_ForceInteger32]);
  v.Position = Byte_Attr(e[V_Position], 1);
  v.Post_Operation = Byte_Attr(e[V_Post_Operation], 0);
  if (snmp) {
    v.Conv_Float = One_Attr(e[V_Conv_Float]);
    Read_Trap(e, V_Trap, v, Var_Fields);
  }
  return v;
}

// What the compile reads beside the model, noted while the model is read:
// the nodes without `Cut_After` and the first variable taking part that
// lacks one of its numbers.
struct Compile_Notes {
  MBus_Compile_Read& Read;
  const Line_Index& Lines; // of the file's text, for the line of a fault
};

// offset_debug gives -1 when pugixml has no offset, so the value is clamped and such a node is
// looked up at offset 0.
int Line_Of(const Line_Index& lines, pugi::xml_node e) { return lines.Line(std::max<ptrdiff_t>(e.offset_debug(), 0)); }

TNodo Read_Nodo(pugi::xml_node element, bool snmp, size_t node_number, const Padded_Text& text,
                Compile_Notes* notes) {
  const Attr_Values<N_Count> e(element, Node_Words, text);
  TNodo n;
  // A node missing Enable_Node is enabled, unlike a variable, whose missing Enable reads false.
  n.Enable = Not_Zero_Attr(e[N_Enable_Node], true);
  n.Node_ID_Type = Byte_Attr(e[N_Node_ID_Type], 0);
  // Older files hold one address, ID, meant by the node's address type.
  if (std::optional<int32_t> old_id = Number_Attr<int32_t>(e[N_ID])) {
    (n.Node_ID_Type == 1 ? n.Node_ID_Secondary : n.Node_ID_Primary) = *old_id;
    (n.Node_ID_Type == 1 ? n.Node_ID_Primary : n.Node_ID_Secondary) = 1;
  } else {
    // Both fallbacks are 1, the TNodo defaults.
    n.Node_ID_Primary = Int_Attr(e[N_ID_Primary], 1);
    n.Node_ID_Secondary = Int_Attr(e[N_ID_Secondary], 1);
  }
  n.Description = Text_Attr(e[N_Descrizione]);
  n.Send_SNK = Byte_Attr(e[N_Send_SND_NKE], 0);
  n.Reset_App = Byte_Attr(e[N_Reset_App], 0);
  n.Node_State = Byte_Attr(e[N_Node_State], 0);
  n.Ident_Num = Byte_Attr(e[N_Ident_Num], 0);
  n.BCDtoINT_IN = Byte_Attr(e[N_BCDtoINT_IN], 0);
  // Swap_Ident is read as a full int32_t, not a byte.
  n.Swap_Ident = Int_Attr(e[N_Swap_IN], 0);
  n.Var_List_Type = Byte_Attr(e[N_Var_List_Type], 0);
  n.Cut_After = Byte_Attr(e[N_Cut_After], 0);
  if (snmp) {
    Read_Trap(e, N_NS_Trap, n, NS_Fields);
    Read_Trap(e, N_IN_Trap, n, IN_Fields);
  }
  // One entry is pushed per node, disabled nodes too, so its index matches the node's index in the
  // returned vector.
  if (notes)
    notes->Read.Cut_After_Missing.push_back(!e[N_Cut_After]);
  // The 1-based variable number used in the fault counts every variable, disabled ones included.
  size_t j = 0;
  for (pugi::xml_node x = element.child("Variabile"); x; x = x.next_sibling("Variabile")) {
    ++j;
    const Attr_Values<V_Count> a(x, Var_Words, text);
    n.Var_List.push_back(Read_Variabile(a, snmp));
    // Every variable is still read. Only the first fault is kept, and only variables that take
    // part, enabled in an enabled node, are checked.
    if (!notes || !n.Enable || !notes->Read.Fault.empty() || !n.Var_List.back().Enable)
      continue;
    for (const Var_Attr k : {V_Type, V_Fun_Field, V_Dim})
      if (!Number_Attr<int32_t>(a[k])) {
        const std::string name(Var_Names[k]);
        notes->Read.Fault = "line " + std::to_string(Line_Of(notes->Lines, x)) + ": variable " +
                            std::to_string(j) + " of node " + std::to_string(node_number) + " " +
                            (a[k] ? "holds " + name + "=\"" + a[k] + "\", which is not a number"
                                  : "lacks the attribute " + name);
        break;
      }
  }
  return n;
}

// The network of a text; `what` names it in a refusal.
std::vector<TNodo> Read_Network(std::string bytes, const std::filesystem::path& what, int product_type,
                                MBus_Compile_Read* read = nullptr) {
  // The lines are counted before the parse rewrites the text in place.
  std::optional<Line_Index> lines;
  // Only the compile path reports lines, so other loads skip building the index.
  if (read)
    lines.emplace(bytes);
  // The document is parsed over this buffer, so `text` must outlive the loop that reads the nodes,
  // as it does until the return.
  Padded_Text text(std::move(bytes));
  pugi::xml_document doc;
  // `what` is handed on so a failed parse can name its source.
  Load_Xml_Padded(doc, text, what);
  std::optional<Compile_Notes> notes;
  if (read)
    notes.emplace(Compile_Notes{*read, *lines});
  std::vector<TNodo> nodes;
  bool snmp = Is_SNMP_Type(product_type);
  for (pugi::xml_node n = Xml_Root(doc).child("Nodo"); n; n = n.next_sibling("Nodo"))
    nodes.push_back(Read_Nodo(n, snmp, nodes.size() + 1, text, notes ? &*notes : nullptr));
  return nodes;
}

} // namespace

// A missing file gives an empty network; product_type only decides whether the SNMP fields are
// read.
std::vector<TNodo> Load_MBus_Network(const std::filesystem::path& file, int product_type) {
  std::optional<std::string> bytes = Read_Input_File_If_Exists(file);
  if (!bytes)
    return {};
  return Read_Network(std::move(*bytes), file, product_type);
}

// The view is copied into an owned string, because the parse works over a buffer that Read_Network
// owns.
std::vector<TNodo> Parse_MBus_Network(std::string_view xml, const std::filesystem::path& what,
                                      int product_type) {
  return Read_Network(std::string(xml), what, product_type);
}

// When the file is missing, the result keeps an empty node list, no Cut_After entries and an empty
// Fault.
MBus_Compile_Read Load_MBus_Network_For_Compile(const std::filesystem::path& file, int product_type) {
  MBus_Compile_Read read;
  std::optional<std::string> bytes = Read_Input_File_If_Exists(file);
  if (!bytes)
    return read;
  // Read_Network fills Cut_After_Missing and Fault through the pointer to `read`; this assignment
  // replaces only Nodes.
  read.Nodes = Read_Network(std::move(*bytes), file, product_type, &read);
  return read;
}

// Attributes are written in the order of Node_Names and Var_Names, so a reload matches each one
// with one comparison. The address always goes into ID_Primary and ID_Secondary, never into the
// old ID. Without SNMP, the trap and Conv_Float attributes are left out of the file.
void Save_MBus_Network(const std::filesystem::path& file, const std::vector<TNodo>& nodes, int product_type) {
  bool snmp = Is_SNMP_Type(product_type);
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("M-Bus_Network");
  Add_Version_Comment(doc, MBus_File_Version);
  for (const TNodo& n : nodes) {
    pugi::xml_node e = root.append_child("Nodo");
    Put_Flag(e, "Enable_Node", n.Enable);
    Put(e, "ID_Primary", n.Node_ID_Primary);
    Put(e, "ID_Secondary", n.Node_ID_Secondary);
    Put(e, "Descrizione", n.Description);
    Put(e, "Send_SND_NKE", n.Send_SNK);
    Put(e, "Reset_App", n.Reset_App);
    Put(e, "Node_State", n.Node_State);
    Put(e, "Ident_Num", n.Ident_Num);
    Put(e, "BCDtoINT_IN", n.BCDtoINT_IN);
    Put(e, "Swap_IN", n.Swap_Ident);
    Put(e, "Node_ID_Type", n.Node_ID_Type);
    Put(e, "Var_List_Type", n.Var_List_Type);
    // Cut_After is always written, so a network saved here never shows up in Cut_After_Missing
    // when reloaded.
    Put(e, "Cut_After", n.Cut_After);
    if (snmp) {
      Write_Trap(e, "NS_", n, NS_Fields);
      Write_Trap(e, "IN_", n, IN_Fields);
    }
    for (const TVariabile& v : n.Var_List) {
      pugi::xml_node x = e.append_child("Variabile");
      Put_Flag(x, "Enable", v.Enable);
      Put(x, "Desc", v.Description);
      Put(x, "Type", v.Type_Of_Data);
      Put(x, "Fun_Field", v.Function_Field);
      Put(x, "Dim", v.Dimension);
      Put(x, "Unit", v.Unita);
      Put_Flag(x, "Scale", v.Scale);
      Put(x, "StoNumber", v.Storage_Number);
      Put(x, "Tariff", v.Tariff);
      Put(x, "VIFE", v.VIFE);
      Put_Flag(x, "BCDtoINT", v.BCDtoINT);
      Put(x, "SWAP", v.SWAP);
      Put(x, "VIF_ASCII", v.VIF_ASCII);
      Put(x, "Length", v.Length);
      Put_Flag(x, "TP_Mod_Regs", v.TP_Mod_Regs);
      Put_Flag(x, "ForceInteger32", v.ForceInteger32);
      Put(x, "Position", v.Position);
      Put(x, "Post_Operation", v.Post_Operation);
      if (snmp) {
        Put_Flag(x, "Conv_Float", v.Conv_Float);
        Write_Trap(x, "Var_", v, Var_Fields);
      }
    }
  }
  Save_Xml_File(doc, file);
}

// Per enabled node: 1 byte for Node_State and 4 for Ident_Num. Per enabled variable: its
// dimension's bytes, replaced by 6 for a six-byte time point, else by 4 for ForceInteger32 or
// Conv_Float, plus 1 for Scale. For example, a 16-bit variable with Scale takes 3, and a
// variable-length one of 10 bytes with ForceInteger32 takes 4.
int Calcola_Byte_Usati(const std::vector<TNodo>& nodes) {
  // A file may hold any length: the sum is kept wide and reported no larger
  // than an int holds, which is beyond every byte limit anyway.
  long long total = 0;
  for (const TNodo& n : nodes) {
    if (!n.Enable)
      continue;
    if (n.Node_State)
      total += 1;
    if (n.Ident_Num)
      total += 4;
    for (const TVariabile& v : n.Var_List) {
      if (!v.Enable)
        continue;
      int c = Dimension_Bytes(v.Dimension, v.Length);
      // The six-byte override applies to every variable of a by-position list, not only to Time
      // Point ones, whenever TP_Mod_Regs is set.
      if ((n.Var_List_Type == 1 || v.Type_Of_Data == Time_Point_Type) && v.TP_Mod_Regs)
        c = 6;
      else if (v.ForceInteger32 || v.Conv_Float)
        c = 4;
      total += static_cast<long long>(c) + (v.Scale ? 1 : 0);
    }
  }
  // Also 1 when every node is disabled or adds no bytes.
  if (total == 0)
    return 1;
  return static_cast<int>(std::min<long long>(total, std::numeric_limits<int>::max()));
}

// `a` is the running byte offset from 0; each line records the item's offset and length and then
// moves the offset on. For example, node 5 "Meter" with Node_State and a 4-byte "Flow" gives "5;
// Meter; Node State; 0; 1;" and then "5; Meter; Flow; 1; 4;".
std::vector<std::string> Add_Map_Lines(const std::vector<TNodo>& nodes) {
  std::vector<std::string> lines{"ID Node; Node Description; Variable Description; Position; Length;"};
  long long a = 0;
  for (const TNodo& n : nodes) {
    if (!n.Enable)
      continue;
    // The node's address is Effective_Address, so a node polled by secondary address shows that
    // address.
    std::string head = std::to_string(n.Effective_Address()) + "; " + n.Description + "; ";
    // `a` is captured by reference, so offsets keep running across nodes.
    auto line = [&](const std::string& what, int length) {
      lines.push_back(head + what + "; " + std::to_string(a) + "; " + std::to_string(length) + ";");
      a += length;
    };
    if (n.Node_State)
      line("Node State", 1);
    if (n.Ident_Num)
      line("Identification Number", 4);
    for (const TVariabile& v : n.Var_List) {
      if (!v.Enable)
        continue;
      // Only the time-point and ForceInteger32 rules replace the dimension's bytes here.
      int length = v.Type_Of_Data == Time_Point_Type && v.TP_Mod_Regs ? 6
                   : v.ForceInteger32                                 ? 4
                                      : Dimension_Bytes(v.Dimension, v.Length);
      line(v.Description, length);
      // The scale byte is listed right after its variable, at the next offset.
      if (v.Scale)
        line("Scale - " + v.Description, 1);
    }
  }
  return lines;
}

// For example "map" becomes "map.csv" and "Map.Csv" is kept; since ".CSV" is searched anywhere in
// the name, "a.csv.bak" is kept as well.
std::filesystem::path Add_Map_File(const std::filesystem::path& chosen) {
  std::string name = chosen.string();
  if (Upper_Ascii(name).find(".CSV") != std::string::npos)
    return chosen;
  return name + ".csv";
}

bool Export_Add_Map(Dialogs& dialogs, const std::filesystem::path& project_folder,
                    const std::vector<TNodo>& nodes) {
  File_Dialog_Options o;
  o.Filter = "comma-separated value (*.csv)|*.csv";
  o.Start_Folder = project_folder;
  // An empty result means the dialog was cancelled; nothing is written then.
  auto chosen = dialogs.Save_File_Name(o);
  if (!chosen)
    return false;
  Write_Text_Lines(Add_Map_File(*chosen), Add_Map_Lines(nodes));
  return true;
}

} // namespace weldar
