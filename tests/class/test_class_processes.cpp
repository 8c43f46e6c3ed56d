// Two bombdrop-class processes on one PostgreSQL behind an HTTP proxy, as a school server or a
// district runs them: a teacher's page connected through the proxy to one process sees within a
// second a drop posted to the other.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "app/task_facts.h"
#include "class_load/load.h"
#include "postgres.h"
#include "restartable_server.h"
#include "server_process.h"

namespace bombdrop::classroom::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Runs two server processes on one database with haproxy in front, and checks that a drop posted
// straight to one of them reaches an event stream held open by the other. Proxy writes its
// configuration when constructed and launches haproxy in Start, which needs the servers already
// running because its readiness check is a request passed through to one of them. A LiveConnection
// reads its stream on a thread of its own and publishes what it learns under one mutex, where the
// test waits for it. Posts go around the proxy, so the test knows which process took each drop.
constexpr const char* kHaproxy = "/usr/sbin/haproxy";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Debian's haproxy in the foreground with a configuration of the test's own: one front on a free
// port, the two processes behind it in turn, and each answer naming the process that gave it.
class Proxy {
 public:
  Proxy(const std::string& folder, int port_a, int port_b) : folder_(folder), port_(FreePort()) {
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before Start hands its path to haproxy.
    std::ofstream(folder_ + "/haproxy.cfg")
        << "global\n"
           "  maxconn 200\n"
           "defaults\n"
           "  mode http\n"
           "  timeout connect 2s\n"
           "  timeout client 60s\n"
           "  timeout server 60s\n"
           "frontend school\n"
           "  bind 127.0.0.1:"
        << port_
        << "\n"
           "  default_backend processes\n"
           "backend processes\n"
           "  balance roundrobin\n"
           "  http-response set-header X-Bombdrop-Process %[srv_name]\n"
           "  server a 127.0.0.1:"
        << port_a << "\n  server b 127.0.0.1:" << port_b << "\n";
  }
  ~Proxy() {
    // Zero means there is no child to end: never started, or already reaped in Start. The test
    // matters, as kill() with 0 would signal the test's own process group.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Ready means a request came back through the proxy with 200, not merely that the process
  // exists. On failure `why` gets haproxy's own output, read from the log.
  bool Start(std::string* why) {
    const std::string cfg = folder_ + "/haproxy.cfg", log = folder_ + "/haproxy.out";
    pid_ = fork();
    // The child makes only system calls before exec; both paths were built before the fork.
    if (pid_ == 0) {
      const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, 1);
      dup2(fd, 2);
      // With -db haproxy stays in the foreground, so pid_ remains the process to signal and wait
      // for.
      execl(kHaproxy, kHaproxy, "-db", "-f", cfg.c_str(), static_cast<char*>(nullptr));
      // Reached only if exec failed. _exit skips the exit handlers and buffered output that the
      // child copied from the test binary.
      _exit(127);
    }
    httplib::Client client(url());
    client.set_connection_timeout(1);
    for (int i = 0; i < 100; ++i) {  // at most 10 s
      // Reaps a haproxy that ended early, for example over a configuration it rejects. Clearing
      // pid_ keeps the destructor from signalling a process that is gone.
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = 0;
        break;
      }
      if (auto res = client.Get("/api/lesson"); res && res->status == 200) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    *why = "haproxy did not pass a request on:\n" + ReadFile(log);
    return false;
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  std::string folder_;
  int port_;
  pid_t pid_ = 0;
};

// A teacher's page's live connection: the process that took it (as the proxy names it) and the
// numbers of the drops it has shown.
class LiveConnection {
 public:
  LiveConnection(const std::string& url, const std::string& key) {
    client_ = std::make_unique<httplib::Client>(url);
    client_->set_bearer_token_auth(key.c_str());
    client_->set_read_timeout(60);
    // Get blocks for as long as the stream is open, hence the thread. It is started in the body,
    // when the mutex and the fields declared below thread_ have been constructed.
    thread_ = std::thread([this] {
      std::string pending;
      client_->Get(
          "/api/teacher/events", {{"Accept", "text/event-stream"}},
          [&](const httplib::Response& response) {
            // Called when the headers arrive, while Get is still running; this is what lets
            // Process answer for a stream that has not ended.
            std::lock_guard lock(mutex_);
            status_ = response.status;
            process_ = response.get_header_value("X-Bombdrop-Process");
            changed_.notify_all();
            // False for a refusal cancels the request, so Get returns and ended_ is set below.
            return response.status == 200;
          },
          [&](const char* data, std::size_t length) {
            // `pending` lives outside this callback because a chunk may stop in the middle of an
            // event.
            pending.append(data, length);
            for (const classload::ServerEvent& e : classload::TakeEvents(pending)) {
              if (e.name != "drop") continue;
              // With exceptions off, bad JSON gives a discarded value, which is not an object and
              // is skipped by the next check.
              const Json drop = Json::parse(e.data, nullptr, false);
              if (!drop.is_object() || !drop.contains("number")) continue;
              std::lock_guard lock(mutex_);
              numbers_.push_back(drop["number"].get<std::int64_t>());
              changed_.notify_all();
            }
            return true;
          });
      std::lock_guard lock(mutex_);
      ended_ = true;
      changed_.notify_all();
    });
  }
  ~LiveConnection() {
    // stop() is repeated because it may come before Get has a socket to close. At most 50 rounds
    // of 100 ms, about 5 s, pass before the join.
    for (int i = 0; i < 50; ++i) {
      client_->stop();
      std::unique_lock lock(mutex_);
      if (changed_.wait_for(lock, std::chrono::milliseconds(100), [&] { return ended_; })) break;
    }
    thread_.join();
  }

  // The process that took it; empty when it was refused or not opened within 5 s.
  std::string Process() {
    std::unique_lock lock(mutex_);
    // ended_ is part of the condition so that a connection that failed without any response does
    // not take the whole 5 s.
    changed_.wait_for(lock, std::chrono::seconds(5), [&] { return status_ != 0 || ended_; });
    return status_ == 200 ? process_ : std::string();
  }

  // Searches the numbers already received before it waits, so a drop shown before the call counts
  // too; each new one wakes it to search again.
  bool Shows(std::int64_t number, std::chrono::milliseconds within) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, within, [&] {
      return std::find(numbers_.begin(), numbers_.end(), number) != numbers_.end();
    });
  }

 private:
  std::unique_ptr<httplib::Client> client_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int status_ = 0;
  std::string process_;
  std::vector<std::int64_t> numbers_;
  bool ended_ = false;
};

std::string Drop(std::int64_t number, int variant) {
  const int height = kTask.heights_m[2];
  // Taken from the same task and height as the body's other fields, so the drop agrees with
  // itself.
  const double right = RightDistance(kTask, height);
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  return Json{{"number", number},        {"height", height},   {"distance", 300},
              {"right_distance", right}, {"hit", false},       {"began", now - 5000},
              {"latency_ms", 5000},      {"variant", variant}, {"language", "ru"}}
      .dump();
}

TEST(TwoProcesses, ALiveConnectionThroughTheProxySeesDropsPostedToTheOtherProcess) {
  BOMBDROP_NEED_POSTGRES(pg);
  if (access(kHaproxy, X_OK) != 0)
    GTEST_SKIP() << kHaproxy << " is missing (Debian's haproxy; scripts/setup --test installs it)";
  TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  fs::create_directory(folder.path() + "/a");
  fs::create_directory(folder.path() + "/b");
  const std::string database = pg->NewDatabase();
  std::map<std::string, std::unique_ptr<RestartableServer>> processes;
  std::string why;
  for (const char* name : {"a", "b"}) {  // one after the other: the first makes the key
    auto p = std::make_unique<RestartableServer>(database, folder.path() + "/" + name);
    ASSERT_TRUE(p->Start(&why)) << why;
    processes[name] = std::move(p);
  }
  const std::string key = processes["a"]->teacher_key();
  ASSERT_EQ(processes["b"]->teacher_key(), key) << "one database, one teacher's key";
  Proxy proxy(folder.path(), processes["a"]->port(), processes["b"]->port());
  ASSERT_TRUE(proxy.Start(&why)) << why;

  // The proxy passes connections on in turn: a few are enough to have one on each process.
  std::map<std::string, std::unique_ptr<LiveConnection>> on;
  // Process settles each connection before the next is opened. One that lands on a process already
  // held is closed at the end of its round; landing on a and then b ends the loop after two.
  for (int i = 0; i < 6 && on.size() < 2; ++i) {
    auto connection = std::make_unique<LiveConnection>(proxy.url(), key);
    const std::string process = connection->Process();
    ASSERT_TRUE(process == "a" || process == "b")
        << "the live feed through the proxy: '" << process << "'";
    if (!on.count(process)) on[process] = std::move(connection);
  }
  ASSERT_EQ(on.size(), 2u);

  httplib::Client pupil_a(processes["a"]->url()), pupil_b(processes["b"]->url());
  auto joined =
      pupil_a.Post("/api/join", R"({"name": "Аня", "device": "browser"})", "application/json");
  ASSERT_TRUE(joined && joined->status == 200) << (joined ? joined->body : "no answer");
  const Json me = Json::parse(joined->body);
  // Process a issued this token and b is given it too, so b has to know a pupil who never joined
  // through it.
  const httplib::Headers token = {{"Authorization", "Bearer " + me["token"].get<std::string>()}};
  const int variant = me["pupil"]["variant"].get<int>();

  struct Case {
    httplib::Client& posted_to;
    const char* seen_on;
  };
  // Drop 1 goes to b and is awaited on a, drop 2 goes to a and is awaited on b. The numbers differ
  // because both are the same pupil's.
  const Case cases[] = {{pupil_b, "a"}, {pupil_a, "b"}};
  std::int64_t number = 0;
  for (const Case& c : cases) {
    ++number;
    auto posted = c.posted_to.Post("/api/drops", token, Drop(number, variant), "application/json");
    ASSERT_TRUE(posted && posted->status == 200) << (posted ? posted->body : "no answer");
    EXPECT_TRUE(on[c.seen_on]->Shows(number, std::chrono::seconds(1)))
        << "drop " << number << " not shown within a second on process " << c.seen_on;
  }
}

}  // namespace
}  // namespace bombdrop::classroom::testing
