// The pace every window keeps, on a window of a clock that moves only when it sleeps: delays end
// at their deadlines, a lag of more than 100 ms is dropped, polls sleep briefly until the program
// only waits for a key, and a wait for a key starts the program's time anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/paced_window.h"

namespace bombdrop {
namespace {

class FakeWindow : public PacedWindow {
 public:
  FakeWindow() { RestartPace(); }

  void AwaitStopKey(const Surface&) override {}
  [[noreturn]] void End(int status, const Surface&) override { throw ProgramEnd{status}; }

  // A key that arrives at `at_us` on the clock.
  void KeyAt(std::int64_t at_us, std::string key) { arrivals_.push_back({at_us, std::move(key)}); }
  // Moves the clock on without a sleep (the program's own work).
  void Work(std::int64_t us) { now_ += us; }
  void ShowTakes(std::int64_t us) { show_cost_ = us; }
  void FramesApart(std::int64_t us) { frame_interval_ = us; }

  std::int64_t now_ = 1000000;
  std::vector<std::int64_t> sleeps_;  // the length of each sleep; -1 for one without a limit
  int frames_ = 0;

 private:
  struct Arrival {
    std::int64_t at;
    std::string key;
  };

  std::int64_t NowUs() override { return now_; }
  void SleepUntil(std::int64_t until_us) override {
    // A key cuts the sleep short.
    std::int64_t wake = until_us;
    for (const Arrival& a : arrivals_) wake = std::min(wake, std::max(a.at, now_));
    ASSERT_NE(wake, kNever) << "a sleep without a limit and no key to end it";
    sleeps_.push_back(until_us == kNever ? -1 : until_us - now_);
    now_ = std::max(now_, wake);
  }
  void PumpEvents() override {
    std::erase_if(arrivals_, [&](const Arrival& a) {
      if (a.at > now_) return false;
      keys_.Add(a.key, false);
      return true;
    });
  }
  std::int64_t ShowIfDue(const Surface& surface, std::int64_t now_us) override {
    if (shown_.Same(surface)) return kNever;
    if (now_us < next_frame_) return next_frame_;
    shown_.Remember(surface);
    ++frames_;
    now_ += show_cost_;
    next_frame_ = now_us + frame_interval_;
    return kNever;
  }

  std::vector<Arrival> arrivals_;
  std::int64_t show_cost_ = 0;
  std::int64_t frame_interval_ = 0;
  std::int64_t next_frame_ = 0;
};

TEST(PacedWindow, DelaysEndAtTheirDeadlinesWhateverTheWorkBetween) {
  FakeWindow window;
  Surface surface;
  const std::int64_t start = window.now_;
  for (int step = 0; step < 100; ++step) {
    window.Work(3000);  // drawing a step takes 3 ms of its 10
    window.Wait(1000, surface);
  }
  EXPECT_EQ(window.now_ - start, 100 * 10000);
}

TEST(PacedWindow, ALagOfUpTo100MsIsMadeUpAndALongerOneDropped) {
  struct Case {
    std::int64_t work_us;
    std::int64_t total_us;  // from the start to the end of the second delay of 50 ms
  };
  // The second delay is cut short by the lag, down to nothing; past 100 ms it counts from now.
  for (const Case c :
       {Case{30000, 100000}, Case{80000, 130000}, Case{100000, 150000}, Case{100001, 200001}}) {
    FakeWindow window;
    Surface surface;
    const std::int64_t start = window.now_;
    window.Wait(5000, surface);
    window.Work(c.work_us);  // the picture took long to draw
    window.Wait(5000, surface);
    EXPECT_EQ(window.now_ - start, c.total_us) << "work of " << c.work_us << " µs";
  }
}

TEST(PacedWindow, PollsSleepBrieflyFiftyTimesThenUntilAKeyComes) {
  FakeWindow window;
  Surface surface;
  window.KeyAt(window.now_ + 10000000, "x");
  std::string key;
  int polls = 0;
  while ((key = window.TakeKey(surface)).empty()) ++polls;
  EXPECT_EQ(key, "x");
  ASSERT_EQ(window.sleeps_.size(), 51u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(window.sleeps_[i], PacedWindow::kBriefPollUs) << i;
  EXPECT_EQ(window.sleeps_[50], -1);
  EXPECT_EQ(polls, 50);  // the poll that slept until the key finds it
}

TEST(PacedWindow, ADelayOrAKeyStartsTheCountOfBriefPollsAgain) {
  FakeWindow window;
  Surface surface;
  for (int i = 0; i < 40; ++i) window.TakeKey(surface);
  window.Wait(1, surface);
  window.KeyAt(window.now_, "a");
  EXPECT_EQ(window.TakeKey(surface), "a");
  window.sleeps_.clear();
  for (int i = 0; i < 50; ++i) window.TakeKey(surface);
  EXPECT_EQ(std::count(window.sleeps_.begin(), window.sleeps_.end(), -1), 0);
}

TEST(PacedWindow, AWaitForAKeyIsNoCountedDelay) {
  FakeWindow window;
  Surface surface;
  window.Wait(1000, surface);
  window.KeyAt(window.now_ + 5000000, "k");
  while (window.TakeKey(surface).empty()) {
  }
  // Five seconds at the key are not made up by the delay after it.
  const std::int64_t before = window.now_;
  window.Wait(1000, surface);
  EXPECT_EQ(window.now_ - before, 10000);
}

TEST(PacedWindow, AnIdlePollWaitsForTheFrameOfAChangeBeforeItSleepsWithoutALimit) {
  FakeWindow window;
  window.FramesApart(1000000);
  Surface surface;
  const std::int64_t first_frame = window.now_;
  window.KeyAt(first_frame + 10000000, "x");
  for (int i = 0; i < 50; ++i) window.TakeKey(surface);
  EXPECT_EQ(window.frames_, 1);
  surface.pixels[0] = 1;  // drawn between two polls of a program only waiting for a key
  window.sleeps_.clear();
  const std::int64_t before = window.now_;
  EXPECT_EQ(window.TakeKey(surface), "");
  EXPECT_EQ(window.sleeps_, std::vector<std::int64_t>{first_frame + 1000000 - before});
  EXPECT_EQ(window.TakeKey(surface), "x");  // the frame is due: shown, then the long sleep
  EXPECT_EQ(window.frames_, 2);
  EXPECT_EQ(window.sleeps_.back(), -1);
}

TEST(ShownPicture, SameOnlyForTheSamePixelsAndColours) {
  ShownPicture shown;
  Surface a;
  EXPECT_FALSE(shown.Same(a));
  EXPECT_EQ(shown.ChangedRows(a).count(), std::size_t(kScreenHeight));
  shown.Remember(a);
  EXPECT_TRUE(shown.Same(a));
  Surface b = a;
  b.pixels[kScreenWidth * 7 + 639] = 1;
  EXPECT_FALSE(shown.Same(b));
  EXPECT_EQ(shown.ChangedRows(b).count(), 1u);
  EXPECT_TRUE(shown.ChangedRows(b)[7]);
  Surface c = a;
  c.palette[3] = 5;
  EXPECT_FALSE(shown.Same(c));
  EXPECT_EQ(shown.ChangedRows(c).count(), std::size_t(kScreenHeight));
  shown.Forget();
  EXPECT_FALSE(shown.Same(a));
}

}  // namespace
}  // namespace bombdrop
