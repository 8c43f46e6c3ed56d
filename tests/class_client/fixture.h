// What the class client's tests share: a data folder of their own (XDG_DATA_HOME), a free port of
// 127.0.0.1, and a replay run of the program in a lesson.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/class_client/class_session.h"
#include "platform/options.h"
#include "replay_run.h"

namespace bombdrop::testing {

// A port of 127.0.0.1 that nothing listened on a moment ago.
inline int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

// A data folder made anew for one test, named by XDG_DATA_HOME while it lives.
class DataFolder {
 public:
  DataFolder() {
    char name[] = "/tmp/bombdrop-class-client-XXXXXX";
    root_ = mkdtemp(name);
    setenv("XDG_DATA_HOME", root_.c_str(), 1);
  }
  ~DataFolder() {
    unsetenv("XDG_DATA_HOME");
    std::error_code error;
    std::filesystem::remove_all(root_, error);
  }
  std::string Folder() const { return root_ + "/bombdrop"; }

 private:
  std::string root_;
};

inline ClassAddress Local(int port) {
  return ClassAddress{"127.0.0.1", port};
}

// The program in the lesson of `server`, driven by `keys`, its snapshots kept.
inline ReplayResult RunInClass(const std::string& keys, const ClassAddress& server,
                               Language language = Language::kRu, int send_wait_ms = 0) {
  ProgramOptions program;
  program.language = language;
  program.class_server = server;
  ReplayOptions options;
  options.language = language;
  options.program = [program, send_wait_ms](Backend& backend) {
    RunProgramInClass(backend, program, send_wait_ms);
  };
  return RunReplay(keys, options);
}

}  // namespace bombdrop::testing
