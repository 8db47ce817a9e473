/*
 * Each public task runs its whole step inside Reporting_Failures, so a Weldar_Error or
 * filesystem_error raised while asking, checking or writing becomes an error box and a false
 * result. The steps share one shape: Ask_Target opens the save dialog in the project folder, a
 * cancelled dialog ends with false, some tasks ask before replacing an existing file, and the
 * product type and project files then go to the matching writer. Write_GSD checks and reads its
 * lengths from ParGen before the dialog opens, so a bad project stops it before a file is picked.
 */
#include "descriptions/Description_Tasks.h"

#include "app/Common_Routines.h"
#include "descriptions/Eds_Writer.h"
#include "descriptions/Gsd_Writer.h"
#include "descriptions/Gsdml_Writer.h"
#include "descriptions/Mib_Writer.h"
#include "platform/Weldar_Error.h"

#include <filesystem>

namespace weldar {

namespace {

// Runs a write step; an unexpected failure goes to the error box.
template <typename Step>
bool Reporting_Failures(Dialogs& dialogs, Step step) {
  try {
    // A false from the step itself (cancelled dialog, refused overwrite, reported check) passes
    // through unchanged; only the two caught exception types are turned into a message here, and
    // any other exception leaves this function.
    return step();
  } catch (const Weldar_Error& e) {
    dialogs.Error(e.what());
  } catch (const std::filesystem::filesystem_error& e) {
    dialogs.Error(e.what());
  }
  return false;
}

// True means stop: the target exists and the user answered no to the question text `message`. A
// failed existence check sets ec and counts as absent, so no question is asked.
bool Overwrite_Refused(App_State& state, Dialogs& dialogs, const std::filesystem::path& target, int message) {
  std::error_code ec;
  return std::filesystem::exists(target, ec) && !dialogs.Ask_Yes_No(state.Msg(message));
}

// The save dialog, starting in the project folder.
std::optional<std::filesystem::path> Ask_Target(App_State& state, Dialogs& dialogs, std::string filter,
                                                std::string default_ext = {}, std::string file_name = {}) {
  File_Dialog_Options o;
  o.Filter = std::move(filter);
  o.Default_Ext = std::move(default_ext);
  o.Start_Folder = state.Project_Folder;
  o.File_Name = std::move(file_name);
  return dialogs.Save_File_Name(o);
}

// Compares the last four characters after Upper_Ascii, so "unit.GsD" matches and gets no second
// extension; a name shorter than four characters never matches.
bool Ends_With_Gsd(const std::string& name) {
  return name.size() >= 4 && Upper_Ascii(name.substr(name.size() - 4)) == ".GSD";
}

} // namespace

bool Write_GSDML(App_State& state, Dialogs& dialogs, const std::string& name) {
  return Reporting_Failures(dialogs, [&] {
    auto chosen = Ask_Target(state, dialogs, "PROFINET XML (*.xml)|" + name, {}, name);
    if (!chosen)
      return false;
    // The name follows the GSDML convention; the dialog only picks the folder.
    std::filesystem::path target = chosen->parent_path() / name;
    if (Overwrite_Refused(state, dialogs, target, 196))
      return false;
    // A type without a GSDML variant ends with false and no message, after any overwrite question
    // was already asked.
    if (!Has_Gsdml_Variant(state.Product_Type))
      return false;
    if (Check_Result r = Write_Gsdml_File(state.Product_Type, state.Files, target); !r.Ok()) {
      dialogs.Error(Check_Text(state.Catalog, r));
      return false;
    }
    return true;
  });
}

bool Write_GSD(App_State& state, Dialogs& dialogs) {
  return Reporting_Failures(dialogs, [&] {
    std::error_code ec;
    // The empty path is tested first; an error from exists also counts as a missing ParGen file.
    if (state.Files.ParGen.empty() || !std::filesystem::exists(state.Files.ParGen, ec)) {
      dialogs.Error(state.Msg(336));
      return false;
    }
    // A length the settings window would refuse is not written.
    if (Check_Result r = Check_GSD_Lengths(state.Product_Type, state.Files.ParGen); !r.Ok()) {
      dialogs.Error(Check_Text(state.Catalog, r));
      return false;
    }
    Gsd_Lengths lengths = Read_GSD_Lengths(state.Product_Type, state.Files.ParGen);
    auto chosen = Ask_Target(state, dialogs, "Generic Station Description (*.gsd)|*.gsd");
    if (!chosen)
      return false;
    std::filesystem::path target = *chosen;
    if (!Ends_With_Gsd(target.string()))
      target += ".gsd";
    if (Overwrite_Refused(state, dialogs, target, 335))
      return false;
    Write_GSD_File(state.Product_Type, target, lengths.Input, lengths.Output);
    return true;
  });
}

bool Build_EDS_File(App_State& state, Dialogs& dialogs, Clock& clock) {
  return Reporting_Failures(dialogs, [&] {
    auto chosen = Ask_Target(state, dialogs, "Electronic Data Sheet (*.eds)|*.eds", "*.eds");
    if (!chosen)
      return false;
    // No overwrite question for the EDS; the dialog's default extension is passed instead of
    // adding one afterwards.
    Write_EDS(state.Product_Type, state.Files, *chosen, clock);
    return true;
  });
}

bool Write_MIB(App_State& state, Dialogs& dialogs) {
  return Reporting_Failures(dialogs, [&] {
    auto chosen = Ask_Target(state, dialogs, "Management Information Base (*.mib)|*.mib", "*.mib");
    if (!chosen)
      return false;
    if (Overwrite_Refused(state, dialogs, *chosen, 1103))
      return false;
    // Read_MIB_Lists runs before Write_MIB_File starts, so a failing trap list throws before the
    // target is touched.
    Write_MIB_File(*chosen, Read_MIB_Lists(state.Product_Type, state.Files.SNMP_Trap));
    return true;
  });
}

} // namespace weldar
