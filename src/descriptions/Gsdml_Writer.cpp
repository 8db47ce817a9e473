/*
 * Writes a product type's GSDML document, the XML device description of its PROFINET side, from
 * one row of the Variants table. Read_Gsdml_Inputs takes the input and output lengths and the
 * station name. They come from "ParGen.xml" or from the frame tables, as the row's Length_Source
 * and Station_Rule say. Check_Gsdml_Inputs checks only the lengths the file itself held.
 * Build_Gsdml turns the inputs into indented lines through Xml_Lines. Write_Gsdml_File runs these
 * steps in order and replaces the target only when the check passes; a type without a row passes
 * and nothing is written.
 */
#include "descriptions/Gsdml_Writer.h"

#include "app/Common_Routines.h"
#include "app/Maker_Identity.h"
#include "app/Product_Profile.h"
#include "descriptions/Length_Check.h"
#include "descriptions/Text_Format.h"
#include "platform/Ansi_Text.h"
#include "platform/Weldar_Error.h"
#include "platform/Xml_Doc.h"
#include "settings/ParGen_File.h"
#include "tables/Frame_Tables.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace weldar {

namespace {

// Where the two lengths come from.
enum class Length_Source {
  Elements,   // two elements of "ParGen.xml", each with its default
  J1939_Sums, // the byte sums of the J1939 frame tables
  NMEA_Sums,  // the byte sums of the NMEA 2000 frame tables
  DMX,        // by the direction of the DMX converter
  MBus,       // input from PROFINET_NB_OUT (0 gives 1), output always 4
};

// How the station name is chosen.
enum class Station_Rule {
  Project, // PROFINET_NAME_STA; missing or blank gives the default
  Serial,  // always "SERIAL"
  Empty,   // PROFINET_NAME_STA; only an empty text gives the default
};

// The words of the text list that differ between the variants.
struct Variant_Texts {
  const char* Name_DAP1;
  const char* Info_DAP1;
  const char* Info_M1;
  const char* W1; // after "FAP for " and "Description of FAP for "
  const char* Name_M_PB1;
  const char* W2; // after "Description of " and "Module of a "
  const char* W3; // after "Description of module of a ", "Digital input ", "Digital input bit "
};

// The words are used as written, trailing blanks included: with Serial_Texts, IDT_NAME_FAP becomes
// "FAP for SerialPort ".
constexpr Variant_Texts CAN_Texts{"CAN", "Profinet CAN Adapter", "device CAN", "CAN", "CAN", "CAN", "CAN"};
constexpr Variant_Texts DNet_Master_Texts{"DEVICENET",        "Profinet DEVICENET Master Adapter",
                                          "device DEVICENET", "DEVICENET",
                                          "DEVICENET ",       "DEVICENET",
                                          "DEVICENET"};
constexpr Variant_Texts DNet_Slave_Texts{"DEVICENET",        "Profinet DEVICENET Slave Adapter",
                                         "device DEVICENET", "DEVICENET",
                                         "DEVICENET ",       "DEVICENET",
                                         "DEVICENET"};
constexpr Variant_Texts Profibus_Texts{"PROFIBUSslave", "PROFIBUS Adapter", "device PROFIBUSSlave",
                                       "PROFIBUSSlave", "PROFIBUSSlave ",   "PROFIBUSSlave",
                                       "PROFIBUSSlave"};
constexpr Variant_Texts Modbus_Master_Texts{"Serial",
                                            "Profinet MODBUS Master Adapter",
                                            "dispositivo MODBUS",
                                            "MODBUS",
                                            "PROFIBUS slave",
                                            "MODBUS master",
                                            "MODBUS master"};
constexpr Variant_Texts Modbus_Slave_Texts{"Serial",
                                           "Profinet MODBUS Slave Adapter",
                                           "dispositivo MODBUS",
                                           "MODBUS",
                                           "PROFIBUS slave",
                                           "MODBUS Slave",
                                           "MODBUS Slave"};
constexpr Variant_Texts J1939_Texts{
    "J1939Device", "Profinet J1939 Adapter", "device J1939", "J1939", "J1939 Slave ", "J1939", "J1939"};
constexpr Variant_Texts NMEA2000_Texts{"NMEA2000Device", "Profinet NMEA2000 Adapter", "device NMEA2000",
                                       "NMEA2000",       "NMEA2000 Slave ",           "NMEA2000",
                                       "NMEA2000"};
constexpr Variant_Texts NMEA_2000_Texts{"NMEA2000Device", "Profinet NMEA 2000 Adapter", "device NMEA 2000",
                                        "NMEA 2000",      "NMEA 2000 Slave ",           "NMEA 2000",
                                        "NMEA 2000"};
constexpr Variant_Texts CANopen_Texts{"CANOPEN",       "Profinet CANOPEN Adapter", "CANOPEN Device",
                                      "CANOPEN",       "CANOPEN Master ",          "CANOPEN",
                                      "CANOPEN module"};
constexpr Variant_Texts Serial_Texts{"Serial",      "Profinet SerialPort  Adapter", "device SerialPort ",
                                     "SerialPort ", "SerialPort  Slave ",           "SerialPort ",
                                     "SerialPort "};
constexpr Variant_Texts MBus_Texts{
    "MBmaster",   "Profinet MBUS master Adapter", "dispositivo MBUS", "MBUS", "MBUS master ", "MBUS master",
    "MBUS master"};
constexpr Variant_Texts Modbus_TCP_Master_Texts{
    "TCPmaster",  "Modbus TCP Master Adapter", "Modbus TCP Device", "Modbus TCP", "Modbus TCP Master ",
    "Modbus TCP", "Modbus TCP Master"};
constexpr Variant_Texts Modbus_TCP_Slave_Texts{
    "TCPSlave",        "Modbus TCP Slave Adapter", "device ModBusTCPSlave", "ModBusTCPSlave",
    "ModBusTCPSlave ", "ModBusTCPSlave",           "ModBusTCPSlave"};
constexpr Variant_Texts EtherNetIP_Texts{"EtherNet/IP",        "Profinet EtherNet/IP Adapter",
                                         "device EtherNet/IP", "EtherNet/IP",
                                         "EtherNet/IP",        "EtherNet/IP",
                                         "EtherNet/IP"};
constexpr Variant_Texts SNMP_Texts{"SNMPAgent",  "SNMP Agent Adapter", "device SNMPAgent", "SNMPAgent",
                                   "SNMPAgent ", "SNMPAgent",          "SNMPAgent"};
constexpr Variant_Texts DMX_Texts{"DMXSlave",  "DMX Adapter", "device DMXSlave", "DMXSlave",
                                  "DMXSlave ", "DMXSlave",    "DMXSlave"};
constexpr Variant_Texts Ethernet_Texts{"ETHERNETDevice", "Profinet ETHERNET Adapter", "device ETHERNET",
                                       "ETHERNET",       "ETHERNET Device ",          "ETHERNET",
                                       "ETHERNET"};

// What sets a variant's document or window apart from the others.
enum Quirk : uint32_t {
  // The bits combine; a row ORs the ones it needs into Quirks, and rows that name none get 0.
  Wide_Name_Window = 1u << 0,   // the file-name window is wider and moves the user and date parts right
  Utf8_Declaration = 1u << 1,   // the XML declaration names UTF-8 (else ISO 8859-1)
  Profibus_IO_Limits = 1u << 2, // IOConfigData of a PROFIBUS slave: 250 bytes each way
  Second_Module = 1u << 3,      // a second input/output module beyond one module's capacity
};

// One row per product type. Variant_Of returns the first row whose Type matches, so a type must
// appear only once. The element names and defaults matter only for the sources that read them:
// Elements uses both; MBus uses In_Element and In_Default, and takes Out_Default as the fixed
// output.
struct Gsdml_Variant {
  int Type;
  const char* Order_Number;
  Length_Source Source;
  const char* In_Element;
  long long In_Default;
  const char* Out_Element;
  long long Out_Default;
  Station_Rule Station;
  const char* Default_Station;
  bool Set_A; // subslot 0, no NumberOfAR, module ident 1
  bool Set_B; // module allowed in slot 1, short reduction ratios, IDT_Input / IDT_Output
  const Variant_Texts* Texts;
  uint32_t Quirks = 0; // Quirk bits
};

using S = Length_Source;
using R = Station_Rule;

// Which element feeds which direction is set per row and differs between rows. Type 0 takes its
// input from PROFINET_NB_OUT, while type 1 takes it from PROFINET_NB_IN. A pair should change only
// together with the product side it describes.
const Gsdml_Variant Variants[] = {
    {0, "GZ000-A1", S::Elements, "PROFINET_NB_OUT", 1438, "PROFINET_NB_IN", 1438, R::Project, "SERIAL", false,
     false, &CAN_Texts},
    {27, "GZ027", S::Elements, "PROFINET_NB_OUT", 1438, "PROFINET_NB_IN", 1438, R::Project, "SERIAL", false,
     false, &CAN_Texts},
    {1, "GZ001-A1", S::Elements, "PROFINET_NB_IN", 1438, "PROFINET_NB_OUT", 1438, R::Serial, "SERIAL", false,
     false, &DNet_Master_Texts},
    {2, "GZ002-A1", S::Elements, "DNETS_NB_OUT", 455, "DNETS_NB_IN", 455, R::Serial, "SERIAL", false, false,
     &DNet_Slave_Texts},
    {3, "GZ003-A1", S::Elements, "PROFIBUS_SLAVE_NB_OUT", 0, "PROFIBUS_SLAVE_NB_IN", 0, R::Serial, "SERIAL",
     false, false, &Profibus_Texts, Profibus_IO_Limits},
    {4, "GZ004-A1", S::Elements, "MODBUS_MASTER_NB_OUT", 512, "MODBUS_MASTER_NB_IN", 512, R::Project,
     "SERIAL", false, true, &Modbus_Master_Texts},
    {25, "GZ025", S::Elements, "MODBUS_MASTER_NB_OUT", 512, "MODBUS_MASTER_NB_IN", 512, R::Project, "SERIAL",
     false, true, &Modbus_Master_Texts, Wide_Name_Window},
    {5, "GZ005-A1", S::Elements, "MODBUS_SLAVE_NB_OUT", 512, "MODBUS_SLAVE_NB_IN", 512, R::Empty, "gz005",
     true, true, &Modbus_Slave_Texts},
    {26, "GZ026", S::Elements, "MODBUS_SLAVE_NB_OUT", 512, "MODBUS_SLAVE_NB_IN", 512, R::Empty, "gz005", true,
     true, &Modbus_Slave_Texts, Wide_Name_Window},
    {6, "GZ006", S::J1939_Sums, nullptr, 0, nullptr, 0, R::Project, "SERIAL", true, false, &J1939_Texts},
    {14, "GZ014", S::J1939_Sums, nullptr, 0, nullptr, 0, R::Serial, "SERIAL", false, false, &J1939_Texts},
    {7, "GZ007", S::NMEA_Sums, nullptr, 0, nullptr, 0, R::Project, "SERIAL", true, false, &NMEA2000_Texts},
    {28, "GZ028", S::NMEA_Sums, nullptr, 0, nullptr, 0, R::Project, "SERIAL", true, false, &NMEA_2000_Texts},
    {8, "GZ008", S::Elements, "PROFINET_NB_OUT", 1440, "PROFINET_NB_IN", 1440, R::Serial, "SERIAL", false,
     false, &CANopen_Texts},
    {24, "GZ024", S::Elements, "PROFINET_NB_OUT", 1440, "PROFINET_NB_IN", 1440, R::Project, "SERIAL", false,
     false, &CANopen_Texts},
    {9, "GZ009", S::Elements, "PROFINET_NB_IN", 500, "PROFINET_NB_OUT", 500, R::Project, "SERIAL", true,
     false, &Serial_Texts, Utf8_Declaration},
    {10, "GZ010-B2", S::MBus, "PROFINET_NB_OUT", 1439, nullptr, 4, R::Project, "devicefl", false, false,
     &MBus_Texts},
    {11, "GZ011", S::Elements, "MODBUS_TCP_MASTER_NB_OUT", 512, "MODBUS_TCP_MASTER_NB_IN", 512, R::Project,
     "SERIAL", false, false, &Modbus_TCP_Master_Texts, Second_Module},
    {12, "GZ012-A1", S::Elements, "MODBUS_TCP_Slave_NB_OUT", 512, "MODBUS_TCP_Slave_NB_IN", 512, R::Project,
     "SERIAL", false, false, &Modbus_TCP_Slave_Texts},
    {13, "GZ013-A1", S::Elements, "PROFINET_NB_OUT", 496, "PROFINET_NB_IN", 496, R::Serial, "SERIAL", false,
     false, &EtherNetIP_Texts},
    {20, "GZ020-A1", S::Elements, "PROFINET_NB_IN", 1024, "PROFINET_NB_OUT", 1024, R::Project, "SERIAL",
     false, false, &SNMP_Texts},
    {22, "GZ022-A1", S::DMX, nullptr, 0, nullptr, 0, R::Serial, "SERIAL", false, false, &DMX_Texts},
    {29, "GZ029", S::DMX, nullptr, 0, nullptr, 0, R::Serial, "SERIAL", false, false, &DMX_Texts,
     Wide_Name_Window},
    {31, "GZ031", S::Elements, "PROFINET_NB_OUT", 512, "PROFINET_NB_IN", 512, R::Project, "SERIAL", true,
     false, &Ethernet_Texts},
};

// A linear search over the table. nullptr marks a type without a GSDML document: Build_Gsdml then
// returns no lines, Read_Gsdml_Inputs returns empty inputs, and the other public functions report
// false or pass.
const Gsdml_Variant* Variant_Of(int type) {
  for (const auto& v : Variants)
    if (v.Type == type)
      return &v;
  return nullptr;
}

// The data bytes of a frame table's used rows, read through the table's
// description and counted as the compile counts them, so that the module's
// lengths are the device's data areas. A row whose count does not convert
// stops the writer with the file, the row's line and the attribute.
long long Frame_Table_Sum(Frame_Table_Kind kind, int product_type, const std::filesystem::path& file) {
  // Only the first grid of the table description and of the loaded file is summed.
  const Table_Def def = Frame_Table(kind, product_type);
  const Grid_Def& grid = def.Grids[0];
  const Table_Content data = Load_Table_File(def, file);
  const Grid_Content& rows = data.Grids[0];
  long long sum = 0;
  // Rows past Used_Rows are not counted, whatever they hold.
  for (int r = 0, used = Used_Rows(grid, rows); r < used; ++r) {
    const std::optional<long long> bytes = Frame_Row_Bytes(kind, grid, rows.Rows[r]);
    if (!bytes) {
      // The error names the TP_NByte column's attribute and the raw text of the row, together with
      // the source line and the 1-based row number.
      const Field_Def& count = grid.Fields[grid.Column_Of("TP_NByte")];
      throw Weldar_Error(file, "line " + std::to_string(rows.Source_Lines[r]) + ": row " +
                                   std::to_string(r + 1) + " of " + def.Root + ": the attribute " +
                                   count.Attribute + " holds \"" + rows.Rows[r][count.Column] +
                                   "\", which is not a number of bytes");
    }
    // Summed in long long, so many large rows cannot overflow an int.
    sum += *bytes;
  }
  return sum;
}

// An empty frame table gives 0, which becomes 1, so each direction keeps a data item; a sum of 12
// stays 12.
long long At_Least_One(long long sum) { return sum == 0 ? 1 : sum; }

// A name is DNS-compatible when it is dot-separated labels of letters, digits
// and hyphens, each 1 to 63 characters, neither beginning nor ending with a
// hyphen (the form the GSDML schema asks of DNS_CompatibleName).
bool Is_Dns_Compatible(std::string_view name) {
  size_t start = 0;
  while (true) {
    // An empty name, a leading or trailing dot, or ".." all yield an empty label and fail. "gz005"
    // passes; "my_station" fails on the underscore.
    size_t end = name.find('.', start);
    std::string_view label =
        name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
      return false;
    for (char c : label)
      if (!(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && c != '-')
        return false;
    if (end == std::string_view::npos)
      return true;
    start = end + 1;
  }
}

// Builds the document's lines with one tab of indentation per level; every
// attribute value and text goes through Xml_Escape.
class Xml_Lines {
public:
  using Attributes = std::vector<std::pair<const char*, std::string>>;

  // Indentation is the depth of open elements at the time of writing. Open writes before pushing
  // and Close pops before writing, so the start and end tags line up.
  void Line(const std::string& text) { Lines.push_back(std::string(Stack.size(), '\t') + text); }
  void Open(const char* name, const Attributes& attributes = {}) {
    Line("<" + Tag(name, attributes) + ">");
    Stack.push_back(name);
  }
  void Empty(const char* name, const Attributes& attributes) { Line("<" + Tag(name, attributes) + "/>"); }
  void Text(const char* name, const std::string& text) {
    Line("<" + std::string(name) + ">" + Xml_Escape(text) + "</" + name + ">");
  }
  // Every Close must match an earlier Open; the stack holds the names still to be closed.
  void Close() {
    std::string name = Stack.back();
    Stack.pop_back();
    Line("</" + name + ">");
  }
  // Comment and Line take their text as is, without Xml_Escape; only fixed texts reach them here.
  void Comment(const std::string& text) { Line("<!-- " + text + " -->"); }

  std::vector<std::string> Lines;

private:
  static std::string Tag(const char* name, const Attributes& attributes) {
    std::string s = name;
    for (const auto& [key, value] : attributes)
      s += std::string(" ") + key + "=\"" + Xml_Escape(value) + "\"";
    return s;
  }
  std::vector<std::string> Stack;
};

// One module of the module list: its data items and its parameter record. A
// direction without data (a length of 0, which the PROFIBUS and DeviceNet
// sides allow) has no data item: the schema and the engineering tools refuse
// an item of length 0.
struct Module_Entry {
  const char* Id;
  const char* Ident;
  const char* Submodule_Ident;
  int Number; // 1 or 2: the module's texts
  // A length of 0 or less writes no data item for that direction.
  long long Input, Output;
};

void Write_Module(Xml_Lines& x, const Module_Entry& m, bool set_b) {
  // The Number builds the text ids, so Number 2 refers to the IDT_NAME_M2 texts. Texts_Of adds
  // those only when second_module is set, so a module numbered 2 must be written only then.
  std::string n = std::to_string(m.Number);
  std::string name = "IDT_NAME_M" + n, info = "IDT_INFO_M" + n;
  std::string channel = name + "_IDT_REF_channel", base = name + "_Base_Parameters";
  x.Open("ModuleItem", {{"ID", m.Id}, {"ModuleIdentNumber", m.Ident}});
  x.Open("ModuleInfo");
  x.Empty("Name", {{"TextId", name}});
  x.Empty("InfoText", {{"TextId", info}});
  // Every module gets this same fixed order number.
  x.Empty("OrderNumber", {{"Value", "12345-0040-M"}});
  x.Close();
  x.Open("VirtualSubmoduleList");
  x.Open("VirtualSubmoduleItem", {{"ID", m.Id}, {"SubmoduleIdentNumber", m.Submodule_Ident}});
  x.Open("IOData", {{"IOPS_Length", "1"}, {"IOCS_Length", "1"}});
  if (m.Input > 0) {
    x.Open("Input");
    x.Empty("DataItem", {{"DataType", "OctetString"},
                         {"Length", std::to_string(m.Input)},
                         {"TextId", set_b ? "IDT_Input" : "IDT_Input_1"}});
    x.Close();
  }
  if (m.Output > 0) {
    x.Open("Output");
    x.Empty("DataItem", {{"DataType", "OctetString"},
                         {"Length", std::to_string(m.Output)},
                         {"TextId", set_b ? "IDT_Output" : "IDT_Output_1"}});
    x.Close();
  }
  x.Close(); // IOData
  x.Open("RecordDataList");
  // Record 128 holds 2 bytes. Const zeroes both, and the Ref reads bits 0 and 1 of byte 0 with
  // default 2. Values 0..2 are the three Assign contents that Build_Gsdml writes under
  // IDV_reaction_to_cpu_stop.
  x.Open("ParameterRecordDataItem", {{"Index", "128"}, {"Length", "2"}});
  x.Empty("Name", {{"TextId", channel}});
  x.Empty("Const", {{"ByteOffset", "0"}, {"Data", "0x00,0x00"}});
  x.Empty("Ref", {{"TextId", "IDT_REF_reaction_to_cpu_stop"},
                  {"Visible", "true"},
                  {"DataType", "BitArea"},
                  {"ByteOffset", "0"},
                  {"BitOffset", "0"},
                  {"BitLength", "2"},
                  {"DefaultValue", "2"},
                  {"AllowedValues", "0..2"},
                  {"ValueItemTarget", "IDV_reaction_to_cpu_stop"},
                  {"ID", "IDT_REF_reaction_to_cpu_stop"}});
  // The channel menu item points at the base menu item, which in turn references the parameter.
  // All these ids need matching entries in Texts_Of.
  x.Open("MenuList");
  x.Open("MenuItem", {{"ID", channel}});
  x.Empty("Name", {{"TextId", channel}});
  x.Empty("MenuRef", {{"MenuTarget", base}});
  x.Close();
  x.Open("MenuItem", {{"ID", base}});
  x.Empty("Name", {{"TextId", base}});
  x.Empty("ParameterRef", {{"ParameterTarget", "IDT_REF_reaction_to_cpu_stop"}});
  x.Close();
  x.Close(); // MenuList
  x.Close(); // ParameterRecordDataItem
  x.Close(); // RecordDataList
  x.Open("ModuleInfo");
  x.Empty("Name", {{"TextId", name}});
  x.Empty("InfoText", {{"TextId", info}});
  x.Close();
  x.Close(); // VirtualSubmoduleItem
  x.Close(); // VirtualSubmoduleList
  x.Close(); // ModuleItem
}

using Text_List = std::vector<std::pair<std::string, std::string>>;

// The list's order is the order of the ExternalTextList. Every TextId the document references must
// appear here, and the second module's texts are added at fixed places only when it exists.
Text_List Texts_Of(const Gsdml_Variant& v, bool second_module) {
  const Variant_Texts& t = *v.Texts;
  // Copied into std::string so that the concatenations below can join string literals with these
  // words.
  std::string w1 = t.W1, w2 = t.W2, w3 = t.W3;
  Text_List list = {
      {"IDT_INFO_Device", std::string(Maker().Name) + " Gateways"},
      {"IDT_NAME_DAP1", t.Name_DAP1},
      {"IDT_INFO_DAP1", t.Info_DAP1},
      {"IDT_SUBSLOT_1", "Subslot 1"},
      {"IDT_SUBSLOT_Interface", "Interface"},
      {"IDT_SUBSLOT_Port1", "Port 1"},
      {"IDT_SUBSLOT_Port2", "Port 2"},
      {"IDT_RECORD_NAME_Head", "Parameters of head module"},
      {"IDT_REF_Power", "Percent power"},
      {"IDT_NAME_VS1", "Submodule V1"},
      {"IDT_INFO_VS1", "Description of submodule V1"},
      {"IDT_NAME_IS", "I"},
      {"IDT_NAME_PS1", "P1"},
      {"IDT_NAME_PS2", "P2"},
      {"IDT_NAME_M1", "Module"},
      {"IDT_INFO_M1", t.Info_M1},
  };
  if (second_module) {
    list.push_back({"IDT_NAME_M2", "Module2"});
    list.push_back({"IDT_INFO_M2", "Modbus TCP Device 2"});
  }
  Text_List rest = {
      {"IDT_NAME_FAP", "FAP for " + w1},
      {"IDT_INFO_FAP", "Description of FAP for " + w1},
      {"IDT_RECORD_NAME_SlotCluster", "Parameters of the FAP"},
      {"IDT_REF_SlotClusterBegin", "Beginning of slot cluster"},
      {"IDT_NAME_M_PB1", t.Name_M_PB1},
      {"IDT_INFO_M_PB1", "Description of " + w2},
      {"IDT_NAME_S_PB1", "Module of a " + w2},
      {"IDT_INFO_S_PB1", "Description of module of a " + w3},
      {"IDT_PB_Input", "Digital input " + w3},
      {"IDT_PB_InputBit0", "Digital input bit " + w3},
      {"IDT_NAME_S1", "Submodule 1"},
      {"IDT_INFO_S1", "Description of submodule 1"},
  };
  list.insert(list.end(), rest.begin(), rest.end());
  // These ids match the ones Write_Module picks with the same Set_B flag.
  if (v.Set_B) {
    list.push_back({"IDT_Input", "Input byte"});
    list.push_back({"IDT_NAME_S2", "Submodule 2"});
    list.push_back({"IDT_INFO_S2", "Description of submodule 2"});
    list.push_back({"IDT_Output", "Output byte"});
  } else {
    list.push_back({"IDT_Input_1", "Input byte"});
    list.push_back({"IDT_Output_1", "Output word"});
  }
  list.push_back({"IDT_CATEGORY_DI", "Digital Input"});
  list.push_back({"IDT_INFO_DI", "Description of digital input"});
  list.push_back({"IDT_CATEGORY_DO", "Digital output"});
  list.push_back({"IDT_INFO_DO", "Description of digital output"});
  list.push_back({"IDT_NAME_M1_IDT_REF_channel", "Canale x"});
  if (second_module)
    list.push_back({"IDT_NAME_M2_IDT_REF_channel", "Canale x 2"});
  list.push_back({"IDT_REF_reaction_to_cpu_stop", "Reaction to CPU STOP"});
  list.push_back({"IDT_NAME_M1_Base_Parameters", "Base Parameters"});
  if (second_module)
    list.push_back({"IDT_NAME_M2_Base_Parameters", "Base Parameters 2"});
  return list;
}

// Texts of the value list, written with Value before TextId.
const std::pair<const char*, const char*> Assign_Texts[] = {
    {"IDT_ASSIGN_do_set_substitude_values", "Output substitute value"},
    {"IDT_ASSIGN_do_values_will_hold", "Keep last value"},
    {"IDT_ASSIGN_do_continue_counting", "Continue operation"},
};

// The type 11 module holds at most 1024 bytes per direction; the rest goes
// to a second module.
constexpr long long Module_Capacity = 1024;

} // namespace

// Also decides whether the newer GSDML name prefix is used for the file name.
bool Has_Gsdml_Variant(int product_type) { return Variant_Of(product_type) != nullptr; }

bool Gsdml_Wide_Name_Window(int product_type) {
  const Gsdml_Variant* v = Variant_Of(product_type);
  return v && (v->Quirks & Wide_Name_Window);
}

// Returns default inputs for a type without a row.
Gsdml_Inputs Read_Gsdml_Inputs(int product_type, const Project_Files& files) {
  const Gsdml_Variant* v = Variant_Of(product_type);
  Gsdml_Inputs in;
  if (!v)
    return in;
  const ParGen_Values values(product_type, files.ParGen);
  // Only the DMX and MBus sources look at whether the file exists.
  const bool have_pargen = values.File_Exists();

  // A length the file holds as a number is checked as the window checks it;
  // a missing element or another text takes the variant's default.
  auto take = [&](const char* element, long long fallback) {
    std::optional<long long> n = ParGen_Number(values, element);
    if (n)
      in.From_ParGen.push_back({element, *n});
    return n.value_or(fallback);
  };
  switch (v->Source) {
  case Length_Source::Elements:
    in.Input_Length = take(v->In_Element, v->In_Default);
    in.Output_Length = take(v->Out_Element, v->Out_Default);
    break;
  case Length_Source::J1939_Sums:
    // Input comes from the receive table and output from the transmit table, each raised to at
    // least 1; Frame_Table_Sum throws Weldar_Error on a row it cannot count.
    in.Input_Length =
        At_Least_One(Frame_Table_Sum(Frame_Table_Kind::J1939_Receive, product_type, files.J1939_Rec_Frames));
    in.Output_Length = At_Least_One(
        Frame_Table_Sum(Frame_Table_Kind::J1939_Transmit, product_type, files.J1939_Send_Frames));
    break;
  case Length_Source::NMEA_Sums:
    in.Input_Length =
        At_Least_One(Frame_Table_Sum(Frame_Table_Kind::NMEA_Receive, product_type, files.NMEA_Rec_Frames));
    in.Output_Length =
        At_Least_One(Frame_Table_Sum(Frame_Table_Kind::NMEA_Transmit, product_type, files.NMEA_Send_Frames));
    break;
  case Length_Source::DMX:
    // The converter carries the channels in one direction; the other has one byte.
    if (have_pargen && values.Text("DMX_TYPE", "1") == "0") {
      in.Input_Length = take("PROFINET_NB_OUT", 512);
      in.Output_Length = 1;
    } else {
      in.Input_Length = 1;
      in.Output_Length = take("PROFINET_NB_IN", 512);
    }
    break;
  case Length_Source::MBus:
    // 0 is written as 1, and checked as written.
    in.Input_Length = have_pargen ? take(v->In_Element, v->In_Default) : 1;
    if (in.Input_Length == 0) {
      in.Input_Length = 1;
      for (Taken_Length& t : in.From_ParGen)
        t.Value = 1;
    }
    in.Output_Length = v->Out_Default;
    break;
  }

  // Checked against the product type rather than the project's file, and thrown as
  // std::logic_error rather than Weldar_Error.
  if (v->Station != Station_Rule::Serial && !Find_ParGen_Element(product_type, "PROFINET_NAME_STA"))
    throw std::logic_error("the GSDML of product type " + std::to_string(product_type) +
                           " names its station, but its ParGen.xml has no station name");
  std::string name = values.Text("PROFINET_NAME_STA", "");
  switch (v->Station) {
  // Project: a blank name such as "  " gives the default, while a name with text is kept
  // untrimmed. Empty: only "" gives the default, so "  " is kept and later fails the DNS test in
  // Build_Gsdml.
  case Station_Rule::Project: in.Station_Name = Trim_Blanks(name).empty() ? v->Default_Station : name; break;
  case Station_Rule::Serial: in.Station_Name = "SERIAL"; break;
  case Station_Rule::Empty: in.Station_Name = name.empty() ? v->Default_Station : name; break;
  }
  return in;
}

// Returns no lines for a type without a row.
std::vector<std::string> Build_Gsdml(int product_type, const Gsdml_Inputs& in) {
  const Gsdml_Variant* v = Variant_Of(product_type);
  if (!v)
    return {};
  // Second_Module is set only on the type 11 row.
  const bool two_modules = (v->Quirks & Second_Module) != 0;
  // For example, input 1500 and output 200 need a second module. IDM_1 then carries 1024 and 200,
  // and IDM_2 carries 476 and -824, so IDM_2 writes no output item.
  const bool second_module =
      two_modules && (in.Input_Length > Module_Capacity || in.Output_Length > Module_Capacity);
  const std::string family(Profile_Of(product_type).Device_Code);

  // The engineering tool takes DNS_CompatibleName as the device's name on the
  // network, so it must be a DNS name: the station name trimmed when it is
  // one, the variant's own default name otherwise.
  std::string trimmed(Trim_Blanks(in.Station_Name));
  // " Gateway-1 " gives "Gateway-1", while "Station 1" fails on the blank and takes the row's
  // Default_Station.
  std::string dns_name = Is_Dns_Compatible(trimmed) ? trimmed : v->Default_Station;

  Xml_Lines x;
  x.Line((v->Quirks & Utf8_Declaration) ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                        : "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>");
  x.Comment("A fieldbus integration example.");
  x.Open("ISO15745Profile",
         {{"xmlns", "http://www.profibus.com/GSDML/2003/11/DeviceProfile"},
          {"xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance"},
          {"xsi:schemaLocation",
           "http://www.profibus.com/GSDML/2003/11/DeviceProfile ..\\xsd\\GSDML-DeviceProfile-v2.31.xsd"}});
  x.Open("ProfileHeader");
  x.Text("ProfileIdentification", "PROFINET Device Profile");
  x.Text("ProfileRevision", "1.00");
  x.Text("ProfileName", "Device Profile for PROFINET Devices");
  x.Text("ProfileSource", "PROFIBUS Nutzerorganisation e. V. (PNO)");
  x.Text("ProfileClassID", "Device");
  x.Open("ISO15745Reference");
  x.Text("ISO15745Part", "4");
  x.Text("ISO15745Edition", "1");
  x.Text("ProfileTechnology", "GSDML");
  x.Close();
  x.Close(); // ProfileHeader

  x.Open("ProfileBody");
  // Both ids are written in hexadecimal with a 0x prefix and a width of 4.
  x.Open("DeviceIdentity", {{"VendorID", Hex_0x(Maker().Profinet_Vendor_ID, 4)},
                            {"DeviceID", Hex_0x(Profinet_Device_ID(product_type), 4)}});
  x.Empty("InfoText", {{"TextId", "IDT_INFO_Device"}});
  x.Empty("VendorName", {{"Value", std::string(Maker().Name)}});
  x.Close();
  x.Open("DeviceFunction");
  x.Empty("Family", {{"MainFamily", "Gateway"}, {"ProductFamily", family}});
  x.Close();

  x.Open("ApplicationProcess");
  x.Open("DeviceAccessPointList");
  // ImplementationType takes the station name as chosen, untrimmed; only DNS_CompatibleName uses
  // the checked name.
  x.Open("DeviceAccessPointItem", {{"PNIO_Version", "V2.3"},
                                   {"RequiredSchemaVersion", "V2.25"},
                                   {"ID", "IDD_1"},
                                   {"PhysicalSlots", "0..4"},
                                   {"ModuleIdentNumber", "0x00000001"},
                                   {"MinDeviceInterval", "64"},
                                   {"ImplementationType", in.Station_Name},
                                   {"DNS_CompatibleName", dns_name},
                                   {"FixedInSlots", "0"},
                                   {"ObjectUUID_LocalIndex", "1"},
                                   {"MultipleWriteSupported", "true"},
                                   {"MaxSupportedRecordSize", "8192"},
                                   {"ParameterizationSpeedupSupported", "true"},
                                   {"PowerOnToCommReady", "350"},
                                   {"DeviceAccessSupported", "true"},
                                   {"SharedDeviceSupported", "true"},
                                   {"CheckDeviceID_Allowed", "false"},
                                   {"NameOfStationNotTransferable", "true"}});
  x.Open("ModuleInfo");
  x.Empty("Name", {{"TextId", "IDT_NAME_DAP1"}});
  x.Empty("InfoText", {{"TextId", "IDT_INFO_DAP1"}});
  x.Empty("VendorName", {{"Value", std::string(Maker().Name)}});
  x.Empty("OrderNumber", {{"Value", v->Order_Number}});
  x.Close();
  x.Open("SubslotList");
  // Set_A rows number the first subslot 0, the others 1.
  x.Empty("SubslotItem", {{"SubslotNumber", v->Set_A ? "0" : "1"}, {"TextId", "IDT_SUBSLOT_1"}});
  x.Empty("SubslotItem", {{"SubslotNumber", "32768"}, {"TextId", "IDT_SUBSLOT_Interface"}});
  x.Empty("SubslotItem", {{"SubslotNumber", "32769"}, {"TextId", "IDT_SUBSLOT_Port1"}});
  x.Empty("SubslotItem", {{"SubslotNumber", "32770"}, {"TextId", "IDT_SUBSLOT_Port2"}});
  x.Close();
  // PROFIBUS slave rows are limited to 250 bytes each way; every other row gets 1440 each way and
  // 2880 in total.
  if (v->Quirks & Profibus_IO_Limits)
    x.Empty("IOConfigData", {{"MaxInputLength", "250"}, {"MaxOutputLength", "250"}});
  else
    x.Empty("IOConfigData",
            {{"MaxInputLength", "1440"}, {"MaxOutputLength", "1440"}, {"MaxDataLength", "2880"}});
  x.Open("UseableModules");
  // Set_B rows let IDM_1 go into slot 1, while the others fix it there. IDM_2 is fixed in slot 2
  // and listed only when the second module exists.
  x.Empty("ModuleItemRef",
          {{"ModuleItemTarget", "IDM_1"}, {v->Set_B ? "AllowedInSlots" : "FixedInSlots", "1"}});
  if (second_module)
    x.Empty("ModuleItemRef", {{"ModuleItemTarget", "IDM_2"}, {"FixedInSlots", "2"}});
  x.Close();
  x.Open("VirtualSubmoduleList");
  x.Open("VirtualSubmoduleItem", {{"ID", "IDS_V1"}, {"SubmoduleIdentNumber", "0x00000000"}});
  x.Empty("IOData", {{"IOPS_Length", "1"}, {"IOCS_Length", "1"}});
  x.Open("ModuleInfo");
  x.Empty("Name", {{"TextId", "IDT_NAME_VS1"}});
  x.Empty("InfoText", {{"TextId", "IDT_INFO_VS1"}});
  x.Close();
  x.Close(); // VirtualSubmoduleItem
  x.Close(); // VirtualSubmoduleList
  x.Open("SystemDefinedSubmoduleList");
  x.Open("InterfaceSubmoduleItem", {{"ID", "IDS_I"},
                                    {"SubmoduleIdentNumber", "0x00000001"},
                                    {"SubslotNumber", "32768"},
                                    {"TextId", "IDT_NAME_IS"},
                                    {"SupportedRT_Classes", "RT_CLASS_1"},
                                    {"SupportedProtocols", "SNMP;LLDP"},
                                    {"SupportedMibs", "MIB2"}});
  // Set_A rows leave out NumberOfAR; the others allow 2.
  if (v->Set_A)
    x.Open("ApplicationRelations");
  else
    x.Open("ApplicationRelations", {{"NumberOfAR", "2"}});
  x.Empty(
      "TimingProperties",
      {{"SendClock", "32"}, {"ReductionRatio", v->Set_B ? "1 2 4 8 16 32" : "1 2 4 8 16 32 64 128 256 512"}});
  x.Close(); // ApplicationRelations
  x.Close(); // InterfaceSubmoduleItem
  // Ports 1 and 2 take subslots 32769 and 32770, the ones the SubslotList gives the port texts.
  for (int port = 1; port <= 2; ++port)
    x.Empty("PortSubmoduleItem", {{"ID", "IDS_P" + std::to_string(port)},
                                  {"SubmoduleIdentNumber", "0x00000002"},
                                  {"SubslotNumber", std::to_string(32768 + port)},
                                  {"TextId", "IDT_NAME_PS" + std::to_string(port)},
                                  {"MaxPortRxDelay", "350"},
                                  {"MaxPortTxDelay", "160"}});
  x.Close(); // SystemDefinedSubmoduleList
  x.Comment(
      "This element tells the engineering tool that the DAP supports fieldbus integration (slot clusters).");
  x.Line("<!-- FieldbusIntegrationSlots MaxSupported=\"127\" Range=\"100..9999\"/-->");
  x.Close(); // DeviceAccessPointItem
  x.Close(); // DeviceAccessPointList

  x.Open("ModuleList");
  x.Comment("The \"normal\" module carrying the FAP.");
  // The type 11 path caps IDM_1 at Module_Capacity each way and writes IDM_2 for the remainder.
  if (two_modules) {
    Write_Module(x,
                 {"IDM_1", "0x00000002", "0x00000001", 1, std::min(in.Input_Length, Module_Capacity),
                  std::min(in.Output_Length, Module_Capacity)},
                 v->Set_B);
    if (second_module)
      Write_Module(x,
                   {"IDM_2", "0x00000002", "0x00000002", 2, in.Input_Length - Module_Capacity,
                    in.Output_Length - Module_Capacity},
                   v->Set_B);
  } else {
    // A single module carries both full lengths. Its ident is 1 for Set_A rows and 2 for the
    // others.
    Write_Module(
        x,
        {"IDM_1", v->Set_A ? "0x00000001" : "0x00000002", "0x00000001", 1, in.Input_Length, in.Output_Length},
        v->Set_B);
  }
  x.Close(); // ModuleList

  x.Open("ValueList");
  x.Open("ValueItem", {{"ID", "IDV_reaction_to_cpu_stop"}});
  x.Open("Assignments");
  // Contents 0, 1 and 2 are the Ref's AllowedValues, and the TextIds come from Assign_Texts in
  // order.
  for (int k = 0; k < 3; ++k)
    x.Empty("Assign", {{"TextId", Assign_Texts[k].first}, {"Content", std::to_string(k)}});
  x.Close();
  x.Close();
  x.Close(); // ValueList

  x.Open("CategoryList");
  x.Open("CategoryItem", {{"ID", "IDC_DI"}, {"TextId", "IDT_CATEGORY_DI"}});
  x.Empty("InfoText", {{"TextId", "IDT_INFO_DI"}});
  x.Close();
  x.Open("CategoryItem", {{"ID", "IDC_DO"}, {"TextId", "IDT_CATEGORY_DO"}});
  x.Empty("InfoText", {{"TextId", "IDT_INFO_DO"}});
  x.Close();
  x.Close(); // CategoryList

  x.Open("ExternalTextList");
  x.Open("PrimaryLanguage");
  for (const auto& [id, value] : Texts_Of(*v, second_module))
    x.Empty("Text", {{"TextId", id}, {"Value", value}});
  // These texts follow Texts_Of's list, with Value written before TextId.
  for (const auto& [id, value] : Assign_Texts)
    x.Empty("Text", {{"Value", value}, {"TextId", id}});
  x.Close(); // PrimaryLanguage
  x.Close(); // ExternalTextList
  x.Close(); // ApplicationProcess
  x.Close(); // ProfileBody
  x.Close(); // ISO15745Profile
  // The lines are moved out, since x is not used again.
  return std::move(x.Lines);
}

// Only the lengths read from "ParGen.xml" are checked; defaults, frame sums and the 1 that MBus
// writes for 0 are taken as given.
Check_Result Check_Gsdml_Inputs(int product_type, const Gsdml_Inputs& in) {
  return Check_Taken_Lengths(product_type, in.From_ParGen);
}

Check_Result Write_Gsdml_File(int product_type, const Project_Files& files,
                              const std::filesystem::path& target) {
  if (!Has_Gsdml_Variant(product_type))
    return Check_Result::Pass();
  const Gsdml_Inputs in = Read_Gsdml_Inputs(product_type, files);
  // A failed check returns at once, so the target file is left as it was.
  if (Check_Result r = Check_Gsdml_Inputs(product_type, in); !r.Ok())
    return r;
  Write_Text_Lines(target, Build_Gsdml(product_type, in));
  return Check_Result::Pass();
}

} // namespace weldar
