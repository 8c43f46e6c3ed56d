// The store in a PostgreSQL database, for a school's server where several bombdrop-class
// processes share one database: a small pool of connections for the requests, and one more
// connection that LISTENs, so that a change published by any process reaches every process's
// watchers.
#include <fcntl.h>
#include <libpq-fe.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "class/store_sql.h"

namespace bombdrop::classroom::sql {
namespace {

// Requests wait for one of these when all are busy; a handful keeps a process's share of the
// server's connections small when several processes serve one school.
constexpr int kPoolSize = 4;
// The NOTIFY channel of every process on one database.
constexpr const char* kChannel = "bombdrop";
// How long the listener waits before it tries a lost connection again.
constexpr int kReconnectMs = 250;

std::string Abridged(const std::string& sql) {
  return sql.size() > 60 ? sql.substr(0, 60) + "…" : sql;
}

std::string Trimmed(std::string message) {
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return message;
}

// "PostgreSQL database NAME on HOST:PORT": what a message names, never the password.
std::string Describe(const std::string& url) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(url.c_str(), &error);
  if (!options) {
    const std::string why = error ? Trimmed(error) : "out of memory";
    PQfreemem(error);
    throw StoreError("the PostgreSQL address is not valid: " + why);
  }
  std::string database, host, port, user;
  for (PQconninfoOption* option = options; option->keyword; ++option) {
    const std::string keyword = option->keyword, value = option->val ? option->val : "";
    if (keyword == "dbname") database = value;
    if (keyword == "host") host = value;
    if (keyword == "port") port = value;
    if (keyword == "user") user = value;
  }
  PQconninfoFree(options);
  std::string where = "PostgreSQL database " + (database.empty() ? user : database);
  where += " on " + (host.empty() ? std::string("localhost") : host);
  if (!port.empty()) where += ":" + port;
  return where;
}

// ? → $1, $2, ... outside quoted text.
std::string Numbered(const std::string& sql) {
  std::string numbered;
  int count = 0;
  bool quoted = false;
  for (const char c : sql) {
    if (c == '\'') quoted = !quoted;
    if (c == '?' && !quoted)
      numbered += "$" + std::to_string(++count);
    else
      numbered += c;
  }
  return numbered;
}

void IgnoreNotice(void*, const char*) {}

PGconn* Connect(const std::string& url, const std::string& where) {
  PGconn* connection = PQconnectdb(url.c_str());
  if (PQstatus(connection) != CONNECTION_OK) {
    const std::string why = Trimmed(PQerrorMessage(connection));
    PQfinish(connection);
    throw StoreError(where + ": cannot connect: " + why);
  }
  PQsetNoticeProcessor(connection, IgnoreNotice, nullptr);
  // Acknowledged means committed to the server's disk, whatever the database's defaults say.
  PGresult* result = PQexec(connection,
                            "SET client_encoding = 'UTF8'; SET synchronous_commit = on;"
                            " SET default_transaction_isolation = 'read committed'");
  const bool set = PQresultStatus(result) == PGRES_COMMAND_OK;
  PQclear(result);
  if (!set) {
    const std::string why = Trimmed(PQerrorMessage(connection));
    PQfinish(connection);
    throw StoreError(where + ": cannot set up the connection: " + why);
  }
  return connection;
}

class PgSession final : public Session {
 public:
  PgSession(PGconn* connection, const std::string& where)
      : connection_(connection), where_(where) {}
  ~PgSession() override { PQfinish(connection_); }
  PgSession(const PgSession&) = delete;
  PgSession& operator=(const PgSession&) = delete;

  PGconn* handle() const { return connection_; }
  bool healthy() const { return PQstatus(connection_) == CONNECTION_OK; }

  std::vector<Row> Query(const std::string& sql, const std::vector<Value>& params) override {
    PGresult* result = Run(sql, params);
    std::vector<Row> rows;
    const int count = PQntuples(result), fields = PQnfields(result);
    for (int r = 0; r < count; ++r) {
      Row row;
      for (int f = 0; f < fields; ++f) {
        if (PQgetisnull(result, r, f)) {
          row.cells.emplace_back(nullptr);
          continue;
        }
        const char* text = PQgetvalue(result, r, f);
        switch (PQftype(result, f)) {
          case 20:  // int8
          case 21:  // int2
          case 23:  // int4
            row.cells.emplace_back(std::int64_t{std::strtoll(text, nullptr, 10)});
            break;
          case 700:  // float4
          case 701:  // float8
            row.cells.emplace_back(std::strtod(text, nullptr));
            break;
          case 16:  // bool
            row.cells.emplace_back(std::int64_t{text[0] == 't'});
            break;
          default:
            row.cells.emplace_back(std::string(text, PQgetlength(result, r, f)));
        }
      }
      rows.push_back(std::move(row));
    }
    PQclear(result);
    return rows;
  }

  std::int64_t Execute(const std::string& sql, const std::vector<Value>& params) override {
    PGresult* result = Run(sql, params);
    const std::int64_t changed = std::strtoll(PQcmdTuples(result), nullptr, 10);
    PQclear(result);
    return changed;
  }

  void LockForCreate() override {
    // One number for this program's one-of-a-kind rows; released when the transaction ends.
    Execute("SELECT pg_advisory_xact_lock(88660001)", {});
  }

  // A statement without parameters; false when it failed (the reason in `why`).
  bool Plain(const char* sql, std::string* why = nullptr) {
    PGresult* result = PQexec(connection_, sql);
    const bool done = PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!done && why) *why = Trimmed(PQerrorMessage(connection_));
    PQclear(result);
    return done;
  }

 private:
  PGresult* Run(const std::string& sql, const std::vector<Value>& params) {
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (const auto* whole = std::get_if<std::int64_t>(&params[i])) {
        texts[i] = std::to_string(*whole);
      } else if (const auto* real = std::get_if<double>(&params[i])) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.17g", *real);
        texts[i] = buffer;
      } else if (const auto* text = std::get_if<std::string>(&params[i])) {
        texts[i] = *text;
      } else {
        continue;  // null
      }
      values[i] = texts[i].c_str();
    }
    PGresult* result =
        PQexecParams(connection_, Numbered(sql).c_str(), static_cast<int>(params.size()), nullptr,
                     values.data(), nullptr, nullptr, 0);
    const auto status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      const std::string why = Trimmed(PQerrorMessage(connection_));
      PQclear(result);
      throw StoreError(where_ + ": " + Abridged(sql) + " failed: " + why);
    }
    return result;
  }

  PGconn* connection_;
  const std::string& where_;
};

// The connection that LISTENs, on a thread of its own: it waits on the connection's socket and
// on a pipe that the destructor writes to, so that stopping never waits for a notification; a
// lost connection is made again (what is published meanwhile does not reach this process).
class Listener {
 public:
  Listener(const std::string& url, const std::string& where, Watchers& watchers)
      : url_(url), where_(where), watchers_(watchers) {}
  ~Listener() { Stop(); }

  // The first watcher: LISTEN before returning, so that nothing published after Watch is missed.
  void Start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return;
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
      throw StoreError(where_ + ": cannot make the listener's pipe");
    connection_ = Listen();
    thread_ = std::thread([this] { Run(); });
  }

  void Stop() {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) return;
    stopping_ = true;
    const char byte = 0;
    [[maybe_unused]] const auto written = write(wake_[1], &byte, 1);
    thread_.join();
    if (connection_) PQfinish(connection_);
    connection_ = nullptr;
    close(wake_[0]);
    close(wake_[1]);
  }

 private:
  PGconn* Listen() {
    PGconn* connection = Connect(url_, where_);
    PGresult* result = PQexec(connection, (std::string("LISTEN ") + kChannel).c_str());
    const bool listening = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    if (!listening) {
      const std::string why = Trimmed(PQerrorMessage(connection));
      PQfinish(connection);
      throw StoreError(where_ + ": cannot LISTEN: " + why);
    }
    return connection;
  }

  // True when the pipe woke it: the store is going.
  bool Wait(int socket, int timeout_ms) {
    pollfd fds[2] = {{wake_[0], POLLIN, 0}, {socket, POLLIN, 0}};
    const int count = socket >= 0 ? 2 : 1;
    if (poll(fds, count, timeout_ms) < 0) return stopping_;
    return (fds[0].revents & POLLIN) || stopping_;
  }

  void Run() {
    while (!stopping_) {
      if (!connection_) {
        try {
          connection_ = Listen();
        } catch (const StoreError&) {
          if (Wait(-1, kReconnectMs)) return;
          continue;
        }
      }
      if (Wait(PQsocket(connection_), -1)) return;
      if (!PQconsumeInput(connection_) || PQstatus(connection_) != CONNECTION_OK) {
        PQfinish(connection_);
        connection_ = nullptr;
        continue;
      }
      while (PGnotify* notify = PQnotifies(connection_)) {
        const std::string payload = notify->extra ? notify->extra : "";
        PQfreemem(notify);
        if (const auto change = ChangeFromPayload(payload)) watchers_.Call(*change);
      }
    }
  }

  const std::string url_;
  const std::string& where_;
  Watchers& watchers_;
  std::mutex mutex_;
  std::thread thread_;
  PGconn* connection_ = nullptr;
  int wake_[2] = {-1, -1};
  std::atomic<bool> stopping_ = false;
};

class PostgresDatabase final : public Database {
 public:
  explicit PostgresDatabase(const std::string& url)
      : url_(url), where_(Describe(url)), listener_(url_, where_, watchers_) {
    Transaction(true, [&](Session& s) {
      s.LockForCreate();  // two processes starting at once migrate one after the other
      const int found = ReadSchemaVersion(s, Dialect::kPostgres, where_);
      if (found > kSchemaVersion) throw NewerSchema(where_, found);
      Migrate(s, Dialect::kPostgres, found);
    });
  }

  ~PostgresDatabase() override { listener_.Stop(); }

  void Transaction(bool, const std::function<void(Session&)>& body) override {
    // A connection found broken at BEGIN did nothing: the transaction is tried once more on a
    // new one (after the server's restart every pooled connection is broken).
    for (int attempt = 0;; ++attempt) {
      std::unique_ptr<PgSession> session = Acquire();
      std::string why;
      if (!session->Plain("BEGIN", &why)) {
        const bool broken = !session->healthy();
        Release(std::move(session));
        if (broken && attempt == 0) continue;
        throw StoreError(where_ + ": cannot begin a transaction: " + why);
      }
      try {
        body(*session);
        if (!session->Plain("COMMIT", &why))
          throw StoreError(where_ + ": the commit failed: " + why);
      } catch (...) {
        if (session->healthy()) session->Plain("ROLLBACK");
        Release(std::move(session));
        throw;
      }
      Release(std::move(session));
      return;
    }
  }

  void Publish(const Change& change) override {
    Transaction(true, [&](Session& s) {
      s.Query("SELECT pg_notify(?, ?)", {std::string(kChannel), ChangeToPayload(change)});
    });
  }

  void Watch(std::function<void(const Change&)> on_change) override {
    watchers_.Add(std::move(on_change));
    listener_.Start();
  }

 private:
  std::unique_ptr<PgSession> Acquire() {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [this] { return !idle_.empty() || open_ < kPoolSize; });
    if (!idle_.empty()) {
      auto session = std::move(idle_.back());
      idle_.pop_back();
      return session;
    }
    ++open_;
    lock.unlock();
    try {
      return std::make_unique<PgSession>(Connect(url_, where_), where_);
    } catch (...) {
      lock.lock();
      --open_;
      released_.notify_one();
      throw;
    }
  }

  void Release(std::unique_ptr<PgSession> session) {
    std::lock_guard lock(mutex_);
    if (session->healthy() && PQtransactionStatus(session->handle()) == PQTRANS_IDLE)
      idle_.push_back(std::move(session));
    else
      --open_;  // closed by the destructor of `session`
    released_.notify_one();
  }

  const std::string url_;
  const std::string where_;
  Watchers watchers_;
  std::mutex mutex_;
  std::condition_variable released_;
  std::vector<std::unique_ptr<PgSession>> idle_;
  int open_ = 0;
  Listener listener_;
};

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& url) {
  return std::make_unique<PostgresDatabase>(url);
}

}  // namespace bombdrop::classroom::sql
