#include "class/http_listener.h"

#include <httplib.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/ascii_case.h"

namespace bombdrop::classroom {
namespace {

// The listener gives a thread to each connection for as long as it stays open: a classroom's
// browsers and programs, a few teachers' feeds, and each open pupil's page its feed of the
// lesson's state (/api/events), so that a hall of pupils' pages still leaves most of them to the
// requests.
constexpr std::size_t kThreads = 256;
// Each connection answers one request and closes: a browser's idle kept connection would hold its
// thread, and 300 pupils posting would queue behind them for seconds (bench/class.sh). A new
// connection on the school's network costs well under a millisecond.
constexpr std::size_t kRequestsPerConnection = 1;
constexpr time_t kKeepAliveSeconds = 2;
constexpr time_t kReadSeconds = 10;
constexpr time_t kWriteSeconds = 10;

HttpRequest FromWire(const httplib::Request& wire) {
  HttpRequest request;
  request.method = wire.method;
  request.path = wire.path;
  for (const auto& [name, value] : wire.params) request.query.emplace(name, value);
  for (const auto& [name, value] : wire.headers) {
    request.headers.emplace(AsciiLower(name), value);
  }
  request.body = wire.body;
  request.peer = wire.remote_addr;
  return request;
}

void ToWire(HttpResponse response, httplib::Response& wire, LiveFeed* feed = nullptr) {
  wire.status = response.status;
  for (auto& [name, value] : response.headers) wire.set_header(name, value);
  if (response.events) {
    auto subscription = response.events;
    wire.set_header("X-Accel-Buffering", "no");
    const auto next = [subscription](std::size_t, httplib::DataSink& sink) {
      const std::string piece = subscription->Next();
      if (piece.empty()) return false;  // the feed stopped: the stream ends
      return sink.write(piece.data(), piece.size());
    };
    // The stream ended (the page went away, the server stops): its queue goes too.
    const auto release = [feed, subscription](bool) {
      if (feed != nullptr) feed->Unsubscribe(subscription);
    };
    wire.set_chunked_content_provider("text/event-stream", next, release);
    return;
  }
  wire.set_content(std::move(response.body), response.content_type);
}

// The code of an answer httplib gives itself, before any route: a request it could not read.
const char* ErrorCode(int status) {
  switch (status) {
    case 413:
      return "too-large";
    case 414:
      return "too-long";
    case 404:
      return "not-found";
    default:
      return "bad-request";
  }
}

}  // namespace

HttpListener::HttpListener(ClassServer& server) : server_(server) {}
HttpListener::~HttpListener() = default;

int HttpListener::Bind(const ListenSettings& settings, std::string& why) {
  if (!settings.tls_certificate.empty() || !settings.tls_key.empty()) {
#ifdef BOMBDROP_CLASS_NO_TLS
    why = "this build has no HTTPS: start it without --tls-cert and --tls-key";
    return -1;
#else
    auto tls = std::make_unique<httplib::SSLServer>(settings.tls_certificate.c_str(),
                                                    settings.tls_key.c_str());
    if (!tls->is_valid()) {
      why = "the TLS certificate or key cannot be read";
      return -1;
    }
    http_ = std::move(tls);
#endif
  } else {
    http_ = std::make_unique<httplib::Server>();
  }
  httplib::Server& http = *http_;
  http.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
  http.set_keep_alive_timeout(kKeepAliveSeconds);
  http.set_keep_alive_max_count(kRequestsPerConnection);
  // An answer goes at once, not after the client's delayed acknowledgement (about 40 ms).
  http.set_tcp_nodelay(true);
  http.set_read_timeout(kReadSeconds, 0);
  http.set_write_timeout(kWriteSeconds, 0);
  http.set_payload_max_length(kMaxBodyBytes);

  const auto handle = [this](const httplib::Request& wire, httplib::Response& answer) {
    ToWire(server_.Handle(FromWire(wire)), answer, &server_.Feed());
  };
  // httplib holds a body of known length to the payload limit, but reads a chunked one whole:
  // the body is read here, and reading stops one byte past the limit.
  const auto handle_body = [this](const httplib::Request& wire, httplib::Response& answer,
                                  const httplib::ContentReader& read) {
    HttpRequest request = FromWire(wire);
    const bool whole = read([&](const char* data, std::size_t length) {
      request.body.append(data, std::min(length, kMaxBodyBytes + 1 - request.body.size()));
      return request.body.size() <= kMaxBodyBytes;
    });
    // A body declared too long is refused by httplib before a byte of it is read.
    const bool too_long =
        request.body.size() > kMaxBodyBytes ||
        std::strtoull(wire.get_header_value("Content-Length").c_str(), nullptr, 10) > kMaxBodyBytes;
    if (!whole && !too_long) {
      HttpResponse refusal = ClassServer::Refusal(400, "bad-request", "the body could not be read");
      ClassServer::AddSecurityHeaders(refusal, "default-src 'none'; frame-ancestors 'none'");
      ToWire(std::move(refusal), answer);
    } else {
      if (too_long) request.body.resize(kMaxBodyBytes + 1);
      ToWire(server_.Handle(request), answer);
    }
    // What is left of a body refused unread would be taken for the next request.
    if (!whole) answer.set_header("Connection", "close");
  };
  const std::string any = ".*";
  http.Get(any, handle);
  http.Post(any, handle_body);
  http.Put(any, handle_body);
  http.Patch(any, handle_body);
  http.Delete(any, handle_body);
  http.Options(any, handle);
  http.set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& answer) {
        if (!answer.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        HttpResponse refusal = ClassServer::Refusal(answer.status, ErrorCode(answer.status),
                                                    "the request could not be read");
        ClassServer::AddSecurityHeaders(refusal, "default-src 'none'; frame-ancestors 'none'");
        // After a request it could not read, the server cannot tell where the next one begins.
        refusal.headers.emplace_back("Connection", "close");
        ToWire(std::move(refusal), answer);
        return httplib::Server::HandlerResponse::Handled;
      }));
  http.set_exception_handler(
      [](const httplib::Request&, httplib::Response& answer, std::exception_ptr) {
        HttpResponse refusal = ClassServer::Refusal(500, "internal", "the server failed to answer");
        ClassServer::AddSecurityHeaders(refusal, "default-src 'none'; frame-ancestors 'none'");
        ToWire(std::move(refusal), answer);
      });

  if (settings.port == 0) return http.bind_to_any_port(settings.address);
  return http.bind_to_port(settings.address, settings.port) ? settings.port : -1;
}

void HttpListener::Run() {
  if (http_) http_->listen_after_bind();
}

void HttpListener::Stop() {
  server_.Feed().Stop();
  if (http_) http_->stop();
}

}  // namespace bombdrop::classroom
