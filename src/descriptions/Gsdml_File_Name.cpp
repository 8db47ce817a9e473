/*
 * Builds a GSDML file name from three parts and sets the layout of the file-name window.
 * Gsdml_Name_Prefix picks the older or newer prefix by whether the product type has a GSDML
 * variant, and Gsdml_Name_Suffix formats the date. Build_Gsdml_File_Name joins the prefix, the
 * user's part and the suffix. Is_Gsdml_User_Part decides whether a typed part may be joined at
 * all.
 */
#include "descriptions/Gsdml_File_Name.h"

#include "app/Common_Routines.h"
#include "app/Maker_Identity.h"
#include "app/Product_Profile.h"
#include "descriptions/Gsdml_Writer.h"
#include "platform/Ansi_Text.h"
#include "settings/ParGen_Limits.h"

#include <cstdio>

namespace weldar {

std::string Gsdml_Name_Prefix(int product_type) {
  if (!Has_Gsdml_Variant(product_type))
    return "GSDML-V2.25-" + std::string(Maker().Name) + "-";
  std::string code;
  // Only the dashes are dropped, so a code such as "AB-1" gives "AB1".
  for (char c : Profile_Of(product_type).Device_Code)
    if (c != '-')
      code += c;
  return "GSDML-V2.31-" + std::string(Maker().Name) + "-" + code;
}

std::string Gsdml_Name_Suffix(const std::tm& date) {
  char buf[32];
  // tm_year counts from 1900 and tm_mon from 0, hence the shifts.
  std::snprintf(buf, sizeof buf, "-%04d%02d%02d.xml", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
  return buf;
}

std::string Build_Gsdml_File_Name(std::string_view prefix, std::string_view user_part,
                                  std::string_view suffix) {
  std::string name(prefix);
  // Blankness is judged on the trimmed text, but the untrimmed part is appended.
  if (!Trim_Blanks(user_part).empty()) {
    if (user_part.front() != '_')
      name += '_';
    name += user_part;
  }
  name += suffix;
  return name;
}

bool Is_Gsdml_User_Part(std::string_view user_part) {
  if (!Is_Single_Line_Text(user_part) || user_part.find_first_of("\\/:*?\"<>|\x7F") != std::string_view::npos)
    return false;
  // Well-formed UTF-8 has at least as many bytes as UTF-16 code units.
  return user_part.size() <= Max_Gsdml_User_Part ||
         Utf8_To_Utf16(user_part).size() <= static_cast<size_t>(Max_Gsdml_User_Part);
}

File_Name_Window_Layout Compute_File_Name_Window_Layout(int product_type) {
  File_Name_Window_Layout l;
  if (Gsdml_Wide_Name_Window(product_type)) {
    l.Client_Width = 550;
    l.User_Left = 189;
    l.Suffix_Left = 457;
  }
  return l;
}

} // namespace weldar
