#pragma once
#include "app/App_State.h"
#include "platform/Dialogs.h"

namespace weldar {

class TFWeldareFirmWare;

// Creates every window once, hidden, in the program's fixed order, registers
// it with the main window, and registers the other subsystems' tasks.
void Create_Windows(TFWeldareFirmWare& main, App_State& state, Dialogs& dialogs);

} // namespace weldar
