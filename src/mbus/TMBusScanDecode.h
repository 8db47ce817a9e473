#pragma once
// The scan and decode worker of a wired M-Bus network. It switches a
// converter into its analyzer mode, walks the primary addresses (0..250) or
// the secondary addresses digit by digit, reads each meter that answers and
// decodes its telegrams into the slave list, then leaves the analyzer mode.
//
// The work is a state machine run one step at a time: while a request waits
// for its answer, the worker thread runs a step when the answer comes, and
// at least every 40 ms. Each step sends or checks and returns; only the
// waits before a request (500 or 800 ms) sleep inside it.
// The window thread starts, stops and aborts through atomic flags, answers
// arrive on the link's thread into the answer buffer, and progress goes to a
// callback on the worker thread. Its clock and link are injected, so tests
// drive whole scans in virtual time against a scripted bus.
#include "mbus/MBus_Decode.h"
#include "mbus/MBus_Link.h"
#include "platform/Clock.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace weldar {

enum class TScanType { saPrimaryAddress, saSecondaryAddress };

// Progress: kind 1 scan started, 2 one address done (value = the primary
// address, or the secondary address as a number whose hexadecimal digits are
// the address digits; found 1 when the meter answered with valid data), 3
// scan finished, 4 the reading of a meter was cut after `Cut_After`
// telegrams although it had more records (value as for kind 2, found = the
// telegrams read). scan_kind 1 primary, 2 secondary.
//
// A secondary scan reports every selection as kind 2, so a long walk shows
// its progress as a primary scan does: the value holds the digits selected,
// a wildcard digit as F; found is 1 for a meter read, 0 when no meter
// answered and 2 when the answer was garbled (several meters, or noise),
// which makes the walk look one digit deeper.
using Scan_Progress = std::function<void(int kind, uint32_t value, int found, int scan_kind)>;

inline constexpr int Scan_Started = 1, Scan_Address_Done = 2, Scan_Finished = 3, Scan_Reading_Cut = 4;
// found 3: a telegram with a bad checksum, a broken frame or a record cut
// short answered; it is listed as an error and makes no meter.
inline constexpr int Scan_Not_Found = 0, Scan_Found = 1, Scan_Garbled = 2, Scan_Bad_Telegram = 3;
// The telegrams read per meter: the range of the "Cut after" box. A value
// outside is taken as the nearer bound, so a meter that always announces
// more records cannot hold the scan.
inline constexpr int32_t Min_Cut_After = 1, Max_Cut_After = 250;

struct Scan_Settings {
  TScanType ScanType = TScanType::saPrimaryAddress;
  std::string IP_Address;  // the converter, dotted
  int32_t Baudrate = 2400; // M-Bus line, 300..38400
  int32_t Parity = 1;      // 0 none, 1 even, 2 odd
  bool App_Reset = false;
  bool SND_NKE = false;
  int32_t Cut_After = 3; // telegrams read at most per meter, 1..250
  bool Fix_C_Field = false;
  uint8_t Fix_C_Field_Value = 0; // 0: C field 0x5X, 1: 0x7X
  bool Remote_Timeout = false;   // enlarge every timeout by 10 s
  // The primary addresses walked (the window walks them all).
  int First_Address = 0;
  int Last_Address = 250;
};

class TMBusScanDecode {
public:
  enum class Step_Id {
    Start,
    Wait_Enable,
    Set_Line,
    Wait_Set_Line,
    Primary_Start,
    Wait_Broadcast,
    Next_Address,
    Reset,
    Wait_Reset,
    Snd_Nke,
    Wait_Snd_Nke,
    Read,
    Wait_Data,
    Secondary_Start,
    Snd_Nke_253,
    Wait_Snd_Nke_253,
    Reset_255,
    Wait_Reset_255,
    Snd_Nke_255,
    Wait_Snd_Nke_255,
    Digit,
    Wait_Select,
    Read_Selected,
    Wait_Selected,
    Finish,
    Leave_Analyzer,
    Wait_Leave,
    Close,
    Idle
  };

  TMBusScanDecode(MBus_Link& link, Clock& clock);
  ~TMBusScanDecode();
  TMBusScanDecode(const TMBusScanDecode&) = delete;
  TMBusScanDecode& operator=(const TMBusScanDecode&) = delete;

  // Creates the worker thread; its loop stays parked until Set_Run(true).
  void Start_Thread();
  // Ends the worker thread (it finishes the step it is running).
  void Stop_Thread();
  // The run event: the window lets the loop run while it is shown.
  void Set_Run(bool run);

  // Refused (false) while a scan runs. Throws Weldar_Error when the link
  // cannot be opened.
  bool Start_Scan(const Scan_Settings& settings, Scan_Progress progress);
  bool Start_Scan(TScanType ScanT, const std::string& IP_COM, int32_t Baud, int32_t Par, bool AppReset,
                  bool SNDNKE, int32_t CutAfter, bool FixCField, uint8_t FixCFieldValue, bool RemoteTimeout,
                  Scan_Progress Proc_Slave_List);
  // Stop ends the scan at the next address step; abort goes to the end
  // states at the next step, without the end report.
  void Stop_Scan() { FStopScan = true; }
  void Abort_Scan() { FAbortScan = true; }
  // What the window does when it closes: abort, 100 ms, no scan, parked loop.
  void Close_Scan();

  bool InScan() const { return FInScan; }
  int32_t Result() const { return FResult; }
  bool StopScan() const { return FStopScan; }

  // One step of the machine.
  void Step();
  // How long the loop waits before the next step: nothing after a step
  // that only moved on, up to 40 ms while a request waits for its answer
  // (the thread's loop ends the wait when the answer comes), and just past
  // its timeout, not a whole period later.
  std::chrono::milliseconds Pause_After_Step() const;
  static constexpr std::chrono::milliseconds Step_Pause{40};
  Step_Id Current_Step() const { return Step_Scan; }

  // The meters found, in the order found. Read it when no scan runs.
  std::vector<TSlave_MBus>& Slave_List() { return Slaves; }

  // Request timeouts in ms: short (SND_NKE, reset, selection), long (REQ_UD2).
  int32_t Short_Timeout() const;
  int32_t Long_Timeout() const;

private:
  void Execute();
  bool Waits_For_Answer() const;
  void On_Answer(std::string_view datagram);
  void Send_Request(std::string_view bytes);
  bool Timed_Out() const;
  bool Has_Answer() const { return Answer_Arrived.load(std::memory_order_acquire); }
  std::span<const uint8_t> Answer() const { return {Ans_Array.data(), static_cast<size_t>(Ans_Len)}; }
  bool Answer_Is(std::string_view text) const;
  bool Answer_Is_Ack() const;
  void Report(int kind, uint32_t value, int found, int scan_kind);
  void Decode_Answer();
  void Report_Read(uint32_t value, int scan_kind);
  bool Stop_Before_Request();
  uint32_t Selected_Digits() const;
  uint8_t Req_Ud2_C_Field() const;
  uint8_t Send_C_Field() const; // application reset and selection
  int& Digit(int k);
  void Go_Digit(int k);

  MBus_Link& Link;
  Clock& Clk;
  std::vector<TSlave_MBus> Slaves;
  std::thread Worker;

  std::atomic<bool> FExit{false};
  std::atomic<bool> FInScan{false};
  std::atomic<int32_t> FResult{-1};
  std::atomic<bool> FStopScan{false};
  std::atomic<bool> FAbortScan{false};
  std::atomic<bool> Event_Run{false};
  // A step is being run by the worker thread: a new scan waits for its end.
  std::atomic<bool> In_Step{false};

  TScanType ScanType = TScanType::saPrimaryAddress;
  std::string IP_Address;
  int32_t Baudrate = 2400;
  int32_t Parity = 1;
  bool App_Reset = false;
  bool SND_NKE = false;
  int32_t Cut_After = 3;
  bool Fix_C_Field = false;
  uint8_t Fix_C_Field_Value = 0;
  int First_Address = 0, Last_Address = 250;
  Scan_Progress Update_Slave_List;

  Step_Id Step_Scan = Step_Id::Idle;
  std::atomic<bool> Answer_Arrived{false};
  Wake_Signal Answer_Wake; // raised when an answer is stored
  std::array<uint8_t, 2051> Ans_Array{};
  int32_t Ans_Len = 0;
  int32_t TimeOut_Calc = 0;
  Clock::Steady Start_Send{};
  int32_t ID_Dev_Primary = -1;
  bool ID_Dev_Found = false;
  int32_t Num_Frame_Read = 0;
  bool Reading_Cut = false;  // the meter had more records when Cut_After stopped its reading
  bool Bad_Telegram = false; // the last telegram decoded was cut short inside a record
  int32_t Index_A = -1, Index_B = -1, Index_C = -1, Index_D = -1, Index_E = -1, Index_F = -1, Index_G = -1,
          Index_H = -1;
  int Digit_Step = 0; // the digit (0 = A .. 7 = H) of the Digit and Wait_Select steps
  int32_t Index_Device = -1;
  int32_t Sec_Add_Next_Step = 0; // the digit to return to after reading a selected meter
  int32_t Phase_Scan_Sec_Add = 0;
  int32_t Count_Disable_Analyzer = 0;
  bool Enable_Send_In_Last_Step = false;
  int32_t Type_To_Send_In_Last_Step = 0;
  int32_t Add_TimeOut = 0;
};

} // namespace weldar
