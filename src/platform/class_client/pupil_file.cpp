/*
 * Holds a pupil's state in memory and mirrors it to a JSON file. Calls that change it lock the
 * mutex, edit state_ and have Save write the whole state again, so the file never depends on a
 * series of small updates. Load comes first: a change made before it would write a fresh state
 * over the kept one. A drop is known by its number: Add gives it, Oldest shows the drop without
 * removing it, and Acknowledged or Renumber then finds it again by that number.
 */
#include "platform/class_client/pupil_file.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/class_client/class_api.h"
#include "platform/files.h"

namespace bombdrop {
namespace {

using Json = nlohmann::json;

// The file says what it is, so that a file of something else is never taken for it.
constexpr std::string_view kFormat = "bombdrop-pupil-1";
// A file far beyond a lesson's drops is none of ours.
constexpr std::size_t kLargestFile = 16u << 20;

// A kept drop is written as the record the server takes, so the two never part.
Json DropJson(const ClassDrop& drop) {
  // Parsed back from text so that it nests in the queue as an object, not as a quoted string.
  return Json::parse(ClassDropBody(drop));
}

// The keys must match those ClassDropBody writes. A missing key or a wrong type throws
// Json::exception, which PupilStateFromText catches.
ClassDrop DropFromJson(const Json& json) {
  ClassDrop drop;
  drop.number = json.at("number").get<int>();
  drop.height = json.at("height").get<int>();
  drop.distance = json.at("distance").get<int>();
  drop.right_distance = json.at("right_distance").get<double>();
  drop.hit = json.at("hit").get<bool>();
  drop.began = json.at("began").get<std::int64_t>();
  drop.latency_ms = json.at("latency_ms").get<std::int64_t>();
  drop.variant = json.at("variant").get<int>();
  drop.language = json.at("language").get<std::string>();
  return drop;
}

}  // namespace

std::string PupilStateText(const PupilState& state) {
  Json queue = Json::array();
  for (const ClassDrop& drop : state.queue) queue.push_back(DropJson(drop));
  const Json json = {{"format", kFormat},
                     {"token", state.token},
                     {"waiting", state.waiting},
                     {"name", state.name},
                     {"class", state.class_name},
                     {"variant", state.variant},
                     {"next_drop", state.next_drop},
                     {"queue", std::move(queue)}};
  // The strings must be valid UTF-8, or dump throws.
  return json.dump(1) + "\n";
}

// All or nothing: a single bad drop in the queue refuses the whole text. A key added to
// PupilStateText and read here with at() makes files written before it count as damaged.
std::optional<PupilState> PupilStateFromText(const std::string& text) {
  try {
    const Json json = Json::parse(text);
    if (json.at("format").get<std::string>() != kFormat) return std::nullopt;
    PupilState state;
    state.token = json.at("token").get<std::string>();
    state.waiting = json.at("waiting").get<bool>();
    state.name = json.at("name").get<std::string>();
    state.class_name = json.at("class").get<std::string>();
    state.variant = json.at("variant").get<int>();
    state.next_drop = json.at("next_drop").get<int>();
    for (const Json& drop : json.at("queue")) state.queue.push_back(DropFromJson(drop));
    if (state.variant < 0 || state.variant > 999 || state.next_drop < 1) return std::nullopt;
    return state;
  } catch (const Json::exception&) {
    return std::nullopt;
  }
}

// Host "pc-7" with port 8080 gives class-pc-7-8080.json; the port keeps two servers on one host
// apart.
std::string PupilFilePath(const std::string& folder, const ClassAddress& server) {
  // The host holds only letters, digits, dots and hyphens (ClassAddressFromText).
  return PathInFolder(folder, "class-" + server.host + "-" + std::to_string(server.port) + ".json");
}

bool PupilFile::Load(std::string& moved) {
  const std::lock_guard<std::mutex> lock(mutex_);
  moved.clear();
  ReadFailure failure{};
  const std::optional<std::string> text = ReadWholeFile(path_, kLargestFile, failure);
  if (!text) {
    state_ = {};
    // Nothing there yet: a pupil who has not joined. Anything else stays untouched.
    return failure == ReadFailure::kCannotOpen;
  }
  if (std::optional<PupilState> state = PupilStateFromText(*text)) {
    state_ = std::move(*state);
    return true;
  }
  moved = path_ + ".damaged";
  // The copy must be written before Save replaces the original. If it fails, the original is left
  // as it was and `moved` already holds the name.
  if (!WriteWholeFileDurably(moved, std::vector<std::uint8_t>(text->begin(), text->end())))
    return false;
  state_ = {};
  return Save();
}

PupilState PupilFile::State() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

// Replaces the queue and next_drop as well. A caller that edits a copy from State() and hands it
// back drops whatever was added in between.
bool PupilFile::Replace(const PupilState& state) {
  const std::lock_guard<std::mutex> lock(mutex_);
  state_ = state;
  return Save();
}

// On false the drop is queued all the same and has used up its number, so adding it again would
// queue it twice.
bool PupilFile::Add(ClassDrop& drop) {
  const std::lock_guard<std::mutex> lock(mutex_);
  drop.number = state_.next_drop++;
  state_.queue.push_back(drop);
  return Save();
}

// Returns a copy, which stays valid while the other thread changes the queue.
std::optional<ClassDrop> PupilFile::Oldest() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (state_.queue.empty()) return std::nullopt;
  return state_.queue.front();
}

std::size_t PupilFile::Waiting() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return state_.queue.size();
}

// A number not in the queue removes nothing, but the file is still written and the result tells
// only whether that worked.
bool PupilFile::Acknowledged(int number) {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(state_.queue, [number](const ClassDrop& drop) { return drop.number == number; });
  return Save();
}

// With 3, 4, 5 queued, Renumber(4, 9) leaves 3 alone and makes the others 9 and 10; next_drop
// becomes 11.
bool PupilFile::Renumber(int number, int server_next) {
  const std::lock_guard<std::mutex> lock(mutex_);
  int next = server_next;
  bool from_here = false;
  for (ClassDrop& drop : state_.queue) {
    from_here = from_here || drop.number == number;
    if (!from_here) continue;
    drop.number = next++;
  }
  // next_drop never goes down: with 7 and 8 queued and 9 next, Renumber(7, 2) gives 2 and 3, and
  // the next drop is still 9.
  state_.next_drop = std::max(state_.next_drop, next);
  return Save();
}

// Takes no lock itself, since std::mutex cannot be locked twice by one thread. A failed write
// leaves state_ changed.
bool PupilFile::Save() {
  const std::string text = PupilStateText(state_);
  return WriteWholeFileDurably(path_, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace bombdrop
