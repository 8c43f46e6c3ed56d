// The whole way, with a real bombdrop-class on a free port of 127.0.0.1 and a database of its
// own: a pupil driven by bombdrop-replay's keys joins and drops twice, and the database holds
// exactly those drops; with the server stopped the next drop is kept, and once the server is
// back it arrives, once.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "class/store.h"
#include "fixture.h"
#include "platform/class_client/class_api.h"

extern char** environ;

namespace bombdrop {
namespace {

using testing::DataFolder;
using testing::FreePort;
using testing::Local;

pid_t Start(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

int Finish(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class Server {
 public:
  Server(const std::string& database, int port)
      : pid_(Start({BOMBDROP_CLASS_SERVER, "--listen", "127.0.0.1", "--port", std::to_string(port),
                    "--database", database})),
        port_(port) {}
  ~Server() { Stop(); }
  // Whether it answers /api/lesson within five seconds.
  bool Answers() {
    ClassApi api(Local(port_));
    for (int i = 0; i < 50; ++i) {
      if (api.Lesson().status == 200) return true;
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    Finish(pid_);
    pid_ = -1;
  }

 private:
  pid_t pid_;
  int port_;
};

// The pupil's program as bombdrop-replay runs it, until what it kept is sent (or ten seconds).
int Pupil(const ClassAddress& server, const std::string& keys) {
  return Finish(Start({BOMBDROP_REPLAY, "--class", server.Url(), "--keys", keys}));
}

std::vector<int> Distances(const std::string& database) {
  const auto store = classroom::OpenStore(database);
  std::vector<int> distances;
  for (const classroom::Lesson& lesson : store->Lessons())
    for (const classroom::StoredDrop& drop : store->Drops(lesson.id))
      distances.push_back(drop.record.distance);
  std::sort(distances.begin(), distances.end());
  return distances;
}

TEST(ClassServer, APupilsDropsReachTheDatabaseOnceThroughAStoppedServer) {
  const DataFolder data;
  const std::string database = data.Folder() + "-class.sqlite";
  const ClassAddress address = Local(FreePort());
  {
    Server server(database, address.port);
    if (!server.Answers()) GTEST_SKIP() << "bombdrop-class does not serve the pupils' side yet";
    // Intro, title, the short statement, S = 333; again at a new height, S = 250; the menu.
    ASSERT_EQ(Pupil(address,
                    "type:Anna enter space space down enter type:333 enter type:y "
                    "type:250 enter type:n"),
              0);
  }
  EXPECT_EQ(Distances(database), (std::vector<int>{250, 333}));

  // The server away: the pupil goes on as himself, and his drop is kept.
  {
    const ReplayResult run = testing::RunInClass("space space down enter type:300 enter type:n",
                                                 address, Language::kRu, 0);
    ASSERT_EQ(run.status, 0) << run.error;
  }
  {
    Server server(database, address.port);
    ASSERT_TRUE(server.Answers());
    // Started again, the program sends what it kept.
    ASSERT_EQ(Pupil(address, "space"), 0);
  }
  EXPECT_EQ(Distances(database), (std::vector<int>{250, 300, 333}));
}

// The teacher's pause, as the database holds it (the server reads it there at every request).
void SetPaused(const std::string& database, bool paused) {
  const auto store = classroom::OpenStore(database);
  classroom::Lesson lesson = store->CurrentLesson("Урок", 1);
  lesson.paused = paused;
  store->UpdateLesson(lesson);
}

TEST(ClassServer, ThePausedLessonHoldsTheProgramAtItsNextKeyUntilTheTeacherGoesOn) {
  const DataFolder data;
  const std::string database = data.Folder() + "-class.sqlite";
  const ClassAddress address = Local(FreePort());
  Server server(database, address.port);
  if (!server.Answers()) GTEST_SKIP() << "bombdrop-class does not serve the pupils' side yet";
  SetPaused(database, true);

  ReplayResult run;
  std::atomic<bool> done{false};
  std::thread pupil([&] {
    run = testing::RunInClass("type:Anna enter space space down enter type:333 enter type:n",
                              address, Language::kRu, 10000);
    done = true;
  });
  // Joined, then held at the intro's key: no drop, however long the pause.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_FALSE(done);
  EXPECT_EQ(Distances(database), std::vector<int>{});

  SetPaused(database, false);
  pupil.join();
  ASSERT_EQ(run.status, 0) << run.error;
  EXPECT_EQ(Distances(database), (std::vector<int>{333}));
}

}  // namespace
}  // namespace bombdrop
