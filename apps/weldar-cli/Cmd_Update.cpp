// The device update from a script: the updater's parameter file (and the
// updater's start), and the poll control of a Modbus master converter.
#include "Cli_Context.h"

#include "app/Projects.h"
#include "update/Advance_Functions.h"
#include "update/Boot_TCP.h"
#include "update/Poll_Control.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace weldar::cli {

namespace {

namespace fs = std::filesystem;

// The values of the update-params command line. The options bind to fields of one static instance,
// and the callback reads them after parsing. All four update choices start off, and each flag
// turns one of them on.
struct Update_Args {
  std::string Project;
  std::string Device;
  Update_Choice Choice{false, false, false, false};
  bool Run = false;
};

// A false Project_Files_Of ends the command here with no message of its own. The device address
// must then pass Valid_IP before anything is prepared or printed.
void Update_Params_Command(Context& ctx, const Update_Args& a) {
  if (!ctx.Project_Files_Of(a.Project))
    return;
  Valid_IP_Result ip = Valid_IP(a.Device);
  if (!ip.Valid)
    return ctx.User_Error("not a device address: " + a.Device);
  const std::string dotted = ip.Bytes[0] + "." + ip.Bytes[1] + "." + ip.Bytes[2] + "." + ip.Bytes[3];
  App_State& s = ctx.State();
  const int type = ctx.Product_Type;
  // fs::absolute resolves a relative PROJECT against the current directory, so the request carries
  // a full path.
  Program_Request r = Prepare_Update(type, dotted, a.Choice, s.Folders, fs::absolute(a.Project),
                                     Updater_Folder(type, s.Folders.App));
  // The product type decides what is printed. A type that uses a parameter file gets that file's
  // path in the app folder; any other type gets the updater's command line built from the
  // request's arguments.
  if (Uses_Parameter_File(type))
    std::cout << (s.Folders.App / Update_Params_File_Name).string() << "\n";
  else
    std::cout << "command line: " << Updater_Command_Line(r.Arguments) << "\n";
  std::cout << "updater: " << r.Program.string() << "\n";
  // Without --run, the command stops after printing.
  if (!a.Run)
    return;
  // Flushes the printed lines so they come out before anything the started updater writes.
  std::cout.flush();
  // The outcome is checked in a fixed order: not started, then timed out, then a nonzero exit
  // code. A zero exit ends the command with no message.
  Launch_Result result = Start_Program(r, Real_Clock());
  if (result.End == Launch_End::Not_Started)
    return ctx.User_Error("the updater could not be started: " + r.Program.string());
  // Launch_Wait_Bound is divided by 1000 and printed as seconds, so its count is in milliseconds.
  // Integer division truncates: 90500 would print as 90 s.
  if (result.End == Launch_End::Time_Out)
    return ctx.User_Error("the updater is still running after " +
                          std::to_string(Launch_Wait_Bound.count() / 1000) + " s");
  if (result.Exit_Code != 0)
    return ctx.User_Error("the updater failed (exit code " + std::to_string(result.Exit_Code) + ")");
}

// The values of every poll subcommand, in one static instance shared by all of them. This works
// because poll requires exactly one subcommand. Count 0 means --count was not given.
struct Poll_Args {
  std::string Device;
  std::string Bind = "0.0.0.0";
  std::string Project;
  int Timeout_Ms = 1000;
  int Count = 0;
  std::vector<int> Disable;
  std::string Number;
  std::string State;
};

// A poll control exchange as the advanced functions window makes it.
class Poll_Session {
public:
  // With --project, the Modbus master table is loaded into F. Problems it reports go to stderr and
  // do not stop the session. The address is stored for F.Device() to read in Open, Send and Await.
  Poll_Session(Context& ctx, const Poll_Args& a) : Ctx(ctx), Args(a), F(ctx.State().Catalog) {
    if (!a.Project.empty()) {
      Project_Files files = Set_Files(ctx.Product_Type, a.Project);
      for (const auto& problem : F.Form_Show({}, files.ModbusM_SetAccess))
        std::cerr << "weldar-cli: " << problem << "\n";
      // Every poll of the table got its description.
      Described = static_cast<size_t>(std::count_if(
          F.Rows.begin(), F.Rows.end(), [](const auto& row) { return !row.Description.empty(); }));
    }
    F.E_IP_Address = a.Device;
  }

  // Fails, with a user error, when F.Device() yields nothing for the address given. Otherwise it
  // binds the local endpoint at Bind on Poll_Control_Port, the same port number the device is sent
  // to.
  bool Open() {
    if (!F.Device()) {
      Ctx.User_Error("not a device address: " + Args.Device);
      return false;
    }
    Sock = std::make_unique<Udp_Socket>(Args.Bind, Poll_Control_Port);
    return true;
  }

  // Sock is only set by a successful Open; with_session calls command bodies only after Open
  // returns true.
  void Send(const std::string& datagram) { Sock->Send_To(*F.Device(), datagram); }

  // Waits for the reply to the last request.
  bool Await() {
    // Each Receive waits at most the time left, but never less than 1 ms, because the cast to
    // milliseconds can round a small remainder down to 0. A datagram that IdUDPS1UDPRead does not
    // accept is dropped, and waiting goes on until the deadline.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Args.Timeout_Ms);
    while (std::chrono::steady_clock::now() < deadline) {
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (auto d = Sock->Receive(std::max(left, std::chrono::milliseconds(1))))
        if (F.IdUDPS1UDPRead(*d))
          return true;
    }
    Ctx.User_Error("no reply from " + F.Device()->Address);
    return false;
  }

  // The rows to print: --count, else the polls of the project, else all.
  size_t Rows(size_t shown) const {
    // Example: with no --count and 12 described polls, 12 rows are printed. With neither, the
    // shown count is used. Any result is capped at Poll_Rows.
    size_t n = Args.Count > 0 ? static_cast<size_t>(Args.Count) : Described > 0 ? Described : shown;
    return std::min<size_t>(n, Advance_Functions::Poll_Rows);
  }

  // These members are public so the command lambdas can reach the context, the arguments and the
  // form.
  Context& Ctx;
  // Refers to the static Poll_Args, which outlives every session.
  const Poll_Args& Args;
  Advance_Functions F;
  // Stays 0 without --project, which makes Rows fall back to the shown count.
  size_t Described = 0;

private:
  // Null until Open succeeds.
  std::unique_ptr<Udp_Socket> Sock;
};

// Returns true for "disable". Only the exact lower-case words are accepted. Any other word gives a
// user error and no value.
std::optional<bool> Disable_Word(Context& ctx, const std::string& word) {
  if (word == "enable")
    return false;
  if (word == "disable")
    return true;
  ctx.User_Error("expected enable or disable, not " + word);
  return std::nullopt;
}

// Prints one line per row: the 1-based poll number, a tab, then the error counter or the status,
// then the description when the row has one.
void Print_Rows(const Poll_Session& s, size_t shown, bool errors) {
  for (size_t i = 0; i < s.Rows(shown); ++i) {
    const auto& row = s.F.Rows[i];
    std::cout << i + 1 << "\t" << (errors ? row.Read_Errors : row.Read_Status);
    if (!row.Description.empty())
      std::cout << "\t" << row.Description;
    std::cout << "\n";
  }
}

} // namespace

// Both argument structs are static because the options and callbacks registered here keep
// references to them after this function returns.
void Register_Update_Commands(CLI::App& app, Context& ctx) {
  static Update_Args u;
  auto* params = app.add_subcommand(
      "update-params", "Write the updater's parameter file (Ethernet_Update.xml) as the update window does");
  params->add_option("PROJECT", u.Project, "The project folder whose bank files are sent")->required();
  params->add_option("--device", u.Device, "The converter's IPv4 address")->required();
  params->add_flag("--firmware", u.Choice.Firmware, "Send the firmware images");
  params->add_flag("--read-firmware", u.Choice.Read_Firmware, "Read the firmware back after writing it");
  params->add_flag("--project", u.Choice.Project, "Send the project's bank files");
  params->add_flag("--read-project", u.Choice.Read_Project, "Read the bank files back after writing them");
  params->add_flag("--run", u.Run, "Start the updater and wait for it; its failure is an error");
  params->callback([&] { Update_Params_Command(ctx, u); });

  static Poll_Args p;
  auto* poll = app.add_subcommand("poll", "Poll control of a Modbus master converter (UDP 5000)");
  // Exactly one operation runs per call.
  poll->require_subcommand(1);
  // Adds the shared options to each leaf subcommand. Every leaf writes into the same Poll_Args.
  auto common = [](CLI::App* c) {
    c->add_option("--device", p.Device, "The converter's IPv4 address")->required();
    c->add_option("--bind", p.Bind, "Local address of the endpoint on port 5000 (default all)");
    c->add_option("--timeout", p.Timeout_Ms, "Milliseconds to wait for a reply (default 1000)");
    c->add_option("--project", p.Project, "A project folder whose Modbus polls describe the rows");
  };
  // Builds the session only when a subcommand's callback runs, after parsing. If Open fails, the
  // body never runs.
  auto with_session = [&](auto body) {
    return [&ctx, body] {
      Poll_Session s(ctx, p);
      if (s.Open())
        body(s);
    };
  };

  auto* read_status = poll->add_subcommand("read-status", "B0: print each poll as Enable or Disable");
  common(read_status);
  read_status->add_option("--count", p.Count, "Polls to print (default: the project's, else all)");
  read_status->callback(with_session([](Poll_Session& s) {
    s.Send(s.F.Btn_Read_Status());
    if (s.Await())
      Print_Rows(s, Status_Map_Bytes * 8, false);
  }));

  auto* write_status =
      poll->add_subcommand("write-status", "B1: disable the polls listed, enable all others");
  common(write_status);
  write_status->add_option("--disable", p.Disable, "Poll numbers to disable (1 to 1024)")->delimiter(',');
  write_status->callback(with_session([](Poll_Session& s) {
    // The first number outside 1..Poll_Rows ends the command before anything is sent. Rows that
    // are not listed keep the Write_Status they were built with.
    for (int n : s.Args.Disable) {
      if (n < 1 || n > Advance_Functions::Poll_Rows)
        return s.Ctx.User_Error("no poll " + std::to_string(n));
      s.F.Rows[static_cast<size_t>(n - 1)].Write_Status = "Disable";
    }
    // The write is sent without waiting for a reply.
    s.Send(s.F.Btn_Write_Status());
  }));

  auto* read_errors = poll->add_subcommand("read-errors", "B2: print the error counter of each poll");
  common(read_errors);
  read_errors->add_option("--count", p.Count, "Polls to print (default: the project's, else all)");
  read_errors->callback(with_session([](Poll_Session& s) {
    s.Send(s.F.Btn_Read_Errors());
    if (s.Await()) {
      // Counts the leading rows that got an error counter and stops at the first empty one. If
      // rows 1 to 40 are filled, counted is 40. Rows still prefers --count and then the project's
      // described polls over this count.
      size_t counted = 0;
      while (counted < s.F.Rows.size() && !s.F.Rows[counted].Read_Errors.empty())
        ++counted;
      Print_Rows(s, counted, true);
    }
  }));

  auto* read_transparent = poll->add_subcommand("read-transparent", "B4: print the transparent mode");
  common(read_transparent);
  read_transparent->callback(with_session([](Poll_Session& s) {
    s.Send(s.F.Btn_Read_Transparent());
    if (s.Await())
      std::cout << s.F.Transparent_Status << "\n";
  }));

  auto* write_transparent = poll->add_subcommand("write-transparent", "B3: switch the transparent mode");
  common(write_transparent);
  write_transparent->add_option("STATE", p.State, "enable or disable")->required();
  write_transparent->callback(with_session([](Poll_Session& s) {
    // Btn_Write_Transparent takes "enable", so the parsed disable word is negated.
    if (auto disable = Disable_Word(s.Ctx, s.Args.State))
      s.Send(s.F.Btn_Write_Transparent(!*disable));
  }));

  // B5 and B6: a number and a state; the number is checked as the window
  // checks it.
  using Checked_Request = Check_Result (Advance_Functions::*)(std::string_view, bool, std::string&);
  // One builder serves both B5 and B6. The request member function checks the number and, when the
  // check passes, writes the datagram into d. A failed Check_Result is passed as it is to
  // User_Error.
  auto numbered = [&](const char* name, const char* help, const char* number, const char* range,
                      Checked_Request request) {
    auto* c = poll->add_subcommand(name, help);
    common(c);
    c->add_option(number, p.Number, range)->required();
    c->add_option("STATE", p.State, "enable or disable")->required();
    c->callback(with_session([request](Poll_Session& s) {
      auto disable = Disable_Word(s.Ctx, s.Args.State);
      std::string d;
      if (!disable)
        return;
      if (Check_Result r = (s.F.*request)(s.Args.Number, *disable, d); !r.Ok())
        return s.Ctx.User_Error(r);
      s.Send(d);
    }));
  };
  // The range in the help text is checked inside Btn_B5_Write, not by CLI11.
  numbered("slave", "B5: enable or disable all polls of one Modbus slave", "ID", "Slave ID (1 to 247)",
           &Advance_Functions::Btn_B5_Write);
  numbered("poll", "B6: enable or disable one poll", "N", "Poll number (0 to 255)",
           &Advance_Functions::Btn_B6_Write);
}

} // namespace weldar::cli
