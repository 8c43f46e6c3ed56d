// The class server's request handling fed with raw bytes, over an SQLite store in a temporary
// file: the first line is the method, the second the path, then header lines up to an empty
// one, then the body. "@TOKEN@" stands for a joined pupil's token and "@KEY@" for the teacher's
// key, so that the fuzzer reaches past the checks of who asks. Every answer must be a status the
// interface gives, with the headers every answer has; a crash or a sanitizer's report is a
// finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "class/server.h"
#include "class/store.h"

namespace {

using namespace bombdrop::classroom;

struct World {
  std::string folder;
  std::unique_ptr<Store> store;
  std::unique_ptr<ClassServer> server;
  std::string token;
};

World& TheWorld() {
  static World* world = [] {
    auto* made = new World;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "bombdrop-fuzz-class-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    made->folder = pattern;
    made->store = OpenStore(made->folder + "/class.sqlite");
    made->server = std::make_unique<ClassServer>(*made->store, ServerSettings{});
    HttpRequest join;
    join.method = "POST";
    join.path = "/api/join";
    join.headers.emplace("content-type", "application/json");
    join.body = R"({"name": "Fuzz", "device": "program"})";
    join.peer = "127.0.0.1";
    const HttpResponse joined = made->server->Handle(join);
    const std::size_t at = joined.body.find("\"token\":\"");
    if (at == std::string::npos) std::abort();
    made->token = joined.body.substr(at + 9, 64);
    std::atexit([] {
      std::error_code error;
      std::filesystem::remove_all(TheWorld().folder, error);
    });
    return made;
  }();
  return *world;
}

std::string Replaced(std::string text, const World& world) {
  for (const auto& [mark, value] :
       {std::pair<std::string_view, std::string_view>{"@TOKEN@", world.token},
        {"@KEY@", world.server->TeacherKey()}}) {
    for (std::size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + value.size())) {
      text.replace(at, mark.size(), value);
    }
  }
  return text;
}

// The next line of `rest` (without its end), `rest` moved past it.
std::string_view Line(std::string_view& rest) {
  const std::size_t end = rest.find('\n');
  std::string_view line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

void Finding(const char* what, const HttpResponse& response) {
  std::printf("finding: %s: status %d\n%s\n", what, response.status, response.body.c_str());
  std::fflush(stdout);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World& world = TheWorld();
  const std::string input = Replaced(std::string(reinterpret_cast<const char*>(data), size), world);
  std::string_view rest = input;
  HttpRequest request;
  request.method = std::string(Line(rest));
  request.path = std::string(Line(rest));
  while (!rest.empty()) {
    const std::string_view line = Line(rest);
    if (line.empty()) break;
    const std::size_t colon = line.find(':');
    std::string name(line.substr(0, colon));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view value = colon == std::string_view::npos ? "" : line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    request.headers.emplace(std::move(name), std::string(value));
  }
  request.body = std::string(rest);
  // Each input from an address of its own: the limits per address would soon answer every one.
  request.peer =
      "10.0." + std::to_string(size % 256) + "." + std::to_string(input.size() / 256 % 256);

  const HttpResponse response = world.server->Handle(request);
  if (response.events) world.server->Feed().Unsubscribe(response.events);
  switch (response.status) {
    case 200:
    case 201:
    case 202:
    case 400:
    case 401:
    case 403:
    case 404:
    case 405:
    case 409:
    case 413:
    case 415:
    case 429:
      break;
    default:
      // 503 and 500 mean the store or the server failed on an input it should have refused.
      Finding("an unexpected status", response);
  }
  bool nosniff = false;
  for (const auto& [name, value] : response.headers) nosniff |= name == "X-Content-Type-Options";
  if (!nosniff) Finding("an answer without the security headers", response);
  return 0;
}
