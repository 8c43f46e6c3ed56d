// Text for standard output and error: the program's texts are UTF-8, and a Windows console shows
// them only when given them as Unicode (as bytes it reads them in its own code page, 866 on a
// Russian system).
#pragma once

#include <cstdio>
#include <string_view>

namespace bombdrop {

// Writes the UTF-8 text `utf8` to `stream`: where the stream is a Windows console, as Unicode
// through the console itself; anywhere else (a pipe, a file, a terminal on Linux) as the UTF-8
// bytes. False when it could not be written.
bool WriteToStream(std::FILE* stream, std::string_view utf8);

}  // namespace bombdrop
