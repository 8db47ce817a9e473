// Real telegrams of real meters, decoded by us and by an established
// open-source M-Bus library (its "normalized" XML, values in base units),
// compared record by record. Differences that follow from our decoding rules
// are listed below; any other difference is a fault of ours until shown
// otherwise.
#include "mbus/MBus_Decode.h"
#include "mbus/MBus_Frames.h"
#include "platform/Atomic_File.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>

namespace weldar {
namespace {

namespace fs = std::filesystem;

const fs::path Frames = fs::path(WELDAR_TEST_DATA) / "third_party" / "mbus-frames";

// Records whose value we decode differently on purpose (telegram, record).
struct Known_Difference {
  const char* Telegram;
  int Record;
  const char* Why;
};
const Known_Difference Known_Differences[] = {
    {"ELS_Elster-F96-Plus", 4,
     "BCD digits A..F (an error display) are added as they are; the library shows other numbers"},
    {"ELS_Elster-F96-Plus", 5, "the same"},
    {"sen_pollutherm", 2,
     "VIF 0x7B without its extension bit names no table entry: we show \"Reserved\" with the raw number, "
     "the library a record without value"},
};
// Rules that differ for every telegram, handled below:
// - DIF 0x0F and 0x1F end the records: the manufacturer data after them and
//   the "more records follow" mark are not kept as a record, while the
//   library lists them as a last record.
// - Durations (on time, operating time, averaging and actuality durations)
//   keep their unit in the description (seconds .. days) and are not scaled;
//   the library gives seconds. Energy in MWh (table 0xFB) keeps its unit;
//   the library gives Wh. The factors below bring ours to the base unit.
// - Dates are shown day/month/two-digit year, the library's as ISO dates.

std::optional<double> Number(std::string_view s) {
  double v;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size())
    return std::nullopt;
  return v;
}

double To_Base_Unit(const std::string& description) {
  static const std::map<std::string, double> Factors{
      {"Seconds", 1}, {"Minutes", 60}, {"Hours", 3600}, {"Days", 86400}};
  static const std::regex Duration("^(On Time|Operating Time|Averaging Duration|Actuality Duration) (\\w+)");
  std::smatch m;
  if (std::regex_search(description, m, Duration))
    return Factors.at(m[2]);
  if (description.rfind("Energy MWh", 0) == 0)
    return 1e6;
  return 1;
}

const std::map<std::string, int> Function_Codes{
    {"Instantaneous value", 0}, {"Maximum value", 1}, {"Minimum value", 2}, {"Value during error state", 3}};

std::vector<fs::path> Telegram_Files() {
  std::vector<fs::path> files;
  if (fs::is_directory(Frames))
    for (const auto& e : fs::directory_iterator(Frames))
      if (e.path().extension() == ".hex")
        files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(Reference_Decode, Agrees_With_The_Library_On_Real_Meters) {
  std::vector<fs::path> files = Telegram_Files();
  ASSERT_FALSE(files.empty()) << "no telegrams in " << Frames;
  const Decode_Time when{"01/01/2024", "00:00:00"};
  static const std::regex Iso_Date(R"(^(\d{4})-(\d{2})-(\d{2})(T(\d{2}):(\d{2}):\d{2}Z?)?$)");

  for (const fs::path& hex : files) {
    std::string name = hex.stem().string();
    SCOPED_TRACE(name);
    auto bytes = Parse_Hex_Bytes(Read_File(hex));
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(Is_Valid_Data_Answer(*bytes));
    std::vector<TSlave_MBus> slaves;
    Frame_Decode_Result r = Decode_Frame_Slave(slaves, -1, *bytes, when);
    const std::vector<TVariable_MBus>& ours = slaves.at(0).List_Var;

    pugi::xml_document doc;
    std::string xml = Read_File(fs::path(hex).replace_extension(".norm.xml"));
    // Declared ISO-8859-1, written in UTF-8.
    ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata,
                                pugi::encoding_utf8));
    pugi::xml_node data = doc.child("MBusData");
    std::string id = data.child("SlaveInformation").child_value("Id");
    EXPECT_EQ(slaves[0].Secondary_Addresss, std::string(8 - std::min<size_t>(8, id.size()), '0') + id);

    std::vector<pugi::xml_node> theirs;
    for (pugi::xml_node rec : data.children("DataRecord"))
      theirs.push_back(rec);
    if (!theirs.empty()) {
      std::string last = theirs.back().child_value("Function");
      if (last == "Manufacturer specific" || last == "More records follow") {
        theirs.pop_back();
        EXPECT_EQ(r.Last, last == "Manufacturer specific");
      }
    }
    ASSERT_EQ(ours.size(), theirs.size());

    for (size_t i = 0; i < ours.size(); ++i) {
      SCOPED_TRACE("record " + std::to_string(i));
      const TVariable_MBus& o = ours[i];
      pugi::xml_node t = theirs[i];
      const Known_Difference* known = nullptr;
      for (const Known_Difference& k : Known_Differences)
        if (name == k.Telegram && static_cast<int>(i) == k.Record)
          known = &k;
      if (!t.child("Function")) {
        EXPECT_TRUE(known) << "the library decoded nothing; ours: " << o.ValueStr << " (" << o.Desc_Type_Data
                           << ")";
        continue;
      }
      auto function = Function_Codes.find(t.child_value("Function"));
      ASSERT_NE(function, Function_Codes.end()) << t.child_value("Function");
      EXPECT_EQ(o.function_fild, function->second);
      EXPECT_EQ(o.storage_number, std::stoull(t.child_value("StorageNumber")));
      EXPECT_EQ(o.tarif, t.child("Tariff") ? std::stoul(t.child_value("Tariff")) : 0);
      EXPECT_EQ(o.device, t.child("Device") ? std::stoul(t.child_value("Device")) : 0);
      EXPECT_FALSE(o.errata) << o.sterror;

      std::string value = t.child_value("Value");
      std::optional<double> their_number = Number(value);
      std::smatch date;
      bool same;
      if (their_number && o.Has_Value) {
        double v = o.Value * To_Base_Unit(o.Desc_Type_Data);
        same = std::abs(v - *their_number) <= 1e-6 + 1e-9 * std::abs(*their_number);
      } else if (std::regex_match(value, date, Iso_Date)) {
        std::string expect = date[3].str() + "/" + date[2].str() + "/" + date[1].str().substr(2);
        if (date[4].matched)
          expect += " " + date[5].str() + ":" + date[6].str();
        same = o.ValueStr == expect;
      } else {
        same = !their_number && !o.Has_Value && o.ValueStr == value;
      }
      if (known)
        EXPECT_FALSE(same) << "listed as a known difference but agrees: " << known->Why;
      else
        EXPECT_TRUE(same) << "library: " << value << " " << t.child_value("Unit") << ", ours: " << o.ValueStr
                          << " (" << o.Desc_Type_Data << ")";
    }
  }
}

// Every telegram of the collection, the broken and foreign ones included,
// decoded as if it were a valid answer: nothing may read outside the frame
// (the sanitizer build checks that).
TEST(Reference_Decode, Any_Telegram_Of_The_Collection_Decodes_Safely) {
  const Decode_Time when{"01/01/2024", "00:00:00"};
  size_t seen = 0;
  ASSERT_TRUE(fs::is_directory(Frames)) << "no telegrams in " << Frames;
  for (const auto& e : fs::recursive_directory_iterator(Frames)) {
    if (e.path().extension() != ".hex")
      continue;
    auto bytes = Parse_Hex_Bytes(Read_File(e.path()));
    if (!bytes)
      continue;
    for (size_t cut = 0; cut <= bytes->size(); ++cut) {
      std::vector<TSlave_MBus> slaves;
      Decode_Frame_Slave(slaves, -1, std::span<const uint8_t>(bytes->data(), cut), when);
    }
    ++seen;
  }
  EXPECT_GT(seen, 0u);
}

} // namespace
} // namespace weldar
