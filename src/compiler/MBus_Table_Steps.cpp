// The M-Bus products' network and SNMP map in the banks: the network of
// "M_Bus.xml" (read through the M-Bus model) laid out for the converter, the
// fields of the M-Bus parameter and network records that "ParGen.xml" sets,
// and the SNMP objects of the agent's fixed map.
#include "app/Common_Routines.h"
#include "compiler/Device_Records.h"
#include "compiler/MBus_Records.h"
#include "compiler/Param_Steps.h"
#include "compiler/Table_Steps.h"
#include "mbus/MBus_Network.h"
#include "platform/Ansi_Text.h"
#include "platform/Weldar_Error.h"
#include "platform/Xml_Doc.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

namespace weldar {

namespace {

// A field of an M-Bus record by its name in the record's description; a
// name that is not there stops the build.
consteval Field Named(std::span<const Field> layout, std::string_view name) {
  // The layout is searched in order, so if two fields share a name the first one wins. Reaching
  // the throw inside a consteval function is not a constant expression, so a misspelt name fails
  // compilation instead of failing at run time.
  for (const Field& f : layout)
    if (f.Name == name)
      return f;
  throw "no such field";
}

namespace MBP_F {
// Each field is resolved at compile time against the M-Bus parameter record's layout, so renaming
// an entry there without updating these names stops the build.
inline constexpr Field Baud = Named(MBP::Layout, "meter_baud");
inline constexpr Field Baud_2 = Named(MBP::Layout, "meter_baud_2");
inline constexpr Field Parity = Named(MBP::Layout, "meter_parity");
inline constexpr Field Parity_2 = Named(MBP::Layout, "meter_parity_2");
inline constexpr Field IP = Named(MBP::Layout, "ip_address");
inline constexpr Field Mask = Named(MBP::Layout, "subnet_mask");
inline constexpr Field Gateway = Named(MBP::Layout, "gateway");
inline constexpr Field Port_54 = Named(MBP::Layout, "port_54");
inline constexpr Field Port_56 = Named(MBP::Layout, "port_56");
inline constexpr Field Station = Named(MBP::Layout, "station_name");
inline constexpr Field Input = Named(MBP::Layout, "input_bytes");
inline constexpr Field Output = Named(MBP::Layout, "output_bytes");
inline constexpr Field Aux_Int = Named(MBP::Layout, "snmp_aux_int_size");
} // namespace MBP_F

namespace MBN_F {
// These are looked up in the network record's own layout. The same name can therefore sit at a
// different offset here than in MBP_F.
inline constexpr Field IP = Named(MBN::Layout, "ip_address");
inline constexpr Field Mask = Named(MBN::Layout, "subnet_mask");
inline constexpr Field Gateway = Named(MBN::Layout, "gateway");
inline constexpr Field Port_54 = Named(MBN::Layout, "port_54");
inline constexpr Field Port_56 = Named(MBN::Layout, "port_56");
inline constexpr Field Station = Named(MBN::Layout, "station_name");
inline constexpr Field Input = Named(MBN::Layout, "input_bytes");
inline constexpr Field Output = Named(MBN::Layout, "output_bytes");
inline constexpr Field Baud = Named(MBN::Layout, "meter_baud");
inline constexpr Field Parity = Named(MBN::Layout, "meter_parity");
inline constexpr Field SNMP_Options = Named(MBN::Layout, "snmp_options");
inline constexpr Field User = Named(MBN::Layout, "snmpv3_user");
inline constexpr Field Auth = Named(MBN::Layout, "snmpv3_auth_pass");
inline constexpr Field Priv = Named(MBN::Layout, "snmpv3_priv_pass");
inline constexpr Field Contact = Named(MBN::Layout, "snmp_contact");
inline constexpr Field Location = Named(MBN::Layout, "snmp_location");
} // namespace MBN_F

// Set_Records writes this into both port fields of the parameter record, and Encode_MBus_Network
// writes it into the network tail.
constexpr uint16_t Profinet_Ethertype = 34964; // 0x8894, IEC 61158-6-10
// Set_Records writes this into both port fields of the network record.
constexpr uint16_t Modbus_TCP_Port = 502;
// Read_Settings clamps the configured output size into 1..Max_Output; it is also the size used
// when there is no settings file.
constexpr uint32_t Max_Output = 1439;
// With an SNMP agent the output size ignores "PROFINET_NB_OUT" and is always this value.
constexpr uint32_t SNMP_Output = 1024;
// Only nodes that survive filtering count; the check runs once, after every node has been planned.
constexpr int Max_Nodes = 255;           // the tail counts the nodes in one byte
// Make_Plan compares the running process image address with this limit after each node's
// variables. Reaching exactly 0x10000 is accepted; going past it is refused.
constexpr long long Max_Image = 0x10000; // process image addresses are 16-bit
constexpr size_t Max_VIF_Text = 255;     // its length is one byte
// A node's Cut_After + 1 is capped here. A node whose Cut_After element was missing gets this full
// value.
constexpr unsigned Max_Frames = 250;
// These bits are OR'd into Plan_Variable::Options. Int32 and Float each give a 4-byte value, and
// Six_Byte_Time changes the size only for Time_Point_Type variables.
constexpr uint8_t Option_BCD = 1, Option_Swap = 2, Option_Six_Byte_Time = 4, Option_Int32 = 8,
                  Option_Float = 16;

using Ip4 = std::array<uint8_t, 4>;

// One enabled variable as it will be encoded. Source points into MBus_Plan::Network. That vector
// is filled before any pointer is taken and never resized afterwards, so the pointer lives as long
// as the plan.
struct Plan_Variable {
  const TVariabile* Source;
  uint8_t Type, Function, Data_Field, Scale, Unit, VIFE, Options, Length, Position, Post_Operation;
  uint32_t Storage, Tariff;
  std::string VIF_Text; // low bytes, reversed
  // Value_Address is the variable's offset in the process image. When Scale is 1, the scale byte
  // sits at Value_Address + Value_Bytes.
  uint32_t Value_Address, Value_Bytes;
};

// One node that has at least one enabled variable. Add_NS and Add_IN are the process image
// addresses of its node-state and ident-number slots.
struct Plan_Node {
  const TNodo* Source;
  uint8_t ID_Type, SND_NKE, Reset_App, Node_State, Ident_Num, BCD_IN, Swap_IN, List_Type, Frames;
  uint32_t Address;
  uint32_t Add_NS, Add_IN;
  std::vector<Plan_Variable> Vars;
};

// The member initialisers are the fallbacks that Read_Settings hands to the element reads, so they
// are what a settings file without those elements produces.
struct Settings {
  Ip4 IP{192, 168, 0, 5}, Mask{255, 255, 255, 0}, Gateway{192, 168, 0, 1};
  uint8_t Enable_Gateway = 0;
  uint32_t Output = Max_Output;
  uint8_t Baud_Index = 0, Parity_Index = 0, NS_Error_Code = 0, Working_Mode = 0;
  uint32_t Request_Delay = 0;
  std::string Station = "devicename1";
  // This is 2 unless an SNMP agent's "SNMP_AUX_INT_DIM" selects 4 or 8.
  uint32_t Aux_Int = 2;
  SNMP_Agent_Settings Agent;
};

} // namespace

// Built once per job by Plan_Of and cached in job.Tables.MBus. Reset_MBus drops the cache, so the
// next encoder call reads both files again.
struct MBus_Plan {
  std::vector<TNodo> Network;
  std::vector<Plan_Node> Nodes;
  bool Has_Par_Gen = false;
  Settings Set;
  // SNMP agents use the longer variable record, which carries Post_Operation. Encode_MBus_Network
  // strides by this size.
  size_t Variable_Size = MBus_Variable::Size;
};

namespace {

// The stored index maps to bits per second. Index 3 and every unlisted index fall to 2400; for
// example, 5 gives 9600 and 9 gives 2400.
uint32_t Baud_Of(long long index) {
  switch (index) {
  case 0: return 300;
  case 1: return 600;
  case 2: return 1200;
  case 4: return 4800;
  case 5: return 9600;
  case 6: return 19200;
  case 7: return 38400;
  default: return 2400;
  }
}

// Variable_Length_Dimension gives 13. Any dimension not listed gives 2, the same code as dimension
// 1.
uint8_t Data_Field_Code(int dimension) { // EN 13757-3 DIF data field
  switch (dimension) {
  case 0: return 1;
  case 1: return 2;
  case 2: return 4;
  case 3: return 7;
  case 4: return 3;
  case 5: return 6;
  case 6: return 5;
  case Variable_Length_Dimension: return 13;
  default: return 2;
  }
}

// The editor lists the function as instantaneous, minimum, maximum, during
// error; EN 13757-3 codes minimum 2 and maximum 1.
uint8_t Function_Code(int index) { return static_cast<uint8_t>(index == 1 ? 2 : index == 2 ? 1 : index); }

// Called only when the settings file exists. Without an SNMP agent the output size is clamped, so
// 0 becomes 1 and 2000 becomes 1439. In that case the function returns before the SNMP fields,
// which keep their defaults.
Settings Read_Settings(Compile_Job& job, bool snmp) {
  Settings s;
  const ParGen_Values& root = job.Par_Gen();
  auto num = [&](const char* name, long long fallback) { return root.Number(name, fallback); };
  // Reads prefix1..prefix4, for example PROFINET_IP1 to PROFINET_IP4. Each value keeps only its
  // low byte, so 300 becomes 44.
  auto address = [&](const std::string& prefix, const Ip4& d) {
    Ip4 a{};
    for (size_t k = 0; k < 4; ++k)
      a[k] = static_cast<uint8_t>(num((prefix + std::to_string(k + 1)).c_str(), d[k]));
    return a;
  };
  s.IP = address("PROFINET_IP", s.IP);
  s.Mask = address("PROFINET_SM", s.Mask);
  s.Gateway = address("PROFINET_GAT", s.Gateway);
  s.Enable_Gateway = static_cast<uint8_t>(num("PROFINET_EN_GAT", 0));
  if (snmp) {
    s.Output = SNMP_Output;
  } else {
    const long long out = num("PROFINET_NB_OUT", Max_Output);
    s.Output = static_cast<uint32_t>(std::clamp<long long>(out, 1, Max_Output));
  }
  // The meter line as the settings window shows it when the file lacks it.
  s.Baud_Index = static_cast<uint8_t>(num("Meter_Baud", 0));
  // Parity index 2 is the value used when the element is missing.
  s.Parity_Index = static_cast<uint8_t>(num("Meter_Par", 2));
  s.Request_Delay = static_cast<uint32_t>(num("Meter_Req_Delay", 100));
  // SNMP agents always run working mode 0, which also keeps the SNMP map's addresses starting at
  // 0.
  s.Working_Mode = snmp ? 0 : static_cast<uint8_t>(num("Working_mode", 0));
  s.NS_Error_Code = static_cast<uint8_t>(num("Meter_NS_Error_Code", 0));
  s.Station = root.Text("PROFINET_NAME_STA", "devicename1");
  if (!snmp)
    return s;
  const long long aux = num("SNMP_AUX_INT_DIM", 0);
  // A value of 1 gives 4, a value of 2 gives 8, and anything else, including the missing value 0,
  // gives 2.
  s.Aux_Int = aux == 1 ? 4 : aux == 2 ? 8 : 2;
  s.Agent = Read_SNMP_Agent(root);
  return s;
}

// Every refusal is reported against the M-Bus network file, even when the limit comes from the
// settings.
[[noreturn]] void Refuse_Network(const Compile_Job& job, const std::string& why) {
  throw Weldar_Error(job.Files.M_Bus, why);
}

// Reads both files once and lays the network out: which nodes and variables
// take part, their fields and their process image addresses.
std::shared_ptr<const MBus_Plan> Make_Plan(Compile_Job& job) {
  auto plan = std::make_shared<MBus_Plan>();
  const bool snmp = job.Row.SNMP_Agent();
  // With the fixed SNMP map, each slot has the size of its SNMP object: 3 bytes for node state, 8
  // for ident number and 20 for a variable. These match the steps in Encode_MBus_SNMP_Map.
  const bool fixed_map = snmp && !job.MBus_SNMP_Variable;
  // The option bits are written only when the fixed SNMP map is not in use.
  const bool byte_options = !snmp || job.MBus_SNMP_Variable;
  plan->Variable_Size = snmp ? MBus_Variable::Size_With_Post_Operation : MBus_Variable::Size;
  std::error_code ec;
  // The error_code overload of exists means a filesystem failure counts as "no file" instead of
  // throwing.
  plan->Has_Par_Gen = !job.Files.ParGen.empty() && std::filesystem::exists(job.Files.ParGen, ec);
  if (plan->Has_Par_Gen)
    plan->Set = Read_Settings(job, snmp);
  // This is read independently of Has_Par_Gen, so the address layout below does not depend on
  // whether Settings were loaded.
  const long long working_mode = snmp ? 0 : job.Par_Gen().Number("Working_mode", 0);

  MBus_Compile_Read read;
  // Without an M-Bus file path, read stays default-constructed.
  if (!job.Files.M_Bus.empty())
    read = Load_MBus_Network_For_Compile(job.Files.M_Bus, job.Type);
  if (!read.Fault.empty())
    Refuse_Network(job, read.Fault);
  // The network is moved into the plan before any Source pointer into it is taken.
  plan->Network = std::move(read.Nodes);

  // x is the running process image address, shared by all nodes in order.
  long long x = 0;
  for (size_t k = 0; k < plan->Network.size(); ++k) {
    const TNodo& n = plan->Network[k];
    // Disabled nodes, and nodes without an enabled variable, take no image space and do not count
    // toward Max_Nodes.
    if (!n.Enable || std::none_of(n.Var_List.begin(), n.Var_List.end(), [](auto& v) { return v.Enable; }))
      continue;
    Plan_Node p{};
    p.Source = &n;
    p.ID_Type = n.Node_ID_Type;
    p.Address = static_cast<uint32_t>(n.Effective_Address());
    p.SND_NKE = n.Send_SNK;
    p.Reset_App = n.Reset_App;
    p.Node_State = n.Node_State;
    p.Ident_Num = n.Ident_Num;
    p.BCD_IN = n.BCDtoINT_IN;
    p.Swap_IN = static_cast<uint8_t>(n.Swap_Ident);
    p.List_Type = n.Var_List_Type;
    // Frames to read: 1..250; a node written before the choice existed reads them all.
    const unsigned frames = read.Cut_After_Missing[k] ? Max_Frames : n.Cut_After + 1u;
    p.Frames = static_cast<uint8_t>(std::min(frames, Max_Frames));
    // In working mode 1 the address restarts at 4 for every node, so each node's block begins at
    // the same offset.
    if (working_mode == 1)
      x = 4;
    p.Add_NS = static_cast<uint32_t>(x);
    // Add_IN follows the node-state slot, so Add_IN equals Add_NS when there is no node state.
    if (n.Node_State)
      x += fixed_map ? 3 : 1;
    p.Add_IN = static_cast<uint32_t>(x);
    if (n.Ident_Num)
      x += fixed_map ? 8 : 4;
    for (const TVariabile& v : n.Var_List) {
      if (!v.Enable)
        continue;
      Plan_Variable q{};
      q.Source = &v;
      q.Type = static_cast<uint8_t>(v.Type_Of_Data);
      q.Function = Function_Code(v.Function_Field);
      q.Data_Field = Data_Field_Code(v.Dimension);
      // Only non-SNMP types reserve a scale byte after the value.
      q.Scale = !snmp && v.Scale ? 1 : 0;
      q.Unit = static_cast<uint8_t>(v.Unita);
      q.Storage = v.Storage_Number;
      q.Tariff = static_cast<uint32_t>(v.Tariff);
      q.VIFE = v.VIFE;
      if (byte_options) {
        q.Options |= v.BCDtoINT ? Option_BCD : 0;
        q.Options |= v.SWAP == 1 ? Option_Swap : 0;
        q.Options |= v.TP_Mod_Regs ? Option_Six_Byte_Time : 0;
        q.Options |= v.ForceInteger32 ? Option_Int32 : 0;
      }
      // The float option exists only with the variable SNMP map. It is set outside byte_options
      // but still yields a 4-byte value.
      if (snmp && job.MBus_SNMP_Variable && v.Conv_Float)
        q.Options |= Option_Float;
      // The low bytes are capped at 255 and stored reversed, so "kWh" is written as "hWk".
      if (v.Type_Of_Data == 21) { // "VIF is in ASCII"
        std::string low = Utf8_Low_Bytes(v.VIF_ASCII);
        low.resize(std::min(low.size(), Max_VIF_Text));
        q.VIF_Text.assign(low.rbegin(), low.rend());
      }
      // Only variable-length variables carry a length; all others store 0.
      q.Length = static_cast<uint8_t>(v.Dimension == Variable_Length_Dimension ? v.Length : 0);
      q.Position = v.Position;
      q.Post_Operation = v.Post_Operation;
      // The first rule that applies wins. The fixed map always takes 20 bytes, then the 6-byte
      // time point, then 4 bytes for Int32 or Float, else the dimension's size. A negative size
      // from Dimension_Bytes becomes 0.
      if (fixed_map)
        q.Value_Bytes = 20;
      else if (v.Type_Of_Data == Time_Point_Type && (q.Options & Option_Six_Byte_Time))
        q.Value_Bytes = 6;
      else if (q.Options & (Option_Int32 | Option_Float))
        q.Value_Bytes = 4;
      else
        q.Value_Bytes = static_cast<uint32_t>(std::max(Dimension_Bytes(v.Dimension, q.Length), 0));
      q.Value_Address = static_cast<uint32_t>(x);
      // For example, x = 5 with a 4-byte value and a scale byte gives a scale address of 9 and
      // leaves x at 10 for the next variable.
      x += q.Value_Bytes + q.Scale;
      p.Vars.push_back(std::move(q));
    }
    // Checked after each node, so the message names the first node whose data ends past the limit.
    if (x > Max_Image)
      Refuse_Network(job, "the network takes " + std::to_string(x) + " bytes of process image from node " +
                              std::to_string(k + 1) + " on; the converter addresses " +
                              std::to_string(Max_Image));
    // The node record's variable count cannot hold more than 0xFFFF.
    if (p.Vars.size() > 0xFFFF)
      Refuse_Network(job, "node " + std::to_string(k + 1) + " has more variables than a node record counts");
    plan->Nodes.push_back(std::move(p));
  }
  if (plan->Nodes.size() > Max_Nodes)
    Refuse_Network(job, "the network has " + std::to_string(plan->Nodes.size()) +
                            " nodes with enabled variables; the converter polls at most " +
                            std::to_string(Max_Nodes));
  return plan;
}

// Builds the plan on first use and afterwards returns the cached one. The reference stays valid
// until Reset_MBus resets job.Tables.MBus.
const MBus_Plan& Plan_Of(Compile_Job& job) {
  if (!job.Tables.MBus)
    job.Tables.MBus = Make_Plan(job);
  return *job.Tables.MBus;
}

// The whole field width is zeroed first, then at most min(text, room, width) bytes are copied. For
// example, 20 characters with room 15 write 15 bytes and leave the rest of the field 0.
void Put_Text(std::vector<uint8_t>& a, size_t record, const Table_Field& f, std::string_view utf8,
              size_t room) {
  const std::string bytes = Utf8_Low_Bytes(utf8);
  std::fill_n(a.begin() + static_cast<std::ptrdiff_t>(record + f.Offset), f.Width, 0);
  std::copy_n(bytes.begin(), std::min({bytes.size(), room, size_t{f.Width}}),
              a.begin() + static_cast<std::ptrdiff_t>(record + f.Offset));
}

// Called only when the settings file exists. Both records get the same address, baud, parity,
// station and output size. Parity index 0 stays 0 and every other index is stored plus one, so 1
// becomes 2 and 2 becomes 3.
void Set_Records(Compile_Job& job, const MBus_Plan& plan) {
  const Settings& s = plan.Set;
  const bool snmp = job.Row.SNMP_Agent();
  const Ip4 gateway = s.Enable_Gateway == 0 ? Ip4{255, 255, 255, 255} : s.Gateway;
  const uint32_t baud = Baud_Of(s.Baud_Index);
  const uint32_t parity = s.Parity_Index == 0 ? 0u : s.Parity_Index + 1u;
  Record& p = job.MBP;
  p.Set_IP(MBP_F::IP, s.IP);
  p.Set_IP(MBP_F::Mask, s.Mask);
  p.Set_IP(MBP_F::Gateway, gateway);
  p.Set(MBP_F::Port_54, Profinet_Ethertype);
  p.Set(MBP_F::Port_56, Profinet_Ethertype);
  p.Set(MBP_F::Baud, baud);
  p.Set(MBP_F::Baud_2, baud);
  p.Set(MBP_F::Parity, parity);
  p.Set(MBP_F::Parity_2, parity);
  p.Set_Text(MBP_F::Station, s.Station);
  // The input size is fixed at 4 in both records.
  p.Set(MBP_F::Input, 4);
  p.Set(MBP_F::Output, s.Output);
  Record& n = job.MBN;
  n.Set_IP(MBN_F::IP, s.IP);
  n.Set_IP(MBN_F::Mask, s.Mask);
  n.Set_IP(MBN_F::Gateway, gateway);
  n.Set(MBN_F::Port_54, Modbus_TCP_Port);
  n.Set(MBN_F::Port_56, Modbus_TCP_Port);
  n.Set(MBN_F::Baud, baud);
  n.Set(MBN_F::Parity, parity);
  n.Set_Text(MBN_F::Station, s.Station);
  n.Set(MBN_F::Input, 4);
  n.Set(MBN_F::Output, s.Output);
  // The SNMP agent settings go only into the network record; the parameter record gets only the
  // auxiliary integer size.
  if (snmp) {
    p.Set(MBP_F::Aux_Int, s.Aux_Int);
    n.Set(MBN_F::SNMP_Options, s.Agent.Options);
    n.Set_Text(MBN_F::User, s.Agent.User);
    n.Set_Text(MBN_F::Auth, s.Agent.Auth_Pass);
    n.Set_Bytes(MBN_F::Priv, s.Agent.Priv_Pass);
    n.Set_Text(MBN_F::Contact, s.Agent.Contact);
    n.Set_Text(MBN_F::Location, s.Agent.Location);
  }
  // Encode_MBus_Network sets this same flag when there is no settings file, so it is written in
  // both cases.
  n.Set(MBN::SNMP_Map_Flag, job.MBus_SNMP_Variable ? 1 : 0);
}

} // namespace

// Clears both records, the SNMP table and the cached plan, so the next Plan_Of rebuilds from the
// files. SNMP types also get their preset fields, a zero-filled table of Records objects, and
// reset traps.
void Reset_MBus(Compile_Job& job) {
  job.MBP.Reset();
  job.MBN.Reset();
  job.Tables.MBus_SNMP.clear();
  job.Tables.MBus_SNMP_Count = 0;
  job.Tables.MBus.reset();
  if (job.Row.SNMP_Agent()) { // 21
    job.MBP.Set(MBP::Device_58, 224);
    job.MBP.Set(MBP::Device_96, 224);
    job.MBN.Set(MBN::Device_59, 224);
    job.Tables.MBus_SNMP.assign(size_t{MBus_SNMP_Object::Records} * MBus_SNMP_Object::Size, 0);
    Reset_SNMP_Traps(job);
  }
}

// Lays out the header, node records, variable records, VIF texts and, if there is a settings file,
// the tail, one after another from start. It returns the end offset. For example, 2 nodes, 3
// variables and 5 text bytes make the texts start at start + header + 2 node sizes + 3 variable
// sizes.
size_t Encode_MBus_Network(Compile_Job& job, size_t start) {
  const MBus_Plan& plan = Plan_Of(job);
  const size_t vsize = plan.Variable_Size;
  size_t variables = 0, text = 0;
  for (const Plan_Node& n : plan.Nodes)
    for (const Plan_Variable& v : n.Vars) {
      ++variables;
      text += v.VIF_Text.size();
    }
  const size_t first_node = start + MBus_Net_Header::Size;
  const size_t first_var = first_node + plan.Nodes.size() * MBus_Node::Size;
  const size_t first_text = first_var + variables * vsize;
  const size_t text_end = first_text + text;
  const size_t end = text_end + (plan.Has_Par_Gen ? MBus_Tail::Size : 0);

  // The image only grows. The covered range is then zeroed so bytes left from an earlier run
  // cannot remain in gaps.
  std::vector<uint8_t>& a = job.Images[MBus_A].Raw();
  if (a.size() < end)
    a.resize(end, 0);
  std::fill(a.begin() + static_cast<std::ptrdiff_t>(start), a.begin() + static_cast<std::ptrdiff_t>(end), 0);
  Put_Field(a, start, MBus_Net_Header::First_Node, first_node);
  Put_Field(a, start, MBus_Net_Header::Text_End, text_end);

  size_t node_at = first_node, var_at = first_var, text_at = first_text;
  for (const Plan_Node& n : plan.Nodes) {
    using namespace MBus_Node;
    Put_Field(a, node_at, ID_Type, n.ID_Type);
    Put_Field(a, node_at, Address, n.Address);
    Put_Field(a, node_at, Variables, n.Vars.size());
    // The First_Variable, header and VIF_Address offsets written here are absolute positions in
    // the image, not positions relative to start.
    Put_Field(a, node_at, First_Variable, var_at);
    Put_Field(a, node_at, SND_NKE, n.SND_NKE);
    Put_Field(a, node_at, Reset_App, n.Reset_App);
    Put_Field(a, node_at, Node_State, n.Node_State);
    Put_Field(a, node_at, Add_NS, n.Add_NS);
    Put_Field(a, node_at, Ident_Num, n.Ident_Num);
    Put_Field(a, node_at, Add_IN, n.Add_IN);
    Put_Field(a, node_at, BCD_IN, n.BCD_IN);
    Put_Field(a, node_at, Swap_IN, n.Swap_IN);
    Put_Field(a, node_at, Var_List_Type, n.List_Type);
    Put_Field(a, node_at, Frames, n.Frames);
    node_at += Size;
    for (const Plan_Variable& v : n.Vars) {
      using namespace MBus_Variable;
      Put_Field(a, var_at, Type_Of_Data, v.Type);
      Put_Field(a, var_at, Function, v.Function);
      Put_Field(a, var_at, Data_Field, v.Data_Field);
      Put_Field(a, var_at, Value_Address, v.Value_Address);
      Put_Field(a, var_at, MBus_Variable::Scale, v.Scale);
      // This repeats the address rule from Make_Plan: the scale byte follows the value bytes.
      Put_Field(a, var_at, Scale_Address, v.Value_Address + v.Value_Bytes);
      Put_Field(a, var_at, Unit, v.Unit);
      Put_Field(a, var_at, Storage, v.Storage);
      Put_Field(a, var_at, Tariff, v.Tariff);
      Put_Field(a, var_at, VIFE, v.VIFE);
      Put_Field(a, var_at, Options, v.Options);
      Put_Field(a, var_at, Length, v.Length);
      Put_Field(a, var_at, VIF_Length, v.VIF_Text.size());
      // Even a variable without text gets the current text position, with a length of 0.
      Put_Field(a, var_at, VIF_Address, text_at);
      Put_Field(a, var_at, Position, v.Position);
      if (vsize == Size_With_Post_Operation)
        Put_Field(a, var_at, Post_Operation, v.Post_Operation);
      std::copy(v.VIF_Text.begin(), v.VIF_Text.end(), a.begin() + static_cast<std::ptrdiff_t>(text_at));
      text_at += v.VIF_Text.size();
      var_at += vsize;
    }
  }

  if (plan.Has_Par_Gen) {
    using namespace MBus_Tail;
    const Settings& s = plan.Set;
    auto ip = [](const Ip4& b) { return uint32_t{b[0]} << 24 | b[1] << 16 | b[2] << 8 | b[3]; };
    Put_Field(a, text_end, IP_Address, ip(s.IP));
    Put_Field(a, text_end, Subnet_Mask, ip(s.Mask));
    Put_Field(a, text_end, Gateway, ip(s.Gateway));
    Put_Field(a, text_end, Enable_Gateway, s.Enable_Gateway);
    Put_Field(a, text_end, Ethertype, Profinet_Ethertype);
    Put_Field(a, text_end, Output_Size, s.Output);
    Put_Field(a, text_end, Baud, s.Baud_Index);
    Put_Field(a, text_end, Parity, s.Parity_Index);
    Put_Field(a, text_end, Request_Delay, s.Request_Delay);
    Put_Field(a, text_end, Nodes, plan.Nodes.size());
    Put_Field(a, text_end, Working_Mode, s.Working_Mode);
    Put_Field(a, text_end, NS_Error_Code, s.NS_Error_Code);
    // The records are set only when there is a settings file to take their values from.
    Set_Records(job, plan);
  } else {
    job.MBN.Set(MBN::SNMP_Map_Flag, job.MBus_SNMP_Variable ? 1 : 0);
  }
  // Records the range written as the M-Bus network segment.
  job.Images[MBus_A].Note(Segment_Kind::MBus_Network, start, end - start);
  return end;
}

// The write count goes to the word named SNMP_Word_764. Both bank addresses are always 0x80000.
void Set_MBus_SNMP_Counts(Compile_Job& job, uint32_t read_count, uint32_t write_count) {
  job.MBN.Set(MBN::SNMP_Count, read_count);
  job.MBN.Set(MBN::SNMP_Word_764, write_count);
  job.MBN.Set(MBN::SNMP_Bank_Address_1, 0x80000);
  job.MBN.Set(MBN::SNMP_Bank_Address_2, 0x80000);
}

// Adds one object per node state (3 bytes), ident number (8 bytes) and enabled variable (20
// bytes), in the same order as the fixed-map process image. The addresses therefore line up with
// the slots Make_Plan assigned.
void Encode_MBus_SNMP_Map(Compile_Job& job) {
  const MBus_Plan& plan = Plan_Of(job);
  std::vector<uint8_t>& t = job.Tables.MBus_SNMP;
  // The table grows to hold Records objects but never shrinks.
  t.resize(std::max(t.size(), size_t{MBus_SNMP_Object::Records} * MBus_SNMP_Object::Size), 0);
  uint32_t count = 0;
  uint32_t address = plan.Set.Working_Mode == 1 ? 4 : 0;
  auto add = [&](uint32_t step, const std::string& community, bool on_timer, int32_t timer,
                 const std::string& description, const std::string& ip) {
    using namespace MBus_SNMP_Object;
    // The limit is checked before writing, so a full table stops the build instead of writing past
    // it.
    if (count >= Records)
      Refuse_Network(job, "the network maps more than " + std::to_string(Records) +
                              " SNMP objects, the converter's table holds " + std::to_string(Records));
    const size_t at = size_t{count} * Size;
    Put_Field(t, at, MBus_SNMP_Object::Address, address);
    // The size is in bits: 3 bytes give 24, 8 give 64 and 20 give 160.
    Put_Field(t, at, Size_Bits, step * 8);
    // Bit 0x4 marks an object sent on its timer.
    Put_Field(t, at, Options, on_timer ? 0x4 : 0);
    Put_Field(t, at, Time, static_cast<uint32_t>(timer));
    // The community and description take at most 15 bytes each.
    Put_Text(t, at, Community, community, 15);
    Put_Text(t, at, Description, description, 15);
    std::array<uint8_t, 4> b{};
    Parse_IP_Address(ip, b); // parts that do not parse stay 0
    Put_Field(t, at, Trap_Address, Ip(b[0], b[1], b[2], b[3]));
    address += step;
    ++count;
  };
  for (const Plan_Node& p : plan.Nodes) {
    const TNodo& n = *p.Source;
    if (n.Node_State)
      add(3, n.NS_CommName, n.NS_OnTimer, n.NS_Timer, n.NS_Desc, n.NS_IP_Add);
    if (n.Ident_Num)
      add(8, n.IN_CommName, n.IN_OnTimer, n.IN_Timer, n.IN_Desc, n.IN_IP_Add);
    for (const Plan_Variable& q : p.Vars) {
      const TVariabile& v = *q.Source;
      add(20, v.Var_CommName, v.Var_OnTimer, v.Var_Timer, v.Var_Desc, v.Var_IP_Add);
    }
  }
  // The table holds no write objects, so the write count is 0.
  job.Tables.MBus_SNMP_Count = count;
  Set_MBus_SNMP_Counts(job, count, 0);
}

// The view covers only the objects written. It stays valid until the table is resized or cleared.
std::span<const uint8_t> MBus_SNMP_Image(const Compile_Job& job) {
  return std::span(job.Tables.MBus_SNMP).first(size_t{job.Tables.MBus_SNMP_Count} * MBus_SNMP_Object::Size);
}

} // namespace weldar
