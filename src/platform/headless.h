// The headless back end: no window, program time instead of the wall clock, keys from a replay
// script, snapshots of the screen kept in memory (and written as PNG when a folder is given).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"

namespace bombdrop {

struct ReplayToken {
  enum class Kind { kKey, kWait, kSnap, kShot };
  Kind kind;
  std::string text;     // the key (code page 866 bytes) or the snapshot name
  std::int64_t ms = 0;  // for kWait
};

// Parses replay tokens separated by white space. With `comments`, a line whose first non-blank
// character is '#' is skipped (script files). On a bad token: nullopt and a one-line message.
std::optional<std::vector<ReplayToken>> ParseReplayTokens(std::string_view text, std::string& error,
                                                          bool comments = false);

class HeadlessBackend : public Backend {
 public:
  // `snapshot_folder` empty: snapshots stay in memory only.
  explicit HeadlessBackend(std::vector<ReplayToken> tokens = {}, std::string snapshot_folder = "");

  void Wait(std::int64_t counts, const Surface& surface) override;
  std::string TakeKey(const Surface& surface) override;
  void AwaitStopKey(const Surface& surface) override;
  [[noreturn]] void End(int status, const Surface& surface) override;

  // Queues a key at once, as if its token had just taken effect.
  void QueueKey(std::string key) { keys_.push_back(std::move(key)); }
  // Ends the run (status 0) at the first empty poll past this program time.
  void SetTimeLimit(std::int64_t microseconds) { time_limit_us_ = microseconds; }

  std::int64_t ProgramTimeUs() const { return now_us_; }
  const std::map<std::string, Surface>& Snapshots() const { return snapshots_; }
  std::size_t PollCount() const { return polls_; }

 private:
  void ApplyDueTokens(const Surface& surface);
  void Snapshot(const std::string& name, const Surface& surface);

  std::vector<ReplayToken> tokens_;
  std::size_t next_token_ = 0;
  std::deque<std::string> keys_;
  std::string folder_;
  std::int64_t now_us_ = 0;
  std::int64_t wait_target_us_ = 0;
  std::optional<std::string> pending_snap_;
  std::map<std::string, Surface> snapshots_;
  std::int64_t time_limit_us_ = -1;
  std::size_t polls_ = 0;
};

// One count of a counted delay in program time.
constexpr std::int64_t kMicrosecondsPerCount = 10;

}  // namespace bombdrop
