#include "platform/headless/headless.h"

#include <charconv>
#include <cstdio>
#include <new>
#include <utility>

#include "display/codepage.h"
#include "display/keys.h"
#include "display/surface.h"
#include "platform/files.h"
#include "platform/headless/snapshot.h"
#include "texts/messages.h"

namespace bombdrop {
namespace {

constexpr std::int64_t kEmptyPollUs = 1000;
constexpr std::int64_t kProgramTimeLimitUs = kProgramTimeLimitMs * 1000;

// Names that stand for a device rather than a file on Windows, in any case, whatever follows a
// dot: the superscript digits ¹ ² ³ count as digits there, and the console's own two names too.
constexpr std::string_view kDeviceNames[] = {
    "con",  "prn",       "aux",       "nul",       "com1",   "com2",      "com3",      "com4",
    "com5", "com6",      "com7",      "com8",      "com9",   "com\u00b9", "com\u00b2", "com\u00b3",
    "lpt1", "lpt2",      "lpt3",      "lpt4",      "lpt5",   "lpt6",      "lpt7",      "lpt8",
    "lpt9", "lpt\u00b9", "lpt\u00b2", "lpt\u00b3", "conin$", "conout$",
};

bool IsDeviceName(std::string_view name) {
  const std::string_view stem = name.substr(0, name.find('.'));
  for (const std::string_view device : kDeviceNames) {
    if (stem.size() != device.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < stem.size(); ++i) {
      const char c =
          stem[i] >= 'A' && stem[i] <= 'Z' ? static_cast<char>(stem[i] - 'A' + 'a') : stem[i];
      same &= c == device[i];
    }
    if (same) return true;
  }
  return false;
}

// Why a snapshot name cannot become the file NAME.png (or NAME.txt) in the snapshot folder on every
// system the runner is built for, or "" when it can. The same script then writes the same files
// everywhere, and a refused name is found before any snapshot is written.
std::string SnapshotNameProblem(std::string_view name) {
  if (name.empty()) return Say(Message::kNameEmpty);
  if (name == "." || name == "..") return Say(Message::kNameFolder);
  if (name.size() > kSnapshotNameLimitBytes) return Say(Message::kNameTooLong);
  for (std::size_t pos = 0; pos < name.size();) {
    const auto c = static_cast<unsigned char>(name[pos]);
    if (c < 0x20 || c == 0x7F) return Say(Message::kNameControl);
    if (c == '/' || c == '\\') return Say(Message::kNameSeparator);
    if (std::string_view("<>:\"|?*").find(static_cast<char>(c)) != std::string_view::npos)
      return Say(Message::kNameBadCharacter);
    if (!DecodeUtf8(name, pos)) return Say(Message::kNameNotUtf8);
  }
  if (IsDeviceName(name)) return Say(Message::kNameDevice);
  return "";
}

// The keys a type: token's text queues, one code page 866 byte per character, or why it cannot
// be typed ("" when it can): the first character at fault is named, escaped, with its place.
std::string TypedKeys(std::string_view text, std::string& keys) {
  if (text.empty()) return Say(Message::kTypeEmpty);
  std::size_t position = 1;
  for (std::size_t pos = 0; pos < text.size(); ++position) {
    const std::size_t start = pos;
    const auto cp = DecodeUtf8(text, pos);
    const std::string at = std::to_string(position);
    if (!cp) {
      // The broken sequence: its first byte and what follows it before the next character.
      std::size_t end = start + 1;
      while (end < text.size() && end < start + 4 && (text[end] & 0xC0) == 0x80) ++end;
      return Say(Message::kTypeNotUtf8,
                 {{"n", at}, {"bytes", QuotedForMessage(text.substr(start, end - start))}});
    }
    const std::string character = QuotedForMessage(text.substr(start, pos - start));
    // Character 0 begins an extended key: typed, it would join the next character into one.
    if (*cp == 0) return Say(Message::kTypeZero, {{"n", at}});
    const auto byte = Cp866FromCodePoint(*cp);
    if (!byte) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*cp));
      return Say(Message::kTypeNotCp866, {{"character", character}, {"code", code}, {"n", at}});
    }
    keys += static_cast<char>(*byte);
  }
  return "";
}

// `timeline_ms` is the target of the waits so far; a wait moves it on.
std::optional<ReplayToken> ParseToken(std::string_view word, std::int64_t& timeline_ms,
                                      std::string& error) {
  if (const auto key = KeyOfToken(word))
    return ReplayToken{ReplayToken::Kind::kKeys, std::string(KeyText(*key))};
  const auto colon = word.find(':');
  const std::string_view head = word.substr(0, colon);
  const std::string_view arg = colon == std::string_view::npos ? "" : word.substr(colon + 1);
  if (colon != std::string_view::npos && head == "type") {
    std::string keys;
    if (const std::string problem = TypedKeys(arg, keys); !problem.empty()) {
      error = Say(Message::kBadToken, {{"token", QuotedForMessage(word)}, {"problem", problem}});
      return std::nullopt;
    }
    return ReplayToken{ReplayToken::Kind::kKeys, std::move(keys)};
  }
  if (colon != std::string_view::npos && head == "wait") {
    std::int64_t ms = -1;
    const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), ms);
    const bool digits = !arg.empty() && arg[0] >= '0' && arg[0] <= '9' &&
                        end == arg.data() + arg.size() &&
                        (ec == std::errc() || ec == std::errc::result_out_of_range);
    if (!digits) {
      error = Say(Message::kMalformedNumber, {{"token", QuotedForMessage(word)}});
      return std::nullopt;
    }
    // Compared before adding, so that neither the number nor the sum can overflow.
    if (ec != std::errc() || ms > kProgramTimeLimitMs - timeline_ms) {
      error = Say(Message::kWaitTooLong,
                  {{"token", QuotedForMessage(word)}, {"ms", std::to_string(kProgramTimeLimitMs)}});
      return std::nullopt;
    }
    timeline_ms += ms;
    return ReplayToken{ReplayToken::Kind::kWait, "", ms};
  }
  for (const FileToken& file : kFileTokens) {
    if (colon == std::string_view::npos || head != file.head) continue;
    if (const std::string problem = SnapshotNameProblem(arg); !problem.empty()) {
      error =
          Say(Message::kBadSnapshotName, {{"token", QuotedForMessage(word)}, {"problem", problem}});
      return std::nullopt;
    }
    return ReplayToken{file.kind, std::string(arg)};
  }
  error = Say(Message::kUnknownToken, {{"token", QuotedForMessage(word)}});
  return std::nullopt;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A script saved as UTF-16 with its byte order mark (Notepad's "Unicode", either byte order) as
// UTF-8; false for a text that is not whole UTF-16.
bool Utf16ScriptToUtf8(std::string_view text, bool big_endian, std::string& out) {
  if (text.size() % 2 != 0) return false;
  const auto unit = [&](std::size_t i) {
    const auto first = static_cast<unsigned char>(text[i]);
    const auto second = static_cast<unsigned char>(text[i + 1]);
    return big_endian ? char32_t{first} << 8 | second : char32_t{second} << 8 | first;
  };
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); i += 2) {
    char32_t cp = unit(i);
    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 2 >= text.size()) return false;
      const char32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    AppendUtf8(out, cp);
  }
  return true;
}

// The line (from 1) of the first byte of `text` that is not part of a UTF-8 character; 0 when
// all of it is UTF-8.
std::size_t FirstLineNotUtf8(std::string_view text) {
  std::size_t line = 1;
  for (std::size_t pos = 0; pos < text.size();) {
    if (text[pos] == '\n') ++line;
    if (!DecodeUtf8(text, pos)) return line;
  }
  return 0;
}

}  // namespace

std::optional<std::vector<ReplayToken>> ParseReplayTokens(std::string_view text, std::string& error,
                                                          bool script) {
  if (text.size() > kScriptLimitBytes) {
    error = Say(Message::kTokensTooLong, {{"bytes", std::to_string(kScriptLimitBytes)}});
    return std::nullopt;
  }
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string from_utf16;
  if (script && (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))) {
    if (!Utf16ScriptToUtf8(text.substr(2), text[0] == '\xFE', from_utf16)) {
      error = Say(Message::kScriptBadUtf16);
      return std::nullopt;
    }
    text = from_utf16;
  } else if (script && text.starts_with(kByteOrderMark)) {
    text.remove_prefix(kByteOrderMark.size());
  }
  // A script in a code page of its own (Notepad's "ANSI", code page 1251 on a Russian system)
  // would type other letters than it shows: refused as a whole, comments too.
  if (const std::size_t line = script ? FirstLineNotUtf8(text) : 0; line != 0) {
    error = Say(Message::kScriptNotUtf8, {{"line", std::to_string(line)}});
    return std::nullopt;
  }
  std::vector<ReplayToken> tokens;
  std::int64_t timeline_ms = 0;
  std::size_t pos = 0;
  bool line_start = true;
  while (pos < text.size()) {
    if (IsBlank(text[pos])) {
      if (text[pos] == '\n') line_start = true;
      ++pos;
      continue;
    }
    if (script && line_start && text[pos] == '#') {
      while (pos < text.size() && text[pos] != '\n') ++pos;
      continue;
    }
    line_start = false;
    std::size_t end = pos;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    auto token = ParseToken(text.substr(pos, end - pos), timeline_ms, error);
    if (!token) return std::nullopt;
    tokens.push_back(std::move(*token));
    pos = end;
  }
  return tokens;
}

HeadlessBackend::HeadlessBackend(std::vector<ReplayToken> tokens, std::string snapshot_folder)
    : tokens_(std::move(tokens)),
      folder_(std::move(snapshot_folder)),
      keep_snapshots_(folder_.empty()) {}

void HeadlessBackend::ApplyDueTokens(const Surface& surface) {
  while (next_token_ < tokens_.size() && !pending_snap_) {
    const ReplayToken& token = tokens_[next_token_];
    if (token.kind == ReplayToken::Kind::kWait) {
      // The parser keeps the sum of the waits within the program time limit.
      const std::int64_t target = wait_target_us_ + token.ms * 1000;
      if (now_us_ < target) return;
      wait_target_us_ = target;
    } else if (token.kind == ReplayToken::Kind::kKeys) {
      QueueKey(token.text);
    } else if (token.kind == ReplayToken::Kind::kShot) {
      Snapshot(token.text, surface);
    } else {
      pending_snap_ = token;
    }
    ++next_token_;
  }
}

void HeadlessBackend::Wait(std::int64_t counts, const Surface& surface) {
  now_us_ += counts * kMicrosecondsPerCount;
  if (now_us_ > kProgramTimeLimitUs) {
    Fail(Say(Message::kTimeLimit, {{"ms", std::to_string(kProgramTimeLimitMs)}}));
  }
  ApplyDueTokens(surface);
}

std::string HeadlessBackend::TakeKey(const Surface& surface) {
  ++polls_;
  ApplyDueTokens(surface);
  if (next_key_ < keys_.size()) {
    const std::size_t length = keys_[next_key_] == '\0' && next_key_ + 1 < keys_.size() ? 2 : 1;
    std::string key = keys_.substr(next_key_, length);
    next_key_ += length;
    if (next_key_ == keys_.size()) {
      keys_.clear();
      next_key_ = 0;
    }
    return key;
  }
  if (pending_snap_) {
    if (pending_snap_->kind == ReplayToken::Kind::kText) {
      WriteText(pending_snap_->text, surface);
    } else {
      Snapshot(pending_snap_->text, surface);
    }
    pending_snap_.reset();
    ApplyDueTokens(surface);
  }
  const bool used_up = next_token_ >= tokens_.size() && !pending_snap_ && next_key_ >= keys_.size();
  if (used_up || (time_limit_us_ >= 0 && now_us_ > time_limit_us_)) End(0, surface);
  now_us_ += kEmptyPollUs;
  return "";
}

HeadlessBackend::Unused HeadlessBackend::UnusedFileTokens() const {
  Unused unused;
  // A snap: taken from the script but not yet written is unused too.
  const std::size_t from = pending_snap_ ? next_token_ - 1 : next_token_;
  for (std::size_t i = from; i < tokens_.size(); ++i) {
    const FileToken* file = FindFileToken(tokens_[i].kind);
    if (!file) continue;
    if (unused.count++ == 0) unused.first = std::string(file->head) + ":" + tokens_[i].text;
  }
  return unused;
}

void HeadlessBackend::AwaitStopKey(const Surface&) {
  // Nobody is there to press a key: the stop ends the run at once.
}

void HeadlessBackend::End(int status, const Surface&) {
  throw ProgramEnd{status};
}

void HeadlessBackend::Fail(std::string message) {
  error_ = std::move(message);
  throw ProgramEnd{2};
}

void HeadlessBackend::Snapshot(const std::string& name, const Surface& surface) {
  if (keep_snapshots_) snapshots_[name] = surface;
  if (folder_.empty()) return;
  const std::string path = PathInFolder(folder_, name + ".png");
  if (!WriteSnapshotPng(path, surface))
    Fail(WithFileFailureReason(
        Say(Message::kCannotWriteSnapshot, {{"path", QuotedPathForMessage(path)}})));
}

void HeadlessBackend::WriteText(const std::string& name, const Surface& surface) {
  std::string text = ScreenText(surface);
  if (!folder_.empty()) {
    const std::string path = PathInFolder(folder_, name + ".txt");
    if (!WriteWholeFile(path, std::vector<std::uint8_t>(text.begin(), text.end())))
      Fail(WithFileFailureReason(
          Say(Message::kCannotWriteSnapshot, {{"path", QuotedPathForMessage(path)}})));
  }
  if (keep_snapshots_) texts_[name] = std::move(text);
}

}  // namespace bombdrop
