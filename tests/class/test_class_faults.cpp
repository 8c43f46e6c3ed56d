// The server stopped in the middle of a lesson and started again on the same port and database:
// killed outright (what a power cut does) or asked to stop (Ctrl+C, closing the console). Every
// drop it acknowledged is still stored, the pupils' resends bring the rest, nothing is stored
// twice, and the teachers' pages, connected again, miss nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "class_load/load.h"
#include "postgres.h"
#include "restartable_server.h"
#include "server_process.h"

namespace bombdrop::classroom::testing {
namespace {

namespace fs = std::filesystem;

struct FaultCase {
  const char* name;
  int signal;
  bool postgres;
  const char* first_address;  // each case's classroom on addresses of its own
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class ServerStopped : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ServerStopped, AcknowledgedDropsStayAndResendsBringTheRestOnce) {
  const FaultCase& c = GetParam();
  TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  std::string database = folder.path() + "/class.sqlite";
  if (c.postgres) {
    BOMBDROP_NEED_POSTGRES(pg);
    database = pg->NewDatabase();
  }
  RestartableServer server(database, folder.path());
  std::string why;
  ASSERT_TRUE(server.Start(&why)) << why;

  classload::LoadOptions options;
  options.url = server.url();
  options.teacher_key = server.teacher_key();
  options.pupils = 30;
  options.drops = 6;
  options.seconds = 4;
  options.teachers = 2;
  options.first_address = c.first_address;
  options.grace_seconds = 30;
  classload::LoadProgress progress;
  classload::LoadReport report;
  std::thread run([&] { report = classload::RunLoad(options, &progress); });

  // In the middle: a third of the drops acknowledged (at most 20 s of waiting).
  const int total = options.pupils * options.drops;
  for (int i = 0; i < 200 && progress.acknowledged < total / 3; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const int acknowledged_before = progress.acknowledged;
  const int status = server.Stop(c.signal);
  if (c.signal == SIGTERM) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "asked to stop, it ends cleanly; wait status " << status << "\n"
        << server.Output();
  }
  // Down long enough for every pupil to meet it.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const bool restarted = server.Start(&why);
  EXPECT_TRUE(restarted) << why;
  run.join();
  ASSERT_TRUE(restarted);

  EXPECT_GT(acknowledged_before, 0);
  EXPECT_LT(acknowledged_before, total) << "stopped after the load, not in its middle";
  EXPECT_GT(progress.failed_attempts.load(), 0) << "no pupil met the stopped server";
  EXPECT_EQ(report.error, "");
  EXPECT_EQ(report.expected, total);
  EXPECT_EQ(report.acknowledged, total);
  EXPECT_EQ(report.lost, 0);
  EXPECT_EQ(report.doubled, 0);
  EXPECT_EQ(report.stored, total);
  for (const std::string& refusal : report.refusals) ADD_FAILURE() << "refused: " << refusal;
  for (std::size_t t = 0; t < report.unseen.size(); ++t)
    EXPECT_EQ(report.unseen[t], 0) << "teacher " << t << "'s page";
}

INSTANTIATE_TEST_SUITE_P(
    Lesson, ServerStopped,
    ::testing::Values(FaultCase{"KilledSqlite", SIGKILL, false, "127.0.11.1"},
                      FaultCase{"TerminatedSqlite", SIGTERM, false, "127.0.12.1"},
                      FaultCase{"KilledPostgres", SIGKILL, true, "127.0.13.1"},
                      FaultCase{"TerminatedPostgres", SIGTERM, true, "127.0.14.1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bombdrop::classroom::testing
