#include "platform/class_client/drop_sender.h"

#include <algorithm>
#include <chrono>

namespace bombdrop {

DropSender::DropSender(const ClassAddress& server, PupilFile& file, std::function<void()> changed,
                       std::function<void(bool paused, bool ended)> lesson)
    : api_(server),
      file_(file),
      changed_(std::move(changed)),
      lesson_(std::move(lesson)),
      thread_([this] { Run(); }) {}

DropSender::~DropSender() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  api_.Interrupt();
  thread_.join();
}

void DropSender::Wake() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    woken_ = true;
  }
  wake_.notify_all();
}

bool DropSender::WaitUntilSent(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  return sent_.wait_for(lock, std::chrono::milliseconds(ms),
                        [this] { return file_.Waiting() == 0; });
}

void DropSender::Run() {
  using Clock = std::chrono::steady_clock;
  int pause_ms = 0;
  auto check_due = Clock::now();
  for (;;) {
    if (lesson_ && Clock::now() >= check_due) {
      CheckLesson();
      check_due = Clock::now() + std::chrono::milliseconds(kLessonCheckMs);
    }
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Asleep while nothing waits (but for the next look at the lesson); after a failure, for
      // the pause or until a new drop comes (which is worth trying at once: the server may be
      // back).
      const auto ready = [this] { return stopping_ || woken_; };
      if (file_.Waiting() == 0) {
        if (lesson_) {
          wake_.wait_until(lock, check_due, ready);
        } else {
          wake_.wait(lock, ready);
        }
      } else if (pause_ms > 0) {
        wake_.wait_for(lock, std::chrono::milliseconds(pause_ms), ready);
      }
      if (stopping_) return;
      woken_ = false;
    }
    if (file_.Waiting() == 0) continue;
    const bool taken = SendOldest(pause_ms);
    if (taken) pause_ms = 0;
    if (changed_) changed_();
    if (file_.Waiting() == 0) {
      const std::lock_guard<std::mutex> lock(mutex_);
      sent_.notify_all();
    }
  }
}

void DropSender::CheckLesson() {
  const ClassReply reply = api_.Me(file_.State().token);
  // No answer, or a token the server no longer knows: the program goes on as it was.
  if (reply.status == 200) lesson_(reply.paused, reply.ended);
}

bool DropSender::SendOldest(int& pause_ms) {
  const std::optional<ClassDrop> drop = file_.Oldest();
  if (!drop) return true;
  const std::string token = file_.State().token;
  const ClassReply reply = api_.PostDrop(token, *drop);
  const auto pause = [&](int at_least_ms) {
    pause_ms = std::max(std::clamp(pause_ms * 2, kFirstPauseMs, kLongestPauseMs), at_least_ms);
    return false;
  };
  switch (reply.status) {
    case 200:
      return file_.Acknowledged(drop->number) || pause(0);
    case 409:
      if (reply.error == "number-used" && reply.next_drop > 0)
        return file_.Renumber(drop->number, reply.next_drop) || pause(0);
      // A drop begun after the lesson ended can never be stored.
      if (reply.error == "lesson-ended") return file_.Discard(drop->number) || pause(0);
      return pause(0);
    case 400:
    case 413:
      // A record the server will never take: kept, it would hold back every later drop.
      return file_.Discard(drop->number) || pause(0);
    case 429:
      return pause(std::min(reply.retry_after_s, 30) * 1000);
    default:
      // No answer, a storage failure (503), a token the teacher has yet to allow: later.
      return pause(0);
  }
}

}  // namespace bombdrop
