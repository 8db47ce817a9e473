/*
 * Tests the EDS writer from three sides. Golden files are compared byte for byte after writing
 * with a fixed clock. Eds_File parses Build_EDS output back into sections and cross-checks them.
 * Single cases cover COB-IDs, object areas, date and time formats and the rows the writer refuses.
 * The Eds_Writer fixture writes each project's PDO and SDO tables into its own numbered folder and
 * returns Set_Files for type 8, which Read_EDS_Inputs then reads. Check_SDO_Rows is tested on its
 * own, and Write_EDS must throw Weldar_Error and leave an existing target file untouched when it
 * cannot describe a row.
 */
#include "descriptions/Eds_Writer.h"

#include "Description_Test_Support.h"
#include "platform/Weldar_Error.h"

#include <gmock/gmock.h>

#include <map>
#include <set>

namespace weldar {
namespace {

using ::testing::Contains;
using ::testing::Not;

// Builds a std::tm from a calendar year and a month from 1 to 12; all other fields are zero,
// tm_isdst included, unless the caller changes them.
std::tm Date_Time(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  return t;
}

// An EDS read back as its sections, to check that the file is consistent the
// way a CANopen tool reads it: the object lists, the sections and the
// sub-entries agree with each other.
struct Eds_File {
  // Keys of each section by its name; a key repeated in one section keeps its last value.
  std::map<std::string, std::map<std::string, std::string>> Sections;
  // Names of sections met more than once; their keys merge into one map, so they are reported here
  // instead.
  std::vector<std::string> Duplicates;

  // Lines are taken as they stand, without trimming: a header is at least three characters in
  // brackets, and key=value lines before the first header are ignored.
  explicit Eds_File(const std::vector<std::string>& lines) {
    std::map<std::string, std::string>* current = nullptr;
    for (const auto& l : lines) {
      if (l.size() > 2 && l.front() == '[' && l.back() == ']') {
        std::string name = l.substr(1, l.size() - 2);
        if (Sections.count(name))
          Duplicates.push_back(name);
        current = &Sections[name];
      } else if (current && l.find('=') != std::string::npos) {
        (*current)[l.substr(0, l.find('='))] = l.substr(l.find('=') + 1);
      }
    }
  }

  // Accepts only upper-case hex digits without a prefix, so it tells object names such as "1600"
  // apart from "DeviceInfo" and from "0x"-prefixed values.
  static std::optional<unsigned> Hex(const std::string& s) {
    if (s.empty() || s.find_first_not_of("0123456789ABCDEF") != std::string::npos)
      return std::nullopt;
    return static_cast<unsigned>(std::stoul(s, nullptr, 16));
  }

  void Expect_Consistent() const {
    EXPECT_THAT(Duplicates, ::testing::IsEmpty());
    std::set<std::string> listed;
    for (const char* list : {"MandatoryObjects", "OptionalObjects", "ManufacturerObjects"}) {
      const auto& s = Sections.at(list);
      // Every key other than SupportedObjects must be one of the numbered entries 1 to count.
      int count = std::stoi(s.at("SupportedObjects"));
      EXPECT_EQ(static_cast<int>(s.size()) - 1, count) << list;
      for (int k = 1; k <= count; ++k) {
        // Entries read like "0x1000", and dropping the prefix gives the section name; because
        // listed is shared by the three lists, an object in two lists is caught as well.
        std::string object = s.at(std::to_string(k)).substr(2);
        EXPECT_TRUE(Sections.count(object)) << list << " names " << object << " without a section";
        EXPECT_TRUE(listed.insert(object).second) << object << " listed twice";
      }
    }
    std::map<std::string, std::set<unsigned>> subs;
    for (const auto& [name, keys] : Sections) {
      // Sub-entry sections are named object, "sub", then the sub-index in hex: "2000subA" is
      // sub-index 10 of 0x2000.
      size_t at = name.find("sub");
      if (at != std::string::npos) {
        std::optional<unsigned> sub = Hex(name.substr(at + 3));
        ASSERT_TRUE(sub && Hex(name.substr(0, at))) << "section " << name;
        subs[name.substr(0, at)].insert(*sub);
      } else if (Hex(name) && name.size() == 4) {
        EXPECT_TRUE(listed.count(name)) << "object " << name << " is in no object list";
      }
    }
    for (const auto& [name, keys] : Sections) {
      if (!(Hex(name) && name.size() == 4))
        continue;
      auto found = subs.find(name);
      // An object without SubNumber must have no sub-entry sections; one with it must have exactly
      // that many.
      if (!keys.count("SubNumber")) {
        EXPECT_EQ(found, subs.end()) << name << " has sub-entries but no SubNumber";
        continue;
      }
      ASSERT_NE(found, subs.end()) << name;
      EXPECT_EQ(std::stoul(keys.at("SubNumber")), found->second.size()) << name;
      // Sub-index 0 tells the highest sub-index.
      if (found->second.count(0) &&
          Sections.at(name + "sub0").at("ParameterName") != "Application Variable") {
        EXPECT_EQ(std::stoul(Sections.at(name + "sub0").at("DefaultValue"), nullptr, 16),
                  *found->second.rbegin())
            << name;
      }
    }
    const auto& info = Sections.at("DeviceInfo");
    // Counts four-digit object sections in [from, to); each PDO has one communication object, from
    // 0x1400 for receive and from 0x1800 for transmit.
    auto count_in = [&](unsigned from, unsigned to) {
      return static_cast<unsigned long>(std::count_if(Sections.begin(), Sections.end(), [&](const auto& s) {
        auto v = Hex(s.first);
        return s.first.size() == 4 && v && *v >= from && *v < to;
      }));
    };
    EXPECT_EQ(std::stoul(info.at("NrOfRXPDO")), count_in(0x1400, 0x1600));
    EXPECT_EQ(std::stoul(info.at("NrOfTXPDO")), count_in(0x1800, 0x1A00));
  }
};

class Eds_Writer : public Temp_Folder_Test {
protected:
  // Writes each non-empty table, wrapped in the root element, into a fresh folder p1, p2 and so
  // on; an empty string leaves that file out.
  Project_Files Files(const std::string& pdo, const std::string& sdo) {
    std::filesystem::path folder = Dir / ("p" + std::to_string(++Count));
    std::filesystem::create_directories(folder);
    const std::string root = "EtherNetIP_to_SDO_CANopen";
    if (!pdo.empty())
      Write_File(folder / "PDO_CANopen.xml", "<" + root + ">" + pdo + "</" + root + ">");
    if (!sdo.empty())
      Write_File(folder / "SDO_Server_CANopen.xml", "<" + root + ">" + sdo + "</" + root + ">");
    // The files are looked up for type 8, whatever type the test builds afterwards.
    return Set_Files(8, folder);
  }
  int Count = 0;
};

TEST_F(Eds_Writer, Matches_The_Golden_Files) {
  struct Case {
    const char* Golden;
    int Type;
    const char* Fixture; // nullptr: a project without tables
  };
  // A type-8 project from the eds fixture with PDO and SDO tables, and a type-33 project without
  // table files.
  const Case cases[] = {
      {"eds_type8_pdo_sdo.eds", 8, "eds"},
      {"eds_type33_empty.eds", 33, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Golden);
    Virtual_Clock clock;
    // 9 January 2013, 13:05 local time.
    std::tm when = Date_Time(2013, 1, 9, 13, 5);
    // -1 lets mktime decide whether daylight saving applies to that local time.
    when.tm_isdst = -1;
    clock.Wall_Time = std::chrono::system_clock::from_time_t(std::mktime(&when));
    std::filesystem::path out = Dir / c.Golden;
    // No fixture means a default Project_Files, so the writer gets no tables.
    Write_EDS(c.Type, c.Fixture ? Set_Files(c.Type, Fixture(c.Fixture)) : Project_Files{}, out, clock);
    Expect_Golden(c.Golden, out);
  }
}

TEST_F(Eds_Writer, Describes_The_PDOs_And_Application_Objects) {
  // Going by the checks below, the fixture has two receive PDOs, one transmit PDO and SDO rows on
  // 0x2000 and 0x2100.
  EDS_Inputs in = Read_EDS_Inputs(Set_Files(8, Fixture("eds")));
  auto lines = Build_EDS(8, in, Date_Time(2013, 1, 9, 0, 10));
  Eds_File eds(lines);
  eds.Expect_Consistent();
  EXPECT_EQ(eds.Sections.at("DeviceInfo").at("NrOfRXPDO"), "2");
  EXPECT_EQ(eds.Sections.at("DeviceInfo").at("NrOfTXPDO"), "1");
  EXPECT_EQ(eds.Sections.at("OptionalObjects").at("SupportedObjects"), "17");
  // Mapping entries pack index, sub-index and bit length: 0x7000, sub 1, 8 bits gives 0x70000108.
  EXPECT_EQ(eds.Sections.at("1600sub1").at("DefaultValue"), "0x70000108");
  EXPECT_EQ(eds.Sections.at("1600sub2").at("DefaultValue"), "0x70000208");
  // The mapped bytes are named by the PDO's position: b for the first, c for the second.
  EXPECT_EQ(eds.Sections.at("7000sub1").at("ParameterName"), "b1");
  EXPECT_EQ(eds.Sections.at("7001sub4").at("ParameterName"), "c4");
  EXPECT_EQ(eds.Sections.at("7050sub1").at("ParameterName"), "l1");
  EXPECT_EQ(eds.Sections.at("7050sub1").at("AccessType"), "rwr");
  EXPECT_EQ(eds.Sections.at("1800sub1").at("DefaultValue"), "0x00000181");
  EXPECT_EQ(eds.Sections.at("1401sub1").at("DefaultValue"), "0x00000301");
  // A read and a write entry on 0x2000: the write (sub 3) comes first, sub-index
  // 10 is written in hexadecimal as every EDS reader expects.
  EXPECT_EQ(eds.Sections.at("2000").at("SubNumber"), "4");
  // Rows on sub-indexes 3, 5 and 10 plus sub 0 make SubNumber 4; sub 0 holds the highest, 10,
  // written as 0x0A.
  EXPECT_EQ(eds.Sections.at("2000sub0").at("DefaultValue"), "0x0A");
  EXPECT_EQ(eds.Sections.at("2000sub3").at("AccessType"), "rw");
  EXPECT_EQ(eds.Sections.at("2000sub5").at("AccessType"), "ro");
  EXPECT_EQ(eds.Sections.at("2000subA").at("DataType"), "0x0007");
  // Sub-index 10 must not appear under its decimal name.
  EXPECT_THAT(lines, Not(Contains("[2000sub10]")));
  auto sub3 = std::find(lines.begin(), lines.end(), "[2000sub3]");
  EXPECT_LT(sub3, std::find(lines.begin(), lines.end(), "[2000sub5]"));
  // A row on sub-index 0 alone is a plain variable, not a record.
  EXPECT_EQ(eds.Sections.at("2100").count("SubNumber"), 0u);
  EXPECT_EQ(eds.Sections.at("2100").at("ObjectType"), "0x7");
  EXPECT_EQ(eds.Sections.at("2100").at("DataType"), "0x0007");
  EXPECT_EQ(eds.Sections.at("2100").at("AccessType"), "rw");
  EXPECT_EQ(eds.Sections.count("2100sub0"), 0u);
}

TEST_F(Eds_Writer, Writes_Numbers_And_Object_Lists_As_Readers_Take_Them) {
  // The product number is decimal: CiA 306 reads a leading zero as octal.
  for (const auto& [type, number] : {std::pair{8, "8"}, std::pair{24, "24"}, std::pair{33, "33"}})
    EXPECT_EQ(Eds_File(Build_EDS(type, {}, Date_Time(2013, 1, 9, 0, 10)))
                  .Sections.at("DeviceInfo")
                  .at("ProductNumber"),
              number)
        << type;

  // COB-IDs with bit 31 set (the PDO not valid) keep every bit.
  EDS_Inputs pdos = Read_EDS_Inputs(Files("<Receive_PDO><row COB-ID=\"0x80000201\" Dimension=\"1\"/>"
                                          "<row COB-ID=\"4294967295\" Dimension=\"1\"/></Receive_PDO>"
                                          "<Transmit_PDO><row COB-ID=\"-1\" Dimension=\"1\"/>"
                                          "<row COB-ID=\"0x100000000\" Dimension=\"1\"/></Transmit_PDO>",
                                          ""));
  // Four COB-IDs: bit 31 set in hex, all ones in decimal, -1, and one just past 32 bits.
  Eds_File cob(Build_EDS(8, pdos, Date_Time(2013, 1, 9, 0, 10)));
  EXPECT_EQ(cob.Sections.at("1400sub1").at("DefaultValue"), "0x80000201");
  EXPECT_EQ(cob.Sections.at("1401sub1").at("DefaultValue"), "0xFFFFFFFF");
  // -1 gives all 32 bits set, the same as 4294967295.
  EXPECT_EQ(cob.Sections.at("1800sub1").at("DefaultValue"), "0xFFFFFFFF");
  EXPECT_EQ(cob.Sections.at("1801sub1").at("DefaultValue"), "0x00000000"); // beyond 32 bits: not a number

  // Objects from 0x6000 are optional objects; 0x2000 to 0x5FFF manufacturer objects.
  EDS_Inputs areas =
      Read_EDS_Inputs(Files("", "<SDO_Read><row Index=\"0x6000\" SubIndex=\"1\" NByte=\"1\"/>"
                                "<row Index=\"0x5FFF\" SubIndex=\"0\" NByte=\"2\"/>"
                                "<row Index=\"0x7FFF\" SubIndex=\"0\" NByte=\"4\"/>"
                                "<row Index=\"0x2000\" SubIndex=\"1\" NByte=\"4\"/></SDO_Read>"));
  // Rows are not sorted: the manufacturer list keeps table order, 0x5FFF before 0x2000.
  Eds_File eds(Build_EDS(8, areas, Date_Time(2013, 1, 9, 0, 10)));
  eds.Expect_Consistent();
  const auto& manufacturer = eds.Sections.at("ManufacturerObjects");
  EXPECT_EQ(manufacturer.at("SupportedObjects"), "2");
  EXPECT_EQ(manufacturer.at("1"), "0x5FFF");
  EXPECT_EQ(manufacturer.at("2"), "0x2000");
  const auto& optional = eds.Sections.at("OptionalObjects");
  // The two profile objects come as entries 9 and 10, after eight other optional objects.
  EXPECT_EQ(optional.at("SupportedObjects"), "10");
  EXPECT_EQ(optional.at("9"), "0x6000");
  EXPECT_EQ(optional.at("10"), "0x7FFF");
}

// Check_SDO_Rows returns the index of the first refused row and a reason, or nothing when every
// row fits.
TEST(Check_SDO_Rows, Refuses_What_An_Object_Dictionary_Cannot_Hold) {
  std::vector<SDO_Row_Place> full;
  for (long long sub = 1; sub <= Max_SDO_Sub_Index; ++sub)
    full.push_back({0x2000, sub});
  struct Case {
    const char* Name;
    std::vector<SDO_Row_Place> Rows;
    std::optional<size_t> Row; // the failing row
    const char* Says;
  };
  // Sub-index 0 may repeat on its index but may not share it with other sub-indexes in either
  // order; the fault lands on the row that breaks the rule, the third one in both cases.
  const Case cases[] = {
      {"no rows", {}, std::nullopt, ""},
      {"sub-index 0 alone", {{0x2000, 0}, {0x2001, 1}, {0x2000, 0}}, std::nullopt, ""},
      {"254 sub-indexes", full, std::nullopt, ""},
      {"sub-index 255", {{0x2000, 1}, {0x2000, 255}}, 1, "255 is reserved"},
      {"sub-index 256", {{0x2000, 256}}, 0, "between 0 and 254"},
      {"sub-index -1", {{0x2000, -1}}, 0, "between 0 and 254"},
      {"sub-index 0 after others", {{0x2000, 3}, {0x2001, 0}, {0x2000, 0}}, 2, "SubIndex 0 beside"},
      {"others after sub-index 0", {{0x2000, 0}, {0x2000, 0}, {0x2000, 1}}, 2, "SubIndex 0 beside"},
      {"a communication object", {{0x1018, 1}}, 0, "not an application object"},
      {"a PDO data object", {{0x7050, 1}}, 0, "not an application object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::optional<SDO_Row_Fault> fault = Check_SDO_Rows(c.Rows);
    // A fault is expected exactly when the case names a failing row.
    ASSERT_EQ(fault.has_value(), c.Row.has_value());
    if (!fault)
      continue;
    EXPECT_EQ(fault->Row, *c.Row);
    EXPECT_THAT(fault->Reason, ::testing::HasSubstr(c.Says));
  }
  // Check_SDO_Place lets Max_SDO_Sub_Index through and flags 255.
  EXPECT_FALSE(Check_SDO_Place({0x2000, Max_SDO_Sub_Index}));
  EXPECT_TRUE(Check_SDO_Place({0x2000, 255}));

  // The writer refuses such objects when they come from elsewhere than the table.
  EDS_Inputs in;
  // An object on 0x2000 built directly rather than read from a table; Build_EDS itself refuses it
  // with Weldar_Error.
  in.Objects.push_back({0x2000, {{0, 1, true, {}}, {1, 1, true, {}}}});
  EXPECT_THROW(Build_EDS(8, in, Date_Time(2013, 1, 9, 0, 10)), Weldar_Error);
}

TEST_F(Eds_Writer, Stays_Consistent_At_The_Edges) {
  std::string full_receive, full_transmit;
  // Max_EDS_PDOs rows each way; the transmit rows carry Dimension "x", and any exception would
  // fail the case.
  for (int i = 0; i < Max_EDS_PDOs; ++i) {
    full_receive += "<row COB-ID=\"" + std::to_string(0x200 + i) + "\" Dimension=\"8\"/>";
    full_transmit += "<row COB-ID=\"" + std::to_string(0x180 + i) + "\" Dimension=\"x\"/>";
  }
  struct Case {
    const char* Name;
    std::string Pdo, Sdo;
  };
  const Case cases[] = {
      {"no tables", "", ""},
      {"thirty PDOs each way, eight bytes each",
       "<Receive_PDO>" + full_receive + "</Receive_PDO><Transmit_PDO>" + full_transmit + "</Transmit_PDO>",
       ""},
      {"a PDO without bytes", "<Receive_PDO><row COB-ID=\"1\" Dimension=\"0\"/></Receive_PDO>", ""},
      {"the same sub-index read and written", "",
       "<SDO_Read><row Index=\"0x2000\" SubIndex=\"1\" NByte=\"2\"/></SDO_Read>"
       "<SDO_Write><row Index=\"0x2000\" SubIndex=\"1\" NByte=\"4\"/><row Index=\"0x2000\" SubIndex=\"2\" "
       "NByte=\"1\"/></SDO_Write>"},
      {"the last sub-index", "", "<SDO_Read><row Index=\"0x7FFF\" SubIndex=\"254\" NByte=\"1\"/></SDO_Read>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EDS_Inputs in = Read_EDS_Inputs(Files(c.Pdo, c.Sdo));
    // Type 24 with a year-end timestamp; each case only has to read back consistently.
    Eds_File(Build_EDS(24, in, Date_Time(2020, 12, 31, 23, 59))).Expect_Consistent();
  }
  // A sub-index named twice is described once, by its first row.
  EDS_Inputs twice = Read_EDS_Inputs(Files("", cases[3].Sdo));
  ASSERT_EQ(twice.Objects.size(), 1u);
  ASSERT_EQ(twice.Objects[0].Sub_Indexs.size(), 2u);
  EXPECT_TRUE(twice.Objects[0].Sub_Indexs[0].Readonly);
}

TEST_F(Eds_Writer, Stops_At_Rows_It_Cannot_Describe) {
  const std::pair<const char*, const char*> pdo_cases[] = {
      {"Dimension 9", "<Receive_PDO><row COB-ID=\"1\" Dimension=\"9\"/></Receive_PDO>"},
      {"Dimension -1", "<Transmit_PDO><row COB-ID=\"1\" Dimension=\"-1\"/></Transmit_PDO>"},
  };
  const std::pair<const char*, const char*> sdo_cases[] = {
      {"Index not a number", "<SDO_Read><row Index=\"x2000\" SubIndex=\"1\" NByte=\"1\"/></SDO_Read>"},
      {"SubIndex missing", "<SDO_Write><row Index=\"0x2000\" NByte=\"1\"/></SDO_Write>"},
      {"NByte empty", "<SDO_Read><row Index=\"0x2000\" SubIndex=\"1\" NByte=\"\"/></SDO_Read>"},
      {"SubIndex 256", "<SDO_Read><row Index=\"0x2000\" SubIndex=\"256\" NByte=\"1\"/></SDO_Read>"},
      {"SubIndex 255, reserved", "<SDO_Read><row Index=\"0x2000\" SubIndex=\"255\" NByte=\"1\"/></SDO_Read>"},
      {"SubIndex 0 beside others",
       "<SDO_Read><row Index=\"0x2000\" SubIndex=\"0\" NByte=\"1\"/></SDO_Read>"
       "<SDO_Write><row Index=\"0x2000\" SubIndex=\"4\" NByte=\"1\"/></SDO_Write>"},
      {"a communication object", "<SDO_Read><row Index=\"0x1018\" SubIndex=\"1\" NByte=\"1\"/></SDO_Read>"},
      {"a PDO data object", "<SDO_Write><row Index=\"0x7001\" SubIndex=\"1\" NByte=\"1\"/></SDO_Write>"},
  };
  // Writes "old" to the target first; after Write_EDS throws, the target must still read "old", so
  // a refused project never replaces an earlier EDS.
  auto expect_stop = [&](const char* name, const std::string& pdo, const std::string& sdo) {
    SCOPED_TRACE(name);
    Project_Files files = Files(pdo, sdo);
    std::filesystem::path target = Dir / "old.eds";
    Write_File(target, "old");
    Virtual_Clock clock;
    EXPECT_THROW(Write_EDS(8, files, target, clock), Weldar_Error);
    EXPECT_EQ(Read_File(target), "old");
  };
  for (const auto& [name, rows] : pdo_cases)
    expect_stop(name, rows, "");
  for (const auto& [name, rows] : sdo_cases)
    expect_stop(name, "", rows);
  std::string too_many;
  // i runs to Max_EDS_PDOs inclusive, one row over the limit.
  for (int i = 0; i <= Max_EDS_PDOs; ++i)
    too_many += "<row COB-ID=\"1\" Dimension=\"1\"/>";
  expect_stop("31 PDOs", "<Receive_PDO>" + too_many + "</Receive_PDO>", "");
  // An unclosed element, so the table itself cannot be parsed.
  expect_stop("malformed", "<Receive_PDO>", "");
}

TEST(Eds_Date_Time, Uses_The_12_Hour_Clock_Of_The_Format) {
  // Hour 0 is 12AM, 12 is 12PM and 13 is 01PM; hour and minute keep two digits.
  const std::pair<std::tm, const char*> cases[] = {
      {Date_Time(2013, 1, 9, 0, 10), "12:10AM"},  {Date_Time(2013, 1, 9, 9, 7), "09:07AM"},
      {Date_Time(2013, 1, 9, 11, 59), "11:59AM"}, {Date_Time(2013, 1, 9, 12, 0), "12:00PM"},
      {Date_Time(2013, 1, 9, 12, 30), "12:30PM"}, {Date_Time(2013, 1, 9, 13, 5), "01:05PM"},
      {Date_Time(2013, 1, 9, 23, 59), "11:59PM"},
  };
  for (const auto& [t, text] : cases)
    EXPECT_EQ(EDS_Time(t), text);
  // Dates are month-day-year with two-digit month and day and a four-digit year.
  EXPECT_EQ(EDS_Date(Date_Time(2013, 1, 9, 0, 0)), "01-09-2013");
  EXPECT_EQ(EDS_Date(Date_Time(1999, 12, 31, 0, 0)), "12-31-1999");
}

} // namespace
} // namespace weldar
