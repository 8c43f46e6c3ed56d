#include "class/page.h"

#include <cctype>
#include <set>

#include "class/tokens.h"
#include "platform/ascii_case.h"
#include "platform/files.h"

namespace bombdrop::classroom {
namespace {

// The texts of every <tag ...>...</tag> element whose opening tag has no src attribute (an
// inline script or style), as the browser hashes them: the bytes between the tags.
std::vector<std::string_view> InlineTexts(std::string_view html, const std::string& lower,
                                          std::string_view tag) {
  std::vector<std::string_view> texts;
  // Appended rather than added to a literal: GCC 12 warns falsely of an overlapping copy there.
  const std::string open = std::string("<").append(tag);
  const std::string close = std::string("</").append(tag);
  for (std::size_t at = lower.find(open); at != std::string::npos; at = lower.find(open, at)) {
    const std::size_t after = at + open.size();
    if (after >= lower.size()) break;
    const char next = lower[after];
    if (next != '>' && !std::isspace(static_cast<unsigned char>(next))) {
      at = after;
      continue;
    }
    const std::size_t tag_end = lower.find('>', after);
    if (tag_end == std::string::npos) break;
    const std::string_view attributes = std::string_view(lower).substr(after, tag_end - after);
    const std::size_t end = lower.find(close, tag_end + 1);
    if (end == std::string::npos) break;
    if (attributes.find("src=") == std::string_view::npos) {
      texts.push_back(html.substr(tag_end + 1, end - tag_end - 1));
    }
    at = end + close.size();
  }
  return texts;
}

std::string Sources(const std::vector<std::string_view>& texts) {
  std::set<std::string> hashes;
  for (std::string_view text : texts) hashes.insert(HashSource(text));
  std::string sources;
  for (const std::string& hash : hashes) sources += " " + hash;
  return sources.empty() ? " 'none'" : sources;
}

}  // namespace

std::string HashSource(std::string_view text) {
  // Base64 of the digest, as the Content-Security-Policy writes a source's hash.
  static constexpr char kBase64[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const auto digest = Sha256(text);
  std::string encoded;
  for (std::size_t i = 0; i < digest.size(); i += 3) {
    const unsigned bits = (digest[i] << 16) | ((i + 1 < digest.size() ? digest[i + 1] : 0) << 8) |
                          (i + 2 < digest.size() ? digest[i + 2] : 0);
    encoded += kBase64[(bits >> 18) & 63];
    encoded += kBase64[(bits >> 12) & 63];
    encoded += i + 1 < digest.size() ? kBase64[(bits >> 6) & 63] : '=';
    encoded += i + 2 < digest.size() ? kBase64[bits & 63] : '=';
  }
  return "'sha256-" + encoded + "'";
}

Page PreparePage(std::string_view built) {
  std::string html(built);
  std::string lower = AsciiLower(html);
  // The mark goes right after the head's opening tag, before anything of the page's runs.
  std::size_t head = lower.find("<head");
  std::size_t insert_at = 0;
  if (head != std::string::npos) {
    const std::size_t tag_end = lower.find('>', head);
    if (tag_end != std::string::npos) insert_at = tag_end + 1;
  }
  html.insert(insert_at, kClassMark);
  lower = AsciiLower(html);

  Page page;
  // The page's styles are all in its <style> elements and set from its scripts through the
  // CSSOM, which style-src does not govern: no 'unsafe-inline'.
  page.content_security_policy =
      "default-src 'none'; script-src" + Sources(InlineTexts(html, lower, "script")) +
      " 'wasm-unsafe-eval'; style-src" + Sources(InlineTexts(html, lower, "style")) +
      "; img-src data:; connect-src 'self'; base-uri 'none'; form-action 'none'; "
      "frame-ancestors 'none'";
  page.html = std::move(html);
  return page;
}

std::optional<Page> LoadPage(const std::vector<std::string>& candidates, std::string& found) {
  for (const std::string& path : candidates) {
    ReadFailure failure = ReadFailure::kNone;
    std::optional<std::string> html = ReadWholeFile(path, kMaxPageBytes, failure);
    if (html) {
      found = path;
      return PreparePage(*html);
    }
  }
  return std::nullopt;
}

}  // namespace bombdrop::classroom
