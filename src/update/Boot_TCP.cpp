/*
 * Checks IPv4 text, probes whether a device answers echo requests, and prepares the launch of a
 * product's updater. Check_Connection repeats echoes through the given Echo_Client and Clock and
 * calls while_waiting between waits. Prepare_Update either passes the choices as command-line
 * arguments or writes them to the parameter file in the app folder.
 */
#include "update/Boot_TCP.h"

#include "app/Common_Routines.h"
#include "app/Projects.h"
#include "app/SNMP_Map.h"
#include "platform/Xml_Doc.h"

namespace weldar {

Valid_IP_Result Valid_IP(std::string_view text) {
  Valid_IP_Result r;
  std::string_view rest = Trim_Blanks(text);
  r.Valid = true;
  for (int i = 0; i < 4; ++i) {
    std::string_view part = rest;
    if (i < 3) {
      size_t dot = rest.find('.');
      if (dot == std::string_view::npos)
        return {r.Bytes, false};
      part = rest.substr(0, dot);
      rest.remove_prefix(dot + 1);
    }
    r.Bytes[static_cast<size_t>(i)] = std::string(Trim_Blanks(part));
    auto v = Parse_Decimal(r.Bytes[static_cast<size_t>(i)]);
    if (!v || *v < 0 || *v > 255)
      r.Valid = false;
  }
  return r;
}

Connection_Check Check_Connection(Echo_Client& echo, Clock& clock, const std::string& address,
                                  const std::function<void()>& while_waiting) {
  using namespace std::chrono_literals;
  Connection_Check c;
  const auto start = clock.Now();
  int good = 0;
  for (;;) {
    const auto attempt = clock.Now();
    Echo_Result r = echo.Echo(address, 400ms, while_waiting);
    if (r.Outcome == Echo_Result::Kind::Error) {
      // An echo error ends the check at once with message 84 and the error text.
      c.Message = 84;
      c.Error = r.Error;
      return c;
    }
    if (r.Outcome == Echo_Result::Kind::Reply)
      c.Ping_ = r.Bytes > 0 ? 1 : 2;
    if (c.Ping_ == 1) {
      ++good;
    } else {
      // An attempt takes its 400 ms even when it ended early, so a device
      // that answers without data is not flooded with requests.
      while (clock.Now() - attempt < 400ms) {
        if (while_waiting)
          while_waiting();
        clock.Sleep_For(10ms);
      }
    }
    // The check ends after two good attempts or 10 s after the start, whichever comes first.
    if (good >= 2 || clock.Now() - start >= 10000ms)
      break;
    if (while_waiting)
      while_waiting();
  }
  c.Esegui_Ping = c.Ping_ == 1;
  // Message 82 when the last result was a reply with data, 83 otherwise.
  c.Message = c.Esegui_Ping ? 82 : 83;
  return c;
}

int Get_Map_Type_018(int product_type, const std::filesystem::path& pargen) {
  return Read_SNMP_Map_Type(product_type, pargen);
}

std::filesystem::path Updater_Folder(int product_type, const std::filesystem::path& app_folder) {
  std::error_code ec;
  // The error_code form makes a failed check count as absent instead of throwing.
  if (std::filesystem::exists(app_folder / Updater_Program_Name(product_type), ec))
    return app_folder;
  return Executable_Folder();
}

Program_Request Prepare_Update(int type, const std::string& ip, const Update_Choice& choice,
                               const App_Folders& folders, const std::filesystem::path& project_folder,
                               const std::filesystem::path& updater_folder) {
  Program_Request request;
  request.Program = updater_folder / Updater_Program_Name(type);
  const Update_Folders where{folders.Master, project_folder};
  // Product-specific updaters get only their arguments; no file or environment is written.
  if (!Uses_Parameter_File(type)) {
    request.Arguments = Updater_Arguments(type, ip, choice, where);
    return request;
  }
  // The map type comes from the project's ParGen file. The parameters are written into the app
  // folder, and the environment variable tells the updater where that folder is.
  const int map_type = Get_Map_Type_018(type, Set_Files(type, project_folder).ParGen);
  Write_Update_Params(Build_Update_Params(type, ip, choice, where, map_type),
                      folders.App / Update_Params_File_Name);
  request.Environment = {{"WELDAR_APP_FOLDER", folders.App.string()}};
  return request;
}

} // namespace weldar
