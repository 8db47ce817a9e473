#include "descriptions/Gsdml_File_Name.h"

#include "app/Common_Routines.h"
#include "app/Maker_Identity.h"
#include "app/Product_Profile.h"
#include "descriptions/Gsdml_Writer.h"

#include <cstdio>

namespace weldar {

std::string Gsdml_Name_Prefix(int product_type) {
  if (!Has_Gsdml_Variant(product_type))
    return "GSDML-V2.25-" + std::string(Maker().Name) + "-";
  std::string code;
  for (char c : Profile_Of(product_type).Device_Code)
    if (c != '-')
      code += c;
  return "GSDML-V2.31-" + std::string(Maker().Name) + "-" + code;
}

std::string Gsdml_Name_Suffix(const std::tm& date) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "-%04d%02d%02d.xml", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
  return buf;
}

std::string Build_Gsdml_File_Name(std::string_view prefix, std::string_view user_part,
                                  std::string_view suffix) {
  std::string name(prefix);
  if (!Trim_Blanks(user_part).empty()) {
    if (user_part.front() != '_')
      name += '_';
    name += user_part;
  }
  name += suffix;
  return name;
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
