/*
 * Tests the update-server version check without a network: Scripted_Http records each request and
 * returns whatever Reply holds, with an empty Reply meaning no answer. The tests cover parsing a
 * version, comparing it with the local one, the query and download addresses for each product
 * type, and reading the server setting from a file.
 */
#include "update/Update_Check.h"

#include "platform/Atomic_File.h"
#include "platform/Weldar_Error.h"
#include "support/Temp_Folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace weldar {

namespace {

// Check_Version reaches the network only through Get, so tests inspect Requests afterwards.
class Scripted_Http : public Http_Client {
public:
  std::optional<std::string> Reply;
  std::vector<Http_Request> Requests;
  std::optional<std::string> Get(const Http_Request& r) override {
    Requests.push_back(r);
    return Reply;
  }
};

} // namespace

TEST(Update_Check, Conv_Version_Reads_Digit_Point_Three_Digits) {
  struct Case {
    const char* Text;
    int Number;
  } cases[] = {
      {"VER. 1.302", 1302}, {"1.301", 1301}, {"VER. 2.1", -1},      {"VER.  1.400 ", 1400},
      {"1.400", 1400},      {"", -1},        {"VER. 1.30", -1},     {"VER. 1.3a2", -1},
      {"VER. 12.345", -1},  {"X 0.000", 0},  {"VER. 1.3021", 1302}, {"VER. A.302", -1},
  };
  // A digit, a point and three digits give the digit times 1000 plus the three, so 1.302 gives
  // 1302. A shorter fraction, a letter or a two-digit leading part gives -1, and extra trailing
  // digits are ignored.
  for (const auto& c : cases)
    EXPECT_EQ(Conv_Version(c.Text), c.Number) << '"' << c.Text << '"';
}

TEST(Update_Check, A_Newer_Server_Version_Is_Reported) {
  struct Case {
    const char* Reply;
    bool Newer;
  } cases[] = {
      {"VER. 1.301", false}, {"VER. 1.302", true},       {"ver. 0.000", false},
      {"1.400", true},       {"  VER. 1.302\r\n", true}, {"", false},
      {"VER. 2.1", false},   {"VER. 1.300", false},      {"<html>error</html>", false},
  };
  // Only a version strictly above the local 1.301 counts as newer; surrounding spaces and CRLF are
  // tolerated, and unparsable replies are never newer.
  for (const auto& c : cases)
    EXPECT_EQ(Is_Newer_Version(c.Reply, "1.301"), c.Newer) << '"' << c.Reply << '"';
}

TEST(Update_Check, Asks_The_Version_Query_Page_With_The_Configurator_Code) {
  Scripted_Http http;
  Update_Server server{"http://127.0.0.1:8080", "http://127.0.0.1:8081"};
  http.Reply = "VER. 1.302";
  EXPECT_TRUE(Check_Version(12, server, http));
  ASSERT_EQ(http.Requests.size(), 1u);
  EXPECT_EQ(http.Requests[0].Url, "http://127.0.0.1:8080/home/download/GetversionSW.asp?nomesw=CZ012");
  // The reply size is capped at no more than 1024 bytes.
  EXPECT_LE(http.Requests[0].Max_Bytes, 1024u);
  EXPECT_EQ(Download_Link(server, 12), "http://127.0.0.1:8081/Home/download/download.asp#GZ012");

  // The builds for other firms ask with the codes of type 0 (local 1.115).
  http.Reply = "VER. 1.116";
  // Product types 2004 and 1018 both ask and link with the codes of type 0.
  EXPECT_TRUE(Check_Version(2004, server, http));
  EXPECT_EQ(http.Requests.back().Url, "http://127.0.0.1:8080/home/download/GetversionSW.asp?nomesw=CZ000");
  EXPECT_EQ(Download_Link(server, 1018), "http://127.0.0.1:8081/Home/download/download.asp#GZ000");

  http.Reply.reset(); // no network
  EXPECT_FALSE(Check_Version(12, server, http));
}

TEST(Update_Check, The_Server_Is_A_Setting_Beside_The_Settings_File) {
  Temp_Folder dir;
  Update_Server d = Read_Update_Server(dir);
  EXPECT_EQ(d.Web_Host.rfind("https://", 0), 0u);
  EXPECT_EQ(d.Download_Host.rfind("https://", 0), 0u);

  Write_File_Atomic(dir / Update_Server_File_Name,
                    "<Update_Server><Web_Host>http://127.0.0.1:9/</Web_Host>"
                    "<Download_Host>file:///etc/passwd</Download_Host></Update_Server>");
  Update_Server s = Read_Update_Server(dir);
  EXPECT_EQ(s.Web_Host, "http://127.0.0.1:9");
  // The trailing slash is dropped from the web host, and a file: address is not accepted.
  EXPECT_EQ(s.Download_Host, d.Download_Host); // not a web address: the default stays

  Write_File_Atomic(dir / Update_Server_File_Name, "<Update_Server><Web_Host>");
  // An unfinished XML file throws rather than falling back to the defaults.
  EXPECT_THROW(Read_Update_Server(dir), Weldar_Error);
}

} // namespace weldar
