/*
 * Turns calls about lessons, pupils, devices and drops into SQL statements that run on whichever
 * Database the store is given. Each read or write of these tables opens one transaction, whose
 * body fills a local variable that is returned after the commit. Rows come back as cells read by
 * position, so a column list and the reader beneath it must keep the same order. A cell of the
 * wrong type or an unknown word raises StoreError, which rolls the transaction back. Apart from
 * that, LocalFeed queues changes under a mutex and hands them to its watchers on one thread, which
 * starts at the first Watch and ends at Stop.
 */
#include "class/store_sql.h"

#include <chrono>
#include <nlohmann/json.hpp>

namespace bombdrop::classroom::sql {

std::int64_t Row::Int(std::size_t i) const {
  const Value& value = cells.at(i);
  if (const auto* whole = std::get_if<std::int64_t>(&value)) return *whole;
  // The cast cuts the fraction off toward zero, so a cell of 2.9 reads as 2.
  if (const auto* real = std::get_if<double>(&value)) return static_cast<std::int64_t>(*real);
  throw StoreError("the database holds a " + std::string(IsNull(i) ? "null" : "text") +
                   " where a whole number belongs");
}

// Takes a whole-number cell as well, so 12 reads as 12.0; a null is refused here, unlike in Text.
double Row::Real(std::size_t i) const {
  const Value& value = cells.at(i);
  if (const auto* real = std::get_if<double>(&value)) return *real;
  if (const auto* whole = std::get_if<std::int64_t>(&value)) return static_cast<double>(*whole);
  throw StoreError("the database holds a non-number where a number belongs");
}

std::string Row::Text(std::size_t i) const {
  const Value& value = cells.at(i);
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  // A null reads as an empty text, so a caller that must tell the two apart has to ask IsNull
  // first.
  if (IsNull(i)) return "";
  throw StoreError("the database holds a number where a text belongs");
}

void Watchers::Add(std::function<void(const Change&)> on_change) {
  std::lock_guard lock(mutex_);
  // Held by shared pointer so that Call can copy the list cheaply and still run the same function
  // objects, with whatever state they carry, each time.
  list_.push_back(std::make_shared<std::function<void(const Change&)>>(std::move(on_change)));
}

void Watchers::Call(const Change& change) {
  std::vector<std::shared_ptr<std::function<void(const Change&)>>> list;
  {
    std::lock_guard lock(mutex_);
    // Copies only the pointers. A watcher added while this change is being delivered is first
    // called for the next one.
    list = list_;
  }
  // Outside the lock: a watcher may add another.
  for (const auto& on_change : list) (*on_change)(change);
}

std::string ChangeToPayload(const Change& change) {
  // The json member travels as a string inside the payload, not as a nested object. Its size is
  // measured before escaping, and a text of exactly kMaxChangeJson bytes is still sent. Bytes that
  // are not valid UTF-8 are replaced, because dump would otherwise throw on them.
  return nlohmann::json{
      {"kind", change.kind},
      {"lesson_id", change.lesson_id},
      {"json", change.json.size() > kMaxChangeJson ? std::string() : change.json},
  }
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<Change> ChangeFromPayload(const std::string& payload) {
  // With exceptions turned off, a text that does not parse gives a discarded value, which is no
  // object and so ends in nullopt below.
  const auto json = nlohmann::json::parse(payload, nullptr, false);
  // Each contains must come before its lookup, since operator[] on a const json object requires
  // the key to exist. A lesson_id written as 5.0 counts as a float and is refused; further keys
  // are ignored.
  if (!json.is_object() || !json.contains("kind") || !json["kind"].is_string() ||
      !json.contains("lesson_id") || !json["lesson_id"].is_number_integer() ||
      !json.contains("json") || !json["json"].is_string())
    return std::nullopt;
  return Change{json["kind"].get<std::string>(), json["lesson_id"].get<std::int64_t>(),
                json["json"].get<std::string>()};
}

void LocalFeed::Publish(const Change& change) {
  // The copy and the trimming are done before the lock is taken, which keeps the locked part
  // short.
  Change sent = change;
  if (sent.json.size() > kMaxChangeJson) sent.json.clear();  // as PostgreSQL's feed does
  std::lock_guard lock(mutex_);
  if (!started_ || stopping_) return;  // nobody watches: nothing to keep
  queue_.push_back(std::move(sent));
  // One wake-up is enough, as only the thread in Run waits on this condition.
  wake_.notify_one();
}

void LocalFeed::Watch(std::function<void(const Change&)> on_change) {
  // The watcher is added before the thread starts, so the first change taken from the queue
  // already finds it.
  watchers_.Add(std::move(on_change));
  std::lock_guard lock(mutex_);
  if (started_ || stopping_) return;
  started_ = true;
  // Run begins by taking mutex_, which is still held here, so the new thread waits until Watch has
  // returned.
  thread_ = std::thread([this] { Run(); });
}

// May be called more than once: after the first join the thread is no longer joinable. It must not
// be called from a watcher, because the feed's thread would then try to join itself.
void LocalFeed::Stop() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so that Run cannot miss it between testing its condition and falling
    // asleep. The lock is released before the join, since Run needs the mutex to wake and leave.
    stopping_ = true;
    wake_.notify_one();
  }
  if (thread_.joinable()) thread_.join();
}

void LocalFeed::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // Stopping is tested before the queue is read, so changes still queued at that moment are
    // dropped, not delivered.
    if (stopping_) return;
    const Change change = std::move(queue_.front());
    queue_.pop_front();
    // Watchers run without the lock, so Publish does not wait for them and a watcher may itself
    // publish. As one thread takes the changes from the front, they are delivered in the order
    // they were queued.
    lock.unlock();
    watchers_.Call(change);
    lock.lock();
  }
}

namespace {

// Milliseconds since the Unix epoch, from the system clock, which can jump when the time is set.
std::int64_t Clock() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

const char* StateWord(DeviceState state) {
  switch (state) {
    case DeviceState::kJoined:
      return "joined";
    case DeviceState::kWaiting:
      return "waiting";
    case DeviceState::kRefused:
      return "refused";
  }
  // Reached only by a value outside the enum, which is then treated as refused. Leaving out a
  // default case lets the compiler warn when a new state is not handled above.
  return "refused";
}
// The words must match those of StateWord, and WaitingRequests also spells 'waiting' in its SQL,
// so a renamed word has to change in all three places.
DeviceState StateOf(const std::string& word) {
  if (word == "joined") return DeviceState::kJoined;
  if (word == "waiting") return DeviceState::kWaiting;
  if (word == "refused") return DeviceState::kRefused;
  throw StoreError("the database holds an unknown device state \"" + word + "\"");
}
const char* KindWord(DeviceKind kind) {
  return kind == DeviceKind::kProgram ? "program" : "browser";
}
DeviceKind KindOf(const std::string& word) {
  if (word == "browser") return DeviceKind::kBrowser;
  if (word == "program") return DeviceKind::kProgram;
  throw StoreError("the database holds an unknown device kind \"" + word + "\"");
}

// Keeps the whole list in one text column as a JSON array: the names 5A and 5B become ["5A","5B"],
// and an empty list becomes []. ClassListOf reads it back.
std::string ClassListJson(const std::vector<std::string>& list) {
  return nlohmann::json(list).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
std::vector<std::string> ClassListOf(const std::string& text) {
  const auto json = nlohmann::json::parse(text, nullptr, false);
  std::vector<std::string> list;
  // This also catches text that is not JSON at all, since a discarded value is not an array
  // either.
  if (!json.is_array()) throw StoreError("the database holds a class list that is not a list");
  for (const auto& name : json) {
    if (!name.is_string()) throw StoreError("the database holds a class list of non-names");
    list.push_back(name.get<std::string>());
  }
  return list;
}

// Ends with its own FROM, so callers add only a WHERE or an ORDER BY. The seven columns are the
// cells 0 to 6 of LessonOf.
const char* const kLessonColumns =
    "id, title, created_at, asks_class, class_list, ended_at, paused FROM lessons";
Lesson LessonOf(const Row& row) {
  Lesson lesson;
  lesson.id = row.Int(0);
  lesson.title = row.Text(1);
  lesson.created_at = row.Int(2);
  lesson.asks_class = row.Int(3) != 0;
  lesson.class_list = ClassListOf(row.Text(4));
  // A null means the lesson has no end; Int would throw on it, so it is tested first.
  if (!row.IsNull(5)) lesson.ended_at = row.Int(5);
  lesson.paused = row.Int(6) != 0;
  return lesson;
}

// Has no FROM, unlike kLessonColumns, so that it can be used in joins; the query must give pupils
// the alias p.
const char* const kPupilColumns =
    "p.id, p.lesson_id, p.name, p.class_name, p.variant, p.joined_at, p.last_seen";
// The parameter from is the cell where the pupil's columns begin, for rows that carry other
// columns before them.
Pupil PupilOf(const Row& row, std::size_t from = 0) {
  Pupil pupil;
  pupil.id = row.Int(from);
  pupil.lesson_id = row.Int(from + 1);
  pupil.name = row.Text(from + 2);
  pupil.class_name = row.Text(from + 3);
  pupil.variant = static_cast<int>(row.Int(from + 4));
  pupil.joined_at = row.Int(from + 5);
  pupil.last_seen = row.Int(from + 6);
  return pupil;
}

// FindByToken counts on there being exactly five columns here; adding one moves the place where
// its pupil begins.
const char* const kDeviceColumns = "d.id, d.pupil_id, d.kind, d.state, d.created_at";
Device DeviceOf(const Row& row, std::size_t from = 0) {
  Device device;
  device.id = row.Int(from);
  device.pupil_id = row.Int(from + 1);
  device.kind = KindOf(row.Text(from + 2));
  device.state = StateOf(row.Text(from + 3));
  device.created_at = row.Int(from + 4);
  return device;
}

const char* const kDropColumns =
    "d.number, d.height, d.distance, d.right_distance, d.hit, d.began, d.latency_ms, d.variant,"
    " d.language";
// Reads nine cells starting at from. The pupil and the time of receipt are not among them; Drops
// reads those itself.
DropRecord DropOf(const Row& row, std::size_t from = 0) {
  DropRecord drop;
  drop.number = row.Int(from);
  drop.height = static_cast<int>(row.Int(from + 1));
  drop.distance = static_cast<int>(row.Int(from + 2));
  drop.right_distance = row.Real(from + 3);
  drop.hit = row.Int(from + 4) != 0;
  drop.began = row.Int(from + 5);
  drop.latency_ms = row.Int(from + 6);
  drop.variant = static_cast<int>(row.Int(from + 7));
  drop.language = row.Text(from + 8);
  return drop;
}
// Compares each field exactly, right_distance included, so a resent drop matches only if the
// database gives that double back unchanged. The time of receipt is left out on purpose of the
// comparison, as a repeat arrives later than the first.
bool SameRecord(const DropRecord& a, const DropRecord& b) {
  return a.number == b.number && a.height == b.height && a.distance == b.distance &&
         a.right_distance == b.right_distance && a.hit == b.hit && a.began == b.began &&
         a.latency_ms == b.latency_ms && a.variant == b.variant && a.language == b.language;
}

// Keeps no rows in memory, so what one process commits is seen by the next query of another. The
// transaction bodies capture locals by reference, which relies on Transaction running them before
// it returns. When it throws, the exception reaches the caller and no result is returned.
class SqlStore final : public Store {
 public:
  explicit SqlStore(std::unique_ptr<Database> database) : db_(std::move(database)) {}

  std::string TeacherKey(const std::function<std::string()>& make_key) override {
    std::string key;
    db_->Transaction(true, [&](Session& s) {
      // Taken before the query: otherwise two processes could both find no key and both make one.
      s.LockForCreate();
      const auto rows = s.Query("SELECT value FROM settings WHERE name = 'teacher_key'");
      if (!rows.empty()) {
        key = rows[0].Text(0);
        return;
      }
      // Called only when no key is stored, and with the lock held, so a slow make_key keeps other
      // creators waiting.
      key = make_key();
      s.Execute("INSERT INTO settings (name, value) VALUES ('teacher_key', ?)", {key});
    });
    return key;
  }

  // Returns the lesson named in the settings, or makes one. If the setting says 7 and lesson 7 was
  // deleted, a new lesson is inserted and named, even though lesson 6 may still exist. If nothing
  // is named, the lesson with the highest id is taken, and only an empty table leads to a new one.
  Lesson CurrentLesson(const std::string& title_if_none, std::int64_t now) override {
    Lesson lesson;
    db_->Transaction(true, [&](Session& s) {
      s.LockForCreate();
      // The current lesson is named in the settings, so that deleting it leaves none current
      // rather than bringing an earlier, ended one back; a database made before the setting
      // existed names none, and its latest lesson is the current one.
      const auto named = s.Query("SELECT value FROM settings WHERE name = 'current_lesson'");
      const auto rows =
          named.empty()
              ? s.Query(std::string("SELECT ") + kLessonColumns + " ORDER BY id DESC LIMIT 1")
              : s.Query(std::string("SELECT ") + kLessonColumns + " WHERE id = ?",
                        {LessonIdOf(named[0].Text(0))});
      if (!rows.empty()) {
        lesson = LessonOf(rows[0]);
      } else {
        lesson.title = title_if_none;
        lesson.created_at = now;
        lesson = Insert(s, lesson);
      }
      // Skipped when the named lesson was found, since the setting is then already right.
      if (named.empty() || rows.empty()) MakeCurrent(s, lesson.id);
    });
    return lesson;
  }

  Lesson AddLesson(const Lesson& lesson) override {
    Lesson added = lesson;
    // Zero stands for "not given" and is replaced by the present time. Any id in the argument is
    // ignored, as Insert takes the one the database assigns.
    if (added.created_at == 0) added.created_at = Clock();
    db_->Transaction(true, [&](Session& s) {
      s.LockForCreate();
      added = Insert(s, added);
      MakeCurrent(s, added.id);
    });
    return added;
  }

  std::optional<Lesson> FindLesson(std::int64_t id) override {
    std::optional<Lesson> lesson;
    db_->Transaction(false, [&](Session& s) {
      const auto rows = s.Query(std::string("SELECT ") + kLessonColumns + " WHERE id = ?", {id});
      if (!rows.empty()) lesson = LessonOf(rows[0]);
    });
    return lesson;
  }

  std::vector<Lesson> Lessons() override {
    std::vector<Lesson> lessons;
    db_->Transaction(false, [&](Session& s) {
      for (const auto& row : s.Query(std::string("SELECT ") + kLessonColumns + " ORDER BY id"))
        lessons.push_back(LessonOf(row));
    });
    return lessons;
  }

  // Writes all the editable fields at once, so the caller must pass a complete lesson: an unset
  // ended_at is stored as null and opens an ended lesson again. The creation time is not written.
  // Returns false when no lesson has this id.
  bool UpdateLesson(const Lesson& lesson) override {
    std::int64_t changed = 0;
    db_->Transaction(true, [&](Session& s) {
      changed = s.Execute(
          "UPDATE lessons SET title = ?, asks_class = ?, class_list = ?, ended_at = ?,"
          " paused = ? WHERE id = ?",
          {lesson.title, std::int64_t{lesson.asks_class}, ClassListJson(lesson.class_list),
           lesson.ended_at ? Value(*lesson.ended_at) : Value(nullptr), std::int64_t{lesson.paused},
           lesson.id});
    });
    return changed > 0;
  }

  bool DeleteLesson(std::int64_t id) override {
    std::int64_t deleted = 0;
    db_->Transaction(true, [&](Session& s) {
      // Drops and devices are found only through their pupils, so the pupils must be deleted after
      // them; the other way round this subquery would be empty and their rows would stay behind.
      // The current_lesson setting is left alone, and CurrentLesson copes with a name that leads
      // nowhere.
      const std::string pupils = "(SELECT id FROM pupils WHERE lesson_id = ?)";
      s.Execute("DELETE FROM drops WHERE pupil_id IN " + pupils, {id});
      s.Execute("DELETE FROM devices WHERE pupil_id IN " + pupils, {id});
      s.Execute("DELETE FROM pupils WHERE lesson_id = ?", {id});
      deleted = s.Execute("DELETE FROM lessons WHERE id = ?", {id});
    });
    return deleted > 0;
  }

  std::optional<Joined> AddPupil(std::int64_t lesson_id, const std::string& name,
                                 const std::string& class_name, int variant, DeviceKind kind,
                                 const std::string& token_hash, std::int64_t now) override {
    std::optional<Joined> joined;
    db_->Transaction(true, [&](Session& s) {
      // The id is 0 until the insert returns the real one, and a new pupil counts as last seen at
      // the moment of joining.
      Pupil pupil{0, lesson_id, TrimName(name), class_name, variant, now, now};
      // The unique name key decides, so two processes joining one name at once cannot both win.
      const auto rows = s.Query(
          "INSERT INTO pupils (lesson_id, name, name_key, class_name, variant, joined_at,"
          " last_seen) VALUES (?, ?, ?, ?, ?, ?, ?)"
          " ON CONFLICT (lesson_id, name_key) DO NOTHING RETURNING id",
          {lesson_id, pupil.name, FoldName(name), class_name, std::int64_t{variant}, now, now});
      // On a conflict nothing is inserted and RETURNING gives no row, so empty means the name is
      // taken in this lesson. The return leaves only the body, and the caller gets nullopt.
      if (rows.empty()) return;
      pupil.id = rows[0].Int(0);
      // Done in the same transaction, so that a failure here takes the pupil back too and the name
      // is not left taken without a device.
      joined =
          Joined{pupil, InsertDevice(s, pupil.id, kind, DeviceState::kJoined, token_hash, now)};
    });
    return joined;
  }

  // The name must be folded exactly as in AddPupil, since the search is on the stored key and not
  // on the name as shown.
  std::optional<Pupil> FindPupilByName(std::int64_t lesson_id, const std::string& name) override {
    std::optional<Pupil> pupil;
    db_->Transaction(false, [&](Session& s) {
      const auto rows = s.Query(std::string("SELECT ") + kPupilColumns +
                                    " FROM pupils p WHERE p.lesson_id = ? AND p.name_key = ?",
                                {lesson_id, FoldName(name)});
      if (!rows.empty()) pupil = PupilOf(rows[0]);
    });
    return pupil;
  }

  // Adds a further device to an existing pupil. It appears in WaitingRequests until SetDeviceState
  // gives it another state.
  Device AddWaitingDevice(std::int64_t pupil_id, DeviceKind kind, const std::string& token_hash,
                          std::int64_t now) override {
    Device device;
    db_->Transaction(true, [&](Session& s) {
      device = InsertDevice(s, pupil_id, kind, DeviceState::kWaiting, token_hash, now);
    });
    return device;
  }

  // Sets the state whatever it was before; false means that no such device exists.
  bool SetDeviceState(std::int64_t device_id, DeviceState state) override {
    std::int64_t changed = 0;
    db_->Transaction(true, [&](Session& s) {
      changed = s.Execute("UPDATE devices SET state = ? WHERE id = ?",
                          {std::string(StateWord(state)), device_id});
    });
    return changed > 0;
  }

  std::vector<JoinRequest> WaitingRequests(std::int64_t lesson_id) override {
    std::vector<JoinRequest> requests;
    db_->Transaction(false, [&](Session& s) {
      const auto rows = s.Query(
          "SELECT d.id, d.pupil_id, p.name, d.kind, d.created_at FROM devices d"
          " JOIN pupils p ON p.id = d.pupil_id WHERE p.lesson_id = ? AND d.state = 'waiting'"
          " ORDER BY d.id",
          {lesson_id});
      for (const auto& row : rows)
        requests.push_back(
            JoinRequest{row.Int(0), row.Int(1), row.Text(2), KindOf(row.Text(3)), row.Int(4)});
    });
    return requests;
  }

  // Finds a device in any state, waiting and refused ones included, so the caller must look at the
  // state before letting it act for the pupil.
  std::optional<Identity> FindByToken(const std::string& token_hash) override {
    std::optional<Identity> identity;
    db_->Transaction(false, [&](Session& s) {
      const auto rows = s.Query(std::string("SELECT ") + kDeviceColumns + ", " + kPupilColumns +
                                    " FROM devices d JOIN pupils p ON p.id = d.pupil_id"
                                    " WHERE d.token_hash = ?",
                                {token_hash});
      // The device takes cells 0 to 4, so the pupil begins at cell 5.
      if (!rows.empty()) identity = Identity{DeviceOf(rows[0]), PupilOf(rows[0], 5)};
    });
    return identity;
  }

  // Pupils with variants 2, 0 and 2 give the list 0, 2.
  std::vector<int> VariantsInUse(std::int64_t lesson_id) override {
    std::vector<int> variants;
    db_->Transaction(false, [&](Session& s) {
      for (const auto& row :
           s.Query("SELECT DISTINCT variant FROM pupils WHERE lesson_id = ? ORDER BY variant",
                   {lesson_id}))
        variants.push_back(static_cast<int>(row.Int(0)));
    });
    return variants;
  }

  std::vector<Pupil> Pupils(std::int64_t lesson_id) override {
    std::vector<Pupil> pupils;
    db_->Transaction(false, [&](Session& s) {
      for (const auto& row : s.Query(std::string("SELECT ") + kPupilColumns +
                                         " FROM pupils p WHERE p.lesson_id = ? ORDER BY p.id",
                                     {lesson_id}))
        pupils.push_back(PupilOf(row));
    });
    return pupils;
  }

  // Devices carry no lesson of their own, so the lesson is reached by joining their pupils.
  std::vector<Device> Devices(std::int64_t lesson_id) override {
    std::vector<Device> devices;
    db_->Transaction(false, [&](Session& s) {
      for (const auto& row : s.Query(std::string("SELECT ") + kDeviceColumns +
                                         " FROM devices d JOIN pupils p ON p.id = d.pupil_id"
                                         " WHERE p.lesson_id = ? ORDER BY d.id",
                                     {lesson_id}))
        devices.push_back(DeviceOf(row));
    });
    return devices;
  }

  void TouchPupil(std::int64_t pupil_id, std::int64_t now) override {
    db_->Transaction(true, [&](Session& s) {
      // The last condition lets the time only move forward: with last_seen at 500, a late call
      // with 400 changes nothing. An unknown pupil is passed over silently.
      s.Execute("UPDATE pupils SET last_seen = ? WHERE id = ? AND last_seen < ?",
                {now, pupil_id, now});
    });
  }

  // Can be repeated without storing a drop twice. Sending number 4 twice gives kStored and then
  // kDuplicate; sending number 4 with another distance gives kNumberUsed, and the stored row stays
  // as it was.
  AddDropResult AddDrop(std::int64_t pupil_id, const DropRecord& drop, std::int64_t now) override {
    AddDropResult result = AddDropResult::kStored;
    db_->Transaction(true, [&](Session& s) {
      const std::int64_t added = s.Execute(
          "INSERT INTO drops (pupil_id, number, height, distance, right_distance, hit, began,"
          " latency_ms, variant, language, received_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
          " ON CONFLICT (pupil_id, number) DO NOTHING",
          {pupil_id, drop.number, std::int64_t{drop.height}, std::int64_t{drop.distance},
           drop.right_distance, std::int64_t{drop.hit}, drop.began, drop.latency_ms,
           std::int64_t{drop.variant}, drop.language, now});
      if (added > 0) return;
      const auto rows = s.Query(std::string("SELECT ") + kDropColumns +
                                    " FROM drops d WHERE d.pupil_id = ? AND d.number = ?",
                                {pupil_id, drop.number});
      // The insert met a row with this number, yet the query no longer finds it; throwing avoids
      // reporting a drop as stored when it is not.
      if (rows.empty()) throw StoreError("a drop neither stored nor found");
      result = SameRecord(DropOf(rows[0]), drop) ? AddDropResult::kDuplicate
                                                 : AddDropResult::kNumberUsed;
    });
    return result;
  }

  // One more than the highest number, so 1, 2 and 5 give 6 and gaps are not filled; a pupil
  // without drops gets 1. The number is not reserved: two callers may receive the same one, and
  // AddDrop then settles which is stored.
  std::int64_t NextDropNumber(std::int64_t pupil_id) override {
    std::int64_t next = 1;
    db_->Transaction(false, [&](Session& s) {
      next =
          s.Query("SELECT coalesce(max(number), 0) + 1 FROM drops WHERE pupil_id = ?", {pupil_id})
              .at(0)
              .Int(0);
    });
    return next;
  }

  std::vector<StoredDrop> Drops(std::int64_t lesson_id) override {
    std::vector<StoredDrop> drops;
    db_->Transaction(false, [&](Session& s) {
      // Two columns stand before the drop's own, hence the start at cell 2 below. Pupil and number
      // break ties between drops received in the same millisecond, which keeps the order stable.
      const auto rows = s.Query(std::string("SELECT d.pupil_id, d.received_at, ") + kDropColumns +
                                    " FROM drops d JOIN pupils p ON p.id = d.pupil_id"
                                    " WHERE p.lesson_id = ?"
                                    " ORDER BY d.received_at, d.pupil_id, d.number",
                                {lesson_id});
      for (const auto& row : rows)
        drops.push_back(StoredDrop{row.Int(0), DropOf(row, 2), row.Int(1)});
    });
    return drops;
  }

  // Runs outside the transactions above, so a change published after a write has returned speaks
  // of data already committed.
  void Publish(const Change& change) override { db_->Publish(change); }
  void Watch(std::function<void(const Change&)> on_change) override {
    db_->Watch(std::move(on_change));
  }

 private:
  // Works inside the caller's transaction and returns its copy of the lesson with the id the
  // database assigned.
  static Lesson Insert(Session& s, Lesson lesson) {
    lesson.id = s.Query(
                     "INSERT INTO lessons (title, created_at, asks_class, class_list, ended_at,"
                     " paused) VALUES (?, ?, ?, ?, ?, ?) RETURNING id",
                     {lesson.title, lesson.created_at, std::int64_t{lesson.asks_class},
                      ClassListJson(lesson.class_list),
                      lesson.ended_at ? Value(*lesson.ended_at) : Value(nullptr),
                      std::int64_t{lesson.paused}})
                    .at(0)
                    .Int(0);
    return lesson;
  }

  // Inserts the setting or overwrites it, so at most one lesson is current. The id is stored as
  // text because the value column also holds the teacher's key.
  static void MakeCurrent(Session& s, std::int64_t lesson_id) {
    s.Execute(
        "INSERT INTO settings (name, value) VALUES ('current_lesson', ?)"
        " ON CONFLICT (name) DO UPDATE SET value = excluded.value",
        {std::to_string(lesson_id)});
  }
  static std::int64_t LessonIdOf(const std::string& text) {
    try {
      std::size_t used = 0;
      const std::int64_t id = std::stoll(text, &used);
      // stoll stops at the first character that is no digit, so "12abc" would pass as 12;
      // comparing the length used, 2 of 5, sends it to the error below.
      if (used == text.size()) return id;
    } catch (const std::logic_error&) {
    }
    throw StoreError("the database names a current lesson that is not a number");
  }

  // Shared by AddPupil, whose device is joined at once, and AddWaitingDevice. The token hash goes
  // only into the table; the returned Device does not carry it.
  static Device InsertDevice(Session& s, std::int64_t pupil_id, DeviceKind kind, DeviceState state,
                             const std::string& token_hash, std::int64_t now) {
    Device device{0, pupil_id, kind, state, now};
    device.id = s.Query(
                     "INSERT INTO devices (pupil_id, kind, state, token_hash, created_at)"
                     " VALUES (?, ?, ?, ?, ?) RETURNING id",
                     {pupil_id, std::string(KindWord(kind)), std::string(StateWord(state)),
                      token_hash, now})
                    .at(0)
                    .Int(0);
    return device;
  }

  std::unique_ptr<Database> db_;
};

}  // namespace

// Takes ownership of the database. No tables are created here, so the schema must be in place
// before the first call on the store.
std::unique_ptr<Store> MakeSqlStore(std::unique_ptr<Database> database) {
  return std::make_unique<SqlStore>(std::move(database));
}

}  // namespace bombdrop::classroom::sql
