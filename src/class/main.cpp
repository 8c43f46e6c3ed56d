// bombdrop-class: the lesson's server on the teacher's computer. It serves the page to the
// pupils' browsers, keeps every pupil's drops in the database and feeds the teacher's page
// (docs/class.md).
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "class/addresses.h"
#include "class/class_messages.h"
#include "class/http_listener.h"
#include "class/locations.h"
#include "class/page.h"
#include "class/server.h"
#include "class/store.h"
#include "platform/files.h"
#include "platform/options.h"
#include "platform/stream_text.h"

#ifdef _WIN32
// windows.h first, out of the sorting: shellapi.h builds on its declarations.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on
#else
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace {

using namespace bombdrop;
using namespace bombdrop::classroom;

// The messages go out through WriteToStream: a Windows console shows the Russian ones only when
// given them as Unicode.
void Say(const std::string& line) {
  WriteToStream(stdout, line + "\n");
  std::fflush(stdout);
}

void Complain(const std::string& line) {
  WriteToStream(stderr, line + "\n");
}

std::atomic<bool> stop_asked{false};
std::atomic<bool> stopped{false};

extern "C" void AskToStop(int) {
  stop_asked = true;
}

#ifdef _WIN32
// Ctrl+C, Ctrl+Break, the console closed, the user logging off: the server stops as on SIGTERM.
// Windows ends the process once this returns from a close, so it waits for the stop to finish.
BOOL WINAPI ConsoleEvent(DWORD) {
  stop_asked = true;
  for (int waited = 0; waited < 50 && !stopped; ++waited) Sleep(100);
  return TRUE;
}
#endif

void CatchStopSignals() {
  std::signal(SIGINT, AskToStop);
  std::signal(SIGTERM, AskToStop);
#ifdef _WIN32
  SetConsoleCtrlHandler(ConsoleEvent, TRUE);
  SetConsoleOutputCP(CP_UTF8);
#else
  // A client gone mid-answer is the socket's error, not the end of the server.
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

void OpenInBrowser(const std::string& url, MessageLanguage language) {
#ifdef _WIN32
  const int length = MultiByteToWideChar(CP_UTF8, 0, url.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, url.c_str(), -1, wide.data(), length);
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result <= 32) Complain(ClassSay(language, ClassMessage::kCannotOpenBrowser));
#else
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    Complain(ClassSay(language, ClassMessage::kCannotOpenBrowser));
    return;
  }
  // xdg-open hands the address to the browser and ends; its end is collected at once so that no
  // zombie stays.
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
#endif
}

struct Options {
  int port = kClassDefaultPort;
  std::string listen = "0.0.0.0";
  bool listen_given = false;
  std::string database;
  std::string page;
  std::string tls_certificate;
  std::string tls_key;
  std::string trusted_proxy;
  bool open = false;
  bool help = false;
  bool version = false;
  MessageLanguage language = MessageLanguageOfSystem();
};

// The options, or nullopt after saying what is wrong with them.
std::optional<Options> ReadOptions(int argc, char** argv) {
  Options options;
  // The language is read first so that every other complaint is in it.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--language") == 0) {
      const std::string value = argv[i + 1];
      options.language = value == "ru" ? MessageLanguage::kRussian : MessageLanguage::kEnglish;
    }
  }
  const auto fail = [&](ClassMessage message, std::string_view name, std::string_view value) {
    Complain(ClassSay(options.language, message, {{name, value}}));
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--help" || option == "-h") {
      options.help = true;
      continue;
    }
    if (option == "--version") {
      options.version = true;
      continue;
    }
    if (option == "--open") {
      options.open = true;
      continue;
    }
    const char* const valued[] = {"--port",     "--listen",  "--database",    "--page",
                                  "--tls-cert", "--tls-key", "--trust-proxy", "--language"};
    bool known = false;
    for (const char* name : valued) known = known || option == name;
    if (!known) return fail(ClassMessage::kBadOption, "option", option);
    if (i + 1 >= argc) return fail(ClassMessage::kMissingValue, "option", option);
    const std::string value = argv[++i];
    if (option == "--port") {
      char* end = nullptr;
      const long port = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || port < 0 || port > 65535) {
        return fail(ClassMessage::kBadPort, "value", value);
      }
      options.port = static_cast<int>(port);
    } else if (option == "--listen") {
      options.listen = value;
      options.listen_given = true;
    } else if (option == "--database") {
      options.database = value;
    } else if (option == "--page") {
      options.page = value;
    } else if (option == "--tls-cert") {
      options.tls_certificate = value;
    } else if (option == "--tls-key") {
      options.tls_key = value;
    } else if (option == "--trust-proxy") {
      options.trusted_proxy = value;
    } else if (!LanguageFromText(value)) {
      return fail(ClassMessage::kBadLanguage, "value", value);
    }
  }
  if (options.tls_certificate.empty() != options.tls_key.empty()) {
    Complain(ClassSay(options.language, ClassMessage::kTlsPair));
    return std::nullopt;
  }
  return options;
}

bool IsAnyAddress(const std::string& address) {
  return address == "0.0.0.0" || address == "::" || address == "[::]";
}

int Serve(const Options& options) {
  const MessageLanguage language = options.language;
  const std::string where = options.database.empty() ? DefaultDatabase() : options.database;
  if (where.empty()) {
    Complain(ClassSay(language, ClassMessage::kDatabaseFailed,
                      {{"where", "bombdrop/class.sqlite"}, {"reason", FileFailureReason()}}));
    return 1;
  }
  const std::string printable = PrintableDatabase(where);
  std::unique_ptr<Store> store;
  try {
    store = OpenStore(where);
  } catch (const NewerSchemaError& error) {
    Complain(ClassSay(language, ClassMessage::kNewerDatabase,
                      {{"where", printable}, {"found", std::to_string(error.found)}}));
    return 1;
  } catch (const StoreError& error) {
    Complain(ClassSay(language, ClassMessage::kDatabaseFailed,
                      {{"where", printable}, {"reason", error.what()}}));
    return 1;
  }

  ServerSettings settings;
  const std::vector<std::string> page_paths =
      options.page.empty() ? DefaultPagePaths() : std::vector<std::string>{options.page};
  std::string page_found;
  settings.page = LoadPage(page_paths, page_found);
  settings.trusted_proxy = options.trusted_proxy;
  settings.https = !options.tls_certificate.empty();
  settings.first_lesson_title = ClassSay(language, ClassMessage::kFirstLessonTitle);

  std::optional<ClassServer> server;
  try {
    server.emplace(*store, settings);
  } catch (const StoreError& error) {
    Complain(ClassSay(language, ClassMessage::kDatabaseFailed,
                      {{"where", printable}, {"reason", error.what()}}));
    return 1;
  }
  HttpListener listener(*server);
  std::string why;
  const int port =
      listener.Bind({options.listen, options.port, options.tls_certificate, options.tls_key}, why);
  if (port < 0) {
    if (why.empty()) why = std::strerror(errno);
    Complain(ClassSay(
        language, ClassMessage::kCannotListen,
        {{"address", options.listen}, {"port", std::to_string(options.port)}, {"reason", why}}));
    return 1;
  }

  Say(ClassSay(language, ClassMessage::kDatabase, {{"where", printable}}));
  if (settings.page) {
    Say(ClassSay(language, ClassMessage::kPage, {{"path", page_found}}));
  } else {
    std::string paths;
    for (const std::string& path : page_paths) paths += (paths.empty() ? "" : ", ") + path;
    Say(ClassSay(language, ClassMessage::kNoPage, {{"paths", paths}}));
  }
  const std::string scheme = settings.https ? "https" : "http";
  std::vector<std::string> pupils_addresses;
  if (IsAnyAddress(options.listen)) {
    for (const std::string& address : NetworkAddresses()) {
      const bool loopback = address.rfind("127.", 0) == 0 || address == "::1";
      if (!loopback) pupils_addresses.push_back(address);
    }
    if (pupils_addresses.empty()) pupils_addresses.push_back("127.0.0.1");
  } else {
    pupils_addresses.push_back(options.listen);
  }
  for (const std::string& address : pupils_addresses) {
    Say(ClassSay(language, ClassMessage::kPupilsAddress,
                 {{"url", AddressUrl(scheme, address, port)}}));
  }
  // The teacher opens his page on this computer: through the loopback address when the server
  // listens there too.
  const std::string teacher_host = IsAnyAddress(options.listen) ? "127.0.0.1" : options.listen;
  const std::string teacher_url =
      AddressUrl(scheme, teacher_host, port) + "teacher#key=" + server->TeacherKey();
  Say(ClassSay(language, ClassMessage::kTeachersAddress, {{"url", teacher_url}}));
  Say(ClassSay(language, ClassMessage::kStopHint));
  // The one line that stays the same in every language, for scripts and tests.
  Say("listening on " + options.listen + ":" + std::to_string(port));

  std::thread watcher([&] {
    while (!stop_asked) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Say(ClassSay(language, ClassMessage::kStopping));
    listener.Stop();
  });
  if (options.open) OpenInBrowser(teacher_url, language);
  listener.Run();
  stop_asked = true;  // the listener ended on its own (a socket error): the watcher ends too
  watcher.join();
  server.reset();
  store.reset();
  Say(ClassSay(language, ClassMessage::kStopped));
  stopped = true;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CatchStopSignals();
  const std::optional<Options> options = ReadOptions(argc, argv);
  if (!options) return 2;
  if (options->help) {
    Say(ClassSay(options->language, ClassMessage::kUsage,
                 {{"port", std::to_string(kClassDefaultPort)}}));
    return 0;
  }
  if (options->version) {
    Say(std::string("bombdrop-class ") + BOMBDROP_VERSION);
    return 0;
  }
  return Serve(*options);
}
