#pragma once
// Return (and Enter on the keypad) presses the push button or tool button
// that has the keyboard focus, in every window of the program, as Space
// does. Fields, lists and the editors of grids keep their own meaning for
// the key: only a focused button takes it.
namespace weldar {

// Installs the rule for the whole application; calling it again does
// nothing more.
void Return_Presses_Buttons();

} // namespace weldar
