#pragma once
// The HTTP GET of the update check over Qt Network. The request runs in a
// local event loop, so the windows keep painting while it waits; it gives up
// after the request's time-out and as soon as the reply grows beyond
// Max_Bytes.
#include "platform/Http_Client.h"

namespace weldar {

class Qt_Http_Client : public Http_Client {
public:
  std::optional<std::string> Get(const Http_Request& request) override;
};

} // namespace weldar
