// A real bombdrop-class of a test's own: started on a free port of 127.0.0.1 with a database and
// a small page, talked to over plain sockets (from any loopback source address, so that the
// per-address limits of one case leave the next alone), stopped with SIGTERM.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace bombdrop::classroom::testing {

struct Reply {
  int status = 0;                                   // 0: the connection closed without an answer
  std::multimap<std::string, std::string> headers;  // names in lowercase
  std::string body;

  std::string Header(const std::string& name) const;
  nlohmann::json Json() const;  // the body; null when it is not JSON
  std::string Error() const;    // the body's "error", or ""
};

// The bytes `raw` sent as they are from `source`; the answer read until the server closes, or
// none when not `wait`: the connection is dropped at once.
Reply Exchange(int port, const std::string& raw, const std::string& source = "127.0.0.1",
               bool wait = true);

struct Call {
  std::string method = "GET";
  std::string path = "/";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string source = "127.0.0.1";
};
// One request with Host and Connection: close, Content-Length and a JSON Content-Type when it has
// a body (unless `headers` name their own).
Reply Send(int port, const Call& call);

// A streaming GET (the live feed): opened at construction, read piece by piece.
class Stream {
 public:
  Stream(int port, const std::string& path, const std::string& key);
  ~Stream();
  // Reads until the text received holds `needle`; false when `timeout` passes or the server
  // closes first.
  bool WaitFor(const std::string& needle, std::chrono::milliseconds timeout);
  // Whether the server closes the stream within `timeout`.
  bool WaitForEnd(std::chrono::milliseconds timeout);
  const std::string& received() const { return received_; }

 private:
  int fd_ = -1;
  std::string received_;
};

class ServerProcess {
 public:
  // Starts bombdrop-class with `database` (an SQLite path or a PostgreSQL URL) and `extra`
  // options; waits for its "listening on" line. A failure to start fails the calling test.
  explicit ServerProcess(const std::string& database, std::vector<std::string> extra = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool started() const { return port_ > 0; }
  int port() const { return port_; }
  const std::string& key() const { return key_; }
  const std::string& output() const { return output_; }

  // SIGTERM, then the exit status once it has ended (-1 when it had to be killed).
  int Stop();

  Reply Send(Call call) const { return testing::Send(port_, call); }
  // A teacher's request with the key.
  Reply Teacher(const std::string& method, const std::string& path,
                const std::string& body = "") const;
  // The current lesson as the teacher sees it.
  nlohmann::json LessonView() const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  int out_ = -1;
  std::string key_;
  std::string output_;
};

// A program's run to its end: its exit status and what it wrote on both streams.
struct Finished {
  int status = -1;
  std::string output;
};
Finished RunToEnd(const std::vector<std::string>& arguments, std::chrono::seconds timeout);

// A temporary folder of the test's own, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A small page with an inline script and style, for the server's --page.
std::string WriteTestPage(const TempFolder& folder);

// A pupil's join body and a drop record that passes every check.
std::string JoinBody(const std::string& name, const std::string& device = "browser");
nlohmann::json GoodDrop(int number);

}  // namespace bombdrop::classroom::testing
