#include "mbus/TMBusScanDecode.h"

#include "mbus/MBus_Frames.h"

#include <algorithm>
#include <cstring>

namespace weldar {

using namespace std::chrono_literals;
using S = TMBusScanDecode::Step_Id;

namespace {

constexpr int Primary_Scan = 1, Secondary_Scan = 2;
constexpr int Max_Leave_Attempts = 3;
constexpr int32_t Remote_Extra_Timeout = 10000;
constexpr int32_t Command_Timeout = 1000;

uint32_t Hex_Digits_Value(const std::string& digits) {
  uint32_t v = 0;
  for (char c : digits)
    v = v << 4 | static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
  return v;
}

} // namespace

TMBusScanDecode::TMBusScanDecode(MBus_Link& link, Clock& clock) : Link(link), Clk(clock) {}

TMBusScanDecode::~TMBusScanDecode() {
  Stop_Thread();
  Link.Close();
}

void TMBusScanDecode::Stop_Thread() {
  FExit = true;
  Event_Run = true;
  Event_Run.notify_all();
  if (Worker.joinable())
    Worker.join();
}

void TMBusScanDecode::Start_Thread() {
  if (Worker.joinable())
    return;
  FExit = false;
  Worker = std::thread([this] { Execute(); });
}

void TMBusScanDecode::Set_Run(bool run) {
  Event_Run = run;
  Event_Run.notify_all();
}

void TMBusScanDecode::Execute() {
  while (!FExit) {
    while (!Event_Run && !FExit)
      Event_Run.wait(false);
    if (FExit)
      break;
    In_Step = true;
    bool scanning = FInScan;
    // An answer stored from here on, during the step or after it, ends the
    // pause after the step: it is looked at as soon as it came.
    Answer_Wake.Reset();
    if (scanning)
      Step();
    In_Step = false;
    std::chrono::milliseconds pause = scanning ? Pause_After_Step() : 10ms;
    if (pause.count() > 0 && scanning && Waits_For_Answer())
      Clk.Sleep_Unless_Woken(pause, Answer_Wake);
    else if (pause.count() > 0)
      Clk.Sleep_For(pause);
  }
}

bool TMBusScanDecode::Start_Scan(const Scan_Settings& s, Scan_Progress progress) {
  if (FInScan)
    return false;
  // After a window's Close_Scan the last step may still be running.
  while (In_Step)
    std::this_thread::yield();
  ScanType = s.ScanType;
  IP_Address = s.IP_Address;
  // The timeouts divide by the baud rate: a rate that is no rate is 2400.
  Baudrate = s.Baudrate > 0 ? s.Baudrate : 2400;
  Parity = s.Parity;
  App_Reset = s.App_Reset;
  SND_NKE = s.SND_NKE;
  Cut_After = std::clamp(s.Cut_After, Min_Cut_After, Max_Cut_After);
  Fix_C_Field = s.Fix_C_Field;
  Fix_C_Field_Value = s.Fix_C_Field_Value;
  Add_TimeOut = s.Remote_Timeout ? Remote_Extra_Timeout : 0;
  First_Address = std::clamp(s.First_Address, 0, 250);
  Last_Address = std::clamp(s.Last_Address, 0, 250);
  Update_Slave_List = std::move(progress);
  Slaves.clear(); // each scan starts its own list
  Answer_Arrived = false;
  Link.Open(IP_Address, [this](std::string_view d) { On_Answer(d); });
  Step_Scan = S::Start;
  Enable_Send_In_Last_Step = false;
  FStopScan = false;
  FAbortScan = false;
  FInScan = true;
  return true;
}

bool TMBusScanDecode::Start_Scan(TScanType ScanT, const std::string& IP_COM, int32_t Baud, int32_t Par,
                                 bool AppReset, bool SNDNKE, int32_t CutAfter, bool FixCField,
                                 uint8_t FixCFieldValue, bool RemoteTimeout, Scan_Progress Proc_Slave_List) {
  Scan_Settings s;
  s.ScanType = ScanT;
  s.IP_Address = IP_COM;
  s.Baudrate = Baud;
  s.Parity = Par;
  s.App_Reset = AppReset;
  s.SND_NKE = SNDNKE;
  s.Cut_After = CutAfter;
  s.Fix_C_Field = FixCField;
  s.Fix_C_Field_Value = FixCFieldValue;
  s.Remote_Timeout = RemoteTimeout;
  return Start_Scan(s, std::move(Proc_Slave_List));
}

void TMBusScanDecode::Close_Scan() {
  Abort_Scan();
  Clk.Sleep_For(100ms);
  FInScan = false;
  Set_Run(false);
}

// The link's thread. An answer is kept until the worker clears it with its
// next request; one arriving meanwhile is dropped, so the buffer never
// changes under the worker while it reads it.
void TMBusScanDecode::On_Answer(std::string_view datagram) {
  if (Answer_Arrived.load(std::memory_order_acquire))
    return;
  size_t n = std::min(datagram.size(), Ans_Array.size());
  std::memcpy(Ans_Array.data(), datagram.data(), n);
  Ans_Len = static_cast<int32_t>(n);
  Answer_Arrived.store(true, std::memory_order_release);
  Answer_Wake.Raise();
}

int32_t TMBusScanDecode::Short_Timeout() const { return 330000 / Baudrate + 400 + Add_TimeOut + 50; }
int32_t TMBusScanDecode::Long_Timeout() const { return 3245000 / Baudrate + 400 + Add_TimeOut + 50; }

void TMBusScanDecode::Send_Request(std::string_view bytes) {
  Answer_Arrived.store(false, std::memory_order_release);
  Start_Send = Clk.Now();
  try {
    Link.Send(bytes);
  } catch (const std::exception&) {
    // Not sent: the wait for its answer times out like any silence.
  }
}

bool TMBusScanDecode::Timed_Out() const {
  return Clk.Now() - Start_Send > std::chrono::milliseconds(TimeOut_Calc);
}

bool TMBusScanDecode::Answer_Is(std::string_view text) const {
  std::span<const uint8_t> a = Answer();
  return a.size() == text.size() && std::memcmp(a.data(), text.data(), a.size()) == 0;
}

bool TMBusScanDecode::Answer_Is_Ack() const { return Ans_Len == 1 && Ans_Array[0] == Single_Ack; }

void TMBusScanDecode::Report(int kind, uint32_t value, int found, int scan_kind) {
  if (!Update_Slave_List)
    return;
  try {
    Update_Slave_List(kind, value, found, scan_kind);
  } catch (...) {
    // The window's troubles are not the scan's.
  }
}

void TMBusScanDecode::Decode_Answer() {
  const size_t slaves_before = Slaves.size();
  const size_t records_before = Index_Device >= 0 && static_cast<size_t>(Index_Device) < Slaves.size()
                                    ? Slaves[Index_Device].List_Var.size()
                                    : 0;
  Frame_Decode_Result r =
      Decode_Frame_Slave(Slaves, Index_Device, Answer(), Make_Decode_Time(Clk.Wall_Now()));
  Bad_Telegram = r.Truncated;
  if (Bad_Telegram) {
    // A telegram cut inside a record is no meter's data: what it added goes.
    if (Slaves.size() > slaves_before)
      Slaves.resize(slaves_before);
    else if (r.Slave_Index >= 0)
      Slaves[r.Slave_Index].List_Var.resize(records_before);
    // Its earlier telegrams were good: the meter stands with them.
    ID_Dev_Found = Index_Device >= 0;
    Reading_Cut = false;
    return;
  }
  Index_Device = r.Slave_Index;
  ++Num_Frame_Read;
  ID_Dev_Found = r.Last || Num_Frame_Read >= Cut_After;
  Reading_Cut = !r.Last && ID_Dev_Found;
}

bool TMBusScanDecode::Waits_For_Answer() const {
  switch (Step_Scan) {
  case S::Wait_Enable:
  case S::Wait_Set_Line:
  case S::Wait_Broadcast:
  case S::Wait_Reset:
  case S::Wait_Snd_Nke:
  case S::Wait_Data:
  case S::Wait_Snd_Nke_253:
  case S::Wait_Reset_255:
  case S::Wait_Snd_Nke_255:
  case S::Wait_Select:
  case S::Wait_Selected:
  case S::Wait_Leave: return true;
  default: return false;
  }
}

std::chrono::milliseconds TMBusScanDecode::Pause_After_Step() const {
  if (!FInScan)
    return std::chrono::milliseconds(10);
  // The next step sends or decides at once.
  if (!Waits_For_Answer())
    return std::chrono::milliseconds(0);
  // Look for the answer at least every 40 ms (the thread's loop wakes as it
  // comes), and once just after the timeout, so a silent address costs its
  // timeout and no more.
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      Start_Send + std::chrono::milliseconds(TimeOut_Calc) - Clk.Now());
  return std::clamp(left + std::chrono::milliseconds(1), std::chrono::milliseconds(1), Step_Pause);
}

// A meter read to its end, and a note when `Cut_After` cut its reading.
void TMBusScanDecode::Report_Read(uint32_t value, int scan_kind) {
  Report(Scan_Address_Done, value, Scan_Found, scan_kind);
  if (Reading_Cut)
    Report(Scan_Reading_Cut, value, Num_Frame_Read, scan_kind);
}

// The digits of the selection being walked, a wildcard as the nibble F.
uint32_t TMBusScanDecode::Selected_Digits() const {
  uint32_t v = 0;
  for (int d : {Index_A, Index_B, Index_C, Index_D, Index_E, Index_F, Index_G, Index_H})
    v = v << 4 | (d < 0 || d > 9 ? 0xFu : static_cast<uint32_t>(d));
  return v;
}

// REQ_UD2 alternates its frame count bit from 0x7B; a fixed C field keeps one.
uint8_t TMBusScanDecode::Req_Ud2_C_Field() const {
  if (Fix_C_Field)
    return Fix_C_Field_Value == 1 ? 0x7B : 0x5B;
  return Num_Frame_Read % 2 == 0 ? 0x7B : 0x5B;
}

uint8_t TMBusScanDecode::Send_C_Field() const { return Fix_C_Field && Fix_C_Field_Value == 0 ? 0x53 : 0x73; }

// A stop asked for while an address is worked on ends the scan before the
// next request to it, so Stop answers within one wait. A meter already
// partly read stands with what it sent.
bool TMBusScanDecode::Stop_Before_Request() {
  if (!FStopScan)
    return false;
  if (Index_Device >= 0)
    Report_Read(static_cast<uint8_t>(ID_Dev_Primary), Primary_Scan);
  Step_Scan = S::Next_Address;
  return true;
}

int& TMBusScanDecode::Digit(int k) {
  switch (k) {
  case 0: return Index_A;
  case 1: return Index_B;
  case 2: return Index_C;
  case 3: return Index_D;
  case 4: return Index_E;
  case 5: return Index_F;
  case 6: return Index_G;
  default: return Index_H;
  }
}

void TMBusScanDecode::Go_Digit(int k) {
  Digit_Step = std::clamp(k, 0, 7);
  Step_Scan = S::Digit;
}

void TMBusScanDecode::Step() {
  if (FAbortScan && Step_Scan != S::Idle)
    Step_Scan = S::Finish;
  const uint8_t address = static_cast<uint8_t>(ID_Dev_Primary);

  switch (Step_Scan) {
  case S::Start:
    FResult = 1;
    TimeOut_Calc = Add_TimeOut + Command_Timeout;
    Send_Request(Enable_Analyzer_Command);
    Step_Scan = S::Wait_Enable;
    break;

  case S::Wait_Enable:
  case S::Wait_Set_Line:
    // The analyzer's answers: the timeout decides when both came.
    if (Timed_Out()) {
      FResult = 2;
      Step_Scan = S::Finish;
    } else if (Has_Answer()) {
      bool enable = Step_Scan == S::Wait_Enable;
      if (!Answer_Is(enable ? Enable_Analyzer_Answer : Set_Line_Answer)) {
        FResult = 2;
        Step_Scan = S::Finish;
      } else if (enable) {
        Step_Scan = S::Set_Line;
      } else {
        Step_Scan = ScanType == TScanType::saPrimaryAddress ? S::Primary_Start : S::Secondary_Start;
      }
    }
    break;

  case S::Set_Line:
    TimeOut_Calc = Add_TimeOut + Command_Timeout;
    Send_Request(Set_Line_Command(static_cast<uint32_t>(Baudrate), Parity));
    Step_Scan = S::Wait_Set_Line;
    break;

  // Primary scan.
  case S::Primary_Start:
    Report(Scan_Started, 0, 0, Primary_Scan);
    ID_Dev_Primary = First_Address - 1;
    TimeOut_Calc = Short_Timeout();
    Clk.Sleep_For(500ms);
    Send_Request(Snd_Nke_Frame(Broadcast_Address));
    Step_Scan = S::Wait_Broadcast;
    break;

  case S::Wait_Broadcast:
    if (Has_Answer() || Timed_Out())
      Step_Scan = S::Next_Address;
    break;

  case S::Next_Address:
    TimeOut_Calc = Short_Timeout();
    Num_Frame_Read = 0;
    Index_Device = -1;
    ID_Dev_Found = false;
    ++ID_Dev_Primary;
    if (ID_Dev_Primary > Last_Address || FStopScan) {
      Enable_Send_In_Last_Step = true;
      Type_To_Send_In_Last_Step = Primary_Scan;
      FResult = 1;
      Step_Scan = S::Finish;
    } else {
      Step_Scan = App_Reset ? S::Reset : SND_NKE ? S::Snd_Nke : S::Read;
    }
    break;

  case S::Reset:
    if (Stop_Before_Request())
      break;
    Clk.Sleep_For(500ms);
    Send_Request(App_Reset_Frame(Send_C_Field(), address));
    Step_Scan = S::Wait_Reset;
    break;

  case S::Wait_Reset:
    if ((Has_Answer() && Answer_Is_Ack()) || Timed_Out())
      Step_Scan = SND_NKE ? S::Snd_Nke : S::Read;
    break;

  case S::Snd_Nke:
    if (Stop_Before_Request())
      break;
    Clk.Sleep_For(500ms);
    Send_Request(Snd_Nke_Frame(address));
    Step_Scan = S::Wait_Snd_Nke;
    break;

  case S::Wait_Snd_Nke:
    if ((Has_Answer() && Answer_Is_Ack()) || Timed_Out())
      Step_Scan = S::Read;
    break;

  case S::Read:
    if (Stop_Before_Request())
      break;
    TimeOut_Calc = Long_Timeout();
    Clk.Sleep_For(500ms);
    Send_Request(Req_Ud2_Frame(Req_Ud2_C_Field(), address));
    Step_Scan = S::Wait_Data;
    break;

  case S::Wait_Data: {
    bool reported = false;
    if (Has_Answer()) {
      if (Is_Valid_Data_Answer(Answer())) {
        Decode_Answer();
        if (Bad_Telegram && !ID_Dev_Found) {
          Report(Scan_Address_Done, address, Scan_Bad_Telegram, Primary_Scan);
          reported = true;
          Step_Scan = S::Next_Address;
        } else if (ID_Dev_Found) {
          Report_Read(address, Primary_Scan);
          reported = true;
          Step_Scan = S::Next_Address;
        } else {
          Step_Scan = S::Read;
        }
      } else {
        // A bad checksum, a broken frame: an error, never a meter.
        Report(Scan_Address_Done, address, Scan_Bad_Telegram, Primary_Scan);
        reported = true;
        Step_Scan = S::Next_Address;
      }
    }
    // A timeout reports the meter not found unless this step reported it,
    // also after a telegram that asked for a further read.
    if (!reported && Timed_Out()) {
      Report(Scan_Address_Done, address, Scan_Not_Found, Primary_Scan);
      Step_Scan = S::Next_Address;
    }
    break;
  }

  // Secondary scan.
  case S::Secondary_Start:
    TimeOut_Calc = Short_Timeout();
    Report(Scan_Started, 0, 0, Secondary_Scan);
    Phase_Scan_Sec_Add = 1;
    Step_Scan = SND_NKE ? S::Snd_Nke_253 : App_Reset ? S::Reset_255 : S::Snd_Nke_255;
    break;

  case S::Snd_Nke_253:
    Clk.Sleep_For(800ms);
    Send_Request(Snd_Nke_Frame(Selected_Address));
    Step_Scan = S::Wait_Snd_Nke_253;
    break;

  case S::Wait_Snd_Nke_253:
    if ((Has_Answer() && Answer_Is_Ack()) || Timed_Out())
      Step_Scan = App_Reset ? S::Reset_255 : S::Snd_Nke_255;
    break;

  case S::Reset_255:
    Clk.Sleep_For(800ms);
    Send_Request(App_Reset_Frame(Send_C_Field(), Broadcast_Address));
    Step_Scan = S::Wait_Reset_255;
    break;

  case S::Wait_Reset_255:
    if ((Has_Answer() && Answer_Is_Ack()) || Timed_Out())
      Step_Scan = S::Snd_Nke_255;
    break;

  case S::Snd_Nke_255:
    Clk.Sleep_For(800ms);
    Send_Request(Snd_Nke_Frame(Broadcast_Address));
    Step_Scan = S::Wait_Snd_Nke_255;
    break;

  case S::Wait_Snd_Nke_255:
    if (Has_Answer() || Timed_Out()) {
      for (int k = 0; k < 8; ++k)
        Digit(k) = -1;
      Phase_Scan_Sec_Add = 2;
      Go_Digit(0);
    }
    break;

  case S::Digit: {
    if (FStopScan) {
      Step_Scan = S::Finish;
      break;
    }
    const int k = Digit_Step;
    int& d = Digit(k);
    d = d < 0 ? 0 : d + 1;
    for (int j = k + 1; j < 8; ++j)
      Digit(j) = -1;
    if (d > 9) {
      if (k == 0) {
        Enable_Send_In_Last_Step = true;
        Type_To_Send_In_Last_Step = Secondary_Scan;
        Phase_Scan_Sec_Add = 3;
        Step_Scan = S::Finish;
      } else {
        Go_Digit(k - 1);
      }
      break;
    }
    Clk.Sleep_For(800ms);
    Send_Request(Select_Frame(Send_C_Field(),
                              {Index_A, Index_B, Index_C, Index_D, Index_E, Index_F, Index_G, Index_H}));
    Step_Scan = S::Wait_Select;
    break;
  }

  case S::Wait_Select:
    // The answer decides when the timeout has passed too.
    if (Has_Answer()) {
      if (Answer_Is_Ack()) { // exactly one meter matches: read it
        Num_Frame_Read = 0;
        Index_Device = -1;
        Sec_Add_Next_Step = Digit_Step;
        Step_Scan = S::Read_Selected;
      } else if (Answer_Is(No_Slave_Answer)) {
        Report(Scan_Address_Done, Selected_Digits(), Scan_Not_Found, Secondary_Scan);
        Go_Digit(Digit_Step);
      } else { // a collision: refine the next digit
        Report(Scan_Address_Done, Selected_Digits(), Scan_Garbled, Secondary_Scan);
        Go_Digit(Digit_Step + 1);
      }
    } else if (Timed_Out()) {
      Report(Scan_Address_Done, Selected_Digits(), Scan_Not_Found, Secondary_Scan);
      Go_Digit(Digit_Step);
    }
    break;

  case S::Read_Selected:
    TimeOut_Calc = Long_Timeout();
    Clk.Sleep_For(800ms);
    Send_Request(Req_Ud2_Frame(Req_Ud2_C_Field(), Selected_Address));
    Step_Scan = S::Wait_Selected;
    break;

  case S::Wait_Selected:
    if (Has_Answer()) {
      if (!Is_Valid_Data_Answer(Answer())) { // several meters answered: look one digit deeper
        TimeOut_Calc = Short_Timeout();
        Report(Scan_Address_Done, Selected_Digits(), Scan_Garbled, Secondary_Scan);
        Sec_Add_Next_Step = std::min(Sec_Add_Next_Step + 1, 7);
        Go_Digit(Sec_Add_Next_Step);
        break;
      }
      Decode_Answer();
      if (Bad_Telegram && !ID_Dev_Found) {
        // One meter answered (its checksum holds) with a broken telegram.
        TimeOut_Calc = Short_Timeout();
        Report(Scan_Address_Done, Selected_Digits(), Scan_Bad_Telegram, Secondary_Scan);
        Go_Digit(Sec_Add_Next_Step);
      } else if (ID_Dev_Found) {
        TimeOut_Calc = Short_Timeout();
        Report_Read(Hex_Digits_Value(Slaves[Index_Device].Secondary_Addresss), Secondary_Scan);
        Go_Digit(Sec_Add_Next_Step);
      } else {
        Step_Scan = S::Read_Selected;
      }
    } else if (Timed_Out()) {
      TimeOut_Calc = Short_Timeout();
      Report(Scan_Address_Done, Selected_Digits(), Scan_Not_Found, Secondary_Scan);
      Go_Digit(Sec_Add_Next_Step);
    }
    break;

  // Leaving the analyzer mode.
  case S::Finish:
    Count_Disable_Analyzer = 0;
    FAbortScan = false;
    Step_Scan = S::Leave_Analyzer;
    break;

  case S::Leave_Analyzer:
    if (Count_Disable_Analyzer >= Max_Leave_Attempts) {
      Step_Scan = S::Close;
      break;
    }
    ++Count_Disable_Analyzer;
    TimeOut_Calc = Add_TimeOut + Command_Timeout;
    Send_Request(Disable_Analyzer_Command);
    Step_Scan = S::Wait_Leave;
    break;

  case S::Wait_Leave:
    if (Timed_Out())
      Step_Scan = S::Leave_Analyzer;
    else if (Has_Answer())
      Step_Scan = Answer_Is(Disable_Analyzer_Answer) ? S::Close : S::Leave_Analyzer;
    break;

  case S::Close:
    Link.Close();
    Step_Scan = S::Idle;
    FInScan = false;
    if (Enable_Send_In_Last_Step) {
      Enable_Send_In_Last_Step = false;
      Report(Scan_Finished, 0, 0, Type_To_Send_In_Last_Step);
    }
    break;

  case S::Idle: break;
  }
}

} // namespace weldar
