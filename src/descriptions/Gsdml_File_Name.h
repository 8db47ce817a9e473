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
