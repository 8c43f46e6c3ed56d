// --class takes http://HOST[:PORT] and nothing else; every other text is refused with words
// that say what the address must be.
#include <gtest/gtest.h>

#include "platform/options.h"
#include "texts/messages.h"

namespace bombdrop {
namespace {

TEST(ClassAddress, TakesAHostAndAPort) {
  const struct {
    const char* text;
    const char* host;
    int port;
  } kCases[] = {
      {"http://127.0.0.1:8866", "127.0.0.1", 8866},
      {"http://Teacher-PC", "teacher-pc", kClassDefaultPort},
      {"http://school.local:9000/", "school.local", 9000},
      {"http://a:1", "a", 1},
      {"http://a:65535", "a", 65535},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    std::string refusal;
    const std::optional<ClassAddress> address = ClassAddressFromText(c.text, refusal);
    ASSERT_TRUE(address.has_value()) << refusal;
    EXPECT_EQ(address->host, c.host);
    EXPECT_EQ(address->port, c.port);
  }
}

TEST(ClassAddress, RefusesAnythingElseSayingWhatItMustBe) {
  SetMessageLanguage(Language::kEn);
  const char* const kHostile[] = {
      "",
      "teacher-pc",
      "ftp://a",
      "http://",
      "http:///",
      "http://:8866",
      "http://a:",
      "http://a:0",
      "http://a:65536",
      "http://a:000008866",
      "http://a:80x",
      "http://a:-1",
      "http://user@a",
      "http://a/lesson",
      "http://a?x=1",
      "http://[::1]:8866",
      "http://a b",
      "http://-a",
      "http://.a",
      "http://a\n",
      "http://a\r\nHost: b",
      "http://a%2F",
      "HTTP://a",
      "http://а",  // a Cyrillic letter
  };
  for (const char* text : kHostile) {
    SCOPED_TRACE(text);
    std::string refusal;
    EXPECT_FALSE(ClassAddressFromText(text, refusal).has_value());
    EXPECT_NE(refusal.find("http://HOST"), std::string::npos) << refusal;
  }
  std::string refusal;
  EXPECT_FALSE(ClassAddressFromText("https://a:8866", refusal).has_value());
  EXPECT_NE(refusal.find("http:// only"), std::string::npos) << refusal;
}

TEST(ClassAddress, IsASharedOptionWithAValue) {
  ProgramOptions options;
  std::string refusal;
  const std::vector<std::string> args = {"--class", "http://10.0.0.5:8866", "--class"};
  EXPECT_EQ(TakeProgramOption(args, 0, options, refusal), OptionTaken::kTaken);
  ASSERT_TRUE(options.class_server.has_value());
  EXPECT_EQ(options.class_server->Url(), "http://10.0.0.5:8866");
  EXPECT_EQ(TakeProgramOption(args, 2, options, refusal), OptionTaken::kRefused);
  EXPECT_NE(refusal.find("--class"), std::string::npos);
}

}  // namespace
}  // namespace bombdrop
