/*
 * Turns the project's CANopen PDO and SDO server tables into the text lines of an EDS file.
 * Read_EDS_Inputs loads both tables requiring only the columns it reads, checks each row and
 * groups the SDO rows into objects by index, with sub-indexes sorted and de-duplicated. Build_EDS
 * checks the limits again, then writes fixed header sections, the object lists, fixed
 * communication objects, the communication, mapping and data records of each PDO, and one record
 * or variable per SDO object. Eds_Lines collects the text; Write_EDS builds everything before
 * Write_Text_Lines is called, so a Weldar_Error from reading or building comes before any write.
 */
#include "descriptions/Eds_Writer.h"

#include "app/Maker_Identity.h"
#include "app/Product_Family.h"
#include "app/Product_Profile.h"
#include "descriptions/Text_Format.h"
#include "platform/Ansi_Text.h"
#include "platform/Weldar_Error.h"
#include "tables/Table_Model.h"

#include <algorithm>
#include <cstdio>

namespace weldar {

namespace {

// The parameter names of the mapped bytes, by PDO position.
constexpr const char* Receive_Prefix[Max_EDS_PDOs] = {
    "b",  "c",  "d",  "e",  "f",  "g",  "h",  "j",  "k",  "i",  "aa", "ab", "ac", "ad", "ae",
    "af", "ag", "ah", "ai", "al", "am", "an", "ao", "ap", "aq", "ar", "as", "at", "au", "av"};
// Indexed by PDO position like Receive_Prefix; PDO_Data appends the 1-based byte number, so byte 3
// of transmit PDO 2 is named "m3".
constexpr const char* Transmit_Prefix[Max_EDS_PDOs] = {
    "l",  "m",  "n",  "o",  "p",  "q",  "r",  "s",  "t",  "u",  "ca", "cb", "cc", "cd", "ce",
    "cf", "cg", "ch", "ci", "cl", "cm", "cn", "co", "cp", "cq", "cr", "cs", "ct", "cu", "cv"};

// Object indexes of the PDO data: receive PDO i maps 0x7000 + i, transmit
// PDO i maps 0x7050 + i.
constexpr int Receive_Data = 0x7000;
// Example: the third transmit PDO (i = 2) keeps its bytes in 0x7052, and the mapping entries of
// 0x1A02 point there.
constexpr int Transmit_Data = 0x7050;

// CiA 306 lists the manufacturer-specific area (0x2000 to 0x5FFF) as
// [ManufacturerObjects]; the profile area from 0x6000 is optional objects.
constexpr long long First_Profile_Object = 0x6000;

std::string Row_Place(const Grid_Def& grid, const Grid_Content& data, int row) {
  const int line = data.Source_Lines[row];
  return (line > 0 ? "line " + std::to_string(line) + ": " : std::string()) + grid.Section + " row " +
         std::to_string(row + 1);
}

// A table read for the writer: only the attributes it reads must be present.
Table_Content Read_For_EDS(Table_Def& def, std::initializer_list<std::string_view> read,
                           const std::filesystem::path& file) {
  // Each field not named in `read` and without a Missing value gets an empty one, so the table
  // loads when the file lacks those attributes; fields that already had a Missing value keep it.
  for (Grid_Def& grid : def.Grids)
    for (Field_Def& f : grid.Fields)
      if (!f.Missing && std::find(read.begin(), read.end(), f.Attribute) == read.end())
        f.Missing = "";
  return Load_Table_File(def, file);
}

void Read_PDOs(const Grid_Def& grid, const Grid_Content& data, const std::filesystem::path& file,
               std::vector<EDS_PDO>& out) {
  // Columns are looked up once per grid; an unparsable COB-ID becomes 0 and an unparsable
  // Dimension becomes 8.
  const int cob_id = grid.Column_Of("COB-ID"), dimension = grid.Column_Of("Dimension");
  const int used = Used_Rows(grid, data);
  for (int r = 0; r < used; ++r) {
    const Table_Row& row = data.Rows[r];
    EDS_PDO p;
    // Bit 31 of a COB-ID marks the PDO not valid: the cell holds a 32-bit
    // unsigned number.
    p.COB_ID = Parse_Cell_Uint32(row[cob_id]).value_or(0);
    p.Dimension = Parse_Cell_Int(row[dimension]).value_or(8);
    // The dimension must lie in 0 to Max_PDO_Dimension inclusive; otherwise the error names the
    // file and the row.
    if (p.Dimension < 0 || p.Dimension > Max_PDO_Dimension)
      throw Weldar_Error(file, Row_Place(grid, data, r) + ": a PDO maps 0 to " +
                                   std::to_string(Max_PDO_Dimension) + " bytes, not " +
                                   std::to_string(p.Dimension));
    // Tested before the push, so the error comes on row Max_EDS_PDOs + 1; receive and transmit
    // fill separate vectors and are counted apart.
    if (out.size() == Max_EDS_PDOs)
      throw Weldar_Error(file, grid.Section + ": the EDS describes at most " + std::to_string(Max_EDS_PDOs) +
                                   " PDOs per direction");
    out.push_back(p);
  }
}

// The rows of an SDO list with their places in the messages.
struct SDO_Rows {
  // Places and Where grow in step, one entry per row, so a fault's Row indexes both; Where holds
  // the message prefix of that row.
  std::vector<SDO_Row_Place> Places;
  std::vector<std::string> Where;
};

// Appends every used row of one SDO grid to `objects`, grouped by Index, and records its place for
// the check across all rows. `readonly` marks every sub-entry from this grid.
void Read_SDOs(const Grid_Def& grid, const Grid_Content& data, bool readonly,
               const std::filesystem::path& file, std::vector<SDO_Index>& objects, SDO_Rows& rows) {
  const int used = Used_Rows(grid, data);
  for (int r = 0; r < used; ++r) {
    const Table_Row& row = data.Rows[r];
    // Parses one required cell; text that is not a number throws with the row, the attribute and
    // the text in quotes.
    auto number = [&](const char* attribute) {
      const std::string& text = row[grid.Column_Of(attribute)];
      std::optional<long long> v = Parse_Cell_Int(text);
      if (!v)
        throw Weldar_Error(file,
                           Row_Place(grid, data, r) + ": " + attribute + " \"" + text + "\" is not a number");
      return *v;
    };
    long long index = number("Index"), sub = number("SubIndex"), bytes = number("NByte");
    // A fault of this row alone stops reading here; faults that need all rows are found after both
    // grids are read.
    if (std::optional<std::string> fault = Check_SDO_Place({index, sub}))
      throw Weldar_Error(file, Row_Place(grid, data, r) + ": " + *fault);
    rows.Places.push_back({index, sub});
    rows.Where.push_back(Row_Place(grid, data, r));
    // Linear search by index; a new index is appended, which keeps Objects in order of first
    // appearance.
    auto it =
        std::find_if(objects.begin(), objects.end(), [&](const SDO_Index& o) { return o.Index == index; });
    if (it == objects.end()) {
      objects.push_back({static_cast<int>(index), {}});
      it = objects.end() - 1;
    }
    // NByte becomes Quantity; Application_Variable writes 1 and 2 as one- and two-byte types and
    // any other value as four bytes.
    it->Sub_Indexs.push_back({static_cast<int>(sub), bytes, readonly, {}});
  }
}

// The lines of one section; each section is followed by an empty line.
class Eds_Lines {
public:
  void Section(const std::string& name) { Lines.push_back("[" + name + "]"); }
  void Line(const std::string& text) { Lines.push_back(text); }
  void End() { Lines.push_back(""); }

  // An entry of object type 0x07.
  void Variable(const std::string& name, const std::string& parameter, const char* data_type,
                const char* access, const std::string& default_value, bool end = true) {
    Section(name);
    Line("ParameterName=" + parameter);
    Line("ObjectType=0x07");
    Line(std::string("DataType=") + data_type);
    Line(std::string("AccessType=") + access);
    // An empty default leaves out the DefaultValue line, as for the sub-entries of 1018 and 1280.
    if (!default_value.empty())
      Line("DefaultValue=" + default_value);
    Line("PDOMapping=0");
    // With `end` false the section gets no empty line after it.
    if (end)
      End();
  }
  // The head of a record or array; its sub-entries follow.
  void Record(const std::string& name, long long sub_number, const std::string& parameter,
              const char* object_type) {
    Section(name);
    Line("SubNumber=" + std::to_string(sub_number));
    Line("ParameterName=" + parameter);
    Line(std::string("ObjectType=") + object_type);
    End();
  }

  std::vector<std::string> Lines;
};

// Section names carry the index and the sub-index in hexadecimal (CiA 306).
std::string Index_Name(long long index) { return Hex_Upper(static_cast<uint32_t>(index), 4); }
// Index_Name pads to four upper-case hex digits; index 0x1A02 with sub-index 3 gives "1A02sub3".
// Both values are cast to uint32_t first.
std::string Sub_Name(long long index, long long sub) {
  return Index_Name(index) + "sub" + Hex_Upper(static_cast<uint32_t>(sub), 1);
}
// The cast to one byte takes the value modulo 256; PDO dimensions, limited to 0 to
// Max_PDO_Dimension, pass unchanged.
std::string Hex2(long long v) { return Hex_0x(static_cast<uint8_t>(v), 2); }

// CiA 306 reads a number with a leading zero as octal ("008" is refused,
// "024" is 20): the device code's digits are written as a plain decimal.
std::string Decimal_Number(const char* digits) { return std::to_string(std::stoul(digits, nullptr, 10)); }

struct Eds_Header {
  std::string File_Name;
  std::string Description;
  std::string Product_Number; // "024": the device code's number
  std::string Order_Code;     // the device code, "GZ024"
};

// The CANopen product the EDS names: the type itself, or for a type without
// CANopen the first CANopen product of the family rows. The SNMP agent has
// its own file name and description; the PROFINET converters share theirs.
Eds_Header Header_Of(int product_type) {
  // A type with no family row or outside CANopen is replaced by the first CANopen row of
  // Family_Rows; when there is none the given type is kept.
  int type = product_type;
  if (!Find_Family_Row(type) || Family_Of(type) != Product_Family::CANopen)
    for (const Product_Family_Row& row : Family_Rows())
      if (row.Family == Product_Family::CANopen) {
        type = row.Type;
        break;
      }
  // Product_Number drops the code's first two characters: "GZ024" gives "024", which
  // Decimal_Number writes as 24.
  const std::string code(Profile_Of(type).Device_Code);
  const bool agent = Has_Feature(type, Feature::SNMP_Agent);
  return {agent ? "CANopen_SNMP_Agent.eds" : "PROFINET_CANopen.eds",
          agent ? "Converter CANopen / SNMP Agent" : "Converter PROFINET / CANopen", code.substr(2), code};
}

// The record of PDO i sits at base + i with four sub-entries and a 1-based name: receive i = 0 is
// 1400, "Receive PDO Communication Parameter 1". Only the COB-ID comes from the table;
// transmission type 0xFE and inhibit time 0 are fixed.
void PDO_Communication(Eds_Lines& e, int base, size_t i, const char* parameter, uint32_t cob_id) {
  long long index = base + static_cast<long long>(i);
  e.Record(Index_Name(index), 4, parameter + std::to_string(i + 1), "0x09");
  e.Variable(Sub_Name(index, 0), "Number of Entries", "0x0005", "ro", "0x03");
  e.Variable(Sub_Name(index, 1), "COB-ID", "0x0007", "rw", Hex_0x(cob_id, 8));
  e.Variable(Sub_Name(index, 2), "Transmission Type", "0x0005", "rw", "0xFE");
  e.Variable(Sub_Name(index, 3), "Inhibit Time", "0x0006", "rw", "0x0");
}

// Entry k is "0x", the data index, k as two hex digits and "08" (8 bits, one byte): receive i = 1,
// k = 3 gives 0x70010308, sub-index 3 of 0x7001. SubNumber is dimension + 1 to count sub-index 0.
void PDO_Mapping(Eds_Lines& e, int base, size_t i, const std::string& parameter, int data_base,
                 long long dimension) {
  long long index = base + static_cast<long long>(i);
  e.Record(Index_Name(index), dimension + 1, parameter, "0x09");
  e.Variable(Sub_Name(index, 0), "Number of Entries", "0x0005", "ro", Hex2(dimension));
  for (long long k = 1; k <= dimension; ++k)
    e.Variable(Sub_Name(index, k), "Mapping Entry " + std::to_string(k), "0x0007", "ro",
               "0x" + Index_Name(data_base + static_cast<long long>(i)) +
                   Hex_Upper(static_cast<uint8_t>(k), 2) + "08");
}

// Writes the record the mapping entries point at: sub-index 0 holds the byte count and each byte k
// is a mappable UNSIGNED8 (PDOMapping=1) named prefix + k. The directions differ only in the name,
// prefix and the two access values Build_EDS passes.
void PDO_Data(Eds_Lines& e, int base, size_t i, const char* name, const char* prefix, const char* sub0_access,
              const char* access, long long dimension) {
  long long index = base + static_cast<long long>(i);
  e.Record(Index_Name(index), dimension + 1, name + std::to_string(i + 1), "0x08");
  e.Variable(Sub_Name(index, 0), "Number of Entries", "0x0005", sub0_access, Hex2(dimension));
  for (long long k = 1; k <= dimension; ++k) {
    e.Section(Sub_Name(index, k));
    e.Line(std::string("ParameterName=") + prefix + std::to_string(k));
    e.Line("ObjectType=0x07");
    e.Line("DataType=0x0005");
    e.Line(std::string("AccessType=") + access);
    e.Line("DefaultValue=0x00");
    e.Line("PDOMapping=1");
    e.End();
  }
}

// The lines of an application variable after its ParameterName.
void Application_Variable(Eds_Lines& e, const SDO_Sub_Type& s) {
  e.Line("ObjectType=0x7");
  // 1 and 2 give the full UNSIGNED8 and UNSIGNED16 ranges; every other count, 0 and 3 included,
  // falls to the 32-bit type.
  if (s.Quantity == 1) {
    e.Line("DataType=0x0005");
    e.Line("LowLimit=0x00");
    e.Line("HighLimit=0xFF");
    e.Line("DefaultValue=0x00");
  } else if (s.Quantity == 2) {
    e.Line("DataType=0x0006");
    e.Line("LowLimit=0x0000");
    e.Line("HighLimit=0xFFFF");
    e.Line("DefaultValue=0x0000");
  } else {
    e.Line("DataType=0x0007");
    e.Line("LowLimit=0x00000000");
    e.Line("HighLimit=0xFFFFFFFF");
    e.Line("DefaultValue=0x00000000");
  }
  e.Line(s.Readonly ? "AccessType=ro" : "AccessType=rw");
  e.Line("PDOMapping=0");
  e.End();
}

void Application_Object(Eds_Lines& e, const SDO_Index& o) {
  const auto& subs = o.Sub_Indexs;
  // A row on sub-index 0 alone is a plain variable: the index itself.
  if (subs.size() == 1 && subs.front().Sub == 0) {
    e.Section(Index_Name(o.Index));
    e.Line("ParameterName=Application Variable");
    Application_Variable(e, subs.front());
    return;
  }
  // A record: sub-index 0 holds the largest sub-index (UNSIGNED8, CiA 301).
  e.Record(Index_Name(o.Index), static_cast<long long>(subs.size()) + 1, "App Vars", "0x9");
  e.Section(Sub_Name(o.Index, 0));
  e.Line("ParameterName=Largest Sub-Index supported");
  e.Line("ObjectType=0x7");
  e.Line("DataType=0x0005");
  e.Line("AccessType=ro");
  // Read_EDS_Inputs sorts the sub-entries by Sub and only objects with sub-entries reach here, so
  // back() exists and holds the largest sub-index.
  e.Line("DefaultValue=" + Hex2(subs.back().Sub));
  e.Line("PDOMapping=0");
  e.End();
  for (const SDO_Sub_Type& s : subs) {
    e.Section(Sub_Name(o.Index, s.Sub));
    e.Line("ParameterName=Application Variable");
    Application_Variable(e, s);
  }
}

// The objects' sub-indexes as rows, for the checks.
void Check_Objects(const std::vector<SDO_Index>& objects) {
  // Build_EDS also takes inputs not read by Read_EDS_Inputs, so the places are rebuilt from the
  // merged objects; the fault's Row has no row text here, so only its reason goes into the
  // message.
  std::vector<SDO_Row_Place> places;
  for (const SDO_Index& o : objects)
    for (const SDO_Sub_Type& s : o.Sub_Indexs)
      places.push_back({o.Index, s.Sub});
  if (std::optional<SDO_Row_Fault> fault = Check_SDO_Rows(places))
    throw Weldar_Error("the EDS cannot describe the SDO objects: " + fault->Reason);
}

} // namespace

EDS_Inputs Read_EDS_Inputs(const Project_Files& files) {
  EDS_Inputs in;
  // A missing PDO file leaves both lists empty, giving NrOfRXPDO=0 and NrOfTXPDO=0.
  if (Table_File_Exists(files.PDO_CANopen)) {
    Table_Def def = PDO_Table(Table_Context{});
    const Table_Content pdo = Read_For_EDS(def, {"COB-ID"}, files.PDO_CANopen);
    // Grid 0 holds the receive PDOs, grid 1 the transmit PDOs.
    Read_PDOs(def.Grids[0], pdo.Grids[0], files.PDO_CANopen, in.Receive);
    Read_PDOs(def.Grids[1], pdo.Grids[1], files.PDO_CANopen, in.Transmit);
  }
  if (Table_File_Exists(files.SDO_Server_CANopen)) {
    Table_Def def = SDO_Server_Table(Table_Context{});
    const Table_Content sdo = Read_For_EDS(def, {"Index", "SubIndex", "NByte"}, files.SDO_Server_CANopen);
    SDO_Rows rows;
    // Grid 0 rows are read-only and grid 1 rows read-write; both fill the same objects and rows,
    // so the check below sees every row of both.
    Read_SDOs(def.Grids[0], sdo.Grids[0], true, files.SDO_Server_CANopen, in.Objects, rows);
    Read_SDOs(def.Grids[1], sdo.Grids[1], false, files.SDO_Server_CANopen, in.Objects, rows);
    // fault->Row indexes rows.Where, so the message names the line and row of the offending entry
    // in either grid.
    if (std::optional<SDO_Row_Fault> fault = Check_SDO_Rows(rows.Places))
      throw Weldar_Error(files.SDO_Server_CANopen, rows.Where[fault->Row] + ": " + fault->Reason);
  }
  for (SDO_Index& o : in.Objects) {
    auto& subs = o.Sub_Indexs;
    // stable_sort keeps equal sub-indexes in reading order, so unique keeps the earliest: grid 0
    // before grid 1, then top to bottom.
    std::stable_sort(subs.begin(), subs.end(),
                     [](const SDO_Sub_Type& a, const SDO_Sub_Type& b) { return a.Sub < b.Sub; });
    // An object has one entry per sub-index: the first row that names it.
    subs.erase(std::unique(subs.begin(), subs.end(),
                           [](const SDO_Sub_Type& a, const SDO_Sub_Type& b) { return a.Sub == b.Sub; }),
               subs.end());
  }
  return in;
}

std::string EDS_Date(const std::tm& t) {
  char buf[32];
  // tm_mon counts from 0 and tm_year from 1900: tm_mon 2 and tm_mday 5 write "03-05-" then the
  // four-digit year.
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
  return buf;
}

std::string EDS_Time(const std::tm& t) {
  // Hour 0 becomes 12 AM and hour 12 stays 12 PM; tm_hour 13 with tm_min 7 is written "01:07PM".
  int hour = t.tm_hour % 12;
  if (hour == 0)
    hour = 12;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d%s", hour, t.tm_min, t.tm_hour < 12 ? "AM" : "PM");
  return buf;
}

std::vector<std::string> Build_EDS(int product_type, const EDS_Inputs& in, const std::tm& now) {
  const Eds_Header h = Header_Of(product_type);
  const size_t r = in.Receive.size(), t = in.Transmit.size();
  // Checked again here because the prefix tables hold Max_EDS_PDOs names each and are indexed by
  // PDO position.
  if (r > Max_EDS_PDOs || t > Max_EDS_PDOs)
    throw Weldar_Error("the EDS describes at most " + std::to_string(Max_EDS_PDOs) + " PDOs per direction");
  Check_Objects(in.Objects);
  const std::string date = EDS_Date(now), time = EDS_Time(now);
  const std::string maker(Maker().Name);
  Eds_Lines e;

  e.Section("FileInfo");
  for (const std::string& l :
       {std::string("FileName=") + h.File_Name, std::string("FileVersion=1"), std::string("FileRevision=0"),
        std::string("EDSVersion=4.0"), std::string("Description=") + h.Description, "CreationTime=" + time,
        "CreationDate=" + date, "CreatedBy=" + maker, "ModificationTime=" + time, "ModificationDate=" + date,
        "ModifiedBy=" + maker})
    e.Line(l);
  e.End();

  e.Section("DeviceInfo");
  for (const std::string& l :
       {"VendorName=" + maker, std::string("VendorNumber=0x00"), std::string("ProductName=") + h.Description,
        "ProductNumber=" + Decimal_Number(h.Product_Number.c_str()), std::string("RevisionNumber=0x0"),
        std::string("OrderCode=") + h.Order_Code})
    e.Line(l);
  for (const char* l : {"BaudRate_10=1", "BaudRate_20=1", "BaudRate_50=1", "BaudRate_125=1", "BaudRate_250=1",
                        "BaudRate_500=1", "BaudRate_800=0", "BaudRate_1000=1", "DynamicChannelsSupported=0",
                        "GroupMessaging=0", "LSS_Supported=0", "Granularity=0", "SimpleBootUpSlave=1",
                        "SimpleBootUpMaster=0"})
    e.Line(l);
  e.Line("NrOfRXPDO=" + std::to_string(r));
  e.Line("NrOfTXPDO=" + std::to_string(t));
  e.End();

  e.Section("Comments");
  e.Line("Lines=0");
  e.End();

  e.Section("DummyUsage");
  for (int k = 1; k <= 7; ++k)
    e.Line("Dummy000" + std::to_string(k) + "=0");
  e.End();

  e.Section("MandatoryObjects");
  for (const char* l : {"SupportedObjects=3", "1=0x1000", "2=0x1001", "3=0x1018"})
    e.Line(l);
  e.End();

  e.Section("OptionalObjects");
  // Fixed communication objects first, then one index per PDO in 1400/1600 (receive) and 1800/1A00
  // (transmit), then the data objects from 0x7000 and 0x7050.
  std::vector<long long> optional = {0x1005, 0x1006, 0x1008, 0x1014, 0x1016, 0x1017, 0x1029, 0x1280};
  for (int base : {0x1400, 0x1600})
    for (size_t i = 0; i < r; ++i)
      optional.push_back(base + static_cast<long long>(i));
  for (int base : {0x1800, 0x1A00})
    for (size_t i = 0; i < t; ++i)
      optional.push_back(base + static_cast<long long>(i));
  for (size_t i = 0; i < r; ++i)
    optional.push_back(Receive_Data + static_cast<long long>(i));
  for (size_t i = 0; i < t; ++i)
    optional.push_back(Transmit_Data + static_cast<long long>(i));
  std::vector<long long> manufacturer;
  for (const SDO_Index& o : in.Objects)
    if (!o.Sub_Indexs.empty())
      (o.Index >= First_Profile_Object ? optional : manufacturer).push_back(o.Index);
  // Only the optional list is sorted; its entries are then numbered from 1.
  std::sort(optional.begin(), optional.end());
  e.Line("SupportedObjects=" + std::to_string(optional.size()));
  for (size_t k = 0; k < optional.size(); ++k)
    e.Line(std::to_string(k + 1) + "=0x" + Index_Name(optional[k]));
  e.End();

  e.Section("ManufacturerObjects");
  e.Line("SupportedObjects=" + std::to_string(manufacturer.size()));
  for (size_t k = 0; k < manufacturer.size(); ++k)
    e.Line(std::to_string(k + 1) + "=0x" + Index_Name(manufacturer[k]));
  e.End();

  // Fixed objects, written in the order the optional list names them, before the PDO and SDO
  // records.
  e.Variable("1000", "Device Type", "0x0007", "const", "0x000101A4");
  e.Variable("1001", "Error Register", "0x0005", "ro", "0x00");
  e.Variable("1005", "COB-ID SYNC", "0x0007", "rw", "0x80000080");
  e.Variable("1006", "Communication Cycle Period", "0x0007", "rw", "0x00000000");
  e.Variable("1008", "Manufacturer Device Name", "0x0009", "const", "s1");
  e.Variable("1014", "COB-ID EMCY", "0x0007", "ro", "$NODEID+0x80");
  e.Record("1016", 3, "Heartbeat Consumer Entries", "0x08");
  e.Variable("1016sub0", "Number of Entries", "0x0005", "ro", "0x02");
  e.Variable("1016sub1", "Consumer Heartbeat Time 1", "0x0007", "rw", "0x00000000");
  e.Variable("1016sub2", "Consumer Heartbeat Time 2", "0x0007", "rw", "0x00000000");
  e.Variable("1017", "Producer Heartbeat Time", "0x0006", "rw", "0x000003E8");
  e.Record("1018", 5, "Identity Object", "0x09");
  e.Variable("1018sub0", "number of entries", "0x0005", "ro", "0x4");
  e.Variable("1018sub1", "Vendor Id", "0x0007", "ro", "");
  e.Variable("1018sub2", "Product Code", "0x0007", "ro", "");
  e.Variable("1018sub3", "Revision number", "0x0007", "ro", "");
  e.Variable("1018sub4", "Serial number", "0x0007", "ro", "");
  e.Record("1029", 2, "Error Behaviour", "0x08");
  e.Variable("1029sub0", "Number of Entries", "0x0005", "ro", "1");
  e.Variable("1029sub1", "Communication Error", "0x0005", "rw", "0x0");
  e.Record("1280", 4, "Client SDO Parameter 1", "0x09");
  e.Variable("1280sub0", "Number of Entries", "0x0005", "ro", "0x03");
  e.Variable("1280sub1", "COB-ID Client -> Server", "0x0007", "rw", "");
  e.Variable("1280sub2", "COB-ID Server -> Client", "0x0007", "rw", "");
  e.Variable("1280sub3", "Node ID of the SDO Server", "0x0005", "rw", "", false);

  // Records come grouped by kind: all receive communication records, then receive mappings, then
  // transmit communication, transmit mappings, then the data records.
  for (size_t i = 0; i < r; ++i)
    PDO_Communication(e, 0x1400, i, "Receive PDO Communication Parameter ", in.Receive[i].COB_ID);
  for (size_t i = 0; i < r; ++i)
    PDO_Mapping(e, 0x1600, i, "Receive PDO Mapping Parameter", Receive_Data, in.Receive[i].Dimension);
  for (size_t i = 0; i < t; ++i)
    PDO_Communication(e, 0x1800, i, "Transmit PDO Communication Parameter ", in.Transmit[i].COB_ID);
  for (size_t i = 0; i < t; ++i)
    PDO_Mapping(e, 0x1A00, i, "Transmit PDO Mapping Parameter " + std::to_string(i + 1), Transmit_Data,
                in.Transmit[i].Dimension);
  // Receive bytes get "rww" under a read-only count, transmit bytes "rwr" under a writable count.
  for (size_t i = 0; i < r; ++i)
    PDO_Data(e, Receive_Data, i, "RPDO", Receive_Prefix[i], "ro", "rww", in.Receive[i].Dimension);
  for (size_t i = 0; i < t; ++i)
    PDO_Data(e, Transmit_Data, i, "TPDO", Transmit_Prefix[i], "rw", "rwr", in.Transmit[i].Dimension);
  for (const SDO_Index& o : in.Objects)
    if (!o.Sub_Indexs.empty())
      Application_Object(e, o);
  // A last empty line is added after the final section.
  e.End();
  return std::move(e.Lines);
}

void Write_EDS(int product_type, const Project_Files& files, const std::filesystem::path& path,
               Clock& clock) {
  EDS_Inputs in = Read_EDS_Inputs(files);
  // The date and time written are the clock's wall time in local time.
  Write_Text_Lines(path, Build_EDS(product_type, in, Local_Time(clock.Wall_Now())));
}

} // namespace weldar
