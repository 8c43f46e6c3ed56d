// The pupils' page: the single-file page as built, with the mark that starts its class client
// put into its head, and the Content-Security-Policy that lets exactly its own inline scripts and
// styles run.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bombdrop::classroom {

inline constexpr std::string_view kClassMark = R"(<meta name="bombdrop-class" content="1">)";
// The largest page file read: the page is a few hundred KB.
inline constexpr std::size_t kMaxPageBytes = 16 * 1024 * 1024;

struct Page {
  std::string html;
  std::string content_security_policy;
};

// The page from its HTML as built.
Page PreparePage(std::string_view html);

// The first of `candidates` that can be read, prepared; nullopt when none can. `found` is the
// path read.
std::optional<Page> LoadPage(const std::vector<std::string>& candidates, std::string& found);

// The CSP's source for an inline element's text: 'sha256-BASE64'.
std::string HashSource(std::string_view text);

}  // namespace bombdrop::classroom
