// The EDS files read back by an independent CANopen reader (the canopen npm
// package, tests/descriptions/eds_reader) and compared, object by object,
// with what the project's PDO and SDO tables meant.
#include "Description_Test_Support.h"
#include "descriptions/Eds_Writer.h"

#include <gmock/gmock.h>

#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace weldar {
namespace {

// Folder of the Node reader script and its package files, set at build time; SetUp installs the
// packages there when they are absent.
const std::filesystem::path Eds_Reader_Dir = WELDAR_EDS_READER_DIR;

// One line of the reader's output: a flat JSON object of strings, numbers
// and nulls (null is an empty optional; numbers keep their text).
using Json_Line = std::map<std::string, std::optional<std::string>>;

std::optional<Json_Line> Parse_Flat_Json(const std::string& text) {
  Json_Line out;
  size_t i = 0;
  auto skip = [&] {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
      ++i;
  };
  auto string_at = [&]() -> std::optional<std::string> {
    if (i >= text.size() || text[i] != '"')
      return std::nullopt;
    std::string s;
    for (++i; i < text.size() && text[i] != '"'; ++i) {
      if (text[i] != '\\') {
        s += text[i];
        continue;
      }
      if (++i >= text.size())
        return std::nullopt;
      switch (text[i]) {
      case 'n': s += '\n'; break;
      case 't': s += '\t'; break;
      case 'u': s += '?', i += 4; break; // no such characters in these files
      default: s += text[i];
      }
    }
    if (i >= text.size())
      return std::nullopt;
    ++i;
    return s;
  };
  skip();
  // The line must open with '{'; even "{}" is refused, because the loop below requires a first
  // key.
  if (i >= text.size() || text[i++] != '{')
    return std::nullopt;
  for (;;) {
    skip();
    std::optional<std::string> key = string_at();
    skip();
    if (!key || i >= text.size() || text[i++] != ':')
      return std::nullopt;
    skip();
    if (i < text.size() && text[i] == '"') {
      out[*key] = string_at();
      if (!out[*key])
        return std::nullopt;
    } else {
      // Numbers and words are kept as raw text up to the next ',' or '}', leaving i on that
      // character; only the exact word null becomes an empty optional.
      size_t end = text.find_first_of(",}", i);
      if (end == std::string::npos)
        return std::nullopt;
      std::string word = text.substr(i, end - i);
      i = end;
      if (word == "null")
        out[*key] = std::nullopt;
      else
        out[*key] = word;
    }
    skip();
    if (i < text.size() && text[i] == ',') {
      ++i;
      continue;
    }
    return i < text.size() && text[i] == '}' ? std::optional(out) : std::nullopt;
  }
}

// A PDO table row: Cob_Id is the attribute text (0x or $ hex, decimal, -1), Meant the 32-bit
// COB-ID the writer should derive from it, Dimension the number of mapped bytes.
struct Pdo_Row {
  std::string Cob_Id; // the cell text
  uint32_t Meant;     // the COB-ID it means
  int Dimension;
};

// An SDO table row; Read puts it under SDO_Read, otherwise SDO_Write, and NByte chooses its data
// type through Data_Type_Of.
struct Sdo_Row {
  int Index, Sub, NByte;
  bool Read;
};

// One project to write and read back; Type is passed to Write_EDS and is also the expected
// ProductNumber.
struct Eds_Case {
  const char* Name;
  int Type;
  std::vector<Pdo_Row> Receive, Transmit;
  std::vector<Sdo_Row> Sdo;
};

// What one object or sub-object of the dictionary should be.
struct Meant {
  int Object_Type;               // 7 VAR, 8 ARRAY, 9 RECORD
  int Data_Type = 0;             // for VARs
  std::string Access;            // for VARs
  std::optional<uint64_t> Value; // for VARs with a numeric default
  std::optional<int> Sub_Number = std::nullopt; // for ARRAYs and RECORDs
};

using Key = std::pair<int, int>; // index, sub-index (-1: the object itself)

// Writes each case's tables into a fresh folder, runs Write_EDS on them and reads the EDS back
// through the Node reader; without node on the PATH every test is skipped.
class Eds_Reader : public Temp_Folder_Test {
protected:
  void SetUp() override {
    Temp_Folder_Test::SetUp();
    int status = 0;
    Run_Command("node --version", status);
    if (status != 0)
      GTEST_SKIP() << "node is not installed (scripts/setup installs it): the EDS files are not read back";
    // The packages are installed from the lock file only when the canopen package is missing, with
    // install scripts turned off.
    if (!std::filesystem::exists(Eds_Reader_Dir / "node_modules" / "canopen")) {
      std::string out = Run_Command(
          "cd " + Quoted(Eds_Reader_Dir) + " && npm ci --ignore-scripts --no-audit --no-fund", status);
      ASSERT_EQ(status, 0) << "npm ci in " << Eds_Reader_Dir << " failed:\n" << out;
    }
  }

  // The file written for the case, as the reader reads it: the header line
  // and the objects by (index, sub-index).
  void Read_Back(const Eds_Case& c, Json_Line& header, std::map<Key, Json_Line>& objects) {
    const std::string slug = "case" + std::to_string(++Count);
    std::filesystem::path folder = Dir / slug;
    std::filesystem::create_directories(folder);
    const std::string root = "EtherNetIP_to_SDO_CANopen";
    std::string pdo = "<" + root + ">";
    for (auto [list, rows] : {std::pair{"Receive_PDO", &c.Receive}, std::pair{"Transmit_PDO", &c.Transmit}}) {
      pdo += std::string("<") + list + ">";
      for (const Pdo_Row& r : *rows)
        pdo += "<row COB-ID=\"" + r.Cob_Id + "\" Dimension=\"" + std::to_string(r.Dimension) + "\"/>";
      pdo += std::string("</") + list + ">";
    }
    Write_File(folder / "PDO_CANopen.xml", pdo + "</" + root + ">");
    std::string sdo = "<" + root + ">";
    // Read rows go under SDO_Read and the rest under SDO_Write, each in case order; Meaning
    // likewise lets the read row win when a sub-index is in both.
    for (bool read : {true, false}) {
      sdo += read ? "<SDO_Read>" : "<SDO_Write>";
      for (const Sdo_Row& r : c.Sdo)
        if (r.Read == read)
          sdo += "<row Index=\"" + std::to_string(r.Index) + "\" SubIndex=\"" + std::to_string(r.Sub) +
                 "\" NByte=\"" + std::to_string(r.NByte) + "\"/>";
      sdo += read ? "</SDO_Read>" : "</SDO_Write>";
    }
    Write_File(folder / "SDO_Server_CANopen.xml", sdo + "</" + root + ">");

    std::filesystem::path eds = Dir / (slug + ".eds");
    Virtual_Clock clock;
    Write_EDS(c.Type, Set_Files(c.Type, folder), eds, clock);
    int status = 0;
    std::string out =
        Run_Command("node " + Quoted(Eds_Reader_Dir / "read_eds.js") + " " + Quoted(eds), status);
    ASSERT_EQ(status, 0) << out;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      std::optional<Json_Line> j = Parse_Flat_Json(line);
      ASSERT_TRUE(j) << line;
      if (j->at("kind") == "header") {
        header = *j;
        continue;
      }
      ASSERT_EQ(j->at("kind"), "object") << line;
      const auto& sub = j->at("subIndex");
      // index and subIndex come as decimal text; a null subIndex marks the object itself and
      // becomes -1, which sorts it before its sub-objects.
      Key key{std::stoi(*j->at("index")), sub ? std::stoi(*sub) : -1};
      EXPECT_TRUE(objects.emplace(key, *j).second) << "read twice: " << line;
    }
  }
  int Count = 0;
};

std::string Hex4(int index) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", index);
  return buf;
}

// CiA 301 data types: 1 byte gives UNSIGNED8 (5), 2 bytes UNSIGNED16 (6), and any other count, 0
// included, UNSIGNED32 (7).
int Data_Type_Of(int nbyte) { return nbyte == 1 ? 5 : nbyte == 2 ? 6 : 7; }

// The dictionary the tables mean, without the fixed communication objects.
std::map<Key, Meant> Meaning(const Eds_Case& c) {
  // Entries are keyed like the objects from Read_Back; fixed communication objects are left out,
  // so only what the tables add is compared.
  std::map<Key, Meant> m;
  // PDO n of a list gives a communication record at comm+n, a mapping record at map+n and an array
  // of its mapped bytes at data+n.
  auto pdos = [&](const std::vector<Pdo_Row>& rows, int comm, int map, int data, const char* access) {
    for (size_t i = 0; i < rows.size(); ++i) {
      const int n = static_cast<int>(i), d = rows[i].Dimension;
      // Only sub-index 1 of the communication record, the COB-ID, is compared; the record itself
      // must report SubNumber 4.
      m[{comm + n, -1}] = {9, 0, "", std::nullopt, 4};
      m[{comm + n, 1}] = {7, 7, "rw", rows[i].Meant};
      // Sub 0 of the mapping holds the byte count d: d=2 gives SubNumber 3 and sub0 value 2, while
      // d=0 leaves sub 0 alone.
      m[{map + n, -1}] = {9, 0, "", std::nullopt, d + 1};
      m[{map + n, 0}] = {7, 5, "ro", static_cast<uint64_t>(d)};
      m[{data + n, -1}] = {8, 0, "", std::nullopt, d + 1};
      for (int k = 1; k <= d; ++k) {
        // Each mapping entry packs the data index, the sub-index and bit length 8: data 0x7000, n
        // 0, k 1 gives 0x70000108.
        m[{map + n, k}] = {7, 7, "ro", (static_cast<uint64_t>(data + n) << 16) | (k << 8) | 8};
        m[{data + n, k}] = {7, 5, access, 0};
      }
    }
  };
  pdos(c.Receive, 0x1400, 0x1600, 0x7000, "rww");
  pdos(c.Transmit, 0x1800, 0x1A00, 0x7050, "rwr");
  // SDO objects: the first row of a sub-index describes it; read rows come first.
  std::map<int, std::map<int, Sdo_Row>> sdo;
  // Read rows are added first and emplace keeps a sub-index's first row. A sub-index both read and
  // written is therefore expected read-only: 0x2000 sub 1, read with 2 bytes and written with 4,
  // gives ro UNSIGNED16.
  for (bool read : {true, false})
    for (const Sdo_Row& r : c.Sdo)
      if (r.Read == read)
        sdo[r.Index].emplace(r.Sub, r);
  for (const auto& [index, subs] : sdo) {
    auto var = [](const Sdo_Row& r) { return Meant{7, Data_Type_Of(r.NByte), r.Read ? "ro" : "rw", 0}; };
    // A lone sub-index 0 is expected as a plain VAR on the index itself, with no sub-objects.
    if (subs.size() == 1 && subs.begin()->first == 0) {
      m[{index, -1}] = var(subs.begin()->second);
      continue;
    }
    // Otherwise a RECORD of the sub-indexes plus sub 0, whose value is the highest sub-index: rows
    // on 5, 10 and 3 give SubNumber 4 and sub0 value 10.
    m[{index, -1}] = {9, 0, "", std::nullopt, static_cast<int>(subs.size()) + 1};
    m[{index, 0}] = {7, 5, "ro", static_cast<uint64_t>(subs.rbegin()->first)};
    for (const auto& [sub, row] : subs)
      m[{index, sub}] = var(row);
  }
  return m;
}

std::vector<Pdo_Row> Pdos(int count, int first_cob, int dimension) {
  std::vector<Pdo_Row> rows;
  for (int i = 0; i < count; ++i)
    rows.push_back({std::to_string(first_cob + i), static_cast<uint32_t>(first_cob + i), dimension});
  return rows;
}

TEST_F(Eds_Reader, Reads_Back_What_The_Tables_Meant) {
  // Fills one index from sub-index 1 up to Max_SDO_Sub_Index, with byte counts cycling 1, 2, 0 (0
  // falls back to UNSIGNED32) and even sub-indexes read.
  std::vector<Sdo_Row> full_index;
  for (int sub = 1; sub <= Max_SDO_Sub_Index; ++sub)
    full_index.push_back({0x2001, sub, sub % 3, sub % 2 == 0});
  const Eds_Case cases[] = {
      {"the fixture's tables",
       8,
       {{"0x201", 0x201, 2}, {"$301", 0x301, 4}},
       {{"0x181", 0x181, 1}},
       {{0x2000, 5, 2, true}, {0x2000, 10, 4, true}, {0x2000, 3, 1, false}, {0x2100, 0, 4, false}}},
      {"no tables", 24, {}, {}, {}},
      {"no tables of the SNMP agent", 33, {}, {}, {}},
      {"PDOs marked not valid",
       8,
       {{"0x80000201", 0x80000201u, 1}, {"$FFFFFFFF", 0xFFFFFFFFu, 8}, {"2147484033", 0x80000181u, 2}},
       {{"-1", 0xFFFFFFFFu, 0}},
       {}},
      {"thirty PDOs each way, eight bytes each",
       24,
       Pdos(Max_EDS_PDOs, 0x200, 8),
       Pdos(Max_EDS_PDOs, 0x180, 8),
       {}},
      {"lone sub-indexes 0",
       8,
       {},
       {},
       {{0x2100, 0, 1, true}, {0x5FFF, 0, 2, false}, {0x6000, 0, 4, true}, {0x2100, 0, 4, false}}},
      {"profile objects",
       33,
       {},
       {},
       {{0x6000, 1, 1, true},
        {0x7FFF, 254, 2, false},
        {0x6FFF, 0, 4, false},
        {0x2000, 7, 4, true},
        {0x701E, 2, 1, false}}},
      {"the same sub-index read and written",
       8,
       {},
       {},
       {{0x2000, 1, 2, true}, {0x2000, 1, 4, false}, {0x2000, 2, 1, false}}},
      {"254 sub-indexes on one index", 8, {}, {}, full_index},
  };
  const std::map<int, long> product_number = {{8, 8}, {24, 24}, {33, 33}};
  for (const Eds_Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Json_Line header;
    std::map<Key, Json_Line> objects;
    Read_Back(c, header, objects);
    ASSERT_FALSE(header.empty());
    // operator[] on header inserts an empty optional for an absent key, so a missing field fails
    // the comparison instead of throwing.
    EXPECT_EQ(header["ProductNumber"], std::to_string(product_number.at(c.Type)));
    EXPECT_EQ(header["NrOfRXPDO"], std::to_string(c.Receive.size()));
    EXPECT_EQ(header["NrOfTXPDO"], std::to_string(c.Transmit.size()));

    // Every object is listed once, in the list of its area (CiA 306).
    std::map<std::string, std::string> listed;
    for (const char* list : {"MandatoryObjects", "OptionalObjects", "ManufacturerObjects"}) {
      // An absent or null list counts as empty, and its Count must then be 0; a name may appear in
      // only one list, once.
      std::istringstream words(header[list].value_or(""));
      size_t count = 0;
      for (std::string w; words >> w; ++count)
        EXPECT_TRUE(listed.emplace(w, list).second) << w << " listed twice";
      EXPECT_EQ(header[std::string(list) + "Count"], std::to_string(count)) << list;
    }
    for (const auto& [key, o] : objects) {
      if (key.second >= 0)
        continue;
      const std::string name = Hex4(key.first);
      // Expected area: 0x1000, 0x1001 and 0x1018 mandatory, 0x2000 to 0x5FFF manufacturer,
      // everything else optional.
      const char* area = key.first == 0x1000 || key.first == 0x1001 || key.first == 0x1018
                             ? "MandatoryObjects"
                         : key.first >= 0x2000 && key.first < 0x6000 ? "ManufacturerObjects"
                                                                     : "OptionalObjects";
      EXPECT_EQ(listed[name], area) << name;
      // Erasing each matched name leaves in listed only names without an object, which are
      // reported just below.
      listed.erase(name);
    }
    for (const auto& [name, list] : listed)
      ADD_FAILURE() << list << " names " << name << " without an object";

    // Records and arrays: SubNumber counts the sub-objects, sub-index 0 is the
    // UNSIGNED8 largest sub-index, 255 is never used.
    for (const auto& [key, o] : objects) {
      EXPECT_NE(key.second, 255) << Hex4(key.first);
      // Only objects that carry a subNumber, arrays and records, are checked here.
      if (key.second >= 0 || !o.at("subNumber"))
        continue;
      int subs = 0, largest = 0;
      // Keys sort by index, then sub-index, so the entries right after (index, -1) are this
      // object's sub-objects in rising order, and the last one is the largest.
      for (auto it = objects.upper_bound({key.first, -1});
           it != objects.end() && it->first.first == key.first; ++it)
        ++subs, largest = it->first.second;
      EXPECT_EQ(o.at("subNumber"), std::to_string(subs)) << Hex4(key.first);
      EXPECT_LE(subs, 255);
      const auto sub0 = objects.find({key.first, 0});
      ASSERT_NE(sub0, objects.end()) << Hex4(key.first);
      EXPECT_EQ(sub0->second.at("dataType"), "5") << Hex4(key.first);
      EXPECT_EQ(sub0->second.at("value"), std::to_string(largest)) << Hex4(key.first);
    }

    // The objects the tables stand for.
    for (const auto& [key, m] : Meaning(c)) {
      const std::string where = Hex4(key.first) + (key.second >= 0 ? "sub" + std::to_string(key.second) : "");
      auto it = objects.find(key);
      if (it == objects.end()) {
        ADD_FAILURE() << where << " is missing";
        continue;
      }
      const Json_Line& o = it->second;
      EXPECT_EQ(o.at("objectType"), std::to_string(m.Object_Type)) << where;
      if (m.Object_Type == 7) {
        EXPECT_EQ(o.at("dataType"), std::to_string(m.Data_Type)) << where;
        EXPECT_EQ(o.at("accessType"), m.Access) << where;
        if (m.Value) {
          EXPECT_EQ(o.at("value"), std::to_string(*m.Value)) << where;
        }
      } else {
        EXPECT_EQ(o.at("subNumber"), std::to_string(*m.Sub_Number)) << where;
      }
    }
  }
}

} // namespace
} // namespace weldar
