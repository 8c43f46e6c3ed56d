// Files the program reads and writes by name: key scripts in, snapshots out. Names are UTF-8 on
// every system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bombdrop {

// The whole content of the file, or nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Writes `bytes` as the file `path`. False, and nothing half-written left behind, on failure.
bool WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// A folder that exists and in which files can be made.
bool IsWritableFolder(const std::string& path);

}  // namespace bombdrop
