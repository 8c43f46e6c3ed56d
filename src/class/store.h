// Where the class server keeps its lessons, pupils and drops: one interface, an SQLite file by
// default and a PostgreSQL database for a school server, with the same schema and the same
// behaviour. Every method is safe to call from many threads at once. A method that changes data
// returns only once the change is durable; a failure to store throws StoreError, and nothing of
// the change is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace bombdrop::classroom {

// The schema version this program writes; an older file is migrated on opening, a newer one
// refused. 1: the teacher's key, lessons, pupils, devices, drops; 2: a lesson's class list and
// its pause.
inline constexpr int kSchemaVersion = 2;

// The longest Change::json carried to the watchers: PostgreSQL's NOTIFY takes at most 8000 bytes
// of payload, so a longer one arrives with an empty json on both databases, and the watcher reads
// the changed thing from the store instead.
inline constexpr std::size_t kMaxChangeJson = 7000;

// Storage failed (full disk, read-only file, lost connection): the request is refused, the
// client keeps its record and sends it again.
struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The database was written by a newer program: refused before anything is changed.
struct NewerSchemaError : std::runtime_error {
  int found = 0;
  NewerSchemaError(const std::string& what, int found_version)
      : std::runtime_error(what), found(found_version) {}
};

struct Lesson {
  std::int64_t id = 0;
  std::string title;
  std::int64_t created_at = 0;  // ms since 1970
  bool asks_class = false;
  std::vector<std::string> class_list;  // names the pupils pick from; empty: typed
  std::optional<std::int64_t> ended_at;
  bool paused = false;
};

struct Pupil {
  std::int64_t id = 0;
  std::int64_t lesson_id = 0;
  std::string name;        // as typed (trimmed), UTF-8
  std::string class_name;  // empty when the lesson does not ask
  int variant = 0;
  std::int64_t joined_at = 0;
  std::int64_t last_seen = 0;
};

enum class DeviceState { kJoined, kWaiting, kRefused };
enum class DeviceKind { kBrowser, kProgram };

struct Device {
  std::int64_t id = 0;
  std::int64_t pupil_id = 0;
  DeviceKind kind = DeviceKind::kBrowser;
  DeviceState state = DeviceState::kJoined;
  std::int64_t created_at = 0;
};

// A drop as the client reports it (see docs/class.md), checked before it reaches the store.
struct DropRecord {
  std::int64_t number = 0;
  int height = 0;
  int distance = 0;
  double right_distance = 0;
  bool hit = false;
  std::int64_t began = 0;
  std::int64_t latency_ms = 0;
  int variant = 0;
  std::string language;
};

struct StoredDrop {
  std::int64_t pupil_id = 0;
  DropRecord record;
  std::int64_t received_at = 0;
};

// A device waiting for the teacher to let it join as a pupil whose name is taken.
struct JoinRequest {
  std::int64_t device_id = 0;
  std::int64_t pupil_id = 0;
  std::string name;
  DeviceKind kind = DeviceKind::kBrowser;
  std::int64_t created_at = 0;
};

enum class AddDropResult { kStored, kDuplicate, kNumberUsed };

// What changed, for the live feed of the teacher's pages: from this process or, on PostgreSQL,
// from any process on the same database.
struct Change {
  std::string kind;  // "drop", "join", "request", "lesson"
  std::int64_t lesson_id = 0;
  std::string json;  // the changed thing as the teacher's interface writes it
};

class Store {
 public:
  virtual ~Store() = default;

  // The teacher's key, made by the caller on the first start and kept from then on.
  virtual std::string TeacherKey(const std::function<std::string()>& make_key) = 0;

  // The lesson pupils join now: the one added last; made (titled by `title_if_none`) when there
  // is none yet or the current one was deleted.
  virtual Lesson CurrentLesson(const std::string& title_if_none, std::int64_t now) = 0;
  // A new lesson, from now on the current one; its id is the store's, its created_at as given
  // (0: the store's clock).
  virtual Lesson AddLesson(const Lesson& lesson) = 0;
  virtual std::optional<Lesson> FindLesson(std::int64_t id) = 0;
  virtual std::vector<Lesson> Lessons() = 0;
  // Title, asks_class, list, ended, paused of the lesson `lesson.id`; false when there is none.
  virtual bool UpdateLesson(const Lesson& lesson) = 0;
  // The lesson with its pupils, their devices and drops, in one transaction: the only way data
  // goes. False when there is none.
  virtual bool DeleteLesson(std::int64_t id) = 0;

  // A new pupil of `lesson_id` with his first device; the variant is the caller's choice.
  // nullopt when the lesson already has a pupil of that name (names compared as typed, after
  // trimming, case-folded for ASCII and Cyrillic).
  struct Joined {
    Pupil pupil;
    Device device;
  };
  virtual std::optional<Joined> AddPupil(std::int64_t lesson_id, const std::string& name,
                                         const std::string& class_name, int variant,
                                         DeviceKind kind, const std::string& token_hash,
                                         std::int64_t now) = 0;
  virtual std::optional<Pupil> FindPupilByName(std::int64_t lesson_id, const std::string& name) = 0;
  // Another device for a pupil whose name is taken: it waits for the teacher.
  virtual Device AddWaitingDevice(std::int64_t pupil_id, DeviceKind kind,
                                  const std::string& token_hash, std::int64_t now) = 0;
  // False when there is no such device.
  virtual bool SetDeviceState(std::int64_t device_id, DeviceState state) = 0;
  virtual std::vector<JoinRequest> WaitingRequests(std::int64_t lesson_id) = 0;
  // The device and its pupil for a token's hash.
  struct Identity {
    Device device;
    Pupil pupil;
  };
  virtual std::optional<Identity> FindByToken(const std::string& token_hash) = 0;
  virtual std::vector<int> VariantsInUse(std::int64_t lesson_id) = 0;
  virtual std::vector<Pupil> Pupils(std::int64_t lesson_id) = 0;
  // The devices of the lesson's pupils, of every state.
  virtual std::vector<Device> Devices(std::int64_t lesson_id) = 0;
  virtual void TouchPupil(std::int64_t pupil_id, std::int64_t now) = 0;

  // One transaction; kDuplicate when the same number holds the same record, kNumberUsed when it
  // holds another.
  virtual AddDropResult AddDrop(std::int64_t pupil_id, const DropRecord& drop,
                                std::int64_t now) = 0;
  // The next number: one past the pupil's highest.
  virtual std::int64_t NextDropNumber(std::int64_t pupil_id) = 0;
  virtual std::vector<StoredDrop> Drops(std::int64_t lesson_id) = 0;

  // Announces a change to every process's Watch (PostgreSQL: NOTIFY; SQLite: this process).
  virtual void Publish(const Change& change) = 0;
  // Calls `on_change` for each change published from now on, on a thread of the store's own,
  // until the store is destroyed.
  virtual void Watch(std::function<void(const Change&)> on_change) = 0;
};

// A name as it is kept: without the white space around it (ASCII white space and no-break
// spaces).
std::string TrimName(const std::string& name);
// A name as it is compared: trimmed, ASCII and Cyrillic letters (Russian, Ukrainian and
// Belarusian ones, Ё, Є, І, Ї, Ґ, Ў included) in lower case; other bytes as they are.
std::string FoldName(const std::string& name);

// Opens "postgresql://..." (or "postgres://...") as PostgreSQL, anything else as an SQLite file
// (made with its folder when missing), migrating an older schema. Throws StoreError with a clear
// message when it cannot, NewerSchemaError when the database is newer than this program.
std::unique_ptr<Store> OpenStore(const std::string& where);

}  // namespace bombdrop::classroom
