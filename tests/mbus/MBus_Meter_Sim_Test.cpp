/*
 * Tests the simulated M-Bus analyzer and the simulated bus of meters behind it. The analyzer
 * answers its own enable, disable and set-line commands, and relays frames to the bus only while
 * it is enabled. Meters answer at their primary address and give their telegrams in turn by the
 * frame count bit. They also take part in secondary selection, where two matching meters collide,
 * and can be loaded from a folder of telegram files.
 */
#include "MBus_Test_Util.h"

#include "mbus/MBus_Meter_Sim.h"
#include "platform/Weldar_Error.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace weldar {
namespace {

using test::As_String;
using test::Data_Answer;
using test::Hex;

// Turns spaced hex into the raw string datagram the analyzer takes; nullopt means the analyzer
// stayed silent.
std::optional<std::string> Ask(MBus_Analyzer_Sim& a, std::string_view hex) {
  return a.On_Datagram(As_String(Hex(hex)));
}

// Each record becomes one data answer carrying the given identification, so two records give a
// meter two telegrams to answer in turn.
Sim_Meter Meter(uint8_t primary, std::string_view ident, std::vector<std::string> records = {"01 13 05"}) {
  Sim_Meter m;
  m.Primary = primary;
  for (const auto& r : records)
    m.Telegrams.push_back(Data_Answer(r, 0, ident));
  return m;
}

TEST(Meter_Sim, The_Analyzer_Answers_Its_Commands_And_Relays_Only_When_Enabled) {
  MBus_Analyzer_Sim a;
  a.Bus.Meters = {Meter(1, "78 56 34 12")};
  EXPECT_EQ(Ask(a, "10 40 01 41 16"), std::nullopt) << "not in analyzer mode";
  EXPECT_EQ(a.On_Datagram(Enable_Analyzer_Command), std::string(Enable_Analyzer_Answer));
  EXPECT_EQ(a.On_Datagram(Set_Line_Command(9600, 2)), std::string(Set_Line_Answer));
  EXPECT_EQ(a.Baud, 9600u);
  EXPECT_EQ(a.Parity_Byte, 1);
  // This 18-byte datagram lacks the comma a set-line command needs, so it gets no answer and Baud
  // stays at 9600.
  EXPECT_EQ(a.On_Datagram(std::string("Norvane_S_M:\0\0\x25\x80;\x02", 18)), std::nullopt)
      << "a set-line command without its comma";
  EXPECT_EQ(a.Baud, 9600u);
  // Short frame 10 C A checksum 16: C 0x40 is SND_NKE to address 1, and the checksum 0x41 is 0x40
  // + 0x01.
  EXPECT_EQ(Ask(a, "10 40 01 41 16"), std::string(1, '\xE5'));
  EXPECT_EQ(Ask(a, "10 40 01 42 16"), std::nullopt) << "a bad checksum gets no answer";
  EXPECT_EQ(a.On_Datagram("hello"), std::nullopt);
  EXPECT_EQ(a.On_Datagram(Disable_Analyzer_Command), std::string(Disable_Analyzer_Answer));
  EXPECT_EQ(Ask(a, "10 40 01 41 16"), std::nullopt);
}

TEST(Meter_Sim, A_Meter_Answers_With_Its_Own_Address_And_Repeats_On_The_Same_Frame_Count_Bit) {
  MBus_Bus_Sim bus;
  bus.Meters = {Meter(9, "78 56 34 12", {"01 13 05 1F", "01 13 06"})};
  // The A field and the data byte of the telegram's one record.
  auto read = [&](std::string_view hex) -> std::pair<int, int> {
    auto a = bus.Request(Hex(hex));
    if (!a || !Is_Valid_Data_Answer(As_Bytes(*a)))
      return {-1, -1};
    // In a long frame 68 L L 68 C A CI, byte 5 is A. After CI at 6 and the 12-byte fixed header at
    // 7 to 18 come the record's DIF at 19 and VIF at 20, so byte 21 is its data byte, e.g. 05 of
    // "01 13 05".
    return {static_cast<uint8_t>((*a)[5]), static_cast<uint8_t>((*a)[21])};
  };
  // 0x7B and 0x5B are REQ_UD2 with the frame count bit set and clear; 0x7B + 0x09 = 0x84 and 0x5B
  // + 0x09 = 0x64.
  EXPECT_EQ(read("10 7B 09 84 16"), std::make_pair(9, 5));
  EXPECT_EQ(read("10 5B 09 64 16"), std::make_pair(9, 6));
  EXPECT_EQ(read("10 5B 09 64 16"), std::make_pair(9, 6)) << "the same frame count bit: repeated";
  EXPECT_EQ(read("10 7B 09 84 16"), std::make_pair(9, 5)) << "in turn, from the first again";
  bus.Request(Hex("10 40 09 49 16"));
  EXPECT_EQ(read("10 7B 09 84 16"), std::make_pair(9, 5)) << "SND_NKE starts over";
  EXPECT_EQ(read("10 7B 08 83 16"), std::make_pair(-1, -1)) << "no meter at 8";
}

TEST(Meter_Sim, Selection_Answers_As_The_Bus_Would) {
  MBus_Bus_Sim bus;
  bus.Meters = {Meter(1, "78 56 34 12"), Meter(2, "00 00 00 13"), Meter(3, "11 11 11 21")};
  bus.Meters[2].Silent = true;
  auto select = [&](std::string_view id) {
    // SND_UD to address 253 with CI 52. The body is 3 bytes, 4 identification bytes lowest first,
    // and 4 wildcard bytes for manufacturer, version and medium, so L is 0x0B = 11.
    std::vector<uint8_t> body = Hex("73 FD 52");
    for (uint8_t b : Hex(id))
      body.push_back(b);
    for (int k = 0; k < 4; ++k)
      body.push_back(0xFF);
    std::vector<uint8_t> f{0x68, 0x0B, 0x0B, 0x68};
    f.insert(f.end(), body.begin(), body.end());
    f.push_back(Frame_Checksum(body));
    f.push_back(0x16);
    return bus.Request(f);
  };
  EXPECT_EQ(select("78 56 34 12"), std::string(1, '\xE5'));
  EXPECT_TRUE(bus.Meters[0].Selected);
  // The top identification digit 0 with the other digits as wildcards matches no meter. The failed
  // selection also deselects meter 0.
  EXPECT_EQ(select("FF FF FF 0F"), std::string(No_Slave_Answer));
  EXPECT_FALSE(bus.Meters[0].Selected);
  EXPECT_EQ(select("FF FF FF 2F"), std::string(No_Slave_Answer)) << "a silent meter";
  // Top digit 1 matches meters 1 and 2, which both answer at once, so the bytes are not a clean
  // 0xE5.
  auto collision = select("FF FF FF 1F");
  ASSERT_TRUE(collision);
  EXPECT_NE(*collision, std::string(1, '\xE5'));
  auto both = bus.Request(Hex("10 7B FD 78 16"));
  ASSERT_TRUE(both);
  EXPECT_FALSE(Is_Valid_Data_Answer(As_Bytes(*both))) << "two data answers at once";
  EXPECT_EQ(bus.Request(Hex("10 40 FD 3D 16")), *collision) << "SND_NKE to 253: both acknowledge";
  EXPECT_FALSE(bus.Meters[0].Selected || bus.Meters[1].Selected);
}

TEST(Meter_Sim, Meters_Of_A_Folder_Group_The_Telegrams_Of_One_Meter) {
  std::filesystem::path frames = std::filesystem::path(WELDAR_TEST_DATA) / "third_party" / "mbus-frames";
  ASSERT_TRUE(std::filesystem::is_directory(frames)) << "no telegrams in " << frames;
  std::vector<std::string> skipped;
  std::vector<Sim_Meter> meters = Load_Sim_Meters(frames, 10, &skipped);
  EXPECT_TRUE(skipped.empty());
  ASSERT_FALSE(meters.empty());
  for (size_t k = 0; k < meters.size(); ++k) {
    EXPECT_EQ(meters[k].Primary, 10 + k);
    for (size_t j = 0; j < k; ++j)
      EXPECT_FALSE(meters[j].Ident() == meters[k].Ident() &&
                   meters[j].Manufacturer() == meters[k].Manufacturer());
  }
  // frame2, manual_frame3 and manual_frame7 are three readouts of one meter.
  auto pad = std::find_if(meters.begin(), meters.end(), [](const Sim_Meter& m) {
    return m.Ident() == 0x12345678 && m.Manufacturer() == 0x4024;
  });
  ASSERT_NE(pad, meters.end());
  EXPECT_EQ(pad->Telegrams.size(), 3u);

  // A telegram file that does not exist throws instead of giving an empty meter.
  EXPECT_THROW(Load_Sim_Meter(1, {frames / "none.hex"}), Weldar_Error);
}

} // namespace
} // namespace weldar
