/*
 * Finds where the server's files lie by default and makes a database location fit to print. The
 * page is looked for relative to the running executable, the database in the program's data
 * folder. A folder that cannot be found comes back as an empty string, which the callers turn into
 * an empty result.
 */
#include "class/locations.h"

#include "platform/files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace bombdrop::classroom {
namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

#ifdef _WIN32
std::string ProgramFolder() {
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  // A return equal to the buffer size means the path was cut off.
  if (length == 0 || length >= path.size()) return {};
  // The first call only counts the UTF-8 bytes; with an explicit length no terminator is counted.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(length), nullptr,
                                        0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(length), utf8.data(), bytes,
                      nullptr, nullptr);
  return FolderOf(utf8);
}
#else
std::string ProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  // readlink cuts silently and writes no terminator, so a full buffer counts as failure and the
  // length sets the string's end.
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(length));
  return FolderOf(path);
}
#endif

// In the data folder the native program keeps its lessons' drops in too.
std::string DefaultDatabase() {
  const std::string folder = ProgramDataFolder();
  return folder.empty() ? std::string() : PathInFolder(folder, "class.sqlite");
}

std::vector<std::string> DefaultPagePaths() {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return {};
  return {PathInFolder(folder, "bombdrop.html"),
          PathInFolder(PathInFolder(PathInFolder(PathInFolder(folder, ".."), "share"), "bombdrop"),
                       "bombdrop.html")};
}

std::string PrintableDatabase(const std::string& where) {
  const std::size_t scheme = where.find("://");
  if (scheme == std::string::npos) return where;
  const std::size_t at = where.find('@', scheme);
  const std::size_t colon = where.find(':', scheme + 3);
  if (at == std::string::npos || colon == std::string::npos || colon > at) return where;
  return where.substr(0, colon) + where.substr(at);
}

}  // namespace bombdrop::classroom
