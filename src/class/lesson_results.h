// What a lesson's drops come to, as the teacher reads them: each drop's metres off the right S
// and its score by the learning package's rule, each pupil's row (devices, connected, drops,
// hits, best score, the last S), and the band of S that hits at each height. Worked out here
// once: the teacher's page, its live feed and the exported files all show these numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "class/store.h"

namespace bombdrop::classroom {

// A pupil is connected while one of his devices asked anything within this time: the page and
// the program keep in touch more often than that (the pupil's feed's heartbeat, /api/me).
inline constexpr std::int64_t kConnectedWithinMs = 30000;

// S as typed minus the right S, both rounded to whole metres: below 0 the bomb was let go late.
int MetresOff(const DropRecord& drop);
// The learning package's score of a drop (docs/learning-platform.md): 100 − 5 × |MetresOff|,
// never below 0.
int DropScore(const DropRecord& drop);

struct PupilResult {
  Pupil pupil;
  std::vector<DeviceKind> devices;  // the kinds of his joined devices, each once
  bool connected = false;
  int drops = 0;
  int hits = 0;
  std::optional<int> best_score;        // none before his first drop
  std::optional<StoredDrop> last_drop;  // the one received last
  std::int64_t last_activity = 0;       // his last drop's arrival, else his joining
};

// One row a pupil, in the order of `pupils`.
std::vector<PupilResult> PupilResults(const std::vector<Pupil>& pupils,
                                      const std::vector<Device>& devices,
                                      const std::vector<StoredDrop>& drops, std::int64_t now);

// The distances that hit the tank at one height, as the program itself decides them from the
// picture: the guide's table, which a test holds to the program's replays.
struct HitBand {
  int height = 0;
  int right_distance = 0;                 // the right S, rounded
  std::pair<int, int> accepted;           // the S the entry takes, from..to
  std::vector<std::pair<int, int>> hits;  // the runs of S that hit, from..to
};
const std::vector<HitBand>& HitBands();

}  // namespace bombdrop::classroom
