// Files the program reads and writes by name: key scripts in, snapshots out. Names are UTF-8 on
// every system. files.cpp is the POSIX form, files_win32.cpp the Windows one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bombdrop {

// Why a file could not be read.
enum class ReadFailure {
  kNone,
  kCannotOpen,
  kIsFolder,
  kTooLarge,
  kReadError,
  kIsDevice,    // a device, a socket: never read, a device may have no end
  kIsTerminal,  // reading it would wait for someone to type
  kNoWriter,    // a named pipe that no program writes to
};

// The whole content of the file when it holds at most `max_bytes` bytes. Only a regular file or a
// pipe that a program writes to (now, or within a second) is read; a pipe is read up to that
// limit and no further, and waits as long as its writer keeps it open. Otherwise nullopt, and
// `failure` says why.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t max_bytes,
                                         ReadFailure& failure);

// Writes `bytes` as the file `path`: first to a temporary file made anew in the same folder, then
// renamed into place. Whatever stood under `path` (a symbolic link too) is replaced, never
// written through, and only by the whole file. False on failure, with `path` left as it was.
// A process ended by SIGINT, SIGTERM or SIGHUP while writing removes the temporary file first.
bool WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// WriteWholeFile, and the file's bytes and its new name on the disk before it returns (fsync of
// the file and of its folder): for what must outlive a power cut, such as the drops a lesson's
// server has not acknowledged yet.
bool WriteWholeFileDurably(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The program's own data folder, made when missing (with the folders above it): bombdrop/ in
// $XDG_DATA_HOME, else in ~/.local/share; on Windows %LOCALAPPDATA%\bombdrop. "" when there is
// none to be had, FileFailureReason() then saying why.
std::string ProgramDataFolder();

// A folder that exists and in which files can be made.
bool IsWritableFolder(const std::string& path);

// The system's reason for the last failure of the three calls above, in its own words ("No space
// left on device"), or "" when the failure was none of the system's (a file past the limit).
const std::string& FileFailureReason();

// `message` ending with ": " and that reason, when the system gave one.
inline std::string WithFileFailureReason(const std::string& message) {
  const std::string& reason = FileFailureReason();
  return reason.empty() ? message : message + ": " + reason;
}

// Opens /dev/null on each of the standard descriptors 0, 1 and 2 that is closed, so that no file
// or display connection the program opens takes their place and receives its messages. Done first
// thing; nothing where the system has no such descriptors.
void OpenMissingStandardStreams();

// The path of the file `name` in `folder`, joined as the system joins them. On Windows with a
// backslash, none after a folder that ends in a separator or after a drive alone ("C:" is that
// drive's current folder), so that "\\?\" paths, which take no forward slash, work too.
std::string PathInFolder(const std::string& folder, const std::string& name);

// Whether `path` is within the longest path the system opens: 4095 bytes on Linux; on Windows 259
// characters of its full form, or 32766 where Windows has long paths turned on (the programs'
// manifests say they can use them) and for a path in the long form "\\?\".
bool PathFitsTheSystem(const std::string& path);

}  // namespace bombdrop
