/*
 * Turns a lesson's pupils, devices and drops into one result row per pupil, and scores single
 * drops. PupilResults makes the rows first, then folds devices and drops into them through a map
 * from pupil id to row. Devices and drops whose pupil is not in the list are skipped.
 */
#include "class/lesson_results.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace bombdrop::classroom {

int MetresOff(const DropRecord& drop) {
  return drop.distance - static_cast<int>(std::lround(drop.right_distance));
}

int DropScore(const DropRecord& drop) {
  // Typed 207 against a right 203.6 (rounded to 204) is 3 off and scores 85; from 20 m off the
  // score is 0.
  return std::max(0, 100 - 5 * std::abs(MetresOff(drop)));
}

std::vector<PupilResult> PupilResults(const std::vector<Pupil>& pupils,
                                      const std::vector<Device>& devices,
                                      const std::vector<StoredDrop>& drops, std::int64_t now) {
  std::vector<PupilResult> results;
  // Holds indices, not pointers: results may reallocate while it grows.
  std::map<std::int64_t, std::size_t> row_of;
  for (const Pupil& pupil : pupils) {
    row_of[pupil.id] = results.size();
    PupilResult result;
    result.pupil = pupil;
    result.connected = now - pupil.last_seen < kConnectedWithinMs;
    result.last_activity = pupil.joined_at;
    results.push_back(std::move(result));
  }
  for (const Device& device : devices) {
    const auto row = row_of.find(device.pupil_id);
    if (row == row_of.end() || device.state != DeviceState::kJoined) continue;
    std::vector<DeviceKind>& kinds = results[row->second].devices;
    if (std::find(kinds.begin(), kinds.end(), device.kind) == kinds.end()) {
      kinds.push_back(device.kind);
    }
  }
  for (const StoredDrop& drop : drops) {
    const auto row = row_of.find(drop.pupil_id);
    if (row == row_of.end()) continue;
    PupilResult& result = results[row->second];
    ++result.drops;
    result.hits += drop.record.hit ? 1 : 0;
    // Scores are never negative, so a first drop worth 0 still sets the best score to 0 instead of
    // leaving it empty.
    result.best_score = std::max(result.best_score.value_or(0), DropScore(drop.record));
    // On equal arrival times the drop later in the list wins.
    if (!result.last_drop || drop.received_at >= result.last_drop->received_at) {
      result.last_drop = drop;
    }
    result.last_activity = std::max(result.last_activity, drop.received_at);
  }
  return results;
}

const std::vector<HitBand>& HitBands() {
  // Written at configuration from the guide's table (cmake/hit_bands.cmake): the program's own
  // verdicts, swept by bombdrop-hit-ranges, which fails when the guide and the program differ.
  static const std::vector<HitBand> bands = {
#include "class/hit_bands.inc"
  };
  return bands;
}

}  // namespace bombdrop::classroom
