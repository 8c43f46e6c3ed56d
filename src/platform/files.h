// Files the program reads and writes by name: key scripts in, snapshots out. Names are UTF-8 on
// every system.
// Used by the headless back end (key scripts, snapshots) and the tools: bombdrop-replay and
// bombdrop-make-icons. files.cpp is the POSIX form, files_win32.cpp the Windows one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bombdrop {

// Why a file could not be read.
enum class ReadFailure { kNone, kCannotOpen, kIsFolder, kTooLarge, kReadError };

// The whole content of the file when it holds at most `max_bytes` bytes (a device or a pipe is
// read up to that limit and no further). Otherwise nullopt, and `failure` says why.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t max_bytes,
                                         ReadFailure& failure);

// Writes `bytes` as the file `path`: first to a temporary file made anew in the same folder, then
// renamed into place. Whatever stood under `path` (a symbolic link too) is replaced, never
// written through, and only by the whole file. False on failure, with `path` left as it was.
bool WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// A folder that exists and in which files can be made.
bool IsWritableFolder(const std::string& path);

}  // namespace bombdrop
