// The thread that sends a pupil's kept drops to the lesson's server, oldest first, while the
// program runs: a drop leaves the file only on the server's 200; a 409 number-used renumbers it
// and what follows it; no answer, a 503 or a 429 keeps it, and it is sent again after a pause
// that grows up to kLongestPause. The program never waits for it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/class_client/class_api.h"
#include "platform/class_client/pupil_file.h"

namespace bombdrop {

class DropSender {
 public:
  static constexpr int kFirstPauseMs = 250;
  static constexpr int kLongestPauseMs = 8000;
  // How often the lesson's state (the teacher's pause, its end) is asked (/api/me); also how
  // the server learns the program is still there (a pupil is connected for 30 s after asking).
  static constexpr int kLessonCheckMs = 3000;

  // `changed` is called (on the sender's thread) whenever the number of drops waiting changes;
  // `lesson` with each answer of /api/me: whether the lesson is paused, whether it has ended.
  DropSender(const ClassAddress& server, PupilFile& file, std::function<void()> changed,
             std::function<void(bool paused, bool ended)> lesson = {});
  // Stops within about a second, a request in progress cut short: what is not sent stays kept.
  ~DropSender();

  // A drop has been added to the file: send it now.
  void Wake();
  // Waits until the file holds no drop or `ms` have passed; true when none is left.
  bool WaitUntilSent(int ms);

 private:
  void Run();
  // Sends the oldest drop once; false when the server did not take it and a pause is due.
  bool SendOldest(int& pause_ms);
  // Asks /api/me and hands the lesson's state to `lesson_`.
  void CheckLesson();

  ClassApi api_;
  PupilFile& file_;
  std::function<void()> changed_;
  std::function<void(bool paused, bool ended)> lesson_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable sent_;
  bool woken_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace bombdrop
