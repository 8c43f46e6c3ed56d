// Files by name on Windows: the UTF-8 names turned into the system's own UTF-16 ones, so that a
// folder or script named in Russian is found; the C library's narrow names would go through the
// ANSI code page and lose such characters.
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "texts/messages.h"

namespace bombdrop {
namespace {

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                         static_cast<int>(utf8.size()), nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                      wide.data(), length);
  return wide;
}

std::string& Reason() {
  thread_local std::string reason;
  return reason;
}

// Keeps the system's reason for the failure (GetLastError, in the system's own words, in the
// user's language); false, for the caller to return.
bool Failed(DWORD error = GetLastError()) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide = length > 0 && text ? std::wstring(text, length) : std::wstring();
  if (text) LocalFree(text);
  // One line, without the full stop and the line break the system ends it with.
  for (wchar_t& c : wide)
    if (c == L'\r' || c == L'\n' || c == L'\t') c = L' ';
  while (!wide.empty() && (wide.back() == L' ' || wide.back() == L'.')) wide.pop_back();
  std::string utf8;
  if (!wide.empty()) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    utf8.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    if (size > 0)
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                          nullptr, nullptr);
  }
  Reason() = utf8.empty() ? Say(Message::kSystemError, {{"code", std::to_string(error)}}) : utf8;
  return false;
}

// Whether a name joined to `folder` needs a separator before it.
template <typename Text>
bool NeedsSeparator(const Text& folder) {
  if (folder.empty()) return false;
  const auto last = folder.back();
  if (last == '\\' || last == '/') return false;
  return !(folder.size() == 2 && last == ':');  // "C:", the drive's current folder
}

// Closes the handle when the scope ends.
struct Handle {
  HANDLE h;
  ~Handle() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

bool WriteAll(HANDLE file, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const DWORD part = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, data, part, &written, nullptr)) return Failed();
    if (written == 0) return Failed(ERROR_DISK_FULL);
    data += written;
    size -= written;
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t max_bytes,
                                         ReadFailure& failure) {
  failure = ReadFailure::kCannotOpen;
  Reason().clear();
  const std::wstring name = Wide(path);
  if (name.empty()) {
    Failed(path.empty() ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_NAME);
    return std::nullopt;
  }
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    failure = ReadFailure::kIsFolder;
    return std::nullopt;
  }
  const Handle file{CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (file.h == INVALID_HANDLE_VALUE) {
    Failed();
    return std::nullopt;
  }
  // A console waits for someone to type, a device may never end: only files and pipes are read.
  const DWORD type = GetFileType(file.h);
  if (type == FILE_TYPE_CHAR) {
    DWORD mode = 0;
    failure = GetConsoleMode(file.h, &mode) ? ReadFailure::kIsTerminal : ReadFailure::kIsDevice;
    return std::nullopt;
  }
  LARGE_INTEGER size;
  if (type == FILE_TYPE_DISK && GetFileSizeEx(file.h, &size) &&
      static_cast<std::uint64_t>(size.QuadPart) > max_bytes) {
    failure = ReadFailure::kTooLarge;
    return std::nullopt;
  }
  // Read in parts up to one byte past the limit, so that a device or pipe that never ends is
  // found out without holding more than the limit.
  std::string text;
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.h, buffer, sizeof buffer, &got, nullptr)) {
      if (GetLastError() == ERROR_BROKEN_PIPE) break;  // the writing end of a pipe closed
      Failed();
      failure = ReadFailure::kReadError;
      return std::nullopt;
    }
    if (got == 0) break;
    if (got > max_bytes - text.size()) {
      failure = ReadFailure::kTooLarge;
      return std::nullopt;
    }
    text.append(buffer, got);
  }
  failure = ReadFailure::kNone;
  return text;
}

namespace {

bool WriteInPlace(const std::string& path, const std::vector<std::uint8_t>& bytes, bool durable) {
  Reason().clear();
  const std::wstring name = Wide(path);
  if (name.empty()) return Failed(ERROR_INVALID_NAME);
  // The folder part, ':' included: the temporary file of "C:menu.png" goes to C:'s current folder.
  const std::size_t slash = name.find_last_of(L"/\\:");
  const std::wstring folder = slash == std::wstring::npos ? L"" : name.substr(0, slash + 1);
  // Written beside the file under a name made anew (never an existing file opened) and then put
  // in its place, so that the file is either the old one or the whole new one, never a part.
  static std::atomic<unsigned> serial = 0;  // the sender of a lesson's drops writes too
  std::wstring temporary;
  HANDLE made = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && made == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = folder + L".bombdrop-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(serial++) + L".tmp";
    made = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return Failed();
  }
  if (made == INVALID_HANDLE_VALUE) return Failed();
  bool ok;
  {
    const Handle file{made};
    ok = WriteAll(file.h, bytes.data(), bytes.size());
    if (durable && ok && !FlushFileBuffers(file.h)) ok = Failed();
  }
  ok = ok && (MoveFileExW(temporary.c_str(), name.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
              Failed());
  if (!ok) DeleteFileW(temporary.c_str());
  return ok;
}

}  // namespace

bool WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  return WriteInPlace(path, bytes, false);
}

// MOVEFILE_WRITE_THROUGH returns once the new name is on the disk.
bool WriteWholeFileDurably(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  return WriteInPlace(path, bytes, true);
}

std::string ProgramDataFolder() {
  Reason().clear();
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (!local || !*local) {
    Failed(ERROR_PATH_NOT_FOUND);
    return "";
  }
  std::wstring folder = local;
  if (!NeedsSeparator(folder)) folder.pop_back();
  folder += L"\\bombdrop";
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    Failed();
    return "";
  }
  const int size = WideCharToMultiByte(CP_UTF8, 0, folder.data(), static_cast<int>(folder.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  if (size > 0)
    WideCharToMultiByte(CP_UTF8, 0, folder.data(), static_cast<int>(folder.size()), utf8.data(),
                        size, nullptr, nullptr);
  return utf8;
}

bool IsWritableFolder(const std::string& path) {
  Reason().clear();
  const std::wstring name = Wide(path);
  if (name.empty()) return Failed(path.empty() ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_NAME);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Failed();
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return Failed(ERROR_DIRECTORY);
  // Whether a file can be made there is only known by making one: access rights, a read-only
  // medium and the folder's own attribute all have their say.
  const std::wstring probe = name + (NeedsSeparator(name) ? L"\\" : L"") + L".bombdrop-probe-" +
                             std::to_wstring(GetCurrentProcessId());
  const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Failed();
  CloseHandle(file);
  return true;
}

const std::string& FileFailureReason() {
  return Reason();
}

// The standard handles of a Windows program are its console's or none at all: nothing there
// takes their place.
void OpenMissingStandardStreams() {}

bool PathFitsTheSystem(const std::string& path) {
  constexpr std::size_t kLongPathUnits = 32767;  // with the terminating zero
  const std::wstring name = Wide(path);
  if (name.empty()) return true;  // no name at all: opening it says so
  if (name.rfind(L"\\\\?\\", 0) == 0) return name.size() < kLongPathUnits;
  // Windows 10 1607 on, when long paths are turned on and the manifest asks for them.
  using LongPathsEnabled = BOOLEAN(WINAPI*)();
  const auto enabled = reinterpret_cast<LongPathsEnabled>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlAreLongPathsEnabled")));
  const std::size_t limit = enabled && enabled() ? kLongPathUnits : MAX_PATH;
  // The limit holds for the full path, which a relative one becomes: its length with the zero.
  const DWORD full = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  return full != 0 && full <= limit;
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
  return folder + (NeedsSeparator(folder) ? "\\" : "") + name;
}

}  // namespace bombdrop
