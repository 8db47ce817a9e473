#include "mbus/MBus_Network.h"

#include "app/Common_Routines.h"
#include "platform/Ansi_Text.h"
#include "platform/Read_Input_File.h"
#include "platform/Xml_Doc.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace weldar {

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

const std::array<std::string_view, 8> Dimension_Texts{"8",  "16", "32",      "64",
                                                      "24", "48", "32 Real", "Variable Length"};

const std::array<std::string_view, 13> Post_Operation_Texts{
    "None",  " : 10",  " : 100",  " : 1000",  " : 10000",  " : 100000", " : 1000000",
    " * 10", " * 100", " * 1000", " * 10000", " * 100000", " * 1000000"};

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

constexpr int SNMP_Product_Type = 21;

// The attributes of one element as the readers look them up. The file holds
// them in the order they are read, so each lookup starts after the one found
// last (pugixml's hinted lookup) rather than at the first: a large network
// reads in time linear in its size.
class Attr_Lookup {
public:
  Attr_Lookup(pugi::xml_node node) : Node(node) {}
  pugi::xml_attribute attribute(const char* name) { return Node.attribute(name, Hint); }
  auto children(const char* name) const { return Node.children(name); }

private:
  pugi::xml_node Node;
  pugi::xml_attribute Hint;
};

// An attribute read as a decimal number of the field's range; none when it
// is missing or its text is not such a number.
template <class T>
std::optional<T> Number_Attr(Attr_Lookup& n, const char* name) {
  std::optional<long long> v = Parse_Decimal(n.attribute(name).value());
  if (!v || *v < std::numeric_limits<T>::min() || *v > std::numeric_limits<T>::max())
    return std::nullopt;
  return static_cast<T>(*v);
}

// Attribute readers: a missing attribute, or one whose text is not a number
// of the field's range, takes the default.
int32_t Int_Attr(Attr_Lookup& n, const char* name, int32_t fallback) {
  return Number_Attr<int32_t>(n, name).value_or(fallback);
}
// Byte fields keep the low byte of the number, as a byte does.
uint8_t Byte_Attr(Attr_Lookup& n, const char* name, uint8_t fallback) {
  return static_cast<uint8_t>(Int_Attr(n, name, fallback));
}
uint32_t Unsigned_Attr(Attr_Lookup& n, const char* name, uint32_t fallback) {
  return Number_Attr<uint32_t>(n, name).value_or(fallback);
}
std::string Text_Attr(Attr_Lookup& n, const char* name) { return n.attribute(name).value(); }
// "1" reads true, anything else false; missing false.
bool One_Attr(Attr_Lookup& n, const char* name) { return std::string_view(n.attribute(name).value()) == "1"; }
// "0" reads false, anything else true; missing `fallback`.
bool Not_Zero_Attr(Attr_Lookup& n, const char* name, bool fallback) {
  pugi::xml_attribute a = n.attribute(name);
  return a ? std::string_view(a.value()) != "0" : fallback;
}

void Put(pugi::xml_node n, const char* name, std::string_view text) {
  n.append_attribute(name).set_value(std::string(text).c_str());
}
void Put(pugi::xml_node n, const char* name, long long v) { Put(n, name, std::to_string(v)); }
void Put_Flag(pugi::xml_node n, const char* name, bool v) { Put(n, name, v ? "1" : "0"); }

// The seven SNMP trap attributes of an object, with the prefix of their
// names ("NS_", "IN_", "Var_"), as members of its record.
template <class T>
struct Trap_Fields {
  std::string T::*Comm_Name;
  bool T::*On_Change;
  bool T::*On_Timer;
  int32_t T::*Timer;
  std::string T::*Desc;
  std::string T::*IP_Add;
  std::string T::*Mnemonic;
};

// The seven attribute names of the prefixes "NS_", "IN_" and "Var_", made
// once rather than for every object read.
const std::array<std::string, 7>& Trap_Names(const std::string& prefix) {
  static const auto make = [](const std::string& p) {
    return std::array<std::string, 7>{p + "Community_Name", p + "OnChange", p + "OnTimer", p + "Timer",
                                      p + "Desc",           p + "IP_Add",   p + "Mnemonic"};
  };
  static const std::array<std::string, 7> ns = make("NS_"), in = make("IN_"), var = make("Var_");
  return prefix == "NS_" ? ns : prefix == "IN_" ? in : var;
}

template <class T>
void Read_Trap(Attr_Lookup& n, const std::string& prefix, T& o, const Trap_Fields<T>& f) {
  const std::array<std::string, 7>& a = Trap_Names(prefix);
  o.*f.Comm_Name = Text_Attr(n, a[0].c_str());
  o.*f.On_Change = Not_Zero_Attr(n, a[1].c_str(), false);
  o.*f.On_Timer = Not_Zero_Attr(n, a[2].c_str(), false);
  o.*f.Timer = Int_Attr(n, a[3].c_str(), 0);
  o.*f.Desc = Text_Attr(n, a[4].c_str());
  o.*f.IP_Add = Text_Attr(n, a[5].c_str());
  o.*f.Mnemonic = Text_Attr(n, a[6].c_str());
}

template <class T>
void Write_Trap(pugi::xml_node n, const std::string& prefix, const T& o, const Trap_Fields<T>& f) {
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

TVariabile Read_Variabile(pugi::xml_node element, bool snmp) {
  Attr_Lookup e(element);
  TVariabile v;
  v.Enable = One_Attr(e, "Enable");
  // A variable without its description or kind still loads (empty text,
  // first list entry), so the editor can open the file and mend it.
  v.Description = Text_Attr(e, "Desc");
  v.Type_Of_Data = Int_Attr(e, "Type", 0);
  v.Function_Field = Int_Attr(e, "Fun_Field", 0);
  v.Dimension = Int_Attr(e, "Dim", 0);
  v.Unita = Int_Attr(e, "Unit", 0);
  v.Scale = One_Attr(e, "Scale");
  v.Storage_Number = Unsigned_Attr(e, "StoNumber", 0);
  v.Tariff = Int_Attr(e, "Tariff", 0);
  v.VIFE = Byte_Attr(e, "VIFE", 0);
  v.BCDtoINT = One_Attr(e, "BCDtoINT");
  v.SWAP = Byte_Attr(e, "SWAP", 0);
  v.VIF_ASCII = Text_Attr(e, "VIF_ASCII");
  v.Length = Int_Attr(e, "Length", 0);
  v.TP_Mod_Regs = One_Attr(e, "TP_Mod_Regs");
  v.ForceInteger32 = One_Attr(e, "ForceInteger32");
  v.Position = Byte_Attr(e, "Position", 1);
  v.Post_Operation = Byte_Attr(e, "Post_Operation", 0);
  if (snmp) {
    v.Conv_Float = One_Attr(e, "Conv_Float");
    Read_Trap(e, "Var_", v, Var_Fields);
  }
  return v;
}

TNodo Read_Nodo(pugi::xml_node element, bool snmp) {
  Attr_Lookup e(element);
  TNodo n;
  n.Enable = Not_Zero_Attr(e, "Enable_Node", true);
  n.Node_ID_Type = Byte_Attr(e, "Node_ID_Type", 0);
  // Older files hold one address, ID, meant by the node's address type.
  if (std::optional<int32_t> old_id = Number_Attr<int32_t>(e, "ID")) {
    (n.Node_ID_Type == 1 ? n.Node_ID_Secondary : n.Node_ID_Primary) = *old_id;
    (n.Node_ID_Type == 1 ? n.Node_ID_Primary : n.Node_ID_Secondary) = 1;
  } else {
    n.Node_ID_Primary = Int_Attr(e, "ID_Primary", 1);
    n.Node_ID_Secondary = Int_Attr(e, "ID_Secondary", 1);
  }
  n.Description = Text_Attr(e, "Descrizione");
  n.Send_SNK = Byte_Attr(e, "Send_SND_NKE", 0);
  n.Reset_App = Byte_Attr(e, "Reset_App", 0);
  n.Node_State = Byte_Attr(e, "Node_State", 0);
  n.Ident_Num = Byte_Attr(e, "Ident_Num", 0);
  n.BCDtoINT_IN = Byte_Attr(e, "BCDtoINT_IN", 0);
  n.Swap_Ident = Int_Attr(e, "Swap_IN", 0);
  n.Var_List_Type = Byte_Attr(e, "Var_List_Type", 0);
  n.Cut_After = Byte_Attr(e, "Cut_After", 0);
  if (snmp) {
    Read_Trap(e, "NS_", n, NS_Fields);
    Read_Trap(e, "IN_", n, IN_Fields);
  }
  for (pugi::xml_node v : e.children("Variabile"))
    n.Var_List.push_back(Read_Variabile(v, snmp));
  return n;
}

} // namespace

namespace {

std::vector<TNodo> Read_Network(const pugi::xml_document& doc, int product_type) {
  std::vector<TNodo> nodes;
  bool snmp = product_type == SNMP_Product_Type;
  for (pugi::xml_node n : Xml_Root(doc).children("Nodo"))
    nodes.push_back(Read_Nodo(n, snmp));
  return nodes;
}

} // namespace

std::vector<TNodo> Load_MBus_Network(const std::filesystem::path& file, int product_type) {
  pugi::xml_document doc;
  if (!Load_Xml_File_If_Exists(doc, file))
    return {};
  return Read_Network(doc, product_type);
}

std::vector<TNodo> Parse_MBus_Network(std::string_view xml, const std::filesystem::path& what,
                                      int product_type) {
  pugi::xml_document doc;
  Load_Xml_Bytes(doc, xml, what);
  return Read_Network(doc, product_type);
}

MBus_Compile_Read Load_MBus_Network_For_Compile(const std::filesystem::path& file, int product_type) {
  MBus_Compile_Read read;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec))
    return read;
  const std::string text = Read_Input_File(file);
  pugi::xml_document doc;
  Load_Xml_Bytes(doc, text, file);
  read.Nodes = Read_Network(doc, product_type);
  auto line_of = [&](pugi::xml_node e) {
    const auto at = static_cast<size_t>(std::max<ptrdiff_t>(e.offset_debug(), 0));
    return 1 +
           std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(std::min(at, text.size())), '\n');
  };
  size_t k = 0;
  for (pugi::xml_node n : Xml_Root(doc).children("Nodo")) {
    const TNodo& node = read.Nodes[k++];
    read.Cut_After_Missing.push_back(!n.attribute("Cut_After"));
    if (!node.Enable || !read.Fault.empty())
      continue;
    size_t j = 0;
    for (pugi::xml_node v : n.children("Variabile")) {
      ++j;
      Attr_Lookup a(v);
      if (!One_Attr(a, "Enable") || !read.Fault.empty())
        continue;
      for (const char* name : {"Type", "Fun_Field", "Dim"})
        if (!Number_Attr<int32_t>(a, name)) {
          read.Fault = "line " + std::to_string(line_of(v)) + ": variable " + std::to_string(j) +
                       " of node " + std::to_string(k) + " " +
                       (v.attribute(name) ? "holds " + std::string(name) + "=\"" + v.attribute(name).value() +
                                                "\", which is not a number"
                                          : "lacks the attribute " + std::string(name));
          break;
        }
    }
  }
  return read;
}

void Save_MBus_Network(const std::filesystem::path& file, const std::vector<TNodo>& nodes, int product_type) {
  bool snmp = product_type == SNMP_Product_Type;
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
      if ((n.Var_List_Type == 1 || v.Type_Of_Data == Time_Point_Type) && v.TP_Mod_Regs)
        c = 6;
      else if (v.ForceInteger32 || v.Conv_Float)
        c = 4;
      total += static_cast<long long>(c) + (v.Scale ? 1 : 0);
    }
  }
  if (total == 0)
    return 1;
  return static_cast<int>(std::min<long long>(total, std::numeric_limits<int>::max()));
}

std::vector<std::string> Add_Map_Lines(const std::vector<TNodo>& nodes) {
  std::vector<std::string> lines{"ID Node; Node Description; Variable Description; Position; Length;"};
  long long a = 0;
  for (const TNodo& n : nodes) {
    if (!n.Enable)
      continue;
    std::string head = std::to_string(n.Effective_Address()) + "; " + n.Description + "; ";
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
      int length = v.Type_Of_Data == Time_Point_Type && v.TP_Mod_Regs ? 6
                   : v.ForceInteger32                                 ? 4
                                      : Dimension_Bytes(v.Dimension, v.Length);
      line(v.Description, length);
      if (v.Scale)
        line("Scale - " + v.Description, 1);
    }
  }
  return lines;
}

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
  auto chosen = dialogs.Save_File_Name(o);
  if (!chosen)
    return false;
  Write_Text_Lines(Add_Map_File(*chosen), Add_Map_Lines(nodes));
  return true;
}

} // namespace weldar
