// What the class server refuses: every hostile request of the table gets its status and error
// code, the headers every answer has, and leaves the database as it was; malformed HTTP gets a
// refusal, not a crash; floods from one address are held back.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>

#include "class/rate_limits.h"
#include "class/tokens.h"
#include "server_process.h"

namespace bombdrop::classroom::testing {
namespace {

using nlohmann::json;

// What the database holds, as the teacher's interface shows it.
json Holdings(const ServerProcess& server) {
  // The state is read through the running server, not from the SQLite file, so each call also
  // shows that the server still answers.
  json view = server.LessonView();
  const Reply lessons = server.Teacher("GET", "/api/teacher/lessons");
  // Four parts of the view are picked by name, so anything else it holds stays out of the
  // comparison. The view describes a single lesson, so the number of lessons is added; otherwise a
  // lesson created by mistake could go unnoticed.
  return {{"lesson", view["lesson"]},
          {"pupils", view["pupils"]},
          {"drops", view["drops"]},
          {"requests", view["requests"]},
          {"lessons", lessons.Json()["lessons"].size()}};
}

// Gives the key in the list-of-pairs shape that Call takes for its headers. The change and remove
// lambdas of the first test use it.
std::vector<std::pair<std::string, std::string>> teacher_headers(const std::string& key) {
  return {{"Authorization", "Bearer " + key}};
}

// Starts from the body GoodDrop(2) gives and lets the caller alter it, so a refusal can be traced
// to that one change. With an empty change the body stays as it was, which suits the cases where
// the token is what is wrong.
std::string Drop(const std::function<void(json&)>& change) {
  json drop = GoodDrop(2);
  change(drop);
  return drop.dump();
}

// One server and one joined pupil serve the whole table. Each case is sent from its own address,
// then the status, error code and headers are checked, and the holdings are compared with a
// snapshot taken before the first case.
TEST(ClassServerRefuses, EveryHostileRequestWithItsErrorAndStoresNothing) {
  TempFolder folder;
  // The folder is declared before the server, so it is destroyed after it: the database file's
  // folder must outlive the process that uses it. The other tests keep the same order.
  ServerProcess server(folder.File("class.sqlite"));
  ASSERT_TRUE(server.started());
  // This join gives the table a token that really works, and puts a pupil into the snapshot so
  // that a lost or altered pupil would show too.
  const Reply joined = server.Send({"POST", "/api/join", {}, JoinBody("Хозяин"), "127.0.0.1"});
  ASSERT_EQ(joined.status, 200);
  const std::string token = joined.Json()["token"];
  // Builds the Bearer header from whatever secret it is given. The table therefore uses it for the
  // pupil's token, for altered or shortened secrets, and for the teacher's key.
  const auto pupil = [&](const std::string& secret) {
    return std::vector<std::pair<std::string, std::string>>{{"Authorization", "Bearer " + secret}};
  };
  const auto teacher = pupil(server.key());
  std::string altered = token;
  // The character has to change whatever it was: 'a' becomes 'b' and anything else becomes 'a'.
  // The length stays the same, so only the value is wrong.
  altered[10] = altered[10] == 'a' ? 'b' : 'a';
  // The brackets balance, 50 opening and 50 closing inside an object, so the text is well-formed
  // JSON and only its depth can be the cause of the refusal.
  const std::string deep = R"({"name":)" + std::string(50, '[') + std::string(50, ']') + "}";
  // The path holds the id of the lesson that is really there, so the cases using it are refused
  // for their key, origin or body and not because the lesson is unknown.
  const std::string lesson = "/api/teacher/lessons/" + server.LessonView()["lesson"]["id"].dump();
  // Carries the right key and a real lesson, leaving the body as the only thing at fault. The
  // source is empty here, as in the rest of the table, because the loop fills it in.
  const auto change = [&](std::string body) {
    return Call{"PATCH", lesson, teacher_headers(server.key()), std::move(body), ""};
  };
  const auto remove = [&](std::string body) {
    return Call{"DELETE", lesson, teacher_headers(server.key()), std::move(body), ""};
  };
  // Makes 61 short, distinct names, "Ученик 0" to "Ученик 60", so that the number of names is what
  // gets refused and not one of the names.
  const json too_many_names = [] {
    json names = json::array();
    for (int i = 0; i < 61; ++i) names.push_back("Ученик " + std::to_string(i));
    return json{{"class_list", names}};
  }();
  // 20000 spaces are more than 16 KiB (16384 bytes). They go inside a quoted string, so the body
  // remains complete JSON and only its size is wrong.
  const std::string huge(20000, ' ');

  struct Case {
    const char* what;
    Call call;
    int status;
    const char* error;
  };
  const auto join = [](std::string body) {
    return Call{"POST", "/api/join", {}, std::move(body), ""};
  };
  // The headers are a parameter here, unlike in join, because the drop cases vary the token as
  // well as the body.
  const auto post = [&](std::vector<std::pair<std::string, std::string>> headers,
                        std::string body) {
    return Call{"POST", "/api/drops", std::move(headers), std::move(body), ""};
  };
  // Many values sit one step outside their range: 86400001 is one more than the milliseconds in a
  // day, 24 * 60 * 60 * 1000. The code tells how far a body got: 1e400 does not fit a double and
  // is "bad-json", while 18446744073709551615 is 2^64 - 1, which parses but does not fit int64,
  // and is "bad-field". Pupil and teacher secrets are tried in each other's place; the pupils'
  // addresses answer "unknown-token" and the teacher's "bad-key".
  const Case cases[] = {
      {"join: cut-off JSON", join(R"({"name": "A", "device":)"), 400, "bad-json"},
      {"join: not an object", join(R"(["A", "browser"])"), 400, "bad-json"},
      {"join: empty body", join(""), 400, "bad-json"},
      {"join: a field twice", join(R"({"name":"A","name":"B","device":"browser"})"), 400,
       "bad-json"},
      {"join: nested deep", join(deep), 400, "bad-json"},
      {"join: a name that is a number", join(R"({"name": 5, "device": "browser"})"), 400,
       "bad-field"},
      {"join: an unknown field", join(R"({"name":"A","device":"browser","teacher":true})"), 400,
       "bad-field"},
      {"join: no device", join(R"({"name": "A"})"), 400, "bad-field"},
      {"join: an unknown device", join(R"({"name": "A", "device": "toaster"})"), 400, "bad-field"},
      {"join: an unknown language", join(R"({"name":"A","device":"browser","language":"de"})"), 400,
       "bad-field"},
      {"join: a blank name", join(R"({"name": " \t ", "device": "browser"})"), 400, "bad-name"},
      {"join: 61 characters", join(JoinBody(std::string(61 * 2, 'x').substr(0, 61))), 400,
       "bad-name"},
      {"join: 61 Cyrillic characters", join(JoinBody([] {
         std::string name;
         // Each letter takes two bytes in UTF-8, so this name has 61 characters but 122 bytes. Its
         // counterpart is the name of sixty such letters that a later test expects to be accepted:
         // the limit counts characters, not bytes.
         for (int i = 0; i < 61; ++i) name += "ж";
         return name;
       }())),
       400, "bad-name"},
      {"join: a bell in the name", join(R"({"name": "A\u0007B", "device": "browser"})"), 400,
       "bad-name"},
      {"join: a newline in the name", join(R"({"name": "A\nB", "device": "browser"})"), 400,
       "bad-name"},
      {"join: a C1 control", join(R"({"name": "A\u0085B", "device": "browser"})"), 400, "bad-name"},
      {"join: a right-to-left override", join(R"({"name": "A\u202eB", "device": "browser"})"), 400,
       "bad-name"},
      {"join: a byte that is not UTF-8", join("{\"name\": \"A\xff\", \"device\": \"browser\"}"),
       400, "bad-json"},
      {"join: an overlong UTF-8 form", join("{\"name\": \"\xc0\xaf\", \"device\": \"browser\"}"),
       400, "bad-json"},
      {"join: a lone surrogate", join(R"({"name": "\ud800", "device": "browser"})"), 400,
       "bad-json"},
      {"join: a class not a string", join(R"({"name":"A","class":["7"],"device":"browser"})"), 400,
       "bad-field"},
      {"join: plain text",
       {"POST", "/api/join", {{"Content-Type", "text/plain"}}, JoinBody("A"), ""},
       415,
       "not-json"},
      {"join: a form",
       {"POST", "/api/join", {{"Content-Type", "application/x-www-form-urlencoded"}}, "name=A", ""},
       415,
       "not-json"},
      {"join: over 16 KiB", join(R"({"name": "A", "device": "browser", "x": ")" + huge + "\"}"),
       413, "too-large"},
      {"join: from another site's page",
       {"POST", "/api/join", {{"Origin", "http://elsewhere.invalid"}}, JoinBody("A"), ""},
       403,
       "cross-origin"},
      {"join: as GET", {"GET", "/api/join", {}, "", ""}, 405, "bad-method"},

      {"drop: no token", post({}, Drop([](json&) {})), 401, "unknown-token"},
      {"drop: a token altered", post(pupil(altered), Drop([](json&) {})), 401, "unknown-token"},
      {"drop: the token's hash as kept", post(pupil(SecretHash(token)), Drop([](json&) {})), 401,
       "unknown-token"},
      {"drop: the teacher's key", post(pupil(server.key()), Drop([](json&) {})), 401,
       "unknown-token"},
      {"drop: another scheme", post({{"Authorization", "Basic " + token}}, Drop([](json&) {})), 401,
       "unknown-token"},
      {"drop: a number as text", post(pupil(token), Drop([](json& d) { d["number"] = "2"; })), 400,
       "bad-field"},
      {"drop: number 0", post(pupil(token), Drop([](json& d) { d["number"] = 0; })), 400,
       "bad-field"},
      {"drop: number 100001", post(pupil(token), Drop([](json& d) { d["number"] = 100001; })), 400,
       "bad-field"},
      {"drop: a fraction", post(pupil(token), Drop([](json& d) { d["number"] = 2.5; })), 400,
       "bad-field"},
      {"drop: past any number", post(pupil(token), R"({"number": 1e400, "height": 300})"), 400,
       "bad-json"},
      {"drop: past int64",
       post(pupil(token), Drop([](json& d) { d["began"] = 18446744073709551615ull; })), 400,
       "bad-field"},
      {"drop: height 301", post(pupil(token), Drop([](json& d) { d["height"] = 301; })), 400,
       "bad-field"},
      {"drop: distance -1", post(pupil(token), Drop([](json& d) { d["distance"] = -1; })), 400,
       "bad-field"},
      {"drop: distance 1000", post(pupil(token), Drop([](json& d) { d["distance"] = 1000; })), 400,
       "bad-field"},
      {"drop: a wrong right distance",
       post(pupil(token), Drop([](json& d) { d["right_distance"] = 260.0; })), 400, "bad-field"},
      {"drop: right distance as text",
       post(pupil(token), Drop([](json& d) { d["right_distance"] = "258.2"; })), 400, "bad-field"},
      {"drop: hit as text", post(pupil(token), Drop([](json& d) { d["hit"] = "yes"; })), 400,
       "bad-field"},
      {"drop: hit as 1", post(pupil(token), Drop([](json& d) { d["hit"] = 1; })), 400, "bad-field"},
      {"drop: began before 1970", post(pupil(token), Drop([](json& d) { d["began"] = -1; })), 400,
       "bad-field"},
      {"drop: latency over a day",
       post(pupil(token), Drop([](json& d) { d["latency_ms"] = 86400001; })), 400, "bad-field"},
      {"drop: variant 1000", post(pupil(token), Drop([](json& d) { d["variant"] = 1000; })), 400,
       "bad-field"},
      {"drop: an unknown language", post(pupil(token), Drop([](json& d) { d["language"] = "xx"; })),
       400, "bad-field"},
      {"drop: a field missing", post(pupil(token), Drop([](json& d) { d.erase("began"); })), 400,
       "bad-field"},
      {"drop: a field more", post(pupil(token), Drop([](json& d) { d["pupil"] = 1; })), 400,
       "bad-field"},
      {"drop: null", post(pupil(token), "null"), 400, "bad-json"},

      {"teacher: no key", {"GET", "/api/teacher/lessons", {}, "", ""}, 401, "bad-key"},
      {"teacher: a wrong key",
       {"GET", "/api/teacher/lessons", pupil(NewSecret()), "", ""},
       401,
       "bad-key"},
      {"teacher: the key cut short",
       {"GET", "/api/teacher/lessons", pupil(server.key().substr(0, 63)), "", ""},
       401,
       "bad-key"},
      {"teacher: a pupil's token",
       {"GET", "/api/teacher/lessons", pupil(token), "", ""},
       401,
       "bad-key"},
      {"teacher: the feed without a key",
       {"GET", "/api/teacher/events", {}, "", ""},
       401,
       "bad-key"},
      {"teacher: a lesson from another site's page",
       {"POST",
        "/api/teacher/lessons",
        {{"Authorization", "Bearer " + server.key()},
         {"Origin", "http://127.0.0.1.elsewhere.invalid"}},
        "{}",
        ""},
       403,
       "cross-origin"},
      {"teacher: a lesson of bad JSON",
       {"POST", "/api/teacher/lessons", teacher, "{", ""},
       400,
       "bad-json"},
      {"teacher: a title too long",
       {"POST", "/api/teacher/lessons", teacher, json{{"title", std::string(101, 't')}}.dump(), ""},
       400,
       "bad-name"},
      {"teacher: a class list of numbers",
       {"POST", "/api/teacher/lessons", teacher, R"({"class_list": [7, 8]})", ""},
       400,
       "bad-field"},
      {"teacher: no such request",
       {"POST", "/api/teacher/requests/999", teacher, R"({"allow": true})", ""},
       404,
       "not-found"},
      {"teacher: a request not numbered",
       {"POST", "/api/teacher/requests/1%20OR%201=1", teacher, R"({"allow": true})", ""},
       404,
       "not-found"},
      {"teacher: allow as text",
       {"POST", "/api/teacher/requests/1", teacher, R"({"allow": "yes"})", ""},
       400,
       "bad-field"},
      {"teacher: no such lesson",
       {"GET", "/api/teacher/lessons/12345", teacher, "", ""},
       404,
       "not-found"},
      {"lesson: change without a key",
       {"PATCH", lesson, {}, R"({"paused": true})", ""},
       401,
       "bad-key"},
      {"lesson: change with a pupil's token",
       {"PATCH", lesson, pupil(token), R"({"paused": true})", ""},
       401,
       "bad-key"},
      {"lesson: change from another site's page",
       {"PATCH",
        lesson,
        {{"Authorization", "Bearer " + server.key()}, {"Origin", "http://elsewhere.invalid"}},
        R"({"paused": true})",
        ""},
       403,
       "cross-origin"},
      {"lesson: change as plain text",
       {"PATCH",
        lesson,
        {{"Authorization", "Bearer " + server.key()}, {"Content-Type", "text/plain"}},
        R"({"paused": true})",
        ""},
       415,
       "not-json"},
      {"lesson: change of no such lesson",
       {"PATCH", "/api/teacher/lessons/99999", teacher, R"({"paused": true})", ""},
       404,
       "not-found"},
      {"lesson: change of a lesson not numbered",
       {"PATCH", "/api/teacher/lessons/1;DROP", teacher, R"({"paused": true})", ""},
       404,
       "not-found"},
      {"lesson: change of a negative lesson",
       {"PATCH", "/api/teacher/lessons/-1", teacher, R"({"paused": true})", ""},
       404,
       "not-found"},
      {"lesson: an unknown field", change(R"({"paused": true, "owner": "me"})"), 400, "bad-field"},
      {"lesson: a title too long", change(json{{"title", std::string(101, 't')}}.dump()), 400,
       "bad-name"},
      {"lesson: a blank title", change(R"({"title": "   "})"), 400, "bad-name"},
      {"lesson: a title with a newline", change(R"({"title": "8А\nурок"})"), 400, "bad-name"},
      {"lesson: paused as text", change(R"({"paused": "yes"})"), 400, "bad-field"},
      {"lesson: ended false", change(R"({"ended": false})"), 400, "bad-field"},
      {"lesson: a class list not a list", change(R"({"class_list": "Аня\nБоря"})"), 400,
       "bad-field"},
      {"lesson: 61 names", change(too_many_names.dump()), 400, "bad-field"},
      {"lesson: a name of 61 characters",
       change(json{{"class_list", {"Аня", std::string(61, 'x')}}}.dump()), 400, "bad-name"},
      {"lesson: a blank name", change(R"({"class_list": ["Аня", " "]})"), 400, "bad-name"},
      {"lesson: a name with a newline", change(R"({"class_list": ["Аня\nБоря"]})"), 400,
       "bad-name"},
      {"lesson: a name turning the text around", change(R"({"class_list": ["A\u202eB"]})"), 400,
       "bad-name"},
      {"lesson: a name list nested", change(R"({"class_list": [["Аня"]]})"), 400, "bad-field"},
      {"lesson: as POST", {"POST", lesson, teacher, R"({"paused": true})", ""}, 405, "bad-method"},
      {"lesson: delete without a key",
       {"DELETE", lesson, {}, R"({"confirm": 1})", ""},
       401,
       "bad-key"},
      {"lesson: delete from another site's page",
       {"DELETE",
        lesson,
        {{"Authorization", "Bearer " + server.key()}, {"Origin", "http://elsewhere.invalid"}},
        R"({"confirm": 1})",
        ""},
       403,
       "cross-origin"},
      {"lesson: delete with no confirm", remove("{}"), 400, "bad-field"},
      {"lesson: delete with no body", remove(""), 415, "not-json"},
      {"lesson: delete confirming another", remove(R"({"confirm": 99999})"), 400, "not-confirmed"},
      {"lesson: delete confirming as text", remove(R"({"confirm": "yes"})"), 400, "bad-field"},
      {"lesson: delete of no such lesson",
       {"DELETE", "/api/teacher/lessons/99999", teacher, R"({"confirm": 99999})", ""},
       404,
       "not-found"},
      {"lesson: the pupils' file without a key",
       {"GET", lesson + "/pupils.csv", {}, "", ""},
       401,
       "bad-key"},
      {"lesson: the drops' file with a pupil's token",
       {"GET", lesson + "/drops.csv", pupil(token), "", ""},
       401,
       "bad-key"},
      {"lesson: the drops' file deleted",
       {"DELETE", lesson + "/drops.csv", teacher, R"({"confirm": 1})", ""},
       405,
       "bad-method"},
      {"lesson: a file of no such lesson",
       {"GET", "/api/teacher/lessons/99999/pupils.csv", teacher, "", ""},
       404,
       "not-found"},
      {"lesson: another file",
       {"GET", lesson + "/../../etc/passwd", teacher, "", ""},
       404,
       "not-found"},
      {"pupil feed: no token", {"GET", "/api/events", {}, "", ""}, 401, "unknown-token"},
      {"pupil feed: the teacher's key",
       {"GET", "/api/events", teacher, "", ""},
       401,
       "unknown-token"},
      {"pupil feed: as POST", {"POST", "/api/events", pupil(token), "{}", ""}, 405, "bad-method"},
      {"no such address", {"GET", "/api/../../etc/passwd", {}, "", ""}, 404, "not-found"},
  };

  // Taken once, after the join and before the first case. If a case does store something, the
  // cases after it fail this comparison too, so the first failure is the one to look at.
  const json before = Holdings(server);
  int address = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table is const, so the call is copied before its source is set.
    Call call = c.call;
    // An address of its own, so that the limits per address never answer in its place.
    ++address;
    // The counter becomes the last part of an IPv4 address, so the table can grow to 255 cases
    // before this needs another scheme.
    call.source = "127.0.3." + std::to_string(address);
    const Reply reply = server.Send(call);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    EXPECT_EQ(reply.Error(), c.error) << reply.body;
    // Only the presence of a text message is checked; its wording may change without breaking the
    // test.
    EXPECT_TRUE(reply.Json()["message"].is_string()) << reply.body;
    EXPECT_EQ(reply.Header("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(reply.Header("Referrer-Policy"), "no-referrer");
    EXPECT_EQ(reply.Header("Cache-Control"), "no-store");
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" check. More directives may follow the first one.
    EXPECT_EQ(reply.Header("Content-Security-Policy").rfind("default-src 'none'", 0), 0u);
    // The comparison is made for refusals of every status, so a handler that writes first and
    // refuses afterwards is caught.
    EXPECT_EQ(Holdings(server), before) << "stored something";
  }
}

// Sends raw bytes with Exchange instead of building a Call, so the request line, the headers and
// the framing of the body can themselves be broken. All cases go to one server, so a crash in one
// of them would show in those that follow.
TEST(ClassServerRefuses, MalformedHttpWithoutFallingOver) {
  TempFolder folder;
  ServerProcess server(folder.File("class.sqlite"));
  ASSERT_TRUE(server.started());
  // Ends after a header line, without the blank line that closes the headers. Each case adds its
  // own framing header and then the blank line.
  const std::string post =
      "POST /api/join HTTP/1.1\r\nHost: h\r\nContent-Type: application/json\r\n";
  struct Case {
    const char* what;
    std::string raw;
    int status;
  };
  // The binary case gives its length, 8, because the text starts with a zero byte and would
  // otherwise be taken as empty: four odd bytes and then two line ends of two bytes each.
  const Case cases[] = {
      {"no request line", "GARBAGE\r\n\r\n", 400},
      {"binary bytes", std::string("\x00\xff\xfe\x01\r\n\r\n", 8), 400},
      {"an unknown method", "BREW / HTTP/1.1\r\n\r\n", 400},
      {"an unknown version", "GET / HTTP/9.9\r\n\r\n", 400},
      {"a path too long", "GET /" + std::string(10000, 'a') + " HTTP/1.1\r\n\r\n", 414},
      {"a body too long", post + "Content-Length: 100000\r\n\r\n" + std::string(100000, ' '), 413},
      {"a chunk size that is not hex", post + "Transfer-Encoding: chunked\r\n\r\nZZ\r\n{}\r\n",
       400},
      {"chunks past the limit",
       post + "Transfer-Encoding: chunked\r\n\r\n" +
           [] {
             std::string chunks;
             // The size line is hexadecimal: 400 is 0x400, or 1024 bytes, which matches the data
             // after it. Forty chunks make 40960 bytes, while each one alone is well below 16 KiB,
             // so the server has to add them up as they arrive; no total is announced.
             for (int i = 0; i < 40; ++i) chunks += "400\r\n" + std::string(0x400, 'a') + "\r\n";
             // The zero-size chunk closes the body properly, leaving its length as the only fault.
             return chunks + "0\r\n\r\n";
           }(),
       413},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Reply reply = Exchange(server.port(), c.raw);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    EXPECT_EQ(reply.Header("X-Content-Type-Options"), "nosniff");
  }
  // A body cut short, a connection dropped mid-header: the server goes on answering.
  Exchange(server.port(), post + "Content-Length: 50\r\n\r\n{\"na", "127.0.0.1", false);
  // Here the header block never ends. The request before it promised 50 bytes of body and sent
  // four. Neither reply is looked at; what counts is the ordinary request that follows.
  Exchange(server.port(), "GET / HTTP/1.1\r\nHost: h\r\nX-Half", "127.0.0.1", false);
  EXPECT_EQ(server.Send({"GET", "/api/lesson", {}, "", "127.0.0.1"}).status, 200);
  // Several of the broken requests were joins, among them the one cut short, so an empty list
  // shows that none of them was acted on halfway.
  EXPECT_EQ(server.LessonView()["pupils"].size(), 0u);
  // Comes last because the checks above need a running server. It also requires that the broken
  // requests have not spoilt an orderly stop.
  EXPECT_EQ(server.Stop(), 0);
}

// Names are data: stored and given back byte for byte, whatever they look like.
TEST(ClassServerRefuses, NothingOfANameAsCodeOrMarkup) {
  // Each name has to survive two ways back: the reply to its own join, and the list of pupils the
  // teacher sees.
  TempFolder folder;
  ServerProcess server(folder.File("class.sqlite"));
  ASSERT_TRUE(server.started());
  // Sixty letters of two bytes each, 120 bytes in all: the longest name allowed, one character
  // short of the one refused in the first test.
  std::string sixty;
  for (int i = 0; i < 60; ++i) sixty += "щ";
  // The names mix SQL quoting, HTML tags, characters that JSON must escape, and an emoji that
  // takes four bytes in UTF-8.
  const std::string names[] = {
      "Robert'); DROP TABLE pupils;--",
      "\" OR 1=1 --",
      "<script>alert(1)</script>",
      "<img src=x onerror=alert(1)>",
      "back\\slash \"quoted\"",
      "Ёжик в тумане 🦔",
      sixty,
  };
  int address = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // Every join comes from an address of its own, so the limit on joins cannot turn one of them
    // away.
    const Reply joined = server.Send(
        {"POST", "/api/join", {}, JoinBody(name), "127.0.5." + std::to_string(++address)});
    ASSERT_EQ(joined.status, 200) << joined.body;
    EXPECT_EQ(joined.Json()["pupil"]["name"], name);
  }
  std::vector<std::string> stored;
  const json view = server.LessonView();
  for (const json& pupil : view["pupils"]) stored.push_back(pupil["name"]);
  // Comparing whole lists checks the order and the number as well as the text: the view must give
  // the pupils in the order they joined, with none missing or doubled.
  EXPECT_EQ(stored, std::vector<std::string>(std::begin(names), std::end(names))) << view.dump();
}

TEST(ClassServerRefuses, AFloodFromOneAddressWithRetryAfter) {
  TempFolder folder;
  ServerProcess server(folder.File("class.sqlite"));
  ASSERT_TRUE(server.started());
  // Sends the same call again and again and returns how many were answered with 429. Only those
  // replies are examined here; the others may have any status.
  const auto count_limited = [&](const Call& call, int times) {
    int limited = 0;
    for (int i = 0; i < times; ++i) {
      const Reply reply = server.Send(call);
      if (reply.status == 429) {
        ++limited;
        EXPECT_EQ(reply.Error(), "too-many");
        // atoi gives 0 for an empty or non-numeric header, so this one check covers a missing
        // Retry-After as well as a wait of zero.
        EXPECT_GE(std::atoi(reply.Header("Retry-After").c_str()), 1) << reply.Header("Retry-After");
      }
    }
    return limited;
  };
  // Refused joins count too: a flood of bad ones is a flood.
  const Call bad_join{"POST", "/api/join", {}, "{", "127.0.6.1"};
  // Asks for at least one refusal and no exact number, because the bucket goes on refilling while
  // the requests are being sent.
  EXPECT_GT(count_limited(bad_join, 30), 0);
  Call elsewhere = bad_join;
  elsewhere.source = "127.0.6.2";
  // The same bad body from a new address gets its own 400 and not 429, which shows that the first
  // address's flood was counted for that address alone.
  EXPECT_EQ(server.Send(elsewhere).status, 400) << "another address is not held back";
  // The token is not a real one, so these posts would be refused anyway; they must still use up
  // the limit. A third address keeps the joins above out of the count.
  const Call posts{"POST", "/api/drops", {{"Authorization", "Bearer x"}}, "{}", "127.0.6.3"};
  EXPECT_GT(count_limited(posts, 150), 0);
}

// Tests RateLimit without a server. The time is passed in, so hours can go by without any waiting.
TEST(ClassServerRefuses, ABucketRefillsAtItsPaceAndNamesTheWait) {
  // The bucket holds 3 requests and regains 0.5 a second, so one request comes back every two
  // seconds.
  RateLimit limit({3, 0.5});
  const auto start = std::chrono::steady_clock::now();
  int retry = 0;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limit.Take("a", start, retry));
  // The three calls before this emptied the bucket at the same instant. A whole request is
  // missing, and 1 / 0.5 gives the wait of 2 seconds.
  EXPECT_FALSE(limit.Take("a", start, retry));
  EXPECT_EQ(retry, 2) << "one request every two seconds";
  EXPECT_TRUE(limit.Take("b", start, retry)) << "each address has its own bucket";
  // After 1.9 seconds 0.95 of a request is back, which is not enough. The missing 0.05 takes 0.1
  // seconds, reported as 1: the wait is rounded up, so a caller is never told to retry at once.
  EXPECT_FALSE(limit.Take("a", start + std::chrono::milliseconds(1900), retry));
  EXPECT_EQ(retry, 1);
  // At two seconds exactly one request is back. The refusals in between must have cost nothing, or
  // this would fail.
  EXPECT_TRUE(limit.Take("a", start + std::chrono::seconds(2), retry));
  // A long pause fills the bucket to its size, no further.
  const auto later = start + std::chrono::hours(1);
  // Nearly an hour at 0.5 a second would come to about 1800 requests, yet just three pass and the
  // fourth is refused.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limit.Take("a", later, retry));
  EXPECT_FALSE(limit.Take("a", later, retry));
}

TEST(ClassServerRefuses, OnlyTheTrustedProxysForwardedAddressCounts) {
  TempFolder folder;
  ServerProcess server(folder.File("class.sqlite"), {"--trust-proxy", "127.0.7.1"});
  ASSERT_TRUE(server.started());
  // Sends 30 joins with a broken body and returns the set of statuses seen: 400 for a join that
  // was let through to the parser, 429 for one held back.
  const auto statuses = [&](const std::string& source, bool vary) {
    std::set<int> seen;
    for (int i = 0; i < 30; ++i) {
      const std::string forwarded = "10.1.1." + std::to_string(vary ? i + 1 : 1);
      seen.insert(server
                      .Send({"POST",
                             "/api/join",
                             {{"X-Forwarded-For", "6.6.6.6, " + forwarded}},
                             "{",
                             source})
                      .status);
    }
    return seen;
  };
  // The set must be exactly {400}: a single 429 among the 30 would mean that different pupils
  // share one limit.
  EXPECT_EQ(statuses("127.0.7.1", true), std::set<int>{400}) << "each pupil behind the proxy";
  EXPECT_TRUE(statuses("127.0.7.1", false).count(429)) << "one pupil behind the proxy";
  EXPECT_TRUE(statuses("127.0.7.2", true).count(429)) << "a forwarded address not from the proxy";
}

TEST(ClassServerRefuses, ADatabaseItCannotUseWithOneLineAndStatusOne) {
  TempFolder folder;
  const std::string path = folder.File("newer.sqlite");
  {
    // A first run creates the database with its tables. The inner scope ends this server before
    // the file is opened and edited below.
    ServerProcess server(path);
    ASSERT_TRUE(server.started());
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Raises the recorded version far above what the server has just written, so the next start
  // meets a database that looks newer than the program.
  ASSERT_EQ(sqlite3_exec(db, "UPDATE schema_version SET version = 99", nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Closed before the server is started again, so that no connection of the test's own can be the
  // reason for a refusal.
  sqlite3_close(db);

  struct Case {
    const char* what;
    std::string database;
    const char* says;
  };
  // The first path holds a real database with a raised version and must be reported as newer. The
  // other two cannot be used as a database at all and share one message.
  const Case cases[] = {
      {"a newer schema", path, "newer"},
      {"a folder", folder.path(), "cannot be opened"},
      {"a file that is no database", WriteTestPage(folder), "cannot be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The server is expected to give up and exit by itself, so it is run to its end with a time
    // limit and not kept as a ServerProcess. Port 0 lets the system choose a free port.
    const Finished run = RunToEnd(
        {BOMBDROP_CLASS_SERVER, "--port", "0", "--listen", "127.0.0.1", "--database", c.database},
        std::chrono::seconds(20));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    // Exactly one line end means the message is a single, finished line with nothing else printed
    // around it.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  }
}

}  // namespace
}  // namespace bombdrop::classroom::testing
