// Snapshots of the screen as 8-bit indexed PNG: the 16 palette registers as the PNG palette and
// each pixel's attribute as its index.
#pragma once

#include <string>

#include "platform/backend.h"

namespace bombdrop {

// False (and nothing half-written left behind) when the file cannot be written.
bool WriteSnapshotPng(const std::string& path, const Surface& surface);

}  // namespace bombdrop
