// What the class store does when its database fails it: refusals with a clear message and
// nothing half-stored, and coming back once the database is well again.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "class/store.h"
#include "postgres.h"
#include "small_disk.h"

namespace bombdrop::classroom {
namespace {

namespace fs = std::filesystem;
using testing::SmallDisk;
using testing::TestPostgres;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

DropRecord Drop(std::int64_t number) {
  DropRecord drop;
  drop.number = number;
  drop.height = 300;
  drop.distance = 200;
  drop.right_distance = 258.1988897471611;
  drop.began = 1700000000000;
  drop.latency_ms = 1000;
  drop.variant = 1;
  drop.language = "en";
  return drop;
}

std::string ErrorOf(const std::function<void()>& open) {
  try {
    open();
  } catch (const StoreError& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("not a StoreError: ") + e.what();
  }
  return "";
}

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/bombdrop-store-XXXXXX";
    if (mkdtemp(pattern)) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(SqliteStore, RefusesWhatIsNotItsDatabaseAndLeavesItAsItIs) {
  TempFolder folder;
  const std::string dir = folder.path();
  auto write = [](const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  };
  auto foreign = [](const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE accounts (id INTEGER); INSERT INTO accounts VALUES (1)", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
  };
  struct Case {
    const char* what;
    std::string path;
    std::function<void(const std::string&)> make;
    const char* message;  // a part of what the refusal says
  };
  const Case cases[] = {
      {"a text file", dir + "/notes.txt", [&](auto& p) { write(p, "Ученики 9А\n"); },
       "not an SQLite database"},
      {"another program's database", dir + "/accounts.sqlite", foreign, "not a class database"},
      {"a folder", dir + "/folder", [](auto& p) { fs::create_directory(p); }, "cannot open"},
      {"under a file", dir + "/file/class.sqlite", [&](auto&) { write(dir + "/file", "x"); },
       "is not a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make(c.path);
    const std::string before = fs::is_regular_file(c.path) ? ReadBytes(c.path) : "";
    const std::string error = ErrorOf([&] { OpenStore(c.path); });
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find(c.path), std::string::npos) << "names the database: " << error;
    if (fs::is_regular_file(c.path)) {
      EXPECT_EQ(ReadBytes(c.path), before);
    }
    EXPECT_FALSE(fs::exists(c.path + "-wal"));
    EXPECT_FALSE(fs::exists(c.path + "-journal"));
  }
}

TEST(SqliteStore, AReadOnlyDatabaseIsRefusedAtOpening) {
  std::string why_not;
  auto disk = SmallDisk::Make(1 << 20, &why_not);
  if (!disk) GTEST_SKIP() << why_not;
  const std::string path = disk->folder() + "/class.sqlite";
  {
    auto store = OpenStore(path);
    store->CurrentLesson("L", 1);
  }
  const std::string before = ReadBytes(path);
  disk->SetReadOnly(true);
  const std::string error = ErrorOf([&] { OpenStore(path); });
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_NE(error.find("read-only"), std::string::npos) << error;
  disk->SetReadOnly(false);
  EXPECT_EQ(ReadBytes(path), before);
}

TEST(SqliteStore, AFullDiskRefusesEveryChangeAndKeepsNothingOfIt) {
  std::string why_not;
  auto disk = SmallDisk::Make(1 << 20, &why_not);
  if (!disk) GTEST_SKIP() << why_not;
  const std::string path = disk->folder() + "/class.sqlite";
  auto store = OpenStore(path);
  const auto lesson = store->CurrentLesson("L", 1).id;
  const auto pupil = store->AddPupil(lesson, "А", "", 1, DeviceKind::kBrowser, "a", 1)->pupil.id;
  ASSERT_EQ(store->AddDrop(pupil, Drop(1), 10), AddDropResult::kStored);

  disk->Fill();
  const std::string error = ErrorOf([&] { store->AddDrop(pupil, Drop(2), 20); });
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_NE(error.find("full"), std::string::npos) << error;
  EXPECT_THROW(store->AddPupil(lesson, "Б", "", 2, DeviceKind::kBrowser, "b", 1), StoreError);
  EXPECT_THROW(OpenStore(disk->folder() + "/new.sqlite"), StoreError);
  // Reading goes on on a full disk.
  EXPECT_EQ(store->Drops(lesson).size(), 1u);

  disk->Unfill();
  EXPECT_EQ(store->NextDropNumber(pupil), 2) << "nothing of the refused drop was kept";
  EXPECT_FALSE(store->FindPupilByName(lesson, "Б"));
  EXPECT_EQ(store->AddDrop(pupil, Drop(2), 30), AddDropResult::kStored);
  store.reset();
  EXPECT_EQ(OpenStore(path)->Drops(lesson).size(), 2u);
}

TEST(PostgresStore, RefusesWhatItCannotReachWithoutItsPassword) {
  BOMBDROP_NEED_POSTGRES(pg);
  const std::string port = std::to_string(pg->port());
  struct Case {
    std::string url;
    const char* message;
  };
  const Case cases[] = {
      {"postgresql://bombdrop:secret-word@127.0.0.1:" + port + "/no_such_database",
       "no_such_database"},
      {"postgres://bombdrop:secret-word@127.0.0.1:1/class", "cannot connect"},
      {"postgresql://bombdrop:secret-word@127.0.0.1:" + port + "/class?sslmode=nonsense",
       "sslmode"},
      {"postgresql://bombdrop:secret-word@127.0.0.1:" + port + "/class?no_such_option=1",
       "not valid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const std::string error = ErrorOf([&] { OpenStore(c.url); });
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find("PostgreSQL"), std::string::npos) << error;
    EXPECT_EQ(error.find("secret-word"), std::string::npos) << error;
  }
}

void TerminateOtherBackends(TestPostgres* pg, const std::string& url) {
  pg->Execute(url,
              "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity"
              " WHERE datname = current_database() AND pid <> pg_backend_pid()");
}

TEST(PostgresStore, AReadOnlyDatabaseRefusesDropsAndKeepsNothing) {
  BOMBDROP_NEED_POSTGRES(pg);
  const std::string url = pg->NewDatabase();
  const std::string name = url.substr(url.rfind('/') + 1);
  auto store = OpenStore(url);
  const auto lesson = store->CurrentLesson("L", 1).id;
  const auto pupil = store->AddPupil(lesson, "А", "", 1, DeviceKind::kBrowser, "a", 1)->pupil.id;

  pg->Execute(url, "ALTER DATABASE " + name + " SET default_transaction_read_only = on");
  TerminateOtherBackends(pg, url);
  const std::string error = ErrorOf([&] { store->AddDrop(pupil, Drop(1), 10); });
  EXPECT_NE(error.find("read-only"), std::string::npos) << error;
  EXPECT_NE(error.find(name), std::string::npos) << error;
  EXPECT_EQ(pg->Execute(url, "SELECT count(*) FROM drops"), "0");

  // From another database: a session of this one can no longer write, not even that.
  pg->Execute(url.substr(0, url.rfind('/')) + "/postgres",
              "ALTER DATABASE " + name + " SET default_transaction_read_only = off");
  TerminateOtherBackends(pg, url);
  EXPECT_EQ(store->AddDrop(pupil, Drop(1), 20), AddDropResult::kStored);
}

// Every process's watchers hear every process's changes, and go on hearing them after the
// connections were lost.
TEST(PostgresStore, TheFeedCrossesProcessesAndOutlivesLostConnections) {
  BOMBDROP_NEED_POSTGRES(pg);
  const std::string url = pg->NewDatabase();
  auto one = OpenStore(url);
  auto other = OpenStore(url);
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<std::string> heard;
  other->Watch([&](const Change& change) {
    std::lock_guard lock(mutex);
    heard.push_back(change.json);
    arrived.notify_all();
  });
  auto hears = [&](const std::string& json, bool once) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    std::unique_lock lock(mutex);
    do {
      lock.unlock();
      one->Publish(Change{"drop", 1, json});
      lock.lock();
      if (arrived.wait_for(lock, std::chrono::milliseconds(once ? 10000 : 200), [&] {
            return std::find(heard.begin(), heard.end(), json) != heard.end();
          }))
        return true;
    } while (!once && std::chrono::steady_clock::now() < deadline);
    return false;
  };
  EXPECT_TRUE(hears(R"({"n":1})", true));

  TerminateOtherBackends(pg, url);
  // A request on a broken pooled connection is tried again on a new one, and the listener
  // makes its connection again (what is published while it is away is lost: so publish until
  // it is heard).
  const auto lesson = one->CurrentLesson("L", 1).id;
  EXPECT_GT(lesson, 0);
  EXPECT_TRUE(hears(R"({"n":2})", false));
}

}  // namespace
}  // namespace bombdrop::classroom
