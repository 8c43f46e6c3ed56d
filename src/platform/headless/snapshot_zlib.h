// The snapshot PNG written with zlib alone, for systems without libpng: the same file as the
// libpng writer's, byte for byte, so that snapshots made anywhere can be compared as files.
#pragma once

#include <cstdint>
#include <vector>

#include "display/backend.h"

namespace bombdrop {

// The PNG file of `surface`, byte for byte as EncodeSnapshotPng makes it; empty if it could not
// be made (no memory).
std::vector<std::uint8_t> EncodeSnapshotPngWithZlib(const Surface& surface);

}  // namespace bombdrop
