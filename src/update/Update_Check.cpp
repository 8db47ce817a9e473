/*
 * Reads the optional host setting file, builds the version query and download addresses from the
 * product profile's codes, and compares the server's version text with the running one.
 * Check_Version sends one GET through the given Http_Client, with the reply size capped. A missing
 * reply, an unreadable version text or a setting file that fails to load all yield false. Versions
 * are compared as four-digit numbers taken from fixed character positions.
 */
#include "update/Update_Check.h"

#include "app/Common_Routines.h"
#include "app/Maker_Identity.h"
#include "app/Product_Profile.h"
#include "platform/Weldar_Error.h"
#include "platform/Xml_Doc.h"

#include <algorithm>
#include <cctype>

namespace weldar {

namespace {

// The longest reply read: "VER. " and a version text, with room for blanks
// and line ends.
constexpr size_t Max_Reply = 256;

std::string Host_Setting(pugi::xml_node root, const char* name, const std::string& fallback) {
  std::string text(Trim_Blanks(Child_Text(root, name)));
  // Trailing slashes are stripped so that joining with "/home/..." gives no doubled slash. A text
  // that Is_Http_Url rejects keeps the fallback.
  while (text.ends_with('/'))
    text.pop_back();
  return Is_Http_Url(text) ? text : fallback;
}

} // namespace

Update_Server Read_Update_Server(const std::filesystem::path& app_folder) {
  const std::string host(Maker().Web_Host);
  Update_Server server{host, host};
  std::filesystem::path file = app_folder / Update_Server_File_Name;
  std::error_code ec;
  // An error while checking for the file leaves exists false, so the defaults are returned as if
  // the file were absent.
  if (!std::filesystem::exists(file, ec))
    return server;
  pugi::xml_document doc;
  // Per the header, a file that is not well-formed throws Weldar_Error from here. The second
  // Check_Version overload catches it.
  Load_Xml_File(doc, file);
  pugi::xml_node root = Xml_Root(doc);
  server.Web_Host = Host_Setting(root, "Web_Host", server.Web_Host);
  server.Download_Host = Host_Setting(root, "Download_Host", server.Download_Host);
  return server;
}

std::string Version_Query_Url(const Update_Server& server, int product_type) {
  return server.Web_Host +
         "/home/download/GetversionSW.asp?nomesw=" + std::string(Update_Check_Profile(product_type).Sw_Code);
}

std::string Download_Link(const Update_Server& server, int product_type) {
  return server.Download_Host + "/Home/download/download.asp#" +
         std::string(Update_Check_Profile(product_type).Device_Code);
}

int Conv_Version(std::string_view text) {
  size_t blank = text.find(' ');
  // Text with no blank is read whole.
  std::string_view part = Trim_Blanks(blank == std::string_view::npos ? text : text.substr(blank + 1));
  if (part.size() < 5)
    return -1;
  int number = 0;
  // Example: "VER. 1.302" becomes "1.302" after the blank; characters 0, 2, 3 and 4 give 1302.
  // Character 1 is never checked, and anything after the fifth character is ignored, so "1.3029"
  // also gives 1302.
  for (size_t i : {0, 2, 3, 4}) {
    if (!std::isdigit(static_cast<unsigned char>(part[i])))
      return -1;
    number = number * 10 + (part[i] - '0');
  }
  return number;
}

bool Is_Newer_Version(std::string_view reply, std::string_view local_version) {
  std::string text = Upper_Ascii(Trim_Blanks(reply));
  // The text is upper-cased first, so "ver. 0.000" is also taken as the server having no version.
  if (text.empty() || text == "VER. 0.000")
    return false;
  int local = Conv_Version(local_version);
  int server = Conv_Version(text);
  // An equal version is not newer. An unreadable local or server version counts as not newer.
  return local != -1 && server != -1 && server > local;
}

bool Check_Version(int product_type, const Update_Server& server, Http_Client& http) {
  const Product_Profile& profile = Update_Check_Profile(product_type);
  Http_Request request;
  request.Url = Version_Query_Url(server, product_type);
  request.Headers = {{"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
                     {"User-Agent", "Weldar/" + std::string(profile.Version)}};
  // The reply read is limited to Max_Reply bytes.
  request.Max_Bytes = Max_Reply;
  std::optional<std::string> reply = http.Get(request);
  return reply && Is_Newer_Version(*reply, profile.Version);
}

bool Check_Version(int product_type, const std::filesystem::path& app_folder, Http_Client& http) {
  try {
    return Check_Version(product_type, Read_Update_Server(app_folder), http);
  } catch (const Weldar_Error&) {
    return false;
  }
}

} // namespace weldar
