#include "platform/Http_Client.h"

#include <algorithm>
#include <cctype>

namespace weldar {

bool Is_Http_Url(const std::string& url) {
  std::string lower(url);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (std::string_view scheme : {"http://", "https://"})
    if (lower.starts_with(scheme) && lower.size() > scheme.size() && lower[scheme.size()] != '/')
      return true;
  return false;
}

} // namespace weldar
