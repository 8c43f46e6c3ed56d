// bombdrop-replay: runs the whole program without a window, fed by a key script, and writes
// snapshots of the screen as PNG files and its words as text files.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/class_client/class_session.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/options.h"
#include "platform/stream_text.h"
#include "replay_run.h"
#include "texts/messages.h"

namespace {

// A refusal: one line on standard error, status 2.
int Refuse(const std::string& message) {
  bombdrop::WriteToStream(stderr, "bombdrop-replay: " + message + "\n");
  return 2;
}

int Misuse(const std::string& message) {
  return Refuse(bombdrop::Say(bombdrop::Message::kSeeHelpReplay, {{"message", message}}));
}

std::string ReadFailureText(bombdrop::ReadFailure failure) {
  using bombdrop::Message, bombdrop::Say;
  switch (failure) {
    case bombdrop::ReadFailure::kIsFolder:
      return Say(Message::kReadIsFolder);
    case bombdrop::ReadFailure::kTooLarge:
      return Say(Message::kReadTooLarge, {{"bytes", std::to_string(bombdrop::kScriptLimitBytes)}});
    case bombdrop::ReadFailure::kReadError:
      return Say(Message::kReadError);
    case bombdrop::ReadFailure::kIsDevice:
      return Say(Message::kReadIsDevice);
    case bombdrop::ReadFailure::kIsTerminal:
      return Say(Message::kReadIsTerminal);
    case bombdrop::ReadFailure::kNoWriter:
      return Say(Message::kReadNoWriter);
    default:
      return Say(Message::kReadCannotOpen);
  }
}

// Standard output holds the usage or the version: a write that failed (a full disk) is a failure
// of the program, as for any program whose output was lost.
int Printed(bool written) {
  if (written && std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  const std::string reason = bombdrop::SystemReason(errno);
  bombdrop::WriteToStream(stderr,
                          bombdrop::Say(bombdrop::Message::kCannotWriteOutput,
                                        {{"program", "bombdrop-replay"}, {"reason", reason}}) +
                              "\n");
  return 1;
}

int Run(const std::vector<std::string>& given) {
  using bombdrop::Message, bombdrop::Say;
  const std::vector<std::string> args =
      bombdrop::OptionValuesApart(given, {"--keys", "--script", "--out"});
  bombdrop::ChooseMessageLanguage(args);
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
      return Printed(bombdrop::WriteToStream(stdout, Say(Message::kReplayUsage) +
                                                         bombdrop::ProgramOptionsUsage() +
                                                         Say(Message::kReplayUsageLimits)));
    }
    if (arg == "--version") {
      return Printed(bombdrop::WriteToStream(stdout, "bombdrop-replay " BOMBDROP_VERSION "\n"));
    }
    if (arg != "--keys" && arg != "--script" && arg != "--out")
      return Misuse(Say(Message::kUnknownArgument, {{"arg", bombdrop::QuotedForMessage(arg)}}));
    if (i + 1 >= args.size()) return Misuse(Say(Message::kNoValue, {{"option", arg}}));
    const std::string& value = args[++i];
    if (arg == "--out") {
      folder = value;
    } else if (keys || script_path) {
      return Misuse(Say(Message::kTokensTwice));
    } else if (arg == "--keys") {
      keys = value;
    } else {
      script_path = value;
    }
  }
  if (!keys && !script_path) return Misuse(Say(Message::kNoTokens));
  if (script_path) {
    bombdrop::ReadFailure failure{};
    keys = bombdrop::ReadWholeFile(*script_path, bombdrop::kScriptLimitBytes, failure);
    if (!keys) {
      std::string why = ReadFailureText(failure);
      if (!bombdrop::FileFailureReason().empty()) why += " (" + bombdrop::FileFailureReason() + ")";
      return Refuse(Say(Message::kCannotReadScript,
                        {{"path", bombdrop::QuotedPathForMessage(*script_path)}, {"why", why}}));
    }
  }
  if (!bombdrop::IsWritableFolder(folder))
    return Refuse(bombdrop::WithFileFailureReason(
        Say(Message::kCannotWriteFolder, {{"path", bombdrop::QuotedPathForMessage(folder)}})));
  bombdrop::ReplayOptions options;
  options.folder = folder;
  options.script = script_path.has_value();
  options.keep_snapshots = false;
  options.variant = program.variant;
  options.language = program.language;
  if (program.class_server) {
    // The drops typed are sent before the runner exits, so that a test finds them on the server.
    constexpr int kSendWaitMs = 10000;
    options.program = [&program](bombdrop::Backend& backend) {
      bombdrop::RunProgramInClass(backend, program, kSendWaitMs);
    };
  }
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
    return Refuse(bombdrop::Say(bombdrop::Message::kOutOfMemory));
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
