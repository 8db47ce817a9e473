#include "tables/Project_Tables.h"

#include "app/Product_Family.h"
#include "app/Product_Profile.h"
#include "platform/Xml_Doc.h"
#include "tables/MBus_SNMP_Table.h"
#include "tables/Modbus_Master_Table.h"
#include "tables/Modbus_TCP_Master_Table.h"
#include "tables/SNMP_Trap_Table.h"

namespace weldar {

long long Par_Gen_Number(const std::filesystem::path& par_gen, const char* element, long long fallback,
                         long long no_file) {
  pugi::xml_document doc;
  if (!Load_Xml_File_If_Exists(doc, par_gen))
    return no_file;
  return Child_Int(Xml_Root(doc), element, fallback);
}

std::vector<std::string> Project_Table_Names(int type) {
  const Project_Files files = Set_Files(type, "project");
  std::vector<std::string> names;
  if (!files.ModbusM_SetAccess.empty())
    names.push_back("modbus-master");
  if (!files.ModbusTCPM_SetAccess.empty())
    names.push_back("modbus-tcp-master");
  if (Has_Button(type, Button::Btn_SNMP_Trap))
    names.push_back("snmp-trap");
  // The M-Bus agent keeps its objects' trap settings in the network file.
  if (!files.M_Bus.empty() && Family_Row(type).SNMP_Agent())
    names.push_back("mbus-snmp");
  return names;
}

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
  if (name == "mbus-snmp")
    return Project_Table{MBus_SNMP_Table(MBus_SNMP_Context(type, files)), files.M_Bus};
  return std::nullopt;
}

std::vector<Project_Table> Project_Tables(int type, const Project_Files& files) {
  std::vector<Project_Table> tables;
  for (const std::string& name : Project_Table_Names(type))
    if (auto t = Find_Project_Table(type, files, name))
      tables.push_back(std::move(*t));
  return tables;
}

std::optional<Project_Check> Check_Project_Tables(int type, const Project_Files& files) {
  for (const Project_Table& t : Project_Tables(type, files)) {
    Table_Check c = Check_Table(t.Def, Load_Table_File(t.Def, t.Path));
    if (!c.Ok())
      return Project_Check{t.Path, c};
  }
  return std::nullopt;
}

} // namespace weldar
