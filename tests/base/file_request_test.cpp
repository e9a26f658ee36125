/*
 * Tests the path checks that decide whether a page may read a local file. IsInsideDirectory is
 * checked on whole path components and on ".." segments. DecideFileRequest is checked twice:
 * against a real temporary tree, where a wrongly cased name is redirected to the file on disk, and
 * against made-up paths, where only the requesting page and the request kind decide whether a file
 * outside the data directory may be reached.
 */
#include "base/file_request.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace kib {
namespace {

// "/data-other" starts with the characters "/data" but is a different component, so it is outside.
// "/data/sub/../a.htm" is inside only once ".." is resolved. The directory itself counts as
// inside, and relative or empty paths never do.
TEST(IsInsideDirectory, ComparesWholeComponents) {
  EXPECT_TRUE(IsInsideDirectory("/data/", "/data/a.htm"));
  EXPECT_TRUE(IsInsideDirectory("/data", "/data/sub/../a.htm"));
  EXPECT_TRUE(IsInsideDirectory("/data/", "/data"));
  EXPECT_FALSE(IsInsideDirectory("/data/", "/data-other/a.htm"));
  EXPECT_FALSE(IsInsideDirectory("/data/", "/data/../etc/passwd"));
  EXPECT_FALSE(IsInsideDirectory("/data/", "relative/a.htm"));
  EXPECT_FALSE(IsInsideDirectory("/data/", ""));
}

TEST(DecideFileRequest, ResolvesLetterCaseInsideTheDataDirectory) {
  testing::TempDir root;
  root.Write("project/graphics/logo.gif", "x");
  root.Write("project/pages/index.htm", "x");
  // Both LOGO.gif and logo.gif exist in pages, so a request for either exact name must be allowed
  // as it is and not redirected to the other.
  root.Write("project/pages/LOGO.gif", "upper");
  root.Write("project/pages/logo.gif", "lower");
  root.Write("Outside/logo.gif", "x");
  // The data directory ends in "/", and the expected redirect targets are built from it, so they
  // are compared as exact strings.
  const std::string data = (root.path() / "project").string() + "/";
  const std::string page = data + "pages/index.htm";
  struct Case {
    std::string path;
    FileRequestAction action;
    std::string redirect;
  };
  const Case cases[] = {
      // "..\Graphics\Logo.GIF" from pages/index.htm, as the engine asks for it.
      {data + "Graphics/Logo.GIF", FileRequestAction::Redirect, data + "graphics/logo.gif"},
      {data + "pages/../GRAPHICS/logo.gif", FileRequestAction::Redirect, data + "graphics/logo.gif"},
      // An exact match wins over its case variants.
      {data + "pages/LOGO.gif", FileRequestAction::Allow, ""},
      {data + "pages/logo.gif", FileRequestAction::Allow, ""},
      // Missing files are left to the engine's own error.
      {data + "pages/none.htm", FileRequestAction::Allow, ""},
      // Case matching never leaves the data directory.
      {data + "../outside/LOGO.GIF", FileRequestAction::Block, ""},
  };
  // Allow and Block leave the path empty; only Redirect fills it with the target on disk.
  for (const Case& c : cases) {
    const FileRequestDecision decision =
        DecideFileRequest(data, c.path, page, FileRequestKind::Subresource);
    EXPECT_EQ(decision.action, c.action) << c.path;
    EXPECT_EQ(decision.path, c.redirect) << c.path;
  }
}

// No file is created here, and the target is always "/etc/passwd", outside the data directory.
// EngineNavigation is allowed from any page. PageNavigation and Subresource are blocked from an
// empty page, and a Subresource from a project page is blocked. A page outside the data directory
// may reach the file either way.
TEST(DecideFileRequest, KeepsProjectPagesInsideTheDataDirectory) {
  const std::string data = "/srv/project/";
  const std::string project_page = "/srv/project/pages/index.htm";
  const std::string own_page = "/home/user/notes.htm";
  using enum FileRequestKind;
  struct Case {
    const char* what;
    std::string page;
    FileRequestKind kind;
    FileRequestAction action;
  };
  const Case cases[] = {
      {"a project page reading a file outside", project_page, Subresource, FileRequestAction::Block},
      {"a window a page opened", "", PageNavigation, FileRequestAction::Block},
      {"a blank frame or window a page wrote into", "", Subresource, FileRequestAction::Block},
      {"a project page leaving its view for a local file", project_page, PageNavigation,
       FileRequestAction::Allow},
      {"the user or the project navigating a view", project_page, EngineNavigation,
       FileRequestAction::Allow},
      {"a new view the user or the project navigates", "", EngineNavigation,
       FileRequestAction::Allow},
      {"the user's own local page", own_page, Subresource, FileRequestAction::Allow},
      {"the user's own page following a link", own_page, PageNavigation, FileRequestAction::Allow},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecideFileRequest(data, "/etc/passwd", c.page, c.kind).action, c.action) << c.what;
  }
}

}  // namespace
}  // namespace kib
