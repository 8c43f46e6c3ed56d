// A classroom for the class server: pupils who join and post their drops at random moments, each
// from an address of his own, and teachers who follow the lesson's live feed; at the end, what the
// server acknowledged, stored and announced, checked drop by drop. The load benchmark runs it at
// full size, the fault tests at a small one while they stop and restart the server.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace bombdrop::classload {

struct LoadOptions {
  std::string url;  // the server's base address, e.g. http://127.0.0.1:8866
  std::string teacher_key;
  int pupils = 300;
  int drops = 10;          // per pupil
  double seconds = 60;     // the joins and the drops fall at random moments within this time
  int teachers = 3;        // live connections to /api/teacher/events
  std::uint32_t seed = 1;  // the same seed, the same moments and the same records
  // The first pupil's source address; the next ones count up from it. Each pupil has his own, so
  // that the server's per-address limits see a classroom rather than one computer.
  std::string first_address = "127.0.1.1";
  // Each pupil keeps his connection open between requests, as a browser does; else a new one
  // for every request, as the native program does.
  bool keep_alive = false;
  // How long after the last moment the pupils go on resending what is not yet acknowledged, and
  // how long the teachers' feeds have to catch up with the database.
  double grace_seconds = 60;
  double feed_seconds = 5;
  long server_pid = 0;  // its peak memory is read from /proc at the end; 0: not read
};

// How far a run has got, for a caller that acts in the middle of it (the fault tests).
struct LoadProgress {
  std::atomic<int> joined{0};
  std::atomic<int> acknowledged{0};
  std::atomic<int> failed_attempts{0};  // posts and joins to be sent again
};

struct LoadReport {
  int expected = 0;      // drops made by the pupils
  int acknowledged = 0;  // of them, acknowledged by the server
  int resends = 0;       // attempts after a failure, a refusal to wait or a lost answer
  int too_many = 0;      // of those, answers 429 (the per-address limit)
  int rejoins = 0;       // joins answered "waiting" because an earlier answer was lost
  std::vector<std::string> refusals;          // answers no resend can mend (400, 401, 409, ...)
  double p50_ms = 0, p99_ms = 0, max_ms = 0;  // an acknowledged post's time
  long peak_memory_kb = 0;                    // the server's VmHWM; 0: not known
  int stored = 0;                             // the lesson's drops in the database
  int lost = 0;                               // made by a pupil and not in the database
  int doubled = 0;          // in the database more than once, or stored and never made
  std::vector<int> unseen;  // per teacher: stored drops its live feed did not show
  int feed_reconnects = 0;  // live connections made again after the server went away
  std::string error;        // the run could not be made at all (no server, a wrong key)

  // Nothing lost, doubled, refused or unseen.
  bool Clean() const;
};

// Makes a new lesson through the teacher's interface, runs the classroom in it and checks it.
LoadReport RunLoad(const LoadOptions& options, LoadProgress* progress = nullptr);

// VmHWM of /proc/PID/status in kB; 0 when it cannot be read.
long PeakMemoryKb(long pid);

// One Server-Sent Event of the live feed: its "event:" name ("message" when none) and its "data:"
// lines.
struct ServerEvent {
  std::string name;
  std::string data;
};
// Takes the complete events (blocks of lines ended by an empty line) off the front of `pending`,
// leaving the incomplete rest; comment lines (the feed's heartbeats) are skipped.
std::vector<ServerEvent> TakeEvents(std::string& pending);

// The teacher's key from the server's printed start-up text: the hex after "#key=".
std::string TeacherKeyFromOutput(const std::string& output);

}  // namespace bombdrop::classload
