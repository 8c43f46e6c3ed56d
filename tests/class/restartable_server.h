// A bombdrop-class process of a test's own on a free port of 127.0.0.1, which the test stops the
// way it likes (SIGTERM as Ctrl+C does, SIGKILL as a power cut does) and starts again on the same
// port and database, as a teacher does after either.
#pragma once

#include <sys/types.h>

#include <string>

namespace bombdrop::classroom::testing {

// A port of 127.0.0.1 that nothing listens on now.
int FreePort();

class RestartableServer {
 public:
  // `folder` keeps its printed output.
  RestartableServer(std::string database, std::string folder);
  ~RestartableServer();  // kills it if still running
  RestartableServer(const RestartableServer&) = delete;
  RestartableServer& operator=(const RestartableServer&) = delete;

  // Starts it (the first time on a port it picks, then on that one again) and waits until it
  // listens, has printed the teacher's key and answers; false with the reason (and its output)
  // when it does not.
  bool Start(std::string* why);
  // Sends `signal` and waits for the end (at most 10 s, then SIGKILL); the wait status.
  int Stop(int signal);

  pid_t pid() const { return pid_; }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  const std::string& teacher_key() const { return key_; }
  std::string Output() const;  // what it printed in its latest start

 private:
  std::string database_;
  int port_ = 0;
  std::string folder_;
  int starts_ = 0;
  pid_t pid_ = 0;
  std::string key_;
};

}  // namespace bombdrop::classroom::testing
