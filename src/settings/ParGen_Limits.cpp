/*
 * Checks the values of the product type's "ParGen.xml" fields against what the window and the
 * device fields take. Text lengths are counted in UTF-16 code units. Texts are validated by a
 * local UTF-8 decoder that refuses malformed sequences and control characters. Numeric bounds are
 * looked up by element name, and stored files are read with pugixml and checked against each
 * element's form. Every check walks ParGen_Elements or the limit list in order and stops at the
 * first failure, recording the field so that Failing_Element can map it back to an element name.
 */
#include "settings/ParGen_Limits.h"

#include "app/Common_Routines.h"
#include "app/Product_Family.h"
#include "app/Product_Profile.h"
#include "platform/Ansi_Text.h"
#include "platform/Read_Input_File.h"
#include "settings/ParGen_Layout.h"

#include <algorithm>
#include <string>

namespace weldar {

namespace {

// The caption of the label (or check box) in the field's row.
int Caption_Of_Field(int t, std::string_view field) {
  // Finds the row holding the field and returns the caption of that row's first label or check
  // box, which may be the field itself when it is a check box.
  for (const Group_Info& g : ParGen_Groups())
    for (const Row_Info& r : g.Rows)
      for (const Control_Info& c : r.Controls)
        if (c.Name == field)
          for (const Control_Info& label : r.Controls)
            if (label.Kind == Control_Kind::Label || label.Kind == Control_Kind::Check)
              return Caption_Message(t, label.Name);
  // The field is in no row of any group box, so the message has no caption.
  return -1;
}

bool Stored_For_Type(int t, std::string_view field) {
  // True when any element of the type's table maps to the field; limits of fields the type never
  // stores are skipped.
  for (const ParGen_Element& e : ParGen_Elements(t))
    if (e.Field == field)
      return true;
  return false;
}

// The next code point of well-formed UTF-8 at `i`, moving `i` past it;
// false (and `i` past one byte) for a malformed sequence: a stray or missing
// continuation byte, an overlong form, a surrogate or a value above U+10FFFF.
bool Next_Code_Point(std::string_view s, size_t& i, char32_t& c) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  if (b < 0x80) {
    c = b;
    ++i;
    return true;
  }
  size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF; // the range of the second byte
  // C0 and C1 would only start overlong two-byte forms, so two-byte leads start at C2.
  if (b >= 0xC2 && b <= 0xDF) {
    n = 1;
    c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 2;
    c = b & 0x0F;
    // Bounding the second byte rejects overlong forms after E0 and surrogates after ED. For
    // example, ED A0 80 would decode to U+D800 and is refused here.
    lo = b == 0xE0 ? 0xA0 : 0x80;
    hi = b == 0xED ? 0x9F : 0xBF;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 3;
    c = b & 0x07;
    // After F0 the second byte starts at 90 to refuse overlong forms. After F4 it ends at 8F, so
    // the largest value is U+10FFFF.
    lo = b == 0xF0 ? 0x90 : 0x80;
    hi = b == 0xF4 ? 0x8F : 0xBF;
  } else {
    ++i;
    return false;
  }
  // The n continuation bytes at i+1 to i+n must lie inside the text; a truncated sequence at the
  // end counts as malformed.
  if (i + n >= s.size()) {
    ++i;
    return false;
  }
  for (size_t k = 1; k <= n; ++k) {
    const unsigned char cb = byte(i + k);
    if (k == 1 ? (cb < lo || cb > hi) : (cb < 0x80 || cb > 0xBF)) {
      ++i;
      return false;
    }
    // Each continuation byte adds six bits. For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9,
    // which is "é".
    c = (c << 6) | (cb & 0x3F);
  }
  i += n + 1;
  return true;
}

// A character of XML 1.0 that is not a control character.
bool Is_Single_Line_Char(char32_t c) {
  // Refuses everything below 0x20 (tab and line breaks included), the surrogates, and U+FFFE and
  // U+FFFF.
  return (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The device fields' widths. Every numeric field is unsigned.
constexpr uint64_t U8 = 0xFF;
constexpr uint64_t U16 = 0xFFFF;
constexpr uint64_t U32 = 0xFFFFFFFF;
// An address stored plus one, 0 meaning "switched off".
constexpr uint64_t U16_Plus_One = U16 - 1;
// The user's value is stored plus one, so the largest allowed value is one less than the field's
// maximum. For example, an address of 65534 is stored as 65535 in a 16-bit field.
constexpr uint64_t U32_Plus_One = U32 - 1;
// Seconds stored as milliseconds, milliseconds as microseconds.
constexpr uint64_t U32_Thousandths = U32 / 1000;

struct Number_Field {
  std::string_view Element;
  uint64_t Max;
};

// The numeric text elements and the largest number their device fields take
// (the address bytes aside, which are all one byte).
constexpr Number_Field Number_Fields[] = {
    {"PROFINET_PORT", U16},
    {"PROFINET_NB_IN", U32},
    {"PROFINET_NB_OUT", U32},
    {"MODBUS_TCP_Slave_NB_IN", U32},
    {"MODBUS_TCP_Slave_NB_OUT", U32},
    {"MODBUS_TCP_MASTER_NB_IN", U32},
    {"MODBUS_TCP_MASTER_NB_OUT", U32},
    {"MODBUS_MASTER_NB_IN", U32},
    {"MODBUS_MASTER_NB_OUT", U32},
    {"MODBUS_SLAVE_NB_IN", U32},
    {"MODBUS_SLAVE_NB_OUT", U32},
    {"PROFINET_DIAGNOSTIC_ADDRESS", U16_Plus_One},
    {"PROFINET_MODBUS_POLLS_ADDRESS", U32_Plus_One},
    {"PROFINET_WHEN_NODE_IS_NOT_PRESENT", U8},
    {"PROFINET_CANOPEN_CMD_INDEX", U32_Plus_One},
    {"PROFINET_CANOPEN_STATUS_BYTE", U16_Plus_One},
    {"PROFINET_CANOPEN_TIMEOUT_SYNC", U32},
    {"DNETM_ID_DEV", U8},
    {"DNETS_ID_DEV", U32},
    {"DNETS_NB_IN", U32},
    {"DNETS_NB_OUT", U32},
    {"PROFIBUS_SLAVE_ID_DEV", U8},
    {"PROFIBUS_SLAVE_NB_IN", U32},
    {"PROFIBUS_SLAVE_NB_OUT", U32},
    {"MODBUS_MASTER_TIMEOUT", U32},
    {"MODBUS_MASTER_CYCLICDELAY", U32},
    {"MODBUS_SLAVE_IDDEVICE", U32},
    {"J1939_TIMEOUT", U32_Thousandths},
    {"J1939_ID", U32},
    {"J1939_NOT_STANDARD_CANCEL_DATA_VALUE", U8},
    {"NMEA2000_TIMEOUT", U32_Thousandths},
    {"CANopen_IDDev", U32},
    {"CANopen_Delay", U32_Thousandths},
    {"CANopen_SDO_TimeOut", U32},
    {"CANopen_Sync_Time", U32_Thousandths},
    {"CANopen_Triggered_SDO_Address_Input", U32},
    {"CANopen_Triggered_SDO_Address_Output", U32},
    {"CANopen_HeartBeat_Time", U16},
    {"CANopen_ID_Baud_ProfiNet", U32_Plus_One},
    {"Meter_Req_Delay", U32},
    {"Meter_NS_Error_Code", U8},
    {"Modbus_TCP_Master_TimeOut", U32},
    {"Modbus_TCP_Master_Cyclic", U32},
    {"Modbus_TCP_Slave_Port", U16},
    {"EtherNetIP_PORT", U16},
    {"EtherNetIP_Num_Byte_In", U32},
    {"EtherNetIP_Num_Byte_Out", U32},
    {"Ethernet_TCP_Port", U16},
    {"Ethernet_UDP_Port", U16},
};

// Names, contacts, locations and the SNMPv3 user and pass phrases.
constexpr std::string_view Free_Texts[] = {"PROFINET_NAME_STA", "SNMP_Name_of_Station", "SNMP_Contact",
                                           "SNMP_Location",     "SNMP_VER3_USER",       "SNMP_VER3_AUTHORITY",
                                           "SNMP_VER3_PRIVACY"};

// "..._IP1" to "..._GAT4": the bytes of an address, a mask or a gateway.
bool Is_Address_Byte(std::string_view name) {
  // Accepts a name ending in a digit from 1 to 4 whose stem ends in "_IP", "_SM" or "_GAT"; an
  // empty name is refused before back() is read.
  if (name.empty() || name.back() < '1' || name.back() > '4')
    return false;
  const std::string_view stem = name.substr(0, name.size() - 1);
  return stem.ends_with("_IP") || stem.ends_with("_SM") || stem.ends_with("_GAT");
}

// Gateway bytes reach the device only while their box is ticked.
bool Unused_Gateway_Byte(int t, const ParGen_Element& e, const ParGen_Fields& f) {
  if (!Is_Address_Byte(e.Name) || !e.Name.substr(0, e.Name.size() - 1).ends_with("_GAT"))
    return false;
  // Drops the last four characters ("GAT" and the digit) and appends "EN_GAT". For example,
  // "PROFINET_GAT1" gives "PROFINET_EN_GAT".
  const std::string flag = std::string(e.Name.substr(0, e.Name.size() - 4)) + "EN_GAT";
  const ParGen_Element* box = Find_ParGen_Element(t, flag);
  // A type with no such check-box element keeps its gateway bytes under examination.
  return box && !f.Flag(box->Field);
}

bool Is_Item(std::string_view text, std::span<const std::string_view> items) {
  // Only the text is trimmed. Both sides are compared in upper-case ASCII, so " none " matches the
  // item "NONE".
  const std::string t = Upper_Ascii(Trim_Blanks(text));
  return std::any_of(items.begin(), items.end(), [&](std::string_view i) { return Upper_Ascii(i) == t; });
}

} // namespace

int Station_Name_Limit(int t) {
  const Product_Family_Row* row = Find_Family_Row(t);
  // 15 for a type with an SNMP agent that is not a PROFIBUS slave; 31 for every other type,
  // including one missing from the family table.
  return row && row->SNMP_Agent() && row->Family != Product_Family::Profibus_Slave ? 15 : 31;
}

std::vector<Length_Limit> Field_Length_Limits(int t, const ParGen_Fields& f) {
  // Hexadecimal digits take two per byte of the pass phrase.
  const bool hex = Priv_Hex_Shown(t, f) && f.Flag("CB_PROFI_SNMP_Priv_Pass_Hex");
  return {
      {"E_Profinet_Name_Station", Station_Name_Limit(t)},
      {"E_SNMP_PROFINET_Contact", 16},
      {"E_SNMP_PROFINET_Location", 16},
      {"E_PROFI_SNMP_User", 19},
      {"E_PROFI_SNMP_Auth_Pass", 15},
      {"E_PROFI_SNMP_Priv_Pass", SNMP_Without_Map_Type(t) ? (hex ? 30 : 15) : (hex ? 32 : 16)},
      {"E_SNMP_Name_Of_Station", 15},
      {"E_SNMP_Contact", 16},
      {"E_SNMP_Location", 16},
      {"E_SNMP_User", 19},
      {"E_SNMP_Auth_Pass", 15},
      {"E_SNMP_Priv_Pass", 16},
  };
}

Check_Result Check_Field_Lengths(int t, const ParGen_Fields& f) {
  for (const Length_Limit& l : Field_Length_Limits(t, f)) {
    // A limit of a field the type's file does not hold can never fail.
    if (!Stored_For_Type(t, l.Field))
      continue;
    const std::string& text = f.Text(l.Field);
    // A UTF-8 text has at least as many bytes as UTF-16 code units: only a
    // long one needs counting.
    if (text.size() <= static_cast<size_t>(l.Max) || Utf8_To_Utf16(text).size() <= static_cast<size_t>(l.Max))
      continue;
    const int caption = Caption_Of_Field(t, l.Field);
    return Check_Result::Fail(caption, " must have at most " + std::to_string(l.Max) + " characters",
                              "Error!! ");
  }
  return Check_Result::Pass();
}

bool Is_Single_Line_Text(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    // A malformed byte or a refused character anywhere fails the whole text; the empty text
    // passes.
    if (!Next_Code_Point(utf8, i, c) || !Is_Single_Line_Char(c))
      return false;
  }
  return true;
}

std::optional<uint64_t> Number_Limit(const ParGen_Element& e) {
  if (e.Form != Value_Form::Text)
    return std::nullopt;
  // The DMX channel count also goes to a 16-bit channel field.
  if (e.Rule == Value_Rule::DMX_Channels)
    return U16;
  if (Is_Address_Byte(e.Name))
    return U8;
  for (const Number_Field& n : Number_Fields)
    if (n.Element == e.Name)
      return n.Max;
  return std::nullopt;
}

bool Is_Free_Text(const ParGen_Element& e) {
  return e.Form == Value_Form::Text &&
         std::find(std::begin(Free_Texts), std::end(Free_Texts), e.Name) != std::end(Free_Texts);
}

bool Holds_Form(const ParGen_Element& e, std::string_view text) {
  switch (e.Form) {
  case Value_Form::Flag: return text == "0" || text == "1";
  case Value_Form::Index: {
    // As the writer puts it: some readers compare the text itself ("0" is RS232).
    const std::optional<long long> v = Parse_Decimal(text);
    // Comparing with the number's own digits refuses forms such as "01" or "+1" that parse to the
    // same value.
    return v && *v >= 0 && *v < static_cast<long long>(e.Items.size()) && text == std::to_string(*v);
  }
  case Value_Form::Item: return Is_Item(text, e.Items);
  case Value_Form::Text: return Is_Single_Line_Text(text);
  }
  return false;
}

std::string Form_Takes(const ParGen_Element& e) {
  switch (e.Form) {
  case Value_Form::Flag: return "0 or 1";
  case Value_Form::Index: {
    // Lists every item as "number text", matching the numbers Holds_Form accepts.
    std::string s = "an item number from 0 to " + std::to_string(e.Items.size() - 1) + " (";
    for (size_t k = 0; k < e.Items.size(); ++k)
      s += (k ? ", " : "") + std::to_string(k) + " " + std::string(e.Items[k]);
    return s + ")";
  }
  case Value_Form::Item: {
    std::string s = "one of ";
    for (size_t k = 0; k < e.Items.size(); ++k)
      s += (k ? ", \"" : "\"") + std::string(e.Items[k]) + "\"";
    return s;
  }
  case Value_Form::Text:
    if (const std::optional<uint64_t> max = Number_Limit(e))
      return "a whole number from 0 to " + std::to_string(*max);
    return "a single-line text in UTF-8 without control characters";
  }
  return {};
}

std::string Quoted_Value(std::string_view text) {
  constexpr int Shown = 40;
  std::string out = "\"";
  int n = 0;
  for (size_t i = 0; i < text.size();) {
    // The ellipsis is added only when a 41st character follows, so a text of exactly 40 characters
    // is shown whole.
    if (n == Shown)
      return out + "...\"";
    const size_t at = i;
    char32_t c = 0;
    if (Next_Code_Point(text, i, c) && Is_Single_Line_Char(c))
      out.append(text.substr(at, i - at));
    else
      out += '?';
    // A malformed byte counts as one character here, just as it is shown as one '?'.
    ++n;
  }
  return out + "\"";
}

Check_Result Check_Stored_Texts(int t, const ParGen_Fields& f) {
  for (const ParGen_Element& e : ParGen_Elements(t))
    if (e.Form == Value_Form::Text && e.Rule != Value_Rule::Fixed && !Is_Single_Line_Text(f.Text(e.Field))) {
      Check_Result r = Check_Result::Fail(Msg_Text_Not_Storable);
      r.Field = e.Field;
      return r;
    }
  return Check_Result::Pass();
}

Check_Result Check_Number_Limits(int t, const ParGen_Fields& f) {
  for (const ParGen_Element& e : ParGen_Elements(t)) {
    const std::optional<uint64_t> max = Number_Limit(e);
    if (!max || e.Rule == Value_Rule::Fixed || Unused_Gateway_Byte(t, e, f))
      continue;
    const std::optional<long long> v = Parse_Decimal(f.Text(e.Field));
    // A missing number, a negative one or one above the bound fails. For example, a PROFINET_PORT
    // of "65536" fails, and the message carries "65535".
    if (!v || *v < 0 || static_cast<uint64_t>(*v) > *max) {
      Check_Result r = Check_Result::Fail(Msg_Number_Not_Storable, std::to_string(*max));
      r.Field = e.Field;
      return r;
    }
  }
  return Check_Result::Pass();
}

std::string Failing_Element(int t, const Check_Result& r) {
  // Only the two checks that record a field can be traced back to an element; any other failure
  // gives an empty name.
  if ((r.Message != Msg_Text_Not_Storable && r.Message != Msg_Number_Not_Storable) || r.Field.empty())
    return {};
  for (const ParGen_Element& e : ParGen_Elements(t))
    if (e.Field == r.Field && e.Rule != Value_Rule::Fixed)
      return std::string(e.Name);
  return {};
}

std::optional<Stored_Fault> Find_Stored_Fault(int t, const std::filesystem::path& path) {
  const std::optional<std::string> bytes = Read_Input_File_If_Exists(path);
  // A missing file yields no fault, so the defaults stand.
  if (!bytes)
    return std::nullopt;
  pugi::xml_document doc;
  Load_Xml_Bytes(doc, *bytes, path);
  const pugi::xml_node root = Xml_Root(doc);
  for (const ParGen_Element& e : ParGen_Elements(t)) {
    if (e.Rule == Value_Rule::Fixed)
      continue;
    // child() returns the first element of that name, so a later duplicate is not examined.
    const pugi::xml_node node = root.child(std::string(e.Name).c_str());
    if (!node || Holds_Form(e, node.text().get()))
      continue;
    Stored_Fault fault{std::string(e.Name), node.text().get(), 0};
    const ptrdiff_t at = node.offset_debug();
    // Line is the count of line breaks before the offset pugixml reports, plus one. A negative
    // offset, or one beyond the bytes, leaves Line at 0.
    if (at >= 0 && static_cast<size_t>(at) <= bytes->size())
      fault.Line = 1 + static_cast<int>(std::count(bytes->begin(), bytes->begin() + at, '\n'));
    return fault;
  }
  return std::nullopt;
}

Check_Result Stored_Fault_Check(const Stored_Fault& fault) {
  // The message argument reads ELEMENT="text", with the text shortened and made printable by
  // Quoted_Value.
  return Check_Result::Fail(Msg_Stored_Value_Refused, fault.Element + "=" + Quoted_Value(fault.Text));
}

} // namespace weldar
