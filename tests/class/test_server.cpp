// The real bombdrop-class, on SQLite and on PostgreSQL as one table of cases: pupils join, drop,
// come back, wait for the teacher; the teacher sees them live; a stop loses nothing acknowledged.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <thread>

#include "postgres.h"
#include "server_process.h"
#include "small_disk.h"

namespace bombdrop::classroom::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

class ClassServer : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "sqlite") {
      database_ = folder_.File("class.sqlite");
    } else {
      std::string why_not;
      pg_ = TestPostgres::Get(&why_not);
      if (!pg_) GTEST_SKIP() << why_not;
      database_ = pg_->NewDatabase();
    }
    page_ = WriteTestPage(folder_);
  }

  std::unique_ptr<ServerProcess> Start() {
    auto server =
        std::make_unique<ServerProcess>(database_, std::vector<std::string>{"--page", page_});
    EXPECT_TRUE(server->started());
    return server;
  }

  // A join's answer, from a loopback address of the pupil's own.
  static Reply Join(const ServerProcess& server, const std::string& name,
                    const std::string& device = "browser",
                    const std::string& source = "127.0.0.1") {
    return server.Send({"POST", "/api/join", {}, JoinBody(name, device), source});
  }
  static Reply Me(const ServerProcess& server, const std::string& token) {
    return server.Send({"GET", "/api/me", {{"Authorization", "Bearer " + token}}, "", "127.0.0.1"});
  }
  static Reply Post(const ServerProcess& server, const std::string& token, const json& drop,
                    const std::string& source = "127.0.0.1") {
    return server.Send(
        {"POST", "/api/drops", {{"Authorization", "Bearer " + token}}, drop.dump(), source});
  }

  TempFolder folder_;
  TestPostgres* pg_ = nullptr;
  std::string database_;
  std::string page_;
};

TEST_P(ClassServer, APupilJoinsDropsAndComesBackAsHimself) {
  auto server = Start();
  const Reply lesson = server->Send({"GET", "/api/lesson", {}, "", "127.0.0.1"});
  ASSERT_EQ(lesson.status, 200) << lesson.body;
  EXPECT_TRUE(lesson.Json()["lesson"]["id"].is_number_integer());
  EXPECT_FALSE(lesson.Json().contains("pupils"));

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
  EXPECT_EQ(Post(*server, token, GoodDrop(1)).Json(),
            (json{{"stored", true}, {"duplicate", true}}));
  json other = GoodDrop(1);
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
  EXPECT_EQ(server->Stop(), 0);
  server = Start();
  EXPECT_EQ(server->key(), key) << "the teacher's key is kept in the database";
  const Reply again = Me(*server, token);
  ASSERT_EQ(again.status, 200) << again.body;
  EXPECT_EQ(again.Json()["pupil"]["name"], "Иван Петров");
  EXPECT_EQ(again.Json()["pupil"]["variant"], variant);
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
  constexpr int kPupils = 40;
  for (int i = 0; i < kPupils; ++i) {
    const Reply joined =
        Join(*server, "Ученик " + std::to_string(i), "browser", "127.0.1." + std::to_string(i + 1));
    ASSERT_EQ(joined.status, 200) << joined.body;
    variants.insert(joined.Json()["pupil"]["variant"].get<int>());
  }
  EXPECT_EQ(variants.size(), static_cast<std::size_t>(kPupils));
}

TEST_P(ClassServer, ANameTakenOnAnotherDeviceWaitsForTheTeacher) {
  auto server = Start();
  const Reply first = Join(*server, "Ольга");
  ASSERT_EQ(first.status, 200);
  const std::string first_token = first.Json()["token"];

  const Reply second = Join(*server, "ольга", "program");
  ASSERT_EQ(second.status, 202) << second.body;
  EXPECT_EQ(second.Json()["status"], "waiting");
  const std::string second_token = second.Json()["token"];
  EXPECT_EQ(Me(*server, second_token).status, 202);
  EXPECT_EQ(Post(*server, second_token, GoodDrop(1)).Error(), "waiting");

  json view = server->LessonView();
  ASSERT_EQ(view["requests"].size(), 1u) << view.dump();
  EXPECT_EQ(view["requests"][0]["name"], "Ольга");
  const std::string allow = "/api/teacher/requests/" + view["requests"][0]["id"].dump();
  EXPECT_EQ(server->Teacher("POST", allow, R"({"allow": true})").status, 200);
  const Reply allowed = Me(*server, second_token);
  ASSERT_EQ(allowed.status, 200) << allowed.body;
  EXPECT_EQ(allowed.Json()["pupil"]["variant"], first.Json()["pupil"]["variant"]);
  // Both devices are the one pupil: a drop from one is the other's too.
  EXPECT_EQ(Post(*server, second_token, GoodDrop(1)).Json()["duplicate"], false);
  EXPECT_EQ(Post(*server, first_token, GoodDrop(1)).Json()["duplicate"], true);

  const Reply third = Join(*server, "ОЛЬГА");
  ASSERT_EQ(third.status, 202);
  const std::string third_token = third.Json()["token"];
  view = server->LessonView();
  ASSERT_EQ(view["requests"].size(), 1u);
  const std::string refuse = "/api/teacher/requests/" + view["requests"][0]["id"].dump();
  EXPECT_EQ(server->Teacher("POST", refuse, R"({"allow": false})").status, 200);
  EXPECT_EQ(Me(*server, third_token).Error(), "refused");
  EXPECT_EQ(Post(*server, third_token, GoodDrop(2)).Error(), "refused");
  EXPECT_EQ(server->Teacher("POST", refuse, R"({"allow": true})").status, 404)
      << "a refused device asks again by joining again";
  view = server->LessonView();
  EXPECT_EQ(view["requests"].size(), 0u);
  EXPECT_EQ(view["pupils"].size(), 1u);
  EXPECT_EQ(view["drops"].size(), 1u);
}

TEST_P(ClassServer, TheTeachersFeedReceivesJoinsAndDropsAndEndsWithTheServer) {
  auto server = Start();
  Stream feed(server->port(), "/api/teacher/events", server->key());
  ASSERT_TRUE(feed.WaitFor(": connected", 10s)) << feed.received();
  EXPECT_NE(feed.received().find("text/event-stream"), std::string::npos);
  const Reply joined = Join(*server, "Пётр");
  ASSERT_EQ(joined.status, 200);
  EXPECT_TRUE(feed.WaitFor("event: join", 5s)) << feed.received();
  json drop = GoodDrop(1);
  drop["distance"] = 777;
  ASSERT_EQ(Post(*server, joined.Json()["token"], drop).status, 200);
  EXPECT_TRUE(feed.WaitFor("\"distance\":777", 5s)) << feed.received();
  EXPECT_NE(feed.received().find("event: drop"), std::string::npos);

  // An open feed does not hold the server up.
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(server->Stop(), 0) << server->output();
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

  EXPECT_EQ(Me(*server, token).Json()["lesson"]["ended"], true);
  json late = GoodDrop(1);
  late["began"] = NowMs() + 60000;
  const Reply refused = Post(*server, token, late);
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(refused.Error(), "lesson-ended");
  EXPECT_EQ(Post(*server, token, GoodDrop(1)).status, 200) << "begun before the end: kept";
  EXPECT_EQ(Join(*server, "Анна").status, 200) << "the new lesson has no Анна yet";

  const Reply lessons = server->Teacher("GET", "/api/teacher/lessons");
  ASSERT_EQ(lessons.Json()["lessons"].size(), 2u) << lessons.body;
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
  std::vector<std::vector<int>> acknowledged(kPupils);
  std::atomic<int> posted{0};
  std::vector<std::thread> pupils;
  for (int i = 0; i < kPupils; ++i) {
    pupils.emplace_back([&, i] {
      const std::string source = "127.0.2." + std::to_string(i + 1);
      for (int number = 1; number <= kDrops; ++number) {
        const Reply reply = Post(*server, tokens[i], GoodDrop(number), source);
        ++posted;
        if (reply.status == 0) break;  // the server has gone
        if (reply.status == 200) acknowledged[i].push_back(number);
      }
    });
  }
  while (posted < kPupils * 10) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(server->Stop(), 0) << server->output();
  for (auto& pupil : pupils) pupil.join();

  server = Start();
  const json view = server->LessonView();
  std::set<std::pair<long, long>> stored;
  std::map<long, int> pupil_index;
  for (const json& pupil : view["pupils"]) {
    pupil_index[pupil["id"]] = std::stoi(pupil["name"].get<std::string>().substr(6));
  }
  for (const json& drop : view["drops"]) {
    EXPECT_TRUE(stored.emplace(pupil_index[drop["pupil"]], drop["number"].get<long>()).second)
        << "a drop stored twice: " << drop.dump();
  }
  int total = 0;
  for (int i = 0; i < kPupils; ++i) {
    for (int number : acknowledged[i]) {
      EXPECT_TRUE(stored.count({i, number})) << "pupil " << i << " drop " << number << " lost";
      ++total;
    }
  }
  EXPECT_GT(total, 0);
}

// The database stops taking changes (SQLite: its disk full; PostgreSQL: the database made
// read-only); `undo` gives it back.
struct Failure {
  std::unique_ptr<SmallDisk> disk;
  std::function<void()> undo;
};

TEST_P(ClassServer, AStorageFailureIsRefusedAndNothingOfItAcknowledged) {
  Failure failure;
  std::function<void()> fail;
  if (GetParam() == "sqlite") {
    std::string why_not;
    failure.disk = SmallDisk::Make(1 << 20, &why_not);
    if (!failure.disk) GTEST_SKIP() << why_not;
    database_ = failure.disk->folder() + "/class.sqlite";
    fail = [&] { failure.disk->Fill(); };
    failure.undo = [&] { failure.disk->Unfill(); };
  } else {
    const std::string name = database_.substr(database_.rfind('/') + 1);
    const std::string other = database_.substr(0, database_.rfind('/')) + "/postgres";
    const auto set = [this, name, other](const char* value) {
      pg_->Execute(other,
                   "ALTER DATABASE " + name + " SET default_transaction_read_only = " + value);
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
  EXPECT_EQ(Join(*server, "Глеб").status, 503);

  failure.undo();
  EXPECT_EQ(Post(*server, token, GoodDrop(2)).Json(),
            (json{{"stored", true}, {"duplicate", false}}))
      << "the refused drop was not kept";
  const json view = server->LessonView();
  EXPECT_EQ(view["drops"].size(), 2u);
  EXPECT_EQ(view["pupils"].size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Databases, ClassServer, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace bombdrop::classroom::testing
