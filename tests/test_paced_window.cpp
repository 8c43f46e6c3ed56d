// The pace every window keeps, on a window of a clock that moves only when it sleeps: delays end
// at their deadlines, a lag of more than 100 ms is dropped, polls sleep briefly until the program
// only waits for a key, a wait for a key starts the program's time anew, and the stop waits for
// one key typed after it.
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

  [[noreturn]] void End(int status, const Surface&) override { throw ProgramEnd{status}; }

  // A key that arrives at `at_us` on the clock.
  void KeyAt(std::int64_t at_us, std::string key) { arrivals_.push_back({at_us, std::move(key)}); }
  // Moves the clock on without a sleep (the program's own work).
  void Work(std::int64_t us) { now_ += us; }
  void ShowTakes(std::int64_t us) { show_cost_ = us; }
  void Refreshes(int hz) { SetRefreshRate(hz); }
  void CloseAt(std::int64_t at_us) { close_at_ = at_us; }

  std::int64_t now_ = 1000000;
  std::vector<std::int64_t> sleeps_;  // the length of each sleep in µs; -1 for one without a limit
  int frames_ = 0;

 private:
  struct Arrival {
    std::int64_t at;
    std::string key;
  };

  std::int64_t NowUs() override { return now_; }
  void SleepMs(int ms) override {
    // A key or the close cuts the sleep short.
    std::int64_t wake = ms == kUntilNews ? kNever : now_ + std::int64_t(ms) * 1000;
    for (const Arrival& a : arrivals_) wake = std::min(wake, std::max(a.at, now_));
    wake = std::min(wake, std::max(close_at_, now_));
    ASSERT_NE(wake, kNever) << "a sleep without a limit and no key to end it";
    sleeps_.push_back(ms == kUntilNews ? -1 : std::int64_t(ms) * 1000);
    now_ = std::max(now_, wake);
  }
  void PumpEvents() override {
    std::erase_if(arrivals_, [&](const Arrival& a) {
      if (a.at > now_) return false;
      QueueKey(a.key, false);
      return true;
    });
    if (now_ >= close_at_) Closed(3);
  }
  bool Present(const Surface&, const PictureRows&, bool) override {
    ++frames_;
    now_ += show_cost_;
    return true;
  }

  std::vector<Arrival> arrivals_;
  std::int64_t show_cost_ = 0;
  std::int64_t close_at_ = kNever;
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
  window.Refreshes(2);
  Surface surface;
  const std::int64_t first_frame = window.now_;
  window.KeyAt(first_frame + 10000000, "x");
  for (int i = 0; i < 50; ++i) window.TakeKey(surface);
  EXPECT_EQ(window.frames_, 1);
  surface.pixels[0] = 1;  // drawn between two polls of a program only waiting for a key
  window.sleeps_.clear();
  const std::int64_t before = window.now_;
  EXPECT_EQ(window.TakeKey(surface), "");
  EXPECT_EQ(window.sleeps_, std::vector<std::int64_t>{first_frame + 500000 - before});
  EXPECT_EQ(window.TakeKey(surface), "x");  // the frame is due: shown, then the long sleep
  EXPECT_EQ(window.frames_, 2);
  EXPECT_EQ(window.sleeps_.back(), -1);
}

TEST(PacedWindow, TheStopDropsTheKeysTypedAheadAndEndsAtTheNextKeyOrTheClose) {
  {
    FakeWindow window;
    Surface surface;
    window.KeyAt(window.now_, "a");  // typed before the stop's message was shown
    window.KeyAt(window.now_ + 7000000, "b");
    window.AwaitStopKey(surface);
    EXPECT_EQ(window.now_, 1000000 + 7000000);
    EXPECT_EQ(window.frames_, 1);            // the message is shown
    EXPECT_EQ(window.TakeKey(surface), "");  // the stop's key is not the program's
  }
  {
    FakeWindow window;
    Surface surface;
    window.CloseAt(window.now_ + 3000000);
    window.AwaitStopKey(surface);  // returns at the close, which ends the program at its next look
    EXPECT_EQ(window.now_, 1000000 + 3000000);
    try {
      window.Wait(1, surface);
      ADD_FAILURE() << "no end after the window's close";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 3);
    }
  }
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
