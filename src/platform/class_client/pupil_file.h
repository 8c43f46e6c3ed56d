// What the program keeps of a pupil in a lesson, in its data folder, one file per server: the
// join token, the name and variant the server gave, the next drop number and the drops not yet
// acknowledged, oldest first. Every change is on the disk (WriteWholeFileDurably) before it is
// taken as done, so that a drop survives a crash, a power cut or a server away for the day.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/options.h"

namespace bombdrop {

// One drop as the server's interface takes it (docs/class.md).
struct ClassDrop {
  int number = 0;
  int height = 0;
  int distance = 0;
  double right_distance = 0;
  bool hit = false;
  std::int64_t began = 0;  // ms since 1970
  std::int64_t latency_ms = 0;
  int variant = 0;
  std::string language;
  bool operator==(const ClassDrop&) const = default;
};

struct PupilState {
  std::string token;             // "": the pupil has not joined this server's lesson
  bool waiting = false;          // joined under a name taken on another device: the teacher decides
  std::string name, class_name;  // UTF-8, as the server gave them back
  int variant = 0;
  int next_drop = 1;
  std::vector<ClassDrop> queue;  // unacknowledged, oldest first
};

// The file's text and back; nullopt for a text that is not such a file (damaged, or written by
// something else).
std::string PupilStateText(const PupilState& state);
std::optional<PupilState> PupilStateFromText(const std::string& text);

// The file of `server` in `folder`: class-HOST-PORT.json.
std::string PupilFilePath(const std::string& folder, const ClassAddress& server);

// The kept state, shared by the program's thread (which adds drops) and the sender (which takes
// them off once acknowledged). Each call that changes it writes the file before it returns and
// returns false when that failed (the change is then kept in memory and written with the next).
class PupilFile {
 public:
  explicit PupilFile(std::string path) : path_(std::move(path)) {}

  // Reads the file; a missing one is a pupil not joined yet. A damaged one is moved aside to
  // PATH.damaged (its name in `moved`) and the pupil starts anew. False when it cannot be read.
  bool Load(std::string& moved);

  PupilState State() const;
  bool Replace(const PupilState& state);
  // Adds `drop` under the next number (which it gets) to the end of the queue.
  bool Add(ClassDrop& drop);
  // The oldest drop waiting, if any, and how many wait.
  std::optional<ClassDrop> Oldest() const;
  std::size_t Waiting() const;
  // The server stored the drop of this number: off the queue.
  bool Acknowledged(int number);
  // The server has the number `number` for another drop: that drop and every later one get new
  // numbers from `server_next` on (never below their own order), and the next drop follows them.
  bool Renumber(int number, int server_next);
  // The server refuses the drop for good (a record it can never take): off the queue.
  bool Discard(int number) { return Acknowledged(number); }

 private:
  bool Save();  // with mutex_ held

  const std::string path_;
  mutable std::mutex mutex_;
  PupilState state_;
};

}  // namespace bombdrop
