// What the SQLite and the PostgreSQL store share: one SQL store over a database connection of
// either kind, its schema and migrations, and the list of watchers of the live feed. Each
// database supplies its transactions and its way of carrying changes between watchers.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "class/store.h"

namespace bombdrop::classroom::sql {

using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

struct Row {
  std::vector<Value> cells;
  bool IsNull(std::size_t i) const { return std::holds_alternative<std::nullptr_t>(cells.at(i)); }
  std::int64_t Int(std::size_t i) const;
  double Real(std::size_t i) const;
  std::string Text(std::size_t i) const;
};

// The statements of one transaction; `?` marks a parameter on both databases. A failure throws
// StoreError naming the database and the statement's purpose.
class Session {
 public:
  virtual ~Session() = default;
  virtual std::vector<Row> Query(const std::string& sql, const std::vector<Value>& params = {}) = 0;
  // The number of rows changed.
  virtual std::int64_t Execute(const std::string& sql, const std::vector<Value>& params = {}) = 0;
  // Makes the makers of one-of-a-kind rows (the current lesson, the teacher's key, the schema)
  // in several processes wait for each other until the transaction ends.
  virtual void LockForCreate() = 0;
};

enum class Dialect { kSqlite, kPostgres };

// The watchers of one store, called in the order they came.
class Watchers {
 public:
  void Add(std::function<void(const Change&)> on_change);
  void Call(const Change& change);

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<std::function<void(const Change&)>>> list_;
};

// A change as it travels (PostgreSQL's NOTIFY payload), with a json over kMaxChangeJson emptied.
std::string ChangeToPayload(const Change& change);
// nullopt when the payload is not one of ours.
std::optional<Change> ChangeFromPayload(const std::string& payload);

class Database {
 public:
  virtual ~Database() = default;
  // Runs `body` in one transaction and commits it (durably) before returning; rolls back and
  // rethrows when anything in it throws. `writes`: the transaction changes data.
  virtual void Transaction(bool writes, const std::function<void(Session&)>& body) = 0;
  virtual void Publish(const Change& change) = 0;
  virtual void Watch(std::function<void(const Change&)> on_change) = 0;
};

// The statements that make version `version` of the schema from version `version - 1` (from
// nothing for version 1), ending with the update of schema_version.
std::vector<std::string> SchemaStatements(int version, Dialect dialect);
// The version of the schema in the database: 0 when it has none yet. Throws StoreError when the
// database holds tables that are not ours.
int ReadSchemaVersion(Session& session, Dialect dialect, const std::string& where);
// Brings the schema from `found` to kSchemaVersion, inside the caller's transaction.
void Migrate(Session& session, Dialect dialect, int found);
// The refusal of a database newer than this program.
NewerSchemaError NewerSchema(const std::string& where, int found);

std::unique_ptr<Store> MakeSqlStore(std::unique_ptr<Database> database);

// Calls the watchers of a process's own changes on a thread of its own, so that Publish never
// waits for a watcher; started by the first Watch, stopped by Stop or the destructor.
class LocalFeed {
 public:
  ~LocalFeed() { Stop(); }
  void Publish(const Change& change);
  void Watch(std::function<void(const Change&)> on_change);
  void Stop();

 private:
  void Run();
  Watchers watchers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Change> queue_;
  bool started_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

// The two databases (store_sqlite.cpp, store_postgres.cpp).
std::unique_ptr<Database> OpenSqlite(const std::string& path);
std::unique_ptr<Database> OpenPostgres(const std::string& url);

}  // namespace bombdrop::classroom::sql
