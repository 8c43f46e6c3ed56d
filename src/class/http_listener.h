// The class server on its socket: cpp-httplib's server (or its TLS server) in front of
// ClassServer::Handle, with the limits that keep a crowd of pupils' connections, malformed
// requests and oversized bodies from harming it.
#pragma once

#include <memory>
#include <string>

#include "class/server.h"

namespace httplib {
class Server;
}

namespace bombdrop::classroom {

struct ListenSettings {
  std::string address = "0.0.0.0";
  int port = 0;                 // 0: a free one
  std::string tls_certificate;  // both given: HTTPS
  std::string tls_key;
};

class HttpListener {
 public:
  explicit HttpListener(ClassServer& server);
  ~HttpListener();

  // Binds the socket and returns the port; -1 when it cannot (the TLS files unreadable: see
  // `why`).
  int Bind(const ListenSettings& settings, std::string& why);
  // Answers requests until Stop; returns once every request in flight has been answered.
  void Run();
  // From any thread: ends the live feed's streams and the listening. Run returns afterwards.
  void Stop();

 private:
  ClassServer& server_;
  std::unique_ptr<httplib::Server> http_;
};

}  // namespace bombdrop::classroom
