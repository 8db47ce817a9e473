// Hexadecimal text read piece by piece, byte streams split into telegrams,
// and the JSON text of decoded meters.
#include "MBus_Test_Util.h"

#include "mbus/MBus_Frames.h"
#include "mbus/MBus_Json.h"

#include <gtest/gtest.h>

namespace weldar {
namespace {

using test::Data_Answer;
using test::Hex;

TEST(Hex_Text_Reader, Reads_Pairs_Across_Pieces_And_Stops_At_Anything_Else) {
  struct Case {
    const char* Name;
    std::vector<std::string> Pieces;
    std::vector<uint8_t> Bytes;
    bool Ok, Complete;
  };
  const Case cases[] = {
      {"digits of both cases", {"0aA9fF"}, {0x0A, 0xA9, 0xFF}, true, true},
      {"every blank of the C locale", {" 6\t8\n1\v0\f \r"}, {0x68, 0x10}, true, true},
      {"a pair split between pieces", {"6", "8", "1", "", "0"}, {0x68, 0x10}, true, true},
      {"an odd digit left over", {"681"}, {0x68}, true, false},
      {"a letter after a digit", {"68", "1g0"}, {0x68}, false, false},
      {"a letter first", {"x68"}, {}, false, true},
      {"a byte of another code page",
       {"68\xA0"
        "10"},
       {0x68},
       false,
       true},
      {"a zero byte",
       {std::string("68\0"
                    "10",
                    5)},
       {0x68},
       false,
       true},
  };
  for (const Case& c : cases) {
    Hex_Text_Reader reader;
    std::vector<uint8_t> out;
    bool ok = true;
    for (const std::string& p : c.Pieces)
      if (ok)
        ok = reader.Feed(p, out);
    EXPECT_EQ(out, c.Bytes) << c.Name;
    EXPECT_EQ(ok, c.Ok) << c.Name;
    EXPECT_EQ(reader.Complete(), c.Complete) << c.Name;
  }
}

// However a stream comes, in one piece or byte by byte, the telegrams are
// the same.
TEST(Telegram_Splitter, Splits_A_Stream_Alike_Whatever_Pieces_It_Comes_In) {
  const std::vector<uint8_t> a = Data_Answer("04 13 10 27 00 00"), b = Data_Answer("01 FD 1B 00", 7);
  const std::vector<uint8_t> ack = Hex("E5"), req = Hex("10 7B 01 7C 16");
  auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts)
      out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const std::vector<uint8_t> noise(40, 0x00);
  std::vector<uint8_t> broken = b;
  broken[2] = 0x01; // the two lengths differ
  const std::vector<uint8_t> cut(a.begin(), a.begin() + 10);
  struct Case {
    const char* Name;
    std::vector<uint8_t> Stream;
    std::vector<std::vector<uint8_t>> Telegrams;
  };
  const Case cases[] = {
      {"frames of each kind", join({a, ack, b, req, a}), {a, ack, b, req, a}},
      {"a frame cut short at the end", join({a, cut}), {a, cut}},
      {"a rest that starts no frame",
       join({b, noise}),
       {b, std::vector<uint8_t>(noise.begin(), noise.begin() + Unframed_Kept)}},
      {"a long frame whose header is broken",
       join({a, broken, a}),
       {a, std::vector<uint8_t>(broken.begin(), broken.begin() + Unframed_Kept)}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    for (size_t piece :
         {size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{27}, size_t{64}, c.Stream.size()}) {
      std::vector<std::vector<uint8_t>> got;
      Telegram_Splitter splitter([&](std::span<const uint8_t> t) { got.emplace_back(t.begin(), t.end()); });
      for (size_t i = 0; i < c.Stream.size(); i += std::max<size_t>(piece, 1))
        splitter.Feed(std::span(c.Stream).subspan(i, std::min(piece, c.Stream.size() - i)));
      splitter.End();
      EXPECT_EQ(got, c.Telegrams) << c.Name << ", pieces of " << piece;
    }
  }
}

// Every character of a text, wherever it stands, comes out as JSON has it:
// the quote, the backslash, the control characters and DEL escaped, the rest
// (UTF-8 too) as it is.
TEST(Json, Strings_Escape_Exactly_The_Characters_JSON_Cannot_Hold) {
  auto expected = [](unsigned char c) -> std::string {
    switch (c) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: {
      if (c >= 0x20 && c != 0x7F)
        return std::string(1, static_cast<char>(c));
      static constexpr char D[] = "0123456789abcdef";
      return std::string("\\u00") + D[c >> 4] + D[c & 15];
    }
    }
  };
  for (int c = 0; c < 256; ++c) {
    for (size_t at : {0, 1, 7, 8, 9, 15, 16, 20}) {
      std::string text(21, 'x');
      text[at] = static_cast<char>(c);
      const std::string want =
          "\"" + text.substr(0, at) + expected(static_cast<unsigned char>(c)) + text.substr(at + 1) + "\"";
      ASSERT_EQ(Json_String(text), want) << "character " << c << " at " << at;
    }
  }
  EXPECT_EQ(Json_String(""), "\"\"");
  // The C1 controls (U+0080 to U+009F) could act on a terminal showing the
  // line; other letters after the same first byte stay as they are.
  for (size_t at : {0, 7, 8, 19}) {
    std::string text(20, 'x');
    text.replace(at, 2, "\xC2\x9B");
    EXPECT_EQ(Json_String(text), "\"" + text.substr(0, at) + "\\u009b" + text.substr(at + 2) + "\"") << at;
    text.replace(at, 2, "\xC2\xB0");
    EXPECT_EQ(Json_String(text), "\"" + text + "\"") << at;
  }
  EXPECT_EQ(Json_String("\xC2"), "\"\xC2\""); // cut short: nothing to escape
  EXPECT_EQ(Error_Json("bad \"x\""), R"({"error":"bad \"x\""})");
}

// Meters written one after another into one block read as each on its own,
// also once the block has grown many times over.
TEST(Json, Meters_Appended_To_One_Block_Are_Each_Meter_In_Turn) {
  std::vector<TSlave_MBus> slaves;
  const Decode_Time when{"01/02/2024", "10:20:30"};
  Decode_Frame_Slave(slaves, -1, Data_Answer("04 13 10 27 00 00 0D FD 0B 02 22 41"), when);
  Decode_Frame_Slave(slaves, -1, Data_Answer("02 FD 17 00 00 0C 78 78 56 34 12", 9), when);
  slaves[1].List_Var[0].Desc_Type_Data = std::string(5000, '\x01'); // escapes take six times the room
  Json_Out out;
  std::string want;
  for (int i = 0; i < 40; ++i) {
    const TSlave_MBus& s = slaves[i % 2];
    Append_Slave_Json(out, s);
    out.Append("\n");
    want += Slave_Json(s) + "\n";
  }
  EXPECT_TRUE(out.Text() == want);
  out.Clear();
  EXPECT_EQ(out.Text(), "");
}

} // namespace
} // namespace weldar
