#pragma once
// A small HTTP GET for the update check. The windows plug in the Qt client
// (platform/ui/Qt_Http_Client.h); tests plug in a script. Errors are not
// exceptions: a failed request gives no body.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace weldar {

struct Http_Request {
  std::string Url; // http:// or https:// only
  std::vector<std::pair<std::string, std::string>> Headers;
  std::chrono::milliseconds Timeout{10000};
  // A reply longer than this is an error: the caller reads only what it
  // expects, whatever the server sends.
  size_t Max_Bytes = 1024;
};

class Http_Client {
public:
  virtual ~Http_Client() = default;
  // The body of a successful (2xx) reply; empty on any failure (no network,
  // time-out, an HTTP error, a reply longer than Max_Bytes).
  virtual std::optional<std::string> Get(const Http_Request& request) = 0;
};

// Whether the text is an absolute http:// or https:// URL.
bool Is_Http_Url(const std::string& url);

} // namespace weldar
