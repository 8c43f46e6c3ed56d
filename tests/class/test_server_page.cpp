// What bombdrop-class serves besides its interface: the pupils' page with its class mark and a
// policy that lets only its own inline scripts and styles run, the teacher's page, and a plain
// explanation when it has no page; the same over HTTPS; and how it says what is wrong with its
// command line.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <fstream>

#include "class/class_messages.h"
#include "class/page.h"
#include "server_process.h"

namespace bombdrop::classroom::testing {
namespace {

// Checks a running class server from outside and two of its helpers from inside. Three tests start
// a server on a database in a temporary folder, send it requests and compare status, headers and
// body. A fourth runs the program with bad arguments and reads its exit status and output. The
// hash and message tests call the class code directly, without a server. Each test makes its own
// folder or data, so they may run in any order.
std::string Directive(const std::string& policy, const std::string& name) {
  // The space after the name keeps "script-src" from matching a longer name such as
  // "script-src-elem".
  const std::size_t at = policy.find(name + " ");
  if (at == std::string::npos) return {};
  // The last directive has no ';' after it: find then gives npos, and substr cuts the oversized
  // count at the end. In "default-src 'none'; script-src 'self'" the second name starts at 20 and
  // "script-src 'self'" comes back.
  return policy.substr(at, policy.find(';', at) - at);
}

// The page test builds its expected policy with HashSource, so a wrong digest could agree with
// itself there. This value from outside pins the algorithm, the base64 form and the single quotes
// around the source.
TEST(ClassPage, TheHashOfAnInlineScriptIsTheOneBrowsersCompute) {
  // The example of the Content Security Policy recommendation.
  EXPECT_EQ(HashSource("alert('Hello, world.');"),
            "'sha256-qznLcsROx4GACP2dm0UCKCzCG+HiZ1guq6ZZDob/Tng='");
}

TEST(ClassPage, ThePageIsMarkedAndOnlyItsOwnInlineCodeMayRun) {
  TempFolder folder;
  ServerProcess server(folder.File("class.sqlite"), {"--page", WriteTestPage(folder)});
  ASSERT_TRUE(server.started());
  const Reply page = server.Send({"GET", "/", {}, "", "127.0.0.1"});
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(page.Header("Content-Type"), "text/html; charset=utf-8");
  // The mark must stand directly behind the head tag, and the tag must keep the capitals it is
  // searched with here.
  EXPECT_NE(page.body.find("<HEAD><meta name=\"bombdrop-class\" content=\"1\">"), std::string::npos)
      << page.body;
  const std::string policy = page.Header("Content-Security-Policy");
  EXPECT_EQ(Directive(policy, "default-src"), "default-src 'none'");
  // Whole directives are compared, so one extra source, such as a second hash or 'unsafe-inline',
  // fails the test. 'wasm-unsafe-eval' lets the page compile WebAssembly without opening
  // JavaScript's eval.
  EXPECT_EQ(Directive(policy, "script-src"),
            "script-src " + HashSource("document.title='x';") + " 'wasm-unsafe-eval'")
      << "the inline script alone, not the one loaded by src";
  EXPECT_EQ(Directive(policy, "style-src"), "style-src " + HashSource("body{margin:0}"));
  // The last three do not fall back to default-src, so 'none' there would not restrict them and
  // they must be written out. Images and connections do fall back, and without their own entries
  // they would be blocked.
  for (const char* directive : {"img-src data:", "connect-src 'self'", "base-uri 'none'",
                                "form-action 'none'", "frame-ancestors 'none'"}) {
    EXPECT_NE(policy.find(directive), std::string::npos) << policy;
  }
  EXPECT_EQ(page.Header("X-Content-Type-Options"), "nosniff");
  EXPECT_EQ(page.Header("Referrer-Policy"), "no-referrer");

  for (const char* path : {"/teacher", "/teacher.js", "/teacher.css"}) {
    SCOPED_TRACE(path);
    const Reply file = server.Send({"GET", path, {}, "", "127.0.0.1"});
    EXPECT_EQ(file.status, 200);
    // The teacher's page loads its script from the server as a file, so 'self' is enough and no
    // hash is needed.
    EXPECT_EQ(Directive(file.Header("Content-Security-Policy"), "script-src"), "script-src 'self'");
  }
  const Reply teacher = server.Send({"GET", "/teacher", {}, "", "127.0.0.1"});
  // Under script-src 'self' a browser refuses inline scripts, so one left in the page would
  // silently not run.
  EXPECT_EQ(teacher.body.find("<script>"), std::string::npos) << "no inline script";
  const Reply script = server.Send({"GET", "/teacher.js", {}, "", "127.0.0.1"});
  EXPECT_EQ(script.body.find("innerHTML"), std::string::npos) << "names are set as text";
}

TEST(ClassPage, WithoutAPageTheServerRunsAndSaysSoOnce) {
  TempFolder folder;
  // The folder exists but the file does not, and a missing page must not keep the server from
  // starting.
  ServerProcess server(folder.File("class.sqlite"), {"--page", folder.File("missing.html")});
  ASSERT_TRUE(server.started());
  const Reply root = server.Send({"GET", "/", {}, "", "127.0.0.1"});
  EXPECT_EQ(root.status, 200);
  EXPECT_EQ(root.Header("Content-Type"), "text/plain; charset=utf-8");
  EXPECT_NE(root.body.find("--page"), std::string::npos) << root.body;
  // Joining still works, since the interface does not depend on the page.
  EXPECT_EQ(server.Send({"POST", "/api/join", {}, JoinBody("Вера"), "127.0.0.1"}).status, 200);
  // The server is stopped before its output is read, so a second notice printed late would be
  // counted too.
  EXPECT_EQ(server.Stop(), 0);
  const std::string& output = server.output();
  const std::size_t first = output.find("No page");
  EXPECT_NE(first, std::string::npos) << output;
  EXPECT_EQ(output.find("No page", first + 1), std::string::npos) << output;
  // The search starts 70 characters after "#key=" begins, which passes over the key standing right
  // behind that mark and finds a further copy.
  EXPECT_EQ(output.find(server.key(), output.find("#key=") + 70), std::string::npos)
      << "the key is printed in the teacher's address only";
}

TEST(ClassPage, OverHttpsWithTheCertificateGiven) {
  TempFolder folder;
  const std::string certificate = folder.File("cert.pem");
  const std::string key = folder.File("key.pem");
  // A self-signed certificate for one day; -nodes leaves the key unencrypted, so loading it asks
  // for no passphrase.
  const Finished made =
      RunToEnd({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj",
                "/CN=127.0.0.1", "-days", "1", "-keyout", key, "-out", certificate},
               std::chrono::seconds(60));
  if (made.status != 0) GTEST_SKIP() << "no certificate made: " << made.output;
  ServerProcess server(folder.File("class.sqlite"), {"--tls-cert", certificate, "--tls-key", key,
                                                     "--page", WriteTestPage(folder)});
  ASSERT_TRUE(server.started());
  EXPECT_NE(server.output().find("https://127.0.0.1:"), std::string::npos) << server.output();
  httplib::SSLClient client("127.0.0.1", server.port());
  // No authority signed this certificate, so verification would end the connection before any
  // request.
  client.enable_server_certificate_verification(false);
  const auto page = client.Get("/");
  ASSERT_TRUE(page) << httplib::to_string(page.error());
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("bombdrop-class"), std::string::npos);
  // The Origin names the https scheme and the port really in use, as a browser would send it from
  // this page.
  const auto joined =
      client.Post("/api/join", {{"Origin", "https://127.0.0.1:" + std::to_string(server.port())}},
                  JoinBody("Тимур"), "application/json");
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->status, 200) << joined->body;
  EXPECT_EQ(Exchange(server.port(), "GET / HTTP/1.1\r\n\r\n").status, 0) << "no plain HTTP";
  EXPECT_EQ(server.Stop(), 0);

  // The key file is good and only the certificate is missing, so the failure can come from nothing
  // else in the pair. It ends with 1, while a bad command line ends with 2.
  const Finished unreadable = RunToEnd(
      {BOMBDROP_CLASS_SERVER, "--port", "0", "--listen", "127.0.0.1", "--database",
       folder.File("class.sqlite"), "--tls-cert", folder.File("none.pem"), "--tls-key", key},
      std::chrono::seconds(20));
  EXPECT_EQ(unreadable.status, 1) << unreadable.output;
  EXPECT_NE(unreadable.output.find("certificate"), std::string::npos) << unreadable.output;
}

TEST(ClassPage, ABadCommandLineIsNamedInTheMessagesLanguage) {
  struct Case {
    std::vector<std::string> arguments;
    const char* says;
  };
  // 65536 is one above the highest port. The rows cover both "--name value" and "--name=value",
  // and a language code in capitals. In the row with "--port=80x" before "--language=uk" the
  // complaint is still in Ukrainian, so the language has to be settled before any error is worded.
  const Case cases[] = {
      {{"--port", "65536"}, "65536"},
      {{"--port", "80x"}, "80x"},
      {{"--port"}, "needs a value"},
      {{"--language", "de"}, "«de»"},
      {{"--tls-cert", "a.pem"}, "--tls-key"},
      {{"--frobnicate"}, "--frobnicate"},
      {{"--language", "ru", "--frobnicate"}, "Неизвестный параметр --frobnicate"},
      {{"--language", "uk", "--frobnicate"}, "Невідомий параметр --frobnicate"},
      {{"--language=BE", "--frobnicate"}, "Невядомы параметр --frobnicate"},
      {{"--port=80x", "--language=uk"}, "Порт — ціле число від 0 до 65535, а не «80x»"},
      {{"--language=de"}, "«de»"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {BOMBDROP_CLASS_SERVER};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(c.arguments.front());
    const Finished run = RunToEnd(arguments, std::chrono::seconds(10));
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

// Every message is written in every language, with the English one's placeholders.
TEST(ClassPage, EachMessageIsWrittenInEveryLanguage) {
  // Collects the placeholders with their braces, repeats included. They are sorted because a
  // translation may put them in another order: "{b} {a}" and "{a} {b}" both give {a}, {b}.
  const auto placeholders = [](std::string_view text) {
    std::vector<std::string> names;
    for (std::size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at + 1))
      names.emplace_back(text.substr(at, text.find('}', at) - at + 1));
    std::sort(names.begin(), names.end());
    return names;
  };
  // Counts through the enum by number, so the messages must run from 0 to kLastClassMessage
  // without gaps.
  for (std::size_t i = 0; i <= static_cast<std::size_t>(kLastClassMessage); ++i) {
    const auto message = static_cast<ClassMessage>(i);
    const std::string english = ClassSay(Language::kEn, message);
    EXPECT_FALSE(english.empty()) << i;
    for (std::size_t l = 0; l < kLanguageCount; ++l) {
      const std::string text = ClassSay(static_cast<Language>(l), message);
      EXPECT_FALSE(text.empty()) << l << " " << english;
      EXPECT_EQ(placeholders(text), placeholders(english)) << text;
    }
  }
}

}  // namespace
}  // namespace bombdrop::classroom::testing
