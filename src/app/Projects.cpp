/*
 * Manages project folders on disk and the paths of the files inside them: it creates, finds and
 * lists folders under the projects folder, matches project names without regard to letter case,
 * and edits one element of the settings XML. Same_Project_Name folds each UTF-16 unit with Fold,
 * and Search_Open_Conf applies it to the names List_Projects returns. Create_Project and
 * Find_Project_Folder build on both, once Is_Safe_Project_Name has turned away names that are
 * paths. Set_Files maps a folder and a product type to the XML file paths used by that type's
 * family.
 */
#include "app/Projects.h"

#include "app/Product_Family.h"
#include "app/Product_Profile.h"
#include "platform/Ansi_Text.h"
#include "platform/Read_Input_File.h"
#include "platform/Xml_Doc.h"

#include <algorithm>

namespace weldar {

namespace {

// Simple case folding over the letters of the Latin scripts (ASCII, Latin-1,
// Latin Extended-A, Greek and Cyrillic basics).
char16_t Fold(char16_t c) {
  // Every mapping below moves one UTF-16 unit to one unit, so folded strings keep their length;
  // lowercase letters and code points outside the ranges come back unchanged.
  if (c >= 'A' && c <= 'Z')
    return c + 32;
  // Latin-1 capitals sit 32 below their lowercase forms; the one point in this range that is
  // excluded is left as it is.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7))
    return c + 32;
  if (c == 0x178)
    return 0xFF;
  // Latin Extended-A pairs upper and lower case on neighbouring code points, for example 0x100
  // gives 0x101; the excluded points are returned unchanged.
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
    // In these two stretches the capital sits on the odd code point, so 0x139 gives 0x13A, while
    // elsewhere the capital is even.
    bool odd_lower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (odd_lower)
      return (c % 2 == 1) ? c + 1 : c;
    return (c % 2 == 0) ? c + 1 : c;
  }
  // Greek and basic Cyrillic capitals are 32 below their lowercase forms; the Cyrillic block 0x400
  // to 0x40F is 80 below, so 0x400 gives 0x450.
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
    return c + 32;
  if (c >= 0x410 && c <= 0x42F)
    return c + 32;
  if (c >= 0x400 && c <= 0x40F)
    return c + 80;
  return c;
}

} // namespace

void Set_ParGen_Element(const std::filesystem::path& pargen, std::string_view element,
                        std::string_view text) {
  // Comments are part of what is kept (the version comment after the root).
  const std::string bytes = Read_Input_File(pargen);
  pugi::xml_document doc;
  // Parses with comments kept so that saving does not drop them. When the parse fails or there is
  // no root, the bytes go to the reader that throws the error.
  if (!doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_comments) ||
      !Xml_Root(doc))
    Load_Xml_Bytes(doc, bytes, pargen); // throws the reader's error naming the file
  pugi::xml_node root = Xml_Root(doc);
  const std::string name(element);
  // Only the first child with this name is changed; pugixml gives a null node when there is none,
  // and the new element then goes at the end of the root.
  pugi::xml_node node = root.child(name.c_str());
  if (!node)
    node = root.append_child(name.c_str());
  // Replaces the element's text and leaves its attributes and any other children where they are.
  node.text().set(std::string(text).c_str());
  Save_Xml_File(doc, pargen, ParGen_File_Access);
}

Project_Files Set_Files(int t, const std::filesystem::path& folder) {
  Project_Files f;
  // With an empty folder every path stays empty, which is how "no project" reads elsewhere.
  if (folder.empty())
    return f;
  auto at = [&](const char* name) { return folder / name; };
  f.ParGen = at("ParGen.xml");
  f.SNMP_Trap = at("SNMP_Trap.xml");
  f.Bin = at("bin");
  // ParGen, SNMP_Trap and Bin are set for any folder, even for a type with no family row.
  const Product_Family_Row* row = Find_Family_Row(t);
  if (!row)
    return f;
  // The mapping table files of the family.
  switch (row->Family) {
  case Product_Family::CAN:
    f.CAN_Rec_Frames = at("CAN_Rec_Frames.xml");
    f.CAN_Send_Frames = at("CAN_Send_Frames.xml");
    f.CAN_Rec_Info = at("CAN_Rec_Info.xml");
    f.CAN_Send_Info = at("CAN_Send_Info.xml");
    break;
  case Product_Family::DeviceNet_Master:
    f.DNETM_Net = at("DNETM_Net.xml");
    f.DNETM_DefOff = at("DNETM_DefOff.xml");
    break;
  case Product_Family::Modbus_Master: f.ModbusM_SetAccess = at("ModbusM_SetAccess.xml"); break;
  case Product_Family::J1939:
    f.J1939_Rec_Frames = at("J1939_Rec_Frames.xml");
    f.J1939_Send_Frames = at("J1939_Send_Frames.xml");
    break;
  case Product_Family::NMEA_2000:
    f.NMEA_Rec_Frames = at("NMEA_Rec_Frames.xml");
    f.NMEA_Send_Frames = at("NMEA_Send_Frames.xml");
    break;
  // All five CANopen paths are set for the whole family, including type 24, which has no node
  // guarding or restart buttons.
  case Product_Family::CANopen:
    f.SDO_Server_CANopen = at("SDO_Server_CANopen.xml");
    f.SDO_Client_CANopen = at("SDO_Client_CANopen.xml");
    f.PDO_CANopen = at("PDO_CANopen.xml");
    f.ReStart_CANopen = at("ReStart_CANopen.xml");
    f.NodeGuard = at("NodeGuard.xml");
    break;
  case Product_Family::MBus: f.M_Bus = at("M_Bus.xml"); break;
  case Product_Family::Modbus_TCP_Master: f.ModbusTCPM_SetAccess = at("ModbusTCPM_SetAccess.xml"); break;
  case Product_Family::DMX: f.DMX_Default_Values = at("DMX_Default_Values.xml"); break;
  // These families have no mapping table files of their own; they are listed rather than left to a
  // default so that the compiler warns when a family is missing.
  case Product_Family::DeviceNet_Slave:
  case Product_Family::Profibus_Slave:
  case Product_Family::Modbus_Slave:
  case Product_Family::Serial:
  case Product_Family::Modbus_TCP_Slave:
  case Product_Family::EtherNetIP:
  case Product_Family::PROFINET_SNMP:
  case Product_Family::Ethernet: break;
  }
  return f;
}

bool Same_Project_Name(std::string_view a, std::string_view b) {
  // Strings of different UTF-16 length are never the same name, because Fold keeps lengths.
  std::u16string x = Utf8_To_Utf16(a), y = Utf8_To_Utf16(b);
  if (x.size() != y.size())
    return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (Fold(x[i]) != Fold(y[i]))
      return false;
  return true;
}

bool Is_Safe_Project_Name(std::string_view name) {
  // "." and ".." name folders that already exist; two full stops inside a
  // name ("Plant v1..2") are part of it.
  if (name.empty() || name == "." || name == "..")
    return false;
  // Bytes of multi-byte UTF-8 characters are 0x80 or above after the unsigned cast, so names that
  // are not ASCII pass.
  for (char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
      return false;
  return true;
}

std::vector<std::string> List_Projects(const std::filesystem::path& projects_folder) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(projects_folder, ec), end;
  // Any error while iterating, or while checking an entry's type, ends the loop and keeps the
  // names found so far; entries that are not directories are skipped.
  for (; !ec && it != end; it.increment(ec))
    if (it->is_directory(ec))
      names.push_back(it->path().filename().string());
  return names;
}

int Search_Open_Conf(const std::vector<std::string>& names, std::string_view name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (Same_Project_Name(names[i], name))
      return static_cast<int>(i);
  return -1;
}

Check_Result Create_Project(const std::filesystem::path& projects_folder, const std::string& name) {
  if (name.empty())
    return Check_Result::Fail(45);
  if (!Is_Safe_Project_Name(name))
    return Check_Result::Fail(43);
  std::error_code ec;
  // A clash counts whether it is a folder in another letter case or any entry with exactly this
  // path, a file included.
  if (Search_Open_Conf(List_Projects(projects_folder), name) >= 0 ||
      std::filesystem::exists(projects_folder / name, ec))
    return Check_Result::Fail(44);
  const std::filesystem::path folder = projects_folder / name;
  // create_directory returns false when the folder already exists, so one made since the check
  // above also gives 43.
  if (!std::filesystem::create_directory(folder, ec) || ec)
    return Check_Result::Fail(43);
  // If bin cannot be made, the new project folder is removed again, so a failure leaves nothing
  // behind.
  std::filesystem::create_directories(folder / "bin", ec);
  if (ec) {
    std::filesystem::remove_all(folder, ec);
    return Check_Result::Fail(43);
  }
  return Check_Result::Pass();
}

std::filesystem::path Find_Project_Folder(const std::filesystem::path& projects_folder,
                                          const std::string& name) {
  if (!Is_Safe_Project_Name(name))
    return {};
  std::error_code ec;
  // An exact match is tried first; otherwise the case-blind scan returns the folder's own
  // spelling, so "plant" finds a folder named "Plant".
  if (std::filesystem::is_directory(projects_folder / name, ec))
    return projects_folder / name;
  std::vector<std::string> names = List_Projects(projects_folder);
  int i = Search_Open_Conf(names, name);
  return i < 0 ? std::filesystem::path() : projects_folder / names[static_cast<size_t>(i)];
}

} // namespace weldar
