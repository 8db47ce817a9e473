/*
 * Reads the project's Modbus poll table, builds the poll control requests and applies the device's
 * replies to the grid rows. Form_Show sets the device address and resets every row's Write_Status
 * and Description; each request that expects an answer records itself in Last_CMD, and
 * IdUDPS1UDPRead accepts a datagram only from Device() and decodes it by that Last_CMD. Rows,
 * Last_CMD, E_IP_Address and Transparent_Status are the state the requests and replies share.
 */
#include "update/Advance_Functions.h"

#include "app/Common_Routines.h"
#include "platform/Weldar_Error.h"
#include "platform/Xml_Doc.h"
#include "update/Poll_Control.h"

#include <array>

namespace weldar {

std::vector<Modbus_Poll> Read_Modbus_Polls(const std::filesystem::path& file) {
  pugi::xml_document doc;
  Load_Xml_File(doc, file);
  pugi::xml_node root = Xml_Root(doc);
  std::vector<Modbus_Poll> polls;
  // The read polls are collected before the write polls, so rows are numbered through both lists
  // in that order.
  for (bool write : {false, true})
    for (pugi::xml_node row : root.child(write ? "Modbus_Write" : "Modbus_Read").children()) {
      // Comments and other non-element children of the list are skipped, so they take no row.
      if (row.type() != pugi::node_element)
        continue;
      // An attribute that is absent gives an empty string, so such a poll still takes a row.
      polls.push_back({write, row.attribute("Slave_ID").value(), row.attribute("Type").value(),
                       row.attribute("Address").value(), row.attribute("NPoint").value(),
                       row.attribute("Mnemonic").value()});
    }
  return polls;
}

Advance_Functions::Advance_Functions(const Message_Catalog& catalog) : Rows(Poll_Rows), Catalog(catalog) {}

std::vector<std::string> Advance_Functions::Form_Show(const std::filesystem::path& pargen,
                                                      const std::filesystem::path& modbus_access) {
  std::vector<std::string> problems;
  // Clearing Last_CMD makes a late reply to a request from an earlier showing match no case.
  Last_CMD = -1;
  E_IP_Address = "192.168.0.5";
  std::error_code ec;
  // The error_code overload keeps exists from throwing, so an unreachable path just skips the
  // file.
  if (!pargen.empty() && std::filesystem::exists(pargen, ec)) {
    try {
      pugi::xml_document doc;
      Load_Xml_File(doc, pargen);
      pugi::xml_node root = Xml_Root(doc);
      E_IP_Address = Child_Text(root, "PROFINET_IP1", "192") + "." + Child_Text(root, "PROFINET_IP2", "168") +
                     "." + Child_Text(root, "PROFINET_IP3", "0") + "." +
                     Child_Text(root, "PROFINET_IP4", "5");
    } catch (const Weldar_Error& e) {
      // E_IP_Address is assigned only after the whole text is built, so on a throw it keeps the
      // default.
      problems.push_back(e.what());
    }
  }
  // Read_Status and Read_Errors are kept; only what comes from the files is reset.
  for (auto& row : Rows) {
    row.Write_Status = "Enable";
    row.Description.clear();
  }
  if (!modbus_access.empty() && std::filesystem::exists(modbus_access, ec)) {
    try {
      // All polls are read before any row changes, so a file that throws leaves every Description
      // empty.
      std::vector<Modbus_Poll> polls = Read_Modbus_Polls(modbus_access);
      // Polls past the grid's 1024 rows get no description.
      for (size_t i = 0; i < polls.size() && i < Rows.size(); ++i) {
        const Modbus_Poll& p = polls[i];
        // Captions of the read grid, then of the write grid.
        std::array<int, 5> captions =
            p.Write ? std::array{266, 267, 268, 269, 275} : std::array{256, 257, 258, 259, 264};
        std::array<const std::string*, 5> values{&p.Slave_ID, &p.Type, &p.Address, &p.NPoint, &p.Mnemonic};
        // Gives text such as "<849>; <256> = 3; <257> = ...; ", one caption and value per field.
        std::string text = Catalog[p.Write ? 850 : 849] + "; ";
        for (size_t k = 0; k < captions.size(); ++k)
          text += Catalog[captions[k]] + " = " + *values[k] + "; ";
        Rows[i].Description = text;
      }
    } catch (const Weldar_Error& e) {
      problems.push_back(e.what());
    }
  }
  return problems;
}

std::string Advance_Functions::Btn_Read_Status() {
  Last_CMD = 0;
  return std::string(1, static_cast<char>(B0_Read_Status));
}

// B1 leaves Last_CMD as it is, so a reply to it is applied only if it matches the previous
// request.
std::string Advance_Functions::Btn_Write_Status() const {
  std::vector<bool> disabled(Rows.size());
  for (size_t i = 0; i < Rows.size(); ++i)
    disabled[i] = Rows[i].Write_Status == "Disable";
  return B1_Request(disabled);
}

std::string Advance_Functions::Btn_Read_Errors() {
  Last_CMD = 2;
  return std::string(1, static_cast<char>(B2_Read_Errors));
}

std::string Advance_Functions::Btn_Write_Transparent(bool enable) const { return B3_Request(enable); }

std::string Advance_Functions::Btn_Read_Transparent() {
  Transparent_Status = "--";
  Last_CMD = 4;
  return std::string(1, static_cast<char>(B4_Read_Transparent));
}

namespace {

// A number typed for B5 or B6, checked against its range.
std::optional<uint8_t> Number_In(std::string_view text, long long low, long long high) {
  auto n = Parse_Decimal(Trim_Blanks(text));
  // The range check comes before the cast, so, for example, 256 for B6 is refused rather than
  // wrapped to 0.
  if (!n || *n < low || *n > high)
    return std::nullopt;
  return static_cast<uint8_t>(*n);
}

} // namespace

Check_Result Advance_Functions::Btn_B5_Write(std::string_view slave_id, bool disable, std::string& datagram) {
  auto id = Number_In(slave_id, 1, 247);
  if (!id)
    return Check_Result::Fail(853);
  // datagram is written only when the number passed; on failure the caller's string is unchanged.
  datagram = B5_Request(*id, disable);
  Last_CMD = 5;
  return Check_Result::Pass();
}

Check_Result Advance_Functions::Btn_B6_Write(std::string_view poll, bool disable, std::string& datagram) {
  auto n = Number_In(poll, 0, 255);
  if (!n)
    return Check_Result::Fail(854);
  datagram = B6_Request(*n, disable);
  Last_CMD = 6;
  return Check_Result::Pass();
}

void Advance_Functions::Btn_Copy() {
  // A row whose status was never read (empty) keeps its Write_Status.
  for (auto& row : Rows)
    if (row.Read_Status == "Enable" || row.Read_Status == "Disable")
      row.Write_Status = row.Read_Status;
}

std::optional<Udp_Peer> Advance_Functions::Device() const {
  std::array<uint8_t, 4> ip{};
  if (Parse_IP_Address(Trim_Blanks(E_IP_Address), ip))
    return std::nullopt;
  return Udp_Peer{std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
                      std::to_string(ip[3]),
                  Poll_Control_Port};
}

bool Advance_Functions::IdUDPS1UDPRead(const Udp_Datagram& d) {
  // Only the device's poll control port answers; another program on the
  // device's address (or a forged sender port) is not the device.
  auto device = Device();
  // The comparison includes the port, so a datagram from the device's address on another port is
  // rejected.
  if (!device || d.From != *device)
    return false;
  if (Last_CMD == 0) {
    auto status = B0_Reply_Status(d.Bytes);
    if (!status)
      return false;
    // A reply describing more polls than the grid holds fills the grid.
    for (size_t i = 0; i < status->size() && i < Rows.size(); ++i)
      Rows[i].Read_Status = (*status)[i] ? "Disable" : "Enable";
    return true;
  }
  if (Last_CMD == 2) {
    auto errors = B2_Reply_Errors(d.Bytes);
    if (!errors)
      return false;
    for (size_t i = 0; i < errors->size() && i < Rows.size(); ++i)
      Rows[i].Read_Errors = std::to_string((*errors)[i]);
    return true;
  }
  if (Last_CMD == 4) {
    auto on = B4_Reply_Transparent(d.Bytes);
    if (!on)
      return false;
    Transparent_Status = Catalog[*on ? 852 : 851];
    return true;
  }
  // Replies to B5 and B6, or with no request pending, change nothing.
  return false;
}

} // namespace weldar
