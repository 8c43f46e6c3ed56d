#include "platform/stream_text.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <string>
#endif

namespace bombdrop {

#ifdef _WIN32
namespace {

// The console's own call takes UTF-16; one character that is not UTF-8 becomes U+FFFD.
bool WriteToConsole(HANDLE console, std::string_view utf8) {
  if (utf8.empty()) return true;
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (length <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  // In parts: old consoles refuse one very long write.
  for (std::size_t at = 0; at < wide.size();) {
    const DWORD part = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
    DWORD written = 0;
    if (!WriteConsoleW(console, wide.data() + at, part, &written, nullptr) || written == 0)
      return false;
    at += written;
  }
  return true;
}

}  // namespace

bool WriteToStream(std::FILE* stream, std::string_view utf8) {
  const int descriptor = _fileno(stream);
  const auto handle =
      descriptor >= 0 ? reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)) : INVALID_HANDLE_VALUE;
  DWORD mode = 0;
  if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
    std::fflush(stream);  // whatever went through the C library before comes first
    return WriteToConsole(handle, utf8);
  }
  return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
}
#else
bool WriteToStream(std::FILE* stream, std::string_view utf8) {
  return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
}
#endif

}  // namespace bombdrop
