/*
 * Tests HasUrlScheme, which tells URL schemes from drive letters and plain names, and
 * ResolveLocalAddress. ResolveLocalAddress maps Windows-style addresses onto files in a temporary
 * data directory, matching letter case per component, and returns addresses with a scheme or a web
 * form unchanged.
 */
#include "base/local_address.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace kib {
namespace {

// A single letter before the colon is a drive, not a scheme, and a name that starts with a digit
// has no scheme.
TEST(HasUrlScheme, TellsSchemesFromDrivesAndNames) {
  for (const char* text : {"http://x", "file:///a", "javascript:alert(1)", "about:blank",
                           "view-source:http://x", "mailto:a@b"}) {
    EXPECT_TRUE(HasUrlScheme(text)) << text;
  }
  for (const char* text : {"C:\\a.htm", "c:/a.htm", "www.example.com", "/tmp/a", "Help\\a.htm",
                           "1http://x", ""}) {
    EXPECT_FALSE(HasUrlScheme(text)) << text;
  }
}

TEST(ResolveLocalAddress, MatchesWindowsPathsOnDisk) {
  testing::TempDir dir;
  dir.Write("pages/index.htm", "x");
  dir.Write("pages/Second.htm", "x");
  // dir() ends in a separator, so names are appended to it directly, as in data +
  // "PAGES/second.HTM".
  const std::string data = dir.dir();
  const std::string pages = (dir.path() / "pages").string();
  struct Case {
    std::string address;
    std::string expected;
  };
  // Relative backslash names resolve below the data directory, surrounding blanks are trimmed, and
  // a drive prefix is dropped. A relative name written with "/" only, like "pages/index.htm",
  // comes back unchanged.
  const Case cases[] = {
      // "<_currentdir_>\Pages\Index.HTM" once the placeholder is expanded.
      {dir.path().string() + "\\Pages\\Index.HTM", pages + "/index.htm"},
      {data + "PAGES/second.HTM", pages + "/Second.htm"},
      {"Pages\\SECOND.htm", pages + "/Second.htm"},  // relative: below the data directory
      {"  Pages\\Index.htm ", pages + "/index.htm"},
      // Missing files keep their name, with "/" separators, for the engine's error page.
      {dir.path().string() + "\\Pages\\Gone.htm", dir.path().string() + "/Pages/Gone.htm"},
      {"Pages\\Gone.htm", data + "Pages/Gone.htm"},
      {"C:\\No\\Such.htm", "/No/Such.htm"},
      // Web addresses and URLs are the engine's to interpret.
      {"www.example.com", "www.example.com"},
      {"http://example.com/A\\B", "http://example.com/A\\B"},
      {"file:///X/Y.HTM", "file:///X/Y.HTM"},
      {"javascript:go('a\\\\b')", "javascript:go('a\\\\b')"},
      {"pages/index.htm", "pages/index.htm"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveLocalAddress(data, c.address), c.expected) << c.address;
  }
}

}  // namespace
}  // namespace kib
