// Whole scans in virtual time: the worker's steps run one after another as
// its thread would run them (a step, then 40 ms), against a simulated bus
// behind a simulated analyzer that answers at once.
#include "MBus_Test_Util.h"

#include "mbus/MBus_Frames.h"
#include "mbus/MBus_Meter_Sim.h"
#include "mbus/MBus_Scan_Texts.h"
#include "mbus/TMBusScanDecode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <tuple>

namespace weldar {
namespace {

using namespace std::chrono_literals;
using test::Data_Answer;
using test::Hex;
using Report = std::tuple<int, uint32_t, int, int>;

std::string Bytes(std::string_view hex) { return test::As_String(Hex(hex)); }

// The converter as the tests see it: each datagram goes to the simulated
// analyzer, whose answer comes back before Send returns.
class Scripted_Link : public MBus_Link {
public:
  explicit Scripted_Link(Clock& clock) : Clk(clock) {}
  void Open(const std::string& device, Answer_Handler on_answer) override {
    Device = device;
    Handler = std::move(on_answer);
    ++Opened;
  }
  void Send(std::string_view d) override {
    Sent.push_back({Clk.Now().time_since_epoch(), std::string(d)});
    if (auto a = Script ? Script(d) : Analyzer.On_Datagram(d))
      Handler(*a);
  }
  void Close() override { ++Closed; }

  // The requests sent that begin with `prefix`, in order.
  std::vector<std::string> Sent_Starting(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& s : Sent)
      if (s.Bytes.rfind(prefix, 0) == 0)
        out.push_back(s.Bytes);
    return out;
  }

  struct Sent_Datagram {
    Clock::Steady::duration When;
    std::string Bytes;
  };
  MBus_Analyzer_Sim Analyzer;
  // Answers in place of the analyzer, when set.
  std::function<std::optional<std::string>(std::string_view)> Script;
  std::vector<Sent_Datagram> Sent;
  std::string Device;
  int Opened = 0, Closed = 0;

private:
  Clock& Clk;
  Answer_Handler Handler;
};

Sim_Meter Meter(uint8_t primary, std::vector<std::string> records = {"04 13 10 27 00 00"},
                std::string_view ident = "78 56 34 12") {
  Sim_Meter m;
  m.Primary = primary;
  for (const std::string& r : records)
    m.Telegrams.push_back(Data_Answer(r, 0, ident));
  return m;
}

struct Catalog_For_Lines {
  Message_Catalog C;
};

class Scan : public ::testing::Test {
protected:
  // Runs the machine as its thread does until the scan ends.
  void Run() {
    for (int steps = 0; Worker.InScan(); ++steps) {
      ASSERT_LT(steps, 200000) << "the scan does not end";
      Worker.Step();
      Clk.Sleep_For(40ms);
    }
  }
  bool Start(Scan_Settings s) {
    s.IP_Address = "127.0.0.2";
    return Worker.Start_Scan(s, [this](int kind, uint32_t value, int found, int scan_kind) {
      Reports.emplace_back(kind, value, found, scan_kind);
      if (On_Report)
        On_Report(kind, value, found);
    });
  }
  // The selections from `from` to `to` that no meter answers, stepping the
  // first digit that is not a wildcard.
  static std::vector<Report> No_Meter_Under(uint32_t from, uint32_t to) {
    uint32_t step = 1;
    while ((from & (0xF * step)) == 0xF * step)
      step <<= 4;
    std::vector<Report> r;
    for (uint32_t v = from; v <= to; v += step)
      r.emplace_back(2, v, 0, 2);
    return r;
  }
  std::vector<Report> Not_Found(int from, int to) {
    std::vector<Report> r;
    for (int a = from; a <= to; ++a)
      r.emplace_back(2, a, 0, 1);
    return r;
  }
  static std::vector<Report> Join(std::initializer_list<std::vector<Report>> parts) {
    std::vector<Report> out;
    for (const auto& p : parts)
      out.insert(out.end(), p.begin(), p.end());
    return out;
  }

  Virtual_Clock Clk;
  Scripted_Link Link{Clk};
  TMBusScanDecode Worker{Link, Clk};
  std::vector<Report> Reports;
  std::function<void(int, uint32_t, int)> On_Report;
};

TEST_F(Scan, Primary_Finds_The_Only_Meter_And_Reports_Every_Address) {
  Link.Analyzer.Bus.Meters = {Meter(3)};
  ASSERT_TRUE(Start({}));
  EXPECT_FALSE(Start({})) << "a second scan while one runs";
  Run();

  EXPECT_EQ(Worker.Result(), 1);
  EXPECT_EQ(Reports,
            Join({{{1, 0, 0, 1}}, Not_Found(0, 2), {{2, 3, 1, 1}}, Not_Found(4, 250), {{3, 0, 0, 1}}}));
  ASSERT_EQ(Worker.Slave_List().size(), 1u);
  EXPECT_EQ(Worker.Slave_List()[0].Primary_Addresss, 3);
  EXPECT_EQ(Worker.Slave_List()[0].List_Var.size(), 1u);

  // The conversation: analyzer on, line 2400 baud even parity, SND_NKE to
  // all, REQ_UD2 to each address, analyzer off.
  ASSERT_GE(Link.Sent.size(), 4u);
  EXPECT_EQ(Link.Device, "127.0.0.2");
  EXPECT_EQ(Link.Sent[0].Bytes, Enable_Analyzer_Command);
  EXPECT_EQ(Link.Sent[1].Bytes, std::string("Norvane_S_M:\0\0\x09\x60,\x02", 18));
  EXPECT_EQ(Link.Sent[2].Bytes, Bytes("10 40 FF 3F 16"));
  EXPECT_EQ(Link.Sent[3].Bytes, Bytes("10 7B 00 7B 16"));
  EXPECT_EQ(Link.Sent.back().Bytes, Disable_Analyzer_Command);
  EXPECT_EQ(Link.Sent_Starting("\x10\x7B").size(), 251u);
  EXPECT_EQ(Link.Closed, 1);

  // An address without a meter: 500 ms before the request, then the long
  // timeout (3245000 / 2400 + 450 = 1802 ms) found by a step every 40 ms,
  // and one step more for the next address.
  EXPECT_EQ(Worker.Long_Timeout(), 1802);
  EXPECT_EQ(Worker.Short_Timeout(), 587);
  auto gap = Link.Sent[4].When - Link.Sent[3].When;
  EXPECT_GT(gap, 500ms + 1802ms);
  EXPECT_LE(gap, 500ms + 1802ms + 3 * 40ms);
}

TEST_F(Scan, More_Telegrams_Are_Read_Up_To_Cut_After_With_Alternating_C_Fields) {
  struct Case {
    int Cut_After;
    std::vector<std::string> C_Fields;
    size_t Records;
  };
  for (const Case& c : {Case{3, {"\x7B", "\x5B", "\x7B"}, 3}, Case{1, {"\x7B"}, 1}}) {
    Link.Sent.clear();
    Worker.Slave_List().clear();
    Link.Analyzer.Bus.Meters = {Meter(1, {"01 13 05 1F", "01 13 06 1F"})};
    Scan_Settings s;
    s.Cut_After = c.Cut_After;
    s.First_Address = s.Last_Address = 1;
    ASSERT_TRUE(Start(s));
    Run();
    std::vector<std::string> c_fields;
    for (const std::string& r : Link.Sent_Starting("\x10"))
      if (r[1] != 0x40)
        c_fields.push_back(r.substr(1, 1));
    EXPECT_EQ(c_fields, c.C_Fields) << c.Cut_After;
    ASSERT_EQ(Worker.Slave_List().size(), 1u);
    const auto& vars = Worker.Slave_List()[0].List_Var;
    ASSERT_EQ(vars.size(), c.Records);
    // The telegrams come in turn: 5, 6, then 5 again.
    EXPECT_EQ(vars.back().totdati, c.Records == 2 ? "06" : "05");
  }
}

// A meter that announces more records in every telegram is read at most
// Cut_After times (1..250, a value outside taken as the nearer bound), and
// the cut is reported after the meter.
TEST_F(Scan, Cut_After_Bounds_The_Telegrams_Of_A_Meter_And_Says_When_It_Cuts) {
  struct Case {
    int Cut_After;
    std::vector<std::string> Records; // one telegram each
    size_t Reads;
    bool Cut;
  };
  const Case cases[] = {
      {3, {"01 13 05 1F"}, 3, true},
      {1, {"01 13 05 1F"}, 1, true},
      {0, {"01 13 05 1F"}, 1, true},
      {-5, {"01 13 05 1F"}, 1, true},
      {250, {"01 13 05 1F"}, 250, true},
      {100000, {"01 13 05 1F"}, 250, true},
      {3, {"01 13 05 1F", "01 13 06"}, 2, false},
      {2, {"01 13 05 1F", "01 13 06"}, 2, false},
      {1, {"01 13 05"}, 1, false},
  };
  for (const Case& c : cases) {
    Link.Sent.clear();
    Reports.clear();
    Worker.Slave_List().clear();
    Link.Analyzer.Bus.Meters = {Meter(9, c.Records)};
    Scan_Settings s;
    s.Cut_After = c.Cut_After;
    s.First_Address = s.Last_Address = 9;
    ASSERT_TRUE(Start(s));
    Run();
    EXPECT_EQ(Link.Sent_Starting("\x10\x7B\x09").size() + Link.Sent_Starting("\x10\x5B\x09").size(), c.Reads)
        << c.Cut_After;
    std::vector<Report> expected{{1, 0, 0, 1}, {2, 9, 1, 1}};
    if (c.Cut)
      expected.emplace_back(4, 9, static_cast<int>(c.Reads), 1);
    expected.emplace_back(3, 0, 0, 1);
    EXPECT_EQ(Reports, expected) << c.Cut_After;
  }
}

// A secondary walk whose every selection is answered by noise would go
// through all 10^8 addresses; each selection shows a progress line within a
// second, so the user sees it and can stop it.
TEST_F(Scan, Secondary_Walk_Answered_By_Noise_Reports_Every_Selection) {
  Link.Script = [this](std::string_view d) -> std::optional<std::string> {
    if (d.starts_with("\x68\x0B"))
      return std::string("\x55\xAA\x01", 3);
    return Link.Analyzer.On_Datagram(d);
  };
  std::vector<Clock::Steady> when;
  On_Report = [this, &when](int kind, uint32_t, int) {
    if (kind != 2)
      return;
    when.push_back(Clk.Now());
    if (when.size() == 30)
      Worker.Stop_Scan();
  };
  Scan_Settings s;
  s.ScanType = TScanType::saSecondaryAddress;
  ASSERT_TRUE(Start(s));
  Run();
  EXPECT_EQ(Link.Sent_Starting("\x68\x0B").size(), 30u);
  // Down the digits to H, along H, then G steps and H starts again.
  ASSERT_EQ(Reports.size(), 31u);
  EXPECT_EQ(Reports[1], (Report{2, 0x0FFFFFFF, 2, 2}));
  EXPECT_EQ(Reports[8], (Report{2, 0x00000000, 2, 2}));
  EXPECT_EQ(Reports[17], (Report{2, 0x00000009, 2, 2}));
  EXPECT_EQ(Reports[18], (Report{2, 0x0000001F, 2, 2}));
  EXPECT_EQ(Reports[19], (Report{2, 0x00000010, 2, 2}));
  for (size_t i = 1; i < when.size(); ++i)
    EXPECT_LE(when[i] - when[i - 1], 1s) << i;
}

TEST_F(Scan, Fixed_C_Field_5X_Sends_Reset_With_C_53_And_Keeps_REQ_UD2_At_5B) {
  Link.Analyzer.Bus.Meters = {Meter(7, {"01 13 05 1F", "01 13 06"})};
  Scan_Settings s;
  s.App_Reset = s.SND_NKE = true;
  s.Fix_C_Field = true;
  s.Fix_C_Field_Value = 0;
  s.Cut_After = 2;
  s.First_Address = s.Last_Address = 7;
  ASSERT_TRUE(Start(s));
  Run();
  EXPECT_EQ(Link.Sent_Starting("\x68"), std::vector<std::string>{Bytes("68 03 03 68 53 07 50 AA 16")});
  EXPECT_EQ(Link.Sent_Starting("\x10\x40\x07"), std::vector<std::string>{Bytes("10 40 07 47 16")});
  EXPECT_EQ(Link.Sent_Starting("\x10\x5B"), (std::vector<std::string>(2, Bytes("10 5B 07 62 16"))));
  // The same frame count bit twice: the meter repeats its first telegram.
  const auto& vars = Worker.Slave_List().at(0).List_Var;
  ASSERT_EQ(vars.size(), 2u);
  EXPECT_EQ(vars[1].totdati, "05");
}

TEST_F(Scan, Secondary_Refines_A_Collision_On_The_First_Digit) {
  Link.Analyzer.Bus.Meters = {Meter(1, {"01 13 05"}, "78 56 34 12"), Meter(2, {"01 13 06"}, "00 00 00 13")};
  Scan_Settings s;
  s.ScanType = TScanType::saSecondaryAddress;
  ASSERT_TRUE(Start(s));
  Run();
  EXPECT_EQ(Worker.Result(), 1);
  // Every selection is reported, as every address of a primary scan: the
  // digits selected (wildcards F), or the meter read.
  EXPECT_EQ(Reports, Join({{{1, 0, 0, 2}, {2, 0x0FFFFFFF, 0, 2}, {2, 0x1FFFFFFF, 2, 2}},
                           No_Meter_Under(0x10FFFFFF, 0x11FFFFFF),
                           {{2, 0x12345678, 1, 2}, {2, 0x13000000, 1, 2}},
                           No_Meter_Under(0x14FFFFFF, 0x19FFFFFF),
                           No_Meter_Under(0x2FFFFFFF, 0x9FFFFFFF),
                           {{3, 0, 0, 2}}}));
  ASSERT_EQ(Worker.Slave_List().size(), 2u);
  EXPECT_EQ(Worker.Slave_List()[0].Secondary_Addresss, "12345678");

  // 0 has no meter, 1 collides, then 10..19 under it: 12 and 13 answer
  // alone; then 2..9. Wildcards are nibble F; ID0 holds the last two digits.
  std::vector<std::string> selects = Link.Sent_Starting("\x68\x0B");
  ASSERT_EQ(selects.size(), 2u + 10 + 8);
  EXPECT_EQ(selects[0], Bytes("68 0B 0B 68 73 FD 52 FF FF FF 0F FF FF FF FF CA 16"));
  EXPECT_EQ(selects[1].substr(7, 4), Bytes("FF FF FF 1F"));
  EXPECT_EQ(selects[2].substr(7, 4), Bytes("FF FF FF 10"));
  EXPECT_EQ(selects[4].substr(7, 4), Bytes("FF FF FF 12"));
  EXPECT_EQ(selects.back().substr(7, 4), Bytes("FF FF FF 9F"));
  // Each selected meter is read at 253.
  EXPECT_EQ(Link.Sent_Starting("\x10\x7B\xFD").size(), 2u);
}

TEST_F(Scan, Secondary_Looks_One_Digit_Deeper_After_A_Bad_Answer) {
  Sim_Meter bad = Meter(1, {"01 13 05"}, "00 00 00 50");
  bad.Bad_Checksum = true;
  Link.Analyzer.Bus.Meters = {bad};
  Scan_Settings s;
  s.ScanType = TScanType::saSecondaryAddress;
  ASSERT_TRUE(Start(s));
  Run();
  std::vector<std::string> selects = Link.Sent_Starting("\x68\x0B");
  // After 5 the walk goes on under 5 (50..59), not with 6.
  ASSERT_GE(selects.size(), 7u);
  EXPECT_EQ(selects[5].substr(7, 4), Bytes("FF FF FF 5F"));
  EXPECT_EQ(selects[6].substr(7, 4), Bytes("FF FF FF 50"));
  EXPECT_TRUE(Worker.Slave_List().empty());
  EXPECT_EQ(Reports.back(), (Report{3, 0, 0, 2}));
}

TEST_F(Scan, Stop_Ends_A_Primary_Scan_After_The_Current_Address_With_The_End_Report) {
  Link.Analyzer.Bus.Meters = {Meter(5)};
  On_Report = [this](int kind, uint32_t value, int) {
    if (kind == 2 && value == 5)
      Worker.Stop_Scan();
  };
  ASSERT_TRUE(Start({}));
  Run();
  EXPECT_EQ(Reports, Join({{{1, 0, 0, 1}}, Not_Found(0, 4), {{2, 5, 1, 1}, {3, 0, 0, 1}}}));
  EXPECT_EQ(Worker.Result(), 1);
  EXPECT_EQ(Link.Sent.back().Bytes, Disable_Analyzer_Command);
}

TEST_F(Scan, Stop_Ends_A_Secondary_Scan_Without_The_End_Report) {
  Link.Analyzer.Bus.Meters = {Meter(5)};
  On_Report = [this](int kind, uint32_t, int found) {
    if (kind == 2 && found == 1)
      Worker.Stop_Scan();
  };
  Scan_Settings s;
  s.ScanType = TScanType::saSecondaryAddress;
  ASSERT_TRUE(Start(s));
  Run();
  EXPECT_EQ(Reports, (std::vector<Report>{{1, 0, 0, 2}, {2, 0x0FFFFFFF, 0, 2}, {2, 0x12345678, 1, 2}}));
}

TEST_F(Scan, Abort_Leaves_The_Analyzer_Without_The_End_Report) {
  Link.Analyzer.Bus.Meters = {Meter(2)};
  On_Report = [this](int kind, uint32_t value, int) {
    if (kind == 2 && value == 1)
      Worker.Abort_Scan();
  };
  ASSERT_TRUE(Start({}));
  Run();
  EXPECT_EQ(Reports, Join({{{1, 0, 0, 1}}, Not_Found(0, 1)}));
  EXPECT_TRUE(Worker.Slave_List().empty());
  EXPECT_EQ(Link.Sent.back().Bytes, Disable_Analyzer_Command);
  EXPECT_FALSE(Worker.InScan());
}

TEST_F(Scan, An_Analyzer_That_Does_Not_Answer_As_Expected_Gives_Result_2) {
  using Script = std::function<std::optional<std::string>(std::string_view)>;
  struct Case {
    const char* Name;
    Script Answer;
  };
  const Case cases[] = {
      {"silent", [](std::string_view) { return std::nullopt; }},
      {"another text", [](std::string_view) { return std::string("ERROR"); }},
      {"the line refused",
       [](std::string_view d) -> std::optional<std::string> {
         if (d == Enable_Analyzer_Command)
           return std::string(Enable_Analyzer_Answer);
         return std::string("\n\rFailed!");
       }},
  };
  for (const Case& c : cases) {
    Link.Sent.clear();
    Reports.clear();
    Link.Script = c.Answer;
    ASSERT_TRUE(Start({}));
    Run();
    EXPECT_EQ(Worker.Result(), 2) << c.Name;
    EXPECT_TRUE(Reports.empty()) << c.Name;
    EXPECT_TRUE(Link.Sent_Starting("\x10").empty()) << c.Name;
    // Leaving the analyzer mode is tried three times, whatever it answers.
    EXPECT_EQ(Link.Sent_Starting(Disable_Analyzer_Command).size(), 3u) << c.Name;
  }
}

TEST_F(Scan, A_Bad_Telegram_Is_Listed_As_An_Error_Once_And_Makes_No_Meter) {
  // A bad checksum, and a good frame whose record runs past its end (a DIF
  // of a 32-bit value with two data bytes left).
  Sim_Meter bad_sum = Meter(4);
  bad_sum.Bad_Checksum = true;
  Sim_Meter cut = Meter(5, {"04 13 10 27"});
  Link.Analyzer.Bus.Meters = {bad_sum, cut, Meter(6)};
  Scan_Settings s;
  s.First_Address = 3;
  s.Last_Address = 6;
  ASSERT_TRUE(Start(s));
  Run();
  EXPECT_EQ(
      Reports,
      Join({{{1, 0, 0, 1}}, Not_Found(3, 3), {{2, 4, 3, 1}, {2, 5, 3, 1}, {2, 6, 1, 1}, {3, 0, 0, 1}}}));
  ASSERT_EQ(Worker.Slave_List().size(), 1u);
  EXPECT_EQ(Worker.Slave_List()[0].Primary_Addresss, 6);
  Catalog_For_Lines catalog;
  EXPECT_EQ(Scan_Progress_Line(2, 4, 3, 1, catalog.C), "ID = 4\t[BAD TELEGRAM]");
  EXPECT_TRUE(Is_Error_Line("ID = 4\t[BAD TELEGRAM]"));
}

TEST_F(Scan, Stop_Answers_Within_One_Wait) {
  // Reset and SND_NKE before each read: a stop during the reset's wait
  // ends the scan before the next request, not after the address's reads.
  Link.Analyzer.Bus.Meters = {Meter(1)};
  Scan_Settings s;
  s.App_Reset = s.SND_NKE = true;
  ASSERT_TRUE(Start(s));
  for (int i = 0; i < 100000 && Worker.InScan(); ++i) {
    Worker.Step();
    if (Worker.Current_Step() == TMBusScanDecode::Step_Id::Wait_Reset && !Worker.StopScan()) {
      Worker.Stop_Scan();
      Link.Sent.clear();
    }
    Clk.Sleep_For(40ms);
  }
  ASSERT_FALSE(Worker.InScan());
  EXPECT_TRUE(Link.Sent_Starting("\x10\x40").empty()) << "SND_NKE sent after the stop";
  EXPECT_TRUE(Link.Sent_Starting("\x10\x7B").empty()) << "REQ_UD2 sent after the stop";
  EXPECT_EQ(Reports.back(), (Report{3, 0, 0, 1}));
}

TEST_F(Scan, The_Loop_Waits_No_Longer_Than_A_Timeout_After_A_Silent_Request) {
  Scan_Settings s;
  s.First_Address = s.Last_Address = 7;
  ASSERT_TRUE(Start(s));
  // Drive the loop with its own pauses until REQ_UD2 to 7 went out.
  while (Worker.Current_Step() != TMBusScanDecode::Step_Id::Wait_Data) {
    Worker.Step();
    Clk.Sleep_For(Worker.Pause_After_Step());
  }
  const auto sent = Link.Sent.back().When;
  while (Worker.Current_Step() == TMBusScanDecode::Step_Id::Wait_Data) {
    Clk.Sleep_For(Worker.Pause_After_Step());
    Worker.Step();
  }
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clk.Now().time_since_epoch() - sent);
  EXPECT_GT(waited.count(), Worker.Long_Timeout());
  EXPECT_LE(waited.count(), Worker.Long_Timeout() + 1);
}

TEST_F(Scan, The_Thread_Runs_Only_While_The_Window_Lets_It) {
  Link.Analyzer.Bus.Meters = {Meter(1)};
  Scan_Settings s;
  s.First_Address = s.Last_Address = 1;
  Worker.Start_Thread();
  ASSERT_TRUE(Start(s));
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(Worker.InScan());
  EXPECT_TRUE(Link.Sent.empty()) << "the loop is parked";
  Worker.Set_Run(true);
  for (int i = 0; i < 5000 && Worker.InScan(); ++i)
    std::this_thread::sleep_for(1ms);
  ASSERT_FALSE(Worker.InScan());
  EXPECT_EQ(Worker.Slave_List().size(), 1u);
}

// The thread's loop looks at an answer as soon as it is stored: an answered
// request costs the pause before it and nothing after, a silent one its pause
// and its timeout (and the millisecond past it that shows it over). From the
// analyzer's enabling to the end of the scan, that is all the time it takes.
TEST(Scan_Thread, Takes_Each_Answer_As_It_Comes) {
  struct Case {
    const char* Name;
    int First, Last;
    std::vector<uint8_t> Meters;
    int Answered, Silent; // REQ_UD2 requests
  };
  const Case cases[] = {
      {"one meter", 1, 1, {1}, 1, 0},
      {"no meter", 4, 4, {}, 0, 1},
      {"a meter between silent addresses", 1, 3, {2}, 1, 2},
      {"meters only", 1, 3, {1, 2, 3}, 3, 0},
  };
  for (const Case& c : cases) {
    Virtual_Clock clock;
    Scripted_Link link(clock);
    for (uint8_t a : c.Meters)
      link.Analyzer.Bus.Meters.push_back(
          Meter(a, {"04 13 10 27 00 00"}, std::string("78 56 34 1") + char('0' + a)));
    TMBusScanDecode worker(link, clock);
    Scan_Settings s;
    s.IP_Address = "127.0.0.2";
    s.First_Address = c.First;
    s.Last_Address = c.Last;
    // Read on the worker's thread when the scan ends, before its loop goes on.
    std::atomic<int64_t> took{-1};
    worker.Start_Thread();
    ASSERT_TRUE(worker.Start_Scan(s, [&](int kind, uint32_t, int, int) {
      if (kind == Scan_Finished)
        took = std::chrono::duration_cast<std::chrono::milliseconds>(clock.Now().time_since_epoch() -
                                                                     link.Sent.front().When)
                   .count();
    }));
    worker.Set_Run(true);
    for (int i = 0; i < 5000 && took < 0; ++i)
      std::this_thread::sleep_for(1ms);
    worker.Stop_Thread();
    ASSERT_GE(took, 0) << c.Name << ": the scan does not end";
    const int64_t broadcast = 500 + worker.Short_Timeout() + 1;
    const int64_t reads = (c.Answered + c.Silent) * 500 + c.Silent * (worker.Long_Timeout() + 1);
    EXPECT_EQ(took, broadcast + reads) << c.Name;
  }
}

TEST(Scan_Texts, Addresses_And_Codes_Keep_Their_Leading_Zeros) {
  const Message_Catalog catalog;
  EXPECT_EQ(Scan_Progress_Line(2, 0x0012AB00, 1, 2, catalog), "ID = 0012AB00");
  EXPECT_EQ(Scan_Progress_Line(2, 4, 0, 1, catalog), "ID = 4\t[NOT FOUND]");
  EXPECT_EQ(Scan_Progress_Line(1, 0, 0, 2, catalog), catalog[1227]);
  EXPECT_EQ(Scan_Progress_Line(1, 0, 0, 1, catalog), std::nullopt);
  struct Case {
    int Kind;
    uint32_t Value;
    int Found, Scan_Kind;
    const char* Line;
  };
  const Case cases[] = {
      {2, 0x0FFFFFFF, 0, 2, "ID = 0FFFFFFF\t[NOT FOUND]"},
      {2, 0x1FFFFFFF, 2, 2, "ID = 1FFFFFFF\t[COLLISION]"},
      {4, 3, 3, 1, "ID = 3\tread cut after 3 telegrams; the meter has more records"},
      {4, 0x12345678, 1, 2, "ID = 12345678\tread cut after 1 telegram; the meter has more records"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Scan_Progress_Line(c.Kind, c.Value, c.Found, c.Scan_Kind, catalog), c.Line);
  TVariable_MBus r;
  r.VIF = 0x0B;
  EXPECT_EQ(Record_Detail_Lines(r).at(8), "VIF = $0B");
}

} // namespace
} // namespace weldar
