/*
 * Sends a pupil's requests to a lesson's server over HTTP, one method to one request, and blocks
 * until it is answered or fails. Every answer goes through one reader, which turns status, header
 * and JSON body into a ClassReply, so callers judge failures by its fields. The token a join
 * yields is what the later calls for the pupil and his drops carry. All requests share one client,
 * which is also what an interruption from another thread acts on.
 */
#include "platform/class_client/class_api.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

namespace bombdrop {
namespace {

using Json = nlohmann::json;

// A lesson's server stands on the same school network: an answer takes milliseconds, and a
// server that has not answered in this long is treated as away.
constexpr int kConnectSeconds = 2;
// Set for reading and for writing separately, on top of the connection's own limit, so a whole
// request may take longer than this.
constexpr int kAnswerSeconds = 3;

// Fills the reply as far as the answer allows: no answer leaves status 0, and a field missing or
// of another type keeps its empty default.
ClassReply Read(const httplib::Result& result) {
  ClassReply reply;
  if (!result) return reply;
  reply.status = result->status;
  // Read before the body, so it survives a body that is not JSON. "5" gives 5; a date in words
  // makes stoi throw and leaves 0.
  if (result->has_header("Retry-After")) {
    try {
      reply.retry_after_s = std::stoi(result->get_header_value("Retry-After"));
    } catch (const std::exception&) {
    }
  }
  // With exceptions off, malformed text yields a discarded value, which is no object and ends the
  // reading below.
  const Json body = Json::parse(result->body, nullptr, false);
  if (!body.is_object()) return reply;
  const auto text = [&](const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : "";
  };
  const auto whole = [&](const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_number_integer() ? found->get<int>() : 0;
  };
  reply.error = text(body, "error");
  reply.next_drop = whole(body, "next_drop");
  reply.token = text(body, "token");
  reply.waiting = text(body, "status") == "waiting";
  if (const auto lesson = body.find("lesson"); lesson != body.end() && lesson->is_object()) {
    const auto asks = lesson->find("asks_class");
    reply.asks_class = asks != lesson->end() && asks->is_boolean() && asks->get<bool>();
    const auto flag = [&](const char* name) {
      const auto found = lesson->find(name);
      return found != lesson->end() && found->is_boolean() && found->get<bool>();
    };
    reply.paused = flag("paused");
    reply.ended = flag("ended");
  }
  if (const auto pupil = body.find("pupil"); pupil != body.end() && pupil->is_object()) {
    reply.name = text(*pupil, "name");
    reply.class_name = text(*pupil, "class");
    reply.variant = whole(*pupil, "variant");
  }
  return reply;
}

httplib::Headers Bearer(const std::string& token) {
  return {{"Authorization", "Bearer " + token}};
}

}  // namespace

struct ClassApi::Client {
  explicit Client(const ClassAddress& server) : http(server.host, server.port) {
    http.set_connection_timeout(kConnectSeconds);
    http.set_read_timeout(kAnswerSeconds);
    http.set_write_timeout(kAnswerSeconds);
    http.set_keep_alive(true);
  }
  httplib::Client http;
};

ClassApi::ClassApi(const ClassAddress& server) : client_(std::make_unique<Client>(server)) {}
// Defined here, where Client is complete, as unique_ptr needs to delete it.
ClassApi::~ClassApi() = default;

ClassReply ClassApi::Lesson() {
  return Read(client_->http.Get("/api/lesson"));
}

ClassReply ClassApi::Join(const std::string& name, const std::string& class_name,
                          const std::string& language) {
  Json body = {{"name", name}, {"device", "program"}, {"language", language}};
  // Without a class the key is left out, not sent empty.
  if (!class_name.empty()) body["class"] = class_name;
  return Read(client_->http.Post("/api/join", body.dump(), "application/json"));
}

ClassReply ClassApi::Me(const std::string& token) {
  return Read(client_->http.Get("/api/me", Bearer(token)));
}

ClassReply ClassApi::PostDrop(const std::string& token, const ClassDrop& drop) {
  return Read(
      client_->http.Post("/api/drops", Bearer(token), ClassDropBody(drop), "application/json"));
}

// The request cut short comes back without a result, so its caller sees status 0.
void ClassApi::Interrupt() {
  client_->http.stop();
}

std::string ClassDropBody(const ClassDrop& drop) {
  return Json{{"number", drop.number},
              {"height", drop.height},
              {"distance", drop.distance},
              {"right_distance", drop.right_distance},
              {"hit", drop.hit},
              {"began", drop.began},
              {"latency_ms", drop.latency_ms},
              {"variant", drop.variant},
              {"language", drop.language}}
      .dump();
}

}  // namespace bombdrop
