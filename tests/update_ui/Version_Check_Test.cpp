// The update check over Qt Network against a small HTTP server on loopback.
#include "platform/ui/Qt_Http_Client.h"
#include "update/Update_Check.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace weldar {

using namespace std::chrono_literals;

namespace {

// Answers each connection with a fixed response (or with nothing), and
// keeps the last request it read.
class Tiny_Http_Server {
public:
  // sin_port stays zero, so the kernel picks a free loopback port, and getsockname reads it back
  // into Port. The worker thread starts serving during construction.
  explicit Tiny_Http_Server(std::string response) : Response(std::move(response)) {
    Fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(Fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(Fd, 4);
    socklen_t len = sizeof a;
    ::getsockname(Fd, reinterpret_cast<sockaddr*>(&a), &len);
    Port = ntohs(a.sin_port);
    Worker = std::thread([this] { Serve(); });
  }
  // Serve checks Stop at least every 20 ms, including while holding a silent connection, so join
  // returns soon after Stop is set.
  ~Tiny_Http_Server() {
    Stop = true;
    Worker.join();
    ::close(Fd);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(Port); }
  std::string Request;

private:
  // Reads until the blank line that ends the headers, or until the peer closes. With an empty
  // Response it holds the connection open without replying until Stop, so the client has to time
  // out.
  void Serve() {
    while (!Stop) {
      pollfd p{Fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0)
        continue;
      int c = ::accept(Fd, nullptr, nullptr);
      std::string in;
      char buf[1024];
      while (in.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0)
          break;
        in.append(buf, static_cast<size_t>(n));
      }
      Request = in;
      if (!Response.empty())
        ::send(c, Response.data(), Response.size(), MSG_NOSIGNAL);
      else
        while (!Stop)
          std::this_thread::sleep_for(10ms);
      ::close(c);
    }
  }
  int Fd = -1;
  uint16_t Port = 0;
  std::string Response;
  std::atomic<bool> Stop{false};
  std::thread Worker;
};

// Builds an HTTP/1.0 reply whose Content-Length equals the body's byte count.
std::string Reply(const std::string& status, const std::string& body) {
  return "HTTP/1.0 " + status +
         "\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

} // namespace

TEST(Version_Check, A_Newer_Version_On_The_Server) {
  Tiny_Http_Server server(Reply("200 OK", "VER. 1.302\r\n"));
  Qt_Http_Client http;
  // The same server URL fills both fields. The checks that follow see product 12 sent as CZ012,
  // the Accept header present and no Cookie.
  EXPECT_TRUE(Check_Version(12, Update_Server{server.Url(), server.Url()}, http));
  EXPECT_EQ(server.Request.rfind("GET /home/download/GetversionSW.asp?nomesw=CZ012 HTTP/1.", 0), 0u)
      << server.Request;
  EXPECT_NE(server.Request.find("Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"),
            std::string::npos);
  EXPECT_EQ(server.Request.find("Cookie"), std::string::npos);
}

// Each case has to fail within 3 s: a 404 status, a body past Max_Bytes 256 (5000 spaces), or no
// reply at all, which relies on the 300 ms Timeout.
TEST(Version_Check, Failures_Give_No_Reply) {
  struct Case {
    const char* Name;
    std::string Response;
  } cases[] = {
      {"not found", Reply("404 Not Found", "VER. 9.999")},
      {"a long reply", Reply("200 OK", "VER. 9.999" + std::string(5000, ' '))},
      {"no answer", ""},
  };
  for (const auto& c : cases) {
    Tiny_Http_Server server(c.Response);
    Qt_Http_Client http;
    Http_Request r;
    r.Url = server.Url() + "/home/download/GetversionSW.asp?nomesw=CZ012";
    r.Timeout = 300ms;
    r.Max_Bytes = 256;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(http.Get(r)) << c.Name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << c.Name;
  }
  Qt_Http_Client http;
  // A non-HTTP scheme fails, and so does a port with no listener.
  EXPECT_FALSE(http.Get({"file:///etc/hostname", {}, 300ms, 256}));
  EXPECT_FALSE(http.Get({"http://127.0.0.1:1/", {}, 300ms, 256})) << "nothing listens";
}

} // namespace weldar
