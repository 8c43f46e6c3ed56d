// The class server's requests and answers (docs/class.md), apart from any socket: the HTTP
// listener, the fuzz target and the tests call Handle with what came over the wire. Safe to call
// from many threads at once.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "class/live_feed.h"
#include "class/page.h"
#include "class/rate_limits.h"
#include "class/store.h"

namespace bombdrop::classroom {

// The most a request's body may hold.
inline constexpr std::size_t kMaxBodyBytes = 16 * 1024;

struct HttpRequest {
  std::string method;
  std::string path;                                 // without the query
  std::multimap<std::string, std::string> query;    // the query's parameters, decoded
  std::multimap<std::string, std::string> headers;  // names in lowercase
  std::string body;
  std::string peer;  // the address the connection came from
};

struct HttpResponse {
  int status = 200;
  std::string content_type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // The live feed's stream follows: the listener sends the subscription's pieces.
  std::shared_ptr<LiveFeed::Subscription> events;
};

struct ServerSettings {
  std::optional<Page> page;        // none: / explains that the page is missing
  std::string trusted_proxy;       // the one address whose X-Forwarded-For is read
  bool https = false;              // the scheme of the server's own origin
  std::string first_lesson_title;  // the title of the lesson made at the first start
};

class ClassServer {
 public:
  // Reads (or makes) the teacher's key and subscribes the live feed to the store's changes.
  ClassServer(Store& store, ServerSettings settings);
  ClassServer(const ClassServer&) = delete;
  ClassServer& operator=(const ClassServer&) = delete;

  HttpResponse Handle(const HttpRequest& request);

  const std::string& TeacherKey() const { return teacher_key_; }
  LiveFeed& Feed() { return *feed_; }

  // An answer refused with `code` (docs/class.md), with the headers every answer has.
  static HttpResponse Refusal(int status, std::string_view code, std::string_view message);
  // The headers every answer carries: the policy, no sniffing, no referrer; no caching of the
  // interface's answers.
  static void AddSecurityHeaders(HttpResponse& response, std::string_view policy);

 private:
  HttpResponse Route(const HttpRequest& request);
  HttpResponse GetPage() const;
  HttpResponse GetLesson();
  HttpResponse Join(const HttpRequest& request);
  HttpResponse GetMe(const HttpRequest& request);
  std::optional<Store::Identity> AdmittedDevice(const HttpRequest& request, HttpResponse& refusal);
  HttpResponse PostDrop(const HttpRequest& request);
  HttpResponse PupilEvents(const HttpRequest& request);
  HttpResponse TeacherRequest(const HttpRequest& request);
  HttpResponse TeacherLesson(const HttpRequest& request, std::int64_t id, std::string_view rest);
  HttpResponse ChangeLesson(const HttpRequest& request, Lesson lesson);
  HttpResponse DeleteLesson(const HttpRequest& request, const Lesson& lesson);

  std::string ClientAddress(const HttpRequest& request) const;
  Lesson CurrentLesson();
  int FreeVariant(std::int64_t lesson_id);

  Store& store_;
  ServerSettings settings_;
  std::string teacher_key_;
  // Shared with the store's watcher, which may call it after this object is gone.
  std::shared_ptr<LiveFeed> feed_ = std::make_shared<LiveFeed>();
  RateLimit joins_{kJoinLimit};
  RateLimit posts_{kPostLimit};
  // Joins one at a time: a variant is chosen among those not yet in use, then taken.
  std::mutex join_mutex_;
};

}  // namespace bombdrop::classroom
