// The program: a window, the display drawn into it, the scenario run until it ends the process.
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "app/scenario.h"
#ifdef BOMBDROP_CLASS_CLIENT
#include "platform/class_client/class_session.h"
#endif
#include "display/surface.h"
#include "platform/message_quote.h"
#include "platform/options.h"
#include "platform/stream_text.h"
#include "platform/window.h"
#include "texts/messages.h"
#include "texts/texts.h"

namespace {

// The usage, in the messages' language.
std::string Usage() {
  using bombdrop::Message, bombdrop::Say;
#ifdef _WIN32
  const Message platform = Message::kWindowUsageWindows;
#else
  const Message platform = Message::kWindowUsageDisplay;
#endif
  return Say(Message::kWindowUsage) + Say(platform) + bombdrop::ProgramOptionsUsage() +
         Say(Message::kWindowUsageEnd);
}

// The usage or the version on standard output: a write that failed (a full disk) is a failure of
// the program, as for any program whose output was lost.
int Printed(bool written) {
  if (written && std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  const std::string reason = bombdrop::SystemReason(errno);
  bombdrop::WriteToStream(stderr, bombdrop::Say(bombdrop::Message::kCannotWriteOutput,
                                                {{"program", "bombdrop"}, {"reason", reason}}) +
                                      "\n");
  return 1;
}

int Refuse(const std::string& message) {
  bombdrop::WriteToStream(stderr, "bombdrop: " + message + "\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace bombdrop;
  const std::vector<std::string> args = OptionValuesApart({argv + 1, argv + argc});
  ChooseMessageLanguage(args);
  ProgramOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "--version") {
      // Alone, or with the language it is to be written in (bombdrop --language uk --help): any
      // other argument beside it is named, so that a mistyped one is not passed over in silence.
      for (std::size_t j = 0; j < args.size(); ++j) {
        if (j == i) continue;
        if (args[j] == "--language") {
          ProgramOptions language_only;
          std::string refusal;
          if (TakeProgramOption(args, j, language_only, refusal) == OptionTaken::kRefused)
            return Refuse(Say(Message::kSeeHelpWindow, {{"message", refusal}}));
          ++j;
          continue;
        }
        return Refuse(
            Say(Message::kSeeHelpWindow,
                {{"message", Say(Message::kHelpAlone,
                                 {{"option", arg},
                                  {"arg", QuotedForMessage(args[j], 41, QuoteStyle::kAscii)}})}}));
      }
      if (arg == "--help") return Printed(WriteToStream(stdout, Usage()));
      return Printed(WriteToStream(stdout, "bombdrop " BOMBDROP_VERSION "\n"));
    }
    std::string refusal;
    switch (TakeProgramOption(args, i, options, refusal)) {
      case OptionTaken::kTaken:
        ++i;
        continue;
      case OptionTaken::kRefused:
        return Refuse(Say(Message::kSeeHelpWindow, {{"message", refusal}}));
      case OptionTaken::kNotOurs:
        return Refuse(
            Say(Message::kSeeHelpWindow,
                {{"message", Say(Message::kUnknownArgumentWindow,
                                 {{"arg", QuotedForMessage(arg, 41, QuoteStyle::kAscii)}})}}));
    }
  }
#ifndef BOMBDROP_CLASS_CLIENT  // the page, which joins a lesson by a client of its own
  if (options.class_server) return Refuse(Say(Message::kClassNotBuiltIn));
#endif
  SetLanguage(options.language);
  const auto backend = OpenWindowBackend(WindowTitle(options));
  if (!backend) return 1;
  StartDisplay(*backend);
  try {
#ifdef BOMBDROP_CLASS_CLIENT
    if (options.class_server) RunProgramInClass(*backend, options);
#endif
    RunProgram(options.variant);
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return 0;
}
