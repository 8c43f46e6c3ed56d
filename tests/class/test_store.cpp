// The class store's behaviour, one table of cases run on SQLite and on PostgreSQL.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "class/store.h"
#include "class/store_sql.h"
#include "postgres.h"
#include "small_disk.h"

namespace bombdrop::classroom {
namespace {

namespace fs = std::filesystem;
using testing::SmallDisk;
using testing::TestPostgres;

// Exercises the class store through its public calls and, where that is not enough, looks at the
// database behind its back. The fixture prepares an empty place for the chosen backend, and each
// test opens a store there, changes it and reads the result back. Tests of old, broken or newer
// schemas first write the database with Execute and only then open the store. QueryOne afterwards
// shows what opening did to it. Every case gets its own database, so ids and contents do not leak
// from one test to another.
enum class Backend { kSqlite, kPostgres };

// Reads the file whole and unconverted, so two readings can be compared byte for byte.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The same arguments give an equal record, which is how the tests send a drop again. The verdict
// follows from the distance: Drop(2, 298) is a hit, Drop(1) with its 120 is a miss.
DropRecord Drop(std::int64_t number, int distance = 120) {
  DropRecord drop;
  drop.number = number;
  drop.height = 400;
  drop.distance = distance;
  drop.right_distance = 298.14239699997193;  // every bit of it must come back
  drop.hit = distance == 298;
  drop.began = 1700000000123;
  drop.latency_ms = 4567;
  drop.variant = 17;
  drop.language = "ru";
  return drop;
}

// Compares floating-point fields with == on purpose: a value rounded on its way through the
// database must count as different.
bool Same(const DropRecord& a, const DropRecord& b) {
  return a.number == b.number && a.height == b.height && a.distance == b.distance &&
         a.right_distance == b.right_distance && a.hit == b.hit && a.began == b.began &&
         a.latency_ms == b.latency_ms && a.variant == b.variant && a.language == b.language;
}

// Waits (up to a generous deadline that only a fault reaches) for the changes a watcher got.
class Inbox {
 public:
  std::function<void(const Change&)> Watcher() {
    // The lock lets a change arrive on another thread than the one waiting in WaitFor.
    return [this](const Change& change) {
      std::lock_guard lock(mutex_);
      changes_.push_back(change);
      arrived_.notify_all();
    };
  }
  // The count is the total since the inbox was made, not the number still to come, and changes
  // already there end the wait at once. After the deadline it returns what it has, so callers
  // check the size before they index.
  std::vector<Change> WaitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return changes_.size() >= count; });
    return changes_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Change> changes_;
};

class StoreTest : public ::testing::TestWithParam<Backend> {
 protected:
  // A skip here also skips the test's body, so a machine without PostgreSQL still runs the SQLite
  // half.
  void SetUp() override {
    if (GetParam() == Backend::kPostgres) {
      std::string why_not;
      pg_ = TestPostgres::Get(&why_not);
      if (!pg_) GTEST_SKIP() << why_not;
      where_ = pg_->NewDatabase();
    } else {
      // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
      // X's.
      char pattern[] = "/tmp/bombdrop-store-XXXXXX";
      ASSERT_TRUE(mkdtemp(pattern));
      folder_ = pattern;
      where_ = folder_ + "/not/yet/class.sqlite";  // the folder is the store's to make
    }
  }
  // The folder is empty for PostgreSQL, and then there is nothing to remove. The error_code form
  // keeps a failed removal from throwing out of the teardown.
  void TearDown() override {
    std::error_code error;
    if (!folder_.empty()) fs::remove_all(folder_, error);
  }
  bool postgres() const { return GetParam() == Backend::kPostgres; }
  // Each call opens the same place anew, so a second store sees only what the first one left in
  // the database.
  std::unique_ptr<Store> Open() { return OpenStore(where_); }

  // Runs the statements on the test's database as its own client, not through the store.
  void Execute(const std::vector<std::string>& statements) {
    if (postgres()) {
      for (const auto& statement : statements) pg_->Execute(where_, statement);
      return;
    }
    // SQLite creates a missing file but not its folders, and here the store has not yet run to
    // make them.
    fs::create_directories(fs::path(where_).parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(where_.c_str(), &db), SQLITE_OK);
    for (const auto& statement : statements)
      ASSERT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
          << statement << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  // Gives the first column of the first row as text. For SQLite a failed statement, no row and a
  // NULL all come back as an empty string.
  std::string QueryOne(const std::string& sql) {
    if (postgres()) return pg_->Execute(where_, sql);
    sqlite3* db = nullptr;
    // Read-only, so that looking neither creates the file nor changes the bytes that
    // ANewerDatabaseIsRefusedUntouched compares afterwards.
    sqlite3_open_v2(where_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
      value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    // Finalized before the close, because sqlite3_close refuses a connection that still has
    // statements.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
  }
  sql::Dialect dialect() const {
    return postgres() ? sql::Dialect::kPostgres : sql::Dialect::kSqlite;
  }

  // Borrowed from TestPostgres::Get and null in the SQLite runs.
  TestPostgres* pg_ = nullptr;
  std::string folder_;
  // What OpenStore is given: a file path for SQLite, the value from NewDatabase for PostgreSQL.
  std::string where_;
};

TEST_P(StoreTest, LessonsAreMadeKeptAndChanged) {
  auto store = Open();
  const Lesson first = store->CurrentLesson("Урок", 1000);
  EXPECT_EQ(first.title, "Урок");
  EXPECT_EQ(first.created_at, 1000);
  EXPECT_EQ(store->CurrentLesson("another", 2000).id, first.id) << "made only when there is none";

  Lesson asked;
  asked.title = "9 «Б»";
  asked.asks_class = true;
  // The quotes and the non-ASCII letters show that the list comes back unbroken from however it is
  // stored.
  asked.class_list = {"9А", "9Б", "Ёлка \"1\""};
  asked.created_at = 3000;
  const Lesson added = store->AddLesson(asked);
  EXPECT_NE(added.id, first.id);
  EXPECT_EQ(store->CurrentLesson("x", 4000).id, added.id) << "the latest is the current one";

  // Starts from the stored lesson, so the fields not touched here, asks_class and created_at, must
  // come back as they were.
  Lesson changed = added;
  changed.title = "9 «Б», второй час";
  changed.ended_at = 5000;
  changed.paused = true;
  changed.class_list = {"9Б"};
  EXPECT_TRUE(store->UpdateLesson(changed));
  const auto found = store->FindLesson(added.id);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->title, changed.title);
  EXPECT_TRUE(found->asks_class);
  EXPECT_EQ(found->class_list, changed.class_list);
  EXPECT_EQ(found->ended_at, 5000);
  EXPECT_TRUE(found->paused);
  EXPECT_EQ(found->created_at, 3000);

  // Only two lessons exist, so this id is free: finding gives nothing, and updating reports false
  // instead of adding a lesson.
  EXPECT_FALSE(store->FindLesson(added.id + 100));
  changed.id = added.id + 100;
  EXPECT_FALSE(store->UpdateLesson(changed));
  const auto lessons = store->Lessons();
  ASSERT_EQ(lessons.size(), 2u);
  EXPECT_EQ(lessons[0].id, first.id);
  EXPECT_FALSE(lessons[0].ended_at);
  EXPECT_TRUE(lessons[0].class_list.empty());
}

TEST_P(StoreTest, NamesCollideAsFoldedWithinALesson) {
  struct Case {
    const char* first;
    const char* second;
    bool collides;
  };
  // Each pair is tried in a lesson of its own, the first name before the second. Folding covers
  // ASCII, Russian, Ukrainian and Belarusian letters but not others: "Zoë" and "zoë" differ only
  // in the Z and collide, while the Ë of "ZOË" stays a capital and keeps that name apart.
  const Case cases[] = {
      {"Иван Петров", "  иван петров\t", true},
      {"ЁЖИК", "ёжик", true},
      {"Ёжик", "Ежик", false},  // ё is its own letter
      {"Євген", "євген", true},
      {"Ірина", "ірина", true},
      {"Їжак", "їжак", true},
      {"Ґанок", "ґанок", true},
      {"Ўладзімір", "ўладзімір", true},
      {"ANNA", "anna", true},
      {"\xC2\xA0Петя\xC2\xA0", "петя", true},  // no-break spaces around
      {"Петя", "Петя 2", false},
      {"Oлег", "Олег", false},  // a Latin O is not a Cyrillic one
      {"Zoë", "zoë", true},     // other letters as they are
      {"Zoë", "ZOË", false},
  };
  auto store = Open();
  // Every pupil needs a fresh token, since a repeated one throws and would hide the result about
  // names.
  int token = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " / " + c.second);
    Lesson lesson;
    lesson.title = c.first;
    const auto id = store->AddLesson(lesson).id;
    const auto first = store->AddPupil(id, c.first, "", 1, DeviceKind::kBrowser,
                                       "t" + std::to_string(++token), 10);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pupil.name, TrimName(c.first)) << "kept as typed, trimmed";
    const auto second = store->AddPupil(id, c.second, "", 2, DeviceKind::kProgram,
                                        "t" + std::to_string(++token), 11);
    // A taken name is reported by an empty optional, not by an exception.
    EXPECT_EQ(!second, c.collides);
    const auto found = store->FindPupilByName(id, c.second);
    ASSERT_TRUE(found);
    // The lookup folds names as adding does: after a collision it finds the first pupil under the
    // second spelling. Only without a collision is there a second pupil to compare with.
    EXPECT_EQ(found->id, c.collides ? first->pupil.id : second->pupil.id);
    // Another lesson's pupils never collide.
    Lesson other;
    const auto other_id = store->AddLesson(other).id;
    EXPECT_TRUE(store->AddPupil(other_id, c.second, "", 1, DeviceKind::kBrowser,
                                "t" + std::to_string(++token), 12));
  }
}

TEST_P(StoreTest, DevicesWaitJoinOrAreRefused) {
  auto store = Open();
  const auto lesson = store->CurrentLesson("L", 1).id;
  const auto joined =
      store->AddPupil(lesson, "Маша", "9А", 42, DeviceKind::kBrowser, "hash-1", 100);
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->device.state, DeviceState::kJoined);
  EXPECT_EQ(joined->pupil.class_name, "9А");
  EXPECT_EQ(joined->pupil.variant, 42);

  const Device second =
      store->AddWaitingDevice(joined->pupil.id, DeviceKind::kProgram, "hash-2", 200);
  const Device third =
      store->AddWaitingDevice(joined->pupil.id, DeviceKind::kBrowser, "hash-3", 300);
  // Requests come oldest first, 200 before 300, and the device that joined with the pupil is not
  // among them.
  auto requests = store->WaitingRequests(lesson);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].device_id, second.id);
  EXPECT_EQ(requests[0].name, "Маша");
  EXPECT_EQ(requests[0].kind, DeviceKind::kProgram);
  EXPECT_EQ(requests[0].created_at, 200);

  EXPECT_TRUE(store->SetDeviceState(second.id, DeviceState::kJoined));
  EXPECT_TRUE(store->SetDeviceState(third.id, DeviceState::kRefused));
  EXPECT_FALSE(store->SetDeviceState(third.id + 100, DeviceState::kJoined));
  // Either decision, joined or refused, takes a device off the waiting list.
  EXPECT_TRUE(store->WaitingRequests(lesson).empty());

  struct Case {
    const char* token;
    std::optional<DeviceState> state;
  };
  // A refused device is still found, with its state, so a caller can tell it from an unknown
  // token. The last token would match every row if it were pasted into the SQL instead of being
  // passed as a value.
  for (const Case& c : {Case{"hash-1", DeviceState::kJoined}, Case{"hash-2", DeviceState::kJoined},
                        Case{"hash-3", DeviceState::kRefused}, Case{"hash-4", std::nullopt},
                        Case{"", std::nullopt}, Case{"hash-1' OR '1'='1", std::nullopt}}) {
    SCOPED_TRACE(c.token);
    const auto identity = store->FindByToken(c.token);
    ASSERT_EQ(identity.has_value(), c.state.has_value());
    if (!identity) continue;
    EXPECT_EQ(identity->device.state, *c.state);
    EXPECT_EQ(identity->pupil.id, joined->pupil.id);
    EXPECT_EQ(identity->pupil.name, "Маша");
  }

  // A token's hash is one device's: a second use is refused and the pupil made with it is not
  // kept either.
  EXPECT_THROW(store->AddPupil(lesson, "Петя", "", 3, DeviceKind::kBrowser, "hash-1", 400),
               StoreError);
  EXPECT_FALSE(store->FindPupilByName(lesson, "Петя"));
  EXPECT_THROW(store->AddWaitingDevice(joined->pupil.id, DeviceKind::kBrowser, "hash-2", 500),
               StoreError);
}

TEST_P(StoreTest, PupilsVariantsAndLastSeen) {
  auto store = Open();
  const auto lesson = store->CurrentLesson("L", 1).id;
  const auto a = store->AddPupil(lesson, "А", "", 7, DeviceKind::kBrowser, "a", 100)->pupil;
  const auto b = store->AddPupil(lesson, "Б", "", 3, DeviceKind::kBrowser, "b", 200)->pupil;
  // A pupil of another lesson, whose variant 5 must not show up in the answer below.
  store->AddPupil(store->AddLesson(Lesson{}).id, "В", "", 5, DeviceKind::kBrowser, "c", 300);
  // Variants come in ascending order, though 7 was given out before 3.
  EXPECT_EQ(store->VariantsInUse(lesson), (std::vector<int>{3, 7}));
  store->TouchPupil(a.id, 900);
  store->TouchPupil(a.id, 800);  // an older request arriving late does not go back in time
  const auto pupils = store->Pupils(lesson);
  ASSERT_EQ(pupils.size(), 2u);
  EXPECT_EQ(pupils[0].id, a.id);
  EXPECT_EQ(pupils[0].joined_at, 100);
  EXPECT_EQ(pupils[0].last_seen, 900);
  EXPECT_EQ(pupils[1].id, b.id);
  // A pupil not touched since joining was last seen at the moment of joining.
  EXPECT_EQ(pupils[1].last_seen, 200);
}

TEST_P(StoreTest, DropsAreStoredOnceByNumber) {
  auto store = Open();
  const auto lesson = store->CurrentLesson("L", 1).id;
  const auto pupil = store->AddPupil(lesson, "А", "", 7, DeviceKind::kBrowser, "a", 1)->pupil.id;
  const auto other = store->AddPupil(lesson, "Б", "", 8, DeviceKind::kBrowser, "b", 1)->pupil.id;
  EXPECT_EQ(store->NextDropNumber(pupil), 1);

  // Takes the drop by value, so each case changes a copy of its own.
  auto changed = [](DropRecord drop, auto change) {
    change(drop);
    return drop;
  };
  struct Case {
    const char* what;
    std::int64_t pupil;
    DropRecord drop;
    AddDropResult result;
  };
  // The rows run in order on one store and build on each other. A number already used is a
  // duplicate only if every field agrees; a difference in any one of those tried here gives
  // kNumberUsed and leaves the stored drop alone.
  const Case cases[] = {
      {"a first drop", pupil, Drop(1), AddDropResult::kStored},
      {"the same sent again", pupil, Drop(1), AddDropResult::kDuplicate},
      {"another S", pupil, Drop(1, 121), AddDropResult::kNumberUsed},
      {"a right S one bit off", pupil,
       changed(Drop(1),
               [](DropRecord& d) { d.right_distance = std::nextafter(d.right_distance, 1e9); }),
       AddDropResult::kNumberUsed},
      {"another language", pupil, changed(Drop(1), [](DropRecord& d) { d.language = "uk"; }),
       AddDropResult::kNumberUsed},
      {"another verdict", pupil, changed(Drop(1), [](DropRecord& d) { d.hit = !d.hit; }),
       AddDropResult::kNumberUsed},
      {"the next number", pupil, Drop(2, 298), AddDropResult::kStored},
      {"a gap", pupil, Drop(5), AddDropResult::kStored},
      {"another pupil's number 1", other, Drop(1, 130), AddDropResult::kStored},
  };
  // The time grows with each row, so the first drop arrives at 1000 and its repeat at 1001; the
  // check of received_at below tells them apart.
  for (std::int64_t now = 1000; const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(store->AddDrop(c.pupil, c.drop, now++), c.result);
  }
  // One more than the highest number, not the first free one: after 1, 2 and 5 comes 6, and the
  // gap at 3 and 4 stays.
  EXPECT_EQ(store->NextDropNumber(pupil), 6);
  EXPECT_EQ(store->NextDropNumber(other), 2);

  const auto drops = store->Drops(lesson);
  // Of the nine rows four were stored, and the refused ones left nothing behind.
  ASSERT_EQ(drops.size(), 4u);
  const std::pair<std::int64_t, DropRecord> expected[] = {
      {pupil, Drop(1)}, {pupil, Drop(2, 298)}, {pupil, Drop(5)}, {other, Drop(1, 130)}};
  for (std::size_t i = 0; i < drops.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(drops[i].pupil_id, expected[i].first);
    EXPECT_TRUE(Same(drops[i].record, expected[i].second));
  }
  EXPECT_EQ(drops[0].received_at, 1000) << "the first arrival's time is kept";
  EXPECT_TRUE(store->Drops(store->AddLesson(Lesson{}).id).empty());
  EXPECT_THROW(store->AddDrop(other + 1000, Drop(1), 2000), StoreError) << "no such pupil";
}

TEST_P(StoreTest, TheTeacherKeyIsMadeOnceAndEverythingOutlivesTheStore) {
  int made = 0;
  // Counts its calls, so a key made a second time would be seen both in its text and in the
  // counter.
  auto make = [&] { return "key-" + std::to_string(++made); };
  std::int64_t lesson = 0, pupil = 0;
  {
    // This store is closed at the end of the block, so whatever the next one knows must come from
    // the database.
    auto store = Open();
    EXPECT_EQ(store->TeacherKey(make), "key-1");
    EXPECT_EQ(store->TeacherKey(make), "key-1");
    lesson = store->CurrentLesson("Первый", 1).id;
    pupil = store->AddPupil(lesson, "А", "9А", 7, DeviceKind::kProgram, "a", 1)->pupil.id;
    ASSERT_EQ(store->AddDrop(pupil, Drop(1), 10), AddDropResult::kStored);
  }
  auto store = Open();
  EXPECT_EQ(store->TeacherKey(make), "key-1");
  EXPECT_EQ(made, 1);
  EXPECT_EQ(store->CurrentLesson("Другой", 2).title, "Первый");
  EXPECT_EQ(store->FindByToken("a")->pupil.class_name, "9А");
  // A client that resends after a restart of the server gets the same answer as before it.
  EXPECT_EQ(store->AddDrop(pupil, Drop(1), 20), AddDropResult::kDuplicate);
  EXPECT_EQ(store->Drops(lesson).size(), 1u);
}

TEST_P(StoreTest, AVersionOneDatabaseIsMigrated) {
  // Builds a version 1 database by hand, with rows in it, because an empty one would not show
  // whether the migration keeps data.
  auto v1 = sql::SchemaStatements(1, dialect());
  v1.push_back("INSERT INTO lessons (title, created_at, asks_class) VALUES ('Старый', 5, 1)");
  v1.push_back(
      "INSERT INTO pupils (lesson_id, name, name_key, variant, joined_at, last_seen)"
      " VALUES (1, 'Иван', 'иван', 3, 6, 7)");
  v1.push_back(
      "INSERT INTO devices (pupil_id, kind, state, token_hash, created_at)"
      " VALUES (1, 'browser', 'joined', 'old', 6)");
  v1.push_back("INSERT INTO drops VALUES (1, 1, 300, 200, 203.29, 0, 100, 200, 3, 'be', 300)");
  Execute(v1);

  auto store = Open();
  EXPECT_EQ(QueryOne("SELECT version FROM schema_version"), std::to_string(kSchemaVersion));
  const auto lesson = store->FindLesson(1);
  ASSERT_TRUE(lesson);
  EXPECT_EQ(lesson->title, "Старый");
  EXPECT_TRUE(lesson->asks_class);
  // Version 1 has no class list and no pause, so an old lesson must read as having an empty list
  // and not being paused.
  EXPECT_TRUE(lesson->class_list.empty());
  EXPECT_FALSE(lesson->paused);
  // The name key written by version 1 still counts: "ИВАН" folds to the stored "иван" and is
  // refused.
  EXPECT_FALSE(store->AddPupil(1, "ИВАН", "", 4, DeviceKind::kBrowser, "new", 8));
  EXPECT_EQ(store->Drops(1).at(0).record.language, "be");
  EXPECT_EQ(store->NextDropNumber(1), 2);
  Lesson changed = *lesson;
  changed.class_list = {"9А"};
  changed.paused = true;
  ASSERT_TRUE(store->UpdateLesson(changed));
  EXPECT_EQ(store->FindLesson(1)->class_list, changed.class_list);
}

TEST_P(StoreTest, AFailedMigrationLeavesVersionOne) {
  // A column of version 2 already there by some hand: the second statement fails, and the
  // first one's column must be gone with it.
  auto v1 = sql::SchemaStatements(1, dialect());
  v1.push_back("ALTER TABLE lessons ADD COLUMN paused INTEGER");
  Execute(v1);
  EXPECT_THROW(Open(), StoreError);
  // The version and the columns change together or not at all; otherwise the next opening would
  // start from a half-changed schema.
  EXPECT_EQ(QueryOne("SELECT version FROM schema_version"), "1");
  // Each database describes its columns in its own catalogue, so the same question needs two
  // spellings.
  const std::string columns =
      postgres() ? "SELECT count(*) FROM information_schema.columns WHERE table_name = 'lessons'"
                   " AND column_name = 'class_list'"
                 : "SELECT count(*) FROM pragma_table_info('lessons') WHERE name = 'class_list'";
  EXPECT_EQ(QueryOne(columns), "0");
}

TEST_P(StoreTest, ANewerDatabaseIsRefusedUntouched) {
  auto newer = sql::SchemaStatements(1, dialect());
  newer.push_back("UPDATE schema_version SET version = 99");
  newer.push_back("CREATE TABLE from_the_future (x INTEGER)");
  Execute(newer);
  // Taken before the store opens the file. Only SQLite has a single file to compare; PostgreSQL is
  // checked by its columns below.
  const std::string bytes = postgres() ? "" : ReadBytes(where_);
  try {
    Open();
    // Reached only if opening did not throw.
    ADD_FAILURE() << "opened";
  } catch (const NewerSchemaError& e) {
    EXPECT_EQ(e.found, 99);
    EXPECT_NE(std::string(e.what()).find("newer"), std::string::npos) << e.what();
  }
  EXPECT_EQ(QueryOne("SELECT version FROM schema_version"), "99");
  if (postgres()) {
    EXPECT_EQ(QueryOne("SELECT count(*) FROM information_schema.columns WHERE table_name ="
                       " 'lessons' AND column_name = 'class_list'"),
              "0");
  } else {
    EXPECT_EQ(ReadBytes(where_), bytes);
    // Switching a database to write-ahead logging makes these side files, so the version has to be
    // checked before any such setting.
    EXPECT_FALSE(fs::exists(where_ + "-wal"));
    EXPECT_FALSE(fs::exists(where_ + "-shm"));
  }
}

TEST_P(StoreTest, WatchersHearEveryPublishedChange) {
  auto store = Open();
  Inbox inbox, second_inbox;
  store->Watch(inbox.Watcher());
  store->Watch(second_inbox.Watcher());
  // Two characters over kMaxChangeJson, counting the brackets.
  const std::string long_json = "[" + std::string(kMaxChangeJson, '1') + "]";
  const Change sent[] = {{"drop", 3, R"({"pupil":1,"number":1})"},
                         {"join", 3, R"({"name":"Иван \"И\""})"},
                         {"lesson", 4, long_json}};
  for (const auto& change : sent) store->Publish(change);
  const auto got = inbox.WaitFor(3);
  ASSERT_EQ(got.size(), 3u);
  // Only the first two arrive whole; the third keeps its kind but loses its JSON and is checked
  // apart.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(got[i].kind, sent[i].kind);
    EXPECT_EQ(got[i].lesson_id, sent[i].lesson_id);
    EXPECT_EQ(got[i].json, sent[i].json);
  }
  EXPECT_EQ(got[2].kind, "lesson");
  EXPECT_EQ(got[2].json, "") << "too long for the feed: the watcher reads it from the store";
  EXPECT_EQ(second_inbox.WaitFor(3).size(), 3u);
}

TEST_P(StoreTest, ManyThreadsLoseNoDrop) {
  auto store = Open();
  const auto lesson = store->CurrentLesson("L", 1).id;
  constexpr int kThreads = 8, kDrops = 40;
  std::vector<std::int64_t> pupils;
  for (int i = 0; i < kThreads; ++i)
    pupils.push_back(store
                         ->AddPupil(lesson, "Ученик " + std::to_string(i), "", i,
                                    DeviceKind::kBrowser, "t" + std::to_string(i), 1)
                         ->pupil.id);
  const auto shared = pupils[0];
  // The threads only count, and the results are judged once all have been joined.
  std::atomic<int> stored_shared = 0, duplicate_shared = 0, wrong = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int n = 1; n <= kDrops; ++n) {
        // Thread 0's own pupil is the shared one, so it skips this step; otherwise it would meet
        // its own or another thread's drops and count them as wrong.
        if (t > 0 && store->AddDrop(pupils[t], Drop(n), 10) != AddDropResult::kStored) ++wrong;
        // Every thread sends the shared pupil's drops too, as a client resending would.
        const auto result = store->AddDrop(shared, Drop(n), 10);
        if (result == AddDropResult::kStored) ++stored_shared;
        if (result == AddDropResult::kDuplicate) ++duplicate_shared;
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(stored_shared, kDrops);
  // Eight threads send 40 shared drops each, 320 in all: 40 are stored, and the other 40 * 7 = 280
  // must be recognized as repeats, however the threads interleave.
  EXPECT_EQ(duplicate_shared, kDrops * (kThreads - 1));
  // Eight pupils with 40 drops each, 320 rows.
  EXPECT_EQ(store->Drops(lesson).size(), std::size_t{kThreads * kDrops});
}

INSTANTIATE_TEST_SUITE_P(Databases, StoreTest,
                         ::testing::Values(Backend::kSqlite, Backend::kPostgres),
                         [](const auto& info) {
                           // These names become part of the test names, where GoogleTest allows no
                           // spaces or punctuation.
                           return info.param == Backend::kSqlite ? "SQLite" : "PostgreSQL";
                         });

}  // namespace
}  // namespace bombdrop::classroom
