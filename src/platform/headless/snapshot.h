// Snapshots of the screen as 8-bit indexed PNG: the 16 palette registers as the PNG palette and
// each pixel's attribute as its index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/backend.h"

namespace bombdrop {

// The PNG file of `surface`, byte for byte; empty if it could not be made (no memory).
std::vector<std::uint8_t> EncodeSnapshotPng(const Surface& surface);

// False (and nothing half-written left behind) when the file cannot be written.
bool WriteSnapshotPng(const std::string& path, const Surface& surface);

}  // namespace bombdrop
