// A PostgreSQL server of the test binary's own: Debian's `postgresql` binaries, initdb in a
// temporary folder, pg_ctl on a free port of 127.0.0.1 with its socket inside that folder. One
// server for the whole binary, started on first use and stopped (its folder removed) when the
// tests end; each test takes a database of its own on it.
#pragma once

#include <string>

namespace bombdrop::classroom::testing {

class TestPostgres {
 public:
  // The binary's server, started on the first call; nullptr when PostgreSQL is not installed or
  // does not start, with the reason in `why_not` (for GTEST_SKIP).
  static TestPostgres* Get(std::string* why_not);

  // A new, empty database on the server; its URL (postgresql://USER@127.0.0.1:PORT/NAME) for
  // OpenStore or `bombdrop-class --database`.
  std::string NewDatabase();

  // Runs one SQL statement as the superuser on the database of `url` (a test's own fiddling:
  // terminating a backend, reading what the store wrote); throws std::runtime_error on failure,
  // returns the first column of the first row (empty when none).
  std::string Execute(const std::string& url, const std::string& sql);

  int port() const { return port_; }
  const std::string& folder() const { return folder_; }

  // Stops the server and starts it again on the same port and data: a lost connection as a
  // client meets it.
  void Restart();

  ~TestPostgres();
  TestPostgres(const TestPostgres&) = delete;
  TestPostgres& operator=(const TestPostgres&) = delete;

 private:
  TestPostgres() = default;
  bool Start(std::string* why_not);
  bool StartServer(std::string* why_not);
  void Stop();
  std::string Url(const std::string& database) const;

  std::string bin_;     // /usr/lib/postgresql/N/bin
  std::string folder_;  // the temporary folder: data/, the socket, the log
  std::string user_;    // the OS user the server runs as ("postgres" when we are root)
  int port_ = 0;
  int databases_ = 0;
  bool running_ = false;
};

}  // namespace bombdrop::classroom::testing

// Skips the current test with the reason when the binary's PostgreSQL is not available; else
// `pg` (a TestPostgres*) is set.
#define BOMBDROP_NEED_POSTGRES(pg)                                             \
  std::string pg##_why_not;                                                    \
  auto* pg = ::bombdrop::classroom::testing::TestPostgres::Get(&pg##_why_not); \
  if (!pg) GTEST_SKIP() << pg##_why_not
