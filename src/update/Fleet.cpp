/*
 * Commissions a list of converters from one template project. Read_Fleet_List parses a CSV whose
 * header names an address column and ParGen elements. It checks each row's address and values and
 * records problems by line. Run_Fleet hands devices to worker threads through a shared atomic
 * index. Commission_Device copies the template into its own folder under a Work_Root, writes
 * ParGen.xml with the row's values, compiles banks in memory, sends each step of the update plan,
 * and reads back with Compare_With_Device. Progress calls are serialised by a mutex, and the
 * results, in list order, can be written as CSV or JSON.
 */
#include "update/Fleet.h"

#include "app/Projects.h"
#include "compiler/Compile_Banks.h"
#include "mbus/MBus_Json.h"
#include "platform/Ansi_Text.h"
#include "platform/Atomic_File.h"
#include "platform/Printable_Text.h"
#include "platform/Read_Input_File.h"
#include "platform/Weldar_Error.h"
#include "settings/Controllo_Dati.h"
#include "settings/ParGen_Assign.h"
#include "update/Boot_Client.h"
#include "update/Boot_TCP.h"
#include "update/Device_Compare.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace weldar {

namespace fs = std::filesystem;

namespace {

// The cells of one line; nothing when a quoted cell is not closed.
std::optional<std::vector<std::string>> Split_Csv_Line(std::string_view line, char separator) {
  // Starts with one empty cell, so an empty line gives one cell and "a," gives two. A quote can
  // open anywhere in a cell, and a separator inside quotes is kept. Example: a,"b,""c""" gives the
  // cells a and b,"c.
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        cells.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cells.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == separator) {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  if (quoted)
    return std::nullopt;
  return cells;
}

// Only spaces and tabs are trimmed.
std::string Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return std::string(s);
}

// The dotted form of an address, without leading zeros; nothing when it is
// not one.
std::optional<std::string> Dotted(std::string_view text) {
  Valid_IP_Result ip = Valid_IP(text);
  if (!ip.Valid)
    return std::nullopt;
  std::string out;
  for (size_t i = 0; i < 4; ++i)
    out += (i ? "." : "") + std::to_string(std::stoi(ip.Bytes[i]));
  return out;
}

std::vector<std::string> Assignments(const Fleet_Device& d) {
  std::vector<std::string> out;
  // The value keeps its cell text untrimmed; the column names were trimmed by Read_Fleet_List.
  for (const auto& [name, value] : d.Values)
    out.push_back(name + "=" + value);
  return out;
}

// The template's fields with the converter's values, or what is wrong.
std::string Apply_Values(int type, ParGen_Fields& fields, const Fleet_Device& d, const Poll_Bytes& polls,
                         const Message_Catalog& catalog) {
  // Assignment errors come first. The consistency check runs only once every value was set, and an
  // empty result means both passed.
  std::string wrong = Set_ParGen_Elements(type, fields, Assignments(d));
  if (!wrong.empty())
    return wrong;
  Check_Result r = Controllo_Dati(type, fields, polls);
  return r.Ok() ? std::string() : Check_Text(catalog, r);
}

std::string Seconds_Text(double s) {
  char buffer[32];
  // Three decimals, e.g. 1.5 gives "1.500".
  std::snprintf(buffer, sizeof buffer, "%.3f", s);
  return buffer;
}

std::string Csv_Cell(const std::string& text) {
  // Quoted only when the text holds a comma, quote or line break, with inner quotes doubled: say
  // "x" becomes """x""".
  if (text.find_first_of(",\"\r\n") == std::string::npos)
    return text;
  std::string out = "\"";
  for (char c : text)
    out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

constexpr std::string_view Work_Root_Prefix = "weldar-fleet-";

// A private folder for the run's per-converter projects, removed with it. Its
// name carries the pid, so that a later run can remove what a killed run left.
class Work_Root {
public:
  // Stale folders are cleared before this run's folder exists. mkdtemp replaces the XXXXXX,
  // creates the folder with mode 0700 and fails with nothing created, so the throw comes before
  // Path is set.
  Work_Root() {
    const fs::path temp = fs::temp_directory_path();
    Remove_Stale_Fleet_Folders(temp);
    std::string pattern =
        (temp / (std::string(Work_Root_Prefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
      throw Weldar_Error(pattern, "the folder for the converters' projects cannot be created");
    Path = pattern;
  }
  // Errors are ignored so the destructor cannot throw.
  ~Work_Root() {
    std::error_code ec;
    fs::remove_all(Path, ec);
  }
  // Not copyable, so the folder is removed exactly once.
  Work_Root(const Work_Root&) = delete;
  Work_Root& operator=(const Work_Root&) = delete;
  fs::path Path;
};

} // namespace

Fleet_Folder_Name Parse_Fleet_Folder_Name(std::string_view name) {
  // Examples: "weldar-fleet-4321-a1B2c3" gives {true, 4321}, "weldar-fleet-a1B2c3" gives {true,
  // 0}, and any other name gives not a fleet folder.
  if (name.substr(0, Work_Root_Prefix.size()) != Work_Root_Prefix)
    return {};
  std::string_view rest = name.substr(Work_Root_Prefix.size());
  auto random_part = [](std::string_view r) {
    return r.size() == 6 && std::all_of(r.begin(), r.end(),
                                        [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
  };
  if (random_part(rest))
    return {true, 0}; // named before the folders carried their pid
  const size_t dash = rest.find('-');
  // The pid must be 1 to 9 digits, so std::stoll cannot overflow.
  if (dash == 0 || dash == std::string_view::npos || dash > 9 || !random_part(rest.substr(dash + 1)) ||
      !std::all_of(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(dash),
                   [](char c) { return c >= '0' && c <= '9'; }))
    return {};
  return {true, std::stoll(std::string(rest.substr(0, dash)))};
}

void Remove_Stale_Fleet_Folders(const fs::path& temp) {
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  // Iterates with an error code, so the first error ends the loop without throwing.
  for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
    const Fleet_Folder_Name n = Parse_Fleet_Folder_Name(it->path().filename().string());
    if (!n.Is_Fleet_Folder)
      continue;
    // Only our own folders, never a link that someone placed under the name.
    struct stat st {};
    // lstat does not follow a link, so only a real directory owned by the effective user goes on.
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
      continue;
    std::error_code ignored;
    if (n.Pid != 0) {
      // This run's own folder and those of running processes are kept.
      if (n.Pid == ::getpid() || Process_Running(n.Pid))
        continue;
    } else {
      // A run changes its folder with every converter it starts; one
      // untouched for an hour was left by a run that no longer goes on.
      const auto touched = fs::last_write_time(it->path(), ignored);
      if (ignored || now - touched < std::chrono::hours(1))
        continue;
    }
    // A folder that cannot be removed is left without error.
    fs::remove_all(it->path(), ignored);
  }
}

Fleet_List Read_Fleet_List(int type, std::string_view csv, const fs::path& template_folder,
                           const Message_Catalog& catalog) {
  Fleet_List list;
  auto problem = [&](int line, std::string text) { list.Problems.push_back({line, std::move(text)}); };
  const std::vector<std::string> lines = Split_Lines(Decode_Text_File(csv));
  size_t first = 0;
  // Leading blank lines are skipped, and header_line is the 1-based line number of the header row.
  while (first < lines.size() && Trimmed(lines[first]).empty())
    ++first;
  if (first == lines.size()) {
    problem(1, "the list has no header row");
    return list;
  }
  // A list saved where the comma is the decimal mark uses semicolons.
  const std::string& head = lines[first];
  // Example: "address;ip" has no comma, so ';' is used; "address,ip;x" keeps ','.
  const char separator =
      head.find(',') == std::string::npos && head.find(';') != std::string::npos ? ';' : ',';
  const int header_line = static_cast<int>(first) + 1;
  auto header = Split_Csv_Line(head, separator);
  if (!header) {
    problem(header_line, "a quoted value is not closed");
    return list;
  }
  // Cells after the last column's separator (a trailing ";") are not columns.
  if (header->size() > 1 && Trimmed(header->back()).empty())
    header->pop_back();
  int address_column = -1;
  std::map<std::string, int> seen;
  for (size_t c = 0; c < header->size(); ++c) {
    const std::string name = Trimmed((*header)[c]);
    (*header)[c] = name;
    // Every header problem is collected before returning, so one pass reports all of them.
    if (name.empty())
      problem(header_line, "column " + std::to_string(c + 1) + " has no name");
    else if (!seen.emplace(name, static_cast<int>(c)).second)
      problem(header_line, "column " + name + " appears twice");
    else if (name == Fleet_Address_Column)
      address_column = static_cast<int>(c);
    else if (!Find_ParGen_Element(type, name))
      problem(header_line, "ParGen.xml of product type " + std::to_string(type) + " has no element " +
                               Printable_Text(name));
  }
  if (address_column < 0)
    problem(header_line, "no column \"" + std::string(Fleet_Address_Column) + "\"");
  // When the header is wrong, no row is read.
  if (!list.Problems.empty())
    return list;

  // The template is read once; each row is checked against a copy of these fields.
  const Project_Files files = Set_Files(type, template_folder);
  const ParGen_Fields base = Load_Window_Fields(type, files.ParGen, files.M_Bus);
  const Poll_Bytes polls = Read_Poll_Bytes(type, files);
  std::map<std::string, int> addresses;
  for (size_t i = first + 1; i < lines.size(); ++i) {
    const int line = static_cast<int>(i) + 1;
    if (Trimmed(lines[i]).empty())
      continue;
    auto cells = Split_Csv_Line(lines[i], separator);
    // One extra empty cell is dropped, matching the header's trailing separator; a longer row
    // still fails the count.
    if (cells && cells->size() == header->size() + 1 && Trimmed(cells->back()).empty())
      cells->pop_back();
    if (!cells) {
      problem(line, "a quoted value is not closed");
      continue;
    }
    if (cells->size() != header->size()) {
      problem(line,
              std::to_string(cells->size()) + " values for " + std::to_string(header->size()) + " columns");
      continue;
    }
    Fleet_Device d;
    d.Line = line;
    const std::string given = Trimmed((*cells)[static_cast<size_t>(address_column)]);
    auto address = Dotted(given);
    if (!address) {
      problem(line, "not a device address: " + Printable_Text(given));
      continue;
    }
    // Rows outside the simulated range are refused by this build.
    if (!boot::Is_Simulated_Device_Address(*address)) {
      problem(line, "address " + *address + ": this build talks only to simulated converters on 127.0.0.0/8");
      continue;
    }
    // Duplicates are keyed on the dotted form, and the problem names the line that first had the
    // address.
    if (auto [at, fresh] = addresses.emplace(*address, line); !fresh) {
      problem(line, "address " + *address + " is already on line " + std::to_string(at->second));
      continue;
    }
    d.Address = *address;
    for (size_t c = 0; c < header->size(); ++c)
      if (static_cast<int>(c) != address_column)
        d.Values.emplace_back((*header)[c], (*cells)[c]);
    // A copy per row, so rows do not affect each other. A row with a problem is left out, and
    // later rows are still read.
    ParGen_Fields f = base;
    std::string wrong = Apply_Values(type, f, d, polls, catalog);
    if (!wrong.empty()) {
      problem(line, d.Address + ": " + wrong);
      continue;
    }
    list.Devices.push_back(std::move(d));
  }
  // A list with rows that were all blank gets one problem instead of an empty success.
  if (list.Devices.empty() && list.Problems.empty())
    problem(header_line, "the list names no converter");
  return list;
}

Fleet_Result Commission_Device(int type, const fs::path& template_folder, const Fleet_Device& device,
                               const fs::path& work, const Message_Catalog& catalog,
                               const std::function<void(const std::string&)>& say) {
  const auto started = std::chrono::steady_clock::now();
  // The result starts as failed; Ok is set only after the read-back matched.
  Fleet_Result result{device.Address, device.Line, false, {}, 0};
  try {
    std::error_code ec;
    // Clears what an earlier attempt left at the same path.
    fs::remove_all(work, ec);
    fs::create_directories(work);
    // The template's files, never its "bin" folder: the banks are made anew.
    // "ParGen.xml" is read from the template and written with the values.
    const Project_Files template_files = Set_Files(type, template_folder);
    const Project_Files files = Set_Files(type, work);
    // Only regular files are copied, so subfolders such as "bin" are not. ParGen.xml is skipped
    // because it is written below with the values.
    for (const auto& e : fs::directory_iterator(template_folder))
      if (e.is_regular_file() && e.path().filename() != files.ParGen.filename())
        Write_File_Atomic(work / e.path().filename(), Read_Input_File(e.path()), File_Access::Owner_Only);

    // ParGen.xml comes from the template, since the work folder has none yet; the M-Bus file comes
    // from the copy.
    ParGen_Fields f = Load_Window_Fields(type, template_files.ParGen, files.M_Bus);
    std::string wrong = Apply_Values(type, f, device, Read_Poll_Bytes(type, files), catalog);
    // Thrown so that a check failure ends in the catch below as the message, like a transfer
    // failure.
    if (!wrong.empty())
      throw boot::Transfer_Error(wrong);
    Save_ParGen_File(type, f, files.ParGen);
    say("checked");

    // The banks go to the device from memory: nothing else reads them.
    const Compiled_Banks banks = Compile_Banks(type, files);
    std::string sizes;
    for (const Bank_File& b : banks.Files)
      sizes += (sizes.empty() ? " " : ", ") + b.Name + " " + std::to_string(b.Bytes.size()) + " bytes";
    say("compiled:" + (sizes.empty() ? std::string(" no bank files") : sizes));

    // The map type is read from the ParGen.xml just written, so it follows the row's values.
    const int map_type = Get_Map_Type_018(type, files.ParGen);
    // The same Update_Choice as Compare_With_Device uses, so the banks sent are the banks read
    // back.
    const Update_Params plan = Update_Plan(type, device.Address, Update_Choice{false, false, true, true},
                                           Update_Folders{"", work}, map_type);
    const auto steps = boot::Update_Steps(plan);
    for (size_t i = 0; i < steps.size(); ++i) {
      const std::string label = "[" + std::to_string(i + 1) + "/" + std::to_string(steps.size()) + "]";
      const std::string name = fs::path(steps[i].Op->File_Name).filename().string();
      auto bank = std::find_if(banks.Files.begin(), banks.Files.end(),
                               [&](const Bank_File& b) { return b.Name == name; });
      if (bank == banks.Files.end())
        throw boot::Transfer_Error(name + ": the compile made no such bank");
      // Per-step progress from the transfer is dropped; one line per step is said after it.
      boot::Send_Step_Bytes(plan, steps[i], label, std::string(bank->Bytes.begin(), bank->Bytes.end()),
                            [](const std::string&) {});
      say("sent " + label + " " + fs::path(steps[i].Op->File_Name).filename().string() + " at " +
          steps[i].Op->Start_Address +
          (steps[i].Cpu == boot::Processor::Second ? " of the second processor" : "") + ", read back");
    }

    // The first difference becomes the failure message; the count is not reported.
    const Device_Comparison c = Compare_With_Device(type, device.Address, Project_Banks(banks), map_type);
    if (!c.Equal())
      throw boot::Transfer_Error("after the update the device differs: " + c.Differences.front().Bank + " " +
                                 Difference_Text(c.Differences.front()));
    say("compared: the device holds the project's banks");
    result.Ok = true;
  } catch (const std::exception& e) {
    result.Message = e.what();
  }
  // The work folder is removed on success and on failure, and the time includes failed attempts.
  std::error_code ec;
  fs::remove_all(work, ec);
  result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return result;
}

std::vector<Fleet_Result> Run_Fleet(int type, const fs::path& template_folder,
                                    const std::vector<Fleet_Device>& devices, const Message_Catalog& catalog,
                                    int jobs, const Fleet_Progress& progress) {
  // Sized and indexed like devices. Each worker writes only the indices it took, so results need
  // no lock.
  std::vector<Fleet_Result> results(devices.size());
  if (devices.empty())
    return results;
  // Created before the threads start, and the threads are joined before it is destroyed at return.
  Work_Root root;
  std::mutex lock;
  // One mutex serialises every progress call across threads; progress may be empty.
  auto say = [&](const std::string& address, const std::string& event) {
    std::lock_guard<std::mutex> hold(lock);
    if (progress)
      progress(address, event);
  };
  std::atomic<size_t> next{0};
  auto worker = [&] {
    // The atomic post-increment gives each index to exactly one worker.
    for (size_t i = next++; i < devices.size(); i = next++) {
      const Fleet_Device& d = devices[i];
      say(d.Address, "started");
      // Folder names are line_address; they are distinct because Read_Fleet_List refuses duplicate
      // addresses.
      const fs::path work = root.Path / (std::to_string(d.Line) + "_" + d.Address);
      results[i] = Commission_Device(type, template_folder, d, work, catalog,
                                     [&](const std::string& event) { say(d.Address, event); });
      const Fleet_Result& r = results[i];
      say(d.Address, r.Ok ? "done in " + Seconds_Text(r.Seconds) + " s"
                          : "failed after " + Seconds_Text(r.Seconds) + " s: " + r.Message);
    }
  };
  // jobs below 1 gives one thread, and the count is capped at the device count. Example: jobs 8
  // with 3 devices gives 3 threads.
  const size_t n = std::clamp<size_t>(static_cast<size_t>(std::max(jobs, 1)), 1, devices.size());
  std::vector<std::thread> threads;
  for (size_t k = 0; k < n; ++k)
    threads.emplace_back(worker);
  for (auto& t : threads)
    t.join();
  return results;
}

std::string Fleet_Report_Csv(const std::vector<Fleet_Result>& results) {
  // CRLF line ends, with a header row first.
  std::string out = "address,outcome,message,seconds\r\n";
  for (const Fleet_Result& r : results)
    out += Csv_Cell(r.Address) + "," + (r.Ok ? "ok" : "failed") + "," + Csv_Cell(r.Message) + "," +
           Seconds_Text(r.Seconds) + "\r\n";
  return out;
}

std::string Fleet_Report_Json(const std::vector<Fleet_Result>& results) {
  std::string out = "{\"devices\":[";
  for (size_t i = 0; i < results.size(); ++i) {
    const Fleet_Result& r = results[i];
    out += (i ? "," : "") + std::string("{\"address\":") + Json_String(r.Address) +
           ",\"line\":" + std::to_string(r.Line) + ",\"outcome\":" + (r.Ok ? "\"ok\"" : "\"failed\"") +
           ",\"message\":" + Json_String(r.Message) + ",\"seconds\":" + Seconds_Text(r.Seconds) + "}";
  }
  return out + "]}\n";
}

void Write_Fleet_Report(const fs::path& file, const std::vector<Fleet_Result>& results) {
  // The extension is compared case-insensitively. Anything but ".json" gets CSV, converted with
  // Utf8_To_Ansi.
  std::string ext = file.extension().string();
  for (char& c : ext)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".json")
    Write_File_Atomic(file, Fleet_Report_Json(results));
  else
    Write_File_Atomic(file, Utf8_To_Ansi(Fleet_Report_Csv(results)));
}

} // namespace weldar
