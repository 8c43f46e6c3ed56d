/*
 * Talks HTTP to a server over plain sockets and runs that server, or another program, as a child
 * whose output comes back through a pipe. Send builds a request, Exchange carries its bytes, and
 * Parse is run on the growing answer until it is whole. ReadSome serves sockets and pipes alike,
 * and the loops around it decide when to give up. ServerProcess must first read the port and key
 * from the child's output, since its later requests use them.
 */
#include "server_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "app/task_facts.h"

namespace bombdrop::classroom::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Binds to `source` with port 0, so the kernel picks the local port while the server sees the
// chosen address. Returns a descriptor the caller must close, or -1 with nothing left open.
int Connect(int port, const std::string& source) {
  // Close-on-exec keeps the connection out of servers forked later; an inherited copy would hold
  // it open after the test closes its own.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // Many short connections from one source address leave its ports waiting: they may be taken
  // again.
  const int reuse = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  inet_pton(AF_INET, source.c_str(), &from.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Reads what is there within `timeout`; false once the peer has closed (or on an error).
bool ReadSome(int fd, std::string& into, std::chrono::milliseconds timeout) {
  pollfd p{fd, POLLIN, 0};
  // A timeout returns true with nothing appended, so true means "not ended yet" rather than "got
  // data".
  if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return true;
  char buffer[65536];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got <= 0) return false;
  into.append(buffer, static_cast<std::size_t>(got));
  return true;
}

// Works on a partial answer too: status stays 0 until the blank line after the headers has
// arrived, which Exchange uses to go on reading. The body is kept as sent, with no decoding of
// chunks.
Reply Parse(const std::string& raw) {
  Reply reply;
  const std::size_t head_end = raw.find("\r\n\r\n");
  if (head_end == std::string::npos) return reply;
  std::istringstream head(raw.substr(0, head_end));
  std::string line;
  std::getline(head, line);
  // The code starts at offset 9: "HTTP/1.1 404 Not Found" gives 404, as atoi stops at the space.
  // Twelve characters are the least that hold all three digits.
  if (line.rfind("HTTP/1.", 0) != 0 || line.size() < 12) return reply;
  reply.status = std::atoi(line.c_str() + 9);
  while (std::getline(head, line)) {
    // getline splits at \n only, so the \r of the line ending is still there.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    reply.headers.emplace(Lower(line.substr(0, colon)), value);
  }
  reply.body = raw.substr(head_end + 4);
  return reply;
}

std::string ServerPath() {
  return BOMBDROP_CLASS_SERVER;
}

}  // namespace

std::string Reply::Header(const std::string& name) const {
  auto it = headers.find(Lower(name));
  return it == headers.end() ? std::string() : it->second;
}

// Bad JSON does not throw but gives the library's discarded value, which is not an object, so
// Error() returns "" for it.
nlohmann::json Reply::Json() const {
  return nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
}

std::string Reply::Error() const {
  const nlohmann::json value = Json();
  if (value.is_object() && value.contains("error") && value["error"].is_string()) {
    return value["error"].get<std::string>();
  }
  return {};
}

Reply Exchange(int port, const std::string& raw, const std::string& source, bool wait) {
  const int fd = Connect(port, source);
  if (fd < 0) return {};
  // MSG_NOSIGNAL turns a write to a closed connection into an error; SIGPIPE would end the whole
  // test binary.
  send(fd, raw.data(), raw.size(), MSG_NOSIGNAL);
  if (!wait) {
    close(fd);
    return {};
  }
  std::string answer;
  // Read until the answer is whole: the server may keep the connection open after it.
  const auto whole = [&] {
    // Needs a Content-Length: with 5 announced and "hel" received, 3 < 5 keeps the loop reading.
    // An answer without that header is read until the server closes or 20 s pass.
    const Reply reply = Parse(answer);
    const std::string length = reply.Header("content-length");
    return reply.status != 0 && !length.empty() &&
           reply.body.size() >= std::strtoull(length.c_str(), nullptr, 10);
  };
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < deadline && !whole() &&
         ReadSome(fd, answer, std::chrono::milliseconds(200))) {
  }
  close(fd);
  return Parse(answer);
}

Reply Send(int port, const Call& call) {
  std::string raw = call.method + " " + call.path +
                    " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                    "\r\nConnection: close\r\n";
  bool typed = false;
  for (const auto& [name, value] : call.headers) {
    raw += name + ": " + value + "\r\n";
    typed = typed || Lower(name) == "content-type";
  }
  // A POST with an empty body still gets Content-Length: 0, which tells the server that no body
  // follows.
  if (!call.body.empty() || call.method == "POST") {
    if (!typed) raw += "Content-Type: application/json\r\n";
    raw += "Content-Length: " + std::to_string(call.body.size()) + "\r\n";
  }
  raw += "\r\n" + call.body;
  return Exchange(port, raw, call.source);
}

// A failed connection leaves fd_ at -1: WaitFor then returns false unless the needle is empty, and
// WaitForEnd counts it as ended.
Stream::Stream(int port, const std::string& path, const std::string& key) {
  fd_ = Connect(port, "127.0.0.1");
  const std::string raw =
      "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + key + "\r\n\r\n";
  if (fd_ >= 0) send(fd_, raw.data(), raw.size(), MSG_NOSIGNAL);
}

Stream::~Stream() {
  if (fd_ >= 0) close(fd_);
}

bool Stream::WaitFor(const std::string& needle, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // Searches everything received since the start, headers included, before looking at the clock.
  // Text that arrived during an earlier wait therefore matches at once, and waiting twice for the
  // same needle does not wait for a second copy.
  while (received_.find(needle) == std::string::npos) {
    if (Clock::now() >= deadline || fd_ < 0) return false;
    if (!ReadSome(fd_, received_, std::chrono::milliseconds(100))) return false;
  }
  return true;
}

bool Stream::WaitForEnd(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    // Data arriving meanwhile is kept in received_, so a test can still look at it afterwards.
    if (fd_ < 0 || !ReadSome(fd_, received_, std::chrono::milliseconds(100))) return true;
  }
  return false;
}

ServerProcess::ServerProcess(const std::string& database, std::vector<std::string> extra) {
  std::vector<std::string> arguments = {ServerPath(), "--port",     "0",     "--listen",
                                        "127.0.0.1",  "--database", database};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  int pipe_fds[2];
  // O_CLOEXEC closes both pipe ends at exec, while the copies dup2 makes on 1 and 2 lack the flag
  // and stay open for the server.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipe";
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    dup2(pipe_fds[1], 1);
    dup2(pipe_fds[1], 2);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    setenv("LC_ALL", "C.UTF-8", 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The parent must drop its write end, or the pipe would never report its end once the server
  // exits.
  close(pipe_fds[1]);
  out_ = pipe_fds[0];
  const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
  const std::regex key("#key=([0-9a-f]{64})");
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  std::smatch match;
  while (Clock::now() < deadline) {
    // False means the server closed its output, most likely by exiting, so there is no point in
    // waiting out the 30 s.
    if (!ReadSome(out_, output_, std::chrono::milliseconds(100))) break;
    if (std::regex_search(output_, match, listening)) {
      port_ = std::atoi(match[1].str().c_str());
      // Reuses `match`, so port_ has to be taken from it first. key_ stays empty when the output
      // read so far holds no key.
      if (std::regex_search(output_, match, key)) key_ = match[1].str();
      return;
    }
  }
  ADD_FAILURE() << "bombdrop-class did not start:\n" << output_;
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) Stop();
  if (out_ >= 0) close(out_);
}

// Returns the exit code, or 128 plus the signal number if a signal ended it: SIGTERM (15) gives
// 143. Resetting pid_ makes a second call return -1 and leaves the destructor nothing to stop.
int ServerProcess::Stop() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(pid_, &status, WNOHANG)) == 0 && Clock::now() < deadline) {
    // Keeps emptying the pipe while waiting: a server blocked on a full pipe could not finish its
    // shutdown.
    ReadSome(out_, output_, std::chrono::milliseconds(20));
  }
  if (ended == 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return -1;
  }
  // Collects the last lines written before the exit, so output() holds them after Stop.
  while (ReadSome(out_, output_, std::chrono::milliseconds(50))) {
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

Reply ServerProcess::Teacher(const std::string& method, const std::string& path,
                             const std::string& body) const {
  return Send({method, path, {{"Authorization", "Bearer " + key_}}, body, "127.0.0.1"});
}

// Takes two requests: the list names the current lesson's number, and 3 leads to
// /api/teacher/lessons/3. Null when the list is not answered with 200.
nlohmann::json ServerProcess::LessonView() const {
  const Reply lessons = Teacher("GET", "/api/teacher/lessons");
  if (lessons.status != 200) return {};
  const Reply view = Teacher(
      "GET", "/api/teacher/lessons/" + std::to_string(lessons.Json()["current"].get<long>()));
  return view.Json();
}

// One deadline covers both reading the output and waiting for the exit. The status stays -1 when
// the pipe fails, time runs out or a signal ends the program; output read by then is kept.
Finished RunToEnd(const std::vector<std::string>& arguments, std::chrono::seconds timeout) {
  Finished finished;
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return finished;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], 1);
    dup2(pipe_fds[1], 2);
    // execv wants pointers to non-const characters, which the const arguments cannot give.
    std::vector<std::string> copy = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copy) argv.push_back(argument.data());
    argv.push_back(nullptr);
    setenv("LC_ALL", "C.UTF-8", 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipe_fds[1]);
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline &&
         ReadSome(pipe_fds[0], finished.output, std::chrono::milliseconds(100))) {
  }
  close(pipe_fds[0]);
  int status = 0;
  pid_t ended = 0;
  // The end of output is not yet the end of the process, so its exit is polled separately.
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (ended == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return finished;
  }
  finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return finished;
}

TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "bombdrop-class-test-XXXXXX").string();
  // mkdtemp replaces the X's in place. On failure path_ stays empty, and the destructor then
  // removes nothing.
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempFolder::~TempFolder() {
  // With an error_code remove_all reports failure there instead of throwing out of a destructor.
  std::error_code error;
  if (!path_.empty()) fs::remove_all(path_, error);
}

std::string WriteTestPage(const TempFolder& folder) {
  const std::string path = folder.File("bombdrop.html");
  // The temporary stream is flushed and closed at the end of this statement, so the page is on
  // disk before its path is returned.
  std::ofstream(path) << "<!doctype html>\n<html lang=\"ru\">\n<HEAD>\n<title>t</title>\n"
                         "<style>body{margin:0}</style>\n</HEAD>\n<body>\n"
                         "<script src=\"/never.js\"></script>\n"
                         "<script>document.title='x';</script>\n</body>\n</html>\n";
  return path;
}

std::string JoinBody(const std::string& name, const std::string& device) {
  return nlohmann::json{{"name", name}, {"device", device}}.dump();
}

nlohmann::json GoodDrop(int number) {
  // Height and right distance both come from kTask, so the record stays consistent if the task's
  // figures change. `began` grows by 1 ms per number: drop 3 has 1700000000003.
  const int height = kTask.heights_m[4];
  return {{"number", number},   {"height", height},
          {"distance", 250},    {"right_distance", bombdrop::RightDistance(kTask, height)},
          {"hit", false},       {"began", 1700000000000LL + number},
          {"latency_ms", 4200}, {"variant", 7},
          {"language", "ru"}};
}

}  // namespace bombdrop::classroom::testing
