/*
 * Decides which mapping tables a product type has, builds each table's description and file path,
 * and checks the tables in turn. Project_Table_Names fixes the set of tables and their order.
 * Find_Project_Table accepts only a name from that list and builds the table through its context
 * function. Project_Tables and Check_Project_Tables walk the same order, so that order decides
 * which failure a check reports first.
 */
#include "tables/Project_Tables.h"

#include "app/Product_Family.h"
#include "app/Product_Profile.h"
#include "platform/Xml_Doc.h"
#include "tables/CAN_Frame_Tables.h"
#include "tables/Frame_Tables.h"
#include "tables/CANopen_Node_Tables.h"
#include "tables/CANopen_Tables.h"
#include "tables/DMX_Default_Table.h"
#include "tables/DeviceNet_Tables.h"
#include "tables/MBus_SNMP_Table.h"
#include "tables/Modbus_Master_Table.h"
#include "tables/Modbus_TCP_Master_Table.h"
#include "tables/SNMP_Trap_Table.h"

namespace weldar {

// An absent file returns no_file without consulting fallback. Callers that want absence and a
// missing element to look alike pass the same value for both, as the Modbus TCP context does with
// 512.
long long Par_Gen_Number(const std::filesystem::path& par_gen, const char* element, long long fallback,
                         long long no_file) {
  pugi::xml_document doc;
  if (!Load_Xml_File_If_Exists(doc, par_gen))
    return no_file;
  return Child_Int(Xml_Root(doc), element, fallback);
}

std::vector<std::string> Project_Table_Names(int type) {
  // The names come from the type's "project" file set, not from the files a caller passes in. A
  // table is therefore listed whenever the type defines its file, whether or not that file exists
  // on disk.
  const Project_Files files = Set_Files(type, "project");
  std::vector<std::string> names;
  if (!files.ModbusM_SetAccess.empty())
    names.push_back("modbus-master");
  if (!files.ModbusTCPM_SetAccess.empty())
    names.push_back("modbus-tcp-master");
  Add_CAN_Table_Names(type, names);
  Add_Frame_Table_Names(type, names);
  if (Has_Button(type, Button::Btn_SNMP_Trap))
    names.push_back("snmp-trap");
  if (Has_Button(type, Button::Btn_SDO_Server_CANopen))
    names.push_back("sdo-server");
  if (Has_Button(type, Button::Btn_SDO_Client_CANopen))
    names.push_back("sdo-client");
  if (Has_Button(type, Button::Btn_PDO_CANopen))
    names.push_back("pdo");
  if (Has_Button(type, Button::Btn_NodeGuard_CANopen))
    names.push_back("node-guard");
  if (Has_Button(type, Button::Btn_ReStart_Devices_CANopen))
    names.push_back("restart");
  if (Has_Button(type, Button::Btn_DNet_Net))
    names.push_back("devicenet-network");
  if (Has_Button(type, Button::Btn_DNet_Offset))
    names.push_back("devicenet-offsets");
  if (Has_Button(type, Button::Btn_DMX_Default))
    names.push_back("dmx-defaults");
  // The M-Bus agent keeps its objects' trap settings in the network file.
  if (!files.M_Bus.empty() && Family_Row(type).SNMP_Agent())
    names.push_back("mbus-snmp");
  return names;
}

// A name outside the type's list returns nothing even when a branch below could build it. For
// example, "pdo" is refused for a type without the PDO button.
std::optional<Project_Table> Find_Project_Table(int type, const Project_Files& files, std::string_view name) {
  bool known = false;
  for (const std::string& n : Project_Table_Names(type))
    known = known || n == name;
  if (!known)
    return std::nullopt;
  if (name == "modbus-master")
    return Project_Table{Modbus_Master_Table(Modbus_Master_Context(type, files)), files.ModbusM_SetAccess};
  if (name == "modbus-tcp-master")
    return Project_Table{Modbus_TCP_Master_Table(Modbus_TCP_Master_Context(type, files)),
                         files.ModbusTCPM_SetAccess};
  if (name == "snmp-trap")
    return Project_Table{SNMP_Trap_Table(SNMP_Trap_Context(type, files)), files.SNMP_Trap};
  if (name == "sdo-server")
    return Project_Table{SDO_Server_Table(SDO_Server_Context(type, files)), files.SDO_Server_CANopen};
  if (name == "sdo-client")
    return Project_Table{SDO_Client_Table(SDO_Client_Context(type, files)), files.SDO_Client_CANopen};
  if (name == "pdo")
    return Project_Table{PDO_Table(PDO_Context(type, files)), files.PDO_CANopen};
  // Node guard and restart take only the type; the other context fields keep their defaults, which
  // are 1024-byte areas and map value 1.
  if (name == "node-guard")
    return Project_Table{Node_Guard_Table(Table_Context{type}), files.NodeGuard};
  if (name == "restart")
    return Project_Table{Restart_Table(Table_Context{type}), files.ReStart_CANopen};
  // The CAN and frame modules return nothing for names they do not own, so the search goes on to
  // the branches after them.
  if (auto t = Find_CAN_Table(type, files, name))
    return t;
  if (auto t = Find_Frame_Table(type, files, name))
    return t;
  if (name == "devicenet-network")
    return Project_Table{DeviceNet_Network_Table(type), files.DNETM_Net};
  if (name == "devicenet-offsets")
    return Project_Table{DeviceNet_Offsets_Table(Read_DeviceNet_Offsets_Context(type, files)),
                         files.DNETM_DefOff};
  if (name == "dmx-defaults")
    return Project_Table{DMX_Default_Table(type, DMX_Channel_Count(files)), files.DMX_Default_Values};
  if (name == "mbus-snmp")
    return Project_Table{MBus_SNMP_Table(MBus_SNMP_Context(type, files)), files.M_Bus};
  // Reached only by a listed name that no branch handles.
  return std::nullopt;
}

std::vector<Project_Table> Project_Tables(int type, const Project_Files& files) {
  std::vector<Project_Table> tables;
  // A name that yields nothing is left out of the result rather than reported.
  for (const std::string& name : Project_Table_Names(type))
    if (auto t = Find_Project_Table(type, files, name))
      tables.push_back(std::move(*t));
  return tables;
}

std::optional<Project_Check> Check_Project_Tables(int type, const Project_Files& files) {
  for (const Project_Table& t : Project_Tables(type, files)) {
    // For tables without their own loader, Load_Table_File starts from reset content, so a missing
    // file is checked as an empty table.
    Table_Check c = Check_Table(t.Def, Load_Table_File(t.Def, t.Path));
    // Stops at the first failing table; the tables after it are not checked.
    if (!c.Ok())
      return Project_Check{t.Path, c};
  }
  return std::nullopt;
}

} // namespace weldar
