// The headless back end: no window, program time instead of the wall clock, keys from a replay
// script, snapshots of the screen written as PNG files or kept in memory for a caller in the same
// process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/backend.h"
#include "platform/message_quote.h"

namespace bombdrop {

// The limits of a replay run. Key scripts come from anywhere, so a script beyond them is refused
// before anything runs, and a run never outgrows them.
//
// Program time of a run: one day. The waits of a script add up to at most this, and a run whose
// program time passes it (the program's own delays, driven by many keys) ends there. Empty polls
// are cheap, so a day of waiting still takes only about a second.
constexpr std::int64_t kProgramTimeLimitMs = 24LL * 60 * 60 * 1000;
// Tokens of a run, from --keys or a script file: 1 MiB, thousands of times a whole session.
constexpr std::size_t kScriptLimitBytes = std::size_t{1} << 20;
// A snapshot name, so that NAME.png (or NAME.txt) fits the 255 bytes most file systems allow for
// a name.
constexpr std::size_t kSnapshotNameLimitBytes = 251;

struct ReplayToken {
  enum class Kind { kKeys, kWait, kSnap, kShot, kText };
  Kind kind;
  // kKeys: the keys the token queues, each one code page 866 byte or character 0 and a scan code;
  // kSnap, kShot, kText: the snapshot name.
  std::string text;
  std::int64_t ms = 0;  // for kWait
};

// The tokens that write a file, by the word they begin with. A run that ends before one of them
// is used has not done what its script asks.
struct FileToken {
  ReplayToken::Kind kind;
  std::string_view head;
};
inline constexpr FileToken kFileTokens[] = {
    {ReplayToken::Kind::kSnap, "snap"},
    {ReplayToken::Kind::kShot, "shot"},
    {ReplayToken::Kind::kText, "text"},
};
constexpr const FileToken* FindFileToken(ReplayToken::Kind kind) {
  for (const FileToken& token : kFileTokens)
    if (token.kind == kind) return &token;
  return nullptr;
}

// Parses replay tokens separated by white space. With `script`, the text is a script file: a line
// whose first non-blank character is '#' is skipped, and so is a UTF-8 byte order mark at the
// start; UTF-16 with its byte order mark is read as well, and any other text that is not UTF-8 is
// refused. On a bad token, or a text beyond the limits: nullopt and a one-line message.
std::optional<std::vector<ReplayToken>> ParseReplayTokens(std::string_view text, std::string& error,
                                                          bool script = false);

class HeadlessBackend : public Backend {
 public:
  // `snapshot_folder` empty: snapshots are kept in memory only. Otherwise they are written there
  // and kept in memory only when asked for (KeepSnapshots). The same goes for the words of the
  // screen that text: tokens take.
  explicit HeadlessBackend(std::vector<ReplayToken> tokens = {}, std::string snapshot_folder = "");

  void Wait(std::int64_t counts, const Surface& surface) override;
  std::string TakeKey(const Surface& surface) override;
  void AwaitStopKey(const Surface& surface) override;
  [[noreturn]] void End(int status, const Surface& surface) override;

  // Queues a key at once, as if its token had just taken effect.
  void QueueKey(std::string_view key) { keys_.append(key); }
  // Ends the run (status 0) at the first empty poll past this program time.
  void SetTimeLimit(std::int64_t microseconds) { time_limit_us_ = microseconds; }
  void KeepSnapshots(bool keep) { keep_snapshots_ = keep; }

  std::int64_t ProgramTimeUs() const { return now_us_; }
  const std::map<std::string, Surface>& Snapshots() const { return snapshots_; }
  std::map<std::string, Surface> TakeSnapshots() { return std::move(snapshots_); }
  // The screen's words by text: name, as the files hold them (ScreenText).
  const std::map<std::string, std::string>& Texts() const { return texts_; }
  std::map<std::string, std::string> TakeTexts() { return std::move(texts_); }
  // Why the run ended with status 2 (a snapshot not written, the program time limit), or "".
  const std::string& Error() const { return error_; }
  // The tokens that write a file and were not used when the run ended: how many, and the first as
  // it stands in the script.
  struct Unused {
    std::size_t count = 0;
    std::string first;
  };
  Unused UnusedFileTokens() const;
  std::size_t PollCount() const { return polls_; }

 private:
  void ApplyDueTokens(const Surface& surface);
  void Snapshot(const std::string& name, const Surface& surface);
  void WriteText(const std::string& name, const Surface& surface);
  [[noreturn]] void Fail(std::string message);

  std::vector<ReplayToken> tokens_;
  std::size_t next_token_ = 0;
  // Queued keys back to back, as ReplayToken::text holds them; read from `next_key_` on.
  std::string keys_;
  std::size_t next_key_ = 0;
  std::string folder_;
  bool keep_snapshots_;
  std::int64_t now_us_ = 0;
  std::int64_t wait_target_us_ = 0;
  // A snap: or text: token waiting for the next poll that finds no key.
  std::optional<ReplayToken> pending_snap_;
  std::map<std::string, Surface> snapshots_;
  std::map<std::string, std::string> texts_;
  std::int64_t time_limit_us_ = -1;
  std::size_t polls_ = 0;
  std::string error_;
};

}  // namespace bombdrop
