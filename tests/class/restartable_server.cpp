/*
 * Runs the server as a child process that can be stopped and started again on the same port. Start
 * forks it with its output going to a file numbered by start, then polls that file for the key and
 * port and asks for a page over HTTP before reporting success. Stop signals the child and reaps
 * it. Both rely on pid_, which is above 0 only while a child is still to be reaped.
 */
#include "restartable_server.h"

#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "class_load/load.h"

namespace bombdrop::classroom::testing {

// Binding to port 0 makes the kernel pick a port, which getsockname reads back; 0 when either call
// fails.
int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) == 0)
    port = ntohs(a.sin_port);
  close(s);
  return port;
}

RestartableServer::RestartableServer(std::string database, std::string folder)
    : database_(std::move(database)), folder_(std::move(folder)) {}

RestartableServer::~RestartableServer() {
  if (pid_ > 0) Stop(SIGKILL);
}

std::string RestartableServer::Output() const {
  std::ifstream in(folder_ + "/server-" + std::to_string(starts_) + ".out");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool RestartableServer::Start(std::string* why) {
  // Counted before the file name is built, so Output() reads the file of this start: server-1.out,
  // then server-2.out.
  ++starts_;
  const std::string out = folder_ + "/server-" + std::to_string(starts_) + ".out";
  std::vector<std::string> words = {BOMBDROP_CLASS_SERVER, "--listen",   "127.0.0.1", "--port",
                                    std::to_string(port_), "--database", database_};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  pid_ = fork();
  if (pid_ == 0) {
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    dup2(fd, 2);
    execv(argv[0], argv.data());
    // _exit skips the exit handlers and stdio buffers copied from the parent. A failed execv thus
    // shows below as wait status 32512, which is 127 * 256.
    _exit(127);
  }
  if (pid_ < 0) {
    *why = "fork failed";
    pid_ = 0;
    return false;
  }
  // Up when it has said where it listens, printed the key and answers; at most 15 s.
  static const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
  for (int i = 0; i < 150; ++i) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // The child is reaped, so its pid may be reused: clearing it keeps Stop and the destructor
      // from signalling a stranger.
      pid_ = 0;
      *why =
          "bombdrop-class ended at its start (status " + std::to_string(status) + "):\n" + Output();
      return false;
    }
    const std::string output = Output();
    key_ = classload::TeacherKeyFromOutput(output);
    std::smatch port;
    if (!key_.empty() && std::regex_search(output, port, listening)) {
      // The first start passes port 0; keeping the printed port makes later starts ask for the
      // same one.
      port_ = std::atoi(port[1].str().c_str());
      httplib::Client client(url());
      client.set_connection_timeout(1);
      if (auto res = client.Get("/api/lesson"); res && res->status == 200) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  *why = "bombdrop-class did not answer within 15 s:\n" + Output();
  Stop(SIGKILL);
  return false;
}

// Returns the raw wait status, not an exit code, or -1 when no child is running.
int RestartableServer::Stop(int signal) {
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  int status = 0;
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = 0;
      return status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  pid_ = 0;
  return status;
}

}  // namespace bombdrop::classroom::testing
