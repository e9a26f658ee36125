#include "elements/page_privilege.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>

#include "base/error.h"
#include "base/text.h"
#include "elements/builder.h"
#include "platform/web_view.h"

namespace kib {
namespace {

// Everything runs on the one UI thread.
PagePrivilege g_privilege = PagePrivilege::Project;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

// The local path a page address names: "file://host/path" or a plain
// absolute path; nothing for any other address.
std::optional<std::filesystem::path> LocalPathOf(std::string_view url) {
  if (url.starts_with("/")) return std::filesystem::path(std::string(url));
  if (url.size() < 7 || !SameText(url.substr(0, 7), "file://")) return std::nullopt;
  std::string_view rest = url.substr(7);
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = rest.substr(0, slash);
  if (!host.empty() && !SameText(host, "localhost")) return std::nullopt;
  rest = rest.substr(slash);
  // A query or fragment is not part of the file's name.
  const std::size_t end = rest.find_first_of("?#");
  if (end != std::string_view::npos) rest = rest.substr(0, end);
  return std::filesystem::path(PercentDecode(rest));
}

// The UTF-8 blanks that a view trims from an address before it looks at it
// (no-break, typographic and ideographic spaces, line and paragraph
// separators, the next-line control), as byte sequences.
constexpr std::string_view kWideBlanks[] = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80", "\xEF\xBB\xBF"};

// The length of the blank `text` starts (at_end: ends) with; 0 for none.
std::size_t BlankAt(std::string_view text, bool at_end) {
  if (text.empty()) return 0;
  const char edge = at_end ? text.back() : text.front();
  if (static_cast<unsigned char>(edge) <= ' ') return 1;
  for (const std::string_view blank : kWideBlanks) {
    if (at_end ? text.ends_with(blank) : text.starts_with(blank)) return blank.size();
  }
  return 0;
}

// The address as a web engine reads it, and as the view decides whether it
// is a script: tabs and line breaks anywhere are dropped, blanks and control
// characters around it too, wide Unicode blanks included ("java\tscript:"
// and "\u00A0javascript:" are "javascript:").
std::string EngineForm(std::string_view address) {
  std::string out;
  out.reserve(address.size());
  for (char c : address) {
    if (c != '\t' && c != '\n' && c != '\r') out.push_back(c);
  }
  std::string_view rest(out);
  for (std::size_t n; (n = BlankAt(rest, false)) > 0;) rest.remove_prefix(n);
  for (std::size_t n; (n = BlankAt(rest, true)) > 0;) rest.remove_suffix(n);
  return std::string(rest);
}

// The scheme of an address ("http"), lower-cased; empty when it has none.
std::string SchemeOf(std::string_view address) {
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!letter(address[0])) return {};
  for (char c : address.substr(0, colon)) {
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return {};
  }
  return LowerCase(address.substr(0, colon));
}

}  // namespace

bool IsProjectPage(std::string_view page_url, std::string_view data_dir) {
  if (data_dir.empty()) return false;
  const auto page = LocalPathOf(page_url);
  if (!page || !page->is_absolute()) return false;
  // Compare real locations, so that neither ".." nor a symbolic link can
  // lead out of the data directory.
  std::error_code error;
  const std::filesystem::path file = std::filesystem::weakly_canonical(*page, error);
  if (error) return false;
  std::string dir_text(data_dir);
  while (dir_text.size() > 1 && dir_text.back() == '/') dir_text.pop_back();
  const std::filesystem::path dir = std::filesystem::weakly_canonical(dir_text, error);
  if (error) return false;
  const std::filesystem::path relative = file.lexically_relative(dir);
  if (relative.empty() || relative == ".") return false;
  return *relative.begin() != "..";
}

PagePrivilege PrivilegeOfPages(const std::vector<std::string>& pages, std::string_view data_dir) {
  if (pages.empty()) return PagePrivilege::Web;
  for (const std::string& page : pages) {
    if (!IsProjectPage(page, data_dir)) return PagePrivilege::Web;
  }
  return PagePrivilege::Project;
}

PagePrivilege CurrentPrivilege() { return g_privilege; }

ScopedPrivilege::ScopedPrivilege(PagePrivilege privilege) : previous_(g_privilege) {
  if (privilege < g_privilege) g_privilege = privilege;
}

ScopedPrivilege::~ScopedPrivilege() { g_privilege = previous_; }

void RequireProjectPrivilege(std::string_view what) {
  if (g_privilege == PagePrivilege::Project) return;
  throw Error(std::string(what) + " refused: asked for by a page that is not part of the project");
}

bool NavigationAllowed(std::string_view address, std::string_view data_dir) {
  if (g_privilege == PagePrivilege::Project) return true;
  const std::string text = EngineForm(address);
  const std::string scheme = SchemeOf(text);
  if (scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "about") return true;
  if (scheme == "file") return IsProjectPage(text, data_dir);
  if (!scheme.empty()) return false;
  // No scheme: an absolute path is a local file, and so is a relative name
  // of a file that exists (the view takes it from the current directory);
  // anything else becomes a web address.
  std::error_code error;
  if (text.starts_with('/')) return IsProjectPage(text, data_dir);
  if (!text.empty() && std::filesystem::exists(text, error)) {
    const std::filesystem::path absolute = std::filesystem::absolute(text, error);
    return !error && IsProjectPage(absolute.string(), data_dir);
  }
  return true;
}

bool GateNavigation(const std::string& address, const TSKBuilder& window) {
  if (NavigationAllowed(address, window.data_dir())) return true;
  if (window.options().verbose) {
    std::cerr << "kibrowser: navigation to \"" << LeftCodePoints(address, 80)
              << "\" refused: asked for by a page that is not part of the project\n";
  }
  return false;
}

void NavigateView(platform::WebView& web, const std::string& address, const TSKBuilder& window) {
  if (!GateNavigation(address, window)) {
    throw Error("navigation to \"" + LeftCodePoints(address, 80) +
                "\" refused: asked for by a page that is not part of the project");
  }
  web.Navigate(address);
}

PagePrivilege PageEventPrivilege(const platform::WebView& web, std::string_view data_dir) {
  // Raised inside a call the core made: whoever made the call is the cause,
  // and the scopes open now say who that was. Otherwise the pages the view
  // named when the engine asked; never the page shown by the time the
  // event arrives, which may be another one.
  const std::vector<std::string>& cause = web.event_cause();
  if (cause.empty()) return g_privilege;
  return std::min(g_privilege, PrivilegeOfPages(cause, data_dir));
}

}  // namespace kib
