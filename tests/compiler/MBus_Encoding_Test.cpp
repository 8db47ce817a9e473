// The M-Bus network, its settings and the agent's SNMP objects in the banks
// of product types 10 and 21, read back field by field from the compiled
// files.
#include "Compiler_Test_Util.h"

#include "compiler/Device_Records.h"
#include "compiler/MBus_Records.h"
#include "mbus/MBus_Network.h"
#include "platform/Weldar_Error.h"

#include <gtest/gtest.h>

#include <functional>

namespace weldar {

using namespace test;

namespace {

// A field is read at `at` plus the field's own offset. Number_MSB_First builds the value byte by
// byte through at(), which checks bounds, so bytes 12 34 56 78 give 0x12345678. Every other kind
// is read little-endian through Get_Le.
uint64_t Get(const std::vector<uint8_t>& b, size_t at, const Table_Field& f) {
  uint64_t v = 0;
  if (f.Kind == Table_Field_Kind::Number_MSB_First)
    for (uint32_t k = 0; k < f.Width; ++k)
      v = v << 8 | b.at(at + f.Offset + k);
  else
    v = Get_Le(b, at + f.Offset, f.Width);
  return v;
}

// The network as "bank2.bin" holds it: the 0xC0 mark, then the network with
// offsets counted from the start of the file.
struct Net {
  // B is the whole of bank2.bin. Byte 0 is the mark, which is why Header reads from offset 1.
  std::vector<uint8_t> B;
  // Type 21 variable records are longer (Size_With_Post_Operation), so the stride is chosen per
  // product type.
  size_t Var_Size;

  uint64_t Header(const Table_Field& f) const { return Get(B, 1, f); }
  // Node records follow the header back to back, starting at byte 1 + MBus_Net_Header::Size.
  size_t Node_At(size_t k) const { return 1 + MBus_Net_Header::Size + k * MBus_Node::Size; }
  uint64_t Node(size_t k, const Table_Field& f) const { return Get(B, Node_At(k), f); }
  // Variables are found from node 0's First_Variable, an offset counted from the start of the
  // file, at a fixed stride. So Var(i) counts across the whole network, not within one node.
  size_t Var_At(size_t i) const { return Node(0, MBus_Node::First_Variable) + i * Var_Size; }
  uint64_t Var(size_t i, const Table_Field& f) const { return Get(B, Var_At(i), f); }
  // A Text_End of 9 (mark plus an 8-byte header, as in the reset-values size check) means no
  // nodes. Otherwise the count is the gap between the first node at 9 and node 0's first variable,
  // divided by the node size. For two nodes, First_Variable is 9 + 2 * MBus_Node::Size, which
  // gives 2.
  size_t Nodes() const {
    const uint64_t end = Header(MBus_Net_Header::Text_End);
    return end == 9 ? 0 : (Node(0, MBus_Node::First_Variable) - 9) / MBus_Node::Size;
  }
};

// File_Bytes records a failure and returns an empty vector when no bank2.bin was written.
Net Network_Of(const Compiled_Banks& banks) {
  return {File_Bytes(banks, "bank2.bin"),
          banks.Product_Type == 21 ? MBus_Variable::Size_With_Post_Operation : MBus_Variable::Size};
}

// The defaults are enabled, description "v", and the given data type and dimension. `more` then
// overrides any of them.
TVariabile Var(int type, int dim, std::function<void(TVariabile&)> more = {}) {
  TVariabile v;
  v.Enable = true;
  v.Description = "v";
  v.Type_Of_Data = type;
  v.Dimension = dim;
  if (more)
    more(v);
  return v;
}

// The description is always "meter"; `more` sets node fields after the variable list is moved in.
TNodo Node(std::vector<TVariabile> vars, std::function<void(TNodo&)> more = {}) {
  TNodo n;
  n.Description = "meter";
  n.Var_List = std::move(vars);
  if (more)
    more(n);
  return n;
}

// Baud index 5, parity index 1 and a 30 request delay. The tail test shows the index 5 and the
// delay 30 stored as given.
const Elements Meter_Line = {{"Meter_Baud", "5"}, {"Meter_Par", "1"}, {"Meter_Req_Delay", "30"}};

// Elements are appended, not merged, so a name present in both lists is written twice.
Elements Plus(Elements a, const Elements& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

} // namespace

// The layouts of the worked examples: one network per case, the fields that
// show the rule.
TEST(MBus_Encoding, Process_Image_Addresses_And_Record_Fields) {
  struct Case {
    const char* Name;
    int Type;
    Elements Par_Gen;
    std::vector<TNodo> Nodes;
    std::function<void(const Net&)> Expect;
  };
  // Each case compiles its own project, and Expect reads the resulting bank2.bin through Net.
  const std::vector<Case> cases = {
      {"32 Real with scale: data field 5, 4 bytes, the next value 5 bytes on",
       10,
       Meter_Line,
       {Node({Var(0, 6, [](auto& v) { v.Scale = true; }), Var(0, 1)})},
       [](const Net& n) {
         // The scale byte sits right after the 4-byte value at 4, so the next value starts at 4 +
         // 1 = 5.
         EXPECT_EQ(n.Var(0, MBus_Variable::Data_Field), 5u);
         EXPECT_EQ(n.Var(0, MBus_Variable::Value_Address), 0u);
         EXPECT_EQ(n.Var(0, MBus_Variable::Scale), 1u);
         EXPECT_EQ(n.Var(0, MBus_Variable::Scale_Address), 4u);
         EXPECT_EQ(n.Var(1, MBus_Variable::Value_Address), 5u);
       }},
      {"a time point on six bytes whatever its dimension",
       10,
       Meter_Line,
       {Node({Var(Time_Point_Type, 0, [](auto& v) { v.TP_Mod_Regs = true; }), Var(0, 0)})},
       [](const Net& n) {
         // TP_Mod_Regs shows as option 4, and the time point takes 6 bytes although its dimension
         // is 0.
         EXPECT_EQ(n.Var(0, MBus_Variable::Options), 4u);
         EXPECT_EQ(n.Var(1, MBus_Variable::Value_Address), 6u);
       }},
      {"function indices 1 and 2 swap to the EN 13757-3 codes",
       10,
       {},
       {Node({Var(0, 2, [](auto& v) { v.Function_Field = 2; }),
              Var(0, 2, [](auto& v) { v.Function_Field = 1; }),
              Var(0, 2, [](auto& v) { v.Function_Field = 3; })})},
       [](const Net& n) {
         // Index 2 is stored as 1 and 1 as 2, while 3 passes through unchanged.
         EXPECT_EQ(n.Var(0, MBus_Variable::Function), 1u);
         EXPECT_EQ(n.Var(1, MBus_Variable::Function), 2u);
         EXPECT_EQ(n.Var(2, MBus_Variable::Function), 3u);
       }},
      {"a VIF text kept only for VIF in ASCII, last character first",
       21,
       {},
       {Node({Var(21, 2, [](auto& v) { v.VIF_ASCII = "kWh"; }),
              Var(0, 2, [](auto& v) { v.VIF_ASCII = "ignored"; })})},
       [](const Net& n) {
         // Only the type 21 variable keeps its text, stored reversed ("kWh" becomes "hWk") right
         // after the last variable record. Text_End then points past it, and with no ParGen.xml no
         // tail follows.
         const uint64_t text = n.Var(0, MBus_Variable::VIF_Address);
         EXPECT_EQ(n.Var(0, MBus_Variable::VIF_Length), 3u);
         EXPECT_EQ(text, n.Var_At(2)) << "the texts follow the variable records";
         EXPECT_EQ(std::string(n.B.begin() + text, n.B.begin() + text + 3), "hWk");
         EXPECT_EQ(n.Var(1, MBus_Variable::VIF_Length), 0u);
         EXPECT_EQ(n.Header(MBus_Net_Header::Text_End), text + 3);
         EXPECT_EQ(n.B.size(), text + 3) << "no settings without ParGen.xml";
       }},
      {"working mode 1: every node's state at 4",
       10,
       Plus(Meter_Line, {{"Working_mode", "1"}}),
       {Node({Var(0, 2)}, [](auto& n) { n.Node_State = 1; }),
        Node({Var(0, 2)}, [](auto& n) { n.Node_State = 1; })},
       [](const Net& n) {
         // Both nodes point their state at address 4, and the first value moves to 5.
         EXPECT_EQ(n.Node(0, MBus_Node::Add_NS), 4u);
         EXPECT_EQ(n.Node(1, MBus_Node::Add_NS), 4u);
         EXPECT_EQ(n.Var(0, MBus_Variable::Value_Address), 5u);
       }},
      {"a node without an enabled variable is left out, whatever it maps",
       10,
       Meter_Line,
       {Node({Var(0, 2, [](auto& v) { v.Enable = false; })}, [](auto& n) { n.Node_State = n.Ident_Num = 1; }),
        Node({Var(0, 2)}, [](auto& n) { n.Node_ID_Primary = 9; })},
       [](const Net& n) {
         // The node dropped for lack of an enabled variable also gives up its state and
         // identification addresses. The remaining node becomes node 0 and maps from 0.
         EXPECT_EQ(n.Nodes(), 1u);
         EXPECT_EQ(n.Node(0, MBus_Node::Address), 9u);
         EXPECT_EQ(n.Node(0, MBus_Node::Add_NS), 0u);
         EXPECT_EQ(n.Var(0, MBus_Variable::Value_Address), 0u);
       }},
      {"the fixed SNMP map: 3, 8 and 20 bytes per object",
       21,
       Meter_Line,
       {Node({Var(0, 2), Var(0, 0, [](auto& v) { v.Scale = true; })},
             [](auto& n) { n.Node_State = n.Ident_Num = 1; }),
        Node({Var(0, 2)}, [](auto& n) { n.Node_State = 1; })},
       [](const Net& n) {
         // Under the fixed map the state takes 3 bytes and the identification 8, so the first
         // value is at 3 + 8 = 11. Values take 20 bytes, giving 31, and the second node's state
         // then lands at 31 + 20 = 51.
         EXPECT_EQ(n.Node(0, MBus_Node::Add_NS), 0u);
         EXPECT_EQ(n.Node(0, MBus_Node::Add_IN), 3u);
         EXPECT_EQ(n.Var(0, MBus_Variable::Value_Address), 11u);
         EXPECT_EQ(n.Var(1, MBus_Variable::Value_Address), 31u);
         EXPECT_EQ(n.Var(1, MBus_Variable::Scale), 0u) << "no scale byte on the agent";
         EXPECT_EQ(n.Node(1, MBus_Node::Add_NS), 51u);
       }},
      {"addresses and node fields: secondary address most significant byte first, frames",
       10,
       Meter_Line,
       {Node({Var(0, 2)},
             [](auto& n) {
               n.Node_ID_Type = 1;
               n.Node_ID_Secondary = 0x12345678;
               n.Cut_After = 249;
               n.Send_SNK = n.Reset_App = n.BCDtoINT_IN = n.Var_List_Type = 1;
               n.Swap_Ident = 1;
             })},
       [](const Net& n) {
         // The secondary address is compared as raw bytes to show the most significant byte first.
         // A Cut_After of 249 is stored as 250 frames.
         const size_t at = n.Node_At(0) + MBus_Node::Address.Offset;
         EXPECT_EQ(std::vector<uint8_t>(n.B.begin() + at, n.B.begin() + at + 4),
                   (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78}));
         EXPECT_EQ(n.Node(0, MBus_Node::ID_Type), 1u);
         EXPECT_EQ(n.Node(0, MBus_Node::Frames), 250u);
         for (const Table_Field* f : {&MBus_Node::SND_NKE, &MBus_Node::Reset_App, &MBus_Node::BCD_IN,
                                      &MBus_Node::Swap_IN, &MBus_Node::Var_List_Type})
           EXPECT_EQ(n.Node(0, *f), 1u) << f->Name;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Temp_Project project;
    // With no elements no ParGen.xml is written, which is what leaves the VIF case without a
    // settings tail.
    if (!c.Par_Gen.empty())
      project.Par_Gen(c.Par_Gen);
    Save_MBus_Network(project.Folder / "M_Bus.xml", c.Nodes, c.Type);
    c.Expect(Network_Of(project.Compile(c.Type)));
  }
}

TEST(MBus_Encoding, Options_And_Sizes_Follow_The_Map) {
  // BCD, swap, six-byte time point, 32-bit integer: type 10 always, type 21
  // only with the variable map; float only for type 21 with the variable map.
  auto all = [](TVariabile& v) {
    // With every option set, the Options field shows which of them each product type and map
    // keeps.
    v.BCDtoINT = v.TP_Mod_Regs = v.ForceInteger32 = v.Conv_Float = true;
    v.SWAP = 1;
  };
  struct Case {
    int Type;
    const char* Map;
    uint64_t Options;
    uint64_t Next_Address;
  } cases[] = {{10, "", 1 | 2 | 4 | 8, 4}, {21, "Fixed", 0, 20}, {21, "Variable", 1 | 2 | 4 | 8 | 16, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Type) + " " + c.Map);
    Temp_Project project;
    // Type 10 gets an empty SNMP_MAP.
    project.Par_Gen(Plus(Meter_Line, {{"SNMP_MAP", c.Map}}));
    Save_MBus_Network(project.Folder / "M_Bus.xml", {Node({Var(0, 0, all), Var(0, 0)})}, c.Type);
    const Net n = Network_Of(project.Compile(c.Type));
    EXPECT_EQ(n.Var(0, MBus_Variable::Options), c.Options);
    EXPECT_EQ(n.Var(1, MBus_Variable::Value_Address), c.Next_Address);
  }
}

TEST(MBus_Encoding, Settings_Tail_And_Record_Fields_From_Par_Gen) {
  struct Case {
    Elements Par_Gen;
    // The cases show the limits: an output size of 0 becomes 1, 5000 becomes 1439 and 77 stays.
    // Baud indices 0, 3 and 7 give 300, 2400 and 38400. The last case is the defaults of a file
    // without these elements.
    uint64_t Output, Baud, Parity;
  } cases[] = {
      {{{"PROFINET_NB_OUT", "0"}, {"Meter_Baud", "0"}, {"Meter_Par", "0"}}, 1, 300, 0},
      {{{"PROFINET_NB_OUT", "5000"}, {"Meter_Baud", "3"}, {"Meter_Par", "2"}}, 1439, 2400, 3},
      {{{"PROFINET_NB_OUT", "77"}, {"Meter_Baud", "7"}, {"Meter_Par", "1"}}, 77, 38400, 2},
      // What the settings window shows for a file without them.
      {{{"PROFINET_NAME_STA", "x"}}, 1439, 300, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Par_Gen.front().second);
    Temp_Project project;
    project.Par_Gen(c.Par_Gen);
    Save_MBus_Network(project.Folder / "M_Bus.xml", {Node({Var(0, 2)})}, 10);
    const Compiled_Banks banks = project.Compile(10);
    const Net n = Network_Of(banks);
    // The tail starts at Text_End and must reach exactly the end of the file.
    const size_t tail = n.Header(MBus_Net_Header::Text_End);
    ASSERT_EQ(n.B.size(), tail + MBus_Tail::Size);
    EXPECT_EQ(Get(n.B, tail, MBus_Tail::Output_Size), c.Output);
    EXPECT_EQ(Get(n.B, tail, MBus_Tail::Nodes), 1u);
    EXPECT_EQ(Get(n.B, tail, MBus_Tail::Ethertype), 0x8894u);
    // The baud is stored twice in the parameter record and once in the network record. The parity
    // is stored twice as 16 bits there and as one byte at 523.
    const auto p = Block_Of(banks, Record_Kind::MBus_Param), net = Block_Of(banks, Record_Kind::MBus_Net);
    EXPECT_EQ(Get_U32(p, 12), c.Baud);
    EXPECT_EQ(Get_U32(p, 60), c.Baud);
    EXPECT_EQ(Get_U32(net, 508), c.Baud);
    EXPECT_EQ(Get_U16(p, 18), c.Parity);
    EXPECT_EQ(Get_U16(p, 66), c.Parity);
    EXPECT_EQ(net[523], c.Parity);
    EXPECT_EQ(Get_U32(p, 120), c.Output);
    EXPECT_EQ(Get_U32(net, 364), c.Output);
  }
}

TEST(MBus_Encoding, Addresses_Station_Name_And_The_Agent_Settings) {
  Temp_Project project;
  project.Par_Gen(Plus(Meter_Line, {{"PROFINET_IP1", "10"},
                                    {"PROFINET_IP4", "33"},
                                    {"PROFINET_GAT1", "10"},
                                    {"PROFINET_EN_GAT", "0"},
                                    {"PROFINET_NAME_STA", "a-station-name-of-30-chars-xyz"},
                                    {"SNMP_AUX_INT_DIM", "2"},
                                    {"SNMP_VERSION2", "1"},
                                    {"SNMP_VERSION3", "1"},
                                    {"SNMP_VER3_SECURITY_LEVEL", "Auth NoPriv"},
                                    {"SNMP_VER3_USER", "op"},
                                    {"SNMP_VER3_AUTHORITY", "secret"},
                                    {"SNMP_VER3_AUTHORITY_MODE", "SHA"},
                                    {"SNMP_Contact", "it"}}));
  const Compiled_Banks banks = project.Compile(21);
  const auto p = Block_Of(banks, Record_Kind::MBus_Param), net = Block_Of(banks, Record_Kind::MBus_Net);
  for (const auto* r : {&p, &net}) {
    EXPECT_EQ(std::vector<uint8_t>(r->begin() + 40, r->begin() + 52),
              (std::vector<uint8_t>{10, 168, 0, 33, 255, 255, 255, 0, 255, 255, 255, 255}))
        << "a disabled gateway is 255.255.255.255";
  }
  // The name is cut to its 16 bytes: the byte after it keeps its value.
  EXPECT_EQ(std::string(p.begin() + 80, p.begin() + 96), "a-station-name-o");
  // Byte 96 keeps the value it has without the name, so the long name does not spill past its 16
  // bytes.
  EXPECT_EQ(p[96], 224);
  EXPECT_EQ(std::string(net.begin() + 344, net.begin() + 360), "a-station-name-o");
  // 34964 is 0x8894, the same value the tail holds as Ethertype.
  EXPECT_EQ(Get_U16(p, 54), 34964u);
  EXPECT_EQ(Get_U16(net, 56), 502u);
  EXPECT_EQ(Get_U32(p, 116), 4u);
  EXPECT_EQ(Get_U32(p, 324), 8u);
  EXPECT_EQ(Get_U32(net, 776), 0x2u | 0x4 | 0x10 | 0x80);
  EXPECT_EQ(std::string(net.begin() + 780, net.begin() + 782), "op");
  EXPECT_EQ(std::string(net.begin() + 800, net.begin() + 806), "secret");
  EXPECT_EQ(net[816], 0) << "no privacy below Auth Priv";
  EXPECT_EQ(std::string(net.begin() + 832, net.begin() + 834), "it");
  // The fixed map gives 0 at byte 876; the variable-map test expects 1 there.
  EXPECT_EQ(net[876], 0) << "fixed map";
  // The tail keeps the gateway as written, with its flag.
  const Net n = Network_Of(banks);
  // The tail sits at Text_End, as in the settings test.
  const size_t tail = n.Header(MBus_Net_Header::Text_End);
  EXPECT_EQ(Get(n.B, tail, MBus_Tail::Gateway), uint64_t{Ip(10, 168, 0, 1)});
  EXPECT_EQ(Get(n.B, tail, MBus_Tail::Enable_Gateway), 0u);
  // Without PROFINET_NB_OUT, type 21 gets 1024 here, where type 10 got 1439.
  EXPECT_EQ(Get(n.B, tail, MBus_Tail::Output_Size), 1024u);
  // The baud in the tail is the raw index 5 from Meter_Line, not a rate.
  EXPECT_EQ(Get(n.B, tail, MBus_Tail::Baud), 5u);
  EXPECT_EQ(Get(n.B, tail, MBus_Tail::Request_Delay), 30u);
}

// The M-Bus agent takes its SNMP settings as every other SNMP agent does:
// the network record of type 21 holds what the header of type 17 holds for
// the same elements.
TEST(MBus_Encoding, The_Agent_Settings_Match_The_Other_SNMP_Agents) {
  // The cases cover a UTF-8 location, a user name over 20 characters, a security level with odd
  // case and spaces, hex privacy passwords and a level without privacy.
  const Elements cases[] = {
      {{"SNMP_VERSION1", "1"},
       {"SNMP_VERSION2", "1"},
       {"SNMP_VER3_USER", "unused"},
       {"SNMP_VER3_SECURITY_LEVEL", "Auth Priv"},
       {"SNMP_VER3_AUTHORITY", "unused"},
       {"SNMP_Location", "Z\xC3\xBCrich"}},
      {{"SNMP_VERSION3", "1"},
       {"SNMP_VER3_USER", "a-user-name-longer-than-20"},
       {"SNMP_VER3_SECURITY_LEVEL", " auth priv "},
       {"SNMP_VER3_AUTHORITY", "auth-pass"},
       {"SNMP_VER3_AUTHORITY_MODE", "SHA"},
       {"SNMP_VER3_PRIVACY", "0a1Bz9f"},
       {"SNMP_VER3_PRIVACY_MODE", "AES"},
       {"SNMP_VER3_PRIVACY_HEX", "1"},
       {"SNMP_Contact", "ops"}},
      {{"SNMP_VERSION3", "1"},
       {"SNMP_VER3_SECURITY_LEVEL", "Auth Priv"},
       {"SNMP_VER3_PRIVACY", "0a1b"},
       {"SNMP_VER3_PRIVACY_MODE", "DES"},
       {"SNMP_VER3_PRIVACY_HEX", "1"}},
      {{"SNMP_VERSION3", "1"},
       {"SNMP_VER3_SECURITY_LEVEL", "Auth NoPriv"},
       {"SNMP_VER3_AUTHORITY", "a-pass-phrase-of-20c"},
       {"SNMP_VER3_PRIVACY", "never"}},
  };
  // On a miss the first layout field is returned, so the loop records the failure and keeps going.
  auto network_field = [](std::string_view name) {
    for (const Field& f : MBN::Layout)
      if (f.Name == name)
        return f;
    ADD_FAILURE() << "no field " << name;
    return MBN::Layout[0];
  };
  // These header fields are compared with network fields of the same name.
  const Field* header_fields[] = {&H::SNMP_Options,     &H::SNMPv3_User,  &H::SNMPv3_Auth_Pass,
                                  &H::SNMPv3_Priv_Pass, &H::SNMP_Contact, &H::SNMP_Location};
  for (const Elements& c : cases) {
    SCOPED_TRACE(c.front().first + " " + c.back().first);
    Temp_Project project;
    project.Par_Gen(Plus(Meter_Line, c));
    // The same folder is compiled once per product type, so both records come from identical
    // elements.
    const auto net = Block_Of(project.Compile(21), Record_Kind::MBus_Net);
    const auto header = Block_Of(project.Compile(17), Record_Kind::Header);
    // A nonzero option word keeps two all-zero records from passing as a match.
    EXPECT_NE(Value(header, H::SNMP_Options), 0u);
    for (const Field* h : header_fields)
      EXPECT_EQ(Raw(net, network_field(h->Name)), Raw(header, *h)) << h->Name;
  }
}

// Without ParGen.xml both M-Bus records must match those of a project that has no files at all.
TEST(MBus_Encoding, Without_Par_Gen_The_Records_Stay_At_Their_Reset_Values) {
  Temp_Project project;
  Save_MBus_Network(project.Folder / "M_Bus.xml", {Node({Var(0, 2)})}, 10);
  const Compiled_Banks banks = project.Compile(10);
  Temp_Project empty;
  const Compiled_Banks reset = empty.Compile(10);
  EXPECT_EQ(Block_Of(banks, Record_Kind::MBus_Param), Block_Of(reset, Record_Kind::MBus_Param));
  EXPECT_EQ(Block_Of(banks, Record_Kind::MBus_Net), Block_Of(reset, Record_Kind::MBus_Net));
  // The size is the 0xC0 mark, an 8-byte header, one node and one variable.
  EXPECT_EQ(File_Bytes(banks, "bank2.bin").size(), 1 + 8 + MBus_Node::Size + MBus_Variable::Size);
  // "bank.bin": the parameter block, then the same network moved to 2049.
  const std::vector<uint8_t>& a = File_Bytes(banks, "bank.bin");
  // bank.bin carries the same network after its 2048-byte parameter block, with every offset moved
  // by 2048.
  ASSERT_EQ(a.size(), 2048 + File_Bytes(banks, "bank2.bin").size());
  EXPECT_EQ(a[2048], 0xC0);
  // The header's first offset, 9 in bank2.bin, becomes 2049 + 8 = 2057, where the node starts.
  EXPECT_EQ(Get_U32(a, 2049), 2057u);
  // The node's variable offset is moved too: 2057 plus one node record.
  EXPECT_EQ(Get_U32(a, 2057 + MBus_Node::First_Variable.Offset), 2057u + MBus_Node::Size);
}

TEST(MBus_Encoding, The_Fixed_Map_SNMP_Objects) {
  Temp_Project project;
  project.Par_Gen(Meter_Line);
  const std::vector<TNodo> nodes = {
      Node({Var(0, 2,
                [](auto& v) {
                  v.Var_CommName = "community-longer-than-15";
                  v.Var_Desc = "flow";
                  v.Var_IP_Add = "192.168.1.125";
                  v.Var_OnTimer = true;
                  v.Var_OnChange = true;
                  v.Var_Timer = 5000;
                }),
            Var(0, 2, [](auto& v) { v.Var_IP_Add = "10.300.x.4"; })},
           [](auto& n) {
             n.Node_State = n.Ident_Num = 1;
             n.NS_Desc = "state";
             n.IN_IP_Add = "";
           }),
      Node({Var(0, 2, [](auto& v) { v.Enable = false; })}, [](auto& n) { n.Node_State = 1; }),
      Node({Var(0, 2)})};
  Save_MBus_Network(project.Folder / "M_Bus.xml", nodes, 21);
  const Compiled_Banks banks = project.Compile(21);
  // bank3.bin holds one fixed-size SNMP object record per mapped item.
  const std::vector<uint8_t>& d = File_Bytes(banks, "bank3.bin");
  using namespace MBus_SNMP_Object;
  ASSERT_EQ(d.size(), 5 * Size) << "state, identification, two variables; the node without variables none";
  // Size_Bits is the byte size times 8: 3 gives 24, 8 gives 64 and 20 gives 160. The fifth record,
  // at 51, is the third node's variable.
  const uint64_t addresses[] = {0, 3, 11, 31, 51}, bits[] = {24, 64, 160, 160, 160};
  for (size_t r = 0; r < 5; ++r) {
    EXPECT_EQ(Get(d, r * Size, Address), addresses[r]) << r;
    EXPECT_EQ(Get(d, r * Size, Size_Bits), bits[r]) << r;
  }
  // The description is kept with a zero byte after it.
  EXPECT_EQ(std::string(d.begin() + Description.Offset, d.begin() + Description.Offset + 6),
            std::string("state\0", 6));
  const size_t v = 2 * Size;
  EXPECT_EQ(Get(d, v, Options), 4u) << "on timer only; on change is not encoded";
  EXPECT_EQ(Get(d, v, Time), 5000u);
  // The community is cut to 15 characters and a zero byte in its 16.
  EXPECT_EQ(std::string(d.begin() + v + Community.Offset, d.begin() + v + Community.Offset + 16),
            std::string("community-longe\0", 16));
  EXPECT_EQ(std::vector<uint8_t>(d.begin() + v + 44, d.begin() + v + 48),
            (std::vector<uint8_t>{125, 1, 168, 192}));
  EXPECT_EQ(std::vector<uint8_t>(d.begin() + v + 92, d.begin() + v + 96), (std::vector<uint8_t>{4, 0, 0, 10}))
      << "parts that do not parse are 0";
  const auto net = Block_Of(banks, Record_Kind::MBus_Net);
  // 5 matches the five object records in bank3.bin.
  EXPECT_EQ(Get_U32(net, 760), 5u);
  EXPECT_EQ(Get_U32(net, 764), 0u);
  EXPECT_EQ(Get_U32(net, 768), 0x80000u);
}

TEST(MBus_Encoding, The_Variable_Map_Counts_The_SNMP_Table_In_The_Network_Record) {
  Temp_Project project;
  project.Par_Gen(Plus(Meter_Line, {{"SNMP_MAP", "Variable"}}));
  // A trap table is built with two enabled rows out of three.
  project.Write("SNMP_Trap.xml", "<SNMP_Trap><SNMP_Trap_Read>"
                                 "<row Enable=\"Y\" Community_Name=\"public\" Description=\"a\"/>"
                                 "<row Enable=\"N\" Community_Name=\"public\" Description=\"b\"/>"
                                 "<row Enable=\"Y\" Community_Name=\"public\" Description=\"c\"/>"
                                 "</SNMP_Trap_Read></SNMP_Trap>");
  const Compiled_Banks banks = project.Compile(21);
  const auto net = Block_Of(banks, Record_Kind::MBus_Net);
  // Only the rows with Enable="Y" are counted, hence 2.
  EXPECT_EQ(Get_U32(net, 760), 2u);
  EXPECT_EQ(Get_U32(net, 772), 0x80000u);
  // The variable map sets byte 876 to 1, where the fixed map leaves it at 0.
  EXPECT_EQ(net[876], 1);
}

TEST(MBus_Encoding, Nodes_Written_Before_The_Frame_Count_Read_Every_Frame) {
  Temp_Project project;
  // The file has neither frame count element, and its first node gives its address through the
  // plain ID attribute.
  project.Write("M_Bus.xml",
                "<M-Bus_Network>"
                "<Nodo ID=\"7\" Node_ID_Type=\"1\" Descrizione=\"old\">"
                "<Variabile Enable=\"1\" Desc=\"e\" Type=\"0\" Fun_Field=\"0\" Dim=\"2\"/></Nodo>"
                "<Nodo ID_Primary=\"3\" Cut_After=\"255\" Descrizione=\"odd\">"
                "<Variabile Enable=\"1\" Desc=\"e\" Type=\"0\" Fun_Field=\"0\" Dim=\"2\"/></Nodo>"
                "</M-Bus_Network>");
  const Net n = Network_Of(project.Compile(10));
  EXPECT_EQ(n.Node(0, MBus_Node::Frames), 250u);
  // Node_ID_Type 1 selects the secondary address, which takes the value of ID.
  EXPECT_EQ(n.Node(0, MBus_Node::ID_Type), 1u);
  EXPECT_EQ(n.Node(0, MBus_Node::Address), 7u) << "the legacy ID, as the secondary address";
  EXPECT_EQ(n.Node(1, MBus_Node::Frames), 250u) << "an index beyond the list reads at most 250 frames";
}

// A network the converter cannot take stops the compile with the file named;
// the banks already in "bin" stay.
TEST(MBus_Encoding, Networks_The_Converter_Cannot_Hold_Stop_The_Compile) {
  // A variable element with Enable and Desc already set; `attrs` adds the rest.
  auto var = [](const std::string& attrs) { return "<Variabile Enable=\"1\" Desc=\"v\" " + attrs + "/>"; };
  // Each node has a state and an identification mapped, so under the fixed map each one adds two
  // SNMP objects.
  auto many_nodes = [&](int count, const std::string& vars) {
    std::string x = "<M-Bus_Network>";
    for (int k = 0; k < count; ++k)
      x += "<Nodo ID_Primary=\"1\" Node_State=\"1\" Ident_Num=\"1\" Descrizione=\"n\">" + vars + "</Nodo>";
    return x + "</M-Bus_Network>";
  };
  std::string big_vars;
  // Two nodes of 200 variables, each 190 long, are meant to overrun the process image.
  for (int k = 0; k < 200; ++k)
    big_vars += var("Type=\"0\" Fun_Field=\"0\" Dim=\"7\" Length=\"190\"");
  struct Case {
    int Type;
    std::string Xml, Says;
  } cases[] = {
      {10, "<M-Bus_Network><Nodo Descrizione=\"n\">", "not well-formed"},
      {10,
       "<M-Bus_Network><Nodo Descrizione=\"n\">\n" + var("Fun_Field=\"0\" Dim=\"2\"") +
           "</Nodo></M-Bus_Network>",
       "line 2: variable 1 of node 1 lacks the attribute Type"},
      {10,
       "<M-Bus_Network><Nodo Descrizione=\"n\">" + var("Type=\"0\" Fun_Field=\"x\" Dim=\"2\"") +
           "</Nodo></M-Bus_Network>",
       "Fun_Field=\"x\", which is not a number"},
      {10, many_nodes(256, var("Type=\"0\" Fun_Field=\"0\" Dim=\"0\"")), "256 nodes"},
      {10, many_nodes(2, big_vars), "bytes of process image"},
      {21,
       many_nodes(
           250,
           var("Type=\"0\" Fun_Field=\"0\" Dim=\"0\"") + var("Type=\"0\" Fun_Field=\"0\" Dim=\"0\"") +
               var("Type=\"0\" Fun_Field=\"0\" Dim=\"0\"") + var("Type=\"0\" Fun_Field=\"0\" Dim=\"0\"") +
               var("Type=\"0\" Fun_Field=\"0\" Dim=\"0\"") + var("Type=\"0\" Fun_Field=\"0\" Dim=\"0\"") +
               var("Type=\"0\" Fun_Field=\"0\" Dim=\"0\"")),
       "more than 2048 SNMP objects"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Says);
    Temp_Project project;
    project.Par_Gen(Meter_Line);
    // A first compile with no M_Bus.xml writes the banks that the failing compile must leave
    // alone.
    Update_Device_Compile(c.Type, project.Files(c.Type));
    const std::string before = Read_File(project.Folder / "bin" / "bank.bin");
    project.Write("M_Bus.xml", c.Xml);
    try {
      Update_Device_Compile(c.Type, project.Files(c.Type));
      ADD_FAILURE() << "no error";
    } catch (const Weldar_Error& e) {
      // The error carries the path of the offending file as well as its message.
      EXPECT_EQ(e.Path, project.Folder / "M_Bus.xml");
      EXPECT_NE(std::string(e.what()).find(c.Says), std::string::npos) << e.what();
    }
    EXPECT_EQ(Read_File(project.Folder / "bin" / "bank.bin"), before);
  }
}

} // namespace weldar
