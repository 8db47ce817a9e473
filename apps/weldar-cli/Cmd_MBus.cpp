// The M-Bus commands: decoding telegrams and scanning a converter's bus.
#include "Cli_Context.h"

#include "mbus/MBus_Decode.h"
#include "mbus/MBus_Frames.h"
#include "mbus/MBus_Json.h"
#include "mbus/MBus_Link.h"
#include "mbus/MBus_Scan_Save.h"
#include "mbus/MBus_Scan_Texts.h"
#include "mbus/TMBusScanDecode.h"
#include "platform/Atomic_File.h"
#include "platform/Printable_Text.h"
#include "platform/Read_Input_File.h"
#include "platform/Udp_Socket.h"
#include "platform/Weldar_Error.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace weldar::cli {

namespace {

struct Decode_Options {
  std::vector<std::string> Hex;
  std::vector<std::string> Files;
};

// One JSON line per telegram, printed as soon as it is read, so a file of
// any size is decoded in constant memory; exit 1 when any is not a valid data
// answer. The lines gather in a block that goes out whole when it is full
// and before each wait for input.
class Telegram_Printer {
public:
  explicit Telegram_Printer(Context& ctx) : Ctx(ctx), When(Make_Decode_Time(Real_Clock().Wall_Now())) {}
  ~Telegram_Printer() { Flush(); }

  void Print(std::span<const uint8_t> bytes) {
    ++Printed;
    std::string_view problem = Data_Answer_Problem(bytes);
    if (!problem.empty())
      return Error("not a valid M-Bus data answer: " + std::string(problem));
    Slaves.clear();
    Decode_Frame_Slave(Slaves, -1, bytes, When);
    Append_Slave_Json(Out, Slaves.front());
    End_Line();
  }
  void Error(const std::string& text) {
    ++Printed;
    Out.Append(Error_Json(text));
    End_Line();
    Ctx.Exit = 1;
  }
  size_t Count() const { return Printed; }
  void Flush() {
    std::cout.write(Out.Text().data(), static_cast<std::streamsize>(Out.Size()));
    std::cout.flush();
    Out.Clear();
  }

private:
  static constexpr size_t Block = 64 * 1024;
  void End_Line() {
    Out.Append("\n");
    if (Out.Size() >= Block)
      Flush();
  }
  Context& Ctx;
  Decode_Time When;
  size_t Printed = 0;
  std::vector<TSlave_MBus> Slaves;
  Json_Out Out;
};

// The telegrams of a file of hexadecimal text, read a piece at a time. Text
// that is not hexadecimal ends the file with an error line after the
// telegrams before it.
void Decode_File(const std::string& file, Telegram_Printer& printer) {
  // read(2) hands over what has come, so a pipe's telegrams print as they come.
  struct Fd {
    int N;
    ~Fd() {
      if (N >= 0)
        ::close(N);
    }
  } in{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
  // A pipe streams on purpose; a path that is no file at all is the user's
  // mistake, named with what it is.
  if (in.N < 0)
    throw Input_Refused(file, std::string("cannot be read: ") + std::strerror(errno));
  struct stat st {};
  if (::fstat(in.N, &st) == 0 && S_ISDIR(st.st_mode))
    throw Input_Refused(file, "cannot be read: it is a folder, not a file");
  Telegram_Splitter splitter([&](std::span<const uint8_t> t) { printer.Print(t); });
  Hex_Text_Reader reader;
  std::vector<char> text(64 * 1024);
  std::vector<uint8_t> bytes;
  for (;;) {
    printer.Flush(); // what is decoded shows before the wait for more
    ssize_t n = ::read(in.N, text.data(), text.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      throw Weldar_Error(file, "cannot be read");
    if (n == 0)
      break;
    bytes.clear();
    bool hex = reader.Feed(std::string_view(text.data(), static_cast<size_t>(n)), bytes);
    splitter.Feed(bytes);
    if (!hex)
      return printer.Error("not hexadecimal bytes: " + file);
  }
  if (!reader.Complete())
    return printer.Error("not hexadecimal bytes: " + file);
  splitter.End();
}

void Run_Decode(Context& ctx, const Decode_Options& o) {
  if (o.Hex.empty() && o.Files.empty())
    return ctx.User_Error("mbus-decode: give telegrams in hexadecimal or --file");
  Telegram_Printer printer(ctx);
  for (const std::string& h : o.Hex) {
    if (std::optional<std::vector<uint8_t>> bytes = Parse_Hex_Bytes(h))
      printer.Print(*bytes);
    else
      printer.Error("not hexadecimal bytes: " + h);
  }
  for (const std::string& f : o.Files)
    try {
      Decode_File(f, printer);
    } catch (const Input_Refused& e) {
      return ctx.User_Error(e.what());
    }
  if (printer.Count() == 0)
    return ctx.User_Error("mbus-decode: give telegrams in hexadecimal or --file");
}

struct Scan_Options {
  std::string Device;
  bool Primary = false, Secondary = false;
  int Baud = 2400;
  std::string Parity = "even";
  bool Reset = false, Snd_Nke = false;
  int Cut_After = 3;
  std::string Fix_C;
  bool Remote = false;
  int From = 0, To = 250;
  bool Json = false;
  std::string Save_Project;
  bool Replace = false;
  bool Check_Bcd = false;
};

std::atomic<bool> Interrupted{false};
void On_Interrupt(int) { Interrupted = true; }

// Runs a scan as the scan window does, printing its progress lines, then the
// meters found: as the window's tree, or one JSON object per meter.
void Run_Scan(Context& ctx, const Scan_Options& o) {
  if (!Is_IPv4_Address(o.Device))
    return ctx.User_Error("mbus-scan: --device needs an IPv4 address, not " + o.Device);
  if (o.From > o.To)
    return ctx.User_Error("mbus-scan: --from must not be above --to");
  const Message_Catalog& catalog = ctx.State().Catalog;
  // The project's network is read before the scan: a broken file is named
  // now, not after minutes on the bus, and is never overwritten.
  std::optional<Project_Files> project;
  if (!o.Save_Project.empty()) {
    project = ctx.Project_Files_Of(o.Save_Project);
    if (!project)
      return;
    if (project->M_Bus.empty())
      return ctx.User_Error("mbus-scan: product type " + std::to_string(ctx.Product_Type) +
                            " has no M-Bus network to save to (give --product-type 10 or 21)");
    Load_MBus_Network(project->M_Bus, ctx.Product_Type);
  }

  Scan_Settings s;
  s.ScanType = o.Secondary ? TScanType::saSecondaryAddress : TScanType::saPrimaryAddress;
  s.IP_Address = o.Device;
  s.Baudrate = o.Baud;
  s.Parity = o.Parity == "none" ? 0 : o.Parity == "odd" ? 2 : 1;
  s.App_Reset = o.Reset;
  s.SND_NKE = o.Snd_Nke;
  s.Cut_After = o.Cut_After;
  s.Fix_C_Field = !o.Fix_C.empty();
  s.Fix_C_Field_Value = o.Fix_C == "7x" ? 1 : 0;
  s.Remote_Timeout = o.Remote;
  s.First_Address = o.From;
  s.Last_Address = o.To;

  std::unique_ptr<MBus_Link> link = Make_MBus_Udp_Link();
  TMBusScanDecode worker(*link, Real_Clock());
  worker.Start_Thread();
  worker.Set_Run(true);
  worker.Start_Scan(s, [&](int kind, uint32_t value, int found, int scan_kind) {
    if (auto line = Scan_Progress_Line(kind, value, found, scan_kind, catalog))
      std::cout << *line << std::endl;
  });
  // Ctrl-C aborts the scan, so the converter still leaves its analyzer mode.
  Interrupted = false;
  auto previous = std::signal(SIGINT, On_Interrupt);
  bool aborted = false;
  while (worker.InScan()) {
    if (Interrupted && !aborted) {
      worker.Abort_Scan();
      aborted = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::signal(SIGINT, previous);
  worker.Stop_Thread();

  if (worker.Result() == 2)
    return ctx.User_Error(Check_Result::Fail(1229));
  for (const TSlave_MBus& slave : worker.Slave_List()) {
    if (o.Json) {
      std::cout << Slave_Json(slave) << "\n";
      continue;
    }
    // The texts come from the meters: a control character in them must
    // not reach the terminal.
    std::cout << Printable_Utf8_Text(Slave_Tree_Text(slave)) << "\n";
    for (const TVariable_MBus& r : slave.List_Var)
      std::cout << "  " << Printable_Utf8_Text(Record_Tree_Text(r)) << "\n";
  }
  if (project) {
    // As the scan window's "Save Conf.": Yes appends, No replaces.
    Scan_Save_Options so;
    so.Secondary = o.Secondary;
    so.SND_NKE = o.Snd_Nke;
    so.App_Reset = o.Reset;
    so.Cut_After = o.Cut_After;
    so.Check_BCD = o.Check_Bcd;
    int saved = Save_Scan_Configuration(project->M_Bus, worker.Slave_List(), so,
                                        o.Replace ? Scan_Save_Mode::Replace : Scan_Save_Mode::Append,
                                        ctx.Product_Type);
    if (saved == 0)
      std::cerr << "no meter found: " << project->M_Bus.string() << " left as it was\n";
    else
      std::cerr << saved << (saved == 1 ? " meter" : " meters") << " saved to " << project->M_Bus.string()
                << "\n";
  }
  if (aborted)
    ctx.Exit = 1;
}

} // namespace

void Register_MBus_Commands(CLI::App& app, Context& ctx) {
  static Decode_Options decode;
  auto* d = app.add_subcommand("mbus-decode",
                               "Decode M-Bus data answers (long frames in hexadecimal): one JSON object per "
                               "telegram");
  d->add_option("HEX", decode.Hex, "A telegram in hexadecimal (blanks allowed inside quotes)");
  d->add_option("--file", decode.Files, "A file of telegrams in hexadecimal (long frames one after another)");
  d->callback([&] { Run_Decode(ctx, decode); });

  static Scan_Options scan;
  auto* c = app.add_subcommand(
      "mbus-scan", "Scan the M-Bus behind a converter in analyzer mode (UDP port 10000): progress as "
                   "the scan window shows it, then the meters found");
  c->add_option("--device", scan.Device, "The converter's IPv4 address")->required();
  auto* primary = c->add_flag("--primary", scan.Primary, "Walk the primary addresses");
  auto* secondary = c->add_flag("--secondary", scan.Secondary, "Walk the secondary addresses digit by digit");
  primary->excludes(secondary);
  c->add_option("--baud", scan.Baud, "M-Bus baud rate (default 2400)")
      ->check(CLI::IsMember({300, 600, 1200, 2400, 4800, 9600, 19200, 38400}));
  c->add_option("--parity", scan.Parity, "none, even or odd (default even)")
      ->check(CLI::IsMember({"none", "even", "odd"}));
  c->add_flag("--reset", scan.Reset, "Send an application reset before reading");
  c->add_flag("--snd-nke", scan.Snd_Nke, "Send SND_NKE before reading");
  c->add_option("--cut-after", scan.Cut_After, "Telegrams read at most per meter (default 3)")
      ->check(CLI::Range(1, 250));
  c->add_option("--fix-c", scan.Fix_C, "A fixed C field instead of the alternating one: 5x or 7x")
      ->check(CLI::IsMember({"5x", "7x"}));
  c->add_flag("--remote", scan.Remote, "Enlarge every timeout by 10 s (a remote converter)");
  auto* from =
      c->add_option("--from", scan.From, "First primary address (default 0)")->check(CLI::Range(0, 250));
  auto* to = c->add_option("--to", scan.To, "Last primary address (default 250)")->check(CLI::Range(0, 250));
  from->excludes(secondary);
  to->excludes(secondary);
  c->add_flag("--json", scan.Json, "The meters found as JSON, one object per line");
  c->add_option("--save", scan.Save_Project,
                "Save the meters found as the M-Bus network (M_Bus.xml) of this project folder, after its "
                "nodes (also after an interrupted scan)");
  c->add_flag("--replace", scan.Replace, "With --save: the network holds only the meters found");
  c->add_flag("--check-bcd", scan.Check_Bcd, "With --save: convert BCD values to integers");
  c->callback([&] {
    if (!scan.Primary && !scan.Secondary)
      return ctx.User_Error("mbus-scan: give --primary or --secondary");
    Run_Scan(ctx, scan);
  });
}

} // namespace weldar::cli
