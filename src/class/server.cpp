/*
 * Turns each HTTP request of the lesson into a store operation and an answer. Handle wraps Route,
 * which checks size, origin and content type before it picks a handler, and exceptions thrown on
 * the way become error answers. Join hands a device a secret token and gives the store its hash;
 * later requests are matched to their pupil by hashing the token again, while the teacher's
 * requests carry one key. A change is stored first and published second, and the store's watcher
 * passes published changes to the live feed, from which the teacher's and the pupils' event
 * streams are fed.
 */
#include "class/server.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <nlohmann/json.hpp>
#include <random>

#include "class/input_checks.h"
#include "class/lesson_export.h"
#include "class/lesson_results.h"
#include "class/teacher_page.h"
#include "class/tokens.h"
#include "platform/ascii_case.h"

namespace bombdrop::classroom {
namespace {

using nlohmann::json;

// The interface's answers: nothing but JSON, never framed, never cached.
constexpr std::string_view kInterfacePolicy =
    "default-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// Wall-clock time, because these values are stored and compared with the times in drop records.
// The rate limits take the steady clock instead, which does not jump when the computer's clock is
// set.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The view points into the request and must not outlive it. A missing header and an empty one look
// the same to the caller.
std::string_view Header(const HttpRequest& request, const std::string& name) {
  auto it = request.headers.find(name);
  return it == request.headers.end() ? std::string_view() : std::string_view(it->second);
}

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

HttpResponse Json(int status, const json& value) {
  HttpResponse response;
  response.status = status;
  response.content_type = "application/json";
  // Names are written as typed: the client shows them as text. Bytes that are not UTF-8 never
  // reach here, the checks refuse them, but a broken one must not end the answer.
  response.body = value.dump(-1, ' ', false, json::error_handler_t::replace);
  return response;
}

const char* KindName(DeviceKind kind) {
  return kind == DeviceKind::kProgram ? "program" : "browser";
}

// This also goes out through /api/lesson, which asks for no token, so a field added here can be
// read by whoever reaches the server. The end is given as a yes or no, not as a time.
json LessonJson(const Lesson& lesson) {
  return {{"id", lesson.id},
          {"title", lesson.title},
          {"asks_class", lesson.asks_class},
          {"class_list", lesson.class_list},
          {"ended", lesson.ended_at.has_value()},
          {"paused", lesson.paused}};
}

// A lesson as the teacher reads it.
json TeacherLessonJson(const Lesson& lesson) {
  json value = LessonJson(lesson);
  value["created_at"] = lesson.created_at;
  return value;
}

json PupilJson(const Pupil& pupil) {
  return {{"id", pupil.id},
          {"lesson", pupil.lesson_id},
          {"name", pupil.name},
          {"class", pupil.class_name},
          {"variant", pupil.variant},
          {"joined_at", pupil.joined_at},
          {"last_seen", pupil.last_seen}};
}

// A pupil's row of the teacher's table: what PupilResults worked out, ready to show.
json PupilRowJson(const PupilResult& result) {
  json value = PupilJson(result.pupil);
  json devices = json::array();
  for (DeviceKind kind : result.devices) devices.push_back(KindName(kind));
  value["devices"] = devices;
  value["connected"] = result.connected;
  value["drops"] = result.drops;
  value["hits"] = result.hits;
  // No best score is written as null, which keeps it apart from a score of 0.
  value["best_score"] = result.best_score ? json(*result.best_score) : json(nullptr);
  value["last_drop"] = result.last_drop ? json{{"distance", result.last_drop->record.distance},
                                               {"hit", result.last_drop->record.hit},
                                               {"height", result.last_drop->record.height},
                                               {"received_at", result.last_drop->received_at}}
                                        : json(nullptr);
  value["last_activity"] = result.last_activity;
  return value;
}

json RecordJson(const DropRecord& drop) {
  return {{"number", drop.number},
          {"height", drop.height},
          {"distance", drop.distance},
          {"right_distance", drop.right_distance},
          {"hit", drop.hit},
          {"began", drop.began},
          {"latency_ms", drop.latency_ms},
          {"variant", drop.variant},
          {"language", drop.language}};
}

json DropJson(const StoredDrop& drop, std::int64_t lesson_id) {
  json value = RecordJson(drop.record);
  value["pupil"] = drop.pupil_id;
  value["lesson"] = lesson_id;
  value["received_at"] = drop.received_at;
  value["metres_off"] = MetresOff(drop.record);
  value["score"] = DropScore(drop.record);
  return value;
}

json HitBandsJson() {
  json bands = json::array();
  for (const HitBand& band : HitBands()) {
    json hits = json::array();
    // Two numbers in braces become one JSON array, so a band's hits read as a list of [from, to]
    // pairs.
    for (const auto& [from, to] : band.hits) hits.push_back({from, to});
    bands.push_back({{"height", band.height},
                     {"right_distance", band.right_distance},
                     {"accepted", {band.accepted.first, band.accepted.second}},
                     {"hits", hits}});
  }
  return bands;
}

// The lesson's state as a pupil's feed gives it: nothing of the class list or the title.
std::string PupilLessonEvent(std::int64_t id, bool paused, bool ended) {
  // The blank line ends the event, and dump without an indent keeps the data on a single line, as
  // the event-stream format needs. A paused lesson 12 gives the data
  // {"ended":false,"id":12,"paused":true}.
  return "event: lesson\ndata: " + json{{"id", id}, {"paused", paused}, {"ended", ended}}.dump() +
         "\n\n";
}

// The pupils' rows of a lesson, worked out from the store as it is now.
std::vector<PupilResult> ResultsOf(Store& store, std::int64_t lesson_id) {
  return PupilResults(store.Pupils(lesson_id), store.Devices(lesson_id), store.Drops(lesson_id),
                      NowMs());
}

// The caller supplies the state: "waiting" while the teacher has not answered, then "joined" or
// "refused" once he has.
json RequestJson(const JoinRequest& request, std::int64_t lesson_id, std::string_view state) {
  return {{"id", request.device_id},
          {"pupil", request.pupil_id},
          {"lesson", lesson_id},
          {"name", request.name},
          {"device", KindName(request.kind)},
          {"created_at", request.created_at},
          {"state", state}};
}

// The pupil's own state, as the join and /api/me answer it.
json PupilState(const std::string& token, const Pupil& pupil, std::int64_t next_drop,
                const Lesson& lesson) {
  // Join passes 1 as next_drop for a new pupil, while GetMe takes the number from the store, so a
  // returning device learns where its numbering goes on.
  return {
      {"token", token},
      {"pupil", {{"name", pupil.name}, {"class", pupil.class_name}, {"variant", pupil.variant}}},
      {"next_drop", next_drop},
      {"lesson", LessonJson(lesson)}};
}

// A whole number of an address's last part ("/api/teacher/lessons/12"); nullopt otherwise.
std::optional<std::int64_t> IdAfter(std::string_view path, std::string_view prefix) {
  if (!StartsWith(path, prefix)) return std::nullopt;
  const std::string_view digits = path.substr(prefix.size());
  // Fifteen digits at most keep the sum below 10^15, far inside 64 bits, so the multiplication
  // below cannot overflow. Longer numbers are treated as no id at all.
  if (digits.empty() || digits.size() > 15) return std::nullopt;
  std::int64_t id = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    id = id * 10 + (c - '0');
  }
  return id;
}

// The id of "/api/teacher/lessons/12/pupils.csv" and what follows it ("/pupils.csv", or "").
std::optional<std::pair<std::int64_t, std::string_view>> IdAndRest(std::string_view path,
                                                                   std::string_view prefix) {
  if (!StartsWith(path, prefix)) return std::nullopt;
  const std::string_view tail = path.substr(prefix.size());
  // Without a slash the position is the tail's length, so "12" gives the id 12 and an empty rest;
  // "12/pupils.csv" is cut at 2 into 12 and "/pupils.csv".
  const std::size_t slash = std::min(tail.find('/'), tail.size());
  const std::optional<std::int64_t> id =
      IdAfter(std::string(prefix) + std::string(tail.substr(0, slash)), prefix);
  if (!id) return std::nullopt;
  // The rest is a view into path, so it is good only while the request's path lives.
  return std::pair{*id, tail.substr(slash)};
}

std::string QueryValue(const HttpRequest& request, const std::string& name) {
  auto it = request.query.find(name);
  return it == request.query.end() ? std::string() : it->second;
}

HttpResponse TooMany(int retry_after_s) {
  HttpResponse response =
      ClassServer::Refusal(429, "too-many", "too many requests from this address: wait a little");
  response.headers.emplace_back("Retry-After", std::to_string(retry_after_s));
  return response;
}

// Announces a change that is already stored: a failure loses only the live notice, which the
// teacher's page makes up for when it reloads the lesson.
void PublishStored(Store& store, std::string kind, std::int64_t lesson_id, const json& value) {
  try {
    // Only StoreError is swallowed here. By default dump throws on bytes that are not UTF-8, and
    // that exception would answer 500 for a change already stored; replacing the bytes avoids it.
    store.Publish(Change{std::move(kind), lesson_id,
                         value.dump(-1, ' ', false, json::error_handler_t::replace)});
  } catch (const StoreError&) {
  }
}

// A pupil's request that changes nothing of his but the time he was last seen: a failure to note
// it refuses nothing.
void TouchQuietly(Store& store, std::int64_t pupil_id, std::int64_t now) {
  try {
    store.TouchPupil(pupil_id, now);
  } catch (const StoreError&) {
  }
}

bool IsJsonBody(const HttpRequest& request) {
  const std::string type = AsciiLower(Header(request, "content-type"));
  constexpr std::string_view kJson = "application/json";
  if (!StartsWith(type, kJson)) return false;
  const std::string_view rest = std::string_view(type).substr(kJson.size());
  // What follows the type must be a parameter or a space: "application/json; charset=utf-8"
  // passes, "application/jsonp" does not.
  return rest.empty() || rest.front() == ';' || rest.front() == ' ';
}

}  // namespace

ClassServer::ClassServer(Store& store, ServerSettings settings)
    : store_(store), settings_(std::move(settings)) {
  teacher_key_ = store_.TeacherKey([] { return NewSecret(); });
  // The callback holds its own copy of feed_ and not this, so a change delivered from the store
  // does not reach through the server object.
  store_.Watch([feed = feed_](const Change& change) { feed->Deliver(change); });
}

// Programs are to act on the short code under "error"; the sentence under "message" is for people.
HttpResponse ClassServer::Refusal(int status, std::string_view code, std::string_view message) {
  return Json(status, {{"error", code}, {"message", message}});
}

// A handler that needs another policy or caching rule sets it first, and it is kept here. The
// names are compared byte for byte, so handlers must spell them exactly as below. The other three
// headers are added without a check: a handler that set one itself would send it twice.
void ClassServer::AddSecurityHeaders(HttpResponse& response, std::string_view policy) {
  const auto has = [&](std::string_view name) {
    return std::any_of(response.headers.begin(), response.headers.end(),
                       [&](const auto& header) { return header.first == name; });
  };
  if (!has("Content-Security-Policy")) {
    response.headers.emplace_back("Content-Security-Policy", std::string(policy));
  }
  response.headers.emplace_back("X-Content-Type-Options", "nosniff");
  response.headers.emplace_back("Referrer-Policy", "no-referrer");
  response.headers.emplace_back("X-Frame-Options", "DENY");
  if (!has("Cache-Control")) response.headers.emplace_back("Cache-Control", "no-store");
}

HttpResponse ClassServer::Handle(const HttpRequest& request) {
  HttpResponse response;
  // Handlers are tried in order, so std::exception has to stay last. Since the headers are added
  // after the try block, refusals carry them just as ordinary answers do.
  try {
    response = Route(request);
  } catch (const InputError& error) {
    response = Refusal(400, error.code, error.what());
  } catch (const StoreError&) {
    // The store's own words may name files and servers: the client needs only to keep its record.
    response = Refusal(503, "not-stored", "the database could not take it: send it again later");
  } catch (const std::exception&) {
    response = Refusal(500, "internal", "the server failed to answer");
  }
  AddSecurityHeaders(response, kInterfacePolicy);
  return response;
}

HttpResponse ClassServer::Route(const HttpRequest& request) {
  const std::string& path = request.path;
  // HEAD goes through the GET handlers and gets the same response from them, body included.
  const bool get = request.method == "GET" || request.method == "HEAD";
  const bool post = request.method == "POST";
  const auto wrong_method = [&](std::string_view allowed) {
    HttpResponse response =
        Refusal(405, "bad-method", "this address takes " + std::string(allowed) + " only");
    response.headers.emplace_back("Allow", std::string(allowed));
    return response;
  };

  // This comes before any handler parses the body. The refusal names 16 KiB in words, so the text
  // has to change together with kMaxBodyBytes.
  if (request.body.size() > kMaxBodyBytes) {
    return Refusal(413, "too-large", "the body is larger than 16 KiB");
  }
  const bool changes = post || request.method == "PATCH" || request.method == "DELETE";
  if (changes) {
    // A page of another site may post here; its requests carry its own Origin.
    const std::string_view origin = Header(request, "origin");
    // The expected origin is the scheme plus the Host header as sent, port included, compared byte
    // for byte. A request without an Origin goes on, as clients other than browsers need not send
    // one; an Origin without a Host is refused, since there is nothing to compare it with.
    const std::string own =
        (settings_.https ? "https://" : "http://") + std::string(Header(request, "host"));
    if (!origin.empty() && (Header(request, "host").empty() || origin != own)) {
      return Refusal(403, "cross-origin", "requests from another site's pages are refused");
    }
    // DELETE and PATCH need the type too, as their handlers read a JSON body. A plain HTML form
    // cannot send this type, so a form on another page fails here even when no Origin comes with
    // it.
    if (!IsJsonBody(request)) {
      return Refusal(415, "not-json", "the body must be JSON (Content-Type: application/json)");
    }
  }

  if (path == "/") return get ? GetPage() : wrong_method("GET");
  // These files go out without the key. Serve puts the key after the # of the teacher's address, a
  // part that browsers do not send to the server, so the page has to pass it on in the
  // Authorization header of its own requests.
  if (const EmbeddedFile* file = TeacherPageFile(path)) {
    if (!get) return wrong_method("GET");
    HttpResponse response;
    response.content_type = std::string(file->content_type);
    response.body = std::string(file->body);
    response.headers.emplace_back("Content-Security-Policy", std::string(kTeacherPagePolicy));
    // The browser may keep a copy but must ask before using it again. Left unset,
    // AddSecurityHeaders would put no-store here.
    response.headers.emplace_back("Cache-Control", "no-cache");
    return response;
  }
  if (path == "/api/lesson") return get ? GetLesson() : wrong_method("GET");
  if (path == "/api/join") return post ? Join(request) : wrong_method("POST");
  if (path == "/api/me") return get ? GetMe(request) : wrong_method("GET");
  if (path == "/api/drops") return post ? PostDrop(request) : wrong_method("POST");
  if (path == "/api/events") return get ? PupilEvents(request) : wrong_method("GET");
  // The key is checked once for this whole prefix, inside TeacherRequest. A teacher's address
  // handled above this line would miss that check.
  if (StartsWith(path, "/api/teacher/")) return TeacherRequest(request);
  return Refusal(404, "not-found", "there is nothing at this address");
}

HttpResponse ClassServer::GetPage() const {
  HttpResponse response;
  if (!settings_.page) {
    response.content_type = "text/plain; charset=utf-8";
    response.body =
        "This bombdrop-class server has no page to serve: start it with --page FILE naming "
        "bombdrop.html.\nThe programs (bombdrop --class URL) report to it all the same.\n";
    return response;
  }
  response.content_type = "text/html; charset=utf-8";
  response.body = settings_.page->html;
  // The policy lists the hashes of the inline scripts and styles of exactly this HTML. Any change
  // to the text of one after PreparePage would make the browser refuse to run or apply it.
  response.headers.emplace_back("Content-Security-Policy", settings_.page->content_security_policy);
  response.headers.emplace_back("Cache-Control", "no-cache");
  return response;
}

Lesson ClassServer::CurrentLesson() {
  return store_.CurrentLesson(settings_.first_lesson_title, NowMs());
}

HttpResponse ClassServer::GetLesson() {
  return Json(200, {{"lesson", LessonJson(CurrentLesson())}});
}

// Gives the address whose token bucket a request draws from. The forwarded header counts only when
// the connection itself comes from the configured proxy; otherwise a client could name a new
// address each time and never run out of tokens.
std::string ClassServer::ClientAddress(const HttpRequest& request) const {
  if (settings_.trusted_proxy.empty() || request.peer != settings_.trusted_proxy) {
    return request.peer;
  }
  // The proxy appends the address it took the connection from: the last entry is its own word,
  // those before it the client's.
  std::string_view forwarded;
  // The header may come several times; the loop leaves the last one of the range, whose end is the
  // entry nearest to this server.
  for (auto [it, end] = request.headers.equal_range("x-forwarded-for"); it != end; ++it) {
    forwarded = it->second;
  }
  // From "a, b" this takes " b", trimmed below to "b". A header that is missing, or that ends in a
  // comma, leaves nothing, and the proxy's own address is used.
  const std::size_t comma = forwarded.rfind(',');
  std::string_view last = comma == std::string_view::npos ? forwarded : forwarded.substr(comma + 1);
  while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
  while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
  return last.empty() ? request.peer : std::string(last);
}

// Draws at random among the variants no pupil of the lesson has. The caller must hold join_mutex_
// until the pupil is stored, or two joins could both see the same variant as free.
int ClassServer::FreeVariant(std::int64_t lesson_id) {
  // The generator changes its state with each draw and has no lock, so each thread seeds and keeps
  // its own.
  static thread_local std::mt19937 random{std::random_device{}()};
  // One place more than there are variants lets the variant itself be the index; place 0 stays
  // unused. Were the maximum 4, with 1 and 3 in use, the draw would be between 2 and 4.
  std::vector<bool> used(kMaxVariant + 1, false);
  for (int variant : store_.VariantsInUse(lesson_id)) {
    // A stored number outside the range is passed over, since it would index beyond the vector.
    if (variant >= 1 && variant <= kMaxVariant) used[variant] = true;
  }
  std::vector<int> free;
  for (int variant = 1; variant <= kMaxVariant; ++variant) {
    if (!used[variant]) free.push_back(variant);
  }
  // More pupils than variants: they share, still at random.
  if (free.empty()) return std::uniform_int_distribution<int>(1, kMaxVariant)(random);
  return free[std::uniform_int_distribution<std::size_t>(0, free.size() - 1)(random)];
}

HttpResponse ClassServer::Join(const HttpRequest& request) {
  int retry_after = 0;
  // The limit is applied before the body is parsed or the store is asked, so a refused request
  // costs little.
  if (!joins_.Take(ClientAddress(request), std::chrono::steady_clock::now(), retry_after)) {
    return TooMany(retry_after);
  }
  JoinInput join = ReadJoin(request.body);
  const Lesson lesson = CurrentLesson();
  if (lesson.ended_at) return Refusal(409, "lesson-ended", "the lesson has ended");
  if (!lesson.asks_class) {
    // A class sent to a lesson that does not ask for one is dropped without an error, so it is not
    // stored.
    join.class_name.clear();
  } else if (join.class_name.empty()) {
    throw InputError("bad-field", "the field \"class\" is missing: the lesson asks for it");
  }
  // With a class list the pupil picks his name from it, and is kept as the list spells it.
  if (!lesson.class_list.empty()) join.name = NameOnList(join.name, lesson.class_list);

  // The plain token leaves the server in this answer while the store receives its hash, so a
  // device that loses its token cannot be given the same one from the store.
  const std::string token = NewSecret();
  const std::int64_t now = NowMs();
  // Held to the end of the function, so that choosing a variant and storing the pupil who gets it
  // are one step among this server's joins.
  std::lock_guard lock(join_mutex_);
  const int variant = FreeVariant(lesson.id);
  std::optional<Store::Joined> joined = store_.AddPupil(lesson.id, join.name, join.class_name,
                                                        variant, join.kind, SecretHash(token), now);
  if (joined) {
    // A new pupil has one device and no drops, so his row is worked out from these alone, without
    // reading the lesson back.
    const std::vector<PupilResult> row = PupilResults({joined->pupil}, {joined->device}, {}, now);
    PublishStored(store_, "join", lesson.id, PupilRowJson(row.front()));
    return Json(200, PupilState(token, joined->pupil, 1, lesson));
  }
  // The name is taken: this device may be the same pupil's other one, or a classmate's.
  std::optional<Pupil> pupil = store_.FindPupilByName(lesson.id, join.name);
  if (!pupil) throw StoreError("the pupil of a taken name is missing");
  const Device device = store_.AddWaitingDevice(pupil->id, join.kind, SecretHash(token), now);
  PublishStored(
      store_, "request", lesson.id,
      RequestJson({device.id, pupil->id, pupil->name, join.kind, now}, lesson.id, "waiting"));
  // The waiting device already gets its token: with it, it can ask /api/me, which answers 202
  // until the teacher decides and 200 or 403 afterwards.
  return Json(202, {{"token", token}, {"status", "waiting"}});
}

// Does not go through AdmittedDevice, because a waiting device is no error here: it gets 202 and
// may ask again, where posting a drop or opening the feed answers 403.
HttpResponse ClassServer::GetMe(const HttpRequest& request) {
  const std::string_view token = BearerSecret(Header(request, "authorization"));
  std::optional<Store::Identity> identity;
  if (!token.empty()) identity = store_.FindByToken(SecretHash(token));
  if (!identity) return Refusal(401, "unknown-token", "this token is not one of the lesson's");
  if (identity->device.state == DeviceState::kWaiting) return Json(202, {{"status", "waiting"}});
  if (identity->device.state == DeviceState::kRefused) {
    return Refusal(403, "refused", "the teacher refused this device");
  }
  const Pupil& pupil = identity->pupil;
  std::optional<Lesson> lesson = store_.FindLesson(pupil.lesson_id);
  if (!lesson) throw StoreError("the pupil's lesson is missing");
  TouchQuietly(store_, pupil.id, NowMs());
  return Json(200, PupilState(std::string(token), pupil, store_.NextDropNumber(pupil.id), *lesson));
}

// The pupil's device that a request's token names, once the teacher has let it join; else
// nothing, with the refusal to answer.
std::optional<Store::Identity> ClassServer::AdmittedDevice(const HttpRequest& request,
                                                           HttpResponse& refusal) {
  // The refusal is filled in exactly when nothing is returned, so callers look at it only then. An
  // empty token is not looked up at all.
  const std::string_view token = BearerSecret(Header(request, "authorization"));
  std::optional<Store::Identity> identity;
  if (!token.empty()) identity = store_.FindByToken(SecretHash(token));
  if (!identity) {
    refusal = Refusal(401, "unknown-token", "this token is not one of the lesson's");
  } else if (identity->device.state == DeviceState::kWaiting) {
    refusal = Refusal(403, "waiting", "the teacher has not yet let this device join");
    // Callers test only whether an identity came back; without the reset a waiting device would
    // pass as admitted.
    identity.reset();
  } else if (identity->device.state == DeviceState::kRefused) {
    refusal = Refusal(403, "refused", "the teacher refused this device");
    identity.reset();
  }
  return identity;
}

// The rate limit comes first, then the token, then the body, so a request without a valid token is
// refused before its record is parsed.
HttpResponse ClassServer::PostDrop(const HttpRequest& request) {
  int retry_after = 0;
  if (!posts_.Take(ClientAddress(request), std::chrono::steady_clock::now(), retry_after)) {
    return TooMany(retry_after);
  }
  HttpResponse refusal;
  const std::optional<Store::Identity> identity = AdmittedDevice(request, refusal);
  if (!identity) return refusal;
  const DropRecord drop = ReadDrop(request.body);
  const Pupil& pupil = identity->pupil;
  std::optional<Lesson> lesson = store_.FindLesson(pupil.lesson_id);
  if (!lesson) throw StoreError("the pupil's lesson is missing");
  // What counts is when the drop began, not when it arrives, so records queued while offline are
  // still taken. With an end at 5000, a drop begun at 4800 or at 5000 is accepted however late it
  // comes, and one begun at 5200 is refused.
  if (lesson->ended_at && drop.began > *lesson->ended_at) {
    return Refusal(409, "lesson-ended", "the drop began after the lesson ended");
  }
  const std::int64_t now = NowMs();
  const AddDropResult result = store_.AddDrop(pupil.id, drop, now);
  TouchQuietly(store_, pupil.id, now);
  switch (result) {
    case AddDropResult::kStored:
      PublishStored(store_, "drop", lesson->id, DropJson({pupil.id, drop, now}, lesson->id));
      return Json(200, {{"stored", true}, {"duplicate", false}});
    // A client that missed the first answer sends the record again. It gets a success so that it
    // can stop, and nothing is published, so the feed does not announce the drop twice.
    case AddDropResult::kDuplicate:
      return Json(200, {{"stored", true}, {"duplicate", true}});
    case AddDropResult::kNumberUsed:
      break;
  }
  // Built by hand because Refusal has no place for next_drop, which tells the client the number to
  // go on from.
  return Json(409, {{"error", "number-used"},
                    {"message", "this drop number holds another record"},
                    {"next_drop", store_.NextDropNumber(pupil.id)}});
}

HttpResponse ClassServer::TeacherRequest(const HttpRequest& request) {
  const std::string_view key = BearerSecret(Header(request, "authorization"));
  // The key is checked before the address is looked at, so without it even an unknown teacher
  // address answers 401, not 404.
  if (key.empty() || !SecretsEqual(key, teacher_key_)) {
    return Refusal(401, "bad-key", "the teacher's key is missing or wrong");
  }
  const std::string& path = request.path;
  const bool get = request.method == "GET" || request.method == "HEAD";
  const bool post = request.method == "POST";
  const auto wrong_method = [](std::string_view allowed) {
    HttpResponse response =
        Refusal(405, "bad-method", "this address takes " + std::string(allowed) + " only");
    response.headers.emplace_back("Allow", std::string(allowed));
    return response;
  };

  if (path == "/api/teacher/events") {
    if (!get) return wrong_method("GET");
    HttpResponse response;
    response.content_type = "text/event-stream";
    // No filter is given, unlike in PupilEvents, which narrows the feed to one lesson.
    response.events = feed_->Subscribe();
    return response;
  }
  if (path == "/api/teacher/lessons") {
    if (get) {
      const Lesson current = CurrentLesson();
      json lessons = json::array();
      for (const Lesson& lesson : store_.Lessons()) {
        json value = TeacherLessonJson(lesson);
        value["pupils"] = store_.Pupils(lesson.id).size();
        value["drops"] = store_.Drops(lesson.id).size();
        lessons.push_back(std::move(value));
      }
      return Json(200, {{"lessons", lessons}, {"current", current.id}});
    }
    if (!post) return wrong_method("GET, POST");
    const NewLessonInput input = ReadNewLesson(request.body);
    const std::int64_t now = NowMs();
    // Must be read before AddLesson: after that call the current lesson is the new one, and the
    // old one could no longer be found this way to be ended.
    const Lesson previous = CurrentLesson();
    Lesson lesson;
    lesson.title = input.title.empty() ? settings_.first_lesson_title : input.title;
    lesson.asks_class = input.asks_class;
    lesson.class_list = input.class_list;
    lesson = store_.AddLesson(lesson);
    // The new lesson is the current one already; the previous one ends now, so that a drop
    // begun later goes to no lesson that is over.
    Lesson ended = previous;
    // A lesson the teacher ended earlier keeps its time and is not announced again.
    if (!ended.ended_at) {
      ended.ended_at = now;
      store_.UpdateLesson(ended);
      PublishStored(store_, "lesson", ended.id, TeacherLessonJson(ended));
    }
    PublishStored(store_, "lesson", lesson.id, TeacherLessonJson(lesson));
    return Json(201, {{"lesson", TeacherLessonJson(lesson)}});
  }
  if (path == "/api/teacher/hit-bands") {
    if (!get) return wrong_method("GET");
    return Json(200, {{"bands", HitBandsJson()}});
  }
  if (auto lesson = IdAndRest(path, "/api/teacher/lessons/")) {
    return TeacherLesson(request, lesson->first, lesson->second);
  }
  if (std::optional<std::int64_t> id = IdAfter(path, "/api/teacher/requests/")) {
    if (!post) return wrong_method("POST");
    const bool allow = ReadAllow(request.body);
    const Lesson lesson = CurrentLesson();
    // Just the current lesson's waiting devices are searched, so the id of a device waiting in
    // another lesson falls through to the 404 below.
    for (const JoinRequest& waiting : store_.WaitingRequests(lesson.id)) {
      if (waiting.device_id != *id) continue;
      store_.SetDeviceState(waiting.device_id,
                            allow ? DeviceState::kJoined : DeviceState::kRefused);
      PublishStored(store_, "request", lesson.id,
                    RequestJson(waiting, lesson.id, allow ? "joined" : "refused"));
      if (allow) {
        // The pupil's row gains the device's kind.
        for (const PupilResult& result : ResultsOf(store_, lesson.id)) {
          if (result.pupil.id == waiting.pupil_id) {
            PublishStored(store_, "join", lesson.id, PupilRowJson(result));
          }
        }
      }
      return Json(200, {{"id", waiting.device_id}, {"allowed", allow}});
    }
    return Refusal(404, "not-found", "no device of the lesson waits with this number");
  }
  return Refusal(404, "not-found", "there is nothing at this address");
}

HttpResponse ClassServer::PupilEvents(const HttpRequest& request) {
  HttpResponse refusal;
  const std::optional<Store::Identity> identity = AdmittedDevice(request, refusal);
  if (!identity) return refusal;
  const std::int64_t lesson_id = identity->pupil.lesson_id;
  const std::int64_t pupil_id = identity->pupil.id;
  Store* store = &store_;
  // Only his own lesson's state: another lesson's, its pupils and drops are none of his.
  LiveFeed::Select select = [store, lesson_id](const Change& change) -> std::optional<std::string> {
    // The feed calls this after the request is over, so it captures the lesson's id by value and
    // the store by pointer, and nothing of the request.
    if (change.lesson_id != lesson_id) return std::nullopt;
    // Pupils are told of a deleted lesson as of one that is over: ended and not paused.
    if (change.kind == "lesson-deleted") return PupilLessonEvent(lesson_id, false, true);
    if (change.kind != "lesson") return std::nullopt;
    // With exceptions turned off, text that does not parse gives a discarded value, which is not
    // an object and so leads to the store below.
    json lesson = json::parse(change.json, nullptr, false);
    if (!lesson.is_object()) {
      // Too long to travel (a long class list): read from the store.
      std::optional<Lesson> stored;
      // If the store fails too, this one event is skipped and the feed goes on.
      try {
        stored = store->FindLesson(lesson_id);
      } catch (const StoreError&) {
      }
      if (!stored) return std::nullopt;
      lesson = LessonJson(*stored);
    }
    return PupilLessonEvent(lesson_id, lesson.value("paused", false), lesson.value("ended", false));
  };
  // An open feed is a pupil still there, though he may ask nothing else for a while.
  const auto still_there = [store, pupil_id] { TouchQuietly(*store, pupil_id, NowMs()); };
  HttpResponse response;
  response.content_type = "text/event-stream";
  response.events = feed_->Subscribe(std::move(select), still_there);
  return response;
}

HttpResponse ClassServer::TeacherLesson(const HttpRequest& request, std::int64_t id,
                                        std::string_view rest) {
  const bool get = request.method == "GET" || request.method == "HEAD";
  // The lesson is looked up before the method or the rest of the address is judged, so a missing
  // lesson answers 404 whatever is asked of it.
  std::optional<Lesson> lesson = store_.FindLesson(id);
  if (!lesson) return Refusal(404, "not-found", "there is no such lesson");
  if (rest == "/pupils.csv" || rest == "/drops.csv") {
    if (!get) {
      HttpResponse response = Refusal(405, "bad-method", "this address takes GET only");
      response.headers.emplace_back("Allow", "GET");
      return response;
    }
    const std::string language = QueryValue(request, "lang");
    HttpResponse response;
    response.content_type = "text/csv; charset=utf-8";
    const bool pupils = rest == "/pupils.csv";
    response.body = pupils ? PupilsCsv(ResultsOf(store_, id), language)
                           : DropsCsv(store_.Pupils(id), store_.Drops(id), language);
    // The file's name says which lesson and which table, in ASCII: no name of a pupil or title.
    response.headers.emplace_back("Content-Disposition",
                                  "attachment; filename=\"lesson-" + std::to_string(id) +
                                      (pupils ? "-pupils.csv\"" : "-drops.csv\""));
    return response;
  }
  if (!rest.empty()) return Refusal(404, "not-found", "there is nothing at this address");
  if (request.method == "PATCH") return ChangeLesson(request, *lesson);
  if (request.method == "DELETE") return DeleteLesson(request, *lesson);
  if (!get) {
    HttpResponse response =
        Refusal(405, "bad-method", "this address takes GET, PATCH, DELETE only");
    response.headers.emplace_back("Allow", "GET, PATCH, DELETE");
    return response;
  }
  const std::int64_t now = NowMs();
  const std::vector<Pupil> pupils = store_.Pupils(id);
  // Read once and used both for the rows and for the list of drops, so a pupil's counts agree with
  // the drops sent beside them.
  const std::vector<StoredDrop> stored_drops = store_.Drops(id);
  json rows = json::array();
  for (const PupilResult& result : PupilResults(pupils, store_.Devices(id), stored_drops, now)) {
    rows.push_back(PupilRowJson(result));
  }
  json drops = json::array();
  for (const StoredDrop& drop : stored_drops) drops.push_back(DropJson(drop, id));
  json requests = json::array();
  for (const JoinRequest& waiting : store_.WaitingRequests(id)) {
    requests.push_back(RequestJson(waiting, id, "waiting"));
  }
  // The server's own time goes along, so that last_seen and the other server times can be judged
  // against it and not against the clock of the teacher's browser.
  return Json(200, {{"lesson", TeacherLessonJson(*lesson)},
                    {"pupils", rows},
                    {"drops", drops},
                    {"requests", requests},
                    {"now", now},
                    {"connected_within_ms", kConnectedWithinMs}});
}

// Works on its own copy and overwrites just the fields present in the body: a body with only
// "paused" leaves the title and the class list as they were.
HttpResponse ClassServer::ChangeLesson(const HttpRequest& request, Lesson lesson) {
  const LessonChangeInput change = ReadLessonChange(request.body);
  if (change.title) lesson.title = *change.title;
  if (change.asks_class) lesson.asks_class = *change.asks_class;
  if (change.class_list) lesson.class_list = *change.class_list;
  if (change.paused) lesson.paused = *change.paused;
  // Ending again keeps the first end: the drops begun before it stay the lesson's.
  if (change.end && !lesson.ended_at) lesson.ended_at = NowMs();
  // The lesson was found a moment ago, but another request may have deleted it since; then nothing
  // is published.
  if (!store_.UpdateLesson(lesson)) return Refusal(404, "not-found", "there is no such lesson");
  PublishStored(store_, "lesson", lesson.id, TeacherLessonJson(lesson));
  return Json(200, {{"lesson", TeacherLessonJson(lesson)}});
}

HttpResponse ClassServer::DeleteLesson(const HttpRequest& request, const Lesson& lesson) {
  // Returns nothing to test, so a missing confirmation can stop the deletion only by an exception,
  // before the store is touched.
  CheckDeleteConfirmed(request.body, lesson.id);
  if (!store_.DeleteLesson(lesson.id)) {
    return Refusal(404, "not-found", "there is no such lesson");
  }
  // The lesson can no longer be read from the store, so the notice itself has to carry its id.
  PublishStored(store_, "lesson-deleted", lesson.id, json{{"id", lesson.id}});
  return Json(200, {{"deleted", lesson.id}});
}

}  // namespace bombdrop::classroom
