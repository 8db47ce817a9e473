#pragma once
// The name of a GSDML file, as the GSDML naming convention has it: a fixed
// prefix with the device code, an optional part of the user's, and the date.

#include <ctime>
#include <string>
#include <string_view>

namespace weldar {

// "GSDML-V2.31-Norvane-" and the device code (dashes left out); types without
// a GSDML document keep the older "GSDML-V2.25-Norvane-".
std::string Gsdml_Name_Prefix(int product_type);

// "-" and the date as YYYYMMDD, then ".xml".
std::string Gsdml_Name_Suffix(const std::tm& date);

// Prefix, then the user part joined with one "_" unless it begins with one
// (a part that is blank after trimming is left out; otherwise it is used as
// typed), then the suffix.
std::string Build_Gsdml_File_Name(std::string_view prefix, std::string_view user_part,
                                  std::string_view suffix);

// The longest user part, in characters as the window counts them: with the
// prefix and the date the name stays well inside the 255 bytes a file name
// may take.
inline constexpr int Max_Gsdml_User_Part = 64;

// Whether a user part can stand in the middle of the file name: well-formed
// UTF-8 of at most Max_Gsdml_User_Part characters, without a folder separator
// or another character that a file name cannot hold on the desktop
// (\ / : * ? " < > |), and without control characters. The file-name window
// refuses any other on OK, and so does `weldar-cli gsdml --user-part`: the
// name must never reach outside the chosen folder.
bool Is_Gsdml_User_Part(std::string_view user_part);

// Where the file-name window places its size-dependent controls: some GSDML
// variants have a wider window and move the user and date parts right.
struct File_Name_Window_Layout {
  int Client_Width = 540;
  int Client_Height = 205;
  int User_Left = 179;   // L_UsedPart, E_XML_User
  int Suffix_Left = 447; // L_FixPart_2, L_XML_Fix2
};
File_Name_Window_Layout Compute_File_Name_Window_Layout(int product_type);

} // namespace weldar
