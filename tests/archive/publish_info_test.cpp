// kibpack's publishing decisions that need no system tools: the package and
// file name, the defaults and refusals of the package's fields, and what the
// dynamic loader's listing says.

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/error.h"
#include "publish_info.h"
#include "window_runtime.h"

namespace kib::pack {
namespace {

// Each pair shows how PackageName turns a free-form name into a package name: letters are
// lowercased, and every run of other characters becomes one hyphen, trimmed at both ends. For
// example, "  Town Library -- Kiosk!  " becomes "town-library-kiosk". The characters '+' and '.'
// survive inside a name, and a result shorter than two characters comes back empty.
TEST(PublishInfo, PackageNamesKeepWhatDebianAllows) {
  const struct {
    const char* given;
    const char* expected;
  } cases[] = {
      {"kibdemo", "kibdemo"},
      {"Kib Demo", "kib-demo"},
      {"  Town Library -- Kiosk!  ", "town-library-kiosk"},
      {"app++2.0", "app++2.0"},
      {".hidden", "hidden"},        // a name starts with a letter or digit
      {"Café Noir", "caf-noir"},     // bytes outside ASCII separate words
      {"x", ""},                     // too short
      {"!!!", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PackageName(c.given), c.expected) << c.given;
}

// ResolvePublishInfo takes the options, then the project directory, then the output path. The
// overwrite flag 1 makes DEBEMAIL hold this value even if the environment already set one.
TEST(PublishInfo, DefaultsComeFromTheOutputThenTheProject) {
  ::setenv("DEBEMAIL", "Ann Author <ann@example.org>", 1);
  // The display name is the output file's stem with its case and spaces intact; file_name is that
  // stem passed through PackageName.
  PublishInfo info = ResolvePublishInfo({}, "/projects/My Kiosk", "/out/Library Kiosk.deb");
  EXPECT_EQ(info.name, "Library Kiosk");
  EXPECT_EQ(info.file_name, "library-kiosk");
  EXPECT_EQ(info.version, "1.0");
  EXPECT_EQ(info.maintainer, "Ann Author <ann@example.org>");
  EXPECT_EQ(info.summary.find(info.file_name), std::string::npos);

  // "+" yields an empty package name, so the project directory's last component is used, even with
  // a trailing slash.
  info = ResolvePublishInfo({}, "/projects/My Kiosk/", "/out/+.deb");  // the output gives no usable name
  EXPECT_EQ(info.file_name, "my-kiosk");
  // Only the part before the first underscore is kept, so the version and architecture in the name
  // are dropped.
  info = ResolvePublishInfo({}, "/p", "/out/kiosk_1.2-1_amd64.deb");  // Debian's own file name
  EXPECT_EQ(info.file_name, "kiosk");
  // An output path ending in a slash is a folder, and its own name is used.
  info = ResolvePublishInfo({}, "/p", "/out/Kiosk Folder/");  // a portable folder
  EXPECT_EQ(info.file_name, "kiosk-folder");

  // Explicit options win over both the output path and DEBEMAIL.
  PublishOptions options;
  options.name = "Kiosk";
  options.version = "2.1~rc1-3";
  options.maintainer = "Bob <bob@example.org>";
  info = ResolvePublishInfo(options, "/p", "/out/x.deb");
  EXPECT_EQ(info.name, "Kiosk");
  EXPECT_EQ(info.file_name, "kiosk");
  EXPECT_EQ(info.version, "2.1~rc1-3");
  EXPECT_EQ(info.maintainer, "Bob <bob@example.org>");
  ::unsetenv("DEBEMAIL");
}

// Each entry starts from default options and changes one field, so any throw comes from that field
// alone.
TEST(PublishInfo, RefusesValuesThatWouldBreakThePackage) {
  const auto with = [](auto set) {
    PublishOptions options;
    set(options);
    return options;
  };
  const PublishOptions refused[] = {
      with([](PublishOptions& o) { o.version = "v1"; }),
      with([](PublishOptions& o) { o.version = "1.0 beta"; }),
      with([](PublishOptions& o) { o.version = "1.0-"; }),
      with([](PublishOptions& o) { o.maintainer = "just a name"; }),
      with([](PublishOptions& o) { o.summary = "two\nlines"; }),
      with([](PublishOptions& o) { o.name = "two\nlines"; }),
      with([](PublishOptions& o) { o.icon = "/no/such/icon.png"; }),
  };
  for (const auto& options : refused) EXPECT_THROW(ResolvePublishInfo(options, "/p", "/out/x.deb"), Error);
}

// In the entry, a backslash is doubled and a real tab is written as the two characters backslash
// and t.
TEST(PublishInfo, DesktopEntryEscapesItsValues) {
  PublishInfo info;
  info.name = "Back\\slash";
  info.file_name = "backslash";
  info.summary = "tab\there";
  const std::string entry = DesktopEntry(info, "backslash %u", "backslash");
  EXPECT_NE(entry.find("\nName=Back\\\\slash\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nComment=tab\\there\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nStartupWMClass=backslash\n"), std::string::npos) << entry;
}

// Only lines holding "=>" are kept. "not found" maps to an empty path, so the vdso and loader
// lines drop out and two libraries remain.
TEST(WindowRuntime, ReadsTheLoadersListing) {
  const auto libraries = ParseLdd(
      "\tlinux-vdso.so.1 (0x00007ffd)\n"
      "\tlibQt6Core.so.6 => /lib/x86_64-linux-gnu/libQt6Core.so.6 (0x00007f00)\n"
      "\tlibgone.so.2 => not found\n"
      "\t/lib64/ld-linux-x86-64.so.2 (0x00007f11)\n");
  ASSERT_EQ(libraries.size(), 2u);
  EXPECT_EQ(libraries.at("libQt6Core.so.6"), "/lib/x86_64-linux-gnu/libQt6Core.so.6");
  EXPECT_EQ(libraries.at("libgone.so.2"), "");
}

// Matching is on the whole soname, not a prefix: "libX11.so.6" and "libxcb.so.1" are base
// libraries, but "libX11-xcb-extra.so.1" and "libxcb-icccm.so.4" are not.
TEST(WindowRuntime, TheBaseIsTheDesktopsOwn) {
  for (const char* base : {"libc.so.6", "libstdc++.so.6", "libX11.so.6", "libGL.so.1", "libfontconfig.so.1",
                           "ld-linux-x86-64.so.2", "libxcb.so.1"}) {
    EXPECT_TRUE(IsBaseLibrary(base)) << base;
  }
  for (const char* carried : {"libQt6Core.so.6", "libxcb-icccm.so.4", "libnss3.so", "libicuuc.so.72",
                              "libxkbcommon.so.0", "libX11-xcb-extra.so.1"}) {
    EXPECT_FALSE(IsBaseLibrary(carried)) << carried;
  }
}

}  // namespace
}  // namespace kib::pack
