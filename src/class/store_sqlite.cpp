// The store in an SQLite file: one connection behind a mutex (every request is short), WAL so
// that readers of other processes never wait, synchronous=FULL so that a commit is on the disk
// before it is acknowledged.
#include <sqlite3.h>

#include <filesystem>
#include <map>

#include "class/store_sql.h"

namespace bombdrop::classroom::sql {
namespace {

namespace fs = std::filesystem;

// How long a writer waits for another process's transaction before the request fails.
constexpr int kBusyTimeoutMs = 5000;

// Keeps error messages short: a statement of up to 60 bytes is quoted whole, a longer one as its
// first 60 bytes and an ellipsis.
std::string Abridged(const std::string& sql) {
  return sql.size() > 60 ? sql.substr(0, 60) + "…" : sql;
}

// One open connection and its prepared statements.
class Connection final : public Session {
 public:
  Connection(const std::string& uri, int flags, std::string where) : where_(std::move(where)) {
    const int status = sqlite3_open_v2(uri.c_str(), &db_, flags | SQLITE_OPEN_URI, nullptr);
    if (status != SQLITE_OK) {
      // A failed open usually still hands back a handle that holds the message; it is null when
      // SQLite had no memory for one, and then the status alone gives the text. The destructor
      // does not run after a constructor throws, so the handle is closed here.
      const std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(status);
      sqlite3_close_v2(db_);
      db_ = nullptr;
      throw StoreError(where_ + ": cannot open it: " + why);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  }
  ~Connection() override {
    // The statements go before the connection: sqlite3_close_v2 keeps a connection alive for as
    // long as one of its statements is not finalized.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* handle() const { return db_; }
  // The primary result code of the last failed statement.
  int last_error() const { return last_error_; }

  std::vector<Row> Query(const std::string& sql, const std::vector<Value>& params) override {
    sqlite3_stmt* statement = Prepared(sql);
    Bind(statement, sql, params);
    std::vector<Row> rows;
    int status;
    // Each row is copied into values of its own, because the pointers SQLite gives for a column do
    // not outlive the next step or reset.
    while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
      Row row;
      const int columns = sqlite3_column_count(statement);
      for (int i = 0; i < columns; ++i) {
        switch (sqlite3_column_type(statement, i)) {
          case SQLITE_INTEGER:
            row.cells.emplace_back(std::int64_t{sqlite3_column_int64(statement, i)});
            break;
          case SQLITE_FLOAT:
            row.cells.emplace_back(sqlite3_column_double(statement, i));
            break;
          case SQLITE_NULL:
            row.cells.emplace_back(nullptr);
            break;
          // Text and blobs both become a string. The length comes from SQLite, so a zero byte
          // inside does not cut it short.
          default:
            row.cells.emplace_back(
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                            static_cast<std::size_t>(sqlite3_column_bytes(statement, i))));
        }
      }
      rows.push_back(std::move(row));
    }
    // Any end but SQLITE_DONE is a failure, a timeout or a broken constraint for example, and the
    // rows read so far are dropped with the exception.
    if (status != SQLITE_DONE) Fail(statement, sql);
    // The statement stays in the cache. Without the reset it could hold its read open, and without
    // the clearing a later call with fewer parameters would see old values instead of NULL.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rows;
  }

  std::int64_t Execute(const std::string& sql, const std::vector<Value>& params) override {
    Query(sql, params);
    // SQLite counts the rows of the latest INSERT, UPDATE or DELETE; a statement of another kind
    // leaves the earlier count standing.
    return sqlite3_changes64(db_);
  }

  // BEGIN IMMEDIATE already makes every other writer wait.
  void LockForCreate() override {}

  void Plain(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      const std::string why = message ? message : sqlite3_errmsg(db_);
      sqlite3_free(message);
      // Extended codes are on, so the low byte is taken to get the primary code:
      // SQLITE_IOERR_WRITE, 778, becomes SQLITE_IOERR, 10.
      last_error_ = sqlite3_errcode(db_) & 0xFF;
      throw StoreError(where_ + ": " + Abridged(sql) + " failed: " + why);
    }
  }

 private:
  // The key is the whole SQL text and nothing is evicted before the connection closes, so values
  // belong in `params`: written into the text, each would add a statement. A failed prepare adds
  // no entry.
  sqlite3_stmt* Prepared(const std::string& sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                           SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
      last_error_ = sqlite3_errcode(db_) & 0xFF;
      throw StoreError(where_ + ": cannot prepare " + Abridged(sql) + ": " + sqlite3_errmsg(db_));
    }
    statements_.emplace(sql, statement);
    return statement;
  }

  void Bind(sqlite3_stmt* statement, const std::string& sql, const std::vector<Value>& params) {
    for (std::size_t i = 0; i < params.size(); ++i) {
      // SQLite numbers parameters from 1, the vector from 0.
      const int at = static_cast<int>(i + 1);
      int status = SQLITE_OK;
      // SQLITE_TRANSIENT makes SQLite copy the text, so the binding does not depend on how long
      // `params` lives. What is neither integer, real nor text is bound as NULL.
      if (const auto* whole = std::get_if<std::int64_t>(&params[i]))
        status = sqlite3_bind_int64(statement, at, *whole);
      else if (const auto* real = std::get_if<double>(&params[i]))
        status = sqlite3_bind_double(statement, at, *real);
      else if (const auto* text = std::get_if<std::string>(&params[i]))
        status = sqlite3_bind_text64(statement, at, text->data(), text->size(), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
      else
        status = sqlite3_bind_null(statement, at);
      if (status != SQLITE_OK) Fail(statement, sql);
    }
  }

  [[noreturn]] void Fail(sqlite3_stmt* statement, const std::string& sql) {
    // The code and the message are read first, since the calls after them may replace both. The
    // reset then leaves the cached statement fit for its next use.
    last_error_ = sqlite3_errcode(db_) & 0xFF;
    const std::string why = sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    throw StoreError(where_ + ": " + Abridged(sql) + " failed: " + why);
  }

  std::string where_;
  sqlite3* db_ = nullptr;
  // Owned here: the destructor finalizes them.
  std::map<std::string, sqlite3_stmt*> statements_;
  // A success does not set it back, so it tells something only right after a StoreError.
  int last_error_ = SQLITE_OK;
};

// A path as an SQLite URI: the characters a URI gives a meaning to are escaped.
std::string Uri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (const char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static const char* const hex = "0123456789ABCDEF";
      // '#' is 0x23 and becomes "%23". '%' itself is escaped too, or a "%41" in a file name would
      // be read as "A".
      uri += '%';
      uri += hex[static_cast<unsigned char>(c) >> 4];
      uri += hex[static_cast<unsigned char>(c) & 15];
    } else {
      uri += c;
    }
  }
  return uri + "?" + query;
}

// The version of an existing file, read without writing anything: when no -wal file lies beside
// it, everything committed is in the file itself and it is read as immutable, which makes no
// -wal or -shm file beside a file this program then refuses.
int ExistingVersion(const std::string& path, const std::string& where) {
  std::error_code error;
  const bool side_files = fs::exists(path + "-wal", error);
  Connection reader(Uri(path, side_files ? "mode=ro" : "immutable=1"), SQLITE_OPEN_READONLY, where);
  try {
    // One transaction, so that the version is read from a single snapshot. If the reading throws,
    // closing `reader` ends it.
    reader.Plain("BEGIN");
    const int version = ReadSchemaVersion(reader, Dialect::kSqlite, where);
    reader.Plain("COMMIT");
    return version;
  } catch (const StoreError& e) {
    // SQLite reads a file's header only when it is first used, so a file of another kind passes
    // the open and is found out here.
    if (reader.last_error() == SQLITE_NOTADB)
      throw StoreError(where + " is not an SQLite database: it is left as it is");
    throw;
  }
}

class SqliteDatabase final : public Database {
 public:
  explicit SqliteDatabase(const std::string& path) {
    const std::string where = "SQLite database " + path;
    std::error_code error;
    // This look comes before the opening for writing, because the switch to WAL below already
    // changes the file.
    if (fs::exists(path, error)) {
      const int found = ExistingVersion(path, where);
      if (found > kSchemaVersion) throw NewerSchema(where, found);
    } else {
      // SQLite creates a missing file but not the folder it lies in. A bare file name has an empty
      // parent and needs none.
      const fs::path folder = fs::path(path).parent_path();
      if (!folder.empty() && !fs::is_directory(folder, error)) {
        if (fs::exists(folder, error))
          throw StoreError(where + ": " + folder.string() + " is not a folder");
        if (!fs::create_directories(folder, error))
          throw StoreError(where + ": cannot make its folder " + folder.string() + ": " +
                           error.message());
      }
    }
    connection_ = std::make_unique<Connection>(
        Uri(path, "mode=rwc"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
        where);
    // SQLite may open a write-protected file for reading only and still report success, so the
    // mode it got is asked for.
    if (sqlite3_db_readonly(connection_->handle(), "main") == 1)
      throw StoreError(where + " is read-only: nothing could be stored");
    const auto mode = connection_->Query("PRAGMA journal_mode = WAL", {});
    if (mode.empty() || mode[0].Text(0) != "wal")
      throw StoreError(where + ": cannot switch it to WAL");
    // Both settings belong to the connection and not to the file, so each opening makes them. They
    // must precede the transaction below: inside one, foreign_keys has no effect.
    connection_->Plain("PRAGMA synchronous = FULL");
    connection_->Plain("PRAGMA foreign_keys = ON");
    // The version is read again under the write lock, since another process may have created or
    // migrated the file after the first look. An exception rolls the whole migration back.
    Transaction(true, [&](Session& s) {
      const int found = ReadSchemaVersion(s, Dialect::kSqlite, where);
      if (found > kSchemaVersion) throw NewerSchema(where, found);
      Migrate(s, Dialect::kSqlite, found);
    });
  }

  // Stops the feed while the mutex and the connection still exist.
  ~SqliteDatabase() override { feed_.Stop(); }

  // The mutex is held from BEGIN to COMMIT, so `body` must not call Transaction again: std::mutex
  // is not recursive. A writer takes SQLite's write lock at once and does its waiting there; a
  // plain BEGIN that later turned to writing could fail halfway through.
  void Transaction(bool writes, const std::function<void(Session&)>& body) override {
    std::lock_guard lock(mutex_);
    // Outside the try: when BEGIN fails there is nothing to roll back.
    connection_->Plain(writes ? "BEGIN IMMEDIATE" : "BEGIN");
    try {
      body(*connection_);
      connection_->Plain("COMMIT");
    } catch (...) {
      // A failed COMMIT (a full disk, an I/O error) may leave the transaction open or not.
      if (!sqlite3_get_autocommit(connection_->handle()))
        sqlite3_exec(connection_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
      // The caller gets the first error; the result of ROLLBACK is ignored so that it cannot take
      // its place.
      throw;
    }
  }

  void Publish(const Change& change) override { feed_.Publish(change); }
  void Watch(std::function<void(const Change&)> on_change) override {
    feed_.Watch(std::move(on_change));
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<Connection> connection_;
  LocalFeed feed_;
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& path) {
  return std::make_unique<SqliteDatabase>(path);
}

}  // namespace bombdrop::classroom::sql
