// Where bombdrop-class finds its files: the default database in the user's data folder and the
// page next to the program.
#pragma once

#include <string>
#include <vector>

namespace bombdrop::classroom {

// class.sqlite in the program's data folder (ProgramDataFolder: $XDG_DATA_HOME/bombdrop/,
// ~/.local/share/bombdrop/ when unset, %LOCALAPPDATA%\bombdrop\ on Windows), made when missing;
// "" when there is none to be had, FileFailureReason() then saying why.
std::string DefaultDatabase();

// The folder of the running program; empty when the system does not say.
std::string ProgramFolder();

// Where the page is looked for when --page is not given: next to the program, then in the
// share folder of an installation.
std::vector<std::string> DefaultPagePaths();

// `where` as it may be printed: a PostgreSQL URL's password left out.
std::string PrintableDatabase(const std::string& where);

}  // namespace bombdrop::classroom
