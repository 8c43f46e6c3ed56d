// The real bombdrop-class, on SQLite and on PostgreSQL as one table of cases: pupils join, drop,
// come back, wait for the teacher; the teacher sees them live; a stop loses nothing acknowledged.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <thread>

#include "app/task_facts.h"
#include "postgres.h"
#include "server_process.h"
#include "small_disk.h"

namespace bombdrop::classroom::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Runs the real server against SQLite or PostgreSQL, speaks HTTP to it as pupils and teacher, and
// checks the answers and what the teacher's view then shows. The fixture chooses the database
// before the test body; the test itself calls Start, which leaves room to move the database first,
// and stopping and starting on the same database_ shows what was kept. A pupil's requests carry
// the token that Join returned. Feeds are read through Stream, and a test waits for ": connected"
// before it causes the event it looks for.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The rows of a CSV file as RFC 4180 reads it, with `;` between fields and CRLF between rows.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  // Begins with one open row, so rows.back() is valid from the first character on.
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false;
  // True only while the last thing read was a row's CRLF.
  bool ended_row = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    ended_row = false;
    if (quoted) {
      // Must be tested before the closing quote: inside quotes a doubled quote is one character of
      // text, so "a""b" in quotes reads as a"b. The extra step skips the second of the pair.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        // Inside quotes `;` and line breaks are text and end nothing.
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ';') {
      rows.back().push_back(std::move(field));
      // A moved-from string holds an unspecified value; clearing it makes the next field start
      // empty.
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      rows.back().push_back(std::move(field));
      field.clear();
      rows.emplace_back();
      ++i;
      ended_row = true;
    } else {
      field += c;
    }
  }
  // The last CRLF opened a row that nothing follows. For "a;b\r\n" two rows exist here, and the
  // empty second one is dropped.
  if (ended_row) rows.pop_back();
  return rows;
}

// The parameter names the kind of database. GoogleTest builds a fresh fixture for each test, so
// tests share neither the folder nor the database chosen in SetUp.
class ClassServer : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "sqlite") {
      database_ = folder_.File("class.sqlite");
    } else {
      std::string why_not;
      pg_ = TestPostgres::Get(&why_not);
      // A skip in SetUp returns at once and the test body does not run, so page_ left empty is
      // never used.
      if (!pg_) GTEST_SKIP() << why_not;
      database_ = pg_->NewDatabase();
    }
    page_ = WriteTestPage(folder_);
  }

  // May be called again after a Stop to get a new process on the same database and page.
  std::unique_ptr<ServerProcess> Start() {
    auto server =
        std::make_unique<ServerProcess>(database_, std::vector<std::string>{"--page", page_});
    // EXPECT, because ASSERT would need a function that returns void; the caller gets the object
    // even when the server did not start.
    EXPECT_TRUE(server->started());
    return server;
  }

  // A join's answer, from a loopback address of the pupil's own.
  static Reply Join(const ServerProcess& server, const std::string& name,
                    const std::string& device = "browser",
                    const std::string& source = "127.0.0.1") {
    // Joining is the one pupil request here without a token; its answer supplies the one for the
    // rest.
    return server.Send({"POST", "/api/join", {}, JoinBody(name, device), source});
  }
  static Reply Me(const ServerProcess& server, const std::string& token) {
    return server.Send({"GET", "/api/me", {{"Authorization", "Bearer " + token}}, "", "127.0.0.1"});
  }
  static Reply Patch(const ServerProcess& server, std::int64_t lesson, const json& change) {
    return server.Teacher("PATCH", "/api/teacher/lessons/" + std::to_string(lesson), change.dump());
  }
  static Reply Post(const ServerProcess& server, const std::string& token, const json& drop,
                    const std::string& source = "127.0.0.1") {
    // Callers that post a lot give each pupil a source address of his own, since the server limits
    // requests by address.
    return server.Send(
        {"POST", "/api/drops", {{"Authorization", "Bearer " + token}}, drop.dump(), source});
  }

  TempFolder folder_;
  // Null in the SQLite cases; the fixture does not delete it.
  TestPostgres* pg_ = nullptr;
  std::string database_;
  std::string page_;
};

// Covers a resend, a number used for another drop, and a return after a restart, all with the one
// token from the first join.
TEST_P(ClassServer, APupilJoinsDropsAndComesBackAsHimself) {
  auto server = Start();
  const Reply lesson = server->Send({"GET", "/api/lesson", {}, "", "127.0.0.1"});
  ASSERT_EQ(lesson.status, 200) << lesson.body;
  EXPECT_TRUE(lesson.Json()["lesson"]["id"].is_number_integer());
  // This answer needs no token, so it must not tell who is in the lesson.
  EXPECT_FALSE(lesson.Json().contains("pupils"));

  // The spaces around the name are there to be trimmed; the inner one stays.
  const Reply joined = Join(*server, "  Иван Петров ");
  ASSERT_EQ(joined.status, 200) << joined.body;
  const json ivan = joined.Json();
  const std::string token = ivan["token"];
  EXPECT_EQ(token.size(), 64u);
  EXPECT_EQ(ivan["pupil"]["name"], "Иван Петров");
  const int variant = ivan["pupil"]["variant"];
  EXPECT_GE(variant, 1);
  EXPECT_LE(variant, 999);
  EXPECT_EQ(ivan["next_drop"], 1);

  EXPECT_EQ(Post(*server, token, GoodDrop(1)).Json(),
            (json{{"stored", true}, {"duplicate", false}}));
  // The same drop sent again, as by a pupil who missed the first answer: success, but marked as
  // already stored.
  EXPECT_EQ(Post(*server, token, GoodDrop(1)).Json(),
            (json{{"stored", true}, {"duplicate", true}}));
  json other = GoodDrop(1);
  // GoodDrop(1) has a distance of 250, so one metre more makes this a different drop under a used
  // number. That is a conflict, not a resend, and next_drop stays at 2.
  other["distance"] = 251;
  const Reply used = Post(*server, token, other);
  EXPECT_EQ(used.status, 409);
  EXPECT_EQ(used.Error(), "number-used");
  EXPECT_EQ(used.Json()["next_drop"], 2);
  EXPECT_EQ(Post(*server, token, GoodDrop(2)).status, 200);

  // Another pupil reads only his own state, and nothing of Иван's.
  const Reply maria = Join(*server, "Мария");
  ASSERT_EQ(maria.status, 200);
  EXPECT_EQ(maria.body.find("Иван"), std::string::npos) << maria.body;
  const Reply maria_me = Me(*server, maria.Json()["token"]);
  EXPECT_EQ(maria_me.Json()["pupil"]["name"], "Мария");
  EXPECT_EQ(maria_me.Json()["next_drop"], 1);

  // A reload, even across a restart of the server, goes on as the same pupil.
  const std::string key = server->key();
  // The old process has to be stopped explicitly: in the assignment below Start runs before the
  // old object is destroyed, and two servers would otherwise have the database at once.
  EXPECT_EQ(server->Stop(), 0);
  server = Start();
  EXPECT_EQ(server->key(), key) << "the teacher's key is kept in the database";
  const Reply again = Me(*server, token);
  ASSERT_EQ(again.status, 200) << again.body;
  EXPECT_EQ(again.Json()["pupil"]["name"], "Иван Петров");
  EXPECT_EQ(again.Json()["pupil"]["variant"], variant);
  // Drops 1 and 2 were stored before the restart and the refused one took no number, so 3 is next.
  EXPECT_EQ(again.Json()["next_drop"], 3);

  const json view = server->LessonView();
  ASSERT_EQ(view["pupils"].size(), 2u) << view.dump();
  ASSERT_EQ(view["drops"].size(), 2u) << view.dump();
  EXPECT_EQ(view["drops"][0]["number"], 1);
  EXPECT_EQ(view["drops"][0]["distance"], 250) << "the first record stays, not the refused one";
  EXPECT_EQ(view["drops"][1]["number"], 2);
}

TEST_P(ClassServer, EveryPupilOfALessonHasAVariantOfHisOwn) {
  auto server = Start();
  std::set<int> variants;
  // Forty independent draws from 1 to 999 would contain a repeat in more than half of all runs, so
  // a server that ignored the variants already taken would soon be caught.
  constexpr int kPupils = 40;
  for (int i = 0; i < kPupils; ++i) {
    const Reply joined =
        Join(*server, "Ученик " + std::to_string(i), "browser", "127.0.1." + std::to_string(i + 1));
    ASSERT_EQ(joined.status, 200) << joined.body;
    variants.insert(joined.Json()["pupil"]["variant"].get<int>());
  }
  // The set drops repeats, so its size is 40 only if no two pupils got the same variant.
  EXPECT_EQ(variants.size(), static_cast<std::size_t>(kPupils));
}

TEST_P(ClassServer, ANameTakenOnAnotherDeviceWaitsForTheTeacher) {
  auto server = Start();
  const Reply first = Join(*server, "Ольга");
  ASSERT_EQ(first.status, 200);
  const std::string first_token = first.Json()["token"];

  // Differs from the first name only in case, which counts as the same name; 202 means the device
  // has a token but is not let in yet.
  const Reply second = Join(*server, "ольга", "program");
  ASSERT_EQ(second.status, 202) << second.body;
  EXPECT_EQ(second.Json()["status"], "waiting");
  const std::string second_token = second.Json()["token"];
  EXPECT_EQ(Me(*server, second_token).status, 202);
  EXPECT_EQ(Post(*server, second_token, GoodDrop(1)).Error(), "waiting");

  json view = server->LessonView();
  ASSERT_EQ(view["requests"].size(), 1u) << view.dump();
  // The request shows the name as the pupil already has it, not the small letters the second
  // device typed.
  EXPECT_EQ(view["requests"][0]["name"], "Ольга");
  const std::string allow = "/api/teacher/requests/" + view["requests"][0]["id"].dump();
  EXPECT_EQ(server->Teacher("POST", allow, R"({"allow": true})").status, 200);
  const Reply allowed = Me(*server, second_token);
  ASSERT_EQ(allowed.status, 200) << allowed.body;
  EXPECT_EQ(allowed.Json()["pupil"]["variant"], first.Json()["pupil"]["variant"]);
  // Both devices are the one pupil: a drop from one is the other's too.
  EXPECT_EQ(Post(*server, second_token, GoodDrop(1)).Json()["duplicate"], false);
  // The allowed device stored number 1 a moment ago, so from the first device the same drop is a
  // resend.
  EXPECT_EQ(Post(*server, first_token, GoodDrop(1)).Json()["duplicate"], true);

  const Reply third = Join(*server, "ОЛЬГА");
  ASSERT_EQ(third.status, 202);
  const std::string third_token = third.Json()["token"];
  view = server->LessonView();
  ASSERT_EQ(view["requests"].size(), 1u);
  // The allowed request has left the list, so the one entry now is the third device's.
  const std::string refuse = "/api/teacher/requests/" + view["requests"][0]["id"].dump();
  EXPECT_EQ(server->Teacher("POST", refuse, R"({"allow": false})").status, 200);
  EXPECT_EQ(Me(*server, third_token).Error(), "refused");
  EXPECT_EQ(Post(*server, third_token, GoodDrop(2)).Error(), "refused");
  EXPECT_EQ(server->Teacher("POST", refuse, R"({"allow": true})").status, 404)
      << "a refused device asks again by joining again";
  view = server->LessonView();
  EXPECT_EQ(view["requests"].size(), 0u);
  // Three devices joined under this name and there is still one pupil: neither allowing nor
  // refusing made another.
  EXPECT_EQ(view["pupils"].size(), 1u);
  EXPECT_EQ(view["drops"].size(), 1u);
}

TEST_P(ClassServer, TheTeachersFeedReceivesJoinsAndDropsAndEndsWithTheServer) {
  auto server = Start();
  Stream feed(server->port(), "/api/teacher/events", server->key());
  // The join below must happen while the feed is open, or its event could pass unheard.
  ASSERT_TRUE(feed.WaitFor(": connected", 10s)) << feed.received();
  EXPECT_NE(feed.received().find("text/event-stream"), std::string::npos);
  const Reply joined = Join(*server, "Пётр");
  ASSERT_EQ(joined.status, 200);
  EXPECT_TRUE(feed.WaitFor("event: join", 5s)) << feed.received();
  json drop = GoodDrop(1);
  // A distance unlike GoodDrop's 250, so the text awaited below can only come from this drop.
  drop["distance"] = 777;
  ASSERT_EQ(Post(*server, joined.Json()["token"], drop).status, 200);
  EXPECT_TRUE(feed.WaitFor("\"distance\":777", 5s)) << feed.received();
  EXPECT_NE(feed.received().find("event: drop"), std::string::npos);

  // An open feed does not hold the server up.
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(server->Stop(), 0) << server->output();
  // Stop has returned by now, so this bounds the whole shutdown with a feed still attached.
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 10s);
  EXPECT_TRUE(feed.WaitForEnd(2s));
}

TEST_P(ClassServer, ANewLessonEndsTheLastOneForDropsBegunLater) {
  auto server = Start();
  const Reply joined = Join(*server, "Анна");
  ASSERT_EQ(joined.status, 200);
  const std::string token = joined.Json()["token"];
  const Reply made = server->Teacher("POST", "/api/teacher/lessons",
                                     R"({"title": "7Б, физика", "asks_class": false})");
  ASSERT_EQ(made.status, 201) << made.body;
  EXPECT_EQ(made.Json()["lesson"]["title"], "7Б, физика");
  EXPECT_EQ(server->Send({"GET", "/api/lesson", {}, "", "127.0.0.1"}).Json()["lesson"]["id"],
            made.Json()["lesson"]["id"]);

  // The old token still works after its lesson has ended; the pupil is told so rather than turned
  // away.
  EXPECT_EQ(Me(*server, token).Json()["lesson"]["ended"], true);
  json late = GoodDrop(1);
  // A minute ahead, so the drop begins after the lesson's end however slowly the test runs.
  late["began"] = NowMs() + 60000;
  const Reply refused = Post(*server, token, late);
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(refused.Error(), "lesson-ended");
  EXPECT_EQ(Post(*server, token, GoodDrop(1)).status, 200) << "begun before the end: kept";
  // 200 and not 202: a name is taken only within its own lesson.
  EXPECT_EQ(Join(*server, "Анна").status, 200) << "the new lesson has no Анна yet";

  const Reply lessons = server->Teacher("GET", "/api/teacher/lessons");
  ASSERT_EQ(lessons.Json()["lessons"].size(), 2u) << lessons.body;
  // The earlier lesson comes first in the list. Its count is 1 because the late drop was refused
  // and the timely one kept.
  EXPECT_EQ(lessons.Json()["lessons"][0]["drops"], 1);
  EXPECT_EQ(lessons.Json()["lessons"][0]["ended"], true);
}

TEST_P(ClassServer, AStopInTheMiddleOfPostsLosesNothingAcknowledged) {
  auto server = Start();
  constexpr int kPupils = 6;
  constexpr int kDrops = 80;  // under the per-address burst: only the stop refuses them
  std::vector<std::string> tokens;
  for (int i = 0; i < kPupils; ++i) {
    const Reply joined = Join(*server, "Pupil " + std::to_string(i));
    ASSERT_EQ(joined.status, 200);
    tokens.push_back(joined.Json()["token"]);
  }
  // Sized before the threads start. Each thread appends to its own inner vector, so no lock is
  // needed, and the vectors are read only after the joins.
  std::vector<std::vector<int>> acknowledged(kPupils);
  std::atomic<int> posted{0};
  std::vector<std::thread> pupils;
  for (int i = 0; i < kPupils; ++i) {
    pupils.emplace_back([&, i] {
      const std::string source = "127.0.2." + std::to_string(i + 1);
      for (int number = 1; number <= kDrops; ++number) {
        const Reply reply = Post(*server, tokens[i], GoodDrop(number), source);
        // Counts answers of whatever status, and also the failed send that ends a thread's loop.
        ++posted;
        if (reply.status == 0) break;  // the server has gone
        if (reply.status == 200) acknowledged[i].push_back(number);
      }
    });
  }
  while (posted < kPupils * 10) std::this_thread::sleep_for(1ms);
  // By now at least 60 of the 480 possible posts have been counted, so the stop falls among
  // acknowledged drops with others still on their way.
  EXPECT_EQ(server->Stop(), 0) << server->output();
  for (auto& pupil : pupils) pupil.join();

  server = Start();
  const json view = server->LessonView();
  std::set<std::pair<long, long>> stored;
  // From the server's pupil id to this test's index, since simultaneous posts say nothing about
  // the order of the stored drops.
  std::map<long, int> pupil_index;
  for (const json& pupil : view["pupils"]) {
    // Skips the six characters of "Pupil ", so "Pupil 3" gives 3.
    pupil_index[pupil["id"]] = std::stoi(pupil["name"].get<std::string>().substr(6));
  }
  for (const json& drop : view["drops"]) {
    // emplace reports false when the pair of pupil and number is already in the set.
    EXPECT_TRUE(stored.emplace(pupil_index[drop["pupil"]], drop["number"].get<long>()).second)
        << "a drop stored twice: " << drop.dump();
  }
  int total = 0;
  for (int i = 0; i < kPupils; ++i) {
    for (int number : acknowledged[i]) {
      // Checked in this direction only: a drop may have been stored while its answer was lost in
      // the stop, so the database may hold more than was acknowledged.
      EXPECT_TRUE(stored.count({i, number})) << "pupil " << i << " drop " << number << " lost";
      ++total;
    }
  }
  // Without a single acknowledged drop the loop above would check nothing and pass.
  EXPECT_GT(total, 0);
}

// The database stops taking changes (SQLite: its disk full; PostgreSQL: the database made
// read-only); `undo` gives it back.
struct Failure {
  // Null in the PostgreSQL case, where undo changes a database setting instead.
  std::unique_ptr<SmallDisk> disk;
  std::function<void()> undo;
};

TEST_P(ClassServer, AStorageFailureIsRefusedAndNothingOfItAcknowledged) {
  // Declared before the server, so the server object is destroyed first and the disk beneath its
  // database after it.
  Failure failure;
  std::function<void()> fail;
  if (GetParam() == "sqlite") {
    std::string why_not;
    failure.disk = SmallDisk::Make(1 << 20, &why_not);
    if (!failure.disk) GTEST_SKIP() << why_not;
    // Replaces the path chosen in SetUp and must come before Start, which passes database_ to the
    // process.
    database_ = failure.disk->folder() + "/class.sqlite";
    fail = [&] { failure.disk->Fill(); };
    failure.undo = [&] { failure.disk->Unfill(); };
  } else {
    // Splits at the last slash: for a database_ ending in /lesson1 the name is lesson1, and
    // `other` is the same address ending in /postgres.
    const std::string name = database_.substr(database_.rfind('/') + 1);
    const std::string other = database_.substr(0, database_.rfind('/')) + "/postgres";
    // Captures copies, because the lambdas built from it are called after this block's strings
    // have gone.
    const auto set = [this, name, other](const char* value) {
      pg_->Execute(other,
                   "ALTER DATABASE " + name + " SET default_transaction_read_only = " + value);
      // The new default applies only to sessions opened afterwards, so the server's open ones are
      // ended to make it reconnect. The command runs from the other database, so its own session
      // is not among them.
      pg_->Execute(other,
                   "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity"
                   " WHERE datname = '" +
                       name + "'");
    };
    fail = [set] { set("on"); };
    failure.undo = [set] { set("off"); };
  }
  auto server = Start();
  const Reply joined = Join(*server, "Семён");
  ASSERT_EQ(joined.status, 200);
  const std::string token = joined.Json()["token"];
  ASSERT_EQ(Post(*server, token, GoodDrop(1)).status, 200);

  fail();
  const Reply refused = Post(*server, token, GoodDrop(2));
  EXPECT_EQ(refused.status, 503) << refused.body;
  EXPECT_EQ(refused.Error(), "not-stored");
  // Joining writes too and must fail as a whole; the count of one pupil at the end shows that no
  // part of this one stayed.
  EXPECT_EQ(Join(*server, "Глеб").status, 503);

  failure.undo();
  // The same server process goes on once the database takes changes again. Had drop 2 been stored
  // despite the 503, this answer would call it a duplicate.
  EXPECT_EQ(Post(*server, token, GoodDrop(2)).Json(),
            (json{{"stored", true}, {"duplicate", false}}))
      << "the refused drop was not kept";
  const json view = server->LessonView();
  EXPECT_EQ(view["drops"].size(), 2u);
  EXPECT_EQ(view["pupils"].size(), 1u);
}

TEST_P(ClassServer, TheTeacherPausesGoesOnAndEndsTheLessonForEveryPupil) {
  auto server = Start();
  const Reply joined = Join(*server, "Лев");
  ASSERT_EQ(joined.status, 200);
  const std::string token = joined.Json()["token"];
  const std::int64_t lesson = joined.Json()["lesson"]["id"];
  Stream feed(server->port(), "/api/events", token);
  ASSERT_TRUE(feed.WaitFor(": connected", 10s)) << feed.received();

  // Another lesson's pupil hears nothing of this one: his lesson is made after, and this one
  // is steered by its id.
  const Reply other = server->Teacher("POST", "/api/teacher/lessons", R"({"title": "Другой"})");
  ASSERT_EQ(other.status, 201);
  const std::int64_t other_lesson = other.Json()["lesson"]["id"];
  const Reply stranger = Join(*server, "Чужой");
  ASSERT_EQ(stranger.status, 200);
  Stream strangers_feed(server->port(), "/api/events", stranger.Json()["token"]);
  ASSERT_TRUE(strangers_feed.WaitFor(": connected", 10s));
  // Creating a lesson ends the one before it, and the pupils of that one are told on their feeds.
  ASSERT_TRUE(feed.WaitFor("\"ended\":true", 5s)) << "the new lesson ended Лев's";

  struct Step {
    json change;
    const char* heard;
  };
  // ID stands for the lesson's number, known only at run time. `ended` is true in both steps
  // because the newer lesson has already ended this one, yet pausing still works on it.
  const Step steps[] = {
      {{{"paused", true}}, R"({"ended":true,"id":ID,"paused":true})"},
      {{{"paused", false}}, R"({"ended":true,"id":ID,"paused":false})"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.change.dump());
    ASSERT_EQ(Patch(*server, lesson, step.change).status, 200);
    std::string heard = step.heard;
    // The search is case-sensitive, so it finds the capital ID and passes over the key "id".
    heard.replace(heard.find("ID"), 2, std::to_string(lesson));
    EXPECT_TRUE(feed.WaitFor(heard, 5s)) << feed.received();
  }
  // Steering the stranger's lesson: he hears it, and Лев's feed does not.
  ASSERT_EQ(Patch(*server, other_lesson, {{"paused", true}}).status, 200);
  EXPECT_TRUE(strangers_feed.WaitFor("\"paused\":true", 5s)) << strangers_feed.received();
  EXPECT_EQ(Me(*server, stranger.Json()["token"]).Json()["lesson"]["paused"], true);
  // Read before the request is sent, so it is earlier than the end the server will record.
  const std::int64_t before_end = NowMs();
  ASSERT_EQ(Patch(*server, other_lesson, {{"ended", true}}).status, 200);
  EXPECT_TRUE(strangers_feed.WaitFor("\"ended\":true", 5s));
  // Looked for only after the stranger's feed has shown both changes, so an event sent to the
  // wrong lesson has had time to arrive.
  EXPECT_EQ(feed.received().find("\"id\":" + std::to_string(other_lesson)), std::string::npos)
      << feed.received();
  EXPECT_EQ(feed.received().find("Другой"), std::string::npos) << "no title on a pupil's feed";

  // Ending again keeps the first end: a drop begun between the two is refused, one begun before
  // the first still counts.
  const std::int64_t first_end = NowMs();
  // Leaves room for a drop between the two ends. With first_end at T the second end comes at T+20
  // ms or later, and `between` begins at T+10: it would be accepted if the second end replaced the
  // first.
  std::this_thread::sleep_for(20ms);
  ASSERT_EQ(Patch(*server, other_lesson, {{"ended", true}}).status, 200);
  json before = GoodDrop(1);
  before["began"] = before_end;
  json between = GoodDrop(2);
  between["began"] = first_end + 10;
  EXPECT_EQ(Post(*server, stranger.Json()["token"], between).Error(), "lesson-ended");
  // Posted after both ends and still stored, because the time a drop began decides, not the time
  // it arrived.
  EXPECT_EQ(Post(*server, stranger.Json()["token"], before).status, 200);
  EXPECT_EQ(Join(*server, "Новый").Error(), "lesson-ended") << "no lesson is open to join";
}

TEST_P(ClassServer, ALessonIsRenamedAndItsClassListIsWhatPupilsPickFrom) {
  auto server = Start();
  const std::int64_t lesson =
      server->Send({"GET", "/api/lesson", {}, "", "127.0.0.1"}).Json()["lesson"]["id"];
  const Reply changed = Patch(*server, lesson,
                              {{"title", "  8А, 3 урок "},
                               {"asks_class", true},
                               {"class_list", {"Анна Королёва", " Борис ", "анна королёва"}}});
  ASSERT_EQ(changed.status, 200) << changed.body;
  EXPECT_EQ(changed.Json()["lesson"]["title"], "8А, 3 урок");
  // Three entries become two: the spaces around the second go, and the third repeats the first in
  // other letter case, so the first spelling stays.
  EXPECT_EQ(changed.Json()["lesson"]["class_list"], (json{"Анна Королёва", "Борис"}));
  const json seen = server->Send({"GET", "/api/lesson", {}, "", "127.0.0.1"}).Json()["lesson"];
  EXPECT_EQ(seen["class_list"], (json{"Анна Королёва", "Борис"}));

  // The lesson now asks for a class, which the fixture's Join takes no argument for.
  const auto join = [&](const std::string& name) {
    return server->Send({"POST",
                         "/api/join",
                         {},
                         json{{"name", name}, {"class", "8А"}, {"device", "browser"}}.dump(),
                         "127.0.0.1"});
  };
  EXPECT_EQ(join("Вася").Error(), "not-on-list");
  // Found on the list although written in capitals.
  const Reply anna = join("АННА КОРОЛЁВА");
  ASSERT_EQ(anna.status, 200) << anna.body;
  EXPECT_EQ(anna.Json()["pupil"]["name"], "Анна Королёва") << "kept as the list spells it";
  EXPECT_EQ(anna.Json()["pupil"]["class"], "8А");
  // The name that was not on the list left no pupil behind.
  EXPECT_EQ(server->LessonView()["pupils"].size(), 1u);
}

TEST_P(ClassServer, DeletingALessonTakesItsPupilsAndDropsAndLeavesTheOthers) {
  auto server = Start();
  const Reply kept_pupil = Join(*server, "Остаётся");
  ASSERT_EQ(kept_pupil.status, 200);
  const std::int64_t kept = kept_pupil.Json()["lesson"]["id"];
  ASSERT_EQ(Post(*server, kept_pupil.Json()["token"], GoodDrop(1)).status, 200);
  // Making this lesson ends the first and becomes the current one, so the next pupil joins it and
  // not the lesson to be kept.
  const Reply made = server->Teacher("POST", "/api/teacher/lessons", "{}");
  const std::int64_t doomed = made.Json()["lesson"]["id"];
  const Reply gone_pupil = Join(*server, "Уходит");
  ASSERT_EQ(gone_pupil.status, 200);
  const std::string gone_token = gone_pupil.Json()["token"];
  ASSERT_EQ(Post(*server, gone_token, GoodDrop(1)).status, 200);
  Stream teacher_feed(server->port(), "/api/teacher/events", server->key());
  ASSERT_TRUE(teacher_feed.WaitFor(": connected", 10s));

  const std::string address = "/api/teacher/lessons/" + std::to_string(doomed);
  // `confirm` must repeat the id in the address. This one belongs to a lesson that exists, but not
  // to the one being deleted.
  EXPECT_EQ(server->Teacher("DELETE", address, json{{"confirm", kept}}.dump()).Error(),
            "not-confirmed");
  EXPECT_EQ(server->Teacher("GET", address).status, 200) << "a wrong confirm deletes nothing";
  const Reply deleted = server->Teacher("DELETE", address, json{{"confirm", doomed}}.dump());
  ASSERT_EQ(deleted.status, 200) << deleted.body;
  EXPECT_TRUE(teacher_feed.WaitFor("event: lesson-deleted", 5s)) << teacher_feed.received();
  EXPECT_EQ(server->Teacher("GET", address).status, 404);
  // A repeated delete finds nothing, even with the right confirmation.
  EXPECT_EQ(server->Teacher("DELETE", address, json{{"confirm", doomed}}.dump()).status, 404);
  EXPECT_EQ(Me(*server, gone_token).Error(), "unknown-token") << "his devices went too";

  // None is current now: the next that needs one makes a fresh lesson, not the ended one.
  const json current = server->Send({"GET", "/api/lesson", {}, "", "127.0.0.1"}).Json()["lesson"];
  // The deleted lesson was the current one, and the kept one ended when it was made. Neither may
  // come back as current, so the id has to be new.
  EXPECT_NE(current["id"], kept);
  EXPECT_NE(current["id"], doomed);
  EXPECT_EQ(current["ended"], false);
  // The same name was in the deleted lesson; here it is free and joins without waiting.
  EXPECT_EQ(Join(*server, "Уходит").status, 200);
  const Reply old = server->Teacher("GET", "/api/teacher/lessons/" + std::to_string(kept));
  ASSERT_EQ(old.status, 200);
  EXPECT_EQ(old.Json()["pupils"].size(), 1u);
  EXPECT_EQ(old.Json()["drops"].size(), 1u);
  // The kept lesson and the fresh one; the deleted one is off the list.
  EXPECT_EQ(server->Teacher("GET", "/api/teacher/lessons").Json()["lessons"].size(), 2u);
}

TEST_P(ClassServer, EachPupilsRowAndTheCsvFilesSayWhatTheDatabaseHolds) {
  auto server = Start();
  // Names a spreadsheet or a page could take for something else than text.
  const std::vector<std::string> names = {"<script>alert(1)</script>",
                                          "Ольга \"Лиса\"",
                                          "Пётр; Иванов",
                                          "Эмма 😀",
                                          "=1+2",
                                          "-Минус",
                                          "@home"};
  std::vector<std::string> tokens;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Even indexes join as browsers and odd ones as programs, so the second pupil's device is
    // "program", which is checked below.
    const Reply joined =
        Join(*server, names[i], i % 2 ? "program" : "browser", "127.0.4." + std::to_string(i + 1));
    ASSERT_EQ(joined.status, 200) << names[i] << joined.body;
    tokens.push_back(joined.Json()["token"]);
  }
  // The first pupil: the right S at GoodDrop's height (100), 3 m short of it (85), both hit; 22 m
  // past it misses (0); the second misses by 30 m (0).
  const int right = RightAnswer(kTask, GoodDrop(1)["height"].get<int>());
  const auto drop = [](int number, int distance, bool hit) {
    json value = GoodDrop(number);
    value["distance"] = distance;
    value["hit"] = hit;
    return value;
  };
  // The first pupil's three drops score 85, 100 and 0: two hits, a best of 100, and a last
  // distance 22 m past the right one. The best and the last are different drops, so mixing them up
  // would show.
  ASSERT_EQ(Post(*server, tokens[0], drop(1, right - 3, true)).status, 200);
  ASSERT_EQ(Post(*server, tokens[0], drop(2, right, true)).status, 200);
  ASSERT_EQ(Post(*server, tokens[0], drop(3, right + 22, false)).status, 200);
  ASSERT_EQ(Post(*server, tokens[1], drop(1, right - 30, false)).status, 200);

  const json view = server->LessonView();
  ASSERT_EQ(view["pupils"].size(), names.size());
  struct Row {
    const char* name;
    int drops, hits;
    // JSON values rather than int, because a pupil without drops has null here and not zero.
    json best, last_distance;
  };
  const json none = nullptr;
  const Row rows[] = {{"<script>alert(1)</script>", 3, 2, 100, right + 22},
                      {"Ольга \"Лиса\"", 1, 0, 0, right - 30},
                      {"Пётр; Иванов", 0, 0, none, none}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto pupil = std::find_if(view["pupils"].begin(), view["pupils"].end(),
                                    [&](const json& p) { return p["name"] == row.name; });
    ASSERT_NE(pupil, view["pupils"].end()) << view.dump();
    EXPECT_EQ((*pupil)["drops"], row.drops);
    EXPECT_EQ((*pupil)["hits"], row.hits);
    EXPECT_EQ((*pupil)["best_score"], row.best);
    // Reading a key of a null constant JSON value throws, so a pupil without a last drop is
    // compared as null itself.
    EXPECT_EQ((*pupil)["last_drop"].is_null() ? none : (*pupil)["last_drop"]["distance"],
              row.last_distance);
    EXPECT_EQ((*pupil)["connected"], true);
  }
  EXPECT_EQ(view["pupils"][1]["devices"], (json{"program"}));

  // `lang` is appended as it stands, so it is either empty or the whole query with its question
  // mark.
  const auto csv = [&](const std::string& table, const std::string& lang) {
    const Reply reply = server->Teacher(
        "GET", "/api/teacher/lessons/" + view["lesson"]["id"].dump() + "/" + table + lang, "");
    EXPECT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.Header("Content-Type"), "text/csv; charset=utf-8");
    // Searching backwards from position 0 can match only at the start. The mark is three bytes
    // long and is cut off below; left in, it would become part of the first heading.
    EXPECT_EQ(reply.body.rfind("\xEF\xBB\xBF", 0), 0u) << "a byte-order mark first";
    return ParseCsv(reply.body.substr(3));
  };
  const auto pupils = csv("pupils.csv", "");
  // One row of headings, then one for each pupil.
  ASSERT_EQ(pupils.size(), names.size() + 1);
  EXPECT_EQ(pupils[0][0], "Имя") << "Russian unless asked otherwise";
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    // The file lists the pupils in the view's order, so pupil i stands in row i + 1.
    const json& pupil = view["pupils"][i];
    const std::vector<std::string>& row = pupils[i + 1];
    ASSERT_EQ(row.size(), pupils[0].size());
    // These four characters would make a spreadsheet read the field as a formula, so the server
    // puts an apostrophe first: =1+2 is written '=1+2. Comparing one byte is enough, as no byte of
    // a Cyrillic letter or an emoji in UTF-8 equals an ASCII character.
    const bool formula = std::string("=-@+").find(names[i][0]) != std::string::npos;
    EXPECT_EQ(row[0], (formula ? "'" : "") + pupil["name"].get<std::string>());
    EXPECT_EQ(row[2], pupil["variant"].dump());
    EXPECT_EQ(row[4], pupil["drops"].dump());
    EXPECT_EQ(row[5], pupil["hits"].dump());
    // No best score is an empty field, not the word null and not 0, which would mean a drop that
    // missed.
    EXPECT_EQ(row[6], pupil["best_score"].is_null() ? "" : pupil["best_score"].dump());
  }
  // The first pupil's best drop scored 100, but his last went 22 m too far.
  EXPECT_EQ(pupils[1][8], "мимо") << "the last drop's verdict, not the best";
  const auto drops = csv("drops.csv", "?lang=en");
  ASSERT_EQ(drops.size(), view["drops"].size() + 1);
  EXPECT_EQ(drops[0][0], "Name");
  for (std::size_t i = 0; i < view["drops"].size(); ++i) {
    const json& stored = view["drops"][i];
    const std::vector<std::string>& row = drops[i + 1];
    SCOPED_TRACE(stored.dump());
    ASSERT_EQ(row.size(), drops[0].size());
    EXPECT_EQ(row[3], stored["number"].dump());
    EXPECT_EQ(row[4], stored["height"].dump());
    EXPECT_EQ(row[5], stored["distance"].dump());
    // The four drops were made from one height, so the right distance is the same in each row.
    EXPECT_EQ(row[6], std::to_string(right));
    // For a drop that fell short this is a negative number. It is the server's own, not typed by a
    // pupil, so its minus sign must not get the apostrophe that names do.
    EXPECT_EQ(row[7], stored["metres_off"].dump());
    EXPECT_EQ(row[8], stored["score"].dump());
    EXPECT_EQ(row[9], stored["hit"] == true ? "hit" : "miss");
    EXPECT_EQ(row[11], "4.2");
  }
  EXPECT_EQ(csv("drops.csv", "?lang=uk")[0][0], "Ім’я");
  // The decimal mark follows the language: 4.2 in the English file, 4,2 in this one. Fields are
  // separated by semicolons, so the comma does not split it.
  EXPECT_EQ(csv("drops.csv", "?lang=uk")[1][11], "4,2");
}

// Each value also becomes the test's name, so it must stay letters and digits. SetUp compares with
// "sqlite" and takes whatever else it gets as PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Databases, ClassServer, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace bombdrop::classroom::testing
