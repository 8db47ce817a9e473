#pragma once
// The update check: asks the maker's web server for the newest configurator
// version of the product and compares it with the running one.
//
// The server is a setting: the optional file "Update_Server.xml" in the app
// folder,
//   <Update_Server><Web_Host>https://host</Web_Host>
//                  <Download_Host>https://host</Download_Host></Update_Server>
// names the hosts (scheme, name and port; no path) of the version query page
// and of the download page. A missing file or element keeps the maker's web
// host (Maker_Identity); a text that is not an http:// or https:// address
// is ignored.
#include "platform/Http_Client.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace weldar {

constexpr const char* Update_Server_File_Name = "Update_Server.xml";

struct Update_Server {
  std::string Web_Host;      // of the version query page
  std::string Download_Host; // of the download page
};

// The defaults, then "Update_Server.xml" of the app folder. Throws
// Weldar_Error when the file exists but is not well-formed XML.
Update_Server Read_Update_Server(const std::filesystem::path& app_folder);

// The version query of the product type (?nomesw=<configurator code>) and the
// download page with its fragment (#<device code>); types 1018 and 2004 use
// the codes of type 0.
std::string Version_Query_Url(const Update_Server& server, int product_type);
std::string Download_Link(const Update_Server& server, int product_type);

// The version number of a version text ("VER. 1.302" -> 1302, "1.301" ->
// 1301): the part after the first blank, trimmed; its first, third, fourth
// and fifth characters read as a decimal number. -1 when the part is shorter
// than five characters or those are not digits.
int Conv_Version(std::string_view text);

// Whether a server reply names a newer version than `local_version`.
bool Is_Newer_Version(std::string_view reply, std::string_view local_version);

// Asks the server; any failure counts as "no newer version" and is not
// reported. At most a short reply is read.
bool Check_Version(int product_type, const Update_Server& server, Http_Client& http);
// The same with the server of the app folder's setting; a setting file that
// cannot be read counts as a failed check.
bool Check_Version(int product_type, const std::filesystem::path& app_folder, Http_Client& http);

} // namespace weldar
