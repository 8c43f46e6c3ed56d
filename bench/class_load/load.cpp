/*
 * Plays a classroom against a running class server and then checks the server's books against what
 * was sent. RunLoad makes a lesson, opens the teachers' feeds on their own threads, and once they
 * are open runs one thread per pupil from a plan drawn beforehand from the seed. The threads share
 * one Run; a pupil's thread writes its own slot of the results, so these need no lock. When the
 * pupils are done, the stored lesson is matched with their counts by name and drop number, and
 * with the teachers' seen drops by pupil id and number. The lesson must exist before the feeds
 * start, and the feeds must be open before the first pupil joins.
 */
#include "class_load/load.h"

#include <arpa/inet.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "app/task_facts.h"

namespace bombdrop::classload {
namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;
using DropKey = std::pair<std::int64_t, std::int64_t>;  // the pupil's id, the drop's number

// The wait after a failed attempt doubles from here up to the longest: 200, 400, 800, 1600, then
// 2000 ms.
constexpr auto kFirstBackoff = std::chrono::milliseconds(200);
constexpr auto kLongestBackoff = std::chrono::seconds(2);
// Plan draws an index from 0 to 4 here and from 0 to 3 in kLanguages; change the arrays and its
// distributions together.
constexpr int kHeights[] = {300, 350, 400, 450, 500};
constexpr const char* kLanguages[] = {"ru", "uk", "be", "en"};

// The record's "began" needs the calendar's time, which the steady Clock used for waits and
// measurements does not give.
std::int64_t WallMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The S the pupil's program holds right for a height.
double RightDistance(int height) {
  return bombdrop::RightDistance(bombdrop::kTask, height);
}

std::string AddressAfter(const std::string& first, int offset) {
  in_addr a{};
  if (inet_pton(AF_INET, first.c_str(), &a) != 1) return {};
  a.s_addr = htonl(ntohl(a.s_addr) + static_cast<std::uint32_t>(offset));
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

// In seconds. A server that accepts a request and stays silent costs the caller about five
// seconds, then gives an empty result, which a pupil counts as a failed attempt.
std::unique_ptr<httplib::Client> MakeClient(const std::string& url) {
  auto client = std::make_unique<httplib::Client>(url);
  client->set_connection_timeout(2);
  client->set_read_timeout(5);
  client->set_write_timeout(5);
  return client;
}

// Seconds the server asks to wait (Retry-After), one when it does not say.
std::chrono::milliseconds RetryAfter(const httplib::Response& response) {
  int seconds = 1;
  if (response.has_header("Retry-After")) {
    try {
      // Held between 0 and 60, so an answer of 3600 waits one minute. A value that is no number,
      // such as an HTTP date, makes stoi throw and leaves the one second.
      seconds = std::clamp(std::stoi(response.get_header_value("Retry-After")), 0, 60);
    } catch (const std::exception&) {
    }
  }
  return std::chrono::seconds(seconds);
}

// Tells a missing answer from a bad one; the body is cut at 200 bytes to keep a refusal short in
// the report.
std::string Brief(const httplib::Result& result) {
  if (!result) return "no answer (" + httplib::to_string(result.error()) + ")";
  return std::to_string(result->status) + " " + result->body.substr(0, 200);
}

// A drop's identity in the teacher's interface: the record with "pupil" (an id, or the pupil
// itself with its id) and "number", on its own or under "drop".
std::optional<DropKey> KeyOf(const Json& record) {
  const Json& drop =
      record.contains("drop") && record["drop"].is_object() ? record["drop"] : record;
  // {"pupil": 7, "number": 3} and {"drop": {"pupil": {"id": 7}, "number": 3}} both give (7, 3).
  if (!drop.contains("pupil") || !drop.contains("number") || !drop["number"].is_number_integer())
    return std::nullopt;
  const Json& pupil = drop["pupil"];
  std::int64_t id = 0;
  if (pupil.is_number_integer()) {
    id = pupil.get<std::int64_t>();
  } else if (pupil.is_object() && pupil.contains("id") && pupil["id"].is_number_integer()) {
    id = pupil["id"].get<std::int64_t>();
  } else {
    return std::nullopt;
  }
  return DropKey{id, drop["number"].get<std::int64_t>()};
}

struct PlannedDrop {
  double moment = 0;  // seconds from the start
  int height = 0;
  int error_m = 0;  // how far the pupil's S is from the right one
  // Not waited for: it only sets the record's "began" back from the moment of the drop.
  int latency_ms = 0;
};

// The drops are in order of their moments and none comes before the join; Pupil::Go relies on
// both.
struct PupilPlan {
  std::string address;
  std::string name;
  std::string language;
  double join_moment = 0;
  std::vector<PlannedDrop> drops;
};

struct PupilResult {
  std::string name;  // the name he is in the lesson with
  int made = 0;
  int acknowledged = 0;
  int resends = 0;
  int too_many = 0;
  int rejoins = 0;
  // One entry per acknowledged post, covering that attempt alone and not the failed ones before
  // it.
  std::vector<double> post_ms;
  std::vector<std::string> refusals;
};

// Refers to the caller's options and counters, which must outlive the threads. RunLoad sets
// lesson_id before the teachers start, and start and deadline before the pupils do, so the threads
// read them without a lock.
struct Run {
  const LoadOptions& options;
  LoadProgress& progress;
  Clock::time_point start;
  Clock::time_point deadline;
  std::int64_t lesson_id = 0;
};

// One pupil: joins at his moment, then makes his drops at theirs and sends what is waiting, oldest
// first, until the server acknowledges it; a failure, a lost answer or a refusal to wait now is
// answered by sending the same record again later.
class Pupil {
 public:
  Pupil(Run& run, PupilPlan plan) : run_(run), plan_(std::move(plan)) {}

  // Ends when the planned drops are made and none is waiting, or at the deadline with some still
  // unsent. A pupil who could not join returns with no drops made and the reason among his
  // refusals.
  PupilResult Go() {
    result_.name = plan_.name;
    client_ = MakeClient(run_.options.url);
    client_->set_interface(plan_.address);
    client_->set_keep_alive(run_.options.keep_alive);
    client_->set_tcp_nodelay(true);  // as browsers send: no wait for an ACK between header and body
    std::this_thread::sleep_until(At(plan_.join_moment));
    if (!Join()) return result_;
    run_.progress.joined++;
    std::deque<std::string> waiting;  // the records made and not yet acknowledged, oldest first
    std::size_t next = 0;
    auto retry_at = Clock::now();
    auto backoff = std::chrono::duration_cast<Clock::duration>(kFirstBackoff);
    while (true) {
      const auto now = Clock::now();
      // Drops fall due whether or not the server answers, so several may be queued in one pass
      // after a slow request. They are counted when made, not when sent: one that stays unsent
      // still counts as expected.
      for (; next < plan_.drops.size() && now >= At(plan_.drops[next].moment); ++next) {
        waiting.push_back(Record(next));
        result_.made++;
      }
      if (waiting.empty()) {
        if (next == plan_.drops.size()) break;
        std::this_thread::sleep_until(At(plan_.drops[next].moment));
        continue;
      }
      // With a grace of zero or more every moment has passed by now, so the loop above has made
      // all the drops; what still waits leaves the acknowledged short of the expected.
      if (now > run_.deadline) break;
      if (now < retry_at) {
        auto until = retry_at;
        // Wakes for the next drop even while a retry is pending, so that its record is made at its
        // own moment and not after the server recovers.
        if (next < plan_.drops.size()) until = std::min(until, At(plan_.drops[next].moment));
        std::this_thread::sleep_until(until);
        continue;
      }
      switch (Send(waiting.front())) {
        case Sent::kAcknowledged:
          waiting.pop_front();
          backoff = kFirstBackoff;
          break;
        // The record stays at the front and holds back the later ones, which keeps the order of
        // sending.
        case Sent::kLater:
          retry_at = Clock::now() + backoff;
          backoff = std::min<Clock::duration>(backoff * 2, kLongestBackoff);
          break;
        case Sent::kRefused:
          waiting.pop_front();
          break;
      }
    }
    return result_;
  }

 private:
  // kAcknowledged and kRefused both take the record off the queue; kLater leaves it to be sent
  // again unchanged.
  enum class Sent { kAcknowledged, kLater, kRefused };

  Clock::time_point At(double seconds) const {
    return run_.start +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  }

  // Counts a failed join or post twice: in the pupil's own result, and in the shared counter that
  // a caller can watch during the run.
  void Failed() {
    result_.resends++;
    run_.progress.failed_attempts++;
  }

  // Tries until the deadline. Success leaves the token and the variant for the drops; each way of
  // failing adds a line to the refusals, so that a pupil who made nothing still keeps the report
  // from being clean.
  bool Join() {
    int attempt_name = 1;
    auto backoff = std::chrono::duration_cast<Clock::duration>(kFirstBackoff);
    while (Clock::now() < run_.deadline) {
      // Built anew on each attempt, since a 202 changes the name.
      const Json body = {
          {"name", result_.name}, {"device", "program"}, {"language", plan_.language}};
      auto res = client_->Post("/api/join", body.dump(), "application/json");
      if (res && res->status == 200) {
        try {
          const Json answer = Json::parse(res->body);
          token_ = answer.at("token").get<std::string>();
          variant_ = answer.at("pupil").at("variant").get<int>();
          return true;
        } catch (const std::exception& e) {
          result_.refusals.push_back("join " + result_.name + ": " + e.what());
          return false;
        }
      }
      if (res && res->status == 202) {
        // An earlier join was stored and its answer lost: the name is his on a device he no
        // longer has. A pupil in that place asks the teacher; this one joins under another name.
        result_.rejoins++;
        // Made from the planned name so that the endings do not pile up: "Pupil 007 (2)", then
        // "Pupil 007 (3)". The name last used is the one RunLoad looks for in the stored lesson.
        result_.name = plan_.name + " (" + std::to_string(++attempt_name) + ")";
        continue;
      }
      Failed();
      if (res && res->status == 429) {
        result_.too_many++;
        // The server's own wait replaces the backoff here, which stays as it was.
        std::this_thread::sleep_for(RetryAfter(*res));
        continue;
      }
      // What is left below 500 would be answered the same way again, so it ends the join; a 5xx or
      // no answer goes on to the backoff.
      if (res && res->status < 500) {
        result_.refusals.push_back("join " + result_.name + ": " + Brief(res));
        return false;
      }
      std::this_thread::sleep_for(backoff);
      backoff = std::min<Clock::duration>(backoff * 2, kLongestBackoff);
    }
    result_.refusals.push_back("join " + result_.name + ": no answer before the deadline");
    return false;
  }

  // The record as the program sends it: made once, at the drop's moment, and sent as it is every
  // time, so that the server can tell a resend from another drop.
  std::string Record(std::size_t index) const {
    const PlannedDrop& d = plan_.drops[index];
    const double right = RightDistance(d.height);
    // For a right distance of 93.4 and an error of -30 this is 93 - 30 = 63; an error of 5 gives
    // 98, which is 4.6 off and so a hit. The clamp keeps the answer from 0 to 999.
    const int distance = std::clamp(static_cast<int>(std::lround(right)) + d.error_m, 0, 999);
    // Numbers count from 1 without gaps, and RunLoad looks for 1 up to the count made. "began" is
    // the present less the latency, as if the pupil had been thinking until now.
    const Json record = {{"number", static_cast<std::int64_t>(index) + 1},
                         {"height", d.height},
                         {"distance", distance},
                         {"right_distance", right},
                         {"hit", std::abs(distance - right) <= 5.0},
                         {"began", WallMs() - d.latency_ms},
                         {"latency_ms", d.latency_ms},
                         {"variant", variant_},
                         {"language", plan_.language}};
    return record.dump();
  }

  // Only a 200 that says "stored": true acknowledges. A 200 with another body, a 429, a 5xx and no
  // answer all lead to a resend; any other status is final.
  Sent Send(const std::string& record) {
    const httplib::Headers headers = {{"Authorization", "Bearer " + token_}};
    const auto began = Clock::now();
    auto res = client_->Post("/api/drops", headers, record, "application/json");
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
    if (res && res->status == 200) {
      bool stored = false;
      try {
        // A missing field or a broken body throws, leaves `stored` false, and so counts as a lost
        // answer.
        stored = Json::parse(res->body).at("stored").get<bool>();
      } catch (const std::exception&) {
      }
      if (stored) {
        result_.acknowledged++;
        result_.post_ms.push_back(ms);
        run_.progress.acknowledged++;
        return Sent::kAcknowledged;
      }
    }
    if (res && res->status != 200 && res->status < 500 && res->status != 429) {
      result_.refusals.push_back("drop of " + result_.name + ": " + Brief(res));
      return Sent::kRefused;
    }
    Failed();
    if (res && res->status == 429) {
      result_.too_many++;
      // Go adds its backoff to this wait: a Retry-After of 1 with a fresh backoff means 1.2 s
      // before the resend.
      std::this_thread::sleep_for(RetryAfter(*res));
    }
    return Sent::kLater;
  }

  Run& run_;
  PupilPlan plan_;
  PupilResult result_;
  std::unique_ptr<httplib::Client> client_;
  std::string token_;
  int variant_ = 0;
};

// The lesson as the teacher's interface gives it: each pupil's name by id, the drops stored.
struct LessonState {
  std::map<std::int64_t, std::string> names;
  // Repeats are kept, since a drop stored twice shows up as a key that occurs twice.
  std::vector<DropKey> drops;
};

// Makes a client of its own, so a teacher's thread can call it while that teacher's feed is still
// open. `why` may be null when the caller has no use for the reason.
std::optional<LessonState> FetchLesson(const Run& run, std::string* why) {
  auto client = MakeClient(run.options.url);
  client->set_bearer_token_auth(run.options.teacher_key.c_str());
  auto res = client->Get(("/api/teacher/lessons/" + std::to_string(run.lesson_id)).c_str());
  if (!res || res->status != 200) {
    if (why) *why = "the lesson: " + Brief(res);
    return std::nullopt;
  }
  try {
    const Json answer = Json::parse(res->body);
    LessonState state;
    for (const Json& p : answer.at("pupils"))
      state.names[p.at("id").get<std::int64_t>()] = p.at("name").get<std::string>();
    for (const Json& d : answer.at("drops")) {
      auto key = KeyOf(d);
      // One drop that cannot be identified fails the whole answer; skipping it would make the
      // comparison miss a stored drop.
      if (!key) throw std::runtime_error("a drop without its pupil and number: " + d.dump());
      state.drops.push_back(*key);
    }
    return state;
  } catch (const std::exception& e) {
    if (why) *why = std::string("the lesson's answer: ") + e.what();
    return std::nullopt;
  }
}

// One teacher's page: the live feed held open, opened again when the server goes away; a page
// that opens it again reads the lesson once more, since what happened meanwhile is not replayed.
class Teacher {
 public:
  explicit Teacher(const Run& run) : run_(run) {}

  // The thread keeps `this`, so the object must not move, and Stop must be called before it is
  // destroyed: destroying a thread not yet joined ends the program.
  void Start() {
    thread_ = std::thread([this] { Follow(); });
  }

  // Waits for the first connection; false (with the reason) when it could not be made.
  bool WaitOpen(std::chrono::seconds limit, std::string* why) {
    std::unique_lock lock(mutex_);
    // A refused key ends the wait at once. Other bad answers wake it too, but leave both
    // conditions false, so the feed may go on trying until the limit.
    changed_.wait_for(lock, limit, [&] { return connections_ > 0 || !error_.empty(); });
    if (!error_.empty())
      *why = error_;
    else if (connections_ == 0)
      *why = "the live feed did not open";
    return connections_ > 0 && error_.empty();
  }

  bool HasSeen(const std::vector<DropKey>& drops) {
    std::lock_guard lock(mutex_);
    return std::all_of(drops.begin(), drops.end(),
                       [&](const DropKey& k) { return seen_.count(k); });
  }

  // Counts entries of the list, so a drop stored twice and not seen counts twice.
  int Unseen(const std::vector<DropKey>& drops) {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(drops.begin(), drops.end(),
                                          [&](const DropKey& k) { return !seen_.count(k); }));
  }

  int Reconnects() {
    std::lock_guard lock(mutex_);
    // The first connection is not a reconnection; with none at all the result is 0, not -1.
    return std::max(0, connections_ - 1);
  }

  // Call it once, after Start. It asks for up to about ten seconds, then waits for the thread
  // without a limit.
  void Stop() {
    stopping_ = true;
    // The feed may be between two connections when asked: asked again until its thread ends.
    for (int i = 0; i < 100 && !finished_; ++i) {
      {
        // Follow replaces client_ under the same lock, so the client cannot be destroyed while it
        // is being stopped.
        std::lock_guard lock(mutex_);
        if (client_) client_->stop();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Still open: the feed's next heartbeat reaches the receiver, which then ends it.
    thread_.join();
  }

 private:
  // One pass for each connection. The lock is held to replace the client but not during Get, which
  // lasts as long as the feed and would otherwise block Stop and HasSeen.
  void Follow() {
    while (!stopping_) {
      {
        std::lock_guard lock(mutex_);
        client_ = MakeClient(run_.options.url);
        client_->set_bearer_token_auth(run_.options.teacher_key.c_str());
        client_->set_read_timeout(3600);  // a quiet lesson is not a lost connection
      }
      // New for each connection, so half an event from a broken one is not joined to the start of
      // the next.
      std::string pending;
      auto res = client_->Get(
          "/api/teacher/events", {{"Accept", "text/event-stream"}},
          [&](const httplib::Response& response) {
            // Returning false gives up this answer. Only 401 and 403 set error_, which ends the
            // thread below; other statuses are tried again after a pause.
            if (response.status != 200) {
              std::lock_guard lock(mutex_);
              if (response.status == 401 || response.status == 403)
                error_ = "the live feed: " + std::to_string(response.status) + " (the key?)";
              changed_.notify_all();
              return false;
            }
            Opened();
            return true;
          },
          [&](const char* data, std::size_t length) {
            // A piece of the stream may end in the middle of an event; Parse leaves the rest in
            // `pending` for the next piece.
            pending.append(data, length);
            Parse(pending);
            return !stopping_.load();
          });
      {
        std::lock_guard lock(mutex_);
        if (!error_.empty()) break;
      }
      (void)res;
      if (!stopping_) std::this_thread::sleep_for(kFirstBackoff);
    }
    finished_ = true;
  }

  // Runs when the headers arrive, before the events are read. The reload is outside the lock
  // because it takes the same mutex, which is not recursive, and because it waits for the network.
  void Opened() {
    bool again = false;
    {
      std::lock_guard lock(mutex_);
      again = connections_++ > 0;
      changed_.notify_all();
    }
    if (again) Reload();
  }

  // A drop's event adds it; an event that asks the page to reload the lesson (a change too long
  // for the database's notification) has it read again.
  void Parse(std::string& pending) {
    for (const ServerEvent& e : TakeEvents(pending)) {
      // Parsed without exceptions: bad text gives a discarded value, which is not an object and is
      // passed over.
      const Json record = Json::parse(e.data, nullptr, false);
      if (!record.is_object()) continue;
      // An event that names another lesson is skipped; one that names none is taken as this
      // lesson's.
      if (record.contains("lesson") && record["lesson"].is_number_integer() &&
          record["lesson"].get<std::int64_t>() != run_.lesson_id)
        continue;
      if (record.value("reload", false)) {
        Reload();
      } else if (e.name == "drop") {
        if (auto key = KeyOf(record)) {
          std::lock_guard lock(mutex_);
          seen_.insert(*key);
        }
      }
    }
  }

  // Adds to what was seen and removes nothing, so a drop that was also announced does no harm. A
  // failed fetch leaves the set as it was.
  void Reload() {
    if (auto state = FetchLesson(run_, nullptr)) {
      std::lock_guard lock(mutex_);
      seen_.insert(state->drops.begin(), state->drops.end());
    }
  }

  const Run& run_;
  std::thread thread_;
  // Guards client_, seen_, connections_ and error_, which the feed's thread and RunLoad's both
  // use; the two flags are atomic because they are read without it.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::unique_ptr<httplib::Client> client_;
  std::set<DropKey> seen_;
  int connections_ = 0;
  std::string error_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> finished_{false};
};

// All the random choices are made here on one thread, in a fixed order, so the timing of the run
// cannot change them. Adding or moving a draw changes everything drawn after it for the same seed.
std::vector<PupilPlan> Plan(const LoadOptions& options) {
  std::mt19937 rng(options.seed);
  std::uniform_real_distribution<double> moment(0.0, options.seconds);
  std::uniform_int_distribution<int> height(0, 4), error_m(-30, 30), latency(2000, 40000),
      language(0, 3);
  std::vector<PupilPlan> plans(static_cast<std::size_t>(options.pupils));
  for (int i = 0; i < options.pupils; ++i) {
    PupilPlan& p = plans[static_cast<std::size_t>(i)];
    p.address = AddressAfter(options.first_address, i);
    char name[32];
    // Names must differ from pupil to pupil, since RunLoad counts by name.
    std::snprintf(name, sizeof name, "Pupil %03d", i + 1);
    p.name = name;
    p.language = kLanguages[language(rng)];
    // One moment more than the drops; the earliest becomes the join. With two drops, 41, 5 and 20
    // give a join at 5 and drops at 20 and 41.
    std::vector<double> moments(static_cast<std::size_t>(options.drops) + 1);
    for (double& m : moments) m = moment(rng);
    std::sort(moments.begin(), moments.end());
    p.join_moment = moments[0];
    // A braced list is evaluated from left to right, which fixes the order of these three draws.
    for (std::size_t k = 1; k < moments.size(); ++k)
      p.drops.push_back({moments[k], kHeights[height(rng)], error_m(rng), latency(rng)});
  }
  return plans;
}

// The nearest rank in an ascending list: of ten values p 0.50 takes the fifth, and p 0.99, with
// ceil(9.9) = 10, the last. An empty list gives 0.
double Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

bool MakeLesson(Run& run, std::string* why) {
  auto client = MakeClient(run.options.url);
  client->set_bearer_token_auth(run.options.teacher_key.c_str());
  const Json body = {{"title", "Load run, seed " + std::to_string(run.options.seed)}};
  httplib::Result res{nullptr, httplib::Error::Unknown};
  // Tried again only while there is no answer at all, which gives a server just started some five
  // seconds to begin listening; any HTTP status ends the loop.
  for (int attempt = 0; attempt < 20; ++attempt) {
    res = client->Post("/api/teacher/lessons", body.dump(), "application/json");
    if (res) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  if (!res || (res->status != 200 && res->status != 201)) {
    *why = "a new lesson from " + run.options.url + ": " + Brief(res);
    return false;
  }
  try {
    run.lesson_id = Json::parse(res->body).at("lesson").at("id").get<std::int64_t>();
  } catch (const std::exception& e) {
    *why = std::string("a new lesson's answer: ") + e.what();
    return false;
  }
  return true;
}

}  // namespace

// Resends, 429s, rejoins and reconnections do not count against a run. Acknowledged must equal
// expected besides nothing being lost, since a drop can be stored while its pupil never hears of
// it.
bool LoadReport::Clean() const {
  return error.empty() && refusals.empty() && lost == 0 && doubled == 0 &&
         acknowledged == expected &&
         std::all_of(unseen.begin(), unseen.end(), [](int n) { return n == 0; });
}

long PeakMemoryKb(long pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // The number follows the six characters of "VmHWM:"; atol skips the blanks before it and stops
    // at the unit.
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

std::vector<ServerEvent> TakeEvents(std::string& pending) {
  std::vector<ServerEvent> events;
  while (true) {
    const std::size_t lf = pending.find("\n\n"), crlf = pending.find("\r\n\r\n");
    // npos is the largest size_t, so the minimum is the earlier ending, or the only one found, or
    // npos when no event is complete yet.
    const std::size_t end = std::min(lf, crlf);
    if (end == std::string::npos) break;
    const std::string block = pending.substr(0, end);
    // For "event: drop\ndata: 1\n\nda" this takes 20 characters and the ending's 2, and leaves
    // "da".
    pending.erase(0, end + (end == lf ? 2 : 4));
    // A block of nothing but comments still gives an event, with empty data, which Parse passes
    // over.
    ServerEvent event{"message", ""};
    std::istringstream lines(block);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::size_t colon = line.find(':');
      if (colon == 0 || colon == std::string::npos) continue;  // a comment, or nothing we read
      std::string value = line.substr(colon + 1);
      if (!value.empty() && value[0] == ' ') value.erase(0, 1);
      const std::string field = line.substr(0, colon);
      if (field == "event") event.name = value;
      // Several data lines make one text with line breaks between them.
      if (field == "data") event.data += (event.data.empty() ? "" : "\n") + value;
    }
    events.push_back(std::move(event));
  }
  return events;
}

// Takes the first match of at least 32 hex digits; an empty result means that there was none.
std::string TeacherKeyFromOutput(const std::string& output) {
  static const std::regex key("#key=([0-9a-fA-F]{32,})");
  std::smatch m;
  return std::regex_search(output, m, key) ? m[1].str() : std::string();
}

// A run that could not be made or checked returns early with `error` set and the figures gathered
// so far.
LoadReport RunLoad(const LoadOptions& options, LoadProgress* progress) {
  LoadReport report;
  LoadProgress own;
  Run run{options, progress ? *progress : own, Clock::now(), {}, 0};
  // The classroom is simulated on this computer's loopback addresses only.
  const std::string first = AddressAfter(options.first_address, 0);
  const std::string last = AddressAfter(options.first_address, std::max(0, options.pupils - 1));
  if (first.rfind("127.", 0) != 0 || last.rfind("127.", 0) != 0) {
    report.error =
        "the pupils' addresses (" + options.first_address + " on) must lie in 127.0.0.0/8";
    return report;
  }
  if (!MakeLesson(run, &report.error)) return report;

  std::vector<std::unique_ptr<Teacher>> teachers;
  for (int i = 0; i < options.teachers; ++i) {
    teachers.push_back(std::make_unique<Teacher>(run));
    teachers.back()->Start();
  }
  // Needed before every return from here on, since the teachers' threads must be joined before the
  // teachers are destroyed.
  auto stop_teachers = [&] {
    for (auto& t : teachers) t->Stop();
  };
  for (auto& t : teachers) {
    if (!t->WaitOpen(std::chrono::seconds(10), &report.error)) {
      stop_teachers();
      return report;
    }
  }

  // The classroom's clock starts once every teacher watches.
  run.start = Clock::now();
  // With the defaults, 60 s of moments and 60 s of grace: 120 s after the start. The feeds already
  // running do not read these two times.
  run.deadline =
      run.start + std::chrono::duration_cast<Clock::duration>(
                      std::chrono::duration<double>(options.seconds + options.grace_seconds));
  std::vector<PupilPlan> plans = Plan(options);
  // Sized before the threads start and not resized while they run, so each can write its own
  // element without a lock.
  std::vector<PupilResult> results(plans.size());
  std::vector<std::thread> threads;
  threads.reserve(plans.size());
  for (std::size_t i = 0; i < plans.size(); ++i)
    threads.emplace_back([&, i] { results[i] = Pupil(run, std::move(plans[i])).Go(); });
  for (auto& t : threads) t.join();

  std::map<std::string, int> made;  // by name
  std::vector<double> times;
  for (const PupilResult& r : results) {
    made[r.name] = r.made;
    report.expected += r.made;
    report.acknowledged += r.acknowledged;
    report.resends += r.resends;
    report.too_many += r.too_many;
    report.rejoins += r.rejoins;
    report.refusals.insert(report.refusals.end(), r.refusals.begin(), r.refusals.end());
    times.insert(times.end(), r.post_ms.begin(), r.post_ms.end());
  }
  std::sort(times.begin(), times.end());
  report.p50_ms = Percentile(times, 0.50);
  report.p99_ms = Percentile(times, 0.99);
  report.max_ms = times.empty() ? 0 : times.back();
  // Read while the server still runs, and before the lesson is fetched, so that the peak is not
  // raised by the check itself.
  if (options.server_pid > 0) report.peak_memory_kb = PeakMemoryKb(options.server_pid);

  std::optional<LessonState> state;
  for (int attempt = 0; attempt < 20 && !state; ++attempt) {
    if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(250));
    // A failed try leaves its reason in the report; the clear() after the loop removes it once a
    // later try succeeds, as any error text means a failed run.
    state = FetchLesson(run, &report.error);
  }
  if (!state) {
    stop_teachers();
    return report;
  }
  report.error.clear();
  report.stored = static_cast<int>(state->drops.size());
  std::map<std::pair<std::string, std::int64_t>, int> count;
  for (const DropKey& key : state->drops) {
    auto name = state->names.find(key.first);
    // A drop whose pupil is not in the lesson goes under "#" and his id, matches no pupil's name,
    // and ends among the doubled.
    count[{name == state->names.end() ? "#" + std::to_string(key.first) : name->second,
           key.second}]++;
  }
  // Made 3 with the numbers 1, 1 and 3 stored: number 1 adds one to doubled, 2 is lost, and 3 adds
  // nothing. Matched entries are erased, so what is left was stored but not made by any pupil.
  for (const auto& [name, n] : made) {
    for (std::int64_t number = 1; number <= n; ++number) {
      auto it = count.find({name, number});
      if (it == count.end()) {
        report.lost++;
        continue;
      }
      report.doubled += it->second - 1;
      count.erase(it);
    }
  }
  for (const auto& [key, n] : count) report.doubled += n;

  const auto feed_deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(options.feed_seconds));
  // Looks every 50 ms and stops early once every teacher has seen every stored drop; a feed still
  // behind at the deadline is counted below.
  while (Clock::now() < feed_deadline &&
         !std::all_of(teachers.begin(), teachers.end(),
                      [&](auto& t) { return t->HasSeen(state->drops); }))
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Stopped before the counting, so that the figures no longer change.
  stop_teachers();
  for (auto& t : teachers) {
    report.unseen.push_back(t->Unseen(state->drops));
    report.feed_reconnects += t->Reconnects();
  }
  return report;
}

}  // namespace bombdrop::classload
