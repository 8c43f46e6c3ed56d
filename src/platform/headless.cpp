/*
 * Turns replay script text into tokens and plays them to the program through the back end's calls,
 * in simulated time. Wait and TakeKey both first apply the tokens that have fallen due: keys go
 * into a queue that TakeKey empties, and snapshots copy the surface passed in. Time moves only by
 * counted delays and by empty polls, so a run does not depend on the machine's speed. An empty
 * poll with nothing left to play, or past the time limit, ends the run by an exception.
 */
#include "platform/headless.h"

#include <charconv>
#include <cstdio>
#include <utility>

#include "display/codepage.h"
#include "platform/snapshot.h"

namespace bombdrop {
namespace {

// Without this step a program that only polls for keys would stand still in time, and neither a
// wait token nor the time limit would ever come due.
constexpr std::int64_t kEmptyPollUs = 1000;

struct NamedKey {
  std::string_view name;
  std::string_view key;
};

// Taking the array keeps the leading zero byte: a view made from a plain pointer would stop there
// and be empty.
constexpr std::string_view Extended(const char (&two)[3]) {
  return std::string_view(two, 2);
}

constexpr NamedKey kNamedKeys[] = {
    {"space", " "},
    {"enter", "\r"},
    {"esc", "\x1b"},
    {"tab", "\t"},
    {"bksp", "\b"},
    {"up", Extended("\0H")},
    {"down", Extended("\0P")},
    {"left", Extended("\0K")},
    {"right", Extended("\0M")},
    {"home", Extended("\0G")},
    {"end", Extended("\0O")},
    {"pgup", Extended("\0I")},
    {"pgdn", Extended("\0Q")},
    {"ins", Extended("\0R")},
    {"del", Extended("\0S")},
};

std::optional<ReplayToken> ParseToken(std::string_view word, std::string& error) {
  for (const NamedKey& named : kNamedKeys) {
    if (word == named.name) return ReplayToken{ReplayToken::Kind::kKey, std::string(named.key)};
  }
  // The second byte runs from 59 for "f1" to 68 for "f10"; "f0", "f01" and "f11" fall through to
  // the unknown token error.
  if (word.size() >= 2 && word.size() <= 3 && word[0] == 'f') {
    int n = 0;
    const auto [end, ec] = std::from_chars(word.data() + 1, word.data() + word.size(), n);
    if (ec == std::errc() && end == word.data() + word.size() && n >= 1 && n <= 10 &&
        word[1] != '0') {
      return ReplayToken{ReplayToken::Kind::kKey, std::string{'\0', static_cast<char>(58 + n)}};
    }
  }
  // Only the first colon splits, so "type:a:b" types "a:b".
  const auto colon = word.find(':');
  const std::string_view head = word.substr(0, colon);
  const std::string_view arg = colon == std::string_view::npos ? "" : word.substr(colon + 1);
  if (colon != std::string_view::npos && head == "type") {
    const auto text = Utf8ToCp866(arg);
    if (!text || text->empty()) {
      error = "bad token '" + std::string(word) + "': no code page 866 characters to type";
      return std::nullopt;
    }
    // Each character is a key of its own; the caller splits them.
    return ReplayToken{ReplayToken::Kind::kKey, *text};
  }
  if (colon != std::string_view::npos && head == "wait") {
    std::int64_t ms = -1;
    const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), ms);
    // The whole argument must be digits: "wait:5s" is refused, "wait:0" is accepted.
    if (arg.empty() || ec != std::errc() || end != arg.data() + arg.size() || ms < 0) {
      error = "malformed number in token '" + std::string(word) + "'";
      return std::nullopt;
    }
    return ReplayToken{ReplayToken::Kind::kWait, "", ms};
  }
  if (colon != std::string_view::npos && (head == "snap" || head == "shot")) {
    // The name becomes a file in the snapshot folder and must stay there.
    if (arg.empty() || arg.find('/') != std::string_view::npos || arg == "." || arg == "..") {
      error = "bad snapshot name in token '" + std::string(word) + "'";
      return std::nullopt;
    }
    return ReplayToken{head == "snap" ? ReplayToken::Kind::kSnap : ReplayToken::Kind::kShot,
                       std::string(arg)};
  }
  error = "unknown token '" + std::string(word) + "'";
  return std::nullopt;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::optional<std::vector<ReplayToken>> ParseReplayTokens(std::string_view text, std::string& error,
                                                          bool comments) {
  std::vector<ReplayToken> tokens;
  std::size_t pos = 0;
  bool line_start = true;
  while (pos < text.size()) {
    if (IsBlank(text[pos])) {
      if (text[pos] == '\n') line_start = true;
      ++pos;
      continue;
    }
    // A '#' after another token on the line is no comment but a token, and an unknown one.
    if (comments && line_start && text[pos] == '#') {
      while (pos < text.size() && text[pos] != '\n') ++pos;
      continue;
    }
    line_start = false;
    std::size_t end = pos;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    const auto token = ParseToken(text.substr(pos, end - pos), error);
    if (!token) return std::nullopt;
    // Named extended keys start with a zero byte and stay whole; "type:abc" becomes three key
    // tokens.
    if (token->kind == ReplayToken::Kind::kKey && token->text.size() > 1 &&
        token->text[0] != '\0') {
      for (const char ch : token->text)
        tokens.push_back({ReplayToken::Kind::kKey, std::string(1, ch)});
    } else {
      tokens.push_back(*token);
    }
    pos = end;
  }
  return tokens;
}

HeadlessBackend::HeadlessBackend(std::vector<ReplayToken> tokens, std::string snapshot_folder)
    : tokens_(std::move(tokens)), folder_(std::move(snapshot_folder)) {}

void HeadlessBackend::ApplyDueTokens(const Surface& surface) {
  while (next_token_ < tokens_.size() && !pending_snap_) {
    const ReplayToken& token = tokens_[next_token_];
    if (token.kind == ReplayToken::Kind::kWait) {
      // Waits add up from the previous target, not from the moment it was noticed: "wait:100
      // wait:50" fall due at 100000 and 150000 microseconds, however late the poll.
      const std::int64_t target = wait_target_us_ + token.ms * 1000;
      // The token is not passed, so the next call tests it again.
      if (now_us_ < target) return;
      wait_target_us_ = target;
    } else if (token.kind == ReplayToken::Kind::kKey) {
      keys_.push_back(token.text);
    } else if (token.kind == ReplayToken::Kind::kShot) {
      Snapshot(token.text, surface);
    } else {
      // Holds back all later tokens until TakeKey finds the key queue empty, so the picture shows
      // the effect of the keys before it.
      pending_snap_ = token.text;
    }
    ++next_token_;
  }
}

void HeadlessBackend::Wait(std::int64_t counts, const Surface& surface) {
  now_us_ += counts * kMicrosecondsPerCount;
  ApplyDueTokens(surface);
}

std::string HeadlessBackend::TakeKey(const Surface& surface) {
  ++polls_;
  ApplyDueTokens(surface);
  if (!keys_.empty()) {
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
  }
  if (pending_snap_) {
    Snapshot(*pending_snap_, surface);
    // Cleared first, since ApplyDueTokens does nothing while a snapshot is pending. Keys it queues
    // now are handed out by the next poll; this one still returns "".
    pending_snap_.reset();
    ApplyDueTokens(surface);
  }
  // A trailing wait token keeps the run alive until its time has passed.
  const bool used_up = next_token_ >= tokens_.size() && !pending_snap_ && keys_.empty();
  if (used_up || (time_limit_us_ >= 0 && now_us_ > time_limit_us_)) End(0, surface);
  now_us_ += kEmptyPollUs;
  return "";
}

void HeadlessBackend::AwaitStopKey(const Surface&) {
  // Nobody is there to press a key: the stop ends the run at once.
}

void HeadlessBackend::End(int status, const Surface&) {
  throw ProgramEnd{status};
}

void HeadlessBackend::Snapshot(const std::string& name, const Surface& surface) {
  // Kept before the file is written; a repeated name replaces the earlier picture.
  snapshots_[name] = surface;
  if (folder_.empty()) return;
  const std::string path = folder_ + "/" + name + ".png";
  if (!WriteSnapshotPng(path, surface)) {
    std::fprintf(stderr, "bombdrop-replay: cannot write snapshot '%s'\n", path.c_str());
    End(2, surface);
  }
}

}  // namespace bombdrop
