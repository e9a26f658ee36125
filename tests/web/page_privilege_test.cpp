// The privilege rule itself: which pages are trusted together, and where a
// page below project privilege may send a view.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/page_privilege.h"
#include "support/temp_dir.h"

namespace kib::testing {
namespace {

TEST(PrivilegeOfPages, TheLeastTrustedPageDecides) {
  TempDir dir;
  const std::string data = dir.dir();
  dir.Write("a.htm", "a");
  dir.Write("frames/b.htm", "b");
  const std::string a = "file://" + data + "a.htm";
  const std::string b = "file://" + data + "frames/b.htm";
  struct Case {
    std::vector<std::string> pages;
    PagePrivilege expected;
  };
  const Case cases[] = {
      {{a}, PagePrivilege::Project},
      {{a, b, a}, PagePrivilege::Project},
      {{}, PagePrivilege::Web},
      {{a, ""}, PagePrivilege::Web},  // a page that could not be read
      {{b, "file:///tmp/outside.htm"}, PagePrivilege::Web},
      {{a, "https://example.com/"}, PagePrivilege::Web},
      {{"https://example.com/", a}, PagePrivilege::Web},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrivilegeOfPages(c.pages, data), c.expected) << ::testing::PrintToString(c.pages);
  }
}

TEST(NavigationAllowed, BelowProjectPrivilegeOnlyWebAddressesAndProjectFiles) {
  TempDir dir;
  const std::string data = dir.dir();
  dir.Write("page.htm", "p");
  struct Case {
    std::string address;
    bool allowed;
  };
  const Case cases[] = {
      {"https://example.com/", true},
      {"HTTP://example.com/x?y#z", true},
      {"www.example.com", true},
      {"mailto:someone@example.com", true},
      {"about:blank", true},
      {"file://" + data + "page.htm", true},
      {data + "page.htm", true},
      {"javascript:alert(1)", false},
      {" \x01JavaScript:alert(1)", false},
      {"java\tscr\nipt:alert(1)", false},
      // Wide blanks that a view trims before it looks for a script.
      {"\xC2\xA0javascript:alert(1)", false},
      {"\xE2\x80\x83\xE3\x80\x80javascript:alert(1)\xE2\x80\xA8", false},
      {"\xEF\xBB\xBF\xC2\x85JavaScript:alert(1)", false},
      {"vbscript:x", false},
      {"data:text/html,<script>x</script>", false},
      {"blob:https://example.com/1", false},
      {"view-source:https://example.com/", false},
      {"file:///etc/passwd", false},
      {"file://" + data + "../outside.htm", false},
      {"file://" + data + "%2e%2e/outside.htm", false},
      {"/etc/passwd", false},
      {"file://remote.example/share/x.htm", false},
  };
  {
    ScopedPrivilege web(PagePrivilege::Web);
    for (const Case& c : cases) EXPECT_EQ(NavigationAllowed(c.address, data), c.allowed) << c.address;
  }
  // Outside every page's run, the author's own buttons and start pages may go anywhere.
  for (const Case& c : cases) EXPECT_TRUE(NavigationAllowed(c.address, data)) << c.address;
}

}  // namespace
}  // namespace kib::testing
