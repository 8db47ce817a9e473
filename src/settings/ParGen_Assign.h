#pragma once
// Elements of "ParGen.xml" set by name from a script: `weldar-cli pargen-set`
// and the per-converter values of `weldar-cli fleet`. Each value is applied
// as the file's reader takes it, so what a script sets is what the window
// would show after loading the file.
#include "settings/ParGen_File.h"

#include <string>
#include <vector>

namespace weldar {

// ELEMENT=VALUE assignments applied to the fields in order. Returns what is
// wrong with the first bad assignment (not ELEMENT=VALUE, an element the
// product type's file does not have, another text for a fixed element, a
// value outside the element's form: a flag other than "0" or "1", a list
// entry that is not on the list, a text the file cannot hold), naming the
// element and what it takes, or an empty text when all were applied. Ranges
// are not checked here: Controllo_Dati does that, as OK of the window does.
std::string Set_ParGen_Elements(int product_type, ParGen_Fields& fields,
                                const std::vector<std::string>& assignments);

// The window's fields for a project: the file's values (or a new project's)
// with the M-Bus working mode that "M_Bus.xml" holds; `message`, when given,
// receives the message the window shows on opening (-1: none). Throws
// Weldar_Error as Load_ParGen_File does.
ParGen_Fields Load_Window_Fields(int product_type, const std::filesystem::path& pargen,
                                 const std::filesystem::path& m_bus, int* message = nullptr);

} // namespace weldar
