// bombdrop-replay: runs the whole program without a window, fed by a key script, and writes
// snapshots of the screen as PNG files and its words as text files.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/options.h"
#include "platform/stream_text.h"
#include "replay_run.h"

namespace {

constexpr const char* kUsage =
    "usage: bombdrop-replay --keys \"TOKENS\" [--out DIR] [--variant N]\n"
    "       bombdrop-replay --script FILE [--out DIR] [--variant N]\n"
    "       bombdrop-replay --help | --version\n"
    "\n"
    "Runs the program without a window, fed by the key tokens, and writes each snap:NAME and\n"
    "shot:NAME as DIR/NAME.png (DIR defaults to the current folder). Each text:NAME is\n"
    "written at the moment a snap: would be, as DIR/NAME.txt: the 80x25 text grid as the\n"
    "program printed it, 25 lines of UTF-8 with the blanks at their ends cut.\n"
    "\n"
    "The program's own options, as the window takes them:\n";

constexpr const char* kUsageLimits =
    "\n"
    "Limits: the tokens (or the script file) at most 1 MiB; the waits, and the program time of a\n"
    "run, at most 24 hours; a snapshot name at most 251 bytes of UTF-8, without control\n"
    "characters, / \\ < > : \" | ? * or a device name such as con or nul. A script is a file\n"
    "or a pipe that a program writes to; a pipe is read until its writer closes it.\n"
    "\n"
    "Exit status: 0 when the tokens are used up or the program ends by itself, 70 after a\n"
    "program stop, 2 when the arguments or the tokens are refused (nothing runs) or the run\n"
    "fails (a snapshot not written, or the program ended before it; the program time limit\n"
    "passed; out of memory), 1 when this text cannot be written.\n";

// A refusal: one line on standard error, status 2.
int Refuse(const std::string& message) {
  bombdrop::WriteToStream(stderr, "bombdrop-replay: " + message + "\n");
  return 2;
}

int Misuse(const std::string& message) {
  return Refuse(message + " (bombdrop-replay --help gives the usage)");
}

std::string ReadFailureText(bombdrop::ReadFailure failure) {
  switch (failure) {
    case bombdrop::ReadFailure::kIsFolder:
      return "it is a folder";
    case bombdrop::ReadFailure::kTooLarge:
      return "it is longer than the limit of " + std::to_string(bombdrop::kScriptLimitBytes) +
             " bytes (1 MiB)";
    case bombdrop::ReadFailure::kReadError:
      return "reading it failed";
    case bombdrop::ReadFailure::kIsDevice:
      return "it is a device, not a file or a pipe";
    case bombdrop::ReadFailure::kIsTerminal:
      return "it is a terminal, not a file or a pipe";
    case bombdrop::ReadFailure::kNoWriter:
      return "it is a named pipe that no program writes to";
    default:
      return "it cannot be opened";
  }
}

// Standard output holds the usage or the version: a write that failed (a full disk) is a failure
// of the program, as for any program whose output was lost.
int Printed(bool written) {
  if (written && std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "bombdrop-replay: cannot write to standard output: %s\n",
               std::strerror(errno));
  return 1;
}

int Run(const std::vector<std::string>& args) {
  std::optional<std::string> keys, script_path;
  std::string folder = ".";
  bombdrop::ProgramOptions program;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string refusal;
    const bombdrop::OptionTaken taken = bombdrop::TakeProgramOption(args, i, program, refusal);
    if (taken == bombdrop::OptionTaken::kRefused) return Misuse(refusal);
    if (taken == bombdrop::OptionTaken::kTaken) {
      ++i;
      continue;
    }
    if (arg == "--help") {
      return Printed(bombdrop::WriteToStream(
          stdout, std::string(kUsage) + bombdrop::kProgramOptionsUsage + kUsageLimits));
    }
    if (arg == "--version") {
      return Printed(bombdrop::WriteToStream(stdout, "bombdrop-replay " BOMBDROP_VERSION "\n"));
    }
    if (arg != "--keys" && arg != "--script" && arg != "--out")
      return Misuse("unknown argument " + bombdrop::QuotedForMessage(arg));
    if (i + 1 >= args.size()) return Misuse("no value after " + arg);
    const std::string& value = args[++i];
    if (arg == "--out") {
      folder = value;
    } else if (keys || script_path) {
      return Misuse("give the tokens once: --keys or --script");
    } else if (arg == "--keys") {
      keys = value;
    } else {
      script_path = value;
    }
  }
  if (!keys && !script_path) return Misuse("no tokens: give --keys or --script");
  if (script_path) {
    bombdrop::ReadFailure failure{};
    keys = bombdrop::ReadWholeFile(*script_path, bombdrop::kScriptLimitBytes, failure);
    if (!keys) {
      std::string why = ReadFailureText(failure);
      if (!bombdrop::FileFailureReason().empty()) why += " (" + bombdrop::FileFailureReason() + ")";
      return Refuse("cannot read script " + bombdrop::QuotedPathForMessage(*script_path) + ": " +
                    why);
    }
  }
  if (!bombdrop::IsWritableFolder(folder))
    return Refuse(bombdrop::WithFileFailureReason("cannot write snapshots to folder " +
                                                  bombdrop::QuotedPathForMessage(folder)));
  bombdrop::ReplayOptions options;
  options.folder = folder;
  options.script = script_path.has_value();
  options.keep_snapshots = false;
  options.variant = program.variant;
  const bombdrop::ReplayResult result = bombdrop::RunReplay(*keys, options);
  if (!result.error.empty()) Refuse(result.error);
  return result.status;
}

}  // namespace

// The runner itself, on its arguments (UTF-8, without the program's name).
int ReplayMain(const std::vector<std::string>& args) {
  try {
    return Run(args);
  } catch (const std::bad_alloc&) {
    return Refuse("out of memory");
  }
}

#ifndef _WIN32
int main(int argc, char** argv) {
  bombdrop::OpenMissingStandardStreams();
  return ReplayMain(std::vector<std::string>(argv + 1, argv + argc));
}
#endif

#ifdef _WIN32
#include <windows.h>

// Windows gives the arguments as UTF-16; the runner takes them as UTF-8, and its messages reach
// a console as Unicode (WriteToStream), whatever the console's code page.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(size > 0 ? static_cast<std::size_t>(size) : 1u, '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, arg.data(), size, nullptr, nullptr);
    arg.pop_back();  // the terminating zero
    args.push_back(std::move(arg));
  }
  return ReplayMain(args);
}
#endif
