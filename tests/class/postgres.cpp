#include "postgres.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace bombdrop::classroom::testing {
namespace {

namespace fs = std::filesystem;

// The newest installed server: Debian keeps each major version under its own folder.
std::string FindBinaries() {
  std::vector<std::pair<int, std::string>> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
    const std::string name = entry.path().filename().string();
    const fs::path bin = entry.path() / "bin";
    if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl"))
      found.emplace_back(std::atoi(name.c_str()), bin.string());
  }
  if (found.empty()) return "";
  return std::max_element(found.begin(), found.end())->second;
}

int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

// Runs a program (as `user` when that is not us), its output appended to `log`; the exit status.
int Run(const std::string& user, std::vector<std::string> args, const std::string& log) {
  if (!user.empty()) args.insert(args.begin(), {"/usr/sbin/runuser", "-u", user, "--"});
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, 0);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (out >= 0) close(out);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Tail(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string all = text.str();
  return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

// A child that outlives nothing: it waits for the test binary to end however it ends (a crash
// included, when no destructor runs) and then stops the server and removes its folder, so that
// no postmaster is left behind holding a port.
void StartReaper(const std::string& stop_command) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  std::vector<std::string> args = {"/bin/sh", "-c", stop_command};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // Only the pipe's end is kept: the reaper must hold no file or socket of the tests'.
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != ends[0]) close(fd);
    char byte;
    while (read(ends[0], &byte, 1) != 0) {
      if (errno != EINTR) break;
    }
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
    }
    setsid();  // a Ctrl+C of the terminal must not stop the cleanup half-way
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(ends[0]);
  // The write end stays open, unseen by any program the tests start (O_CLOEXEC), until this
  // process is gone.
}

std::unique_ptr<TestPostgres>& Instance() {
  static std::unique_ptr<TestPostgres> instance;
  return instance;
}
std::string& StartFailure() {
  static std::string failure;
  return failure;
}

// Stops the server once the last test has run, before static destruction.
class PostgresEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { Instance().reset(); }
};
[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment(new PostgresEnvironment);

struct PgConnCloser {
  void operator()(PGconn* connection) const { PQfinish(connection); }
};
struct PgResultCloser {
  void operator()(PGresult* result) const { PQclear(result); }
};

}  // namespace

TestPostgres* TestPostgres::Get(std::string* why_not) {
  auto& instance = Instance();
  if (!instance && StartFailure().empty()) {
    std::unique_ptr<TestPostgres> server(new TestPostgres);
    std::string failure;
    if (server->Start(&failure))
      instance = std::move(server);
    else
      StartFailure() = failure;
  }
  if (!instance && why_not) *why_not = StartFailure();
  return instance.get();
}

bool TestPostgres::Start(std::string* why_not) {
  bin_ = FindBinaries();
  if (bin_.empty()) {
    *why_not =
        "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb): install Debian's "
        "postgresql package (scripts/setup --test does)";
    return false;
  }
  char pattern[] = "/tmp/bombdrop-pg-XXXXXX";
  if (!mkdtemp(pattern)) {
    *why_not = "cannot make a temporary folder for PostgreSQL";
    return false;
  }
  folder_ = pattern;
  // PostgreSQL refuses to run as root: then it runs as Debian's postgres user, owning the folder.
  if (geteuid() == 0) {
    const passwd* account = getpwnam("postgres");
    if (!account) {
      *why_not = "running as root and there is no postgres user to run PostgreSQL as";
      return false;
    }
    user_ = "postgres";
    if (chown(folder_.c_str(), account->pw_uid, account->pw_gid) != 0) {
      *why_not = "cannot give " + folder_ + " to the postgres user";
      return false;
    }
  }
  // pg_ctl refuses root too: the reaper stops the server as the user it runs as.
  const std::string as_user = user_.empty() ? "" : "/usr/sbin/runuser -u " + user_ + " -- ";
  StartReaper(as_user + "'" + bin_ + "/pg_ctl' -D '" + folder_ +
              "/data' -m immediate -w stop; rm -rf '" + folder_ + "'");
  const std::string log = folder_ + "/setup.log";
  if (Run(user_,
          {bin_ + "/initdb", "-D", folder_ + "/data", "-U", "bombdrop", "--auth=trust", "--no-sync",
           "-E", "UTF8", "--locale=C"},
          log) != 0) {
    *why_not = "initdb failed: " + Tail(log);
    return false;
  }
  for (int attempt = 0; attempt < 5; ++attempt) {
    port_ = FreePort();
    if (StartServer(why_not)) return true;
  }
  return false;
}

bool TestPostgres::StartServer(std::string* why_not) {
  const std::string log = folder_ + "/server.log";
  // fsync off: the tests stop processes, never the machine, so the page cache is durable enough
  // and the tests stay fast.
  const std::string options = "-p " + std::to_string(port_) + " -k " + folder_ +
                              " -c listen_addresses=127.0.0.1 -c fsync=off"
                              " -c full_page_writes=off -c max_connections=200";
  if (Run(user_,
          {bin_ + "/pg_ctl", "-D", folder_ + "/data", "-l", log, "-w", "-t", "60", "-o", options,
           "start"},
          folder_ + "/setup.log") != 0) {
    if (why_not) *why_not = "pg_ctl start failed: " + Tail(log);
    return false;
  }
  running_ = true;
  return true;
}

void TestPostgres::Stop() {
  if (!running_) return;
  Run(user_, {bin_ + "/pg_ctl", "-D", folder_ + "/data", "-m", "fast", "-w", "stop"},
      folder_ + "/setup.log");
  running_ = false;
}

void TestPostgres::Restart() {
  Stop();
  std::string why_not;
  if (!StartServer(&why_not)) throw std::runtime_error(why_not);
}

TestPostgres::~TestPostgres() {
  Stop();
  std::error_code error;
  if (!folder_.empty()) fs::remove_all(folder_, error);
}

std::string TestPostgres::Url(const std::string& database) const {
  return "postgresql://bombdrop@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

std::string TestPostgres::NewDatabase() {
  const std::string name = "test_" + std::to_string(++databases_);
  Execute(Url("postgres"), "CREATE DATABASE " + name);
  return Url(name);
}

std::string TestPostgres::Execute(const std::string& url, const std::string& sql) {
  std::unique_ptr<PGconn, PgConnCloser> connection(PQconnectdb(url.c_str()));
  if (PQstatus(connection.get()) != CONNECTION_OK)
    throw std::runtime_error("cannot connect to " + url + ": " + PQerrorMessage(connection.get()));
  std::unique_ptr<PGresult, PgResultCloser> result(PQexec(connection.get(), sql.c_str()));
  const auto status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    throw std::runtime_error(sql + ": " + PQerrorMessage(connection.get()));
  if (status == PGRES_TUPLES_OK && PQntuples(result.get()) > 0 && PQnfields(result.get()) > 0)
    return PQgetvalue(result.get(), 0, 0);
  return "";
}

}  // namespace bombdrop::classroom::testing
