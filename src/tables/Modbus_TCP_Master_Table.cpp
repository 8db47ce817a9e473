/*
 * Builds the description of the Modbus TCP master table. It has two grids: read requests and write
 * requests, each sent to a server named by IPv4 address and port. Modbus_TCP_Master_Context must
 * run first: it sizes the data areas from "ParGen.xml" and picks up the SNMP map value.
 * Modbus_TCP_Master_Table then works only from that context. Its row check tests the address and
 * the port itself and hands the other checks to Check_Modbus_Row, with one rule set for each grid.
 */
#include "tables/Modbus_TCP_Master_Table.h"

#include "app/Common_Routines.h"
#include "app/Product_Family.h"
#include "app/Product_Profile.h"
#include "app/SNMP_Map.h"
#include "tables/Field_Builders.h"
#include "tables/Modbus_Row_Checks.h"

namespace weldar {

namespace {

// Choices of the SNMP format column, shared by both grids; format() below makes "Byte" the field's
// default.
const std::vector<std::string> Formats = {"Byte",
                                          "Int 1 byte",
                                          "Int 2 bytes",
                                          "Int 4 bytes",
                                          "Int 8 bytes",
                                          "Octet String",
                                          "Float to Int 1 byte",
                                          "Float to Int 2 bytes",
                                          "Float to Int 4 bytes",
                                          "Float to Int 8 bytes"};

} // namespace

// True only for types of the Modbus TCP master family that also have an SNMP agent. Both the
// stored format column and the map lookup in the context depend on it.
bool Modbus_TCP_Master_Has_Format(int type) {
  return Family_Of(type) == Product_Family::Modbus_TCP_Master && Has_Feature(type, Feature::SNMP_Agent);
}

bool Valid_IP_Address(std::string_view text) {
  if (text.empty())
    return false;
  for (int k = 0; k < 4; ++k) {
    const size_t dot = k < 3 ? text.find('.') : std::string_view::npos;
    if (k < 3 && dot == std::string_view::npos)
      return false;
    const std::string_view piece = k < 3 ? text.substr(0, dot) : text;
    const long long v = Cell_Number_Or(piece);
    if (v < 0 || v > 255)
      return false;
    if (k < 3)
      text.remove_prefix(dot + 1);
  }
  return true;
}

// Without an SNMP agent, the read area is sized from MODBUS_TCP_MASTER_NB_OUT and the write area
// from MODBUS_TCP_MASTER_NB_IN. Each is 512 when its element is missing or when the file is
// absent. With an agent, both areas keep the context's 1024.
Table_Context Modbus_TCP_Master_Context(int type, const Project_Files& files) {
  Table_Context c;
  c.Product_Type = type;
  if (!Has_Feature(type, Feature::SNMP_Agent)) {
    c.NByte_IN = static_cast<int>(Par_Gen_Number(files.ParGen, "MODBUS_TCP_MASTER_NB_OUT", 512, 512));
    c.NByte_OUT = static_cast<int>(Par_Gen_Number(files.ParGen, "MODBUS_TCP_MASTER_NB_IN", 512, 512));
  }
  c.Select_Type_Map = Modbus_TCP_Master_Has_Format(type) ? Read_SNMP_Map_Type(type, files.ParGen) : 0;
  return c;
}

Table_Def Modbus_TCP_Master_Table(const Table_Context& context) {
  using namespace fields;
  const int type = context.Product_Type;
  const bool has_format = Modbus_TCP_Master_Has_Format(type);
  // The format column is shown only when the map value is 0, but it is stored for every format
  // type, so a hidden column is still read and written.
  const bool show_format = has_format && context.Select_Type_Map == 0;
  auto format = [&](int column, int title) {
    Field_Def f = Optional(List("Format_SNMP", column, title, Formats), "Byte");
    f.Hidden = !show_format;
    f.Stored = has_format;
    return f;
  };

  Table_Def s;
  s.Name = "modbus-tcp-master";
  s.File_Name = "ModbusTCPM_SetAccess.xml";
  s.Root = "PROFINET_Master_to_Modbus_TCP_Master";
  s.Version = std::string(Profile_Of(type).Table_Version);
  s.Caption = 654;

  Grid_Def read;
  read.Name = "read";
  read.Section = "Modbus_Read";
  read.Tab_Title = 660;
  read.Rows = Modbus_TCP_Master_Rows;
  // Column 1, the IP address, is the key. The used rows end at the first row whose address is
  // empty.
  read.Key_Column = 1;
  read.Error_Prefix = 687;
  read.Delete_Question = 710;
  // Position offers 0 up to one less than the read area, for example 0..1023 with 1024 bytes.
  read.Fields = {Row_Number(662),
                 Ip_Address("IP_Address", 1, 663),
                 Optional(Integer("Port", 2, 664, 0, 65535), "502"),
                 Integer("Slave_ID", 3, 665, 0, 255),
                 List("Type", 4, 666, {"Coil Status", "Input Status", "Holding Register", "Input Register"}),
                 Integer("Address", 5, 667, 0, 65535),
                 Integer("NPoint", 6, 668, 1, 2000),
                 Integer("PollTime", 7, 669, 1, 100000000),
                 Integer("MaxError", 8, 670, 0, 100000000),
                 Number_List("Position", 9, 671, 0, context.NByte_IN - 1),
                 Number_List("Bit", 10, 672, 0, 7),
                 Check_Box("Swap", 11, 911),
                 Check_Box("Swap_Word", 12, 953),
                 format(13, 913),
                 Optional(Text("Mnemonic", 14, 673))};

  Grid_Def write;
  write.Name = "write";
  write.Section = "Modbus_Write";
  write.Tab_Title = 661;
  write.Rows = Modbus_TCP_Master_Rows;
  write.Key_Column = 1;
  write.Error_Prefix = 687;
  write.Delete_Question = 710;
  // Write rows add OnChange at column 8 and Force_F16 at column 15, so the later columns sit one
  // or two places after their read counterparts. NPoint here stops at 1968, and PollTime may be 0.
  write.Fields = {Row_Number(674),
                  Ip_Address("IP_Address", 1, 675),
                  Optional(Integer("Port", 2, 676, 0, 65535), "502"),
                  Integer("Slave_ID", 3, 677, 0, 255),
                  List("Type", 4, 678, {"Coil Status", "Holding Register"}),
                  Integer("Address", 5, 679, 0, 65535),
                  Integer("NPoint", 6, 680, 1, 1968),
                  Integer("PollTime", 7, 681, 0, 100000000),
                  Check_Box("OnChange", 8, 682),
                  Integer("MaxError", 9, 683, 0, 100000000),
                  Number_List("Position", 10, 684, 0, context.NByte_OUT - 1),
                  Number_List("Bit", 11, 685, 0, 7),
                  Check_Box("Swap", 12, 912),
                  Check_Box("Swap_Word", 13, 954),
                  format(14, 914),
                  Check_Box("Force_F16", 15, 1851),
                  Optional(Text("Mnemonic", 16, 686))};
  s.Grids = {std::move(read), std::move(write)};

  // Read rules widen the slave ID to 0..255, matching the grid's column. The format must be chosen
  // only where its column is shown.
  Modbus_Row_Rules r;
  r.Area = context.NByte_IN;
  r.Check_Format = show_format;
  r.Slave_Min = 0;
  r.Slave_Max = 255;
  r.Slave = 690, r.Type = 691, r.Address = 692, r.NPoint = 693, r.Poll_Time = 694, r.Max_Error = 695,
  r.Position = 696, r.Start_Bit = 697, r.Last_Byte = 698, r.Format = 915;
  // The write rules start as a copy of the read rules and change only what differs: the area, a
  // poll time from 0, and the limits of 1968 bits and 123 registers.
  Modbus_Row_Rules w = r;
  w.Write = true;
  w.Area = context.NByte_OUT;
  w.Poll_Min = 0;
  w.Bit_NPoint_Max = 1968;
  w.Register_NPoint_Max = 123;
  w.Slave = 701, w.Type = 702, w.Address = 703, w.NPoint = 704, w.Poll_Time = 705, w.Max_Error = 706,
  w.Position = 707, w.Start_Bit = 708, w.Last_Byte = 709, w.Format = 916;

  // The lambda keeps its own copy of the grids, so it outlives s. g is 0 for read and 1 for write,
  // and it picks both the messages and the rule set.
  s.Check_Row = [grids = s.Grids, r, w](int g, int row, const Table_Row& cells) {
    const Grid_Def& grid = grids[g];
    // The address is tested before the port, so a row with both wrong reports only the address.
    if (!Valid_IP_Address(cells[1]))
      return Row_Failure(grid, g, row, 1, g == 0 ? 688 : 699);
    if (long long port = Cell_Number_Or(cells[2]); port < 0 || port > 65535)
      return Row_Failure(grid, g, row, 2, g == 0 ? 689 : 700);
    return Check_Modbus_Row(grid, g, row, cells, g == 0 ? r : w);
  };
  return s;
}

} // namespace weldar
