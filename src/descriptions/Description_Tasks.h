#pragma once
// The main window's description file tasks: each asks for the target through
// the dialogs, confirms an overwrite where the file has that question, writes
// the file and returns whether it wrote one. An unexpected failure (a project
// file that cannot be read, a target that cannot be written) is shown in an
// error box and nothing is written.
#include "app/App_State.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <string>

namespace weldar {

// The GSDML save step, given the name from the file-name window: the dialog
// chooses only the folder; the file is written under `name`.
bool Write_GSDML(App_State& state, Dialogs& dialogs, const std::string& name);

// The GSD file (needs the project's "ParGen.xml"; ".gsd" is added to a name
// without it).
bool Write_GSD(App_State& state, Dialogs& dialogs);

// The EDS file, dated by the clock.
bool Build_EDS_File(App_State& state, Dialogs& dialogs, Clock& clock);

// The MIB file.
bool Write_MIB(App_State& state, Dialogs& dialogs);

} // namespace weldar
