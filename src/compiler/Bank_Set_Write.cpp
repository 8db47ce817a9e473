#include "compiler/Bank_Set_Write.h"

#include "lang/Message_Catalog.h"
#include "platform/Atomic_File.h"
#include "platform/Weldar_Error.h"
#include "settings/Controllo_Dati.h"
#include "settings/ParGen_File.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace weldar {

namespace {

namespace fs = std::filesystem;

bool Allowed(const Bank_Set_Fault& fault, Bank_Set_Step step) {
  if (!fault || fault(step))
    return true;
  errno = EIO;
  return false;
}

// Folders beside "bin": ".bin.new.<pid>" is a set being built (and, after
// the swap, the old set being removed); ".bin.old.<pid>" is the old set moved
// aside where the file system cannot swap.
std::string Staging_Prefix(const fs::path& bin) { return "." + bin.filename().string() + ".new."; }
std::string Aside_Prefix(const fs::path& bin) { return "." + bin.filename().string() + ".old."; }

std::optional<long long> Pid_After(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.size() - prefix.size() > 9)
    return std::nullopt;
  const std::string digits = name.substr(prefix.size());
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::stoll(digits);
}

bool Left_By_Ended_Process(const std::string& name, const std::string& prefix) {
  const auto pid = Pid_After(name, prefix);
  return pid && *pid != ::getpid() && !Process_Running(*pid);
}

// What killed compiles left: an old set moved aside while "bin" was missing
// goes back to "bin"; every other leftover is removed.
void Clear_Stale(const fs::path& bin) {
  const fs::path project = bin.parent_path();
  std::error_code ec;
  std::vector<fs::path> aside, staging;
  for (fs::directory_iterator it(project, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (Left_By_Ended_Process(name, Aside_Prefix(bin)))
      aside.push_back(it->path());
    else if (Left_By_Ended_Process(name, Staging_Prefix(bin)))
      staging.push_back(it->path());
  }
  for (const fs::path& p : aside)
    if (fs::exists(bin, ec) || (fs::rename(p, bin, ec), ec))
      fs::remove_all(p, ec);
  for (const fs::path& p : staging)
    fs::remove_all(p, ec);
}

// Temporaries that the bank writer of earlier versions left inside "bin"
// (".bank1.bin.new" and its own temporaries): not carried into the new set.
bool Is_Old_Bank_Temporary(const std::string& name) {
  auto ends_with = [&](std::string_view end) {
    return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
  };
  if (name.empty() || name[0] != '.')
    return false;
  if (ends_with(".new"))
    return true;
  if (name.size() > 11 && name.compare(0, 2, "..") == 0 && name.compare(name.size() - 11, 5, ".new.") == 0)
    return std::all_of(name.end() - 6, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
  return false;
}

[[noreturn]] void Fail(const fs::path& path, const std::string& what) {
  throw Weldar_Error(path, what + ": " + std::strerror(errno));
}

// The entries of the old "bin" that the set does not replace stay: a hard
// link shares the file, a folder is copied.
void Keep_Others(const Compiled_Banks& banks, const fs::path& bin, const fs::path& staging,
                 const Bank_Set_Fault& fault) {
  std::error_code ec;
  if (!fs::is_directory(bin, ec))
    return;
  for (fs::directory_iterator it(bin, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const bool in_set = std::any_of(banks.Files.begin(), banks.Files.end(),
                                    [&](const Bank_File& f) { return f.Name == name; });
    if (in_set || Is_Old_Bank_Temporary(name))
      continue;
    const fs::path to = staging / name;
    if (!Allowed(fault, Bank_Set_Step::Keep_File))
      Fail(it->path(), "cannot be kept beside the new bank files");
    std::error_code kept;
    if (it->is_symlink(kept))
      fs::copy_symlink(it->path(), to, kept);
    else if (it->is_directory(kept))
      fs::copy(it->path(), to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, kept);
    else if (::link(it->path().c_str(), to.c_str()) != 0)
      fs::copy_file(it->path(), to, kept);
    if (kept)
      throw Weldar_Error(it->path(), "cannot be kept beside the new bank files: " + kept.message());
  }
  if (ec)
    throw Weldar_Error(bin, "cannot be listed: " + ec.message());
}

} // namespace

void Write_Bank_Set(const Compiled_Banks& banks, const fs::path& bin_folder, const Bank_Set_Fault& fault) {
  if (banks.Files.empty())
    return;
  std::error_code ec;
  // A "bin" that links elsewhere stays a link: the set is swapped where it
  // points.
  fs::path bin = bin_folder;
  if (fs::is_symlink(bin, ec))
    if (fs::path real = fs::canonical(bin, ec); !ec)
      bin = real;
  const fs::path project = bin.parent_path();
  // A project always has its "bin" folder; it is made again if it was
  // removed, but the project folder itself never is.
  if (!fs::is_directory(project, ec))
    throw Weldar_Error(bin,
                       "the folder for the bank files cannot be created: the project folder does not exist");
  // First what killed compiles left: it may bring the old "bin" back.
  if (Allowed(fault, Bank_Set_Step::Clear_Stale))
    Clear_Stale(bin);
  const bool had_bin = fs::exists(fs::symlink_status(bin, ec));
  if (had_bin && !fs::is_directory(fs::symlink_status(bin, ec)))
    throw Weldar_Error(bin, "cannot hold the bank files: it is not a folder");
  for (const Bank_File& f : banks.Files)
    if (fs::is_directory(bin / f.Name, ec))
      throw Weldar_Error(bin / f.Name, "cannot be written: it is a folder");

  const fs::path staging = project / (Staging_Prefix(bin) + std::to_string(::getpid()));
  fs::remove_all(staging, ec);
  if (!Allowed(fault, Bank_Set_Step::Make_Staging) || !fs::create_directory(staging, ec) || ec) {
    if (ec)
      errno = ec.value();
    Fail(staging, "the folder for the new bank files cannot be created");
  }
  try {
    for (const Bank_File& f : banks.Files) {
      if (!Allowed(fault, Bank_Set_Step::Write_File))
        Fail(bin / f.Name, "cannot write");
      try {
        Write_File_Atomic(staging / f.Name,
                          std::string_view(reinterpret_cast<const char*>(f.Bytes.data()), f.Bytes.size()));
      } catch (const Weldar_Error& e) {
        throw Weldar_Error(bin / f.Name, e.Reason);
      }
    }
    Keep_Others(banks, bin, staging, fault);
    if (!Allowed(fault, Bank_Set_Step::Sync))
      Fail(staging, "cannot be flushed");
    Sync_Folder(staging);

    if (!had_bin) {
      if (!Allowed(fault, Bank_Set_Step::Move_New_In) || ::rename(staging.c_str(), bin.c_str()) != 0)
        Fail(bin, "cannot be made");
    } else if (!Allowed(fault, Bank_Set_Step::Exchange) || !Exchange_Paths(staging, bin)) {
      // Without a swap the old set is moved aside first; a compile killed in
      // between leaves no "bin", and the next one moves the old set back.
      const fs::path aside = project / (Aside_Prefix(bin) + std::to_string(::getpid()));
      fs::remove_all(aside, ec);
      if (!Allowed(fault, Bank_Set_Step::Move_Old_Aside) || ::rename(bin.c_str(), aside.c_str()) != 0)
        Fail(bin, "cannot be replaced");
      if (!Allowed(fault, Bank_Set_Step::Move_New_In) || ::rename(staging.c_str(), bin.c_str()) != 0) {
        const int saved = errno;
        ::rename(aside.c_str(), bin.c_str());
        errno = saved;
        Fail(bin, "cannot be replaced");
      }
      ::rename(aside.c_str(), staging.c_str()); // removed below with the rest
    }
  } catch (...) {
    fs::remove_all(staging, ec);
    throw;
  }
  Sync_Folder(project);
  // The old set; what cannot be removed now the next compile clears.
  if (Allowed(fault, Bank_Set_Step::Remove_Old))
    fs::remove_all(staging, ec);
}

void Write_Banks(const Compiled_Banks& banks, const fs::path& bin_folder) {
  Write_Bank_Set(banks, bin_folder, {});
}

Check_Result Check_Before_Compile(int product_type, const Project_Files& files) {
  return Check_ParGen_File(product_type, files);
}

std::vector<Written_Bank> Update_Device_Compile(int product_type, const Project_Files& files) {
  if (const Check_Result r = Check_Before_Compile(product_type, files); !r.Ok())
    throw Compile_Refused(r);
  const Compiled_Banks banks = Compile_Banks(product_type, files);
  if (!banks.Files.empty() && files.Bin.empty())
    throw Weldar_Error("no project is open: there is no folder for the bank files");
  Write_Banks(banks, files.Bin);
  std::vector<Written_Bank> written;
  for (const Bank_File& f : banks.Files)
    written.push_back({files.Bin / f.Name, f.Bytes.size()});
  return written;
}

bool Run_Update_Device(int product_type, const Project_Files& files, const Message_Catalog& catalog,
                       Dialogs& dialogs) {
  try {
    Update_Device_Compile(product_type, files);
    return true;
  } catch (const Compile_Refused& e) {
    dialogs.Error(Check_Text(catalog, e.Check));
    return false;
  } catch (const Weldar_Error& e) {
    dialogs.Error(e.what());
    return false;
  }
}

} // namespace weldar
